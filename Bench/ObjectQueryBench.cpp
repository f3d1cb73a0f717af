// Speed of the object collision queries: segment and sweep queries put to a 500-face mesh with a
// few primitives of each kind on 16 nodes of random rotation, translation and uniform scale
// (Mesh_Z::GetCollisionLines / GetCollisionMovingSphere: local frame, bounding tree, one commit)
// against the same queries run in world space over the mesh's primitives and faces carried into
// world space beforehand, one test each (the brute-force loop, no transform cost at query time).
// Also the skeleton's segment and sphere queries over 30 bones carrying a box and a sphere each.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/SkelRecord.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

namespace {

// All 64 bits set. The mesh queries take it as their mask, while the skeleton queries below pass a
// narrower one.
constexpr u64 kAll = ~0ull;
constexpr int kNodes = 16;
// With 16 nodes and query q put to node q % 16, each node receives 16 of the 256 queries.
constexpr int kQueries = 256;

Box_Z AxisBox(const Vec3f& c, const Vec3f& half) {
    Box_Z b;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) b.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
    b.SetCenter(c);
    b.Extents = half;
    // The radius is the half diagonal, so it has to follow Extents. Half sizes (1, 1.5, 1) give
    // sqrt(1 + 2.25 + 1), about 2.06.
    b.Radius = std::sqrt(half.GetNorm2());
    return b;
}

// What one node's mesh looks like in world space, for the brute-force loop.
struct WorldPrims {
    std::vector<Cylindre_Z> cyls;
    std::vector<Box_Z> boxes;
    std::vector<Sphere_Z> spheres;
    std::vector<std::array<Vec4f, 3>> tris;
};

// The registry, the matrix pool and the animation manager the scene and the character share; made
// once, left to the end of the program (the nodes and bones keep pointers into the pool).
ClassManager_Z& Registry() {
    // The lambda runs on the first call only, so the mesh and skeleton benchmarks get the same
    // registry whichever of them runs first.
    static ClassManager_Z* registry = [] {
        MathInitTables();
        ClassManager_Z* r = new ClassManager_Z;
        gData.ClassMgr = r;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.AnimationMgr = new AnimationManager_Z;
        r->RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        // The cast makes the lambda's deduced return type BaseObject_Z* rather than Material_Z*.
        r->RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        return r;
    }();
    return *registry;
}

// One mesh shared by all nodes, with the queries aimed at it. The vectors are matched by index:
// world[k] is the carried-over copy for nodes[k], and rays[q] and sweeps[q] belong to node q %
// kNodes, so none may be reordered alone.
struct Scene {
    // This initialiser runs before the constructor body, so the gData pointers are in place before
    // the first engine object is made.
    ClassManager_Z& registry = Registry();
    Mesh_Z* mesh = nullptr;
    std::vector<Node_Z*> nodes;
    std::vector<WorldPrims> world;
    std::vector<Segment_Z> rays;  // ray q is put to node q % kNodes
    std::vector<Capsule_Z> sweeps;

