// Surface_Z: the segment, sphere, moving-sphere and physics-triangle queries against the patches'
// cached tessellations and the edge collision leaves (walls above the edge curves).
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/SeadIndex_Z.h"

namespace {

// Answers collision queries against one surface, for a segment, a resting sphere, a swept sphere
// and a gathering of triangles. The first three move the query into the node's space, cull patches
// and edge leaves with cheap bounds, then test tessellated patches and the walls over the edges.
// Segment and sweep queries gather into one local report that CommitSurfaceHit carries into the
// world, while the sphere query appends contacts and converts them at the end. The triangle query
// keeps world-space triangles in a cache, valid only while the node's transform count is
// unchanged.
constexpr u32 kColLevel = ColSurfaceCache_Z::TessellationLevel;
constexpr u32 kEntry = ColSurfaceCache_Z::EntrySizeFor(kColLevel);
constexpr f32 kColStep = 1.0f / f32(kColLevel + 1);
// These bits are tested in the upper halves of the masks, the lower halves being for material
// flags. Both exclude bits together end a segment, sphere or sweep query at once, while the walls
// also have to be asked for through include.
constexpr u32 kSurfaceNoPatches = 0x1, kSurfaceNothing = 0x3;
constexpr u32 kSurfaceEdges = 0x2;
// Edge hits carry their flag in the upper 32 bits. Patch hits carry a 32-bit material value, so
// the two kinds cannot be confused, which matters because Index means a leaf for one and a patch
// for the other.
constexpr u64 kEdgeFlags = u64(COL_KIND_SURFACE_EDGES) << 32;

// Spheres that merely touch do not count: radii 1 and 2 with centres 3 apart compare 9 < 9 and
// fail.
bool Strict(const Sphere_Z& a, const Sphere_Z& b) {
    const f32 r = a.Radius + b.Radius;
    return (a.Center - b.Center).GetNorm2() < r * r;
}
Sphere_Z SphereOf(const Vec4f& v) { return Sphere_Z(Vec3f(v.x, v.y, v.z), v.w); }

// The cubic edge curve in power form, evaluated by Horner's rule.
struct EdgeCurve {
    Vec3f a, b, c, d;
    // Adding the four coefficients cancels all but p3, so the curve runs from p0 at t = 0 to p3 at
    // t = 1.
    EdgeCurve(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3)
        : a(p3 - p0 + (p1 - p2) * 3.0f), b((p0 + p2) * 3.0f - p1 * 6.0f), c((p1 - p0) * 3.0f), d(p0) {}
    Vec3f At(f32 t) const { return ((a * t + b) * t + c) * t + d; }
};

// The samples at t = 0, h, 2h ... while t <= 1 (L + 2 of them), t advanced by adding h.
template <class F> void Samples(const EdgeCurve& curve, F&& f) {
    f(curve.At(0.0f));
    for (f32 t = kColStep; t <= 1.0f; t += kColStep) f(curve.At(t));
}

// The edge tree walk of the segment and sphere queries: the node and leaf spheres through
// `touch`, each touched leaf through `leaf`, which answers true to end the walk.
template <class Touch, class Leaf>
void WalkEdges(const Surface_Z& s, Touch&& touch, Leaf&& leaf) {
    const s32 nodes = s.EdgeTree.GetSize(), leaves = s.EdgeCols.GetSize();
    if (nodes == 0) {
        // No tree: every leaf in index order.
        for (s32 i = 0; i < leaves; ++i)
            if (touch(s.EdgeCols[i].ColSphere) && leaf(i)) return;
        return;
    }
    struct TreeStackEle {
        u16 Node, Step;
    } stack[Surface_Z::SurfaceTreeDepth];
    s32 top = 0;
    stack[top++] = {0, 0};
    while (top > 0) {
        // A node stays on the stack while its children are walked, and Step says which is next: 0
        // for A, 1 for B, 2 to pop. Its sphere is tested again before B. A root with two leaves
        // thus takes three turns of the loop.
        TreeStackEle& e = stack[top - 1];
        const Surface_Z::SurfaceTreeEle& n = s.EdgeTree[e.Node];
        if (e.Step >= 2 || !touch(n.NodeSphere)) {
            --top;
            continue;
        }
        const bool b = e.Step == 1;
        ++e.Step;
        const s32 child = b ? n.ChildB : n.ChildA;
        // The leaf flag decides what the child number indexes: EdgeCols when set, EdgeTree when
        // clear. It must be read before the number is used.
        if (n.TreeFlags & (b ? Surface_Z::TREE_B_LEAF : Surface_Z::TREE_A_LEAF)) {
            if (child >= 0 && child < leaves && touch(s.EdgeCols[child].ColSphere) && leaf(child)) return;
        } else if (!(n.TreeFlags & (b ? Surface_Z::TREE_NO_B : Surface_Z::TREE_NO_A))) {
            // The loader refuses trees deeper than the stack and children past the array.
            if (top < Surface_Z::SurfaceTreeDepth && child >= 0 && child < nodes) stack[top++] = {u16(child), 0};
        }
    }
}

// The candidate patches: the voxel index's list when it has one, else every patch.
struct Candidates {
    // A null list means the candidate number is itself the patch number. Entries of a real list
    // are range-checked by the callers before they index Patches.
    const s16* list = nullptr;
    s32 count = 0;
    s32 operator[](s32 i) const { return list ? list[i] : i; }
};

// The patches near a sphere: the voxel index's list when the surface has one, else every patch.
Candidates CandidatesNear(SeadIndex_Z* index, s32 nbPatches, const Sphere_Z& sphere) {
    Candidates cand;
    if (index) {
        // The zone has to be set before the list is read. The pointer is borrowed from the index,
        // so use it up before asking about another zone.
        index->SetZone(sphere);
        cand.list = index->GetIndexList();
        cand.count = s32(index->GetNbIndexList());
    } else {
        cand.count = nbPatches;
    }
    return cand;
}

// The local report written into a line result in world space; d measured along the world
// direction. 1 when it improved the result.
bool CommitSurfaceHit(const CollisionReport_Z& report, const Segment_Z& world, Node_Z* node, Object_Z* object,
                      ObjectDatas_Z* datas, ColLineResult_Z& result) {
    if (!report.IsIntersect()) return false;
    const Vec4f p = node->GetWorldMatrix() * Vec4f(report.Pos.x, report.Pos.y, report.Pos.z, 1.0f);
    // The distance is taken again in world space, because a scaled node makes local lengths differ
    // from world ones and result may already hold a hit from another object. At equal distance the
    // earlier hit stays.
    const f32 d = world.Direction * (Vec3f(p.x, p.y, p.z) - world.Origin);
    if (result.Hit && !(d < result.Dist)) return false;
    CommitLocalReport(report, d, node, object, datas, result, true);
    result.Pos = p;
    result.UV = Vec2f(0.0f, 0.0f);
    return true;
}

}  // namespace

