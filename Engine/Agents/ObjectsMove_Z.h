// ObjectsMove_Z: a mover of several nodes. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"

class ObjectsMove_Z : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsMove_Z; }
};
