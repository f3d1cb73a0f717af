// Speed of the patch surface queries: a character-sized sphere (radius 0.5) walking a closed path
// over a bumpy surface of 506 patches with its voxel index, each frame a sweep to its next position, a sphere query
// there and a physics-triangle query, through Surface_Z (the tessellation cache and the triangle
// cache at work) against the same path where every query tessellates each candidate patch afresh
// and builds its triangles afresh (no cache; the loops are written here with the same voxel index,
// bounding tests, primitive tests, local forms and commits). Tessellations per frame and the hit
// rates of both caches are reported.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/SeadIndex_Z.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {

constexpr u32 kLevel = 3;
constexpr u32 kEntry = ColSurfaceCache_Z::EntrySizeFor(kLevel);
constexpr int kFrames = 200;
constexpr u64 kInclude = 0xFFFFFFFFull;

struct World {
    ClassManager_Z registry;
    Material_Z material;
    Surface_Z surface;
    Node_Z* node = nullptr;
    std::vector<Vec3f> path;  // kFrames + 1 positions of the sphere's centre

    World() {
        MathInitTables();
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.ColSurfaceCache = new ColSurfaceCache_Z;
        gData.ColTriangleCache = new ColTriangleCache_Z;
        gData.ColTriangleCache->Flush();
        registry.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        material.CollisionFlags = 1;
        auto w = SurfaceWriter::Grid(22, 23, 3.0f);
        for (auto& v : w.Vertices) v.y = 0.6f * std::sin(v.x * 0.35f) * std::cos(v.z * 0.27f);
        // Loaded once for the patch bounds, then again with the voxel index built over them.
        Load(w);
        Vec3f lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        std::vector<SurfaceWriter::Aabb> boxes = Bound(lo, hi);
        const float ilo[3] = {lo.x - 0.1f, lo.y - 0.1f, lo.z - 0.1f}, ihi[3] = {hi.x + 0.1f, hi.y + 0.1f, hi.z + 0.1f};
        w.HasIndex = true;
        w.Index = SurfaceWriter::BuildIndex(boxes, ilo, ihi, 16, 2, 16);
        Load(w);
        Bound(lo, hi);
        surface.SetBSphere(Sphere_Z((lo + hi) * 0.5f, std::sqrt(((hi - lo) * 0.5f).GetNorm2()) + 0.1f));
        node = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
        node->SetObject(&surface);
        node->Update();
        // A loop of radius 20 about the surface's middle, 0.3 above the ground.
        const Vec3f mid = (lo + hi) * 0.5f;
        for (int k = 0; k <= kFrames; ++k) {
            const float a = 6.2831853f * float(k) / kFrames;
            const float x = mid.x + 20.0f * std::cos(a), z = mid.z + 20.0f * std::sin(a);
            path.push_back(Vec3f(x, 0.6f * std::sin(x * 0.35f) * std::cos(z * 0.27f) + 0.3f, z));
        }
    }
    void Load(const SurfaceWriter::Surface& w) {
        const auto bytes = w.Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        surface.Load(c);
    }
    // The resource tool's bounds: the control points' box and the sphere about it.
    std::vector<SurfaceWriter::Aabb> Bound(Vec3f& lo, Vec3f& hi) {
        std::vector<SurfaceWriter::Aabb> boxes;
        for (s32 i = 0; i < surface.GetNbPatches(); ++i) {
            Surface_Z::Patch& p = surface.Patches[i];
            QuadCtrlPoint_Z cp;
            surface.GetQuadPatchCtrlPoint(p, cp);
            Vec3f a(1e9f, 1e9f, 1e9f), b(-1e9f, -1e9f, -1e9f);
            for (const Vec4f& q : cp.Pt) {
                a = Vec3f(std::fmin(a.x, q.x), std::fmin(a.y, q.y), std::fmin(a.z, q.z));
                b = Vec3f(std::fmax(b.x, q.x), std::fmax(b.y, q.y), std::fmax(b.z, q.z));
            }
            lo = Vec3f(std::fmin(lo.x, a.x), std::fmin(lo.y, a.y), std::fmin(lo.z, a.z));
            hi = Vec3f(std::fmax(hi.x, b.x), std::fmax(hi.y, b.y), std::fmax(hi.z, b.z));
            const Vec3f centre = (a + b) * 0.5f, half = (b - a) * 0.5f + Vec3f(0.01f, 0.01f, 0.01f);
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) p.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
            p.BBox.SetCenter(centre);
            p.BBox.Extents = half;
            p.BBox.Radius = std::sqrt(half.GetNorm2());
            p.BSphere = Sphere_Z(centre, p.BBox.Radius);
            p.Material = &material;
            boxes.push_back({{centre.x - half.x, centre.y - half.y, centre.z - half.z},
                             {centre.x + half.x, centre.y + half.y, centre.z + half.z}});
        }
        return boxes;
    }
    Capsule_Z Sweep(int k) const {
        const Segment_Z s(path[size_t(k)], path[size_t(k + 1)]);
        return Capsule_Z(s.Origin, s.Direction, s.Length, 0.5f);
    }
    Sphere_Z Ball(int k) const { return Sphere_Z(path[size_t(k + 1)], 0.5f); }
};

