// ObjectsBreak_Z: the mover of the pieces of a broken object. (Least form: its subsystem completes
// it; it has no pieces yet.)
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/ObjectsBounce_Z.h"

class ObjectsBreak_Z : public ObjectsBounce_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsBreak_Z; }
    // Prepares the pieces of the intact object's skeleton.
    void InitObjectBreak(const ObjectThrow_ZHdl& object) { BreakObject = object; }
    // True when any piece is live.
    virtual bool IsVisible() { return false; }

    ObjectThrow_ZHdl BreakObject;
};
