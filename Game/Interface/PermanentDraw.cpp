// The permanent overlay's current error screen.
#include "Game/Interface/PermanentDraw.h"

s32 PermanentDrawCurError = 0;
