// AnimFrame_Z: the note track: the window of each frame, the engine's actions on the numbers it
// knows, the records handed to the node's agent and to the script manager, and the start state
// applied at reset.
#include <gtest/gtest.h>

#include <functional>

#include "Tests/Engine/Anim/SceneAnimFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// The tests build a track with AddNote, call Start, then step time with Frame. Results are seen in
// four places: the manager's write array, the agent's messages, the hook's list and the sound log.
// The last three pile up over frames, so a test clears them just before the step it measures.
class AnimFrame_ZNoteTest : public SceneAnimTest {
protected:
    // A looping animation of one second on node "LEVER" with a recording agent, reset and started.
    AnimFrame_Z* Lever() {
        lever = NewNode("LEVER");
        agent = AgentOf(lever);
        return NewAnim(lever);
    }
    // The order matters: ResetAnim applies the start state, so a note at time 0 that the engine
    // knows, such as 19, has already acted before the first Frame. DoStart then sets the animation
    // running.
    static void Start(AnimFrame_Z* a) {
        a->ResetAnim();
        a->DoStart(0.0f, 0.0f, -1.0f);
    }
    // The numbers emitted this frame, from the write array.
    static std::vector<s32> Emitted() {
        // This reads the write array, so it has to run after Frame and before NextFrame; the swap
        // would move the records out of its reach.
        std::vector<s32> out;
        AnimationManager_Z* m = gData.AnimationMgr;
        for (s32 i = 0; i < m->GetRegMessageNb(); ++i) out.push_back(m->GetRegMessage()[i].Number);
        return out;
    }
    // The swap turns the records just written into the readable ones and lets writing start again
    // from an empty array, which is why a second Emitted shows the new frame alone.
    static void NextFrame() { gData.AnimationMgr->SwapMsgArray(); }

    // Both are null until Lever() has run; tests that make nodes of their own leave them so.
    Node_Z* lever = nullptr;
    RecordingAgent* agent = nullptr;
};

TEST_F(AnimFrame_ZNoteTest, AKeyAtThePreviousTimeIsEmittedAndOneAtTheCurrentTimeInTheNextFrameExceptAtTheEnd) {
    AnimFrame_Z* a = Lever();
    // The three keys sit on the borders of the two windows. The first step covers 0 to 0.5 with
    // its start included and its end left out, so it gives 100 alone. The second starts at 0.5 and
    // gives 101.
    AddNote(a, 0.0f, 100);
    AddNote(a, 0.5f, 101);
    AddNote(a, 1.0f, 102);
    Start(a);
    Frame(a, 0.5f);
    EXPECT_EQ(Emitted(), (std::vector<s32>{100}));
    NextFrame();
    Frame(a, 0.5f);  // reaches the length: the key at the end comes too
    // A window leaves out its end because the next one will include it. At the length of the
    // animation that would lose the key or delay it to the next cycle, so 102 at 1.0 comes
    // together with 101.
    EXPECT_EQ(Emitted(), (std::vector<s32>{101, 102}));
}

TEST_F(AnimFrame_ZNoteTest, AWrappedWindowEmitsTheEndOfTheCycleFirstThenItsStart) {
    AnimFrame_Z* a = Lever();
    AddNote(a, 0.1f, 100);
    AddNote(a, 0.9f, 109);
    Start(a);
    Frame(a, 0.5f);
    // The first step has already emitted 100 for the key at 0.1. Swapping removes that record, so
    // the 100 found below can only come from the second cycle.
    NextFrame();
    Frame(a, 0.75f);  // 0.5 to 1.25: wraps to 0.25
    // The window splits into 0.5 to 1.0 and then 0 to 0.25. The key at 0.9 falls in the first part
    // and the key at 0.1 in the second, so the order is that of time played and not that of the
    // track.
    EXPECT_EQ(Emitted(), (std::vector<s32>{109, 100}));
}