World& TheWorld() {
    static World* w = new World;
    return *w;
}

void Walk_Cached(benchmark::State& state) {
    World& w = TheWorld();
    const u32 fills0 = gData.ColSurfaceCache->GetFillCount(), asks0 = gData.ColSurfaceCache->GetLookupCount();
    const u32 triAsks0 = gData.ColTriangleCache->GetLookupCount(), triNew0 = gData.ColTriangleCache->GetNewCount();
    u64 frames = 0;
    for (auto _ : state)
        for (int k = 0; k < kFrames; ++k, ++frames) {
            ColLineResult_Z r;
            benchmark::DoNotOptimize(w.surface.GetCollisionMovingSphere(w.node, nullptr, w.Sweep(k), r, kInclude, 0));
            ColSphereResultArray_Z contacts;
            w.surface.GetCollisionSphere(w.node, nullptr, w.Ball(k), contacts, kInclude, 0);
            DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4> tris;
            benchmark::DoNotOptimize(w.surface.GetCollisionTriangles(w.node, nullptr, w.Ball(k), tris, 0, 0));
        }
    state.counters["tessellations_per_frame"] =
        double(gData.ColSurfaceCache->GetFillCount() - fills0) / double(frames ? frames : 1);
    state.counters["triangle_records_free"] = gData.ColTriangleCache->GetFreeCount();
    // Hit rates: the share of asks that found their entry (tessellations, triangle chains).
    const u32 asks = gData.ColSurfaceCache->GetLookupCount() - asks0;
    const u32 triAsks = gData.ColTriangleCache->GetLookupCount() - triAsks0;
    state.counters["tessellation_hit_rate"] =
        asks ? 1.0 - double(gData.ColSurfaceCache->GetFillCount() - fills0) / double(asks) : 0.0;
    state.counters["triangle_hit_rate"] =
        triAsks ? 1.0 - double(gData.ColTriangleCache->GetNewCount() - triNew0) / double(triAsks) : 0.0;
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The same queries where each candidate patch is tessellated for the query and its triangles are
// built for the query.
void Walk_NoCache(benchmark::State& state) {
    World& w = TheWorld();
    Surface_Z& s = w.surface;
    u64 tessellations = 0, frames = 0;
    for (auto _ : state)
        for (int k = 0; k < kFrames; ++k, ++frames) {
            // The queries' own work besides the tessellation: local forms and the world commits.
            Capsule_Z sweep;
            w.node->GetLocal(w.Sweep(k), sweep);
            Sphere_Z ball;
            w.node->GetLocal(w.Ball(k), ball);
            const Sphere_Z bound(sweep);
            Vec4f entry[kEntry];
            CollisionReport_Z report;
            SeadIndex_Z& index = *s.GetSeadIndex();
            index.SetZone(bound);
            for (u32 k2 = 0; k2 < index.GetNbIndexList(); ++k2) {
                const s32 i = index.GetIndexList()[k2];
                const Surface_Z::Patch& p = s.GetPatch(i);
                if (!SphereVsBox(bound, p.BBox)) continue;
                s.FillColCache(entry, p);
                ++tessellations;
                MovingSphereVsPatch(sweep, entry, report, kLevel, kEntry);
            }
            ColLineResult_Z result;
            if (report.IsIntersect()) CommitLocalReport(report, report.Dist, w.node, &s, nullptr, result, true);
            benchmark::DoNotOptimize(result.Dist);
            ColSphereResultArray_Z contacts;
            index.SetZone(ball);
            for (u32 k2 = 0; k2 < index.GetNbIndexList(); ++k2) {
                const s32 i = index.GetIndexList()[k2];
                const Surface_Z::Patch& p = s.GetPatch(i);
                if (!SphereVsBox(ball, p.BBox)) continue;
                s.FillColCache(entry, p);
                ++tessellations;
                SphereVsPatch(ball, entry, contacts, kLevel, 1, kEntry);
            }
            UpdateLocalCollisionSphereSA(contacts, 0, w.node);
            benchmark::DoNotOptimize(contacts.GetSize());
            int triangles = 0;
            PENETRATION pen{};
            for (u32 k2 = 0; k2 < index.GetNbIndexList(); ++k2) {
                const s32 i = index.GetIndexList()[k2];
                const Surface_Z::Patch& p = s.GetPatch(i);
                const f32 rr = ball.Radius + p.BSphere.Radius;
                if (!((ball.Center - p.BSphere.Center).GetNorm2() < rr * rr) || !SphereVsBox(ball, p.BBox)) continue;
                Vec4f grid[4];
                s.GetQuickCollisionEdges(u16(i), grid, 1, 1);
                CollisionFastTriangle_Z t[2];
                t[0].Set(grid[2], grid[3], grid[1]);
                t[1].Set(grid[2], grid[1], grid[0]);
                for (const CollisionFastTriangle_Z& tri : t) triangles += SphereVsFastTriPen(w.Ball(k), tri, pen, true) ? 1 : 0;
            }
            benchmark::DoNotOptimize(triangles);
        }
    state.counters["tessellations_per_frame"] = double(tessellations) / double(frames ? frames : 1);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(Walk_Cached);
BENCHMARK(Walk_NoCache);
