// The per-game pools against plain versions written here that make the same node and agent calls:
//   - ItemCycles: 100,000 UseItem/LetItem cycles over 20 item names through the item manager;
//     PerNameFreeList: the same with a free list per name (a vector of agents each);
//   - PlayParticleNoReplay: 10,000 PlayParticle calls without replay over 50 nodes through the
//     particle manager; HashedParticles: the same with a hash table on (node, name);
//   - EmitterUpdate: one update of the 32 level sound emitters with two sounds each;
//     PlainEnvelopes: a plain loop computing the same envelopes, Doppler and motion.
// Goals: the item cycles within 1.5 times the free lists, the particle calls within 3 times the
// hash, the emitter update within 1.5 times the plain loop. The "allocs" counter counts the engine
// allocations of the timed loops (ZAllocSpy): it must stay 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Framework/ServicesForPools_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/Game_SoundMgr.h"
#include "Game/Services/ItemMgr_G.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

// In one benchmark iteration k % kNames visits the names in turn, so 100,000 cycles give each of
// the 20 names 5,000, in the same order for the item manager and the free lists.
constexpr int kNames = 20;
constexpr int kCycles = 100000;
// 10,000 calls over 50 nodes come to 200 calls per node in one iteration.
constexpr int kFxNodes = 50;
constexpr int kFxCalls = 10000;

// An item agent of the game, as the pooled items are.
struct BenchPoolItem : BaseAgent_G {
    // A net count: Sleep takes back what WakeUp adds, so balanced cycles leave it where it was.
    s32 Wakes = 0;
    void Sleep() override { --Wakes; }
    void WakeUp() override { ++Wakes; }
    static BaseObject_Z* New() { return new BenchPoolItem; }
};
// An emitter whose sound calls only count (no sound manager).
struct BenchEmitter : IT_SOUND {
    // One counter shared by the start, end, volume and pitch calls.
    s32 Calls = 0;
    static BaseObject_Z* New() { return new BenchEmitter; }

protected:
    // The count just raised doubles as the sound's number, so an emitter's starts return growing
    // values: a first start returns 1, and after one volume call the next start returns 3.
    s32 StartSound(s32) override { return ++Calls; }
    void EndSound(s32) override { ++Calls; }
    bool IsSoundPlaying(s32) override { return false; }
    void GiveVolume(s32, f32) override { ++Calls; }
    void GivePitch(s32, f32) override { ++Calls; }
};

// Stands in for the game's data lookup: the scene's template nodes, found by name.
// PoolScene::AddObject fills the list and gData.SystemDatas points here.
struct BenchDatas : SystemDatas_Z {
    std::vector<Node_ZHdl> Templates;
    // A linear search in the order of adding, so of two templates with one name the first wins.
    // The second argument is ignored, and an unknown name gives an empty handle.
    Node_ZHdl GetObjectByName(const Name_Z& name, s16) override {
        for (const Node_ZHdl& n : Templates)
            if (n->GetName() == name) return n;
        return Node_ZHdl();
    }
};

// A listener standing still at the origin that always reports success. The engine emitters reach
// it through IT_SOUND::Listener, the plain loop by a direct call.
bool BenchListener(Vec3f& pos, Vec3f& velocity) {
    pos = Vec3f(0, 0, 0);
    velocity = Vec3f(0, 0, 0);
    return true;
}