    Scene() {
        mesh = new Mesh_Z;
        // A rolling sheet of 16 x 16 cells (512 faces, 2 materials) over 30 x 30 units, with three
        // spheres, boxes and cylinders standing on it.
        const int side = 16;
        // Cells are 30 / 16 = 1.875 units wide. The vertex loops run to side inclusive, which
        // gives 17 x 17 = 289 vertices from -15 to 15.
        const float step = 30.0f / side;
        std::vector<MeshTree::Vertex> vs;
        auto height = [](float x, float z) { return std::sin(x * 0.4f) * std::cos(z * 0.3f); };
        for (int i = 0; i <= side; ++i)
            for (int j = 0; j <= side; ++j) {
                const float x = j * step - 15.0f, z = i * step - 15.0f;
                // Positions are stored in steps of 1/1024 unit, truncated toward zero. The
                // largest, 15 * 1024 = 15360, fits int16_t; a sheet reaching 32 units from the
                // centre would overflow it.
                vs.push_back({int16_t(x * 1024), int16_t(height(x, z) * 1024), int16_t(z * 1024)});
            }
        std::vector<MeshTree::Face> fs;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                // a is the cell's first corner and b the one a row further on. Cell (0, 0) has a =
                // 0 and b = 17, so its faces are {0, 17, 1} and {1, 17, 18}, which share the edge
                // 1-17.
                const uint16_t a = uint16_t(i * (side + 1) + j), b = uint16_t(a + side + 1);
                fs.push_back({{a, b, uint16_t(a + 1)}, uint16_t(j & 1)});
                fs.push_back({{uint16_t(a + 1), b, uint16_t(b + 1)}, uint16_t(j & 1)});
            }
        // Flags 1 and 2 go to materials 0 and 1, in the order of the values j & 1 gives the faces,
        // so the columns of cells alternate between them.
        for (u32 flags : {1u, 2u}) {
            Material_ZHdl m = registry.NewObject("Material_Z");
            static_cast<Material_Z*>(m)->CollisionFlags = flags;
            mesh->GetMaterials().Add(m);
        }
        const std::vector<uint8_t> bytes = MeshTree::Build(vs, fs).Bytes();
        // The cursor is given a pointer into bytes, so bytes must stay alive and unchanged until
        // Load has finished.
        ReadCursor_Z c(bytes.data(), bytes.size());
        mesh->EditFaceTree().Load(c, "bench");
        // The packed vertices keep the order of vs because the face corners are indices into it.
        for (const MeshTree::Vertex& v : vs) {
            Vec3f_S16_Z p;
            p.X = v.x, p.Y = v.y, p.Z = v.z;
            mesh->EditPackedVertices().Add(p);
        }
        // The counts passed are those of the vertices just added and of the two materials, so a
        // change to either list has to be carried here.
        mesh->EditFaceTree().Validate(int(vs.size()), 2, "bench");
        for (int i = 0; i < 3; ++i) {
            // x takes the values -8, 0 and 8. Spheres stand at z = 6, boxes at z = -6 and
            // cylinders at z = 0, shifted by 4 in x, so the kinds do not overlap.
            const float x = -8.0f + 8.0f * i;
            SphereCol_Z s;
            s.Sphere = Sphere_Z(Vec3f(x, 2, 6), 1.0f);
            s.Flag = 1;
            mesh->EditColSpheres().Add(s);
            BoxCol_Z b;
            b.Box = AxisBox(Vec3f(x, 1.5f, -6), Vec3f(1, 1.5f, 1));
            b.Flag = 1;
            mesh->EditColBoxes().Add(b);
            CylindreCol_Z cy;
            cy.SetCylindre(Cylindre_Z(Vec3f(x + 4, 0, 0), Vec3f(0, 1, 0), 3.0f, 0.8f));
            cy.Flag = 1;
            mesh->EditColCylindres().Add(cy);
        }
        // The radius has to enclose the whole mesh. A sheet corner lies sqrt(15 * 15 + 15 * 15),
        // about 21.2, from the centre, and the height of at most 1 adds little to that.
        mesh->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 22.0f));

        // The seed is fixed so that runs of one build get the same nodes and queries. Adding or
        // moving a draw changes everything drawn after it.
        std::mt19937 rng(41);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f), sc(0.5f, 4.0f);
        for (int k = 0; k < kNodes; ++k) {
            Node_Z* n = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
            Vec3f axis(u(rng), u(rng), u(rng) + 0.01f);
            axis.Normalize();
            Quat q(u(rng) * 0.5f, axis);  // mostly upright, as level props are
            q.Normalize();
            n->SetRotation(q);
            n->SetScale(sc(rng));
            n->SetTranslation(Vec3f(200.0f * u(rng), 10.0f * u(rng), 200.0f * u(rng)));
            n->SetObject(mesh);
            // Update comes after the transform and the object are set and before ToWorld, which
            // reads the world matrix, rotation and scale.
            n->Update();
            nodes.push_back(n);
            world.push_back(ToWorld(n));
        }
        // Short probes down onto the mesh, like feet, shadows and small movers.
        for (int qi = 0; qi < kQueries; ++qi) {
            Node_Z* n = nodes[size_t(qi % kNodes)];
            const float s = n->GetWorldScale();
            // The start is 3 units above the mesh origin, while the sheet stays within 1 of it,
            // and at most 14 sideways, inside the sheet's edge at 15.
            const Vec3f local(14.0f * u(rng), 3.0f, 14.0f * u(rng));
            const Vec3f o = n->GetWorldMatrix() * local;
            Vec3f d = n->GetMatRotInWorld() * Vec3f(0.2f * u(rng), -1.0f, 0.2f * u(rng));
            d.Normalize();
            // Lengths are multiplied by the node's scale to stay the same in local space. A probe
            // of 6 local units drops at least 5.7, from 3 to below -2.7, and so passes the sheet;
            // on a node of scale 2 it is 12 world units long.
            rays.push_back(Segment_Z(o, d, 6.0f * s));
            sweeps.push_back(Capsule_Z(o, d, 6.0f * s, 0.5f * s));
        }
    }

    // Copies the mesh as this node places it, so the node must be up to date and the mesh
    // complete. Flags are not copied: the brute-force loop tests every volume and face.
    WorldPrims ToWorld(Node_Z* n) const {
        WorldPrims w;
        const Mat4x4& m = n->GetWorldMatrix();
        const float s = n->GetWorldScale();
        for (int i = 0; i < mesh->GetColCylindres().GetSize(); ++i) {
            const Cylindre_Z c = mesh->GetColCylindres()[i].GetCylindre();
            // The base point takes the full matrix, the axis only the rotation, and height and
            // radius the scale. One factor for both is right only because the scale is uniform.
            w.cyls.push_back(Cylindre_Z(m * c.Base, n->GetMatRotInWorld() * c.Axis, c.Height * s, c.Radius * s));
        }
        for (int i = 0; i < mesh->GetColBoxes().GetSize(); ++i) w.boxes.push_back(mesh->GetColBoxes()[i].Box * m);
        for (int i = 0; i < mesh->GetColSpheres().GetSize(); ++i) w.spheres.push_back(m * mesh->GetColSpheres()[i].Sphere);
        const auto& faces = mesh->GetFaceTree().GetFaces();
        const auto& vs = mesh->GetPackedVertices();
        for (int i = 0; i < faces.GetSize(); ++i) {
            std::array<Vec4f, 3> t;
            for (int k = 0; k < 3; ++k) {
                const Vec3f_S16_Z& p = vs[faces[i].Corner[k]];
                // Dividing by 1024 undoes the packing, so the triangles have the same rounded
                // corners as the mesh and not the exact heights of the sine sheet.
                t[size_t(k)] = Vec4f(m * Vec3f(p.X / 1024.0f, p.Y / 1024.0f, p.Z / 1024.0f));
            }
            w.tris.push_back(t);
        }
        return w;
    }

};

