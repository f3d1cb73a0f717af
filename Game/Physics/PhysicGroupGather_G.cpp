// The islands' collision pre-computation: once per island step the world's boxes, spheres and
// triangles around the island are gathered (one query zone over the island's square), then every
// body gets its world bound box, its ground candidates, its later neighbours in the island and its
// force fields; at every sub-step the shapes move to the current state and the bodies' buffers are
// filled again with ground and body contacts. Also the island's one-time height stabilisation.
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/World/CollisionFastTriangle_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Physics/PhysicGroup_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

namespace {
// The node flags of the gathering zone, and the masks of the three collecting queries (high and
// low words joined).
constexpr u32 GatherZoneInclude = 0x04000000;
constexpr u32 GatherZoneExclude = 0x00040000;
constexpr u64 GatherBoxInclude = 0x0000024000000002ull;
constexpr u64 GatherBoxExclude = 0x0000000000000008ull;
constexpr u64 GatherSphereInclude = 0x0000048000000002ull;
constexpr u64 GatherSphereExclude = 0x0000000000000008ull;
constexpr u64 GatherTriangleInclude = 0x0000048000000002ull;
constexpr u64 GatherTriangleExclude = 0x0000000000000808ull;
// Nodes whose agent carries this first-word flag (a physics body's) are no ground.
constexpr u32 GatherSkipAgentFlag = AGENT_FLAG_PHYSICS_BODY;
// The stabilisation: passes, and how far each lowers the bodies first.
constexpr s32 GatherStabilizePasses = 5;
// Over the 5 passes a body is lowered by 0.05 in total, before the corrections made in between.
constexpr f32 GatherStabilizeDrop = 0.01f;

Vec3f GatherV3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }

// The sphere (c, r) reaches the box: bounding spheres first, then the clamped distance.
bool GatherSphereReachesBox(const Vec3f& c, f32 r, const FastBox_Z& b) {
    // With r 1 and a box radius of 2, centres more than 3 apart are rejected without the costlier
    // box distance. Squares are compared to avoid roots, and exact touching counts as reached.
    const f32 reach = r + b.Radius;
    if ((c - GatherV3(b.Center)).GetNorm2() > reach * reach) return false;
    return PhysicPointToBox2(c, b) <= r * r;
}

// The three culls of a box pair: bounding spheres, then each centre against the other box.
bool GatherBoxCulls(const FastBox_Z& x, const FastBox_Z& y) {
    const Vec3f xc = GatherV3(x.Center), yc = GatherV3(y.Center);
    const f32 both = x.Radius + y.Radius;
    if ((xc - yc).GetNorm2() > both * both) return false;
    // A box lies inside its own bounding sphere, so if its centre is farther from the other box
    // than its radius, the two cannot meet. Passing these culls does not yet prove an overlap.
    if (PhysicPointToBox2(xc, y) > x.Radius * x.Radius) return false;
    return PhysicPointToBox2(yc, x) <= y.Radius * y.Radius;
}

// The query lives in the world's shared scratch. PrecalcObjectData must have set its test-only
// mode and buffers before this is called.
bool GatherBoxesOverlap(PhysCollisionScratch& s, const FastBox_Z& x, const FastBox_Z& y) {
    if (!GatherBoxCulls(x, y)) return false;
    s.BoxBoxQuery.Box1 = &x;
    s.BoxBoxQuery.Box2 = &y;
    return FastBoxVsFastBox(&s.BoxBoxQuery) != 0;
}

// The mark of a gathered primitive: set when its node's agent has the kind flag.
u32 GatherMark(Node_Z* node) {
    const Agent_Z* a = node ? static_cast<const Agent_Z*>(node->GetAgent().GetPtr()) : nullptr;
    return a && a->HasFlag(PHYS_PRIMITIVE_MARKED) ? PHYS_PRIMITIVE_MARKED : 0u;
}

template <class T>
void GatherTag(DynArray_Z<T, 32, 0, 0, 4>& a, s32 from, DynPtrArray_Z<Node_Z*, 32, 4>& nodes, Node_Z* node) {
    const u32 mark = GatherMark(node);
    // Starts at the size the array had before the node's query, so earlier nodes' entries keep
    // their marks. One node is added per primitive, which keeps both arrays in step: with 4 boxes
    // present and 3 new ones, entries 4 to 6 are tagged and three nodes added.
    for (s32 i = from; i < a.GetSize(); ++i) {
        a[i].Flags = (a[i].Flags & ~PHYS_PRIMITIVE_MARKED) | mark;
        nodes.Add(node);
    }
}
}  // namespace

// Gathering comes first because the bodies' ground lists are chosen from its result. The answer is
// false for a lone body with no primitive around it, yet its lists and force fields are still
// refreshed.
bool PWorldGroup::InitObjectInfo() {
    const bool primitives = InitCollisionInfo();
    PrecalcObjectData();
    return primitives || Objects.GetCount() > 1;
}

