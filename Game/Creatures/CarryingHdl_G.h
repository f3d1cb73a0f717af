// The handle of a carriable item, declared once here so that the creatures, which sit below the
// items, can keep the item their pick-up search found across the frames of the reach (a deleted
// item reads as none).
#pragma once

#include "Engine/Agents/Throwable_Z.h"

class IT_Carrying;
DECLARE_HDL_Z(IT_Carrying, Throwable_ZHdl);