// The registry, the matrix pool, the system objects and a game on a world.
struct PoolScene {
    BenchDatas Datas;
    ABC_ScriptManager Scripts;
    Game_ZHdl Game;
    PoolScene() {
        MathInitTables();
        // The registry must be in gData before the first object is made, since NewNode, AddObject
        // and Declare all go through it.
        gData.ClassMgr = new ClassManager_Z;
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        // A null factory marks a class registered as a parent of others; no benchmark asks for an
        // instance of it by name. Where a parent is registered here, it comes before the classes
        // that name it.
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Object_Z); });
        c.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("ObjectDatas_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        c.RegisterClass("Particles_Z", "Object_Z", Particles_Z::NewObject);
        c.RegisterClass("PlayParticles_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("SuperSpray_Z", "PlayParticles_Z", SuperSpray_Z::NewObject);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("LodAgent_Z", "Agent_Z", nullptr);
        c.RegisterClass("BaseAgent_G", "LodAgent_Z", nullptr);
        c.RegisterClass("ParticlesAgent_Z", "Agent_Z", ParticlesAgent_Z::NewObject);
        c.RegisterClass("LodMove_Z", "BaseObject_Z", LodMove_Z::NewObject);
        c.RegisterClass("IT_SOUND", "Agent_Z", BenchEmitter::New);
        // gData borrows the addresses of these two members, so the destructor clears the pointers
        // without deleting them.
        gData.ScriptMgr = &Scripts;
        gData.SystemDatas = &Datas;
        World_ZHdl world = c.NewObject(Name_Z("World_Z"), Name_Z("W"));
        world->Root = c.NewObject(Name_Z("Node_Z"), Name_Z("ROOT"));
        Game = Game_ZHdl(c.NewObject(Name_Z("Game_Z")));
        Game->World = world;
        InstallGamePoolHooks();
        // A static pointer to a free function, so it stays valid after this scene is gone.
        IT_SOUND::Listener = &BenchListener;
    }
    // Tears down in the reverse sense of the constructor: the hooks go while the registry and the
    // objects still exist, then the objects, then the registry and the matrix pool. The members
    // Datas and Scripts are destroyed after this body, so they are still alive while the objects
    // are deleted.
    ~PoolScene() {
        RemoveGamePoolHooks();
        // Walks the whole table by capacity, since live records may have gaps between them; a
        // record with a null ObjPtr is skipped.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        delete gData.MatrixBuffer;
        // Each benchmark builds its own scene, and the next constructor sets these four pointers
        // again.
        gData.ClassMgr = nullptr;
        gData.MatrixBuffer = nullptr;
        gData.SystemDatas = nullptr;
        gData.ScriptMgr = nullptr;
    }
    // Makes a placed node and updates it at once, before any timing. The registry owns it, so the
    // raw pointer is good until the scene is destroyed. Names may repeat: FxNodes makes 50 nodes
    // with the same one, told apart by pointer.
    Node_Z* NewNode(const char* name, const Vec3f& p = Vec3f(0, 0, 0)) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)).GetPtr());
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        return n;
    }
    // Adds a template: a node and its object under one name, listed in Datas so that
    // GetObjectByName finds the node.
    void AddObject(const char* name, u16 type) {
        Node_Z* n = NewNode(name);
        // Particle templates need the derived class for their element list; other types are a
        // plain Object_Z told apart by SetType.
        Object_Z* o = type == OBJ_PARTICLES ? static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("Particles_Z"), Name_Z(name)).GetPtr())
                                            : static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("Object_Z"), Name_Z(name)).GetPtr());
        o->SetType(type);
        // The cast is valid because the same test on type chose Particles_Z above. One default
        // element keeps the list from being empty.
        if (type == OBJ_PARTICLES) static_cast<Particles_Z*>(o)->Elements.Add(ParticlesEle_Z());
        n->SetObject(o);
        Datas.Templates.push_back(Node_ZHdl(n->GetHandle()));
    }
    // Registers a manager class, makes one instance and declares it to the game. The function make
    // must build a T, because the result of the cast is used straight away. The registry owns the
    // instance.
    template <class T> T* Declare(const char* cls, BaseObject_Z* (*make)()) {
        gData.ClassMgr->RegisterClass(cls, "ObjectGame_Z", make);
        T* m = dynamic_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        Game->DeclareObjectGame(ObjectGame_ZHdl(m->GetHandle()));
        return m;
    }
};

// Gives each item name both a class and a template, which is why PerNameFreeList can pass the same
// name twice to CreateAgentForSystemObject.
std::vector<Name_Z> ItemNames(PoolScene& scene) {
    std::vector<Name_Z> names;
    for (int i = 0; i < kNames; ++i) {
        char text[16];
        // Gives IT_BENCH00 to IT_BENCH19: 10 characters and the terminator, 11 of the 16 bytes.
        std::snprintf(text, sizeof text, "IT_BENCH%02d", i);
        gData.ClassMgr->RegisterClass(text, "BaseAgent_G", BenchPoolItem::New);
        scene.AddObject(text, OBJ_ROTSHAPE);
        names.push_back(Name_Z(text));
    }
    return names;
}

