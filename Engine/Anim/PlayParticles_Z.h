// PlayParticles_Z: the particle player, base of the particle systems' manipulators.
// (Least form: the particle player completes it.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

DECLARE_HDL_Z(PlayParticles_Z, Manipulator_ZHdl);

class PlayParticles_Z : public Manipulator_Z {
public:
    void Update(f32) override {}

    // The node that carries the particle object.
    Node_ZHdl _NodeHdl;
};
