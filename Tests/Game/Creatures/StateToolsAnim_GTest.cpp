// The animation and effect tools: starters and switchers with their sequence entries, start
// fractions, walking phase and same-time changes, the queued animation, stop, speed, durations, the
// note-message windows, the lock bone and the ground effects.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/SequenceMixAnim_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Game/Creatures/StateToolsFixture.h"
#include "Tests/Support/ByteWriter.h"

namespace {
// One call the creature's sequence manager received.
struct AnimToolSeqCall {
    std::string Op;
    s32 Layer;
    SeqAnim_Z Entry;
};
std::vector<AnimToolSeqCall> g_AnimSeqCalls;

// A sequence manager that records the calls from outside and then plays them as the engine does.
template <class Base> struct AnimToolSeq : Base {
    bool Inside = false;
    void ResetSeqMan(s32 layer, bool stop) override {
        if (!Inside) g_AnimSeqCalls.push_back({stop ? "Reset stop" : "Reset", layer, {}});
        Base::ResetSeqMan(layer, stop);
    }
    void SetSeq(const SeqAnim_Z& e, s32 layer) override {
        g_AnimSeqCalls.push_back({"Set", layer, e});
        Inside = true;
        Base::SetSeq(e, layer);
        Inside = false;
    }
    void AddSeq(const SeqAnim_Z& e, s32 layer) override {
        if (!Inside) g_AnimSeqCalls.push_back({"Add", layer, e});
        Base::AddSeq(e, layer);
    }
    static BaseObject_Z* New() { return new AnimToolSeq<Base>; }
};

// The animation manager with classes the test fills.
struct AnimToolClasses : AnimationManager_Z {
    s32 AddClass(const Name_Z& name) {
        s32 id = -1;
        GetClassID(name, name, id, true);
        return id;
    }
    void Put(s32 cls, s32 index, const BaseObject_ZHdl& anim) { m_Classes[cls].Table.Insert(S32Hash_Z{index, anim.GetValue()}); }
};

// Message keys: (time, message number) pairs, one key each.
std::vector<u8> AnimToolKeys(const std::vector<std::pair<f32, s32>>& keys) {
    ByteWriter w;
    w.U32(static_cast<u32>(keys.size()));
    for (const auto& k : keys) w.F32(k.first).U32(1).S32(k.second).U32(0).U32(0).F32(0.0f).U32(0);
    return w.Vector();
}

std::vector<std::string> g_AnimEffectLog;
}  // namespace

class StateToolsAnimTest : public StateToolsTest {
protected:
    void SetUp() override {
        StateToolsTest::SetUp();
        g_AnimSeqCalls.clear();
        g_AnimEffectLog.clear();
        delete gData.AnimationMgr;
        gData.AnimationMgr = Classes = new AnimToolClasses;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("SequenceAnim_Z", "BaseObject_Z", AnimToolSeq<SequenceAnim_Z>::New);
        c.RegisterClass("SequenceMixAnim_Z", "SequenceAnim_Z", AnimToolSeq<SequenceMixAnim_Z>::New);
        Cls = Classes->AddClass(Name_Z("HERO"));
    }
    void TearDown() override {
        g_AnimSeqCalls.clear();
        StateToolsTest::TearDown();
    }
    // Animation index of the class, of that duration, with message keys on one track of bone.
    Animation_Z* Anim(s32 index, f32 duration, const std::vector<std::pair<f32, s32>>& keys = {}, s32 bone = 3) {
        BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Animation_Z"), Name_Z("ANIM"));
        Animation_Z* a = static_cast<Animation_Z*>(h.GetPtr());
        a->Duration = duration;
        a->BlendScale = 1.0f;
        if (!keys.empty()) {
            const std::vector<u8> bytes = AnimToolKeys(keys);
            ReadCursor_Z cursor(bytes.data(), bytes.size());
            a->NodeData.Messages.Load(cursor);
            const s32 t = a->Nodes.Add();
            a->Nodes[t].BoneId = static_cast<s16>(bone);
            a->Nodes[t].MsgFirst = 0;
            a->Nodes[t].MsgCount = static_cast<u16>(keys.size());
        }
        Classes->Put(Cls, index, h);
        return a;
    }
    CreaturesMove_G* AnimMover() {
        CreaturesMove_G* m = Mover();
        if (m) m->CurrentAnim = 0;
        g_AnimSeqCalls.clear();
        return m;
    }
    static PlayAnim_Z* Player(CreaturesMove_G* m) { return m->FastAgent->GetPlayAnim(); }
    // Layer 0 plays a at time t (no transition).
    static void Playing(CreaturesMove_G* m, const Animation_Z* a, f32 t) {
        MixAnim_Z& l = Player(m)->GetLayer(0);
        l.Anim = Animation_ZHdl(a ? a->GetHandle() : BaseObject_ZHdl());
        l.CurTime = t;
        l.Flags &= ~MixAnim_Z::TRANSITION;
    }
    AnimToolClasses* Classes = nullptr;
    s32 Cls = -1;
};

