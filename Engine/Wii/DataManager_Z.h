// ParticlesGDL_Z: the item of the console's particle display-list cache
// (DataManager_Z<ParticlesGDL_Z>, the GCParticlesManager_Z pool). The pool template itself is
// Engine/Anim/DataManager_Z.h.
#pragma once

#include "Engine/Anim/DataManager_Z.h"

class DisplayList_Z;

struct ParticlesGDL_Z {
    // The program's frame count at its last use.
    u32 FrameStamp = 0;
    // The particles its list was made for, and a second word, both kept by its user.
    u32 Capacity = 0;
    u32 Word = 0;
    // Owned; null until its user builds it.
    DisplayList_Z* List = nullptr;
};
