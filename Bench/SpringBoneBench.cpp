// The spring bones' frame: 20 skeletons, each with 8 dynamic bones in two chains of 4 below the
// hips (so the long-chain step of 0.012 s applies), stepped at 1/15 s (6 sub-steps), the node
// moving a little every frame and one sphere force added per frame:
//   - SpringBones: DynamicAnim2_Z::Update of the 20 skeletons (forces, integration, the bones
//     turned toward their tips and the skeleton updated below them);
//   - PlainSprings: the same point masses written here as a bare loop (gravity, spring to the
//     rest tip, damping, explicit steps) without bones or rotations: the floor of the maths.
// One iteration is one frame of the 20 skeletons. Goal: under 20 microseconds per skeleton (the
// "skeletons" counter is the rate per CPU second). The
// "allocs" counter counts engine allocations during the timed frames: it must stay 0.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/SkelRecord.h"

namespace {

constexpr int kSkeletons = 20;
constexpr f32 kFrame = 1.0f / 15.0f;

struct BenchObject : Object_Z {};

struct Scene {
    std::vector<DynamicAnim2_Z*> springs;
    std::vector<Node_Z*> nodes;

    Scene() {
        MathInitTables();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.AnimationMgr = new AnimationManager_Z;
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new BenchObject); });
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("Skel_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("DynamicAnim_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("DynamicAnim2_Z", "DynamicAnim_Z", DynamicAnim2_Z::NewObject);
        const std::vector<std::string> names = {"SOL",  "HIPS", "DYN1", "DYN2", "DYN3",
                                                "DYN4", "DYN5", "DYN6", "DYN7", "DYN8"};
        const std::vector<int> parents = {-1, 0, 1, 2, 3, 4, 1, 6, 7, 8};
        SkelBlock block = SkelBlock::Tree(names, parents);
        for (size_t i = 0; i < block.Bones.size(); ++i) block.Bones[i].Translation[1] = 0.25f;
        block.Bones[6].Translation[0] = 0.3f;
        ByteWriter skelBytes;
        skelBytes.U32(0).F32(1).F32(1).F32(1).F32(1);
        block.Write(skelBytes);
        Object_Z* object = static_cast<Object_Z*>(c.NewObject("Object_Z").GetPtr());
        object->SetType(OBJ_SKIN);
        for (int s = 0; s < kSkeletons; ++s) {
            Skel_Z* skel = static_cast<Skel_Z*>(c.NewObject(Name_Z("Skel_Z"), Name_Z("BENCHSKEL")).GetPtr());
            ReadCursor_Z cursor(skelBytes.Data(), skelBytes.Size());
            skel->Load(cursor);
            skel->EndLoad();
            skel->Update();
            Node_Z* node = static_cast<Node_Z*>(c.NewObject("Node_Z").GetPtr());
            node->SetObject(object);
            node->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
            node->InitNode(false);
            DynamicAnim2_Z* d = static_cast<DynamicAnim2_Z*>(c.NewObject("DynamicAnim2_Z").GetPtr());
            d->Init();
            d->SetSkel(skel);
            d->SetNode(node);
            d->Activate();
            springs.push_back(d);
            nodes.push_back(node);
        }
    }
    ~Scene() {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        delete gData.AnimationMgr;
        delete gData.MatrixBuffer;
        gData.ClassMgr = nullptr;
        gData.AnimationMgr = nullptr;
        gData.MatrixBuffer = nullptr;
    }
    void Frame(int f) {
        for (size_t i = 0; i < springs.size(); ++i) {
            Node_Z* n = nodes[i];
            n->SetTranslation(Vec3f(0.02f * static_cast<f32>(f % 50), 0.0f, 0.0f));
            n->Changed();
            n->InitNode(false);
            springs[i]->AddSphericForce(Sphere_Z(Vec3f(0.0f, 1.0f, 0.2f), 0.5f), 3.0f, 1.0f);
            springs[i]->Update(kFrame);
        }
    }
};

void BM_SpringBones(benchmark::State& state) {
    Scene scene;
    if (scene.springs.empty() || scene.springs[0]->GetNbDesc() != 8 || scene.springs[0]->GetSubStep() != 0.012f) {
        state.SkipWithError("the skeletons do not have 8 dynamic bones in long chains");
        return;
    }
    int f = 0;
    for (int i = 0; i < 10; ++i) scene.Frame(f++);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) scene.Frame(f++);
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["substeps"] = scene.springs[0]->GetLastSubSteps();
    // Skeletons stepped per second of CPU time: 1e6 / this is the time of one skeleton in microseconds.
    state.counters["skeletons"] = benchmark::Counter(kSkeletons, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainSprings(benchmark::State& state) {
    struct Tip {
        Vec3f p, v, rest;
    };
    std::vector<Tip> tips(kSkeletons * 8);
    for (size_t i = 0; i < tips.size(); ++i) {
        const Vec3f rest(0.1f * static_cast<f32>(i % 8), 0.25f * static_cast<f32>(i % 4 + 1), 0.0f);
        tips[i] = {rest, Vec3f(0, 0, 0), rest};
    }
    for (auto _ : state) {
        const f32 h = kFrame / 6.0f;
        for (int step = 0; step < 6; ++step)
            for (Tip& t : tips) {
                const Vec3f f = Vec3f(0.0f, -9.81f, 0.0f) + (t.rest - t.p) * 200.0f - t.v * 25.0f;
                t.v = t.v + f * h;
                t.p = t.p + t.v * h;
            }
        benchmark::DoNotOptimize(tips.data());
    }
}

}  // namespace

BENCHMARK(BM_SpringBones);
BENCHMARK(BM_PlainSprings);
