// Game_ZHdl: the typed handle of a game (Game_Z.h), for the headers that only pass games around.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

DECLARE_HDL_Z(Game_Z, BaseObject_ZHdl);
