// Node_Z: a node of the scene tree: its object, its agent, its sons and brothers and its world
// placement. (Least form: the scene graph completes the matrices; here the world position is the
// parent's plus the local translation.) Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Object_Z.h"

// Node flags.
constexpr u32 NODE_NO_AGENT = 0x1000;
constexpr u32 NODE_LOD_AGENT = 0x2000;

DECLARE_HDL_Z(HFogData_Z, ObjectDatas_ZHdl);

class Node_Z : public ResourceObject_Z {
public:
    Node_Z() : Translation(0, 0, 0), WorldPos(0, 0, 0), Rotation(1, 0, 0, 0) {}
    static BaseObject_Z* NewObject() { return new Node_Z; }

    // Copies the node (and its subtree when deep); the copy has no parent.
    virtual void Clone(Node_ZHdl& out, bool deep);
    // Attaches son under this node, as its first son.
    virtual void AddSon(const Node_ZHdl& son, bool, bool);
    // Detaches the node from its parent.
    virtual void Remove(bool, bool);
    // Recomputes the cached world data of the node and its subtree.
    virtual void Update();
    virtual void Changed() { ++ChangedCount; }
    virtual void SetTranslation(const Vec3f& t) {
        Translation = t;
        Update();
    }
    // Sets the local translation so that the world position becomes p.
    virtual void SetFromWorldTrans(const Vec3f& p);
    const Vec3f& GetWorldPos() const { return WorldPos; }
    // The local z axis turned by the rotation.
    Vec3f GetForward() const { return Rotation * Vec3f(0, 0, 1); }

    bool MarkHandles() override;

    u32 Flags = 0;
    BaseObject_ZHdl Agent;
    Object_ZHdl Object;
    Node_ZHdl Parent;
    Node_ZHdl FirstSon;
    Node_ZHdl NextBrother;
    Vec3f Translation;
    Vec3f WorldPos;
    Quat Rotation;
    s16 WorldId = -1;
    LightData_ZHdl LightData;
    HFogData_ZHdl HFogData;
    s32 ChangedCount = 0;
};
