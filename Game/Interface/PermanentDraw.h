// The permanent overlay's error screens: the code of the one it shows.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/Movie_Z.h"

// The error screen the permanent overlay is showing, 0 when none: PermanentDrawCurError, kept by
// the movie front end (Engine/Runtime/Movie_Z.h), which draws no movie frame while it is non-zero.

// The disc-error watch of the game's frame: after the reading thread's last pass failed, it checks
// the disc and, once the disc is in order, asks the stream manager to retry (a failed open or read
// is then tried again). Nothing else asks for that retry: without it one failed pass would stop
// every later read of the session.
void PermanentDrawWatchDisc();
