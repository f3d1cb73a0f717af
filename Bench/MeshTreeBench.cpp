// Speed of the mesh collision tree: rays, sweeps and spheres against terrain meshes of about 10^3
// and 5 x 10^4 faces, the tree's traversal against the brute-force loop that runs the same
// triangle test on every face (the work the tree saves).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/AABBCol_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

namespace {
// The comma runs MathInitTables while the program's static objects are set up, so it is done
// before a benchmark body first asks for a terrain.
const bool kTables = (MathInitTables(), true);
BaseObject_Z* NewMaterial() { return new Material_Z; }

// A rolling height field of side cells a side over 30 x 30 units, two faces a cell.
struct Terrain {
    // The faces hold only indices, so each query is handed the vertices and materials kept beside
    // the tree; the three must stay in step.
    AABBCol_Z tree;
    ColVertexArray_Z vertices;
    ColMaterialArray_Z materials;
    std::vector<Segment_Z> rays;
    std::vector<Capsule_Z> sweeps;
    std::vector<Sphere_Z> spheres;

    // Builds the mesh, passes it through the builder's bytes into the tree, then draws 256 queries
    // of each kind.
    explicit Terrain(int side) {
        // The class manager is global: the first terrain creates it and registers the class, the
        // second reuses both.
        if (!gData.ClassMgr) {
            gData.ClassMgr = new ClassManager_Z;
            gData.ClassMgr->RegisterClass("Material_Z", nullptr, &NewMaterial);
        }
        const Material_ZHdl m = gData.ClassMgr->NewObject("Material_Z");
        static_cast<Material_Z*>(m)->CollisionFlags = 1;
        materials.Add(m);
        const float step = 30.0f / float(side);
        // The surface stays between 1 and 3, below the rays' start at 5.
        auto height = [](float x, float z) { return 2.0f + std::sin(x * 0.7f) * std::cos(z * 0.5f); };
        std::vector<MeshTree::Vertex> vs;
        for (int i = 0; i <= side; ++i)
            for (int j = 0; j <= side; ++j) {
                const float x = float(j) * step, z = float(i) * step;
                // Coordinates are stored in 1/1024 units: the far edge, 30, becomes 30,720, within
                // the 32,767 a signed 16-bit value holds. A field of 32 units would not fit.
                vs.push_back({int16_t(x * 1024), int16_t(height(x, z) * 1024), int16_t(z * 1024)});
            }
        std::vector<MeshTree::Face> fs;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                // a is the cell's corner and b the one a row further. With side 22, cell i = 1, j
                // = 2 gives a = 25, b = 48 and the faces 25-48-26 and 26-48-49. Indices are
                // 16-bit, so side may be 255 at most; 158 ends at 25,280.
                const uint16_t a = uint16_t(i * (side + 1) + j), b = uint16_t(a + side + 1);
                fs.push_back({{a, b, uint16_t(a + 1)}, 0});
                fs.push_back({{uint16_t(a + 1), b, uint16_t(b + 1)}, 0});
            }
        const std::vector<uint8_t> bytes = MeshTree::Build(vs, fs).Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        tree.Load(c, "terrain");
        // Same order and same scale as given to the builder, since the face corners index this
        // array.
        for (const MeshTree::Vertex& v : vs) {
            Vec3f_S16_Z p;
            p.X = v.x, p.Y = v.y, p.Z = v.z;
            vertices.Add(p);
        }
        // Comes after both arrays are filled, as it takes their sizes.
        tree.Validate(vertices.GetSize(), materials.GetSize(), "terrain");
        // Short downward queries, like feet and shadows: the usual load of a mesh query.
        std::mt19937 rng(7);
        // The fixed seed gives both terrains the same queries. Origins keep one unit from the
        // edges of the 0 to 30 field.
        std::uniform_real_distribution<float> u(1.0f, 29.0f), tilt(-0.3f, 0.3f);
        for (int q = 0; q < 256; ++q) {
            Vec3f o(u(rng), 5.0f, u(rng)), d(tilt(rng), -1.0f, tilt(rng));
            // The norm is at least 1 because y is -1, so the division holds; at most it is about
            // 1.086, for tilts of 0.3 both ways.
            d = d * (1.0f / d.GetNorm());
            rays.push_back(Segment_Z(o, d, 6.0f));
            sweeps.push_back(Capsule_Z(o, d, 6.0f, 0.5f));
            // Spans heights 1.5 to 3.5 around the surface's 1 to 3, so a sphere may touch the
            // ground or hover over it.
            spheres.push_back(Sphere_Z(Vec3f(o.x, 2.5f, o.z), 1.0f));
        }
    }
    int Faces() const { return tree.GetFaces().GetSize(); }
};