bool PWorldGroup::InitCollisionInfo() {
    PhysicWorld_G* w = CurrentWorld;
    if (!w) return false;
    // Emptied before the game world is checked, so without one the bodies find no candidates
    // rather than those of the island handled before. The bodies' ground lists point into these
    // arrays and are stale until PrecalcObjectData rebuilds them.
    w->CandidateBoxes.Empty();
    w->CandidateSpheres.Empty();
    w->CandidateTriangles.Empty();
    w->CandidateBoxNodes.Empty();
    w->CandidateSphereNodes.Empty();
    w->CandidateTriangleNodes.Empty();
    World_Z* world = w->GetGameWorld();
    if (!world) return false;
    {
        // One zone on the stack, flushed and released when it goes out of scope.
        alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
        SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, GatherZoneInclude, GatherZoneExclude);
        zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
        zone.SetWorld(world);
        // The square lies in x and z only: a centre of (10, 20) and radius 5 give (5, 15) to (15,
        // 25). Height is not bounded here; the sphere handed to the collectors below carries it.
        world->GetCollisionZone(zone, Vec2f(Center.x - Radius, Center.z - Radius), Vec2f(Center.x + Radius, Center.z + Radius),
                                GatherZoneInclude, GatherZoneExclude);
        const Sphere_Z sphere(Center, Radius);
        for (s32 i = 0; i < zone.GetCount(); ++i) {
            const SeadZoneData_Z& d = zone[i];
            if (!d.Node || !d.Object) continue;
            if (!(d.Node->GetFlag() & GatherZoneInclude)) continue;
            const Agent_Z* agent = static_cast<const Agent_Z*>(d.Node->GetAgent().GetPtr());
            // Bodies of the island meet through their Neighbours lists; gathered here, they would
            // count as ground as well.
            if (agent && (agent->ScriptFlags() & GatherSkipAgentFlag)) continue;
            s32 from = w->CandidateBoxes.GetSize();
            d.Object->GetCollisionBoxes(d.Node, d.ObjectDatas, sphere, w->CandidateBoxes, GatherBoxInclude, GatherBoxExclude);
            GatherTag(w->CandidateBoxes, from, w->CandidateBoxNodes, d.Node);
            from = w->CandidateSpheres.GetSize();
            d.Object->GetCollisionSpheres(d.Node, d.ObjectDatas, sphere, w->CandidateSpheres, GatherSphereInclude,
                                          GatherSphereExclude);
            GatherTag(w->CandidateSpheres, from, w->CandidateSphereNodes, d.Node);
            from = w->CandidateTriangles.GetSize();
            d.Object->GetCollisionTriangles(d.Node, d.ObjectDatas, sphere, w->CandidateTriangles, GatherTriangleInclude,
                                            GatherTriangleExclude);
            GatherTag(w->CandidateTriangles, from, w->CandidateTriangleNodes, d.Node);
        }
    }
    return w->CandidateBoxes.GetSize() || w->CandidateSpheres.GetSize() || w->CandidateTriangles.GetSize();
}

