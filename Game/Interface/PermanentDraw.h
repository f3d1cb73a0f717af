// The permanent overlay's error screens: the code of the one it shows.
#pragma once

#include "Engine/Includes/Types_Z.h"

// The error screen the permanent overlay is showing, 0 when none. No movie frame is drawn while it
// is non-zero.
extern s32 PermanentDrawCurError;
