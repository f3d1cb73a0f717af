// The primitive collision tests: one segment, static sphere or moving sphere against one
// primitive, and the polynomial solvers behind the rounded rims of a swept cylinder.
//
// Every test is a free function in the caller's frame. It returns 1 when it recorded a hit in the
// report and 0 otherwise, and it writes the report only when it returns 1: a report passed
// through several tests keeps the nearest hit (see CollisionReport_Z). Whether a hit exactly at
// the report's Dist replaces it is said with each test. Moving-sphere tests read a Capsule_Z as a
// sweep: a sphere of its radius whose centre travels from the origin along the direction for the
// length; Pos is then the centre at first contact and Dist the distance travelled.
//
// Bad input never gives a bad record: NaN or infinite coordinates, lengths or radii answer 0, and
// a zero-length segment or sweep reports nothing beyond the start-overlap records below. A zero
// vector is never normalised into a report; each test says which unit normal it writes instead.
// Triangle, quad, edge and point corners are Vec4f (x, y, z read) or packed Vec3f_S16_Z.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Cylindre_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"

// ---- segment tests: Pos where the segment first meets the surface, Dist along it ---------------

// The segment entering the sphere from outside (a start inside reports nothing). Equal Dist
// replaces. A zero-radius sphere hit at its centre gets the normal -direction.
s32 SegmentVsSphere(const Segment_Z& seg, const Sphere_Z& sphere, CollisionReport_Z& report);
// The segment entering the finite cylinder through a disc (normal along the axis) or the side
// (radial normal). A segment parallel to the axis meets only the discs. Equal Dist replaces.
s32 SegmentVsCylindre(const Segment_Z& seg, const Cylindre_Z& cyl, CollisionReport_Z& report);
// One-sided: only the face whose normal is (v1 - v0) x (v2 - v0), grazing hits within a triple
// product of 1e-4 outside an edge included. Degenerate triangles are never hit. Equal Dist
// replaces.
// (Inline: defined in CollisionSegmentTri_Z.h, included at the end.)
inline s32 SegmentVsTri(const Segment_Z& seg, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2, CollisionReport_Z& report);
inline s32 SegmentVsTri(const Segment_Z& seg, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                        CollisionReport_Z& report);
// The vertical wall rising without end above the edge a-b, from either side, the normal facing
// the segment's start. A vertical edge has no wall. Equal Dist replaces.
s32 SegmentVsInfinySeg(const Segment_Z& seg, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report);

// ---- static-sphere tests: Pos the nearest point of the obstacle, Dist from the centre ----------

// Overlap of the query sphere with the obstacle (touching is no overlap). Dist = centre distance
// minus the obstacle's radius (negative inside); coincident centres give the normal (0, 1, 0).
// Equal Dist replaces.
s32 SphereVsSphere(const Sphere_Z& query, const Sphere_Z& obstacle, CollisionReport_Z& report);
// Below or above the cylinder: the distance to the nearest disc point; beside it: the distance
// to the side (negative inside). A centre on the axis gets a unit normal across the axis. Equal
// Dist replaces.
s32 SphereVsCylindre(const Sphere_Z& sphere, const Cylindre_Z& cyl, CollisionReport_Z& report);
// The vertical strip rising from the edge a-b. Records without comparing with Dist; the normal is
// the horizontal direction from the wall's plane to the centre (the wall's own horizontal normal
// when the centre is on the plane). A vertical edge has no strip.
s32 SphereVsEdge(const Sphere_Z& sphere, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report);

// ---- overlap tests without a report: 1 or 0 ------------------------------------------------

s32 SphereVsCapsule(const Sphere_Z& sphere, const Capsule_Z& capsule);
// The same in the horizontal plane only (y ignored; the capsule direction's horizontal part is
// used as it is).
s32 CylinderSphereVsCapsule(const Sphere_Z& sphere, const Capsule_Z& capsule);
// The segment within the sphere's radius in the horizontal plane.
s32 CylinderSphereVsSegment(const Sphere_Z& sphere, const Segment_Z& seg);

// ---- moving-sphere tests -------------------------------------------------------------------
// A sphere already touching the obstacle at its start (where a test says so) is recorded at Dist 0
// with Pos = the origin, replacing whatever the report held.

