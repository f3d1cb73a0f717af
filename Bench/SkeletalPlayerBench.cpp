// The skeletal player's frame: 50 characters, each a PlayAnim_Z playing three looping layers on
// its own skeleton of 30, 40 or 60 bones, every bone keyed (rotation, translation, scale) every
// 1/30 s:
//   - Player: PlayAnim_Z::Update of the 50 players (evaluation, messages, the skeleton update);
//   - PlainLoop: a per-bone loop written here over the same keyframers, with its own held key
//     indices, into a pose array (no skeleton update): the floor of the evaluation.
// One iteration is one frame of the 50 characters: its time is the 50-character frame time. The
// "allocs" counter counts engine allocations during the timed frames: it must stay 0.
// SmoothStart: a smooth SetAnim on all 50 players in one frame; "allocs_first" are the
// allocations of the first round (the transition arrays grow), "allocs_again" those of a second
// round (must be 0).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AnimationRecord.h"
#include "Tests/Support/SkelRecord.h"

namespace {

constexpr int kPlayers = 50;
// Half the 1/30 s key spacing, so each key interval spans about two frames and the held key
// indices move on only every second frame or so.
constexpr f32 kFrame = 1.0f / 60.0f;

struct BenchObject : Object_Z {};

// Standard bone names (the spring bones left out), then names of the bench's own.
std::vector<u32> BoneNames(int n) {
    // Needs gData.AnimationMgr set, as the standard names are read from it. The result holds
    // exactly n ids: standard ones first, skipping those from FirstDynNode up to FirstHideNode,
    // then BENCHEXTRA0, BENCHEXTRA1 and so on until n is reached.
    std::vector<u32> names;
    for (s32 id = 0; id < AnimationManager_Z::NbStandardNodes && static_cast<int>(names.size()) < n; ++id)
        if (id < AnimationManager_Z::FirstDynNode || id >= AnimationManager_Z::FirstHideNode)
            names.push_back(gData.AnimationMgr->GetNodeName(id).ID);
    for (int i = 0; static_cast<int>(names.size()) < n; ++i)
        names.push_back(Name_Z(("BENCHEXTRA" + std::to_string(i)).c_str()).ID);
    return names;
}

// Builds a looping animation with one track per name, in the order of the names. The phase shifts
// the key values, so two animations over the same bones do not hold the same poses.
AnimationDesc Keyed(const std::vector<u32>& names, f32 duration, f32 phase) {
    using namespace KeyWriter;
    AnimationDesc d;
    d.Duration = duration;
    d.BlendScale = 1.0f;
    d.Flags = Animation_Z::FLAG_LOOP;
    // The extra key lands on the duration itself: 2.0 s gives 61 keys, the last at 60 / 30 = 2.0
    // s, so a time up to the very end still has a key to reach.
    const int keys = static_cast<int>(duration * 30.0f) + 1;
    for (size_t b = 0; b < names.size(); ++b) {
        AnimBoneTrack t;
        t.NameId = names[b];
        for (int k = 0; k < keys; ++k) {
            // The value cycles through seven steps and is offset by the bone, so neighbouring keys
            // differ and there is something to interpolate: key 3 of bone 5 gives 8 % 7 = 1, so s
            // is 0.1 plus the phase.
            const f32 time = k / 30.0f, s = 0.1f * static_cast<f32>((k + b) % 7) + phase;
            t.Rotation.push_back(R(time, 0.995f, 0.0998f * s, 0.0f, 0.0f));
            t.Translation.push_back(V3(time, s, 0.5f, 0.0f));
            t.Scale.push_back(V3(time, 1.0f, 1.0f + 0.01f * s, 1.0f));
        }
        d.Bones.push_back(t);
    }
    return d;
}

struct Scene {
    int bones = 0;
    // Plain pointers to objects made through the class registry; ~Scene deletes them by their
    // handles, so nothing here is deleted directly.
    std::vector<PlayAnim_Z*> players;
    Animation_Z* anims[3] = {nullptr, nullptr, nullptr};
    Animation_Z* smooth = nullptr;