// SetAnim restarts what plays (blend 0.2, looping) and applies the speed factor once; the switching
// tools do not restart, and record the id even for an animation the class lacks.
TEST_F(StateToolsAnimTest, SetAnimRestartsSwitchesDoNot) {
    Anim(5, 2.0f);
    Anim(6, 1.0f);
    CreaturesMove_G* m = AnimMover();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(Player(m), nullptr);
    m->AnimSpeedFactor = 1.5f;
    PST_TOOLS_SetAnim(m, 5);
    ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
    const SeqAnim_Z& e = g_AnimSeqCalls[0].Entry;
    EXPECT_EQ(g_AnimSeqCalls[0].Layer, 0);
    EXPECT_FLOAT_EQ(e.BlendFactor, 0.2f);
    EXPECT_TRUE(e.Smooth);
    EXPECT_FALSE(e.NoLoop);
    EXPECT_FLOAT_EQ(e.StartTime, 0.0f);
    EXPECT_EQ(e.EndMessage, 0);
    EXPECT_EQ(m->CurrentAnim, 5);
    EXPECT_FLOAT_EQ(m->AnimSpeed, 1.5f);
    EXPECT_FLOAT_EQ(Player(m)->GetLayer(0).Speed, 1.5f);
    EXPECT_FLOAT_EQ(m->AnimSpeedFactor, 1.0f);
    PST_TOOLS_SetAnim(m, 5);
    EXPECT_EQ(g_AnimSeqCalls.size(), 2u);
    EXPECT_FLOAT_EQ(m->AnimSpeed, 1.0f);

    g_AnimSeqCalls.clear();
    EXPECT_EQ(PST_TOOLS_SwitchAnim(m, 5), 0);
    EXPECT_EQ(PST_TOOLS_SwitchAnimSmooth(m, 5, 0.4f), 0);
    EXPECT_EQ(PST_TOOLS_SwitchAnimSmoothNoLag(m, 5, 0.4f), 0);
    PST_TOOLS_SwitchAnimNoSmooth(m, 5);
    EXPECT_TRUE(g_AnimSeqCalls.empty());

    struct Case {
        const char* Name;
        std::function<s32(CreaturesMove_G*, s32)> Call;
        f32 Blend, Start;
        bool Smooth;
    };
    const Case cases[] = {
        {"SwitchAnim", [](CreaturesMove_G* c, s32 a) { return PST_TOOLS_SwitchAnim(c, a); }, 0.2f, 0.0f, true},
        {"SwitchAnimNoSmooth", [](CreaturesMove_G* c, s32 a) { PST_TOOLS_SwitchAnimNoSmooth(c, a); return 1; }, 0.0f, 0.0f, false},
        {"SwitchAnimSmooth", [](CreaturesMove_G* c, s32 a) { return PST_TOOLS_SwitchAnimSmooth(c, a, 0.4f); }, 0.4f, 0.0f, true},
        {"SwitchAnimSmoothNoLag", [](CreaturesMove_G* c, s32 a) { return PST_TOOLS_SwitchAnimSmoothNoLag(c, a, 0.3f); }, 0.3f, 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m->CurrentAnim = 5;
        m->AnimChanged = true;
        g_AnimSeqCalls.clear();
        EXPECT_EQ(c.Call(m, 6), 1);
        ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
        EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.BlendFactor, c.Blend);
        EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.StartTime, c.Start);
        EXPECT_EQ(g_AnimSeqCalls[0].Entry.Smooth, c.Smooth);
        EXPECT_EQ(m->CurrentAnim, 6);
        EXPECT_FALSE(m->AnimChanged);
        // An id the class lacks: nothing starts, the id is recorded.
        g_AnimSeqCalls.clear();
        EXPECT_EQ(c.Call(m, 77), 1);
        EXPECT_TRUE(g_AnimSeqCalls.empty());
        EXPECT_EQ(m->CurrentAnim, 77);
    }
    // SetAnim of a missing animation or id 0 starts nothing and keeps the id.
    m->CurrentAnim = 6;
    PST_TOOLS_SetAnim(m, 77);
    PST_TOOLS_SetAnim(m, 0);
    EXPECT_TRUE(g_AnimSeqCalls.empty());
    EXPECT_EQ(m->CurrentAnim, 6);
}

