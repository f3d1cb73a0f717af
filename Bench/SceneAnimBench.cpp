// Scene animations of one level: 500 animations, each with 32-key translation, rotation and colour
// tracks and a note track (a message every 0.25 s), stepped per frame as the world does
// (UpdateMessage on all, then Update on all) at 1/60 s over a cycle of 8 s:
//   - Frame: the animations themselves (every track evaluated from key index 1);
//   - HeldIndex: the same tracks sampled by a plain loop keeping each track's key index from the
//     previous frame (reset when the cycle wraps), written here; no note track, no node work.
// "ratio" on Frame is its time over HeldIndex's (the cost of searching from index 1 and of the
// node, light and message work); "allocs" is the number of engine allocations made during the
// timed loop and must stay 0. The goal is a frame under 0.5 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"

namespace {

constexpr int kAnims = 500;
constexpr int kKeys = 32;
constexpr f32 kLength = 8.0f;
constexpr f32 kFrame = 1.0f / 60.0f;

struct Level {
    std::vector<AnimFrame_Z*> anims;
    double heldNs = 0.0;  // the plain loop's time per frame, for the ratio
};

Level& Build() {
    static Level* level = nullptr;
    if (level) return *level;
    OSHostSetQuietReport(true);
    MathInitTables();
    gData.ClassMgr = new ClassManager_Z;
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
    c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
    c.RegisterClass("Light_Z", "Object_Z", Light_Z::NewObject);
    c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject);
    gData.MatrixBuffer = new Mat4x4Buffer_Z;
    gData.AnimationMgr = new AnimationManager_Z;
    level = new Level;
    for (int i = 0; i < kAnims; ++i) {
        Node_ZHdl node = c.NewObject(Name_Z("Node_Z"), Name_Z("N"));
        if (i % 10 == 0) {
            Node_Z* n = node;
            n->SetObject(static_cast<Object_Z*>(c.NewObject(Name_Z("Light_Z"), Name_Z("L")).GetPtr()));
        }
        AnimFrame_Z* a = static_cast<AnimFrame_Z*>(c.NewObject(Name_Z("AnimFrame_Z"), Name_Z("A")).GetPtr());
        a->SetNode(node);
        a->Length = kLength;
        a->Flags = FRAME_AUTO_START;
        for (int k = 0; k < kKeys; ++k) {
            const f32 t = kLength * static_cast<f32>(k) / (kKeys - 1);
            const f32 v = static_cast<f32>((k * 7 + i) % 13);
            a->Translation.AddKey({t, Vec3f(v, 0.5f * v, -v), Vec3f(1, 0, 0), Vec3f(1, 0, 0)});
            KeyRot_Z r;
            r.Time = t;
            r.Set(Quat(0.1f * v, Vec3f(0, 1, 0)));
            a->Rotation.AddKey(r);
            a->Color.AddKey({t, Vec3f(v / 13.0f, 0.5f, 1.0f - v / 13.0f)});
        }
        level->anims.push_back(a);
    }
    return *level;
}

// The note tracks: 32 messages a cycle (number 100: no engine action, no agent).
void AddNotes(Level& level) {
    static bool done = false;
    if (done) return;
    done = true;
    for (AnimFrame_Z* a : level.anims) {
        // Stored form: key count, then per key its time, one message of 20 bytes.
        std::vector<u8> bytes;
        auto put32 = [&](u32 v) {
            for (int sh = 24; sh >= 0; sh -= 8) bytes.push_back(static_cast<u8>(v >> sh));
        };
        auto putF = [&](f32 f) {
            u32 bits;
            std::memcpy(&bits, &f, 4);
            put32(bits);
        };
        put32(kKeys);
        for (int k = 0; k < kKeys; ++k) {
            putF(0.25f * static_cast<f32>(k));
            put32(1);
            put32(100), put32(0), put32(0), putF(0.0f), put32(0);
        }
        ReadCursor_Z cursor(bytes.data(), bytes.size());
        a->NoteTrack.Load(cursor);
        a->ResetAnim();
    }
}

void Frame(benchmark::State& state) {
    Level& level = Build();
    AddNotes(level);
    const u32 before = MemManager.GetFrameNbAlloc();
    const auto start = std::chrono::steady_clock::now();
    s64 frames = 0;
    for (auto _ : state) {
        for (AnimFrame_Z* a : level.anims) a->UpdateMessage(kFrame);
        for (AnimFrame_Z* a : level.anims) a->Update();
        gData.AnimationMgr->SwapMsgArray();
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    if (level.heldNs > 0.0 && frames > 0) state.counters["ratio"] = ns / static_cast<double>(frames) / level.heldNs;
}

void HeldIndex(benchmark::State& state) {
    Level& level = Build();
    std::vector<s32> held(static_cast<size_t>(kAnims) * 3, 1);
    std::vector<Vec3f> out(kAnims);
    std::vector<Quat> rot(kAnims);
    f32 time = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    s64 frames = 0;
    for (auto _ : state) {
        time += kFrame;
        if (time > kLength) {
            time -= kLength;
            std::fill(held.begin(), held.end(), 1);
        }
        for (int i = 0; i < kAnims; ++i) {
            const AnimFrame_Z* a = level.anims[static_cast<size_t>(i)];
            Vec3f c;
            held[i * 3] = a->Translation.GetValue(time, out[i], held[i * 3]);
            held[i * 3 + 1] = a->Rotation.GetValue(time, rot[i], held[i * 3 + 1]);
            held[i * 3 + 2] = a->Color.GetValue(time, c, held[i * 3 + 2]);
            benchmark::DoNotOptimize(c);
        }
        benchmark::DoNotOptimize(out.data());
        ++frames;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (frames > 0) level.heldNs = ns / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(HeldIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);
