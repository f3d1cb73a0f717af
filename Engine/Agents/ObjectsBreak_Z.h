// ObjectsBreak_Z: a mover of breaking nodes. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Agents/ObjectsBounce_Z.h"

class ObjectsBreak_Z : public ObjectsBounce_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsBreak_Z; }
};
