// Lod_Z: the main renderable of a level and of every character: the versions of one model at
// several levels of detail (each a mesh or a skin, level 0 the most detailed) and what belongs to
// the model as a whole: its own named collision spheres, boxes and cylinders, a shadow sphere,
// the near-fade, far cut-off and level distances, a shadow object, an editor text and, for
// animated models, the per-class animation and sound dictionaries it hands to the animation and
// sound managers. The node that shows a Lod carries a LodData_Z (Engine/Scene/LodData_Z.h).
//
// Data block (big-endian, after the Object_Z part, which reads nothing): shadow-sphere presence
// (u32) and, when not 0, the 28-byte sphere node (bone index s32, sphere, flags, name id); S
// spheres (24 bytes each), B boxes (72), Y cylinders (44), each a u32 count and its records; near
// fade, far cut-off and level distance factor (f32); L level resource ids (u32 count); the shadow
// object's id; with object flag 0x100000 the animation manager's dictionary block; the sound
// manager's dictionary block; the user define's id. Every count is checked against the rest of
// the block before anything is sized: a bad one is reported, fails the cursor, and the resource is
// not loaded. EndLoad resolves, in order: the Object_Z links, the levels, the shadow object, the
// animation dictionary (flag 0x100000), the sound dictionary, the user define (a pointer).
//
// Ownership: the primitive arrays and the shadow sphere. Levels, shadow object and user define are
// shared resources kept alive by marking. Main thread only.
#pragma once

#include <bit>

#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Object_Z.h"

class Node_Z;
class UserDefine_Z;
DECLARE_HDL_Z(Lod_Z, Object_ZHdl);

// Lod object flags (besides OBJ_FLAG_SPHERE_UNSET, 0x1: the next merge replaces the sphere).
// LOD_HAS_ANIM_CLASS (0x100000: the record carries its class's animation dictionary; collision
// queries that ask for the skeleton go to level 0) and LOD_GENERIC_AGENT (0x200000, the actor bit
// below, read by agent creation) are in Object_Z.h.
constexpr u32 LOD_ACTOR = 0x200000;             // instances get actor data and instance flag 0x100
constexpr u32 LOD_FIXED_LIGHTING = 0x400000;    // light changes are ignored
constexpr u32 LOD_NO_SHADOW_RECEIVERS = 0x800000;

class Lod_Z : public Object_Z {
public:
    typedef DynArray_Z<SphereCol_Z, 8, 1, 1, 4> SphereColArray_Z;
    typedef DynArray_Z<BoxCol_Z, 8, 1, 1, 4> BoxColArray_Z;
    typedef DynArray_Z<CylindreCol_Z, 8, 1, 1, 4> CylindreColArray_Z;
    typedef DynArray_Z<Object_ZHdl, 32, 1, 1, 4> LevelArray_Z;

    // Geometry type 5, factor 1, empty arrays, no shadow sphere.
    Lod_Z();
    // Drops the per-class dictionaries the managers hold for this Lod.
    ~Lod_Z() override;
    static BaseObject_Z* NewObject() { return new Lod_Z; }

    // ---- resource protocol (LodLoad_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    // Empties the arrays (storage kept), deletes the shadow sphere, distances 0, factor 1.
    void Clean() override;
    bool MarkHandles() override;

