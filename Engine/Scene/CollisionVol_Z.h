// CollisionVol_Z: the trigger volume of a level: boxes placed in the space of its node, the script
// messages sent when an agent enters or leaves, the class of script agent made for it, twelve node
// and twelve float parameters for that agent, and the scene and material animations it starts.
// The world's multi-result sphere query finds the volumes an object is in (GetCollisions). Draws
// nothing. Geometry type 14.
//
// Data block (big-endian, after the Object_Z part, which reads nothing): V boxes of 128 bytes (a
// Mat4x4 placing the unit cube in the node's space, then 64 bytes kept as read), in and out
// messages (s32), 12 node resource ids, 12 f32, A node-animation ids, M material-animation ids
// (u32 counts), the agent class's name id, the animation parameter (f32). A count beyond the block
// is reported and fails the cursor (the resource is not loaded). Main thread only.
#pragma once

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Scene/Object_Z.h"

class MaterialAnim_Z;
DECLARE_HDL_Z(CollisionVol_Z, Object_ZHdl);

// Collision kind of volumes, in the high word of the query masks and of a contact's flags.
constexpr u32 COL_KIND_VOLUME = 0x4;

// One box of a volume: 128 bytes as stored.
struct CollisionVol {
    static constexpr u32 RecordSize = 128;
    Mat4x4 Matrix;  // places the unit cube (half-size 0.5) in the node's space
    u8 Reserved[64];
};

class CollisionVol_Z : public Object_Z {
public:
    static constexpr s32 NbParams = 12;

    CollisionVol_Z() { Type = OBJ_COLLISIONVOL; }
    static BaseObject_Z* NewObject() { return new CollisionVol_Z; }

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    bool MarkHandles() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // 1 with res[0] filled (kind 0x4, the index of the first box the sphere touches, node, object)
    // when the include high word asks for volumes and the world sphere touches a box; else 0.
    // Nothing is written when max is below 1.
    s32 GetCollisions(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& s, const Vec3f& move, f32 time,
                      ColLineResult_Z* res, s32 max, u64 include, u64 exclude) override;

    // True, with out set, when the volume names an agent class.
    virtual bool HasAgentClass(Name_Z& out) {
        if (!AgentClass.ID) return false;
        out = AgentClass;
        return true;
    }
    bool GetInMessage(s32& out) const {
        if (!InMessage) return false;
        out = InMessage;
        return true;
    }
    bool GetOutMessage(s32& out) const {
        if (!OutMessage) return false;
        out = OutMessage;
        return true;
    }
    void StartNodeAnims();
    void ResetNodeAnims();
    void StartMatAnims();
    void ResetMatAnims() {}
    // The world box of volume i; answers the product of its half-size components. A volume index
    // outside the boxes answers 0 and leaves out alone.
    f32 GetVolumeBox(Node_Z* node, s32 i, Box_Z& out) const;
    // p given in the frame of volume i, in world space (p itself for an index outside the boxes).
    Vec3f GetWorldFromLocal(Node_Z* node, const Vec3f& p, s32 i) const;

    DynArray_Z<CollisionVol, 4, 0, 0, 4>& GetVolumes() { return Volumes; }
    Node_ZHdl& GetNodeParam(s32 i) { return NodeParams[i]; }
    f32 GetFloatParam(s32 i) const { return FloatParams[i]; }
    DynArray_Z<AnimFrame_ZHdl, 32, 1, 1, 4>& GetNodeAnims() { return NodeAnims; }
    DynArray_Z<MaterialAnim_ZHdl, 32, 1, 1, 4>& GetMatAnims() { return MatAnims; }
    f32 GetAnimParam() const { return AnimParam; }

    Name_Z AgentClass;

protected:
    DynArray_Z<CollisionVol, 4, 0, 0, 4> Volumes;
    s32 InMessage = 0;
    s32 OutMessage = 0;
    Node_ZHdl NodeParams[NbParams];
    f32 FloatParams[NbParams] = {};
    DynArray_Z<AnimFrame_ZHdl, 32, 1, 1, 4> NodeAnims;

    DynArray_Z<MaterialAnim_ZHdl, 32, 1, 1, 4> MatAnims;
    f32 AnimParam = 0.0f;
};