TEST_F(AnimFrame_ZNoteTest, EveryRecordNotDroppedReachesTheAgentWithItsIndexAndTheHookAndIsReadNextFrame) {
    AnimFrame_Z* a = Lever();
    AddNote(a, 0.2f, 100);
    // The engine acts on 19 by hiding the node, yet the record still goes to the agent and the
    // hook like the unknown numbers 100 and 250.
    AddNote(a, 0.2f, 19);
    AddNote(a, 0.4f, 250);
    Start(a);
    // Another emitter wrote first this frame: the indices follow its record.
    ASSERT_NE(gData.AnimationMgr->AddRegMessage(), nullptr);
    agent->ClearGot();
    hooks->Hooked.clear();
    Frame(a, 0.5f);
    const std::vector<RecordingAgent::Msg> got = agent->Got();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(hooks->Hooked, (std::vector<s32>{100, 19, 250}));
    // The message value is the record's index in the write array. Index 0 belongs to the other
    // emitter, so the three notes carry 1, 2 and 3.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].Value, static_cast<f32>(i + 1));
    // Index 1 is the first record of this animation. It names its node both by pointer and by
    // handle, and leaves the skeleton and the first animation slot empty.
    const RegMessage_Z& w = gData.AnimationMgr->GetRegMessage()[1];
    EXPECT_EQ(w.Node, lever);
    EXPECT_EQ(w.NodeHdl, H(lever));
    EXPECT_EQ(w.Skel, nullptr);
    EXPECT_EQ(w.Anims[0], nullptr);
    // An index handed to an agent can be looked up only after the swap, since GetRegMessage with
    // an index reads the array filled in the frame before.
    NextFrame();
    for (const RecordingAgent::Msg& m : got)
        EXPECT_EQ(gData.AnimationMgr->GetRegMessage(static_cast<s32>(m.Value)).Number, m.Number);
}

