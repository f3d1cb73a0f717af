// The state tools that ask where a creature stands among the others. The creature manager ranks
// the creatures by their distance to the player ten times a second (CloseEnemyRank, 1 = nearest); the AI
// commands and the skeleton budget use the rank to leave the far ones idle.
#pragma once

#include "Game/Creatures/CreaturesMove_G.h"

// True when the creature is among the n nearest.
inline bool PST_TOOLS_IsCloseEnemyNb(const CreaturesMove_G* creature, s32 n) { return creature->CloseEnemyRank <= n; }
