// The trigonometry tables, filled before any test of the program runs: the tests of the maths and of
// the collision queries read them, the program fills them at start-up.
#pragma once

#include "Engine/Core/Math_Z.h"

inline const bool kTables = (MathInitTables(), true);