// A patch without material has no flags, so an exclude mask alone cannot reject it.
u32 Surface_Z::PatchFlags(const Patch& p) { return p.Material ? p.Material->CollisionFlags : 0u; }

s32 SphereVsFastTriPen(const Sphere_Z& sphere, const CollisionFastTriangle_Z& tri, PENETRATION& pen, bool testOnly) {
    const Vec3f n(tri.UnitNormal.x, tri.UnitNormal.y, tri.UnitNormal.z);
    // The signed plane distance only rejects a sphere wholly in front: radius 1 at distance 1.5
    // stops here, while a centre 3 behind the plane goes on and is left to the bounding-sphere
    // test.
    const f32 d = n * sphere.Center - tri.PlaneDist;
    if (!(d < sphere.Radius)) return 0;
    const f32 r = sphere.Radius + tri.Radius;
    if ((sphere.Center - Vec3f(tri.Center.x, tri.Center.y, tri.Center.z)).GetNorm2() > r * r) return 0;
    if (tri.Degenerate) return 0;
    return CompSphereVsFastTriPen(sphere, tri, pen, testOnly, d);
}

// Patches are tested first, then the walls, both into the same report. Flags and Index are
// rewritten after each accepted test, which relies on the helpers answering true only when they
// have replaced the report.
bool Surface_Z::GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                                  u64 include, u64 exclude) {
    const u32 exHi = static_cast<u32>(exclude >> 32), inHi = ColKinds(include);
    if (!node || (exHi & kSurfaceNothing) == kSurfaceNothing) return false;
    const bool stop = (inHi & COL_KIND_FIRST_HIT) != 0;
    CollisionReport_Z report;
    report.Index = -1;
    report.Flags = 0;
    Segment_Z local;
    bool haveLocal = false;
    if (!(exHi & kSurfaceNoPatches) && SegmentVsSphere(seg, node->GetWorldBSphere())) {
        node->GetLocal(seg, local);
        haveLocal = true;
        Candidates cand;
        bool run = true;
        if (SeadIndex) {
            run = SeadIndex->RayCast(local);
            cand.list = SeadIndex->GetIndexList();
            cand.count = s32(SeadIndex->GetNbIndexList());
        } else {
            cand.count = Patches.GetSize();
        }
        for (s32 k = 0; run && k < cand.count; ++k) {
            const s32 i = cand[k];
            if (i < 0 || i >= Patches.GetSize()) continue;
            const Patch& p = Patches[i];
            const u32 mf = PatchFlags(p);
            // Bounds and flags come before GetCollisionPtr because that call may have to take a
            // cache slot and tessellate the patch.
            if (!SegmentVsSphere(local, p.BSphere) || !SegmentVsBox(local, p.BBox) || !ColFlagPasses(mf, include, exclude))
                continue;
            Vec4f* t = GetCollisionPtr(u16(i));
            if (!t || !LineVsPatch(local, t, report, kColLevel, kEntry)) continue;
            report.Flags = mf;
            report.Index = i;
            if (stop) break;
        }
    }
    // A vertical segment never meets the walls of the edges.
    if ((inHi & kSurfaceEdges) && EdgeCols.GetSize() > 0 && (seg.Direction.x != 0.0f || seg.Direction.z != 0.0f)) {
        // The local segment is missing when patches were excluded or the world sphere was missed.
        // Neither rules out the walls, which rise above the curves and can leave that sphere.
        if (!haveLocal) node->GetLocal(seg, local);
        WalkEdges(
            *this, [&](const Vec4f& s) { return CylinderSphereVsSegment(SphereOf(s), local) != 0; },
            [&](s32 leaf) {
                const Edge& e = Edges[s32(EdgeCols[leaf].EdgeId)];
                if (!LineVsSplineCollide(local, Positions[e.EndIds[0]], Positions[e.CtrlIds[0]], Positions[e.CtrlIds[1]],
                                         Positions[e.EndIds[1]], report, kColStep))
                    return false;
                report.Flags = kEdgeFlags;
                report.Index = leaf;
                return stop;
            });
    }
    return CommitSurfaceHit(report, seg, node, this, datas, result);
}