// Start overlap at Dist 0 (normal (0, 1, 0) for a start exactly at the centre). A contact at the
// very end of the sweep is not reported. Equal Dist replaces.
s32 MovingSphereVsSphere(const Capsule_Z& sweep, const Sphere_Z& sphere, CollisionReport_Z& report);
// The same against a point, but a contact at the end of the sweep is reported.
s32 MovingSphereVsVertex(const Capsule_Z& sweep, const Vec4f& point, CollisionReport_Z& report);
// Against the straight edge a-b; start overlap with the edge's line at Dist 0 when the start lies
// along the edge. Equal Dist replaces. A sweep along the edge's own direction reports nothing but
// the start overlap.
s32 MovingSphereVsEdge(const Capsule_Z& sweep, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report);
// The edge from a along the unit vector dir.xyz for the length dir.w.
s32 MovingSphereVsDirEdge(const Capsule_Z& sweep, const Vec4f& a, const Vec4f& dir, CollisionReport_Z& report);
// The half-line from edge.Origin along edge.Direction, without end (edge.Length bounds only the
// early rejection).
s32 MovingSphereVsEdgeInfinyUp(const Capsule_Z& sweep, const Segment_Z& edge, CollisionReport_Z& report);
// The inside of the front face (normal (v1 - v0) x (v2 - v0)), 1e-4 triple-product tolerance; a
// sweep parallel to or leaving the face reports nothing. Equal Dist replaces.
s32 MovingSphereVsTri(const Capsule_Z& sweep, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2,
                      CollisionReport_Z& report);
s32 MovingSphereVsTri(const Capsule_Z& sweep, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                      CollisionReport_Z& report);
// The inside of the front face of a convex planar quad (its normal from the first three corners).
s32 MovingSphereVsQuad(const Capsule_Z& sweep, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2, const Vec4f& v3,
                       CollisionReport_Z& report);
// The strip of plane rising from a-b along up without end, from either side, no tolerance.
s32 MovingSphereVsFaceInfinyUp(const Capsule_Z& sweep, const Vec4f& a, const Vec4f& b, const Vec4f& up,
                               CollisionReport_Z& report);
// Discs, side and the two rounded rims of a finite cylinder; every contact must be strictly nearer
// than Dist, and a sphere overlapping the cylinder at its start is not reported.
s32 MovingSphereVsCylindre(const Capsule_Z& sweep, const Cylindre_Z& cyl, CollisionReport_Z& report);
// The eight corners, twelve edges (CubeEdge) and six faces (CubeIndex) of the box, in that order,
// into the one report.
s32 MovingSphereVsBox(const Capsule_Z& sweep, const Box_Z& box, CollisionReport_Z& report);

// ---- polynomial roots ----------------------------------------------------------------------
// Coefficients in ascending powers; a value within (-1e-9, 1e-9) counts as zero. A zero highest
// coefficient gives no root.

// Two roots larger first, one double root, or none.
s32 SolveQuadric(double* c, double* s);
// Cardano with the trigonometric form for three real roots (table cosine).
s32 SolveCubic(double* c, double* s);
// Ferrari through the resolvent cubic; 0 to 4 roots, each quadratic's pair larger first.
s32 SolveQuartic(double* c, double* s);
// The ray base + dir t (dir unit) against the torus about the y axis with major radius `radius`,
// minor radii `planeRadius` (in its plane) and `axisRadius` (along y). Writes the root count and
// four entries of hits (the smaller root of each pair first; entries past the count mean nothing);
// returns non-zero when there is a root. A zero axisRadius or a degenerate direction gives none.
s32 inttor(Vec3f base, Vec3f dir, float radius, float planeRadius, float axisRadius, int* hitCount, double* hits);

// ---- cheap rejections: true or false, nothing written ------------------------------------------

// The sphere touching the box (touching counts); stops at the first axis that rules it out.
bool SphereVsBox(const Sphere_Z& sphere, const Box_Z& box);
// The segment meeting the box (its slabs, in units of the segment's length).
bool SegmentVsBox(const Segment_Z& seg, const Box_Z& box);
// The segment's nearest point within the sphere's radius (touching counts).
bool SegmentVsSphere(const Segment_Z& seg, const Sphere_Z& sphere);
// Strict overlap: |a.Center - b.Center|^2 < (a.Radius + b.Radius)^2.
bool SphereVsSphere(const Sphere_Z& a, const Sphere_Z& b);

// ---- 2D ----------------------------------------------------------------------------------------

// 1 when the point lies inside the polygon of `count` vertices (crossing test with a ray toward
// -x; the count's parity decides), else 0; 0 for count < 1.
s32 IsPointInNPoly(const Vec2f& point, const Vec2f* poly, s32 count);

// ---- oriented boxes --------------------------------------------------------------------------

// 1 when the point is inside or on the box (both bounds inclusive).
s32 PointVsBox(const Vec3f& point, const Box_Z& box);
// The sphere touching the box (touching counts). Outside: Dist the distance from the centre to the
// box, Pos the nearest point of the surface. Centre inside (or within 1e-5 squared): the face of
// least penetration (lowest axis on ties), Dist = penetration + radius. Equal Dist replaces.
s32 SphereVsBox(const Sphere_Z& sphere, const Box_Z& box, CollisionReport_Z& report);
// The segment's entry into the box, or its exit when it starts inside; the normal opposes the
// direction along the face's axis. Equal Dist does not replace.
s32 SegmentVsBox(const Segment_Z& seg, const Box_Z& box, CollisionReport_Z& report);
s32 SegmentVsBoxNew(const Segment_Z& seg, const Box_Z& box, CollisionReport_Z& report);

