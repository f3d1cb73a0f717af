// The fishing game's frame with 32 fish items and a pointer that misses the world every frame, so
// that each frame casts once along the pointer's ray and ten times more in the bisection towards
// the camera's direction:
//   - FishingFrame: the mission's whole frame (gauge, pointer, aim casts, releases, the items'
//     travel and fade, the hand);
//   - ElevenWorldQueries: the same eleven segment queries issued alone on the same world (the
//     directions the frame cast, recorded once);
//   - ElevenCastsOneGathering: the same eleven segments asked of one gathering of the world's
//     nodes over their common box, as the frame's aim casts them;
//   - ItemPassKeptBoxes: the items' hook points as the frame reads them (the box's centre kept
//     at set-up, through the item node's matrix), each tested against the hand;
//   - ItemPassByName: the same pass written plainly, looking each item's box up by its name in
//     the item's level of detail every time.
// Goals: the frame within 1.3 times the eleven queries issued alone; the kept boxes at least 3 times faster
// than the lookups by name; no engine allocation in the timed frames (counter "allocs",
// Tests/Support/ZAllocSpy.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Agents/LodMoveZone_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/Items/IT_FishMove_G.h"
#include "Game/MiniGames/Mission_Wii_Fish.h"
#include "Tests/Support/MiniGameFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
constexpr s32 kFishItems = 32;
constexpr s32 kQueries = 1 + FISH_BISECTIONS;
constexpr f32 kFishDt = 0.02f;

// The game, recording the segments its aim casts in the first frame.
class RecordingFishing : public Mission_Wii_Fish {
public:
    bool Recording = true;
    s32 Recorded = 0;
    Vec3f From[kQueries];
    Vec3f Along[kQueries];

protected:
    bool Cast(const Vec3f& p, const Vec3f& dir, Vec3f& hit) override {
        if (Recording && Recorded < kQueries) From[Recorded] = p, Along[Recorded] = dir, ++Recorded;
        return Mission_Wii_Fish::Cast(p, dir, hit);
    }
};

// The hook box's name as the data gives it (read at run time, as a plain pass would).
char gHookNameText[16] = "ACCROCHE";