// Each row of the table runs in a world of its own with one note at 0.5. The row's check looks at
// the effect on the target, and the common part below the table counts what the animated node's
// agent received.
TEST_F(AnimFrame_ZNoteTest, TheEngineActsOnEachNumberItKnows) {
    // The targets a note can name, made anew for each row. The object stays null when the row
    // gives no class, so only rows with a class may touch it.
    struct World {
        Node_Z* node;
        Object_Z* object;
        Node_Z* named;
        ABC_Agent* namedAgent;
        MaterialAnim_Z* mat;
        Sound_Z* sound;
    };
    struct Case {
        const char* what;
        s32 number;
        const char* cls;  // the object of the animated node (null: none)
        u32 mode;
        // It runs after Start and before the measured frame, to put the target in the state
        // opposite to the expected one or to set flags the action depends on. Null means nothing
        // to set up.
        std::function<void(World&)> prepare;
        // Null leaves the count of agent messages as the general test of the row; the particle
        // reset has its own check after that count.
        std::function<void(const World&, SoundLog&)> check;
        // False for the rows whose record is dropped: the agent must then get no message at all.
        bool reachesAgent;
    };
    // The light and omni rows capture this by reference, so it has to be declared before the table
    // and outlive the loop.
    auto flag = [](const Object_Z* o) { return (o->GetFlags() & OBJ_FLAG_LIGHT_ON) != 0; };
    const std::vector<Case> cases = {
        {"light on", 17, "Light_Z", 0, [](World& w) { w.object->DisableFlag(OBJ_FLAG_LIGHT_ON); },
         [&](const World& w, SoundLog&) { EXPECT_TRUE(flag(w.object)); }, true},
        {"light off", 18, "Light_Z", 0, [](World& w) { w.object->EnableFlag(OBJ_FLAG_LIGHT_ON); }, [&](const World& w, SoundLog&) { EXPECT_FALSE(flag(w.object)); }, true},
        {"fog on", 17, "HFog_Z", 0, [](World& w) { static_cast<HFog_Z*>(w.object)->Mode = 0; },
         [](const World& w, SoundLog&) { EXPECT_EQ(static_cast<HFog_Z*>(w.object)->Mode, 1); }, true},
        {"fog off", 18, "HFog_Z", 0, [](World& w) { static_cast<HFog_Z*>(w.object)->Mode = 1; },
         [](const World& w, SoundLog&) { EXPECT_EQ(static_cast<HFog_Z*>(w.object)->Mode, 0); }, true},
        {"omni on", 17, "Omni_Z", 0, [](World& w) { w.object->DisableFlag(OBJ_FLAG_LIGHT_ON); }, [&](const World& w, SoundLog&) { EXPECT_TRUE(flag(w.object)); }, true},
        {"omni off", 18, "Omni_Z", 0, [](World& w) { w.object->EnableFlag(OBJ_FLAG_LIGHT_ON); },
         [&](const World& w, SoundLog&) { EXPECT_FALSE(flag(w.object)); }, true},
        {"hide", 19, nullptr, 0, nullptr,
         [](const World& w, SoundLog&) { EXPECT_TRUE(w.node->GetFlag() & NODE_HIDDEN); }, true},
        {"show", 20, nullptr, 0, [](World& w) { w.node->Hide(false); },
         [](const World& w, SoundLog&) { EXPECT_FALSE(w.node->GetFlag() & NODE_HIDDEN); }, true},
        {"particles reset", 21, "Particles_Z", 0, nullptr, nullptr, true},
        {"particles in mode 2 without a looping emitter", 22, "Particles_Z", 2, nullptr, nullptr, false},
        {"play sound", 33, nullptr, 0, nullptr,
         [](const World& w, SoundLog& s) {
             // Playing makes two calls in a fixed order: the sound is started first, then its
             // volume is set from the last argument of the note, 0.75.
             ASSERT_EQ(s.Calls.size(), 2u);
             EXPECT_EQ(s.Calls[0].What, "play");
             EXPECT_EQ(s.Calls[0].Sound, U32(w.sound));
             EXPECT_EQ(s.Calls[1].What, "volume");
             EXPECT_EQ(s.Calls[1].Value, 0.75f);
         },
         true},
        {"play sound in mode 1", 33, nullptr, 1, nullptr,
         [](const World&, SoundLog& s) { EXPECT_TRUE(s.Calls.empty()); }, false},
        {"stop a looping sound", 34, nullptr, 0, [](World& w) { w.sound->Flags = SOUND_FLAG_LOOP; },
         [](const World&, SoundLog& s) {
             ASSERT_EQ(s.Calls.size(), 1u);
             EXPECT_EQ(s.Calls[0].What, "stop");
             // The stop call's value tells the two kinds apart: 1 when the sound has the loop
             // flag, as here, and -1 in the next row, where the flag is not set.
             EXPECT_EQ(s.Calls[0].Value, 1.0f);
         },
         true},
        {"stop a sound", 34, nullptr, 0, nullptr,
         [](const World&, SoundLog& s) {
             ASSERT_EQ(s.Calls.size(), 1u);
             EXPECT_EQ(s.Calls[0].Value, -1.0f);
         },
         true},
        {"hide a named node", 35, nullptr, 0, nullptr,
         [](const World& w, SoundLog&) {
             EXPECT_TRUE(w.named->GetFlag() & NODE_HIDDEN);
             // The number goes to two agents: the one on the named node, checked here, and the one
             // on the animated node, counted after the table's check.
             EXPECT_EQ(Numbers(w.namedAgent), (std::vector<int>{35}));
         },
         true},
        {"show a named node", 36, nullptr, 0, [](World& w) { w.named->Hide(false); },
         [](const World& w, SoundLog&) {
             EXPECT_FALSE(w.named->GetFlag() & NODE_HIDDEN);
             EXPECT_EQ(Numbers(w.namedAgent), (std::vector<int>{36}));
         },
         true},
        {"start a material animation", 38, nullptr, 0, nullptr,
         [](const World& w, SoundLog&) { EXPECT_TRUE(w.mat->StateFlags & MATANIM_RUNNING); }, true},
        {"stop a material animation", 39, nullptr, 0, [](World& w) { w.mat->StateFlags = MATANIM_RUNNING; },
         [](const World& w, SoundLog&) { EXPECT_FALSE(w.mat->StateFlags & MATANIM_RUNNING); }, true},
        {"name a material animation", 40, nullptr, 0, [](World& w) { w.mat->StateFlags = MATANIM_RUNNING; },
         [](const World& w, SoundLog&) { EXPECT_TRUE(w.mat->StateFlags & MATANIM_RUNNING); }, true},
    };
    for (const Case& c : cases) {
        World w{};
        w.node = NewNode("ANIMATED");
        // The particle rows need an agent of the particle class, because a plain agent gets the
        // message without any particle action. The cast to CountingParticlesAgent further down
        // relies on this choice.
        ABC_Agent* own = c.cls && std::string(c.cls) == "Particles_Z" ? AgentOf<ABC_Agent>(w.node, "ParticlesAgent_Z")
                                                                        : AgentOf<ABC_Agent>(w.node);
        if (c.cls) w.object = ObjectOn<Object_Z>(w.node, c.cls);
        if (c.cls && std::string(c.cls) == "Particles_Z") w.object->SetType(OBJ_PARTICLES);
        w.named = NewNode("NAMED");
        w.namedAgent = AgentOf<ABC_Agent>(w.named);
        w.mat = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z"), Name_Z("MA")).GetPtr());
        w.mat->Duration = 1.0f;
        w.sound = static_cast<Sound_Z*>(gData.ClassMgr->NewObject(Name_Z("Sound_Z"), Name_Z("SND")).GetPtr());
        AnimFrame_Z* a = NewAnim(w.node);
        u32 param = 0;
        // The note's parameter is the handle of its target as a number: the sound for 33 and 34,
        // the named node for 35 and 36, the material animation from 38 up. The other rows act on
        // the animated node itself and pass 0. A new row with 37 would need a branch of its own.
        if (c.number == 33 || c.number == 34) param = U32(w.sound);
        if (c.number == 35 || c.number == 36) param = U32(w.named);
        if (c.number >= 38) param = U32(w.mat);
        // At 0.5 the note is outside the start state, so Start does not apply it, and it lies
        // inside the single step from 0 to 0.75.
        AddNote(a, 0.5f, c.number, param, 0, 0.75f);
        Start(a);
        if (c.prepare) c.prepare(w);
        sounds.Calls.clear();
        // The mode belongs to the manager and not to the animation. It is set just around the
        // frame and put back to 0, or it would leak into the rows that follow.
        gData.AnimationMgr->SetMsgMode(c.mode);
        Frame(a, 0.75f);
        gData.AnimationMgr->SetMsgMode(0);
        SCOPED_TRACE(c.what);
        if (c.check) c.check(w, sounds);
        const std::vector<int> got = Numbers(own);
        EXPECT_EQ(got.size(), c.reachesAgent ? 1u : 0u);
        if (std::string(c.what) == "particles reset") {
            EXPECT_EQ(static_cast<CountingParticlesAgent*>(own)->Resets, 1);
        }
        // The swap empties the write array, so records of one row do not take room from the next.
        NextFrame();
    }
}

