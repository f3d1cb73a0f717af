// The handle of a walking ball's mover, declared once here so that the creatures, which sit below
// the items, can hold the ball they land on or ride.
#pragma once

#include "Engine/Agents/Agent_Z.h"

class IT_BallWalkMove_G;
DECLARE_HDL_Z(IT_BallWalkMove_G, LodMove_ZHdl);
