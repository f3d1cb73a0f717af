// The game's debug toggles: bytes, 0 at start, inverted by debug commands and the cheat menu.
#pragma once

#include "Engine/Includes/Types_Z.h"

// No cutscene is loaded or played while set.
extern u8 GBL_CheatNoRtc;
