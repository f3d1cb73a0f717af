// SequenceMixAnim_Z: a sequence of mixed animations. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Anim/SequenceAnim_Z.h"

class SequenceMixAnim_Z : public SequenceAnim_Z {
public:
    static BaseObject_Z* NewObject() { return new SequenceMixAnim_Z; }
};
