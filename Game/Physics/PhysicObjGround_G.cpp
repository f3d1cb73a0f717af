// PhysicObj_G: the contacts of the body with the static world (the ground boxes, spheres and
// triangles its island gathered for it), whether ground is under it at all while the level
// streams in, and the lift out of its contacts of the height stabilisation. Ground normals point
// from the ground toward the body; ground records have no other body.
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/CollisionFastTriangle_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

namespace {
// The ground ray: cast from this high above the body, this far down.
constexpr f32 GroundRayLift = 0.5f;
// With the 0.5 lift the ray ends 99.5 below the body: from y = 10 it runs from 10.5 down to -89.5,
// and ground deeper than that counts as none.
constexpr f32 GroundRayLength = 100.0f;
// The most one stabilisation pass lifts a body.
constexpr f32 GroundMaxLift = 0.05f;

Vec3f GroundV3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }

// The impulse solver reads y as the friction and w as the energy loss. A negative w makes it skip
// the contact altogether, and a y of 0 or less gives a contact without friction.
void GroundParams(PENETRATION& p, const Vec4f& params) {
    p.Param0 = params.x;
    p.Friction = params.y;
    p.Param2 = params.z;
    p.EnergyLoss = params.w;
}

// The plane distance and bounding-sphere pre-tests of a sphere against a ground triangle: true
// when the triangle is worth the exact test, pd then holding n . c - d.
bool GroundTrianglePretest(const Sphere_Z& s, const CollisionFastTriangle_Z& t, f32& pd) {
    const Vec3f& c = s.Center;
    // The signed distance of the sphere's centre from the triangle's plane, positive on the side
    // the normal points to. It is written before any rejection and handed on to the exact test,
    // which saves working it out twice.
    pd = t.UnitNormal.x * c.x + t.UnitNormal.y * c.y + t.UnitNormal.z * c.z - t.PlaneDist;
    // Only the front side is rejected here. With radius 0.5 a centre 0.6 in front is out, while
    // one 3 behind goes on and is left to the bounding spheres below.
    if (pd >= s.Radius) return false;
    const f32 reach = t.Radius + s.Radius;
    if ((GroundV3(t.Center) - c).GetNorm2() > reach * reach) return false;
    return !t.Degenerate;
}

// The owner handle of a ground primitive, for LastGroundHdl.
template <class T>
void GroundOwner(PhysicObj_G* b, const T* x) {
    // Without a world, or for a primitive with no owner, the handle keeps its old value. With
    // several contacts the last owner found stays.
    if (!CurrentWorld) return;
    if (Node_Z* n = CurrentWorld->OwnerOf(x)) b->LastGroundHdl = BaseObject_ZHdl(n->GetHandle());
}
void GroundOwnerTri(PhysicObj_G* b, const CollisionFastTriangle_Z* t) {
    // A ground triangle is the first member of its gathered element.
    GroundOwner(b, reinterpret_cast<const TriangleFlag_Z*>(t));
}
}  // namespace

// The three kinds of shape draw on the same limited records, so this order is also their priority:
// when the special spheres and spheres have used them up, the boxes add no contact.
void PhysicObj_G::GetGroundCollisions() {
    if (DynFlags & DYN_HAS_SPECIAL_SPHERES) GetGroundSpecialSphereCol();
    if (DynFlags & DYN_HAS_SPHERES) GetGroundSphereCol();
    if (DynFlags & DYN_HAS_BOXES) GetGroundBoxCol();
}