TEST_F(AnimFrame_ZNoteTest, ParticleMessagesDriveOnlyAParticlesAgentAndModeTwoNeedsALoopingEmitter) {
    Node_Z* n = NewNode("SMOKE");
    auto* fx = AgentOf<CountingParticlesAgent>(n, "ParticlesAgent_Z");
    auto* p = ObjectOn<Particles_Z>(n, "Particles_Z");
    p->SetType(OBJ_PARTICLES);
    AnimFrame_Z* a = NewAnim(n);
    // The steps below cover 0 to 0.15, 0.15 to 0.25 and 0.25 to 0.35, so each holds exactly one of
    // the first three notes. The note at 0.4 is never reached.
    AddNote(a, 0.1f, 23);
    AddNote(a, 0.2f, 22);
    AddNote(a, 0.3f, 23);
    AddNote(a, 0.4f, 24);
    Start(a);
    Frame(a, 0.15f);
    EXPECT_EQ(fx->IsPaused(), 1);
    Frame(a, 0.1f);
    // Message 22 undoes the pause left by 23 and also replays the spray once.
    EXPECT_EQ(fx->IsPaused(), 0);
    ASSERT_NE(fx->Spray(), nullptr);
    EXPECT_EQ(fx->Spray()->Replays, 1);
    // Mode 2: dropped unless an element has emitter flag 1.
    gData.AnimationMgr->SetMsgMode(ANIM_MSGMODE_EMITTER_PARTICLES);
    Frame(a, 0.1f);
    // The 23 at 0.3 was in this window and would have paused the effect; in mode 2 it is dropped,
    // as no element exists yet.
    EXPECT_EQ(fx->IsPaused(), 0);
    ParticlesEle_Z e;
    e.Flag = 1;
    p->Elements.Add(e);
    EXPECT_TRUE(p->HasEmittersFlag(1));
    a->Flags &= static_cast<u16>(~FRAME_ADVANCED);
    // Going back to 0.25 runs the window 0.25 to 0.35 a second time. The same note at 0.3 now
    // passes, and the emitter flag is what changed.
    a->Time = 0.25f;
    Frame(a, 0.1f);
    EXPECT_EQ(fx->IsPaused(), 1);
    gData.AnimationMgr->SetMsgMode(0);
    // Two entries of 23 and not three: the dropped one did not reach the agent.
    EXPECT_EQ(Numbers(fx), (std::vector<int>{23, 22, 23}));
    // A plain agent on a particle node gets the message without any particle action.
    Node_Z* m = NewNode("DUST");
    RecordingAgent* plain = AgentOf(m);
    ObjectOn<Particles_Z>(m, "Particles_Z")->SetType(OBJ_PARTICLES);
    AnimFrame_Z* b = NewAnim(m, 1.0f, 0, "DUSTANIM");
    AddNote(b, 0.1f, 23);
    Start(b);
    Frame(b, 0.5f);
    EXPECT_EQ(Numbers(plain), (std::vector<int>{23}));
}

