// A swarm of small creatures over 600 frames at the fixed step: every creature's velocity step (its
// separation read from the zone's pair table), then each creature's integration, confinement, mode
// step (the first one refreshes the pair table for the frame) and placement.
//   - SwarmFrameWithPairTable: the frame as the game runs it;
//   - SwarmFrameBruteForce: the same frame with the table left out: every pair is measured again
//     every frame from the members' nodes, looked up through their handles, with an exact square
//     root, and the same separation is applied;
//   - LevelOfSixteenSwarms: 16 swarm zones of 32 creatures, the hero near one: the 15 others are
//     hidden and frozen by their zones' distance check and cost nothing per frame.
// Goals: the table at least 3x the brute force at 64 creatures and 2x at 256; the level at most
// 1.25x its near zone alone; no engine allocation in the timed frames (counter "allocs").
// A 256-creature swarm exceeds a zone's 64-member bound: the benchmark fills the member list itself.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Tests/Support/GroupMoveFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr f32 kDt = 1.0f / 50.0f;
constexpr int kFrames = 600;

struct SwarmBench : GroupMoveTest {
    void TestBody() override {}
    struct Zone {
        SwarmMeanGroupTriggerZone_G* Z = nullptr;
        std::vector<CreaturesGroupMove_G*> Moves;
    };
    void Up() {
        SetUp();
        PlayerAt(Vec3f(0.5f, 0, 0.5f));
    }
    void Down() {
        Zones.clear();
        Active.clear();
        TearDown();
    }
    // A mean-swarm zone at `at`, its box `half` wide each way, with n creatures spread in it.
    Zone& AddZone(s32 n, const Vec3f& at, f32 half) {
        Zone zone;
        zone.Z = static_cast<SwarmMeanGroupTriggerZone_G*>(NewNodedZone(0, "SwarmMeanGroupTriggerZone_G"));
        Node_Z* zn = zone.Z->GetZoneNode();
        zn->SetTranslation(at);
        zn->Changed();
        zn->Update();
        zone.Z->ZoneBox = UnitBox();
        zone.Z->ZoneBox.SetCenter(at);
        zone.Z->ZoneBox.Extents = Vec3f(half, 1.0f, half);
        zone.Z->ShelterBox = zone.Z->ZoneBox;
        for (s32 i = 0; i < n; ++i) {
            Agent_Z* a = static_cast<Agent_Z*>(scripts->NewAgent("GroupAgent_G").GetPtr());
            const f32 fx = static_cast<f32>(i % 16) / 16.0f - 0.5f, fz = static_cast<f32>(i / 16) / 16.0f - 0.5f;
            CreaturesGroupMove_G* m = GroupTriggerZone_G::MoveOf(a);
            Node_ZHdl nh = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("SWARMER"));
            Node_Z* node = nh;
            node->SetTranslation(at + Vec3f(fx * 2.0f * half, 0.0f, fz * 2.0f * half));
            node->Changed();
            node->Update();
            a->UseNode(nh);
            m->SetNodeObject(nh, 0);
            zone.Z->MemberList.Add(Agent_ZHdl(a->GetHandle()));
            zone.Moves.push_back(m);
        }
        zone.Z->Members = static_cast<u32>(n);
        zone.Z->PairTable.SetSize(n * n, false);
        for (s32 i = 0; i < n * n; ++i) zone.Z->PairTable[i] = GroupPair_G{};
        for (s32 i = 0; i < n; ++i) {
            zone.Moves[i]->GroupZone = GroupTriggerZone_GHdl(zone.Z->GetHandle());
            zone.Moves[i]->MemberIndex = i;
            zone.Moves[i]->BeginSwarming();
            zone.Moves[i]->Activate();
        }
        Zones.push_back(zone);
        return Zones.back();
    }
    // The move pass over one creature after the velocity steps.
    static void Integrate(CreaturesGroupMove_G* m) {
        const Vec3f p = m->GetPos(0);
        Vec3f np, dir;
        m->ComputeNewPos(p, np, dir, kDt, 0);
        static SeadZoneData_Z buffer[4];
        SeadZone_Z sz(buffer, 4, NODE_COLLIDES, NODE_HIDDEN);
        m->Update(sz, p, np, np + dir, kDt, 0);
        if (Node_Z* n = static_cast<Node_Z*>(m->GetNode(0).GetPtr())) n->Update();
    }
    // The active movers, as the manipulator manager keeps them: rebuilt when the zones' checks have
    // frozen or woken creatures, never in a frame.
    void CollectActive() {
        Active.clear();
        for (Zone& z : Zones)
            for (CreaturesGroupMove_G* m : z.Moves)
                if (m->IsActive()) Active.push_back(m);
    }
    // The game's frame: velocity steps of the active creatures, then their move pass.
    void TableFrame() {
        for (CreaturesGroupMove_G* m : Active) m->Update(kDt);
        for (CreaturesGroupMove_G* m : Active) Integrate(m);
    }
    // The same frame, every pair measured again from the nodes with an exact root.
    void BruteFrame() {
        for (Zone& z : Zones) {
            const s32 n = static_cast<s32>(z.Moves.size());
            for (s32 i = 0; i < n; ++i) {
                CreaturesGroupMove_G* m = z.Moves[i];
                m->Update(kDt);
                z.Z->PairsRefreshed = true;  // the table is not used
                Node_Z* ni = GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(z.Z->MemberList, i));
                if (!ni) continue;
                const f32 maxPush = 1.5f * m->CruiseSpeed;
                for (s32 j = 0; j < n; ++j) {
                    if (j == i) continue;
                    Node_Z* nj = GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(z.Z->MemberList, j));
                    if (!nj) continue;
                    const Vec3f off = ni->GetWorldTranslation() - nj->GetWorldTranslation();
                    const f32 d2 = off.GetNorm2();
                    if (!(d2 < 0.04f) || !(d2 > 0.0f)) continue;
                    const f32 dist = std::sqrt(d2);
                    const f32 push = std::fmin(0.2f - dist, maxPush);
                    m->Velocity = m->Velocity + off * (push / dist);
                }
                m->Velocity.y = 0.0f;
                m->Speed = m->Velocity;
            }
        }
        for (Zone& z : Zones)
            for (CreaturesGroupMove_G* m : z.Moves) {
                z.Z->PairsRefreshed = true;
                Integrate(m);
            }
    }
    std::vector<Zone> Zones;
    std::vector<CreaturesGroupMove_G*> Active;
};

