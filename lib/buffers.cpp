#include "brenlik.h"
