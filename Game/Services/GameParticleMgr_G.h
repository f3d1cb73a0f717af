// GameParticleMgr_G: the game's particle effects, played by name on a node. (Least form: the plays
// are counted and the last one kept, for the callers' tests; the effects come with the particle
// manager.) Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

class Node_Z;
class Skel_Z;

class GameParticleMgr_G {
public:
    // Plays the named effect on the node (restart: from its start even when it plays), at the
    // offset when one is given, on a bone of the skeleton when bone is not -1.
    static void PlayParticle(const Name_Z& name, Node_Z* node, bool restart, const Vec3f* offset, long bone, Skel_Z* skel) {
        (void)offset, (void)skel;
        ++Plays;
        LastName = name;
        LastNode = node;
        LastRestart = restart;
        LastBone = bone;
    }
    static void ResetRecord() {
        Plays = 0;
        LastName = Name_Z();
        LastNode = nullptr;
        LastRestart = false;
        LastBone = -1;
    }

    static inline s32 Plays = 0;
    static inline Name_Z LastName;
    static inline Node_Z* LastNode = nullptr;
    static inline bool LastRestart = false;
    static inline long LastBone = -1;
};
