// PlayAnim_Z, PlayParticles_Z, RtcPlayer_Z: the animation, particle and cutscene players.
// (Least form: the animation subsystem completes them.)
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

DECLARE_HDL_Z(PlayAnim_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(PlayParticles_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(RtcPlayer_Z, Manipulator_ZHdl);

class PlayAnim_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new PlayAnim_Z; }
    void Update(f32) override {}
};
class PlayParticles_Z : public Manipulator_Z {
public:
    void Update(f32) override {}
};
// A game counts a cutscene as playing while its player is active.
class RtcPlayer_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new RtcPlayer_Z; }
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(5);
    }
    void Update(f32) override {}
};
