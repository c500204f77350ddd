/*
 * Defines the one settings model and resets it by assigning a fresh object.
 */
#include "files/model.h"

namespace vantelo {

SettingsModel model;

void model_reset() { model = SettingsModel{}; }

}  // namespace vantelo