    // The order matters: the globals come first, because BoneNames reads the animation manager and
    // each NewObject goes through the registry, and a class must be registered before an object of
    // it is asked for.
    explicit Scene(int n) : bones(n) {
        MathInitTables();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.AnimationMgr = new AnimationManager_Z;
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new BenchObject); });
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("Skel_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        const std::vector<u32> names = BoneNames(n);
        std::vector<std::string> placeholders;
        std::vector<int> parents;
        for (int i = 0; i < n; ++i) {
            placeholders.push_back("B" + std::to_string(i));
            // Bone 0 is the root and bones 1 to 9 hang in a chain; a parent's index is always
            // below its child's.
            parents.push_back(i == 0 ? -1 : i < 10 ? i - 1 : (i * 7) % i);
        }
        SkelBlock block = SkelBlock::Tree(placeholders, parents);
        // The tree is built from placeholder strings, then each bone takes its real id. These are
        // the ids Keyed gives the tracks, which is what lets the animations and the skeleton name
        // the same bones.
        for (int i = 0; i < n; ++i) block.Bones[static_cast<size_t>(i)].Name = names[static_cast<size_t>(i)];
        ByteWriter skelBytes;
        skelBytes.U32(0).F32(1).F32(1).F32(1).F32(1);
        block.Write(skelBytes);
        // Different lengths make the three layers wrap on different frames instead of all at once.
        const f32 durations[3] = {2.0f, 1.5f, 1.0f};
        for (int l = 0; l < 3; ++l) anims[l] = Load(Keyed(names, durations[l], 0.1f * l));
        smooth = Load(Keyed(names, 1.0f, 0.5f));
        // One object is shared by all the nodes; the skeleton is what each player has to itself.
        Object_Z* object = static_cast<Object_Z*>(c.NewObject("Object_Z").GetPtr());
        object->SetType(OBJ_SKIN);
        for (int p = 0; p < kPlayers; ++p) {
            Skel_Z* skel = static_cast<Skel_Z*>(c.NewObject(Name_Z("Skel_Z"), Name_Z("BENCHSKEL")).GetPtr());
            // A fresh cursor per player reads the same bytes from the start, giving 50 separate
            // skeletons with equal bones.
            ReadCursor_Z cursor(skelBytes.Data(), skelBytes.Size());
            skel->Load(cursor);
            skel->EndLoad();
            Node_Z* node = static_cast<Node_Z*>(c.NewObject("Node_Z").GetPtr());
            node->SetObject(object);
            node->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
            PlayAnim_Z* player = static_cast<PlayAnim_Z*>(c.NewObject("PlayAnim_Z").GetPtr());
            player->Init();
            player->SetNode(Node_ZHdl(node->GetHandle()));
            // The offset spreads the players out, from 0 for the first to 0.49 for the last, so
            // they do not all work on the same keys. BM_PlainLoop starts its clocks from the same
            // values.
            for (int l = 0; l < 3; ++l) player->SetAnim(Animation_ZHdl(anims[l]->GetHandle()), l, false, 0.01f * p);
            players.push_back(player);
        }
    }
    // Writes the description to bytes and loads it back through the engine's own reader. The
    // writer must outlive the Load call, since the cursor reads from its buffer.
    static Animation_Z* Load(const AnimationDesc& d) {
        ByteWriter w;
        d.Write(w);
        Animation_Z* a = static_cast<Animation_Z*>(gData.ClassMgr->NewObject("Animation_Z").GetPtr());
        ReadCursor_Z cursor(w.Data(), w.Size());
        a->Load(cursor);
        a->AfterEndLoad();
        return a;
    }
    // Live objects go first, while all three managers still exist; empty records are skipped.
    // Clearing the globals leaves no dangling pointer for the next benchmark's Scene.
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
};

void BM_Player(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    // Half a second of untimed frames, so that first-use growth falls before the allocation count
    // is taken.
    for (int i = 0; i < 30; ++i)
        for (PlayAnim_Z* p : scene.players) p->Update(kFrame);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        for (PlayAnim_Z* p : scene.players) p->Update(kFrame);
        // Once per frame, after all the players, and inside the timing.
        gData.AnimationMgr->SwapMsgArray();
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
}

// Per player and layer: its time and one held index per bone and channel.
struct LoopState {
    f32 time[3] = {0, 0, 0};
    // Each evaluation is handed the index found on the previous frame and returns the one to keep
    // for the next.
    std::vector<AnimationNodeKeyId_Z> ids[3];
    // Shared by the three layers: a later layer overwrites an earlier one's value for the same
    // BoneId, with no blending.
    std::vector<BoneTRS_Z> pose;
};

