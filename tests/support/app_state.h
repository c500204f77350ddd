// The program's state as the start-up timer leaves it, for the window tests:
// start values in the model and the controls, both update guards open.
#pragma once

#include "files/model.h"
#include "behaviours/sync.h"
#include "behaviours/tables.h"

namespace test_support {

inline void controls_as_after_startup() {
    using vantelo::model;
    model.card_base = vantelo::DEFAULT_CARD_BASE;
    vantelo::model_start_values();
    vantelo::list_fill_all();
    vantelo::write_controls();
    model.settings_live = 1;
    model.controls_live = 1;
}

}  // namespace test_support