// The first call builds both terrains, whichever is asked for; callers fetch theirs before the
// timed loop to keep that cost out.
Terrain& Mesh(int which) {
    static Terrain small(22), large(158);  // 968 and 49,928 faces
    return which ? large : small;
}

void Label(benchmark::State& state, const Terrain& t) {
    state.SetLabel(std::to_string(t.Faces()) + " faces");
    // 256 is the query count of the Terrain constructor; change them together, or the rate is
    // wrong.
    state.SetItemsProcessed(state.iterations() * 256);
}

void Ray_Tree(benchmark::State& state) {
    Terrain& t = Mesh(int(state.range(0)));
    for (auto _ : state)
        for (const Segment_Z& s : t.rays) {
            // A new report for each query, so nothing found by one carries over to the next.
            CollisionReport_Z r;
            benchmark::DoNotOptimize(t.tree.Intersect(s, t.vertices, r, t.materials, 1, 0));
        }
    Label(state, t);
}

void Ray_BruteForce(benchmark::State& state) {
    Terrain& t = Mesh(int(state.range(0)));
    // The tree's own faces, so both sides of the comparison test the same triangles.
    const auto& faces = t.tree.GetFaces();
    for (auto _ : state)
        for (const Segment_Z& s : t.rays) {
            CollisionReport_Z r;
            for (int i = 0; i < faces.GetSize(); ++i) {
                const FaceCol_Z& f = faces[i];
                // One report is passed through all the faces. No materials or flags are given
                // here, unlike in the tree's query.
                SegmentVsTri(s, t.vertices[f.Corner[0]], t.vertices[f.Corner[1]], t.vertices[f.Corner[2]], r);
            }
            benchmark::DoNotOptimize(r.Dist);
        }
    Label(state, t);
}

void Sweep_Tree(benchmark::State& state) {
    Terrain& t = Mesh(int(state.range(0)));
    for (auto _ : state)
        for (const Capsule_Z& s : t.sweeps) {
            CollisionReport_Z r;
            benchmark::DoNotOptimize(t.tree.Intersect(s, t.vertices, r, t.materials, 1, 0));
        }
    Label(state, t);
}

void Sweep_BruteForce(benchmark::State& state) {
    Terrain& t = Mesh(int(state.range(0)));
    const auto& faces = t.tree.GetFaces();
    for (auto _ : state)
        for (const Capsule_Z& s : t.sweeps) {
            CollisionReport_Z r;
            for (int i = 0; i < faces.GetSize(); ++i) {
                const FaceCol_Z& f = faces[i];
                MovingSphereVsTri(s, t.vertices[f.Corner[0]], t.vertices[f.Corner[1]], t.vertices[f.Corner[2]], r);
            }
            // Reading the result after the loop keeps the compiler from dropping the tests as
            // unused work.
            benchmark::DoNotOptimize(r.Dist);
        }
    Label(state, t);
}

void Sphere_Tree(benchmark::State& state) {
    Terrain& t = Mesh(int(state.range(0)));
    for (auto _ : state)
        for (const Sphere_Z& s : t.spheres) {
            // Built inside the timed loop here and in the brute-force run, so its cost falls on
            // both.
            ColSphereResultArray_Z contacts;
            t.tree.Intersects(s, t.vertices, contacts, t.materials, 1, 0);
            benchmark::DoNotOptimize(contacts.GetSize());
        }
    Label(state, t);
}

void Sphere_BruteForce(benchmark::State& state) {
    Terrain& t = Mesh(int(state.range(0)));
    const auto& faces = t.tree.GetFaces();
    for (auto _ : state)
        for (const Sphere_Z& s : t.spheres) {
            ColSphereResultArray_Z contacts;
            for (int i = 0; i < faces.GetSize(); ++i) {
                const FaceCol_Z& f = faces[i];
                SphereVsTri(s, t.vertices[f.Corner[0]], t.vertices[f.Corner[1]], t.vertices[f.Corner[2]], contacts, 1);
            }
            benchmark::DoNotOptimize(contacts.GetSize());
        }
    Label(state, t);
}
}  // namespace

// The argument goes to Mesh: 0 is the small terrain, 1 the large one.
BENCHMARK(Ray_Tree)->Arg(0)->Arg(1);
BENCHMARK(Ray_BruteForce)->Arg(0)->Arg(1);
BENCHMARK(Sweep_Tree)->Arg(0)->Arg(1);
BENCHMARK(Sweep_BruteForce)->Arg(0)->Arg(1);
BENCHMARK(Sphere_Tree)->Arg(0)->Arg(1);
BENCHMARK(Sphere_BruteForce)->Arg(0)->Arg(1);
