// The choice of the omni lights that light each drawn object: Omni_Z::SetOmnis with 64 visible
// omni records for each of 10,000 objects, against a straightforward loop that fills the same 64
// object-space records and orders them by priority with std::stable_sort before taking the first
// three that touch the object's box.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

constexpr int kObjects = 10000;
// The index is passed to InFrustrum as a u8, so more than 256 omnis would wrap around.
constexpr int kOmnis = 64;

// Adds nothing to Object_Z. One instance is shared by all the drawn nodes and supplies the flags
// that the sorting loop reads.
struct Plain : Object_Z {};

struct Scene {
    ClassManager_Z registry;
    Plain object;
    std::vector<Node_Z*> drawn;
    std::vector<Node_Z*> lights;
    // info keeps pointers to these elements. The array never moves them, which a growing vector
    // could do.
    std::array<OmniFrust_Z, kOmnis> records;
    DrawInfo_Z info;
    Box_Z box;

    Scene() {
        MathInitTables();
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        registry.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        registry.RegisterClass("Omni_Z", "ResourceObject_Z", Omni_Z::NewObject);
        object.DisableFlag(OBJ_FLAG_GROUPS);
        // Set after the group bits are cleared, so the order matters. The kinds table gives the
        // same bit to one omni in eight.
        object.EnableFlag(0x200);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(-20.0f, 20.0f);
        for (int i = 0; i < kObjects; ++i) {
            Node_Z* n = New(Vec3f(at(rng), at(rng) * 0.1f, at(rng)));
            n->SetObject(&object);
            n->Update();
            // The result is dropped. Asking for it here puts any work done on the first request
            // outside the timed loops.
            n->GetInverseWorldMatrix();
            drawn.push_back(n);
        }
        // The pattern repeats eight times over the 64 omnis: eight each of the two priorities, of
        // 0x200 and of spots, and 32 with no added flag.
        const u32 kinds[] = {0, 0, 0, OMNI_PRIORITY_1, OMNI_PRIORITY_2, 0x200, OMNI_SPOT, 0};
        for (int i = 0; i < kOmnis; ++i) {
            Omni_Z* o = static_cast<Omni_Z*>(registry.NewObject("Omni_Z").GetPtr());
            o->EnableFlag(kinds[i % 8]);
            o->SetConeAngle(0.6f);
            o->SetStart(1.0f);
            o->SetEnd(8.0f + static_cast<float>(i % 5));
            Node_Z* n = New(Vec3f(at(rng), 1.0f, at(rng)));
            n->SetObject(o);
            n->Update();
            lights.push_back(n);
            // The node must be updated first, since its world bounding sphere goes into the
            // record.
            Omni_Z::InFrustrum(info, n->GetWorldBSphere(), n, o, records[i], static_cast<u8>(i));
            info.OmniFrusts.Add(&records[i]);
        }
        box.Axes.SetRow(0, VEC3F_RIGHT);
        box.Axes.SetRow(1, VEC3F_UP);
        box.Axes.SetRow(2, VEC3F_FRONT);
        box.SetCenter(VEC3F_NULL);
        box.Extents = Vec3f(1, 1, 1);
        box.Radius = box.Extents.GetNorm();
    }
    Node_Z* New(const Vec3f& t) {
        Node_Z* n = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
        n->SetTranslation(t);
        n->Changed();
        return n;
    }
    // Registered objects are deleted first, while the registry and matrix pool still exist, then
    // the pool. The members, among them the object the nodes point to, are destroyed after this
    // body.
    ~Scene() {
        for (u32 i = 0; i < registry.GetCapacity(); ++i)
            if (registry.GetRecord(i).ObjPtr) registry.DeleteHandle(registry.GetRecordHandle(i));
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SetOmnis(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s32 total = 0;
        for (Node_Z* n : s.drawn) {
            // Only the node changes between calls; the box and the list of records are the same
            // for every object.
            s.info.Node = n;
            total += Omni_Z::SetOmnis(s.box, s.info, true, false, 0xFFFFFFFFu, 0);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SetOmnis)->Unit(benchmark::kMillisecond);

// Every record filled the same way, then ordered by priority class and cut to three.
void BM_FillAllAndSort(benchmark::State& state) {
    Scene& s = TheScene();
    std::vector<OmniStruct_Z> entries;
    // Room for every record is reserved once and clear() keeps it, so the timed loop does not
    // allocate for push_back.
    entries.reserve(kOmnis);
    for (auto _ : state) {
        s32 total = 0;
        for (Node_Z* n : s.drawn) {
            entries.clear();
            const u32 exclude = n->GetObject()->GetFlags() & OBJ_FLAG_GROUPS;
            const Mat4x4& inv = n->GetInverseWorldMatrix();
            // Lengths are multiplied by the inverse scale and squared lengths by its square. With
            // k = 0.5, a radius of 8 becomes 4 and its square goes from 64 to 16.
            const f32 k = n->GetInvWorldScale(), k2 = k * k;
            for (OmniFrust_Z& record : s.records) {
                OmniFrust_Z* r = &record;
                const u32 f = r->Omni->GetFlags();
                if (f & exclude) continue;
                OmniStruct_Z e{};
                e.Flags = f;
                e.Frust = r;
                e.Start2 = r->Start2 * k2;
                const f32 end = r->Sphere.Radius;
                // The scaled radius squared must differ from Start2 or this divides by zero. A
                // radius of 8 with Start2 = 1 and k = 1 gives 1 / 63.
                e.InvRange = 1.0f / (k2 * end * end - e.Start2);
                e.Sphere.Center = inv * Vec3f(r->Pos);
                e.Sphere.Radius = end * k;
                // Only a spot's axis is turned into object space; for other omnis it is copied as
                // it stands.
                e.Dir = (f & OMNI_SPOT) ? n->GetInverseMatRotInWorld() * Vec3f(r->Axis) : Vec3f(r->Axis);
                entries.push_back(e);
            }
            auto rank = [](const OmniStruct_Z& e) {
                return (e.Flags & OMNI_PRIORITY_1) ? 0 : (e.Flags & OMNI_PRIORITY_2) ? 1 : 2;
            };
            // Stability keeps records of equal rank in list order, so the three chosen do not
            // depend on how the sort treats ties.
            std::stable_sort(entries.begin(), entries.end(),
                             [&](const OmniStruct_Z& a, const OmniStruct_Z& b) { return rank(a) < rank(b); });
            s32 chosen = 0;
            // The loop runs on after three hits, but the count is checked first, so no further box
            // tests are made.
            for (const OmniStruct_Z& e : entries)
                if (chosen < 3 && SphereVsBox(e.Sphere, s.box)) ++chosen;
            total += chosen;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FillAllAndSort)->Unit(benchmark::kMillisecond);

}  // namespace