// The three sphere tests of one body sphere against the ground lists; params and the owner of the
// contact as the callers say. Each contact taken from the next free record and committed.
namespace {
// Has to be asked before each use of PenetrationEnd, which may be null and which has no free
// record behind it once the count reaches the limit.
bool GroundRoom(const PhysicObj_G* b) { return b->PenetrationEnd && b->PenetrationCount < PHYS_PENETRATION_RECORDS; }

void GroundSphereVsBoxes(PhysicObj_G* b, Sphere_Z& s, const Vec4f& params) {
    for (s32 i = 0; i < static_cast<s32>(b->GroundBoxes.GetSize()) && GroundRoom(b); ++i) {
        const BoxFlag_Z* g = b->GroundBoxes[i];
        // The test fills the free record in place, and it only counts once
        // AddGlobalPenetrationResult commits it. After a miss the next ground box simply writes
        // over the same record. PenetrationEnd is read afresh on each turn because a commit
        // changes which record is free.
        PENETRATION& p = *b->PenetrationEnd;
        if (!DynSphereVsBox(&s, const_cast<FastBox_Z*>(&g->Box), &p)) continue;
        // The solver adds this to the contact velocity, so it has to be written for still ground
        // too, or the record would carry whatever was there before.
        p.SurfaceVelocity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
        GroundParams(p, params);
        GroundOwner(b, g);
        // Null stands for the static world: the solver then takes the other side's velocity as
        // zero and gives the whole impulse to this body.
        AddGlobalPenetrationResult(b, nullptr, p);
    }
}

void GroundSphereVsSphere(PhysicObj_G* b, const SphereFlag_Z* g, const Sphere_Z& s, const Vec4f& params) {
    if (!GroundRoom(b)) return;
    PENETRATION& p = *b->PenetrationEnd;
    if (!PhysSphereVsSphere(s.Center, s.Radius, g->Sphere.Center, g->Sphere.Radius, &p)) return;
    p.SurfaceVelocity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
    GroundParams(p, params);
    GroundOwner(b, g);
    AddGlobalPenetrationResult(b, nullptr, p);
}

void GroundSphereVsTriangle(PhysicObj_G* b, const CollisionFastTriangle_Z* t, const Sphere_Z& s, const Vec4f& params) {
    if (!GroundRoom(b)) return;
    PENETRATION& p = *b->PenetrationEnd;
    // The record may still hold an older depth. Clearing it first lets the depth check after the
    // exact test go by what this test wrote.
    p.Depth = 0.0f;
    f32 pd = 0.0f;
    if (!GroundTrianglePretest(s, *t, pd)) return;
    if (!CompSphereVsFastTriPen(s, *t, p, false, pd)) return;
    if (!(p.Depth > 0.0f)) return;
    // A triangle carries its own surface velocity, unlike ground boxes and spheres. The solver
    // uses it for the direction of friction and for the impact power it notes on the body.
    p.SurfaceVelocity = t->UserVec;
    GroundParams(p, params);
    GroundOwnerTri(b, t);
    AddGlobalPenetrationResult(b, nullptr, p);
}
}  // namespace

// Tests the body's world-space spheres against each ground list, all with the body's own contact
// parameters. The world spheres have to be up to date with State before the call. An empty or null
// range gives no contacts.
void PhysicObj_G::GetGroundSphereCol() {
    const Vec4f params = GroundContactParams;
    if (HasGroundBoxes)
        for (Sphere_Z* s = WorldSpheresBegin; s && s != WorldSpheresEnd; ++s) GroundSphereVsBoxes(this, *s, params);
    if (HasGroundSpheres)
        for (s32 i = 0; i < static_cast<s32>(GroundSpheres.GetSize()); ++i)
            for (Sphere_Z* s = WorldSpheresBegin; s && s != WorldSpheresEnd; ++s)
                GroundSphereVsSphere(this, GroundSpheres[i], *s, params);
    // These loops don't stop when the records run out; GroundSphereVsTriangle then returns at
    // once, so the remaining turns change nothing.
    if (HasGroundTriangles)
        for (s32 i = 0; i < static_cast<s32>(GroundTriangles.GetSize()); ++i)
            for (Sphere_Z* s = WorldSpheresBegin; s && s != WorldSpheresEnd; ++s)
                GroundSphereVsTriangle(this, GroundTriangles[i], *s, params);
}

// The same tests as for the plain spheres, but each special sphere brings its own contact
// parameters, so one body can have parts with different friction or energy loss. Inactive ones are
// passed over.
void PhysicObj_G::GetGroundSpecialSphereCol() {
    const s32 n = SpecialSpheres.GetSize();
    if (HasGroundBoxes)
        for (s32 i = 0; i < n; ++i)
            if (SpecialSpheres[i].Active) GroundSphereVsBoxes(this, SpecialSpheres[i].WorldSphere, SpecialSpheres[i].ContactParams);
    if (HasGroundSpheres)
        for (s32 i = 0; i < n; ++i) {
            if (!SpecialSpheres[i].Active) continue;
            for (s32 k = 0; k < static_cast<s32>(GroundSpheres.GetSize()); ++k)
                GroundSphereVsSphere(this, GroundSpheres[k], SpecialSpheres[i].WorldSphere, SpecialSpheres[i].ContactParams);
        }
    if (HasGroundTriangles)
        for (s32 i = 0; i < n; ++i) {
            if (!SpecialSpheres[i].Active) continue;
            for (s32 k = 0; k < static_cast<s32>(GroundTriangles.GetSize()); ++k)
                GroundSphereVsTriangle(this, GroundTriangles[k], SpecialSpheres[i].WorldSphere, SpecialSpheres[i].ContactParams);
        }
}

