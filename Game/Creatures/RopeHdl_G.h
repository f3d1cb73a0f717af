// The handle of a rope, beam or pole of the level's rope manager (Game/Creatures/ObjRopes_G.h),
// declared once here so that the creatures, which sit below the items, can hold the rope they
// stand on and find it gone when it was deleted.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

DECLARE_HDL_Z(ObjRopes_G, BaseObject_ZHdl);
