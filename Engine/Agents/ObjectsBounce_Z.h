// ObjectsBounce_Z: a mover of bouncing nodes. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Agents/ObjectsMove_Z.h"

class ObjectsBounce_Z : public ObjectsMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsBounce_Z; }
};
