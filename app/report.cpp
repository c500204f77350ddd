#include "report.h"

namespace vantelo {

void print_report() {}
void help_show() {}

}  // namespace vantelo
