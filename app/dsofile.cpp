#include "dsofile.h"

namespace vantelo {

void dso_save() {}
void dso_load() {}

}  // namespace vantelo
