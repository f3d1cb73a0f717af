// ObjRopes_G: one rope, beam or pole of the level (kept with the creatures, whose rope, beam and
// pole states read its shape and settings directly; the rope manager Ropes_G lives with the
// items): the spline of a level node subdivided into vertices, grouped in segments (one per piece
// of the spline, neighbours sharing their joint vertex), everything in the node's space so that the
// rope follows its node; the settings its node's text gives; the queries the creatures ask.
//
// The vertices' displayed positions move with the sag (Ropes_G::Update), between their rest
// positions and a sagged shape; the count, fractions and rest positions never change after
// InitRope (or SetPoints, the polyline form the test rigs build).
//
// Every rope made through the class manager is listed class-wide (Instances) from its Init to its
// destruction; HandleOf finds a listed rope's handle from a bare pointer without touching it, so a
// pointer that is no rope gives the null handle. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/RopeHdl_G.h"
#include "Game/Creatures/ColRopeInfo_G.h"

class Node_Z;
class Spline_Z;

// The kinds of rope a node's text names ("EQUILIBRE", "CLIMB", "POLE"): the creatures search for
// ropes and beams (0) and for poles (2); the climbing kind is built like the others but never asked.
enum ROPE_TYPE : s32 { ROPE_TYPE_NONE = -1, ROPE_TYPE_ROPE = 0, ROPE_TYPE_CLIMB = 1, ROPE_TYPE_POLE = 2 };

// One piece of the rope: its vertices First..Last (Last is the next piece's First) and its spring.
struct ObjRopesSegment_G {
    s32 First = 0, Last = 0;
    f32 ArcLength = 0.0f;    // the rope's length along the piece
    f32 ChordLength = 0.0f;  // the straight distance between its end vertices at rest
    f32 Value = 0.0f;        // 0 shows the rest shape, 1 the sagged one
    f32 Target = 0.0f;
    f32 Velocity = 0.0f;
    f32 Acceleration = 0.0f;
    u8 Active = 0;  // the sagged shape was just computed
};

// One point of the subdivided rope, in order along it.
struct ObjRopesVertex_G {
    f32 Fraction = 0.0f;  // place along the rope, 0 to 1
    Vec3f Pos;            // displayed
    Vec3f RestPos;
    Vec3f SagPos;
    Vec3f Tangent;
    Vec3f HorizDir;  // the tangent flattened (y 0) and normalised; the tangent when nearly vertical
};

class ObjRopes_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjRopes_G; }
    void Init() override;
    ~ObjRopes_G() override;

    // Building from the node's spline (NodeHdl and Spline set, the settings read): vertices,
    // segments, sphere, Length and Looped. False, nothing built, for a spline without pieces, a
    // length or world scale below 1e-6 (reported once, naming the node), or out of memory.
    bool InitRope();
    // Each segment's arc and chord lengths from the fractions and rest positions.
    void InitAllSegments();
    // The polyline form (test rigs, tools): one segment per pair of points, in the node's space
    // when a node is set, tangents from the neighbours (around the seam of a loop). False and
    // nothing changed for fewer than 2 or more than kMaxPoints points. Sets Length, Looped (more
    // than one piece, ends within 0.01) and the sphere.
    static constexpr s32 kMaxPoints = 256;
    bool SetPoints(const Vec3f* points, s32 count);
    s32 GetPointCount() const { return Vertices.GetSize(); }
    s32 GetSegmentCount() const { return Segments.GetSize(); }

    // The point and direction at fraction t: false, info untouched, when t lies outside 0..1 (NaN
    // included), the rope has fewer than two vertices or no interval holds t. On a rope that
    // UseMargin, not Looped, with margin > 0, t becomes 0.5 + (t - 0.5) x (1 - margin / Length),
    // the factor kept within 0..1. Of two intervals meeting at t, the later is taken; intervals of
    // no width are passed over.
    bool GetRopePos(f32 t, ColRopeInfo_G& info, f32 margin) const;
    // The foot of the perpendicular from pos nearest to it (only feet within a pair of vertices
    // count; pairs closer than 1e-6 are skipped), within maxDistSq (squared, in the node's space;
    // 0 or less: no bound). With testLine on a rope that TestCollisions, a pair whose point is hidden
    // from *from by the world is skipped. True when found; info's point is in the world.
    bool GetNearestRopeInfos(const Vec3f& pos, ColRopeInfo_G& info, bool testLine, const Vec3f* from,
                             f32 maxDistSq) const;

    // The rope's node (null without one: the vertices are then in world space).
    Node_Z* GetNode() const;
    // Node space to world: points and directions (the rotation part with the node's scale).
    Vec3f ToWorld(const Vec3f& p) const;
    Vec3f DirToWorld(const Vec3f& d) const;
    // The bounding sphere in world space.
    Sphere_Z WorldSphere() const;

    // The handle of the listed rope at p; the null handle for anything else (never dereferenced).
    static ObjRopes_GHdl HandleOf(const void* p);
    static DynPtrArray_Z<ObjRopes_G*, 8, 4> Instances;
    // Ropes refused for having no length (reported through the assertion channel; tests read it).
    static inline s32 NoLengthReports = 0;

    // ---- the settings (defaults as a node's text starts them) ----
    u8 CanFall = 1;
    u8 Hidden = 0;
    // Every segment's spring was at rest at the last frame step: the frames skip its segments
    // until something moves one (the hero's pull clears it; code that sets a segment's spring
    // itself clears it too).
    u8 Resting = 0;
    u8 FadeAlpha = 0;
    u8 UseMargin = 1;
    u8 NoCollide = 0;
    u8 TestCollisions = 0;
    u8 Looped = 0;  // a closed loop
    u8 BlockAtStart = 0, BlockAtEnd = 0;
    Sphere_Z Sphere{Vec3f(0, 0, 0), 0.0f};  // node space
    Spline_Z* Spline = nullptr;             // not owned
    Node_ZHdl NodeHdl;
    f32 Length = 0.0f;
    MaterialAnim_ZHdl Material;
    Color Colour = COLOR_GREY;
    f32 Radius = 0.025f;
    s32 RopeType = ROPE_TYPE_NONE;
    f32 Rigidity = 1.0f;
    f32 Stretch = 1.0f;
    f32 Stiffness = 10.0f;
    f32 Friction = 1.0f;
    s32 Sound = 76;
    // The prompt fractions of "ADDHELPER" lines (at most kMaxHelpers).
    static constexpr s32 kMaxHelpers = 16;
    f32 Helpers[kMaxHelpers] = {};
    s32 NbHelpers = 0;
    // The largest RopeLoad of the creatures on the rope at the manager's last update (1: nobody).
    f32 Load = 1.0f;

    DynArray_Z<ObjRopesSegment_G, 4, 0, 0, 4> Segments;
    DynArray_Z<ObjRopesVertex_G, 4, 0, 0, 4> Vertices;

private:
    void SetEndTangents(const Vec3f& d);
};