void BM_PlainLoop(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<LoopState> loops(kPlayers);
    for (int p = 0; p < kPlayers; ++p) {
        // Sized by the manager's node count, not the skeleton's, because BoneId indexes it.
        loops[p].pose.resize(static_cast<size_t>(gData.AnimationMgr->GetNbNodes()));
        for (int l = 0; l < 3; ++l) {
            loops[p].ids[l].resize(static_cast<size_t>(scene.anims[l]->Nodes.GetSize()));
            loops[p].time[l] = 0.01f * p;
        }
    }
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        for (LoopState& s : loops) {
            for (int l = 0; l < 3; ++l) {
                const Animation_Z& a = *scene.anims[l];
                f32& t = s.time[l];
                t += kFrame;
                // One subtraction is enough, as a frame is far shorter than any of the durations:
                // 1.995 + 0.0167 passes 2.0 and becomes about 0.012. The held indices are reset
                // with it, since they point near the last keys while the time is back at the
                // start.
                if (t > a.Duration) {
                    t -= a.Duration;
                    for (AnimationNodeKeyId_Z& k : s.ids[l]) k = AnimationNodeKeyId_Z();
                }
                const AnimationNodeData_Z& d = a.NodeData;
                for (int i = 0; i < a.Nodes.GetSize(); ++i) {
                    const AnimationConcatNode_Z& c = a.Nodes[i];
                    AnimationNodeKeyId_Z& k = s.ids[l][static_cast<size_t>(i)];
                    BoneTRS_Z& out = s.pose[static_cast<size_t>(c.BoneId)];
                    // First and count select this bone's own run of keys in the array all the
                    // bones share. The s16 is wide enough here: at most 60 bones with 61 keys,
                    // 3660 per channel.
                    k.Rotation = static_cast<s16>(d.Rotation.GetCctValue(c.RotFirst, c.RotCount, t, out.Rotation, k.Rotation));
                    k.Translation =
                        static_cast<s16>(d.Translation.GetCctValue(c.TransFirst, c.TransCount, t, out.Translation, k.Translation));
                    k.Scale = static_cast<s16>(d.Scale.GetCctValue(c.ScaleFirst, c.ScaleCount, t, out.Scale, k.Scale));
                }
            }
            // Nothing reads the pose, so exposing its address keeps the compiler from dropping the
            // evaluation.
            benchmark::DoNotOptimize(s.pose.data());
        }
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
}

void BM_SmoothStart(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const Animation_ZHdl smooth(scene.smooth->GetHandle());
    const Animation_ZHdl base(scene.anims[0]->GetHandle());
    u32 first = 0, again = 0;
    for (auto _ : state) {
        // A start without smoothing puts layer 0 back on the base animation, so both smooth rounds
        // begin alike. These resets lie outside the two counted spans but inside the timing: an
        // iteration times 4 x 50 = 200 SetAnim calls.
        for (PlayAnim_Z* p : scene.players) p->SetAnim(base, 0, false, 0.0f);
        const u32 a = MemManager.GetFrameNbAlloc();
        for (PlayAnim_Z* p : scene.players) p->SetAnim(smooth, 0, true, 0.0f);
        const u32 b = MemManager.GetFrameNbAlloc();
        for (PlayAnim_Z* p : scene.players) p->SetAnim(base, 0, false, 0.0f);
        const u32 c = MemManager.GetFrameNbAlloc();
        for (PlayAnim_Z* p : scene.players) p->SetAnim(smooth, 0, true, 0.0f);
        const u32 d = MemManager.GetFrameNbAlloc();
        // Keeps the first non-zero count, so later iterations, whose arrays have already grown, do
        // not replace it; the second rounds are summed over all the iterations.
        if (!first) first = b - a;
        again += d - c;
    }
    state.counters["allocs_first"] = first;
    state.counters["allocs_again"] = again;
}

}  // namespace

// The argument is the bone count. Player and PlainLoop take the same three, so their times compare
// size by size.
BENCHMARK(BM_Player)->Name("Player")->Arg(30)->Arg(40)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Name("PlainLoop")->Arg(30)->Arg(40)->Arg(60)->Unit(benchmark::kMicrosecond);
// The iteration count is fixed because only the first smooth round meets ungrown arrays.
BENCHMARK(BM_SmoothStart)->Name("SmoothStart")->Arg(40)->Iterations(3)->Unit(benchmark::kMicrosecond);