    // ---- drawing set-up (LodDraw_Z.cpp) ----
    // Writes the instance's draw alpha and level index into the draw context, drops the fog of
    // instances drawn without it and lets an actor choose its light; draws nothing. `data` is the
    // instance's LodData_Z (null reads as an opaque instance without flags).
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* data) override;
    // The level for a distance ratio x (distance / level distance): floor(log2 x) + 1 read from
    // the float's exponent, 0 below 1, capped at nbLevels - 1. NaN, infinite and negative ratios
    // (the sign bit, -0 included) give the last level. nbLevels must be at least 1.
    static s32 LevelOfRatio(f32 x, s32 nbLevels) {
        const s32 k = static_cast<s32>(std::bit_cast<u32>(x) >> 23) - 126;
        const s32 last = nbLevels - 1;
        const s32 low = k > 0 ? k : 0;
        return low < last ? low : last;
    }

    // ---- collision queries (LodCollision_Z.cpp) ----
    // World-space queries answered with the Lod's own cylinders, boxes and spheres (kinds 0x100,
    // 0x200 and 0x400 of the include high word, tested in the node's local frame), then with level
    // 0 for a model without LOD_HAS_ANIM_CLASS. An animated model hands the line and sphere
    // queries that ask for the skeleton (0x800, 0x1000) to level 0 alone. `data` is the node's
    // LodData_Z; its flag 0x2 silences lines, spheres and moving spheres. A node whose frame cannot
    // be inverted (world scale 0) and a segment of zero length answer no contact.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& seg, ColLineResult_Z& result,
                           u64 include, u64 exclude) override;
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere,
                            StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) override;
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* data, const Capsule_Z& sweep, ColLineResult_Z& result,
                                  u64 include, u64 exclude) override;
    // The physics collections: the world boxes (spheres) that touch the sphere, chosen by the
    // include low word alone.
    s32 GetCollisionBoxes(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere,
                          DynArray_Z<BoxFlag_Z, 32, 0, 0, 4>& boxes, u64 include, u64 exclude) override;
    s32 GetCollisionSpheres(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere,
                            DynArray_Z<SphereFlag_Z, 32, 0, 0, 4>& spheres, u64 include, u64 exclude) override;
    // The nearest contact of the sphere where it stands (move and time unused), written to res[0]
    // only; needs bit 0x20000 in the include low word. 0 without writing when max < 1.
    s32 GetCollisions(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere, const Vec3f& move, f32 time,
                      ColLineResult_Z* res, s32 max, u64 include, u64 exclude) override;

    // ---- primitives and spheres (Lod_Z.cpp) ----
    // From index i: the next sphere (box) with that name, or whose flag word shares a bit with
    // `any` and none with `none`; i is left one past it. Null for an i outside the array on entry,
    // and at the array's end.
    const SphereCol_Z* ItSphere(s32& i, const Name_Z& name) const;
    const SphereCol_Z* ItSphere(s32& i, u32 any, u32 none) const;
    const BoxCol_Z* ItBox(s32& i, const Name_Z& name) const;
    const BoxCol_Z* ItBox(s32& i, u32 any, u32 none) const;
    // The shadow sphere in world space: through the node's world matrix, and on a bone of the
    // instance's skeleton (its level data 0) when the sphere's index is a bone. A bone the
    // skeleton does not have falls back to the node's matrix (reported once per Lod). False
    // without a shadow sphere or without a node.
    bool GetWorldShadowSphere(Node_Z* node, Sphere_Z& out) const;
    // The sphere of one instance: each skin level's sphere for the instance's data (replacing the
    // Lod's sphere while object flag 0x1 is set, then merged), then every primitive.
    void UpdateBSphere(const ObjectDatas_ZHdl& data);
    // Grows the bounding sphere to enclose every collision primitive.
    void ConcatPrimitiveToBSphere();
    // Grows s to enclose other (the smallest sphere holding both).
    static void MergeSphere(Sphere_Z& s, const Sphere_Z& other);

    // ---- accessors ----
    s32 GetNbLevels() const { return Levels.GetSize(); }
    Object_Z* GetLevel(s32 i) const { return i >= 0 && i < Levels.GetSize() ? Levels[i].operator Object_Z*() : nullptr; }
    LevelArray_Z& GetLevels() { return Levels; }
    SphereColArray_Z& GetColSpheres() { return Spheres; }
    BoxColArray_Z& GetColBoxes() { return Boxes; }
    CylindreColArray_Z& GetColCylindres() { return Cylindres; }
    const SphereColNode_Z* GetShadowSphere() const { return ShadowSphere; }
    // Takes ownership (the old one is deleted).
    void SetShadowSphere(SphereColNode_Z* s);
    f32 GetNearFadeDist() const { return NearFadeDist; }
    f32 GetFarCutDist() const { return FarCutDist; }
    f32 GetLodDistFactor() const { return LodDistFactor; }
    void SetDistances(f32 nearFade, f32 farCut, f32 factor) {
        NearFadeDist = nearFade;
        FarCutDist = farCut;
        LodDistFactor = factor;
    }
    void SetFadeDist(f32 d) { FadeDist = d; }
    UserDefine_Z* GetUserDefine() const { return UserDefine; }
    const Object_ZHdl& GetShadowObject() const { return ShadowObject; }
    void SetShadowObject(const Object_ZHdl& h) { ShadowObject = h; }

protected:
    // The name of this Lod's handle record: the second key of its class dictionaries.
    Name_Z HandleName() const;

    SphereColArray_Z Spheres;
    BoxColArray_Z Boxes;
    CylindreColArray_Z Cylindres;
    SphereColNode_Z* ShadowSphere = nullptr;
    f32 NearFadeDist = 0.0f;
    f32 FarCutDist = 0.0f;
    f32 LodDistFactor = 1.0f;
    UserDefine_Z* UserDefine = nullptr;
    LevelArray_Z Levels;
    Object_ZHdl ShadowObject;
    // A shadow sphere on a bone the instance does not have has been reported.
    mutable bool ShadowBoneReported = false;
    // A query met a node whose frame cannot be inverted; it has been reported.
    bool SingularReported = false;

private:
    // Level 0 and its instance data when the Lod has a level 0 for this instance, else null.
    Object_Z* Level0(ObjectDatas_Z* data, ObjectDatas_Z*& levelData) const;
    // False (reported once) when the node's world frame cannot be inverted.
    bool LocalFrameUsable(Node_Z* node);
};