// The scene is built on the first call. Each benchmark makes that call before its timed loop, so
// the building is not measured.
Scene& TheScene() {
    static Scene* s = new Scene;
    return *s;
}

struct Character;
Character& TheCharacter();

void Label(benchmark::State& state) {
    state.SetLabel(std::to_string(TheScene().mesh->GetFaceTree().GetFaces().GetSize()) + " faces");
    // Counting queries rather than loop passes makes the reported rate queries per second,
    // comparable between each query and its brute-force partner.
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void MeshSegment_Query(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            // A new result for each query keeps an earlier hit from carrying over; its
            // construction is part of the measured time.
            ColLineResult_Z r;
            benchmark::DoNotOptimize(sc.mesh->GetCollisionLines(sc.nodes[size_t(q % kNodes)], nullptr, sc.rays[size_t(q)], r,
                                                                kAll, 0));
        }
    Label(state);
}

void MeshSegment_BruteForce(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            const WorldPrims& w = sc.world[size_t(q % kNodes)];
            const Segment_Z& s = sc.rays[size_t(q)];
            // One report goes through all the tests of a query, with no early exit, so the cost
            // grows with the number of primitives and faces.
            CollisionReport_Z r;
            for (const Cylindre_Z& c : w.cyls) SegmentVsCylindre(s, c, r);
            for (const Box_Z& b : w.boxes) SegmentVsBox(s, b, r);
            for (const Sphere_Z& p : w.spheres) SegmentVsSphere(s, p, r);
            for (const auto& t : w.tris) SegmentVsTri(s, t[0], t[1], t[2], r);
            // Reading the distance keeps the optimiser from dropping the tests, whose return
            // values are ignored.
            benchmark::DoNotOptimize(r.Dist);
        }
    Label(state);
}

void MeshSweep_Query(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            ColLineResult_Z r;
            benchmark::DoNotOptimize(sc.mesh->GetCollisionMovingSphere(sc.nodes[size_t(q % kNodes)], nullptr,
                                                                       sc.sweeps[size_t(q)], r, kAll, 0));
        }
    Label(state);
}

void MeshSweep_BruteForce(benchmark::State& state) {
    Scene& sc = TheScene();
    for (auto _ : state)
        for (int q = 0; q < kQueries; ++q) {
            const WorldPrims& w = sc.world[size_t(q % kNodes)];
            const Capsule_Z& s = sc.sweeps[size_t(q)];
            CollisionReport_Z r;
            for (const Cylindre_Z& c : w.cyls) MovingSphereVsCylindre(s, c, r);
            for (const Box_Z& b : w.boxes) MovingSphereVsBox(s, b, r);
            for (const Sphere_Z& p : w.spheres) MovingSphereVsSphere(s, p, r);
            for (const auto& t : w.tris) MovingSphereVsTri(s, t[0], t[1], t[2], r);
            benchmark::DoNotOptimize(r.Dist);
        }
    Label(state);
}

