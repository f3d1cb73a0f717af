// The per-frame update of 20 skeletons of 60 bones (Skel_Z::Update: an iterative walk on an
// explicit stack, matrices from the shared pool) against the plain recursive walk over the same
// bones doing the same bone computation. The "allocs" counter is the number of engine
// allocations made during the timed loop: it must stay 0.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/SkelRecord.h"

namespace {

constexpr int kSkeletons = 20;
constexpr int kBones = 60;

struct Skeletons {
    std::vector<Skel_Z*> skels;
    Skeletons() {
        MathInitTables();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.AnimationMgr = new AnimationManager_Z;
        // A spine of 10 bones, the others hung on earlier bones (a fixed seed: the same trees).
        std::mt19937 random(7);
        std::vector<std::string> names;
        std::vector<int> parents;
        for (int i = 0; i < kBones; ++i) {
            names.push_back("BENCHBONE" + std::to_string(i));
            parents.push_back(i == 0 ? -1 : i < 10 ? i - 1 : static_cast<int>(random() % static_cast<unsigned>(i)));
        }
        SkelBlock block = SkelBlock::Tree(names, parents);
        for (BoneRecord& b : block.Bones) {
            b.Translation[1] = 0.5f;
            b.Rotation[2] = 0.0998f;
            b.Rotation[3] = 0.995f;
        }
        ByteWriter w;
        w.U32(0).F32(1).F32(1).F32(1).F32(1);
        block.Write(w);
        for (int s = 0; s < kSkeletons; ++s) {
            Skel_Z* skel = new Skel_Z;
            ReadCursor_Z c(w.Vector().data(), w.Vector().size());
            skel->Load(c);
            skel->EndLoad();
            skels.push_back(skel);
        }
    }
    ~Skeletons() {
        for (Skel_Z* s : skels) delete s;
        delete gData.AnimationMgr;
        delete gData.MatrixBuffer;
        gData.AnimationMgr = nullptr;
        gData.MatrixBuffer = nullptr;
    }
};

// The reference: each son of a bone computed, then its own sons, by recursion.
void RecursiveUpdate(BoneNode_Z* parent) {
    for (BoneNode_Z* s = parent->GetHeadSon(); s; s = s->GetNext()) {
        s->TakeWorldMatrix();
        s->UpdateTM(parent);
        s->EnableBoneFlag(BONE_INVERSE_STALE | BONE_ROT_UPDATED);
        RecursiveUpdate(s);
    }
}

void BM_SkelUpdate(benchmark::State& state) {
    Skeletons world;
    for (Skel_Z* s : world.skels) s->Update();  // the first update may grow what it keeps
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        for (Skel_Z* s : world.skels) s->Update();
        benchmark::DoNotOptimize(world.skels.back()->GetBoneNode(0));
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["bones"] = kSkeletons * kBones;
}
BENCHMARK(BM_SkelUpdate);

void BM_RecursiveReference(benchmark::State& state) {
    Skeletons world;
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        for (Skel_Z* s : world.skels) RecursiveUpdate(s->GetRootNode());
        benchmark::DoNotOptimize(world.skels.back()->GetBoneNode(0));
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["bones"] = kSkeletons * kBones;
}
BENCHMARK(BM_RecursiveReference);

}  // namespace