// Culls with one sphere around the whole body first, then tests box by box, and copies each point
// found into a record of its own. Unlike the sphere tests it needs CurrentWorld, whose scratch
// holds the queries and results; without a world it finds nothing.
void PhysicObj_G::GetGroundBoxCol() {
    PhysicWorld_G* w = CurrentWorld;
    if (!w) return;
    PhysCollisionScratch& s = w->Scratch;
    // This sphere must enclose all the world boxes at their present place, as ground outside its
    // reach is dropped before any box is looked at.
    const Vec3f c = DurBoundSphere.Center;
    const f32 R = DurBoundSphere.Radius;
    if (HasGroundBoxes) {
        FastBoxVsCol& q = s.BoxBoxQuery;
        q.TestOnly = 0;
        // The box and the triangle query write to the same two scratch arrays, so the points of
        // one pair must be copied into records before the next query runs.
        q.Contacts = s.BoxPoints;
        q.Depths = s.BoxDepths;
        for (s32 i = 0; i < static_cast<s32>(GroundBoxes.GetSize()) && GroundRoom(this); ++i) {
            const BoxFlag_Z* gf = GroundBoxes[i];
            const FastBox_Z& G = gf->Box;
            const Vec3f gc = GroundV3(G.Center);
            const f32 reach = G.Radius + R;
            if ((c - gc).GetNorm2() > reach * reach) continue;
            // Tighter than the sphere test for long, flat ground. Take a slab of half extents 4,
            // 0.5, 3 and radius 5.02, and a body of radius 1 whose centre is 3 above the slab's: 3
            // is within 6.02, but the box is 2.5 away, and 6.25 > 1 drops it.
            if (PhysicPointToBox2(c, G) > R * R) continue;
            for (FastBox_Z* B = WorldBoxesBegin; B && B != WorldBoxesEnd && GroundRoom(this); ++B) {
                const Vec3f bc = GroundV3(B->Center);
                const f32 both = G.Radius + B->Radius;
                if ((gc - bc).GetNorm2() > both * both) continue;
                // Each box's centre is held against the other box, so a pair reaches the costly
                // exact test only when both agree.
                if (PhysicPointToBox2(gc, *B) > G.Radius * G.Radius) continue;
                if (PhysicPointToBox2(bc, G) > B->Radius * B->Radius) continue;
                // The ground goes in first and the body second. The normal is stored below without
                // a flip, so swapping them would make the solver push the body into the ground.
                q.Box1 = &G;
                q.Box2 = B;
                const s32 k = FastBoxVsFastBox(&q);
                if (k <= 0) continue;
                GroundOwner(this, gf);
                q.Normal.w = 0.0f;
                // All points of a pair share one normal and differ in depth and place. If the
                // records run out midway, the points left over are dropped.
                for (s32 j = 0; j < k && GroundRoom(this); ++j) {
                    PENETRATION& p = *PenetrationEnd;
                    p.Normal = q.Normal;
                    p.Depth = q.Depths[j];
                    p.Point = q.Contacts[j];
                    p.Point.w = 0.0f;
                    p.SurfaceVelocity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
                    GroundParams(p, GroundContactParams);
                    AddGlobalPenetrationResult(this, nullptr, p);
                }
            }
        }
    }
    if (HasGroundTriangles) {
        FastBoxVsTriCol& q = s.BoxTriQuery;
        q.TestOnly = 0;
        q.Contacts = s.BoxPoints;
        q.Depths = s.BoxDepths;
        for (s32 i = 0; i < static_cast<s32>(GroundTriangles.GetSize()) && GroundRoom(this); ++i) {
            const CollisionFastTriangle_Z* T = GroundTriangles[i];
            f32 pd = 0.0f;
            if (!GroundTrianglePretest(DurBoundSphere, *T, pd)) continue;
            s.TriTest.Depth = 0.0f;
            // Only a yes or no for the whole body: the result in TriTest is not made into a
            // contact. Those come from the box tests below.
            if (!CompSphereVsFastTriPen(DurBoundSphere, *T, s.TriTest, true, pd)) continue;
            for (FastBox_Z* B = WorldBoxesBegin; B && B != WorldBoxesEnd && GroundRoom(this); ++B) {
                q.Box = B;
                q.Triangle = T;
                const s32 k = FastBoxVsTriangle(&q);
                if (k <= 0) continue;
                GroundOwnerTri(this, T);
                for (s32 j = 0; j < k && GroundRoom(this); ++j) {
                    PENETRATION& p = *PenetrationEnd;
                    // The query's normal runs from the box toward the triangle, so it is turned
                    // round to point at the body.
                    p.Normal = Vec4f(-q.Normal.x, -q.Normal.y, -q.Normal.z, 0.0f);
                    p.Depth = q.Depths[j];
                    p.Point = q.Contacts[j];
                    p.Point.w = 0.0f;
                    p.SurfaceVelocity = T->UserVec;
                    GroundParams(p, GroundContactParams);
                    AddGlobalPenetrationResult(this, nullptr, p);
                }
            }
        }
    }
    if (HasGroundSpheres) {
        for (s32 i = 0; i < static_cast<s32>(GroundSpheres.GetSize()); ++i) {
            // A copy, because the test takes a sphere it may write to, and the ground's own must
            // stay as it is.
            Sphere_Z S = GroundSpheres[i]->Sphere;
            for (FastBox_Z* B = WorldBoxesBegin; B && B != WorldBoxesEnd && GroundRoom(this); ++B) {
                PENETRATION& p = *PenetrationEnd;
                if (!DynSphereVsBox(&S, B, &p)) continue;
                // Here the sphere is the ground and the box is the body, the reverse of
                // GroundSphereVsBoxes, so the normal has to be reversed as well.
                p.Normal = Vec4f(-p.Normal.x, -p.Normal.y, -p.Normal.z, 0.0f);
                p.SurfaceVelocity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
                GroundParams(p, GroundContactParams);
                GroundOwner(this, GroundSpheres[i]);
                AddGlobalPenetrationResult(this, nullptr, p);
            }
        }
    }
}

