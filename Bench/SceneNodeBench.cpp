// The node update of a 10,000-node tree with 2% of its nodes moved per frame, against a full
// recompute of every node (InitNode from the root), on a wide tree (/1: 100 branches of 99 leaves)
// and a deep one (/0: ten sons a node); and 10^6 matrix id take/give-back pairs of the
// pool against the same pairs on a standard vector used as a free-id stack.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

struct Tree {
    ClassManager_Z registry;
    std::vector<Node_Z*> nodes;
    Node_Z* root = nullptr;
    // wide: 100 branches of 99 leaves; otherwise levels of 10 sons (1 + 10 + 100 + 1,000 + 8,889
    // leaves spread over the last level): 10,000 nodes either way.
    explicit Tree(bool wide) {
        MathInitTables();
        gData.ClassMgr = &registry;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        registry.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        root = New(nullptr, 0);
        if (wide) {
            for (int b = 0; b < 100; ++b) {
                Node_Z* branch = New(root, static_cast<float>(b));
                for (int l = 0; l < 99; ++l) New(branch, static_cast<float>(l));
            }
        } else {
            std::vector<Node_Z*> level{root};
            while (nodes.size() < 10000) {
                std::vector<Node_Z*> next;
                for (Node_Z* p : level)
                    for (int i = 0; i < 10 && nodes.size() < 10000; ++i) next.push_back(New(p, static_cast<float>(i)));
                level = next;
            }
        }
        root->Changed();
        root->Update();
    }
    Node_Z* New(Node_Z* parent, float x) {
        Node_Z* n = static_cast<Node_Z*>(registry.NewObject("Node_Z").GetPtr());
        n->SetTranslation(Vec3f(x, 1, 0));
        if (parent) parent->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        nodes.push_back(n);
        return n;
    }
    ~Tree() {
        for (Node_Z* n : nodes) registry.DeleteHandle(n->GetHandle());
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
    }
};

void BM_NodeUpdateTwoPercentMoved(benchmark::State& state) {
    Tree t(state.range(0) != 0);
    std::mt19937 rng(5);
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.01f;
        for (int i = 0; i < 200; ++i) {
            Node_Z* n = t.nodes[1 + rng() % (t.nodes.size() - 1)];
            n->SetTranslation(Vec3f(step, n->GetTranslation().y, 0));
            n->Changed();
        }
        t.root->Update();
        benchmark::DoNotOptimize(t.root->GetWorldMatrixPtr());
    }
}
BENCHMARK(BM_NodeUpdateTwoPercentMoved)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_NodeFullRecompute(benchmark::State& state) {
    Tree t(state.range(0) != 0);
    std::mt19937 rng(5);
    float step = 0.0f;
    for (auto _ : state) {
        step += 0.01f;
        for (int i = 0; i < 200; ++i) {
            Node_Z* n = t.nodes[1 + rng() % (t.nodes.size() - 1)];
            n->SetTranslation(Vec3f(step, n->GetTranslation().y, 0));
        }
        t.root->InitNode(false);
        benchmark::DoNotOptimize(t.root->GetWorldMatrixPtr());
    }
}
BENCHMARK(BM_NodeFullRecompute)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The engine allocator counts every allocation and reallocation: none may happen after the
// pool's construction (the "allocations" counter is their number over the whole run).
void BM_PoolTakeAndGiveBack(benchmark::State& state) {
    Mat4x4Buffer_Z pool;
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            const u16 id = pool.GetNewMatrix();
            benchmark::DoNotOptimize(id);
            pool.RemoveMatrix(id);
        }
    }
    const u32 allocations = MemManager.GetFrameNbAlloc() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the pool allocated after its construction");
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_PoolTakeAndGiveBack)->Unit(benchmark::kMillisecond);

// The same pairs on std::vector stacks of free ids and free matrices (reserved up front).
void BM_StdVectorFreeListTakeAndGiveBack(benchmark::State& state) {
    std::vector<Mat4x4> matrices(User_NbMatrix);
    std::vector<u16> freeIds, freeEntries, entryOfId(User_NbMatrix / 3);
    freeIds.reserve(User_NbMatrix);
    freeEntries.reserve(User_NbMatrix);
    for (int i = User_NbMatrix / 3 - 1; i >= 0; --i) freeIds.push_back(static_cast<u16>(i));
    for (int i = 0; i < User_NbMatrix; ++i) freeEntries.push_back(static_cast<u16>(i));
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            const u16 e = freeEntries.back();
            freeEntries.pop_back();
            matrices[e].SetIdentity();
            const u16 id = freeIds.back();
            freeIds.pop_back();
            entryOfId[id] = e;
            benchmark::DoNotOptimize(id);
            freeEntries.push_back(entryOfId[id]);
            freeIds.push_back(id);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StdVectorFreeListTakeAndGiveBack)->Unit(benchmark::kMillisecond);

}  // namespace