TEST_F(AnimFrame_ZNoteTest, AFlaggedSoundPlaysAboutHalfTheTimeAndUnplayedOnesReachNeitherAgentNorHook) {
    AnimFrame_Z* a = Lever();
    Sound_Z* s = static_cast<Sound_Z*>(gData.ClassMgr->NewObject(Name_Z("Sound_Z"), Name_Z("SND")).GetPtr());
    // The value 0x80 makes playing a matter of chance. If each of the 100 notes is an even draw,
    // the mean is 50 and the deviation 5, so the limits 25 and 75 lie five deviations away and a
    // false failure is very rare.
    for (int i = 0; i < 100; ++i) AddNote(a, 0.5f, 33, U32(s), 0x80, 1.0f);
    Start(a);
    agent->ClearGot();
    hooks->Hooked.clear();
    Frame(a, 0.75f);
    size_t played = 0;
    // A played sound also logs a volume call, so only the play calls are counted.
    for (const SoundLog::Call& c : sounds.Calls) played += c.What == "play";
    EXPECT_GT(played, 25u);
    EXPECT_LT(played, 75u);
    EXPECT_EQ(agent->Got().size(), played);
    EXPECT_EQ(hooks->Hooked.size(), played);
}

TEST_F(AnimFrame_ZNoteTest, ASoundThatDoesNotResolveIsSkippedButStillReachesTheAgent) {
    AnimFrame_Z* a = Lever();
    // The parameter must match no live handle. The three notes share one time and arrive in the
    // order they were added.
    AddNote(a, 0.5f, 33, 0x7FFF1234u);
    AddNote(a, 0.5f, 37, 0x7FFF1234u);  // no animated agent: nothing to play
    AddNote(a, 0.5f, 38, 0x7FFF1234u);
    Start(a);
    agent->ClearGot();
    Frame(a, 0.75f);
    EXPECT_TRUE(sounds.Calls.empty());
    EXPECT_EQ(Numbers(agent), (std::vector<int>{33, 37, 38}));
}

TEST_F(AnimFrame_ZNoteTest, ModeThreeKeepsSoundsFromAgentAndHookAndSetAnimOnTimePlaysNone) {
    AnimFrame_Z* a = Lever();
    Sound_Z* s = static_cast<Sound_Z*>(gData.ClassMgr->NewObject(Name_Z("Sound_Z"), Name_Z("SND")).GetPtr());
    AddNote(a, 0.2f, 33, U32(s));
    AddNote(a, 0.3f, 34, U32(s));
    AddNote(a, 0.4f, 19);
    a->ResetAnim();
    agent->ClearGot();
    hooks->Hooked.clear();
    // This runs the notes from 0 to 0.5 in one go. The two sound notes vanish altogether, while 19
    // still hides the node and is reported, so a jump in time keeps the visible state right
    // without a burst of sounds.
    a->SetAnimOnTime(0.5f);
    EXPECT_TRUE(sounds.Calls.empty());
    EXPECT_EQ(Numbers(agent), (std::vector<int>{19}));
    EXPECT_EQ(hooks->Hooked, (std::vector<s32>{19}));
    EXPECT_TRUE(lever->GetFlag() & NODE_HIDDEN);
    // The jump changes the shared mode only for its own duration; were it left set, later frames
    // would lose their sounds too.
    EXPECT_EQ(gData.AnimationMgr->GetMsgMode(), 0u);
}

TEST_F(AnimFrame_ZNoteTest, PlayAnimStartsLayerZeroSmoothlyOnAnAnimatedAgent) {
    Skel_Z* skel = MakeSkel();
    Node_Z* n = SkelNode(skel);
    PlayAnim_Z* player = NewPlayer(n);
    auto* animated = AgentOf<AnimatedAgent_Z>(n, "AnimatedAgent_Z");
    animated->SetPlayAnim(PlayAnim_ZHdl(player->GetHandle()));
    AnimationDesc d;
    Animation_Z* walk = LoadAnim(d, "WALK");
    ASSERT_NE(walk, nullptr);
    AnimFrame_Z* a = NewAnim(n);
    AddNote(a, 0.5f, 37, U32(walk));
    Start(a);
    Frame(a, 0.75f);
    EXPECT_EQ(player->GetLayer(0).Anim, AnimTest::AH(walk));
    EXPECT_TRUE(player->GetLayer(0).Flags & MixAnim_Z::STARTED);
    EXPECT_EQ(Numbers(animated), (std::vector<int>{37}));
    // Without the animated flag the player is left alone.
    player->GetLayer(0).Anim = Animation_ZHdl();
    animated->AgentFlags &= ~AGENT_FLAG_PLAY_ANIM;
    // From 0.75 a step of one second wraps round to 0.75, so the note at 0.5 is met again in the
    // second part of the window. The layer staying empty is thus due to the cleared flag.
    Frame(a, 1.0f);
    EXPECT_FALSE(player->GetLayer(0).Anim.IsValid());
}