struct FishingBenchLevel : MiniGameTest {
    void TestBody() override {}
    void RegisterMore(ClassManager_Z& c) override {
        MiniGameTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("IT_FishMove_G")) < 0) c.RegisterClass("IT_FishMove_G", "ObjectMove_Z", IT_FishMove_G::NewObject);
    }
    static BoxCol_Z Box(const char* name, const Vec3f& centre, const Vec3f& extents) {
        BoxCol_Z box;
        for (s32 r = 0; r < 3; ++r)
            for (s32 k = 0; k < 4; ++k) box.Box.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        box.Box.SetCenter(centre);
        box.Box.Extents = extents;
        box.Box.Radius = std::sqrt(extents * extents);
        box.Name = Name_Z(name);
        return box;
    }
    // A fish item: its body box and its hook box ("ACCROCHE") in its level of detail.
    void Fish(const std::string& name, const char* cls, const Vec3f& at) {
        Build({{name.c_str(), nullptr, LevelObjectEntry::NODE, nullptr, nullptr, at}});
        Node_Z* node = Named(name);
        ItemsLod* lod = GiveLod(node, nullptr);
        lod->GetColBoxes().Add(Box("BODY", Vec3f(0.0f, 0.05f, 0.0f), Vec3f(0.15f, 0.05f, 0.06f)));
        lod->GetColBoxes().Add(Box("ACCROCHE", Vec3f(0.0f, 0.05f, 0.0f), Vec3f(0.05f, 0.05f, 0.05f)));
        auto* f = dynamic_cast<IT_FISH_G*>(scripts->NewAgent(Name_Z(cls), nullptr).GetPtr());
        if (!f) return;
        Node_ZHdl h = H(node);
        f->UseNode(h);
        node->SetAgent(Agent_ZHdl(f->GetHandle()));
        f->RegisterWithGame(Game);
    }
    void Up() {
        SetUp();
        IT_FISH_G::Instances().Flush();
        for (const char* cls : {"IT_FISH_GOOD01", "IT_FISH_BAD01", "IT_FISH_BAD02"}) gData.ClassMgr->CloneClass(cls, "IT_FISH_G");
        gMiniGameHooks.PlayParticle = [](const char*, Node_Z*, const Vec3f&) {};
        gMiniGameHooks.ButtonState = [](const char*, f32& held) {
            held = 0.0f;
            return false;
        };
        Motion = {{"WII_RPOINT_X", 0.5f}, {"WII_RPOINT_Y", 0.5f}};
        CameraAt(Vec3f(0, 5, -5));
        Viewport_Z* vp = Rdr->GetViewport(0);
        vp->SetPosAndSize(0, 0, 640, 480);
        vp->HSize = vp->VSize = vp->DFov = 400.0f;
        // The camera looks up, over everything of the level: both rays miss.
        Build({{"FISH", nullptr, LevelObjectEntry::VOLUME, "ANIMWATER", "MissionVolumeAgent_G"},
               {"CAMERA_POS", "FISH", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 5, -5)},
               {"CAMERA_TARGET", "FISH", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 8, 10)},
               {"POS_DEPART", "FISH"}, {"POINTEUR", "FISH"}, {"LIGHT_CAISSE", "FISH"},
               {"P0", "POS_DEPART", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)},
               {"P1", "POS_DEPART", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 1)},
               {"P2", "POS_DEPART", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 2)}});
        for (s32 i = 0; i < kFishItems; ++i)
            Fish("F" + std::to_string(i), i % 2 ? "IT_FISH_BAD01" : "IT_FISH_GOOD01", Vec3f(-30.0f, 0, 0.2f * static_cast<f32>(i)));
        Materials("FISH", 1);
        Hero(Vec3f(0, 0, 0));
        Fishing = Begin<RecordingFishing>("FISH", MISSION_TYPE_WII_FISH);
        if (!Fishing) return;
        Fishing->TotalTime = 1e9f;
        // Past the first releases: fish travel and fade in every timed frame.
        for (s32 f = 0; f < 50; ++f) Fishing->Update(kFishDt, false);
        Fishing->Recording = false;
    }
    void Down() {
        Fishing = nullptr;
        TearDown();
        IT_FISH_G::Instances().Flush();
    }
    World_Z* WorldOfHero() {
        Player_G* p = MiniGameTools_G::MainPlayer();
        const Node_Z* n = p ? static_cast<const Node_Z*>(p->GetNode().GetPtr()) : nullptr;
        return n && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(n->GetWorldId()) : nullptr;
    }
    static Node_Z* NodeOfItem(const InfosWiiFishObjects& r) { return r.Agent ? static_cast<Node_Z*>(r.Agent->GetNode().GetPtr()) : nullptr; }

    RecordingFishing* Fishing = nullptr;
    s32 Sink = 0;
};

template <class F> void FishingTimed(benchmark::State& state, F frame) {
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) frame();
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
}

void FishingFrame(benchmark::State& state) {
    FishingBenchLevel level;
    level.Up();
    if (!level.Fishing || level.Fishing->Recorded != kQueries) {
        state.SkipWithError("the game did not cast eleven times");
        level.Down();
        return;
    }
    FishingTimed(state, [&] {
        level.Fishing->Update(kFishDt, false);
        benchmark::DoNotOptimize(level.Fishing->Casts);
    });
    state.counters["casts"] = static_cast<double>(level.Fishing->Casts);
    level.Down();
}