// ---- skeleton: 30 bones in a chain of 1-unit steps, a box and a sphere on each ------------------

struct Character {
    ClassManager_Z& registry = Registry();
    Skel_Z* skel = nullptr;
    Node_Z* node = nullptr;
    std::vector<Segment_Z> rays;
    std::vector<Sphere_Z> spheres;

    Character() {
        std::vector<std::string> names;
        std::vector<int> parents;
        for (int i = 0; i < 30; ++i) {
            names.push_back("QBONE" + std::to_string(i));
            // Bone 0 gets parent -1 and is the root; each later bone hangs from the one before it.
            parents.push_back(i - 1);
        }
        SkelBlock block = SkelBlock::Tree(names, parents);
        for (int i = 0; i < 30; ++i) {
            BoneRecord& b = block.Bones[size_t(i)];
            if (i) b.Translation[1] = 1.0f;
            // These two values have length 1 to within rounding (0.0025 + 0.9975), so neither may
            // be changed alone. Every bone gets the same turn, and the bends add up along the
            // chain.
            b.Rotation[2] = 0.05f;
            b.Rotation[3] = 0.99875f;
            SkelBox box;
            box.Box[12] = 0.4f, box.Box[13] = 0.5f, box.Box[14] = 0.3f, box.Box[15] = 0.7f;
            // The volumes find their bone by the ID of its name, so this must be the string given
            // to the bone above. The sphere reuses the same ID.
            box.Flags = 1, box.Bone = Name_Z(names[size_t(i)].c_str()).ID;
            block.Boxes.push_back(box);
            SkelSphere s;
            s.Center[1] = 0.5f, s.Radius = 0.45f, s.Flags = 1, s.Bone = box.Bone;
            block.Spheres2.push_back(s);
        }
        ByteWriter w;
        // These 20 bytes go ahead of the skeleton block in the stream that Load reads, so they
        // must be written first.
        w.U32(0).F32(1).F32(1).F32(1).F32(1);
        block.Write(w);
        skel = new Skel_Z;
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        skel->Load(c);
        skel->EndLoad();
        skel->Update();
        node = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
        node->SetTranslation(Vec3f(3, 0, 4));
        node->Update();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f), h(0.0f, 25.0f);
        for (int q = 0; q < kQueries; ++q) {
            // Rays start 10 units in front of the node along z and head back toward it. Even the
            // most slanted covers over 17 of its 20 units in z, so each one passes the node's
            // plane.
            const Vec3f o(3 + 10 * u(rng), h(rng), 4 + 10);
            Vec3f d(u(rng) * 0.5f, u(rng) * 0.2f, -1.0f);
            d.Normalize();
            rays.push_back(Segment_Z(o, d, 20.0f));
            spheres.push_back(Sphere_Z(Vec3f(3 + 6 * u(rng), h(rng), 4 + u(rng)), 0.8f));
        }
    }
};

// Kept apart from TheScene so that a run filtered to the mesh benchmarks does not build the
// skeleton.
Character& TheCharacter() {
    static Character* c = new Character;
    return *c;
}

void SkelSegment_Query(benchmark::State& state) {
    Character& ch = TheCharacter();
    for (auto _ : state)
        for (const Segment_Z& s : ch.rays) {
            ColLineResult_Z r;
            // Bit 0 of the mask matches the Flags = 1 of the boxes and spheres. The u64 cast has
            // to come before the shift, as shifting a 32-bit value by 32 is undefined.
            benchmark::DoNotOptimize(ch.skel->GetCollisionLines(ch.node, nullptr, s, r, (u64(0x1800) << 32) | 1, 0));
        }
    state.SetLabel("30 bones, 60 volumes");
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void SkelSphere_Query(benchmark::State& state) {
    Character& ch = TheCharacter();
    for (auto _ : state)
        for (const Sphere_Z& s : ch.spheres) {
            // The array starts empty for each sphere, so the size read below counts the contacts
            // of that query alone.
            ColSphereResultArray_Z contacts;
            ch.skel->GetCollisionSphere(ch.node, nullptr, s, contacts, (u64(0x1800) << 32) | 1, 0);
            benchmark::DoNotOptimize(contacts.GetSize());
        }
    state.SetLabel("30 bones, 60 volumes");
    state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

BENCHMARK(MeshSegment_Query);
BENCHMARK(MeshSegment_BruteForce);
BENCHMARK(MeshSweep_Query);
BENCHMARK(MeshSweep_BruteForce);
BENCHMARK(SkelSegment_Query);
BENCHMARK(SkelSphere_Query);