void PWorldGroup::PrecalcObjectData() {
    PhysicWorld_G* w = CurrentWorld;
    if (!w) return;
    PhysCollisionScratch& s = w->Scratch;
    // The culls below need just a yes or no, so both queries are put in test mode once for the
    // whole method.
    s.BoxBoxQuery.TestOnly = 1;
    s.BoxTriQuery.TestOnly = 1;
    s.BoxBoxQuery.Contacts = s.BoxPoints;
    s.BoxBoxQuery.Depths = s.BoxDepths;
    s.BoxTriQuery.Contacts = s.BoxPoints;
    s.BoxTriQuery.Depths = s.BoxDepths;
    // One test for the whole island spares the lookup per body when no field reaches it; the lists
    // are then left empty.
    const bool touch = w->DoesTouchForceField(Sphere_Z(Center, Radius));
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
        PhysicObj_G* b = *p;
        // This pass must finish for the whole island before the next one starts, because a body is
        // compared with the spheres and boxes of the bodies after it.
        b->InteractionSphere = PhysInteractionSphere(b);
        if (b->DynFlags & DYN_HAS_BOXES) {
            Vec4f ax[3];
            const Vec3f unit[3] = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
            for (int k = 0; k < 3; ++k) {
                const Vec3f a = b->State.Rot * unit[k];
                ax[k] = Vec4f(a.x, a.y, a.z, 0.0f);
            }
            // The box is symmetric about its centre, so each half side takes the larger reach of
            // the two bounds: from -1 to 3 with a margin of 0.1 gives 3.1.
            const Vec3f half(b->Margin + Max(std::fabs(b->BoundMin.x), std::fabs(b->BoundMax.x)),
                             b->Margin + Max(std::fabs(b->BoundMin.y), std::fabs(b->BoundMax.y)),
                             b->Margin + Max(std::fabs(b->BoundMin.z), std::fabs(b->BoundMax.z)));
            b->WorldBoundBox.Set(ax[0], ax[1], ax[2], b->InteractionSphere.Center, half);
        }
    }
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
        PhysicObj_G* A = *p;
        const Vec3f c = A->InteractionSphere.Center;
        const f32 r = A->InteractionSphere.Radius;
        const bool boxes = (A->DynFlags & DYN_HAS_BOXES) != 0;

        A->GroundBoxes.Empty();
        for (s32 i = 0; i < w->CandidateBoxes.GetSize(); ++i) {
            const BoxFlag_Z& X = w->CandidateBoxes[i];
            if ((X.Flags & PHYS_PRIMITIVE_MARKED) && !A->CollideMarked) continue;
            if (!GatherSphereReachesBox(c, r, X.Box)) continue;
            if (boxes && !GatherBoxesOverlap(s, A->WorldBoundBox, X.Box)) continue;
            // The address of the array element is kept, not a copy, so the candidate arrays must
            // not grow or be emptied while the bodies still use these lists.
            A->GroundBoxes.Add(&X);
        }
        A->HasGroundBoxes = A->GroundBoxes.GetSize() != 0;

        A->GroundSpheres.Empty();
        for (s32 i = 0; i < w->CandidateSpheres.GetSize(); ++i) {
            const SphereFlag_Z& S = w->CandidateSpheres[i];
            const bool marked = (S.Flags & PHYS_PRIMITIVE_MARKED) != 0;
            if (marked && !A->CollideMarked) continue;
            const f32 reach = r + S.Sphere.Radius;
            // Written as a negated less-than, so spheres that just touch are left out and a
            // distance that is not a number is rejected too.
            if (!((c - S.Sphere.Center).GetNorm2() < reach * reach)) continue;
            A->GroundSpheres.Add(&S);
            // Set as soon as a marked sphere is within reach, before any contact is computed; the
            // box and triangle loops here do not do this.
            if (marked) A->HitNow = 1;
        }
        A->HasGroundSpheres = A->GroundSpheres.GetSize() != 0;

        A->GroundTriangles.Empty();
        for (s32 i = 0; i < w->CandidateTriangles.GetSize(); ++i) {
            const TriangleFlag_Z& T = w->CandidateTriangles[i];
            const CollisionFastTriangle_Z& t = T.Triangle;
            if ((T.Flags & PHYS_PRIMITIVE_MARKED) && !A->CollideMarked) continue;
            // Signed distance of the centre from the triangle's plane. Only the front side is
            // limited by it: with r 1, a value of 2 is rejected while -5 passes and is left to the
            // radius test below.
            const f32 pd = t.UnitNormal.x * c.x + t.UnitNormal.y * c.y + t.UnitNormal.z * c.z - t.PlaneDist;
            if (!(pd < r)) continue;
            const f32 reach = t.Radius + r;
            if ((GatherV3(t.Center) - c).GetNorm2() > reach * reach) continue;
            if (t.Degenerate) continue;
            // The test record is shared by all triangles, so the depth of the one before must not
            // carry over.
            s.TriTest.Depth = 0.0f;
            if (!CompSphereVsFastTriPen(A->InteractionSphere, t, s.TriTest, true, pd)) continue;
            if (boxes) {
                s.BoxTriQuery.Box = &A->WorldBoundBox;
                s.BoxTriQuery.Triangle = &t;
                if (!FastBoxVsTriangle(&s.BoxTriQuery)) continue;
            }
            A->GroundTriangles.Add(&t);
        }
        A->HasGroundTriangles = A->GroundTriangles.GetSize() != 0;

        A->Neighbours.Empty();
        // Starting after A lists each pair once, under the earlier body: of three bodies, the
        // first tests two, the second one and the last none.
        for (PhysicObj_G** q = p + 1; q != ObjEnd; ++q) {
            PhysicObj_G* B = *q;
            const Vec3f cb = B->InteractionSphere.Center;
            const f32 reach = r + B->InteractionSphere.Radius;
            if ((c - cb).GetNorm2() >= reach * reach) continue;
            const bool bBoxes = (B->DynFlags & DYN_HAS_BOXES) != 0;
            // The finer test depends on which of the two has boxes; for two bodies without boxes
            // the sphere test above already decides.
            if (boxes && bBoxes) {
                if (!GatherBoxesOverlap(s, A->WorldBoundBox, B->WorldBoundBox)) continue;
            } else if (boxes) {
                if (!GatherSphereReachesBox(cb, B->InteractionSphere.Radius, A->WorldBoundBox)) continue;
            } else if (bBoxes) {
                if (!GatherSphereReachesBox(c, r, B->WorldBoundBox)) continue;
            }
            A->Neighbours.Add(B);
        }
        A->HasNeighbours = A->Neighbours.GetSize() != 0;

        A->ForceFieldList.Empty();
        if (touch) w->GetForceFieldList(A->State.Pos, A->InteractionRadius, A->ForceFieldList);
    }
}

