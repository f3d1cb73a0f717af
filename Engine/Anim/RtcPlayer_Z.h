// RtcPlayer_Z: the cutscene player. (Least form: the cutscene player completes it.)
// A game counts a cutscene as playing while its player is active.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

DECLARE_HDL_Z(RtcPlayer_Z, Manipulator_ZHdl);

class RtcPlayer_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new RtcPlayer_Z; }
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(5);
    }
    void Update(f32) override {}
};
