// Particles_Z: a particle effect, a scene object like a mesh: its emitter elements
// (ParticlesEle_Z) and the collision planes its particles bounce on, in the object's own space.
// Each node carrying it owns a ParticlesData_Z with the per-instance data. The node update calls
// UpdateObject (bounding sphere from the clusters of live particles, planes in world space); the
// world's sphere queries call GetCollisions (only queries asking for the particle kind, bit 36).
//
// Registered as "Particles_Z" (parent "Object_Z"). Data block (big-endian; the object fields come
// with the link block): u32 element count n; n element records; u32 plane count m, then m plane
// matrices of 16 floats (rows in order); a trailing float. Element record: the 76 bytes from
// MaxQuantity to Flag at their offsets, the seven keyframers in file order (EmitLifeSpeed,
// EmitCurve, PartSxRVA, PartSy, EmitColor, PartColor, PartGravity), then the material animation's
// resource id. Counts are checked against the block: a short block or an impossible count fails
// the cursor (the class manager reports it once) and leaves the object empty. Main thread only.
#pragma once

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Object_Z.h"

class ParticlesData_Z;

// Element flags (ParticlesEle_Z::Flag).
constexpr u32 PARTICLES_ELE_LOOP = 0x1;        // the emission cycle restarts at its end
constexpr u32 PARTICLES_ELE_FLAT = 0x2;        // quads lie in the world's horizontal plane
constexpr u32 PARTICLES_ELE_UPRIGHT = 0x4;     // quads stand along the world's vertical
constexpr u32 PARTICLES_ELE_BURST = 0x8;       // a cycle starts with a burst
constexpr u32 PARTICLES_ELE_PAUSED = 0x10;     // starts paused
constexpr u32 PARTICLES_ELE_TURNED = 0x20;     // with FLAT: quads turned along the horizontal velocity
constexpr u32 PARTICLES_ELE_CONE = 0x40;       // cone emitter
constexpr u32 PARTICLES_ELE_RECT = 0x80;       // rectangle emitter (without CONE)
constexpr u32 PARTICLES_ELE_AGENT = 0x100;     // asked by the particles agent
constexpr u32 PARTICLES_ELE_LOCAL = 0x200;     // particles live in the emitter's space
constexpr u32 PARTICLES_ELE_COLLIDE = 0x400;   // particles bounce on the collision planes

// The query kind of particle clouds: bit 36 of a query's include mask and of a contact's flags.
constexpr u64 PARTICLES_COLLISION_KIND = 0x1000000000ull;
// The object flags the construction sets and clears.
constexpr u32 PARTICLES_OBJ_FLAG_ON = 0x40;
constexpr u32 PARTICLES_OBJ_FLAG_OFF = 0x30;

// One emitter element; a plain record.
struct ParticlesEle_Z {
    RAW_MOVABLE_Z;
    // Size of the fixed part of the record, MaxQuantity to Flag.
    static constexpr u32 FixedSize = 76;

    // Particles per instance at most; per second (with BURST also the burst's size).
    s16 MaxQuantity = 256;
    s16 EmitRate = 0;
    f32 Speed = 1.0f;
    // Radians per second.
    f32 RotSpeed = 0.0f;
    // Emitter shape parameters.
    Vec4f Shape{0.0f, 0.0f, 0.0f, 0.0f};
    // Seconds of one emission cycle, and of a particle's life (both above 0).
    f32 EmitRange = 1.0f;
    f32 Life = 1.0f;
    f32 SizeX = 1.0f;
    f32 SizeY = 1.0f;
    f32 WobbleAmplitude = 0.0f;
    f32 WobblePeriod = 0.0f;
    // Random variation of the wobble, percent.
    f32 Variation = 0.0f;
    f32 Gravity = 1.0f;
    // Restitution across a collision plane, and retention along it.
    f32 Reflex0 = 0.0f;
    f32 Reflex1 = 0.0f;
    u32 Flag = PARTICLES_ELE_LOOP;
    // Over the emission cycle: x Life, y Speed factors.
    KeyframerVec2fLinearComp_Z EmitLifeSpeed;
    // Over the emission cycle: x size, y rotation speed, z rate, w gravity factors.
    KeyframerVec4fLinearComp_Z EmitCurve;
    // Over a particle's life: x width, y rotation speed, z velocity factors, w alpha.
    KeyframerVec4fLinearComp_Z PartSxRVA;
    // Over a particle's life: height factor, gravity factor.
    KeyframerFloatLinearComp_Z PartSy;
    KeyframerFloatLinearComp_Z PartGravity;
    // Colour at birth over the cycle, colour factor over the life (components 0 to 255).
    KeyframerVec3fLinear_Z EmitColor;
    KeyframerVec3fLinear_Z PartColor;
    // The material the quads are drawn with, copied from the animation after the load.
    Material_ZHdl Material;
    MaterialAnim_ZHdl MaterialAnim;

    // The record in file order; fails the cursor on a short block.
    void Load(ReadCursor_Z& cursor);
    // The material animation's link into a handle.
    void EndLoad();
    // Frees the seven keyframers' keys.
    void FlushKeys();

    s16 GetMaxQuantity() const { return MaxQuantity; }
    u32 GetFlag() const { return Flag; }
    u32 HasFlag(u32 mask) const { return Flag & mask; }
    f32 GetReflex0() const { return Reflex0; }
    f32 GetReflex1() const { return Reflex1; }
    const KeyframerVec4fLinearComp_Z& GetPartSxRVA() const { return PartSxRVA; }
    const KeyframerFloatLinearComp_Z& GetPartSy() const { return PartSy; }
    const KeyframerFloatLinearComp_Z& GetPartGravity() const { return PartGravity; }
    const KeyframerVec3fLinear_Z& GetPartColor() const { return PartColor; }
};

using ParticlesEleArray_Z = DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>;

class Particles_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Particles_Z; }

    // Flags 0x40 on, 0x10 and 0x20 off; geometry type 18.
    Particles_Z();
    ~Particles_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    // Each element takes its material from its material animation.
    void AfterEndLoad() override;
    void Clean() override;
    bool MarkHandles() override;
    // The instance's sphere from its clusters, the node's sphere, and the planes in world space
    // (unless the instance has flag 0x10000).
    void UpdateObject(Node_Z* node, ObjectDatas_Z* data) override;
    // 1 with the first cluster a query sphere overlaps (of an element whose material's collision
    // word passes the masks), else 0. Answers only queries with bit 36 in the include mask.
    s32 GetCollisions(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& sphere, const Vec3f& dir, f32 length,
                      ColLineResult_Z* result, s32 max, u64 include, u64 exclude) override;

    // Whether some element's flags share a bit with the mask.
    bool HasEmittersFlag(u32 mask) const;
    // The plane matrices carried by the world matrix into points and unit normals, two vectors a
    // plane; nothing (out untouched) without planes.
    static void UpdatePlane(const Mat4x4& world, const DynArray_Z<Mat4x4, 1, 0, 0, 16>& planeMatrices,
                            DynArray_Z<Vec3f, 8, 0, 0, 4>& out);

    ParticlesEleArray_Z Elements;
    // One per collision plane: the translation row is a point of the plane, the second row its
    // normal, in the object's space.
    DynArray_Z<Mat4x4, 1, 0, 0, 16> PlaneMatrices;
    // Read last from the file and kept; no particle operation reads it.
    f32 TrailingFloat = 0.0f;
};
