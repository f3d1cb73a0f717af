// ObjectsGame_Z: the game's move container (update group 11). (Least form: the containers' own
// issue completes it.) Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"

DECLARE_HDL_Z(ObjectsGame_Z, ObjectGame_ZHdl);

class ObjectsGame_Z : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsGame_Z; }
    void Init() override {
        ObjectGame_Z::Init();
        SetGroup(11);
    }
    virtual void AddGamePlayerObject(const LodMove_ZHdl&) {}
    virtual void AddGamePlayAnim(const PlayAnim_ZHdl&) {}
    virtual void RemoveGamePlayAnim(const PlayAnim_ZHdl&) {}
    virtual void AddGamePlayParticles(const PlayParticles_ZHdl&) {}
    virtual void RemoveGamePlayParticles(const PlayParticles_ZHdl&) {}
    virtual void AddGameNode(const Node_ZHdl&) {}
    virtual void RemoveGameNode(const Node_ZHdl&) {}
};
