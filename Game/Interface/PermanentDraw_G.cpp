/*
 * Defines the overlay's current error code, zero until one shows.
 */
#include "Game/Interface/PermanentDraw_G.h"

int PermanentDrawCurError = 0;
