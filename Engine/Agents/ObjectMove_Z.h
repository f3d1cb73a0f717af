// ObjectMove_Z, LodMove_Z: the movers of nodes and players; ObjectGame_Z, ObjectsGame_Z,
// ObjectsGameClip_Z: the per-game containers of movers, players and nodes. (Least form: the agents
// subsystem completes motion and collision.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class ObjectMove_Z : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectMove_Z; }
    void Update(f32) override {}
    virtual void SetNodeObject(const Node_ZHdl& node, s32 index) {
        (void)index;
        Node = node;
    }
    virtual void SetCameraAgent(Agent_ZHdl& agent) { CameraAgent = agent; }
    virtual Node_ZHdl GetNode(s32) { return Node; }
    virtual Quat GetRot(s32) {
        const Node_Z* n = Node;
        return n ? n->GetRotInWorld() : Quat(1, 0, 0, 0);
    }
    // Places the node in world space and brings its branch up to date at once.
    virtual void ResetPosAndRot(const Vec3f& pos, const Quat& rot) {
        if (Node_Z* n = Node) {
            n->SetFromWorldTransRot(pos, rot);
            n->Update();
        }
    }
    // Puts the mover on the ground near the position (least form: at the position).
    virtual void SetAtGroundAndRot(const World_ZHdl&, const Vec3f& pos, const Quat& rot, f32, f32) {
        ResetPosAndRot(pos, rot);
    }

    Node_ZHdl Node;
    // The agent of the node.
    Agent_ZHdl Agent;
    // Another mover whose node collision is suspended against this one until they separate.
    ObjectMove_ZHdl CollisionPartner;
    Agent_ZHdl CameraAgent;
};

class LodMove_Z : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new LodMove_Z; }

    // What the level camera reads of the followed character and hands back to it. The engine's
    // mover keeps plain values (the game's movers fill them) and ignores the camera's direction
    // and position.
    bool IsFixCameraEnable() const { return FixCameraEnable != 0; }
    bool IsFocusCameraEnable() const { return FocusCameraEnable != 0; }
    void SetFixCameraEnable(bool on) { FixCameraEnable = on ? 1 : 0; }
    void SetFocusCameraEnable(bool on) { FocusCameraEnable = on ? 1 : 0; }
    // The node whose position is taken when a camera is switched off.
    virtual const Node_ZHdl& GetCameraNodeDisable() { return CameraNodeDisable; }
    // The camera-zone object to ask (its index in the world), -1 for any.
    virtual s32 GetCameraId() { return -1; }
    // The world position of node i (0: the moved node); the origin without node.
    virtual Vec3f GetPos(s32 i) {
        const Node_Z* n = GetNode(i);
        return n ? n->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
    }
    virtual const Vec3f& GetVehiculeDelta() { return VehiculeDelta; }
    virtual const Vec3f& GetCameraDelta() { return CameraDelta; }
    virtual void SetCameraDelta(const Vec3f& delta) { CameraDelta = delta; }
    virtual const Vec3f& GetCameraFocus() { return CameraFocus; }
    virtual const Vec3f& GetCameraDistance() { return CameraDistance; }
    virtual void SetCameraDirFromZone(Vec3f&) {}
    virtual void SetCameraPos(Vec3f&) {}

    u8 FixCameraEnable = 1;
    u8 FocusCameraEnable = 1;
    Node_ZHdl CameraNodeDisable;
    Vec3f VehiculeDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraDelta{0.0f, 0.0f, 0.0f};
    Vec3f CameraFocus{0.0f, 1.0f, 1.0f};
    Vec3f CameraDistance{0.0f, 0.0f, 0.0f};
};

DECLARE_HDL_Z(ObjectGame_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(ObjectsGame_Z, ObjectGame_ZHdl);
DECLARE_HDL_Z(ObjectsGameClip_Z, ObjectGame_ZHdl);

class ObjectGame_Z : public Manipulator_Z {
public:
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(10);
    }
    void Update(f32) override {}
    virtual void SetGame(const Game_ZHdl& game) { Game = game; }
    virtual void AddGameObject(const ObjectMove_ZHdl&) {}
    virtual void RemoveGameObject(const ObjectMove_ZHdl&) {}
    virtual void UnregistredFromGame(const Agent_ZHdl&) {}

    Game_ZHdl Game;
    s32 NbVp = 0;
    s32 FirstVp = -1;
};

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

class ObjectsGameClip_Z : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsGameClip_Z; }
    void Init() override {
        ObjectGame_Z::Init();
        SetGroup(15);
    }
    ObjectsGame_ZHdl Container;
};