template <bool Table>
void RunSwarm(benchmark::State& state) {
    SwarmBench b;
    b.Up();
    InitRandom(11);
    b.AddZone(static_cast<s32>(state.range(0)), Vec3f(0, 0, 0), 1.0f);
    b.CollectActive();
    size_t allocs = 0;
    for (auto _ : state) {
        ZAllocSpy spy;
        for (int f = 0; f < kFrames; ++f) Table ? b.TableFrame() : b.BruteFrame();
        allocs += spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    b.Down();
}

void SwarmFrameWithPairTable(benchmark::State& state) { RunSwarm<true>(state); }
void SwarmFrameBruteForce(benchmark::State& state) { RunSwarm<false>(state); }

// 16 zones of 32 (range 1) or the near zone alone (range 0).
void LevelOfSixteenSwarms(benchmark::State& state) {
    SwarmBench b;
    b.Up();
    InitRandom(13);
    const s32 zones = state.range(0) ? 16 : 1;
    for (s32 k = 0; k < zones; ++k) b.AddZone(32, Vec3f(40.0f * static_cast<f32>(k), 0, 0), 1.0f);
    // The zones' distance check with the hero at the first zone: the others hide and freeze.
    for (SwarmBench::Zone& z : b.Zones) z.Z->CheckPlayerDistNow();
    b.CollectActive();
    size_t allocs = 0;
    for (auto _ : state) {
        ZAllocSpy spy;
        for (int f = 0; f < kFrames; ++f) b.TableFrame();
        allocs += spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    b.Down();
}
}  // namespace

BENCHMARK(SwarmFrameWithPairTable)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(SwarmFrameBruteForce)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelOfSixteenSwarms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
