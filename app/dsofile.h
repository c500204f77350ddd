// Saving and loading graph-and-configuration files.
#pragma once

namespace vantelo {

void dso_save();
void dso_load();

}  // namespace vantelo