void ElevenWorldQueries(benchmark::State& state) {
    FishingBenchLevel level;
    level.Up();
    World_Z* world = level.WorldOfHero();
    if (!level.Fishing || !world) {
        state.SkipWithError("no game or no world");
        level.Down();
        return;
    }
    FishingTimed(state, [&] {
        s32 hits = 0;
        for (s32 i = 0; i < level.Fishing->Recorded; ++i) {
            ColLineResult_Z res;
            if (world->GetCollisionLines(Segment_Z(level.Fishing->From[i], level.Fishing->Along[i], FISH_RAY_LENGTH), res, FISH_RAY_MASK, 0) && res.Hit) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    });
    level.Down();
}

// The same eleven segments asked of one gathering over the box of all of them (how the game's aim
// now casts): the frame's own cost beyond its casts shows against this row.
void ElevenCastsOneGathering(benchmark::State& state) {
    FishingBenchLevel level;
    level.Up();
    World_Z* world = level.WorldOfHero();
    if (!level.Fishing || !world) {
        state.SkipWithError("no game or no world");
        level.Down();
        return;
    }
    const RecordingFishing& f = *level.Fishing;
    Vec2f lo(f.From[0].x, f.From[0].z), hi = lo;
    for (s32 i = 0; i < f.Recorded; ++i) {
        const f32 x = f.From[i].x + FISH_RAY_LENGTH * f.Along[i].x, z = f.From[i].z + FISH_RAY_LENGTH * f.Along[i].z;
        lo.x = std::min(lo.x, std::min(x, f.From[i].x)), hi.x = std::max(hi.x, std::max(x, f.From[i].x));
        lo.y = std::min(lo.y, std::min(z, f.From[i].z)), hi.y = std::max(hi.y, std::max(z, f.From[i].z));
    }
    FishingTimed(state, [&] {
        LodMoveZone_Z zone(world);
        world->GetCollisionZone(zone.Zone, lo, hi, NODE_COLLIDES, 0);
        s32 hits = 0;
        for (s32 i = 0; i < f.Recorded; ++i) {
            ColLineResult_Z res;
            bool covered = false;
            world->GetCollisionLinesGathered(zone.Zone, Segment_Z(f.From[i], f.Along[i], FISH_RAY_LENGTH), res, FISH_RAY_MASK, 0, covered);
            hits += covered && res.Hit;
        }
        benchmark::DoNotOptimize(hits);
    });
    level.Down();
}

f32 FishingReach(const Vec3f& a, const Vec3f& b) {
    const f32 dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

void ItemPassKeptBoxes(benchmark::State& state) {
    FishingBenchLevel level;
    level.Up();
    if (!level.Fishing) return level.Down();
    Mission_Wii_Fish& m = *level.Fishing;
    FishingTimed(state, [&] {
        s32 near = 0;
        for (s32 i = 0; i < m.Items.GetSize(); ++i)
            if (FishingReach(m.HookInWorld(m.Items[i]), m.HandPoint) < 0.1f) ++near;
        benchmark::DoNotOptimize(near);
    });
    level.Down();
}

void ItemPassByName(benchmark::State& state) {
    FishingBenchLevel level;
    level.Up();
    if (!level.Fishing) return level.Down();
    Mission_Wii_Fish& m = *level.Fishing;
    FishingTimed(state, [&] {
        benchmark::DoNotOptimize(gHookNameText);
        s32 near = 0;
        for (s32 i = 0; i < m.Items.GetSize(); ++i) {
            const InfosWiiFishObjects& r = m.Items[i];
            Node_Z* node = FishingBenchLevel::NodeOfItem(r);
            Vec3f hook = r.Position;
            if (node && node->GetWorldMatrixPtr()) {
                Vec3f centre(0.0f, 0.0f, 0.0f);
                if (const Lod_Z* lod = dynamic_cast<const Lod_Z*>(node->GetObject())) {
                    Name_Z name;
                    name.SetName(gHookNameText);
                    s32 at = 0;
                    if (const BoxCol_Z* box = lod->ItBox(at, name)) centre = box->Box.GetCenter();
                }
                hook = node->GetWorldMatrix() * centre;
            }
            if (FishingReach(hook, m.HandPoint) < 0.1f) ++near;
        }
        benchmark::DoNotOptimize(near);
    });
    level.Down();
}
}  // namespace

BENCHMARK(FishingFrame);
BENCHMARK(ElevenWorldQueries);
BENCHMARK(ElevenCastsOneGathering);
BENCHMARK(ItemPassKeptBoxes);
BENCHMARK(ItemPassByName);
