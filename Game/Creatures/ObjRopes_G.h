// ObjRopes_G: one rope, beam or pole of the level (kept with the creatures, whose rope, beam and
// pole states read its shape and settings directly; the rope manager Ropes_G lives with the
// items): a polyline of vertices in its node's space, the settings the creatures read (CanFall: a
// balancing rope, clear for a beam; margins, collisions, wrapping and blocked ends, thickness) and the queries the rope and beam states use. (Least form:
// the vertices are given by SetPoints; reading them and the settings from the rope node, and the
// rope simulation, come with the level objects.)
//
// Every rope made through the class manager is listed class-wide (Instances) from its Init to its
// destruction; HandleOf finds a listed rope's handle from a bare pointer without touching it, so a
// pointer that is no rope gives the null handle. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/RopeHdl_G.h"
#include "Game/Creatures/ColRopeInfo_G.h"

class Node_Z;

// The kinds of rope a node's text names ("EQUILIBRE", "CLIMB", "POLE"): the creatures search for
// ropes and beams (0) and for poles (2); the climbing kind is built like the others but never asked.
enum ROPE_TYPE : s32 { ROPE_TYPE_ROPE = 0, ROPE_TYPE_CLIMB = 1, ROPE_TYPE_POLE = 2 };

class ObjRopes_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjRopes_G; }
    void Init() override;
    ~ObjRopes_G() override;

    // The vertices in the node's space (at most kMaxPoints; false and nothing changed for fewer
    // than 2 or more than that). Sets Length, the vertices' fractions and tangents, and Looped (the
    // first and last vertices within 0.01).
    static constexpr s32 kMaxPoints = 256;
    bool SetPoints(const Vec3f* points, s32 count);
    s32 GetPointCount() const { return PointCount; }

    // The point at fraction t: 0 when t lies outside 0 to 1 (NaN included) or the rope has no
    // vertices. On a rope that UseMargin, not Looped, with margin > 0, the usable part is shortened
    // by margin (half at each end): t becomes 0.5 + (t - 0.5) x (1 - margin / Length), the factor
    // kept within 0..1 and left at 1 on a rope of no length.
    s32 GetRopePos(f32 t, ColRopeInfo_G& info, f32 margin) const;
    // The rope's point nearest to pos (within sqrt(maxDistSq) when that is above 0); 1 when found.
    // The least form does not test the sight (testSight, fromPos).
    s32 GetNearestRopeInfos(const Vec3f& pos, ColRopeInfo_G& info, bool testSight, Vec3f* fromPos, f32 maxDistSq) const;

    // The rope's node (null without one: the vertices are then in world space).
    Node_Z* GetNode() const;

    // The handle of the listed rope at p; the null handle for anything else (never dereferenced).
    static ObjRopes_GHdl HandleOf(const void* p);
    static DynPtrArray_Z<ObjRopes_G*, 8, 4> Instances;

    // ---- the settings ----
    u8 CanFall = 1;
    u8 UseMargin = 1;
    u8 NoCollide = 0;
    u8 Looped = 0;
    u8 BlockAtStart = 0, BlockAtEnd = 0;
    f32 Length = 0.0f;
    f32 Radius = 0.0f;
    s32 RopeType = ROPE_TYPE_ROPE;
    Node_ZHdl NodeHdl;
    // The sag multiplier the rope manager's last update found under the creatures on the rope
    // (their RopeLoad; 1 with nobody on it).
    f32 Load = 1.0f;

private:
    Vec3f Points[kMaxPoints];
    Vec3f Tangents[kMaxPoints];
    f32 Fractions[kMaxPoints] = {};
    s32 PointCount = 0;
    Vec3f ToWorld(const Vec3f& p) const;
    Vec3f DirToWorld(const Vec3f& d) const;
};
