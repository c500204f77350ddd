// Windows and controls: everything of the forms layer in one include.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/services.h"
#include "forms/timer.h"
#include "forms/units.h"