bool Surface_Z::GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                                   StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) {
    const u32 exHi = static_cast<u32>(exclude >> 32), inHi = ColKinds(include);
    if (!node || (exHi & kSurfaceNothing) == kSurfaceNothing) return false;
    const bool stop = (inHi & COL_KIND_FIRST_HIT) != 0;
    Sphere_Z local;
    node->GetLocal(sphere, local);
    const s32 start = contacts.GetSize();
    const bool wasFull = start == contacts.GetCapacity();
    // A full array cannot grow, so its size says nothing about new contacts. A null Node in the
    // last slot is then read as the sign that a new contact was written there.
    auto grown = [&] { return contacts.GetSize() > start || (wasFull && contacts[start - 1].Node == nullptr); };
    if ((inHi & kSurfaceEdges) && EdgeCols.GetSize() > 0) {
        CollisionReport_Z report;
        WalkEdges(
            *this, [&](const Vec4f& s) { return Strict(SphereOf(s), local); },
            [&](s32 leaf) {
                const Edge& e = Edges[s32(EdgeCols[leaf].EdgeId)];
                const EdgeCurve curve(Positions[e.EndIds[0]], Positions[e.CtrlIds[0]], Positions[e.CtrlIds[1]],
                                  Positions[e.EndIds[1]]);
                Vec4f prev(curve.At(0.0f));
                for (f32 t = kColStep; t <= 1.0f; t += kColStep) {
                    const Vec4f cur(curve.At(t));
                    const bool hit = SphereVsEdge(local, prev, cur, report) != 0;
                    prev = cur;
                    if (!hit) continue;
                    ColSphereResult_Z& c = contacts[contacts.Add()];
                    c.Pos = Vec3f(report.Pos.x, report.Pos.y, report.Pos.z);
                    c.Normal = Vec3f(report.Normal.x, report.Normal.y, report.Normal.z);
                    c.Dist = report.Dist;
                    c.Flags = kEdgeFlags;
                    c.Index = leaf;
                    if (stop) break;
                }
                return stop && grown();
            });
    }
    if (!(exHi & kSurfaceNoPatches) && Strict(local, BSphere)) {
        const Candidates cand = CandidatesNear(SeadIndex, Patches.GetSize(), local);
        for (s32 k = 0; k < cand.count; ++k) {
            const s32 i = cand[k];
            if (i < 0 || i >= Patches.GetSize()) continue;
            const Patch& p = Patches[i];
            const u32 mf = PatchFlags(p);
            if (!SphereVsBox(local, p.BBox) || !ColFlagPasses(mf, include, exclude)) continue;
            Vec4f* t = GetCollisionPtr(u16(i));
            if (!t) continue;
            const s32 before = contacts.GetSize();
            SphereVsPatch(local, t, contacts, kColLevel, u64(mf), kEntry);
            // SphereVsPatch is not given the patch number, so it is stamped on the contacts added
            // since before. The next line does the same for the last slot of an array that was
            // already full.
            for (s32 c = before; c < contacts.GetSize(); ++c) contacts[c].Index = i;
            if (before == contacts.GetCapacity() && contacts[before - 1].Node == nullptr) contacts[before - 1].Index = i;
            if (stop && grown()) break;
        }
    }
    // Contacts are written in local space up to here. Only those from start onward are converted,
    // since earlier ones belong to previous objects.
    return UpdateLocalCollisionSphereSA(contacts, start, node) != 0;
}