bool PhysicObj_G::FindGround() {
    Node_Z* node = GetNodePtr();
    WorldManager_Z* mgr = gGlobals.WorldMgr;
    const s32 id = node ? node->GetWorldId() : -1;
    // The index is checked against the slot count before use, and a listed slot may still hold no
    // world, so both cases end in the null check below.
    World_Z* world = (mgr && id >= 0 && id < mgr->GetNbSlots()) ? mgr->GetWorldPtr(id) : nullptr;
    if (!world) {
        // A node in no world, or a stale index: no ground (said once per body).
        if (!GroundWorldReported) {
            GroundWorldReported = 1;
            ExceptionFonc_Z("World", "PhysicObj_G", __LINE__, "PhysicObj_G: the body's node is in no listed world");
        }
        return false;
    }
    // No return may be put between this and RestoreCollision below; that is why the ray's answer
    // waits in found.
    DisableCollision(world, 1.0f, 0);
    const Vec3f from(State.Pos.x, State.Pos.y + GroundRayLift, State.Pos.z);
    ColLineResult_Z hit;
    const bool found = world->GetCollisionLines(Segment_Z(from, Vec3f(0.0f, -1.0f, 0.0f), GroundRayLength), hit, GroundColMask, 0);
    {
        SeadZoneData_Z none[1];
        SeadZone_Z zone(none, 1, 0, 0);
        RestoreCollision(zone, 0);
        // The zone is built over the local one-entry array, so it is flushed while that array
        // still exists.
        zone.Flush();
    }
    return found;
}

// Answers from the last search where it can, since a ray on each call would be wasteful. A body
// with NoGroundCheck set counts as having ground.
bool PhysicObj_G::TestStreamGroundUnderFeed() {
    if (NoGroundCheck) return true;
    const Vec3f pos(State.Pos.x, State.Pos.y, State.Pos.z);
    // The kept answer holds only after a search that found ground, and only while the streaming
    // zones at the body's position stay as they were.
    if (GroundSearched && !HasStreamZoneStateChanged(pos, StreamZoneStates)) return GroundUnder != 0;
    GroundUnder = FindGround() ? 1 : 0;
    // Set on a hit only, so a body that has not found ground yet casts again on each call until
    // the level under it has arrived.
    if (GroundUnder) GroundSearched = 1;
    return GroundUnder != 0;
}

bool PhysicObj_G::StabilizeHeight(bool) {
    if (!PenetrationBegin || PenetrationBegin == PenetrationEnd) return false;
    f32 lift = 0.0f;
    // The largest lift is taken, not the sum, since several points of one face report the same
    // overlap. Starting from 0 keeps contacts from above, with a negative Normal.y, from pushing
    // the body down. Depth 0.02 on flat ground and depth 0.1 with Normal.y 0.6 give 0.02 and 0.06;
    // the cap makes it 0.05.
    for (const PENETRATION* p = PenetrationBegin; p != PenetrationEnd; ++p) lift = Max(lift, p->Normal.y * p->Depth);
    State.Pos.y += Min(lift, GroundMaxLift);
    return false;
}
