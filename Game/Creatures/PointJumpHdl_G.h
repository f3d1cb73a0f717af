// The handle of a jump point (one perch of the level's jump-point manager), declared here so that
// the creatures, which sit below the items, can hold the point they fly to and wait on.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class ObjPointJump_G;
DECLARE_HDL_Z(ObjPointJump_G, BaseObject_ZHdl);
