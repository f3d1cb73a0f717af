// The game's debug toggles.
#include "Game/Framework/DebugToggles_G.h"

u8 GBL_CheatNoRtc = 0;
