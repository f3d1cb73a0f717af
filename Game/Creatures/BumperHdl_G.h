// The handle of a bumper (the springboard agent IT_Bumper), declared here so that the creatures,
// which sit below the items, can hold the bumper they stand on or were thrown by.
#pragma once

#include "Engine/Agents/Agent_Z.h"

class IT_Bumper;
DECLARE_HDL_Z(IT_Bumper, Agent_ZHdl);