// A start fraction beyond 1 wraps once and is then capped; the absolute form wraps without a cap.
TEST_F(StateToolsAnimTest, StartFractionsWrapOnceThenCap) {
    Anim(5, 2.0f);
    CreaturesMove_G* m = AnimMover();
    const struct {
        f32 Fraction;
        bool Absolute;
        f32 Want;
    } cases[] = {{0.25f, false, 0.5f}, {1.5f, false, 1.0f}, {2.5f, false, 2.0f}, {1.0f, false, 2.0f},
                 {3.0f, true, 1.0f},   {5.0f, true, 3.0f},  {1.5f, true, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fraction);
        g_AnimSeqCalls.clear();
        if (c.Absolute) PST_TOOLS_SetAnimEx2(m, 5, c.Fraction, 0.3f, false, true);
        else PST_TOOLS_SetAnimEx(m, 5, c.Fraction, 0.3f, false, true);
        ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
        EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.StartTime, c.Want);
        EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.BlendFactor, 0.3f);
        EXPECT_FALSE(g_AnimSeqCalls[0].Entry.Smooth);
        EXPECT_TRUE(g_AnimSeqCalls[0].Entry.NoLoop);
    }
    EXPECT_EQ(m->CurrentAnim, 0);  // the Ex forms record nothing
}

// The walking change carries the phase of a walking cycle; a non-walking one starts at 0; the
// same-time change keeps the time.
TEST_F(StateToolsAnimTest, WalkPhaseAndSameTime) {
    const Animation_Z* walk = Anim(5, 2.0f);
    Anim(6, 4.0f);
    Anim(7, 1.0f);
    CreaturesMove_G* m = AnimMover();
    m->CurrentAnim = 5;
    Playing(m, walk, 0.8f);
    m->AnimChanged = true;
    PST_TOOLS_SetWalkAnim(m, 6);
    ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
    EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.StartTime, 0.4f * 4.0f);
    EXPECT_EQ(m->CurrentAnim, 6);
    EXPECT_TRUE(m->AnimChanged);
    // From a non-walking animation (AnimChanged clear) at 0.
    m->CurrentAnim = 5;
    Playing(m, walk, 0.8f);
    m->AnimChanged = false;
    g_AnimSeqCalls.clear();
    PST_TOOLS_SetWalkAnim(m, 6);
    ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
    EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.StartTime, 0.0f);
    // Past the end of the cycle: 0.
    m->CurrentAnim = 5;
    Playing(m, walk, 2.5f);
    m->AnimChanged = true;
    g_AnimSeqCalls.clear();
    PST_TOOLS_SetWalkAnim(m, 6);
    EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.StartTime, 0.0f);
    // The same animation: nothing.
    g_AnimSeqCalls.clear();
    PST_TOOLS_SetWalkAnim(m, 6);
    EXPECT_TRUE(g_AnimSeqCalls.empty());
    // Same time: the current time of layer 0, the caller's blend.
    Playing(m, walk, 0.7f);
    m->AnimChanged = true;
    PST_TOOLS_SetSameTimeAnim(m, 7, 0.25f);
    ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
    EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.StartTime, 0.7f);
    EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.BlendFactor, 0.25f);
    EXPECT_EQ(m->CurrentAnim, 7);
    EXPECT_FALSE(m->AnimChanged);
}

