// Speed of the Lod collision queries: segment, moving-sphere and sphere-contact queries put to a
// Lod of 24 primitives (8 cylinders, 8 boxes, 8 spheres) on 64 nodes of random rotation,
// translation and uniform scale (Lod_Z::GetCollisionLines / GetCollisionMovingSphere /
// GetCollisionSphere: mask and bounding-sphere rejection, one move into the node's frame, the
// primitive tests there, one commit) against the same queries run in world space over the
// primitives carried into world space beforehand, one test each (the brute-force loop, no
// transform cost at query time). The queries are those the world's grid hands to an object: probes
// down, sweeps and spheres from points within twice the node's bounding radius of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// The cast to u64 comes before the shift, since shifting a 32-bit value by 32 places is undefined.
// All three Lod queries are given this same mask.
constexpr u64 kLodKinds = (u64(0x700) << 32) | 0xFFFFFFFFu;
// 1024 queries over 64 nodes put exactly 16 to each node; keep kQueries a multiple of kNodes to
// hold the load even.
constexpr int kNodes = 64;
constexpr int kQueries = 1024;

// Builds an oriented box from a centre, half extents and a rotation. Radius is the half diagonal:
// extents (0.3, 0.4, 0.5) give sqrt(0.09 + 0.16 + 0.25), about 0.707.
Box_Z TurnedBox(const Vec3f& c, const Vec3f& half, const Quat& q) {
    Box_Z b;
    Mat3x3 rot;
    q.GetMatrix(rot);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) b.Axes.m[r][k] = rot.m[r][k];
    b.SetCenter(c);
    b.Extents = half;
    b.Radius = std::sqrt(half.GetNorm2());
    return b;
}

// One node's copy of the Lod's primitives, already in world space, so the brute-force loops do no
// transform work.
struct WorldPrims {
    std::vector<Cylindre_Z> cyls;
    std::vector<Box_Z> boxes;
    std::vector<Sphere_Z> spheres;
};

// Everything the six benchmarks share. The build order matters: classes are registered before
// objects are made, the Lod is filled before the nodes take it, and the nodes are updated before
// their world data is read.
struct Scene {
    ClassManager_Z* registry = nullptr;
    Lod_Z* lod = nullptr;
    LodData_Z* inst = nullptr;
    std::vector<Node_Z*> nodes;
    // Runs parallel to nodes: world[k] holds the primitives as placed by nodes[k].
    std::vector<WorldPrims> world;
    std::vector<Segment_Z> rays;  // query q is put to node q % kNodes
    std::vector<Capsule_Z> sweeps;
    std::vector<Sphere_Z> balls;