// The first-hit flag is not consulted: every candidate is tested, with the report carried from one
// to the next. The edge leaves are scanned in index order without the tree.
bool Surface_Z::GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* datas, const Capsule_Z& sweep,
                                         ColLineResult_Z& result, u64 include, u64 exclude) {
    const u32 exHi = static_cast<u32>(exclude >> 32), inHi = ColKinds(include);
    if (!node || (exHi & kSurfaceNothing) == kSurfaceNothing) return false;
    Capsule_Z local;
    node->GetLocal(sweep, local);
    const Sphere_Z bound(local);
    CollisionReport_Z report;
    report.Index = -1;
    report.Flags = 0;
    if ((inHi & kSurfaceEdges) && EdgeCols.GetSize() > 0) {
        // Walls rise along the world's vertical however the node is turned, so that direction is
        // brought into local space. The tests below measure against upright lines through the
        // sphere centres, which leaves height out of the culling.
        const Vec3f up = node->GetInverseMatRotInWorld() * Vec3f(0.0f, 1.0f, 0.0f);
        const Segment_Z line(local.Origin, local.Direction, local.Length);
        if (DistLineLine(line, Segment_Z(BSphere.Center, up, 1.0f)) < BSphere.Radius + local.Radius) {
            const Vec4f up4(up.x, up.y, up.z, 0.0f);
            for (s32 leaf = 0; leaf < EdgeCols.GetSize(); ++leaf) {
                const EdgeCol& ec = EdgeCols[leaf];
                const Vec3f centre(ec.ColSphere.x, ec.ColSphere.y, ec.ColSphere.z);
                if (!(DistLineLine(line, Segment_Z(centre, up, 1.0f)) < ec.ColSphere.w + local.Radius)) continue;
                const Edge& e = Edges[s32(ec.EdgeId)];
                const EdgeCurve curve(Positions[e.EndIds[0]], Positions[e.CtrlIds[0]], Positions[e.CtrlIds[1]],
                                  Positions[e.EndIds[1]]);
                auto mark = [&](s32 hit) {
                    if (!hit) return;
                    report.Flags = kEdgeFlags;
                    report.Index = leaf;
                };
                Vec3f prev = curve.At(0.0f);
                for (f32 t = kColStep; t <= 1.0f; t += kColStep) {
                    const Vec3f cur = curve.At(t);
                    mark(MovingSphereVsEdgeInfinyUp(local, Segment_Z(prev, up, 1.0f), report));
                    mark(MovingSphereVsFaceInfinyUp(local, Vec4f(prev), Vec4f(cur), up4, report));
                    prev = cur;
                }
                // The loop tests the upright line at the start of each chord and the face over it,
                // so the last sample's line is still due: three chords make three faces and four
                // lines.
                mark(MovingSphereVsEdgeInfinyUp(local, Segment_Z(prev, up, 1.0f), report));
            }
        }
    }
    if (!(exHi & kSurfaceNoPatches) && Patches.GetSize() > 0 && SphereVsCapsule(BSphere, local)) {
        const Candidates cand = CandidatesNear(SeadIndex, Patches.GetSize(), bound);
        for (s32 k = 0; k < cand.count; ++k) {
            const s32 i = cand[k];
            if (i < 0 || i >= Patches.GetSize()) continue;
            const Patch& p = Patches[i];
            const u32 mf = PatchFlags(p);
            if (!ColFlagPasses(mf, include, exclude) || !SphereVsBox(bound, p.BBox)) continue;
            Vec4f* t = GetCollisionPtr(u16(i));
            if (!t || !MovingSphereVsPatch(local, t, report, kColLevel, kEntry)) continue;
            report.Flags = mf;
            report.Index = i;
        }
    }
    return CommitSurfaceHit(report, sweep, node, this, datas, result);
}