#include "Engine/World/ColSphereResult_Z.h"

// ---- static-sphere contacts: append one ColSphereResult_Z (Node null, Flags = flags) ---------
// A full array of 256 has its last slot replaced. Return 1 when a contact was appended.

// Overlap of the query sphere with the obstacle (touching is no contact): Dist = centre distance
// minus the obstacle's radius (negative inside), Pos on the obstacle's surface, Normal from the
// obstacle's centre ((0, 0, 1) for coincident centres).
s32 SphereVsSphere(const Sphere_Z& query, const Sphere_Z& obstacle, ColSphereResultArray_Z& contacts, u64 flags);
// By the centre's height along the axis: below the bottom or above the top disc, the nearest
// point of that disc (on its rim when the centre is beyond it), Dist the distance to it, within
// the radius only (touching is no contact); from the bottom to the top inclusive, the side: Dist
// the distance to the side (negative inside). A centre on the axis gets a normal across the axis.
s32 SphereVsCylindre(const Sphere_Z& sphere, const Cylindre_Z& cyl, ColSphereResultArray_Z& contacts, u64 flags);
// The sphere touching the box (touching counts). Centre outside: Pos the nearest point of the box,
// Dist the distance to it. Centre inside (or within 1e-5 squared): the face of least penetration
// (the lowest axis on ties), Dist = minus the penetration, the normal out through that face (the
// + face for a centre on the middle plane).
s32 SphereVsBox(const Sphere_Z& sphere, const Box_Z& box, ColSphereResultArray_Z& contacts, u64 flags);
// Front side only: the centre strictly in front of the plane (N = (v1 - v0) x (v2 - v0)) and
// within the radius. Inside the triangle: Pos the centre's projection, Dist its distance; else the
// nearest point of the first edge (v0v1, v1v2, v2v0) the projection lies outside of, within the
// radius (touching counts). The normal is the face's unit normal in both cases. Degenerate
// triangles give nothing.
s32 SphereVsTri(const Sphere_Z& sphere, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2,
                ColSphereResultArray_Z& contacts, u64 flags);
s32 SphereVsTri(const Sphere_Z& sphere, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                ColSphereResultArray_Z& contacts, u64 flags);

// ---- tessellated patch blocks ----------------------------------------------------------------
// A patch block with n cells a side, as Vec4f: the (n + 1)^2 grid points V(i, j) row by row; then
// per cell (row-major) its bounding sphere (centre, radius in w), plane 0 of the triangle
// (V(i, j), V(i+1, j), V(i+1, j+1)) and plane 1 of (V(i, j), V(i+1, j+1), V(i, j+1)) (unit normal,
// w the cross product's length, 0 for a degenerate triangle, which the tests skip); then the
// edges (unit direction, length in w): the n edges of row 0 from V(0, j), then per row i the left
// edge from V(i, 0) down, and per cell (i, j) the edges from V(i, j+1) down, from V(i+1, j) across
// and the diagonal from V(i, j+1) to V(i+1, j). Every test takes the block's size in Vec4f and
// refuses an n the block does not hold.
constexpr u32 PatchBlockSize(s32 n) {
    return static_cast<u32>((n + 1) * (n + 1) + 3 * n * n + 3 * n * n + 2 * n);
}

// The segment entering a cell triangle from its front (a start in the plane is ignored); Pos the
// hit, Normal the plane as stored, Dist along the segment, strictly nearer than the report.
s32 LineVsPatch(const Segment_Z& seg, Vec4f* block, CollisionReport_Z& report, long n, u32 count);
// Contacts with the cell triangles, from both sides (Dist negative behind a plane); beyond a
// triangle's edge only in front of its plane, at the nearest point of the first edge it lies
// outside of. Normal the plane's; flags given to every contact.
void SphereVsPatch(const Sphere_Z& sphere, Vec4f* block, ColSphereResultArray_Z& contacts, long n, u64 flags,
                   u32 count);
// The sweep against the points, edges and faces of the cells whose spheres it reaches. Writes the
// marks of those cells into the w of the grid points (scratch; no other reader uses them).
s32 MovingSphereVsPatch(const Capsule_Z& sweep, Vec4f* block, CollisionReport_Z& report, long n, u32 count);
// The segment against the walls rising above the cubic Bezier p0..p3 cut in pieces of parameter
// step (the last piece ends short of p3 when 1 is not a multiple of step). A step that is not
// positive answers 0.
s32 LineVsSplineCollide(const Segment_Z& seg, const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3,
                        CollisionReport_Z& report, float step);

#include "Engine/World/CollisionSegmentTri_Z.h"