void ItemCycles(benchmark::State& state) {
    PoolScene scene;
    const std::vector<Name_Z> names = ItemNames(scene);
    ItemMgr_G* items = scene.Declare<ItemMgr_G>("ItemMgr_G", ItemMgr_G::NewObject);
    // Two instances of each name made before timing.
    for (const Name_Z& n : names) {
        // Both are held at once, so the second request cannot be met with the first instance. The
        // timed loop holds one at a time and so finds instances ready.
        const Agent_ZHdl a = items->UseItem(n), b = items->UseItem(n);
        items->LetItem(a, n);
        items->LetItem(b, n);
    }
    // Created after the warm-up, so that the allocations made there are not counted.
    ZAllocSpy spy;
    for (auto _ : state) {
        for (int k = 0; k < kCycles; ++k) {
            const Name_Z& n = names[static_cast<size_t>(k % kNames)];
            const Agent_ZHdl a = items->UseItem(n);
            items->LetItem(a, n);
        }
    }
    // A total over all iterations, not an average, so a single allocation anywhere in the run
    // shows.
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.SetItemsProcessed(state.iterations() * kCycles);
}

void PerNameFreeList(benchmark::State& state) {
    PoolScene scene;
    const std::vector<Name_Z> names = ItemNames(scene);
    struct List {
        Name_Z Name;
        std::vector<Agent_ZHdl> Free;
    };
    std::vector<List> lists;
    for (const Name_Z& n : names) {
        List l{n, {}};
        // Two agents per name, as many as ItemCycles prepares. The timed loop pops one and pushes
        // it back, so the vector never grows beyond two and never reallocates.
        for (int i = 0; i < 2; ++i) l.Free.push_back(scene.Game->CreateAgentForSystemObject(n, n, Node_ZHdl(), ITEM_MGR_NODE_FLAGS, 0));
        lists.push_back(l);
    }
    ZAllocSpy spy;
    for (auto _ : state) {
        for (int k = 0; k < kCycles; ++k) {
            const Name_Z& n = names[static_cast<size_t>(k % kNames)];
            List* list = nullptr;
            // Always finds a list, because the name comes from the same vector the lists were
            // built from.
            for (List& l : lists)
                if (l.Name == n) list = &l;
            // Last in, first out: the agent just returned is the next one taken for that name. The
            // handle is copied before pop_back destroys its element.
            const Agent_ZHdl a = list->Free.back();
            list->Free.pop_back();
            Agent_Z* agent = a;
            static_cast<Node_Z*>(agent->GetNode())->UnHide(false);
            // The flag test comes first, so the dynamic_cast is paid just for agents marked as
            // game agents.
            if (BaseAgent_G* g = agent->HasFlag(KIND_GAME_AGENT) ? dynamic_cast<BaseAgent_G*>(agent) : nullptr) g->WakeUp();
            // The way back mirrors the way out, hide and then sleep, before the agent returns to
            // its list.
            static_cast<Node_Z*>(agent->GetNode())->Hide(false);
            if (BaseAgent_G* g = agent->HasFlag(KIND_GAME_AGENT) ? dynamic_cast<BaseAgent_G*>(agent) : nullptr) g->Sleep();
            list->Free.push_back(a);
        }
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.SetItemsProcessed(state.iterations() * kCycles);
}

// The nodes stand at x = 0 to 49 and share one name, so it is the pointer that identifies the
// owner of an effect.
std::vector<Node_Z*> FxNodes(PoolScene& scene) {
    std::vector<Node_Z*> nodes;
    for (int i = 0; i < kFxNodes; ++i) nodes.push_back(scene.NewNode("OWNER", Vec3f(static_cast<f32>(i), 0, 0)));
    return nodes;
}

void PlayParticleNoReplay(benchmark::State& state) {
    PoolScene scene;
    for (const char* name : {"FX_RunGrass", "FX_Slide", "FX_RunEarth", "FX_RunEarthMouse", "FX_BENCH"}) scene.AddObject(name, OBJ_PARTICLES);
    GameParticleMgr_G* fx = scene.Declare<GameParticleMgr_G>("GameParticleMgr_G", GameParticleMgr_G::NewObject);
    const std::vector<Node_Z*> nodes = FxNodes(scene);
    const Name_Z name("FX_BENCH");
    // A first pass with replay on starts the effect on each node. The timed calls pass false for
    // the same pairs of name and node, so they measure asking again for an effect already started.
    for (Node_Z* n : nodes) fx->PlayParticle(name, n, true, nullptr, -1, nullptr);
    ZAllocSpy spy;
    for (auto _ : state) {
        for (int k = 0; k < kFxCalls; ++k) benchmark::DoNotOptimize(fx->PlayParticle(name, nodes[static_cast<size_t>(k % kFxNodes)], false, nullptr, -1, nullptr));
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.SetItemsProcessed(state.iterations() * kFxCalls);
}

void HashedParticles(benchmark::State& state) {
    PoolScene scene;
    scene.AddObject("FX_BENCH", OBJ_PARTICLES);
    const std::vector<Node_Z*> nodes = FxNodes(scene);
    const Name_Z name("FX_BENCH");
    struct Entry {
        ParticlesAgent_ZHdl Agent;
        f32 StaleTime;
    };
    // The standard library has no hash for std::pair, so the map needs this one. Equality still
    // compares both parts of the key.
    struct KeyHash {
        size_t operator()(const std::pair<const Node_Z*, u32>& k) const {
            // The multiplication by a large odd constant spreads the name's 32 bits over the word.
            // With one name here that term is the same for every key, and the XOR keeps differing
            // pointer hashes different.
            return std::hash<const void*>()(k.first) ^ (static_cast<size_t>(k.second) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<std::pair<const Node_Z*, u32>, Entry, KeyHash> table;
    for (Node_Z* n : nodes) {
        // One agent per node is made, attached and started before timing, as the warm pass of
        // PlayParticleNoReplay does through the manager.
        const ParticlesAgent_ZHdl a(scene.Game->CreateAgentForSystemObject(name, Name_Z("ParticlesAgent_Z"), Node_ZHdl(), 0x4000000, 0));
        a->Follow(n, nullptr, -1);
        a->Replay();
        table[{n, name.GetID()}] = Entry{a, 0.0f};
    }
    ZAllocSpy spy;
    for (auto _ : state) {
        for (int k = 0; k < kFxCalls; ++k) {
            // The table was filled from the same nodes and name, so the search cannot miss and the
            // iterator is used without a test.
            auto it = table.find({nodes[static_cast<size_t>(k % kFxNodes)], name.GetID()});
            ParticlesAgent_Z* a = it->second.Agent;
            // An entry counts as playing when its agent exists and still carries the asked effect.
            const bool plays = a && a->GetParticlesName() == name;
            if (plays) it->second.StaleTime = 0.0f;
            benchmark::DoNotOptimize(plays);
        }
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.SetItemsProcessed(state.iterations() * kFxCalls);
}

// With a zero step, ages and positions stay as they are, so each iteration does the same work
// however many the library runs.
constexpr f32 kStep = 0.0f;  // the sounds stay held: the steady state of a frame

void EmitterUpdate(benchmark::State& state) {
    PoolScene scene;
    scene.AddObject("IT_SOUND", OBJ_ROTSHAPE);
    scene.AddObject("IT_SOURCE", OBJ_ROTSHAPE);
    gData.ClassMgr->RegisterClass("IT_SOURCE", "Agent_Z", BenchEmitter::New);
    Game_SoundMgr* sounds = scene.Declare<Game_SoundMgr>("Game_SoundMgr", Game_SoundMgr::NewObject);
    // A separate source for each emitter, with two different sound numbers, to fill every emitter
    // with two sounds.
    for (int i = 0; i < SOUND_EMITTER_COUNT; ++i) {
        const Agent_ZHdl source = scene.Game->CreateAgentForSystemObject(Name_Z("IT_SOURCE"), Name_Z("IT_SOURCE"), Node_ZHdl(), 0, 0);
        sounds->PlaySoundWithAgent(source, 1, 1.0f, 1.0f, false, true, 150.0f);
        sounds->PlaySoundWithAgent(source, 2, 0.5f, 1.2f, false, true, 150.0f);
    }
    // One real step before timing, so that the first update after the starts is not measured.
    sounds->Update(0.02f);
    ZAllocSpy spy;
    for (auto _ : state) sounds->Update(kStep);
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}

// The same envelopes, volume and pitch checks, motion and Doppler for 32 emitters of 2 sounds.
void PlainEnvelopes(benchmark::State& state) {
    struct Sound {
        // The values start settled: with an envelope of 1, volume is 0.9 x (1 x 1 x 1) = 0.9,
        // equal to Applied, and pitch is 1, equal to AppliedPitch, so neither check counts a call.
        f32 Age = 0.1f, Fade = 1.0f, Volume = 1.0f, Pitch = 1.0f, Applied = 0.9f, AppliedPitch = 1.0f;
    };
    struct Emitter {
        Sound Sounds[2];
        Vec3f Position{0, 0, 0}, PrevPosition{0, 0, 0}, Velocity{0, 0, 0};
        f32 Doppler = 1.0f, RandomVolume = 0.9f, RandomPitch = 1.0f, MoveTime = 0.0f;
        bool NewPosition = false, HasPrev = true;
    };
    std::vector<Emitter> emitters(SOUND_EMITTER_COUNT);
    s32 calls = 0;
    for (auto _ : state) {
        for (Emitter& e : emitters) {
            for (Sound& s : e.Sounds) {
                if (s.Age > SOUND_END) continue;
                // Full volume up to SOUND_HOLD, then a fall of 1 per unit of age, stopped at 0:
                // 0.25 past the hold gives 0.75, and 1 or more past it gives 0.
                const f32 env = s.Age <= SOUND_HOLD ? 1.0f : std::fmax(0.0f, 1.0f - (s.Age - SOUND_HOLD));
                const f32 v = e.RandomVolume * (env * s.Fade * s.Volume);
                // The counter takes the place of the sound call, made when the value differs from
                // the last one applied.
                if (v != s.Applied) s.Applied = v, ++calls;
                const f32 p = e.RandomPitch * (e.Doppler * s.Pitch);
                if (p != s.AppliedPitch) s.AppliedPitch = p, ++calls;
                s.Age += kStep;
                s.Fade = std::fmin(1.0f, s.Fade + kStep);
            }
            e.MoveTime += kStep;
            Vec3f l, lv;
            // NewPosition starts false and is cleared on every pass, so here the test stops at its
            // first term and the emitter moves by its velocity with Doppler at 1.
            if (e.NewPosition && e.HasPrev && BenchListener(l, lv)) {
                FastSmooth(e.Doppler, 1.0f, SOUND_DOPPLER_RATE, kStep, e.Doppler);
            } else {
                e.Position = e.Position + e.Velocity * kStep;
                e.Doppler = 1.0f;
            }
            const Vec3f gap = e.Position - e.PrevPosition;
            // The stored position follows once any axis has moved by at least 1e-6, or when there
            // was none before.
            if (!e.HasPrev || std::fabs(gap.x) >= 1e-6f || std::fabs(gap.y) >= 1e-6f || std::fabs(gap.z) >= 1e-6f) e.PrevPosition = e.Position;
            e.NewPosition = false;
            e.HasPrev = true;
        }
        // Exposes the emitters to the compiler, which must then keep the loop's writes.
        benchmark::DoNotOptimize(emitters.data());
    }
    benchmark::DoNotOptimize(calls);
    // A fixed zero, not a measurement: the loop above allocates nothing, and the column matches
    // the other benchmarks.
    state.counters["allocs"] = 0;
}

}  // namespace

BENCHMARK(ItemCycles)->Unit(benchmark::kMillisecond);
BENCHMARK(PerNameFreeList)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayParticleNoReplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(HashedParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmitterUpdate);
BENCHMARK(PlainEnvelopes);
