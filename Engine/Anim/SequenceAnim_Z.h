// SequenceAnim_Z: a sequence of animations. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class SequenceAnim_Z : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new SequenceAnim_Z; }
};