s32 Surface_Z::GetCollisionTriangles(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                                     DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& triangles, u64 include, u64 exclude) {
    const u32 exHi = static_cast<u32>(exclude >> 32);
    if (!node || (exHi & kSurfaceNoPatches)) return 0;
    Sphere_Z local;
    node->GetLocal(sphere, local);
    if (!Strict(local, BSphere)) return 0;
    const Candidates cand = CandidatesNear(SeadIndex, Patches.GetSize(), local);
    s32 added = 0;
    for (s32 k = 0; k < cand.count; ++k) {
        const s32 i = cand[k];
        if (i < 0 || i >= Patches.GetSize()) continue;
        const Patch& p = Patches[i];
        if (!Strict(local, p.BSphere) || !SphereVsBox(local, p.BBox) || (PatchFlags(p) & u32(exclude))) continue;
        // The world sphere is passed on, not the local one used for culling, because the cached
        // triangles are in world space.
        added += GetCollisionTrianglesFromPatch(node, datas, sphere, triangles, include, exclude, &p, s16(i));
    }
    return added;
}

s32 Surface_Z::GetCollisionTrianglesFromPatch(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& sphere,
                                              DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& triangles, u64, u64 exclude,
                                              const Patch* patch, s16 patchIndex) {
    if (!node || !patch) return 0;
    const u32 mf = PatchFlags(*patch);
    if (mf & u32(exclude)) return 0;
    ColTriangleCache_Z* cache = gGlobals.ColTriangleCache;
    if (!cache) return 0;
    // The entry is the node's (its handle) and the patch's; the hash half is stable from run to run.
    const u32 key = node->GetHandle().GetValue();
    const u32 tagId = (Handle.GetValue() << 10) + (u32(u16(patchIndex)) << 2);
    // A stale entry is treated as absent, since its triangles still stand where the node was. The
    // pointer is part of the lookup together with both numbers: handle value 5 and patch 3 give a
    // tag of 5 x 1024 + 12 = 5132.
    OwnerTInfos* entry = cache->Get(key, patch, tagId);
    if (entry && entry->Stamp != node->GetTransformCount()) entry = nullptr;  // the node moved since
    if (!entry) {
        // Each two-bit field gives 1 to 4 cells, the range GetQuickCollisionEdges accepts and the
        // 25 points hold. Fields of 2 and 1 make 3 by 2 cells, so 12 points and 12 triangles.
        const s32 nu = 1 + ((patch->PatchFlags >> PATCH_GRID_COLUMNS_SHIFT) & 3);
        const s32 nv = 1 + ((patch->PatchFlags >> PATCH_GRID_ROWS_SHIFT) & 3);
        Vec4f grid[25];  // up to 4 x 4 cells
        if (!GetQuickCollisionEdges(u16(patchIndex), grid, nu, nv)) return 0;
        entry = cache->GetNew(key, patch, tagId, u32(2 * nu * nv));
        if (!entry) return 0;
        entry->Stamp = node->GetTransformCount();
        const Mat4x4& w = node->GetWorldMatrix();
        // The quick grid leaves w unwritten, so 1 is supplied here for the matrix's translation to
        // apply.
        auto at = [&](s32 r, s32 c) { return w * Vec4f(grid[r * (nu + 1) + c].x, grid[r * (nu + 1) + c].y, grid[r * (nu + 1) + c].z, 1.0f); };
        s32 rec = entry->First;
        for (s32 r = 0; r < nv; ++r)
            for (s32 c = 0; c < nu; ++c) {
                // Both triangles share the diagonal t0 to t3 and run along it in opposite
                // directions, which gives them the same winding. The chain was requested with two
                // records per cell, so following Next fills it exactly.
                const Vec4f t0 = at(r + 1, c), t1 = at(r + 1, c + 1), t2 = at(r, c), t3 = at(r, c + 1);
                TriInfos* a = cache->GetTri(rec);
                a->Tri.Set(t0, t1, t3);
                TriInfos* b = cache->GetTri(a->Next);
                b->Tri.Set(t0, t3, t2);
                rec = b->Next;
            }
    }
    s32 added = 0;
    PENETRATION pen{};
    for (s32 rec = entry->First; rec >= 0;) {
        const TriInfos* t = cache->GetTri(rec);
        if (!t) break;
        if (SphereVsFastTriPen(sphere, t->Tri, pen, true)) {
            TriangleFlag_Z out;
            out.Triangle = t->Tri;
            out.Flags = mf;
            // Only triangles the array accepted are counted, so the answer matches what was really
            // added.
            if (triangles.Add(out) >= 0) ++added;
        }
        rec = t->Next;
    }
    return added;
}