void PWorldGroup::UpdateInteractionInfo(bool) {
    PhysicWorld_G* w = CurrentWorld;
    // Each body is brought to its current state and its contact buffer rewound before any pair is
    // handled, since a pair also reads and flags the later body.
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
        PhysicObj_G* b = *p;
        b->UpdateWorldInertia();
        b->LocalizeDynDur();
        b->PenetrationEnd = b->PenetrationBegin;
        b->PenetrationCount = 0;
        b->StepContactTerm = 0.0f;
    }
    if (!w) return;
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
        PhysicObj_G* A = *p;
        if (!A->PenetrationBegin) continue;
        // Ground contacts are collected ahead of the body pairs. A body without a buffer skips
        // both, including the pairs listed under it.
        A->GetGroundCollisions();
        if (!A->HasNeighbours) continue;
        for (s32 i = 0; i < static_cast<s32>(A->Neighbours.GetSize()); ++i) {
            PhysicObj_G* B = A->Neighbours[i];
            if (A->SingleSphere && B->SingleSphere) {
                // The sphere test writes straight into the record at PenetrationEnd, so a full
                // buffer has to be caught first.
                if (A->PenetrationCount >= PHYS_PENETRATION_RECORDS) continue;
                if (!A->WorldSpheresBegin || !B->WorldSpheresBegin) continue;
                PENETRATION& rec = *A->PenetrationEnd;
                const Sphere_Z& sa = *A->WorldSpheresBegin;
                const Sphere_Z& sb = *B->WorldSpheresBegin;
                // A miss leaves PenetrationEnd where it was, and the next pair writes over the
                // same record.
                if (!PhysSphereVsSphere(sa.Center, sa.Radius, sb.Center, sb.Radius, &rec)) continue;
                A->TouchedNow = B->TouchedNow = 1;
                // If either body is Touched or has FixedStep, the pair still raises the touch and
                // contact flags but adds no contact record here.
                if (!(A->Touched || A->FixedStep || B->Touched || B->FixedStep)) {
                    const Vec4f& a = A->GroundContactParams;
                    const Vec4f& g = B->GroundContactParams;
                    // The lower value of each parameter wins, so the result does not depend on
                    // which body comes first: frictions of 0.8 and 0.3 give 0.3.
                    rec.Param0 = Min(a.x, g.x);
                    rec.Friction = Min(a.y, g.y);
                    rec.Param2 = Min(a.z, g.z);
                    rec.EnergyLoss = Min(a.w, g.w);
                    rec.SurfaceVelocity = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
                    AddGlobalPenetrationResult(A, B, rec);
                }
                A->ContactNow = B->ContactNow = 1;
            } else {
                // Neighbours were chosen once for the step and the bodies may have moved since, so
                // the distance is checked again. With radii 1 and 2, a distance of exactly 3 is
                // already too far.
                const Vec4f d = A->State.Pos - B->State.Pos;
                const f32 reach = A->Radius + B->Radius;
                if (d.x * d.x + d.y * d.y + d.z * d.z < reach * reach) A->GetCollisions(B);
            }
        }
    }
}

void PWorldGroup::StabilizeHeight() {
    bool all = true;
    // A single body not yet stabilised sends the whole island through the passes; an empty island
    // returns at once.
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd && all; ++p) all = (*p)->HeightStabilized != 0;
    if (all) return;
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p)
        if (!(*p)->TestStreamGroundUnderFeed()) return;
    // Nothing has been changed up to here, so an island turned back by the ground test keeps its
    // flags and can try again on a later call.
    for (s32 pass = 0; pass < GatherStabilizePasses; ++pass) {
        for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->State.Pos.y -= GatherStabilizeDrop;
        // Lowering the bodies made their bounds and candidate lists out of date, so they are
        // rebuilt in each pass before contacts are computed.
        InitObjectInfo();
        Dyn_Stabilization = 1;
        UpdateInteractionInfo(false);
        Dyn_Stabilization = 0;
        // Corrections wait until the contacts of the whole island are known; moving one body
        // earlier would alter the pairs still to be tested.
        for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->StabilizeHeight(true);
    }
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
        PhysicObj_G* b = *p;
        // With this set on each body, the next call leaves at the first check. The engine position
        // is updated before the hook runs, so the hook comes after the final height has been
        // passed on.
        b->HeightStabilized = 1;
        b->UpdateEngineWorldPos();
        b->AfterHeightStabilized();
    }
}