TEST_F(StateToolsAnimTest, QueueStopSpeedAndDurations) {
    const Animation_Z* a = Anim(5, 2.0f);
    Anim(8, 3.0f);
    CreaturesMove_G* m = AnimMover();
    m->CurrentAnim = 4;
    PST_TOOLS_AddAnim(m, 8);
    ASSERT_EQ(g_AnimSeqCalls.size(), 1u);
    EXPECT_EQ(g_AnimSeqCalls[0].Op, "Add");
    EXPECT_EQ(g_AnimSeqCalls[0].Entry.EndMessage, TOOL_MSG_ADDED_ANIM);
    EXPECT_FLOAT_EQ(g_AnimSeqCalls[0].Entry.EndMessageParam, 8.0f);
    EXPECT_EQ(m->CurrentAnim, 4);
    g_AnimSeqCalls.clear();
    m->AnimChanged = true;
    PST_TOOLS_StopAllAnims(m);
    ASSERT_FALSE(g_AnimSeqCalls.empty());
    EXPECT_EQ(g_AnimSeqCalls[0].Op, "Reset stop");
    EXPECT_EQ(g_AnimSeqCalls[0].Layer, -1);
    EXPECT_EQ(m->CurrentAnim, -1);
    EXPECT_FALSE(m->AnimChanged);
    // Durations: of the class's animation, of the playing one, the playing length at a speed.
    EXPECT_FLOAT_EQ(PST_GETANIMDURATION(m, 8), 3.0f);
    EXPECT_FLOAT_EQ(PST_GETANIMDURATION(m, 9), 0.0f);
    Playing(m, a, 0.1f);
    EXPECT_FLOAT_EQ(PST_GETCURANIMDURATION(m), 2.0f);
    PST_TOOLS_SetAnimSpeed(m, 2.0f);
    EXPECT_FLOAT_EQ(m->AnimSpeed, 2.0f);
    EXPECT_FLOAT_EQ(PST_TOOLS_GetAnimLength(m, 5, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(PST_TOOLS_GetAnimLength(m, 5, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(PST_TOOLS_GetAnimLength(m, 8, 5.0f), 3.0f);  // not playing: plain duration
    EXPECT_FLOAT_EQ(PST_TOOLS_GetAnimLength(m, 9, 1.0f), 0.0f);
    Playing(m, nullptr, 0.0f);
    EXPECT_FLOAT_EQ(PST_GETCURANIMDURATION(m), 0.0f);
}

// Without a skeleton the starters start nothing, the durations are 0, the switches still record.
TEST_F(StateToolsAnimTest, NoSkeletonStartsNothing) {
    Anim(5, 2.0f);
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", false, "HERO", false));
    ASSERT_NE(m, nullptr);
    g_AnimSeqCalls.clear();
    PST_TOOLS_SetAnim(m, 5);
    EXPECT_EQ(PST_TOOLS_SwitchAnim(m, 5), 1);
    PST_TOOLS_StopAllAnims(m);
    PST_TOOLS_AddAnim(m, 5);
    EXPECT_TRUE(g_AnimSeqCalls.empty());
    EXPECT_EQ(m->CurrentAnim, 5);
    EXPECT_FLOAT_EQ(PST_GETANIMDURATION(m, 5), 0.0f);
    EXPECT_FALSE(PST_TOOLS_CanHitFromAnim(m));
    EXPECT_EQ(PST_TOOLS_GetAnimLockNode(m), -1);
}

// The message window is inclusive at both ends and false with a message missing.
TEST_F(StateToolsAnimTest, MessageWindowsAndAfterMessage) {
    const Animation_Z* both = Anim(5, 1.0f, {{0.3f, 213}, {0.6f, 214}, {0.45f, 216}});
    const Animation_Z* onlyStart = Anim(6, 1.0f, {{0.3f, 213}});
    const Animation_Z* onlyEnd = Anim(7, 1.0f, {{0.6f, 214}});
    CreaturesMove_G* m = AnimMover();
    const struct {
        f32 T;
        bool Want;
    } cases[] = {{0.29f, false}, {0.3f, true}, {0.45f, true}, {0.6f, true}, {0.61f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.T);
        Playing(m, both, c.T);
        EXPECT_EQ(PST_TOOLS_CanHitFromAnim(m), c.Want);
        EXPECT_FALSE(PST_TOOLS_IsRollingFromAnim(m));
        Playing(m, onlyStart, c.T);
        EXPECT_FALSE(PST_TOOLS_CanHitFromAnim(m));
        Playing(m, onlyEnd, c.T);
        EXPECT_FALSE(PST_TOOLS_CanHitFromAnim(m));
    }
    // After a message: the first key holding it decides.
    const Animation_Z* twice = Anim(8, 1.0f, {{0.2f, 50}, {0.7f, 50}});
    Playing(m, twice, 0.5f);
    EXPECT_TRUE(PST_TOOLS_IsAfterMsgInAnim(m, 50));
    Playing(m, twice, 0.2f);
    EXPECT_FALSE(PST_TOOLS_IsAfterMsgInAnim(m, 50));
    EXPECT_FALSE(PST_TOOLS_IsAfterMsgInAnim(m, 51));
    Playing(m, nullptr, 0.5f);
    EXPECT_FALSE(PST_TOOLS_IsAfterMsgInAnim(m, 50));
}

// The lock bone is the latest 208 or 209 at or before the time.
TEST_F(StateToolsAnimTest, LockBoneOfTheLatestMarker) {
    const Animation_Z* a = Anim(5, 2.0f, {{0.2f, 208}, {0.8f, 209}, {1.2f, 208}}, 7);
    CreaturesMove_G* m = AnimMover();
    const struct {
        f32 T;
        s32 Want;
    } cases[] = {{0.1f, -1}, {0.2f, 7}, {0.79f, 7}, {0.8f, -1}, {1.19f, -1}, {1.2f, 7}, {1.9f, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.T);
        Playing(m, a, c.T);
        s32 bone = 99;
        PST_TOOLS_GetAnimLockNode(m, bone);
        EXPECT_EQ(bone, c.Want);
        EXPECT_EQ(PST_TOOLS_GetAnimLockNode(m), c.Want);
    }
}

// Effects: re-evaluated at most every 0.125 s; a row plays when its three masks pass and the
// creature is near and drawn; a paused agent is restored, followed and resumed; the others freed.
TEST_F(StateToolsAnimTest, GroundEffectsFollowTheirMasks) {
    struct Paused : Agent_Z {
        bool IsPaused = true;
        u32 FlagsDuringRestore = 0;
        void Restore() override { FlagsDuringRestore = ScriptFlags(); }
    };
    static Paused grass;
    grass.EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    static std::vector<std::string>& log = g_AnimEffectLog;
    gStateToolHooks.GetParticlesAgent = [](const Name_Z& n, Node_Z*) -> Agent_Z* {
        return n == Name_Z("FX_RunGrass") ? &grass : nullptr;
    };
    gStateToolHooks.FreeParticlesAgent = [](const Name_Z& n, Node_Z*) {
        for (const char* s : {"FX_RunGrass", "FX_Slide", "FX_RunEarth", "FX_RunEarthMouse"})
            if (n == Name_Z(s)) log.push_back(std::string("free ") + s);
    };
    gStateToolHooks.IsParticlesPaused = [](Agent_Z* a) { return static_cast<Paused*>(a)->IsPaused; };
    gStateToolHooks.FollowParticles = [](Agent_Z*, Node_Z*) { log.push_back("follow"); };
    gStateToolHooks.ResumeParticles = [](Agent_Z* a) {
        static_cast<Paused*>(a)->IsPaused = false;
        log.push_back("resume");
    };
    CreaturesMove_G* m = AnimMover();
    Contact(m, true);
    m->GroundFlags = 0xC0000;  // kind 3
    const u64 run = 0x40000000ull << 32;
    PST_TOOLS_ManageEffects(m, 0.1f, run);
    EXPECT_TRUE(log.empty());  // 0.1 s: not yet
    PST_TOOLS_ManageEffects(m, 0.03f, run);
    // Grass (any 0x40000000, all on-ground + kind 3) plays; earth too but has no agent; the others freed.
    EXPECT_EQ(log, (std::vector<std::string>{"follow", "resume", "free FX_Slide", "free FX_RunEarthMouse"}));
    EXPECT_EQ(grass.FlagsDuringRestore & AGENT_FLAG_RESTORE_KEEPS, 0u);
    EXPECT_NE(grass.ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
    EXPECT_FLOAT_EQ(m->EffectsWork, 0.0f);
    // Running: left alone.
    log.clear();
    PST_TOOLS_ManageEffects(m, 0.2f, run);
    EXPECT_EQ(log, (std::vector<std::string>{"free FX_Slide", "free FX_RunEarthMouse"}));
    // Off the ground: grass fails its all-mask.
    log.clear();
    Contact(m, false);
    PST_TOOLS_ManageEffects(m, 0.2f, run);
    EXPECT_EQ(log, (std::vector<std::string>{"free FX_RunGrass", "free FX_Slide", "free FX_RunEarth", "free FX_RunEarthMouse"}));
    // A none-mask bit stops grass and earth; far or undrawn frees all.
    log.clear();
    Contact(m, true);
    PST_TOOLS_ManageEffects(m, 0.2f, run | (0x8000000ull << 32));
    EXPECT_EQ(log, (std::vector<std::string>{"free FX_RunGrass", "free FX_Slide", "free FX_RunEarth", "free FX_RunEarthMouse"}));
    log.clear();
    m->SpeedBytes[2] = true;
    PST_TOOLS_ManageEffects(m, 0.2f, run);
    EXPECT_EQ(log.size(), 4u);
    // Without a particle manager nothing happens, not even the timer.
    gStateToolHooks = StateToolHooks_G{};
    m->EffectsWork = 0.0f;
    PST_TOOLS_ManageEffects(m, 0.2f, run);
    EXPECT_FLOAT_EQ(m->EffectsWork, 0.0f);
    static Node_Z* freedFrom = nullptr;
    gStateToolHooks.FreeParticlesFrom = [](Node_Z* n) { freedFrom = n; };
    PST_TOOLS_RemoveAllEffects(m);
    EXPECT_EQ(freedFrom, m->FastNode);
}