TEST_F(AnimFrame_ZNoteTest, InitNoteTrackAppliesTheStartStateSendsNothingAndResetsTheMaterialAnimations) {
    AnimFrame_Z* a = Lever();
    Node_Z* named = NewNode("NAMED");
    RecordingAgent* namedAgent = AgentOf(named);
    Node_Z* lamp = NewNode("LAMP");
    Light_Z* light = ObjectOn<Light_Z>(lamp, "Light_Z");
    light->DisableFlag(OBJ_FLAG_LIGHT_ON);
    AnimFrame_Z* l = NewAnim(lamp, 1.0f, 0, "LAMPANIM");
    AddNote(l, 0.0f, 17);
    // The reset alone must light the lamp: neither DoStart nor Frame is called here.
    l->ResetAnim();
    EXPECT_TRUE(light->GetFlags() & OBJ_FLAG_LIGHT_ON);
    MaterialAnim_Z* mat = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z"), Name_Z("MA")).GetPtr());
    mat->Time = 3.0f;
    mat->StateFlags = MATANIM_RUNNING;
    AddNote(a, 0.0f, 19);
    AddNote(a, 0.0f, 35, U32(named));
    AddNote(a, 0.0f, 100);
    // The note lies at 0.7, outside the start state, yet the material animation it names is
    // rewound and stopped. The time and the running flag set above make both changes visible.
    AddNote(a, 0.7f, 39, U32(mat));
    AddNote(a, 0.5f, 20);  // not at time 0: not applied
    agent->ClearGot();
    hooks->Hooked.clear();
    a->ResetAnim();
    EXPECT_TRUE(lever->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(named->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(Numbers(agent).empty());
    EXPECT_TRUE(Numbers(namedAgent).empty());
    EXPECT_TRUE(hooks->Hooked.empty());
    // The start state is applied directly, so nothing is left in the write array for scripts to
    // read in the next frame.
    EXPECT_EQ(gData.AnimationMgr->GetRegMessageNb(), 0);
    EXPECT_EQ(mat->Time, 0.0f);
    EXPECT_FALSE(mat->StateFlags & MATANIM_RUNNING);
}

TEST_F(AnimFrame_ZNoteTest, InitNoteTrackDropsThe65thRecordOfItsWindowWithOneReport) {
    AnimFrame_Z* a = Lever();
    for (int i = 0; i < 64; ++i) AddNote(a, 0.0f, 100);
    // A hide note makes the loss visible: had it been applied, the node would be hidden at the
    // end.
    AddNote(a, 0.0f, 19);  // the 65th: not applied
    AssertCapture asserts;
    a->ResetAnim();
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].expression, "TempNbMsg<=ANIMFRAME_MAX_MSG_ARRAY_SIZE");
    EXPECT_EQ(asserts.records[0].message, "Increase ANIMFRAME_MAX_MSG_ARRAY_SIZE");
    EXPECT_FALSE(lever->GetFlag() & NODE_HIDDEN);
}

TEST_F(AnimFrame_ZNoteTest, AFullWriteArrayTakesWhatFitsAndTheAgentGetsOnlyThose) {
    AnimFrame_Z* a = Lever();
    // The numbers run from 100 to 103, so the agent's list shows which records were kept. With
    // room for two it is the first two in track order.
    for (int i = 0; i < 4; ++i) AddNote(a, 0.5f, 100 + i);
    Start(a);
    while (gData.AnimationMgr->GetRegMessageRoom() > 2) gData.AnimationMgr->AddRegMessage();
    agent->ClearGot();
    // The capture has to exist before the frame that overfills the array, so that a report made
    // there is caught.
    AssertCapture asserts;
    Frame(a, 0.75f);
    EXPECT_EQ(Numbers(agent), (std::vector<int>{100, 101}));
    EXPECT_EQ(gData.AnimationMgr->GetRegMessageRoom(), 0);
}

}  // namespace