    Scene() {
        MathInitTables();
        registry = new ClassManager_Z;
        gData.ClassMgr = registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        // NewObject below asks for classes by name, so each of the three names must be registered
        // first.
        registry->RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        registry->RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        registry->RegisterClass("LodData_Z", "ObjectData_Z", LodData_Z::NewObject);
        lod = static_cast<Lod_Z*>(registry->NewObject("Lod_Z").GetPtr());
        inst = static_cast<LodData_Z*>(registry->NewObject("LodData_Z").GetPtr());
        // The fixed seed repeats the scene from run to run. Every draw moves the generator on, so
        // an added or reordered draw changes all the values after it.
        std::mt19937 rng(3131);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f), sc(0.5f, 4.0f);
        // A character-sized model: primitives within 2 units of its centre.
        for (int i = 0; i < 8; ++i) {
            SphereCol_Z s;
            // u lies between -1 and 1, so the radius runs from 0.3 to 0.7.
            s.Sphere = Sphere_Z(Vec3f(1.5f * u(rng), 1.5f * u(rng), 1.5f * u(rng)), 0.3f + 0.2f * (u(rng) + 1));
            s.Flag = 1;
            lod->GetColSpheres().Add(s);
            BoxCol_Z b;
            // The small shift in z leaves a vector with some length to normalise even if all three
            // draws are zero.
            Vec3f axis(u(rng), u(rng), u(rng) + 0.01f);
            axis.Normalize();
            b.Box = TurnedBox(Vec3f(1.5f * u(rng), 1.5f * u(rng), 1.5f * u(rng)), Vec3f(0.3f, 0.4f, 0.5f),
                              Quat(u(rng) * 3.0f, axis));
            b.Flag = 1;
            lod->GetColBoxes().Add(b);
            CylindreCol_Z c;
            // The base sits at y = -1 and the axis points up, so with a height of 1.5 the cylinder
            // ends at y = 0.5.
            c.SetCylindre(Cylindre_Z(Vec3f(1.5f * u(rng), -1.0f, 1.5f * u(rng)), Vec3f(0, 1, 0), 1.5f, 0.3f));
            c.Flag = 1;
            lod->GetColCylindres().Add(c);
        }
        lod->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 3.2f));
        for (int k = 0; k < kNodes; ++k) {
            Node_Z* n = static_cast<Node_Z*>(registry->NewObject("Node_Z").GetPtr());
            Vec3f axis(u(rng), u(rng), u(rng) + 0.01f);
            axis.Normalize();
            Quat q(u(rng) * 3.1f, axis);
            q.Normalize();
            n->SetRotation(q);
            // One factor for all three axes keeps spheres round and lets ToWorld scale heights and
            // radii by a single number.
            n->SetScale(sc(rng));
            n->SetTranslation(Vec3f(100.0f * u(rng), 10.0f * u(rng), 100.0f * u(rng)));
            // All 64 nodes share this one Lod, so a change to its primitives after this point
            // would no longer match the world copies.
            n->SetObject(lod);
            // Must follow the pose and the object, and come before ToWorld and the query loop,
            // which read the node's world matrix, scale and bounding sphere.
            n->Update();
            nodes.push_back(n);
            world.push_back(ToWorld(n));
        }
        for (int qi = 0; qi < kQueries; ++qi) {
            Node_Z* n = nodes[size_t(qi % kNodes)];
            const float r = 2.0f * n->GetWorldBSphere().Radius;
            // With a world radius of 3.2, r is 6.4: the start lies 6.4 above the centre and up to
            // 6.4 aside in x and in z. The probe is 12.8 long, so a vertical one ends 6.4 below
            // the centre.
            const Vec3f o = n->GetWorldBSphere().Center + Vec3f(r * u(rng), r, r * u(rng));
            // y is fixed at -1, so the length is never zero, and the tilt from vertical stays
            // under about 16 degrees.
            Vec3f d(0.2f * u(rng), -1.0f, 0.2f * u(rng));
            d.Normalize();
            rays.push_back(Segment_Z(o, d, 2.0f * r));
            sweeps.push_back(Capsule_Z(o, d, 2.0f * r, 0.3f));
            // The offset can also put a ball wholly outside the bounding sphere, so rejected
            // queries are part of the mix.
            balls.push_back(Sphere_Z(n->GetWorldBSphere().Center + Vec3f(r * u(rng), r * u(rng), r * u(rng)), 0.5f));
        }
    }

    WorldPrims ToWorld(Node_Z* n) const {
        WorldPrims w;
        const Mat4x4& m = n->GetWorldMatrix();
        const float s = n->GetWorldScale();
        for (int i = 0; i < lod->GetColCylindres().GetSize(); ++i) {
            const Cylindre_Z c = lod->GetColCylindres()[i].GetCylindre();
            // The base is a point and takes the whole matrix; the axis is a direction and takes
            // only the rotation, which keeps its length. At scale 2, height 1.5 becomes 3 and
            // radius 0.3 becomes 0.6.
            w.cyls.push_back(Cylindre_Z(m * c.Base, n->GetMatRotInWorld() * c.Axis, c.Height * s, c.Radius * s));
        }
        // Boxes and spheres go through operators that take the whole matrix, so s is not applied
        // by hand here.
        for (int i = 0; i < lod->GetColBoxes().GetSize(); ++i) w.boxes.push_back(lod->GetColBoxes()[i].Box * m);
        for (int i = 0; i < lod->GetColSpheres().GetSize(); ++i) w.spheres.push_back(m * lod->GetColSpheres()[i].Sphere);
        return w;
    }
};

// Builds the scene on the first call and returns the same one afterwards. Each benchmark calls it
// ahead of its timed loop, so the build is not measured. The scene is never deleted.
Scene& TheScene() {
    static Scene* s = new Scene;
    return *s;
}

