// Object_Z: the base of every shared scene object a node shows (meshes, rot-shapes, points and
// patch surfaces, skins, Lods, splines, cameras, lights, fogs, volumes, emitters, flares, trees,
// graphs, particles): its bounding sphere and box in its own space, a fade distance, a flag word,
// the geometry type that tells the kinds apart, and the template of per-instance data that each
// node showing it clones (Node_Z::BuildNonShared). Its virtual operations are called with the node
// and the node's instance data: drawing, the update after the node moved, the collision queries.
//
// Registered as "Object_Z" (abstract). Link block of every subclass (big-endian), read by
// Object_Z::LoadLinks before the subclass's own links: name id, count n, n resource ids, the
// template's resource id, then the 90-byte image: sphere centre (3 floats) and radius, the box (16
// floats: three rows of axis x, y, z and one centre coordinate, then the half extents and one
// float), fade distance (f32), flags (u32), geometry type (u16). The data block of the base part
// is empty. Main thread only.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

struct ClingLineResult_Z;
struct ColSphereResult_Z;
struct BoxFlag_Z;
struct TriangleFlag_Z;
struct SphereFlag_Z;

// Geometry type codes.
constexpr u16 OBJ_OBJECT = 0;
constexpr u16 OBJ_SURFACE = 1;
constexpr u16 OBJ_SPLINE = 2;
constexpr u16 OBJ_SKIN = 3;
constexpr u16 OBJ_ROTSHAPE = 4;
constexpr u16 OBJ_LOD = 5;
constexpr u16 OBJ_MESH = 6;
constexpr u16 OBJ_CAMERA = 7;
constexpr u16 OBJ_SPLINEZONE = 9;
constexpr u16 OBJ_OCCLUDER = 10;
constexpr u16 OBJ_CAMERAZONE = 11;
constexpr u16 OBJ_LIGHT = 12;
constexpr u16 OBJ_HFOG = 13;
constexpr u16 OBJ_COLLISIONVOL = 14;
constexpr u16 OBJ_EMITER = 15;
constexpr u16 OBJ_OMNI = 16;
constexpr u16 OBJ_GRAPH = 17;
constexpr u16 OBJ_PARTICLES = 18;
constexpr u16 OBJ_FLARE = 19;
constexpr u16 OBJ_TREE = 21;

// Object flags shared by several kinds (each kind gives 0x100 and 0x100000 up their meaning).
constexpr u32 OBJ_FLAG_SPHERE_UNSET = 0x1;
constexpr u32 OBJ_FLAG_MATERIAL_NAMES = 0x2;
constexpr u32 OBJ_FLAG_NO_DISPLAY_GRID = 0x4;
constexpr u32 OBJ_FLAG_NO_COLLISION_GRID = 0x8;
constexpr u32 OBJ_FLAG_GROUPS = 0x000FFE00;
constexpr u32 OBJ_FLAG_DEFAULT = 0x000FFE30;

class Object_Z : public ResourceObject_Z {
public:
    // Size of the image of the object fields in the link block.
    static constexpr u32 ImageSize = 90;

    Object_Z();
    // Copies the name, the own handle, the link table, sphere, box, fade, flags, type and template.
    Object_Z& operator=(const Object_Z& o);

    void EndLoad() override;
    void LoadLinks(ReadCursor_Z& cursor) override;
    void Clean() override { FadeDist = 0.0f; }
    bool MarkHandles() override;

    virtual void Draw(DrawInfo_Z&, ObjectDatas_Z*) {}
    virtual void DrawReceiveShadow(DrawInfo_Z&, ObjectDatas_Z*, s32) {}
    virtual void DrawCastingShadow(DrawInfo_Z&, ObjectDatas_Z*) {}
    // After the node moved: the node's world bounding sphere = this sphere through its world matrix.
    virtual void UpdateObject(Node_Z* node, ObjectDatas_Z* data);
    // The segment from (v.x, v.y, v.z) straight down, of length v.w, asked of GetCollisionLines.
    virtual bool GetCollisionVLines(Node_Z* node, ObjectDatas_Z* data, const Vec4f& v, ColLineResult_Z& result,
                                    u64 include, u64 exclude);
    // The collision queries: whether a contact was found, or how many records were appended. The
    // base has no geometry: no contact, nothing appended.
    virtual bool GetCollisionLines(Node_Z*, ObjectDatas_Z*, const Segment_Z&, ColLineResult_Z&, u64, u64) { return false; }
    virtual bool GetClingLines(Node_Z*, ObjectDatas_Z*, const Segment_Z&, ClingLineResult_Z&) { return false; }
    virtual bool GetCollisionSphere(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, StaticArray_Z<ColSphereResult_Z, 256, 0, 1>&,
                                    u64, u64) {
        return false;
    }
    virtual bool GetCollisionMovingSphere(Node_Z*, ObjectDatas_Z*, const Capsule_Z&, ColLineResult_Z&, u64, u64) {
        return false;
    }
    virtual s32 GetCollisionCapsule(Node_Z*, ObjectDatas_Z*, const Capsule_Z&, StaticArray_Z<ColSphereResult_Z, 128, 0, 1>&,
                                    u64, u64) {
        return 0;
    }
    virtual s32 GetCollisionBoxes(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, DynArray_Z<BoxFlag_Z, 32, 0, 0, 4>&, u64, u64) {
        return 0;
    }
    virtual s32 GetCollisionTriangles(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>&, u64,
                                      u64) {
        return 0;
    }
    virtual s32 GetCollisionSpheres(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, DynArray_Z<SphereFlag_Z, 32, 0, 0, 4>&, u64,
                                    u64) {
        return 0;
    }
    virtual s32 GetCollisions(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, const Vec3f&, f32, ColLineResult_Z*, s32, u64, u64) {
        return 0;
    }

    const Sphere_Z& GetBSphere() const { return BSphere; }
    void SetBSphere(const Sphere_Z& s) { BSphere = s; }
    const Box_Z& GetBBox() const { return BBox; }
    f32 GetFadeDist() const { return FadeDist; }
    u32 GetFlags() const { return ObjFlags; }
    void EnableFlag(u32 bits) { ObjFlags |= bits; }
    void DisableFlag(u32 bits) { ObjFlags &= ~bits; }
    u16 GetType() const { return Type; }
    void SetType(u16 type) { Type = type; }
    // The per-instance template the nodes of this object clone.
    const ObjectDatas_ZHdl& GetNonShared() const { return NonShared; }
    void SetNonShared(const ObjectDatas_ZHdl& h) { NonShared = h; }

protected:
    Sphere_Z BSphere{Vec3f(0, 0, 0), 0.0f};
    Box_Z BBox;
    f32 FadeDist = 0.0f;
    u32 ObjFlags = OBJ_FLAG_DEFAULT;
    u16 Type = OBJ_OBJECT;
    ObjectDatas_ZHdl NonShared;
};

// Lod_Z object flags (the class is in Engine/Scene/Lod_Z.h).
constexpr u32 LOD_HAS_ANIM_CLASS = 0x100000;
constexpr u32 LOD_GENERIC_AGENT = 0x200000;

// CollisionVol_Z: Engine/Scene/CollisionVol_Z.h.
