// SequenceMixAnim_Z: a sequence of animations per layer of a player. (Least form: its
// subsystem completes it.)
#pragma once

#include "Engine/Anim/SequenceAnim_Z.h"

class SequenceMixAnim_Z : public SequenceAnim_Z {
public:
    static BaseObject_Z* NewObject() { return new SequenceMixAnim_Z; }
    s32 GetNbRsc() override { return 3; }
};