void Label(benchmark::State& state) {
    state.SetLabel("24 primitives");
    // One iteration is a pass over all 1024 queries, so the reported rate is in queries, not
    // passes.
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void LodSegment_Query(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            // A fresh result for each query keeps one hit from influencing the next.
            ColLineResult_Z r;
            benchmark::DoNotOptimize(
                sc.lod->GetCollisionLines(sc.nodes[size_t(q % kNodes)], sc.inst, sc.rays[size_t(q)], r, kLodKinds, 0));
        }
    Label(state);
}

void LodSegment_BruteForce(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            const WorldPrims& w = sc.world[size_t(q % kNodes)];
            const Segment_Z& s = sc.rays[size_t(q)];
            CollisionReport_Z r;
            // The same report passes through all 24 tests, so Dist starts far beyond the reach of
            // any probe.
            r.Dist = 1e10f;
            for (const Cylindre_Z& c : w.cyls) SegmentVsCylindre(s, c, r);
            for (const Box_Z& b : w.boxes) SegmentVsBox(s, b, r);
            for (const Sphere_Z& p : w.spheres) SegmentVsSphere(s, p, r);
            benchmark::DoNotOptimize(r.Dist);
        }
    Label(state);
}

void LodSweep_Query(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            // As with the segments, the result is made anew inside the loop, and its construction
            // is part of the measured time.
            ColLineResult_Z r;
            benchmark::DoNotOptimize(sc.lod->GetCollisionMovingSphere(sc.nodes[size_t(q % kNodes)], sc.inst,
                                                                      sc.sweeps[size_t(q)], r, kLodKinds, 0));
        }
    Label(state);
}

void LodSweep_BruteForce(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            const WorldPrims& w = sc.world[size_t(q % kNodes)];
            const Capsule_Z& s = sc.sweeps[size_t(q)];
            CollisionReport_Z r;
            // Reset for each sweep, so that a distance found for the previous query cannot carry
            // over.
            r.Dist = 1e10f;
            for (const Cylindre_Z& c : w.cyls) MovingSphereVsCylindre(s, c, r);
            for (const Box_Z& b : w.boxes) MovingSphereVsBox(s, b, r);
            for (const Sphere_Z& p : w.spheres) MovingSphereVsSphere(s, p, r);
            benchmark::DoNotOptimize(r.Dist);
        }
    Label(state);
}

void LodSphere_Query(benchmark::State& state) {
    Scene& sc = TheScene();
    StaticArray_Z<ColSphereResult_Z, 256, 0, 1> contacts;
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            // The array is reused across queries; without this, contacts from earlier ones would
            // pile up in it.
            contacts.Empty();
            benchmark::DoNotOptimize(sc.lod->GetCollisionSphere(sc.nodes[size_t(q % kNodes)], sc.inst,
                                                                sc.balls[size_t(q)], contacts, kLodKinds, 0));
        }
    Label(state);
}

void LodSphere_BruteForce(benchmark::State& state) {
    Scene& sc = TheScene();
    StaticArray_Z<ColSphereResult_Z, 256, 0, 1> contacts;
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            const WorldPrims& w = sc.world[size_t(q % kNodes)];
            const Sphere_Z& s = sc.balls[size_t(q)];
            contacts.Empty();
            for (const Cylindre_Z& c : w.cyls) SphereVsCylindre(s, c, contacts, 1);
            for (const Box_Z& b : w.boxes) SphereVsBox(s, b, contacts, 1);
            for (const Sphere_Z& p : w.spheres) SphereVsSphere(s, p, contacts, 1);
            // The contact count is handed to the benchmark library so that the tests filling the
            // array count as used.
            benchmark::DoNotOptimize(contacts.GetSize());
        }
    Label(state);
}

}  // namespace

// Registered in pairs, so each query is reported next to its brute-force counterpart.
BENCHMARK(LodSegment_Query);
BENCHMARK(LodSegment_BruteForce);
BENCHMARK(LodSweep_Query);
BENCHMARK(LodSweep_BruteForce);
BENCHMARK(LodSphere_Query);
BENCHMARK(LodSphere_BruteForce);
