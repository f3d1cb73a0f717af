// ObjectThrow_Z: a mover that throws its node. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"

DECLARE_HDL_Z(ObjectThrow_Z, ObjectMove_ZHdl);

class ObjectThrow_Z : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectThrow_Z; }
};
