// The console skin drawing's CPU work:
// - 20 meshes of 2,000 vertices, two bones a vertex (weights 0.5), skinned through
//   SkinGC_Z::CalcSkin (16-bit positions and 8-bit normals in and out, normals re-quantised at each
//   addition) against a plain float loop of the same blend over float positions and normals;
// - the palette of 20 skeletons of 60 bones (SkelGC_Z::Draw, once a frame);
// - the stencil shadow volume of a closed 960-face hull (MeshDataGC_Z::DrawVolume).
// The "allocs" counter is the number of engine allocations made during the timed loop: it must
// stay 0 (the shadow lists grow once, before the loop).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/SkelGC_Z.h"
#include "Engine/Wii/SkinGC_Z.h"
#include "Tests/Support/GeometryRecord.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SkelRecord.h"

namespace {

// Each benchmark builds its own world, warms up whatever it measures, then times a loop. The
// engine reaches its managers through the global gData, which Classes fills and empties, so two
// worlds must never be alive at once. Skins extends Classes: the base constructor has the managers
// ready before any record is loaded, and the base destructor removes the loaded objects last. Both
// blend benchmarks read the palette that the Skins constructor leaves in the skeleton, so they
// work from the same matrices. The palette and shadow volume benchmarks need no skin and use
// Classes alone.
constexpr int kMeshes = 20;
constexpr int kVertices = 2000;

// The class manager with the classes the skin needs, made as the program makes them.
struct Classes {
    // A class with a null factory is there only as a parent name for those below it. Records ask
    // for the plain names, such as "Mesh_Z", and the factories answer with the console classes,
    // which is what the casts to SkinGC_Z, SkelGC_Z and MeshDataGC_Z rely on.
    Classes() {
        MathInitTables();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.AnimationMgr = new AnimationManager_Z;
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("ObjectData_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Points_Z", "Object_Z", nullptr);
        c.RegisterClass("PointsData_Z", "ObjectData_Z", nullptr);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("Mesh_Z", "Points_Z", MeshGC_Z::NewObject);
        c.RegisterClass("MeshData_Z", "ObjectData_Z", MeshDataGC_Z::NewObject);
        c.RegisterClass("Skin_Z", "Object_Z", SkinGC_Z::NewObject);
        c.RegisterClass("Skel_Z", "PointsData_Z", SkelGC_Z::NewObject);
    }
    ~Classes() {
        // The objects go first, while all three managers still stand. Capacity counts slots, not
        // objects, so empty slots are skipped by their null ObjPtr.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        delete gData.AnimationMgr;
        delete gData.MatrixBuffer;
        // The next benchmark builds a new world in the same process, so no pointer to a deleted
        // manager may stay behind.
        gData.ClassMgr = nullptr;
        gData.AnimationMgr = nullptr;
        gData.MatrixBuffer = nullptr;
    }
};

// One skin of 20 meshes bound to two bones of a bent skeleton, and the float copy of its data.
struct Skins : Classes {
    // Both objects belong to the class manager: ~Classes deletes them through their handles, so
    // they must not be deleted here.
    SkinGC_Z* skin = nullptr;
    SkelGC_Z* skel = nullptr;
    std::vector<f32> positions, normals;  // float sources, per vertex
    std::vector<u8> posOut, nrmOut;
    std::vector<f32> refPos, refNrm;
    Skins() {
        std::mt19937 random(5);
        std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
        geom::MeshBlock m;
        m.MaterialNames = true;
        for (int k = 0; k < kVertices; ++k) {
            // Coordinates stay within 4 either way, so scaled by 4096 they reach at most 16384 and
            // fit 16 bits.
            const f32 x = unit(random) * 4.0f, y = unit(random) * 4.0f, z = unit(random) * 4.0f;
            m.Points.Positions.push_back({x, y, z});
            m.Packed.push_back({int16_t(x * 4096), int16_t(y * 4096), int16_t(z * 4096)});
            // The float copy is taken from the truncated integers, not from x, y and z, so both
            // blends start from the same points. For example 1.5 is packed as 6144 and comes back
            // as 1.5.
            positions.insert(positions.end(), {f32(int16_t(x * 4096)) / 4096, f32(int16_t(y * 4096)) / 4096,
                                               f32(int16_t(z * 4096)) / 4096});
            // A component is at most 36, or 0.5625 once divided by 64, so even with all three at
            // the limit the normal's length stays below 1 (about 0.97).
            const int8_t n[3] = {int8_t(unit(random) * 36), int8_t(unit(random) * 36), int8_t(unit(random) * 36)};
            m.Console.Normals.insert(m.Console.Normals.end(), {n[0], n[1], n[2]});
            normals.insert(normals.end(), {f32(n[0]) / 64, f32(n[1]) / 64, f32(n[2]) / 64});
        }
        SkinBlock block;
        std::vector<ResourceRecord> records;
        SkinBinding root{Name_Z("ROOT").ID, {}}, arm{Name_Z("ARM").ID, {}};
        for (int i = 0; i < kMeshes; ++i) {
            const std::string name = "BENCHMESH" + std::to_string(i);
            ResourceRecord r("Mesh_Z", name);
            ObjectImage image;
            image.Flags = 0x000FFE32u;
            r.ObjectLinks(image);
            // Every mesh record gets the same block m, which is why positions and normals hold the
            // vertices of one mesh only.
            m.Write(r.Data());
            records.push_back(r);
            block.Meshes.push_back(BigFileNameId(name));
            SkinPart part;
            // The part refers to its mesh by place in block.Meshes, so i must match the order of
            // the push_back above.
            part.Mesh = uint16_t(i);
            // Both bones list every vertex at 0.5, so the weights of a vertex add up to 1 and no
            // vertex takes a one-bone path.
            for (uint32_t k = 0; k < kVertices; ++k) part.Vertices.push_back({k, 0.5f}), part.Normals.push_back({k, 0.5f});
            root.Parts.push_back(part);
            arm.Parts.push_back(part);
        }
        block.Bindings = {root, arm};
        // The order matters: the skin goes in next to last and the skeleton last, and the casts
        // below pick them by those places.
        records.push_back(SkinResource("BENCHSKIN", block));
        records.push_back(SkelResource("BENCHSKEL", SkelBlock::Tree({"ROOT", "ARM"}, {-1, 0})));
        const std::vector<BaseObject_ZHdl> made = LoadRecords(records);
        skin = dynamic_cast<SkinGC_Z*>(made[made.size() - 2].GetPtr());
        skel = dynamic_cast<SkelGC_Z*>(made.back().GetPtr());
        BoneNode_Z* armBone = skel->FindNodeByName(Name_Z("ARM"));
        // Moving the arm takes it out of its loaded pose. Update must follow to carry the move
        // into the bone matrices, and Draw after that to build the palette from them.
        armBone->SetTranslation(*armBone->GetTranslation() + Vec3f(0.5f, 1.0f, 0.0f));
        skel->Update();
        // The palette is made once a frame, so the frame number moves on before Draw is asked for
        // a new one.
        gData.FrameCount += 1;
        DrawInfo_Z di;
        skel->Draw(di);
        // A position takes 6 bytes (three 16-bit values) and a vertex has 9 bytes of normal
        // output, which makes 240,000 and 360,000 bytes for the 20 meshes, plus 32 spare bytes
        // each.
        posOut.resize(size_t(kMeshes) * 6 * kVertices + 32);
        nrmOut.resize(size_t(kMeshes) * 3 * 3 * kVertices + 32);
        refPos.resize(size_t(kMeshes) * 3 * kVertices);
        refNrm.resize(size_t(kMeshes) * 3 * kVertices);
    }
};

void BM_CalcSkin(benchmark::State& state) {
    Skins world;
    if (!world.skin || !world.skel) {
        state.SkipWithError("skin not loaded");
        return;
    }
    DrawInfo_Z di;
    // The first blend of a mesh checks its bindings once (and sizes the skin's record of that).
    world.skin->CalcSkin(di, world.skel, 0, world.posOut.data(), world.nrmOut.data(), 6);
    // Read after the warm-up call, so that what the first blend allocates is not counted.
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        // Each mesh writes to its own slice: mesh 1 starts at byte 12,000 of the positions and
        // byte 18,000 of the normals.
        for (int i = 0; i < kMeshes; ++i)
            world.skin->CalcSkin(di, world.skel, i, world.posOut.data() + size_t(i) * 6 * kVertices,
                                 world.nrmOut.data() + size_t(i) * 9 * kVertices, 6);
        benchmark::DoNotOptimize(world.posOut.data());
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["vertices"] = kMeshes * kVertices;
}
BENCHMARK(BM_CalcSkin);

// The reference: the same two-bone blend of float positions and normals, written as floats.
void BM_FloatBlendReference(benchmark::State& state) {
    Skins world;
    // References into the skeleton's palette, good only while world lives and the palette is not
    // rebuilt; nothing in the loop draws the skeleton.
    const Mat3x3& m0 = world.skel->GetPalette()[0];
    const Mat3x3& m1 = world.skel->GetPalette()[1];
    for (auto _ : state) {
        for (int i = 0; i < kMeshes; ++i) {
            f32* op = world.refPos.data() + size_t(i) * 3 * kVertices;
            f32* on = world.refNrm.data() + size_t(i) * 3 * kVertices;
            for (int k = 0; k < kVertices; ++k) {
                // The source index leaves out the mesh number because all meshes share one set of
                // vertices; only the outputs are separate.
                const f32* p = &world.positions[3 * size_t(k)];
                const f32* n = &world.normals[3 * size_t(k)];
                for (int r = 0; r < 3; ++r) {
                    // The fourth column is the translation, so it is added for positions and left
                    // out for the normals below.
                    const f32 a = m0.m[r][0] * p[0] + m0.m[r][1] * p[1] + m0.m[r][2] * p[2] + m0.m[r][3];
                    const f32 b = m1.m[r][0] * p[0] + m1.m[r][1] * p[1] + m1.m[r][2] * p[2] + m1.m[r][3];
                    op[3 * k + r] = 0.5f * a + 0.5f * b;
                    const f32 c = m0.m[r][0] * n[0] + m0.m[r][1] * n[1] + m0.m[r][2] * n[2];
                    const f32 d = m1.m[r][0] * n[0] + m1.m[r][1] * n[1] + m1.m[r][2] * n[2];
                    // The blended normal is not brought back to unit length.
                    on[3 * k + r] = 0.5f * c + 0.5f * d;
                }
            }
        }
        benchmark::DoNotOptimize(world.refPos.data());
        benchmark::DoNotOptimize(world.refNrm.data());
    }
    state.counters["vertices"] = kMeshes * kVertices;
}
BENCHMARK(BM_FloatBlendReference);

// 20 skeletons of 60 bones, each palette recomputed once a frame.
void BM_SkelPalette(benchmark::State& state) {
    Classes classes;
    std::mt19937 random(7);
    std::vector<std::string> names;
    std::vector<int> parents;
    for (int i = 0; i < 60; ++i) {
        names.push_back("PALBONE" + std::to_string(i));
        // A parent always comes before its son: bones 1 to 9 form a chain, and a later bone i
        // takes a parent from 0 to i - 1, so bone 12 hangs on one of 0 to 11.
        parents.push_back(i == 0 ? -1 : i < 10 ? i - 1 : int(random() % unsigned(i)));
    }
    std::vector<ResourceRecord> records;
    for (int s = 0; s < 20; ++s) records.push_back(SkelResource("PALSKEL" + std::to_string(s), SkelBlock::Tree(names, parents)));
    const std::vector<BaseObject_ZHdl> made = LoadRecords(records);
    std::vector<SkelGC_Z*> skels;
    for (const BaseObject_ZHdl& h : made) skels.push_back(dynamic_cast<SkelGC_Z*>(h.GetPtr()));
    // The bones are updated once, here. The timed loop only draws, so the cost of Update stays out
    // of the result.
    for (SkelGC_Z* s : skels) s->Update();
    DrawInfo_Z di;
    gData.FrameCount += 1;
    for (SkelGC_Z* s : skels) s->Draw(di);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        // Without a new frame number, the later passes would ask for a palette already made for
        // this frame.
        gData.FrameCount += 1;
        for (SkelGC_Z* s : skels) s->Draw(di);
        benchmark::DoNotOptimize(skels.back()->GetPalette()[0]);
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["bones"] = 20 * 60;
}
BENCHMARK(BM_SkelPalette);

// A closed latitude-longitude sphere: 16 rings of 32 segments, 960 faces.
geom::VolumeBlock SphereHull() {
    const int rings = 16, segs = 32;
    geom::VolumeBlock v;
    // The poles are single points, at index 0 and at the last index, 481; between them lie 15
    // rings of 32 points.
    v.Points.push_back({0, 1, 0, 1});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
            const f32 t = 3.14159265f * f32(r) / f32(rings), p = 6.2831853f * f32(s) / f32(segs);
            v.Points.push_back({std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p), 1});
        }
    v.Points.push_back({0, -1, 0, 1});
    const uint32_t bottom = uint32_t(v.Points.size() - 1);
    // Index of point s on ring r, with rings counted from 1. The modulo closes the seam: at(1, 32)
    // is at(1, 0), which is 1, and at(2, 0) is 33.
    auto at = [&](int r, int s) { return uint32_t(1 + (r - 1) * segs + (s % segs)); };
    std::vector<std::array<uint32_t, 3>> faces;
    // All faces turn the same way, so two neighbours run along their common edge in opposite
    // directions. Keep this when changing any of the three loops.
    for (int s = 0; s < segs; ++s) faces.push_back({0, at(1, s + 1), at(1, s)});
    for (int r = 1; r < rings - 1; ++r)
        for (int s = 0; s < segs; ++s) {
            faces.push_back({at(r, s), at(r, s + 1), at(r + 1, s)});
            faces.push_back({at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
        }
    for (int s = 0; s < segs; ++s) faces.push_back({bottom, at(rings - 1, s), at(rings - 1, s + 1)});
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;
    for (uint32_t f = 0; f < faces.size(); ++f) {
        geom::FaceRecord rec;
        for (int k = 0; k < 3; ++k) rec.Points[k] = faces[f][size_t(k)];
        v.Faces.push_back(rec);
        for (int k = 0; k < 3; ++k) {
            uint32_t a = faces[f][size_t(k)], b = faces[f][size_t((k + 1) % 3)];
            // The smaller index goes first so that both faces of an edge land on one key. Face 0
            // is {0, 2, 1} and face 31 is {0, 1, 32}: both give the key (0, 1).
            if (a > b) std::swap(a, b);
            edges[{a, b}].push_back(f);
        }
    }
    // An edge record holds its two faces, then its two points. On this closed hull every edge has
    // two faces, so 960 * 3 / 2 = 1440 edges are written.
    for (const auto& e : edges)
        if (e.second.size() == 2) v.Edges.push_back(geom::EdgeRecord{{e.second[0], e.second[1]}, {e.first.first, e.first.second}});
    return v;
}

void BM_DrawVolume(benchmark::State& state) {
    Classes classes;
    auto r = std::make_unique<GCRenderer_Z>();
    if (!r->Init(640, 480)) {
        state.SkipWithError("renderer not initialised");
        return;
    }
    gData.MainRdr = r.get();
    ResourceRecord rec("MeshData_Z", "BENCHHULL");
    rec.ResourceLinks().InstanceBlock(0, 1, 1, 1, 1);
    SphereHull().Write(rec.Data());
    const std::vector<BaseObject_ZHdl> made = LoadRecords({rec});
    MeshDataGC_Z* d = made.empty() ? nullptr : dynamic_cast<MeshDataGC_Z*>(made[0].GetPtr());
    if (!d) {
        state.SkipWithError("hull not loaded");
        return;
    }
    DrawInfo_Z di;
    const Vec3f offset(0.3f, 5.0f, 0.2f);
    auto once = [&] {
        // Each pass starts from an empty primitive list and a reset block pool; otherwise lists
        // and blocks would pile up from one pass to the next. The two blocks have room for 4096
        // and 6144 entries of 12, the same limits that DrawVolume is given.
        r->PrimList.SetSize(0, true);
        r->ResetBlockPool();
        const s16 qb = r->AllocBlock(12 * 4096), cb = r->AllocBlock(12 * 6144);
        return d->DrawVolume(di, offset, -1, qb, 4096, cb, 6144);
    };
    once();  // the display lists grow here
    const u32 before = MemManager.GetFrameNbAlloc();
    s32 last = 0;
    for (auto _ : state) {
        last = once();
        benchmark::DoNotOptimize(last);
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["faces"] = d->GetVolume().GetFaces().GetSize();
    // The result is treated as the index of the last draw, starting from the -1 passed in: 0
    // counts as one draw, -1 as none.
    state.counters["draws"] = last + 1;
    // Cleared before r is destroyed at the end of the scope, so the global never points to a dead
    // renderer.
    gData.MainRdr = nullptr;
}
BENCHMARK(BM_DrawVolume);

}  // namespace
