// The printed report and the help file.
#pragma once

namespace vantelo {

void print_report();
void help_show();

}  // namespace vantelo
