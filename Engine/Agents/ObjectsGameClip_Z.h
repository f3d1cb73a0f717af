// ObjectsGameClip_Z: the activity clipper of a game's movers (update group 15). (Least form: the
// containers' own issue completes it.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectsGame_Z.h"

DECLARE_HDL_Z(ObjectsGameClip_Z, ObjectGame_ZHdl);

class ObjectsGameClip_Z : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsGameClip_Z; }
    void Init() override {
        ObjectGame_Z::Init();
        SetGroup(15);
    }
    ObjectsGame_ZHdl Container;
};
