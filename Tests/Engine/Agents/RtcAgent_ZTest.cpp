// The cutscene agent: its player, starting a cutscene in its game (camera or game held, players
// marked), ending it with message 44, its reset, the end behaviour and shutting.
#include "Engine/Agents/RtcAgent_Z.h"

#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Tests/Engine/Agents/EngineAgentFixture.h"

namespace {

// An agent that counts the end messages it gets, with their value and sender.
struct Listener : Agent_Z {
    static BaseObject_Z* New() { return new Listener; }
    // Both message lists are searched, so the count does not depend on whether an update has moved
    // a message from one to the other. If several match, value and sender come from the last one
    // found; if none does, they are left untouched.
    s32 Ends(f32* value = nullptr, u32* sender = nullptr) const {
        s32 n = 0;
        for (const ABC_Message* m : {GetCurrentMessages(), GetIncomingMessages()})
            for (; m; m = m->Next)
                if (m->Msg == MSG_RTC_END) {
                    ++n;
                    if (value) *value = m->Param;
                    if (sender) *sender = m->Sender.GetValue();
                }
        return n;
    }
};

// Sets up a game with one player, a running camera on viewport 0, a listener among the game's
// agents and the cutscene agent under test. The tests judge a cutscene by its effects on these:
// whether the camera runs, whether the player's instance data is marked, and which end messages
// arrive.
class RtcAgent_ZTest : public EngineAgentTest {
protected:
    void SetUp() override {
        EngineAgentTest::SetUp();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("RtcPlayer_Z", "Manipulator_Z", RtcPlayer_Z::NewObject);
        c.RegisterClass("CameraEngineZone_Z", "Manipulator_Z", CameraEngineZone_Z::NewObject);
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("ObjectDatas_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        c.RegisterClass("Listener", "Agent_Z", Listener::New);
        game = NewGame();
        // The game makes its camera agents here, from the class name passed in, so CameraAgents[0]
        // can be read just after.
        game->SetGamePlayerNb(1, true, Name_Z("CameraAgent_Z"));
        game->Objects->FirstVp = 0;
        camera = game->CameraAgents[0];
        camera->SetViewport(0);
        // The camera has to be running before a cutscene starts, or finding it stopped during
        // playback would prove nothing.
        camera->Restore();
        // The player's mover, its node with instance data.
        Node_ZHdl node = NewNode("PLAYER");
        node->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"), Name_Z("D"))));
        LodMove_ZHdl move(gData.ClassMgr->NewObject(Name_Z("LodMove_Z"), Name_Z("MOVE")));
        move->SetNodeObject(node, 0);
        game->PlayerMoves[0] = move;
        // The mark is read from the instance data of the node behind PlayerMoves[0], so the
        // pointer is kept for PlayerMarked.
        playerData = node->GetObjectDatas();
        listener = NewAgent<Listener>("Listener");
        // The end message goes to the agents the game knows, so the listener must be declared to
        // receive it.
        game->DeclareOtherAgent(Agent_ZHdl(listener->GetHandle()));
        agent = NewAgent<RtcAgent_Z>("RtcAgent_Z");
        agent->RegisterWithGame(game);
    }
    void TearDown() override {
        // The nodes go with the base's tear-down, which also clears the slot: the pool goes last.
        Mat4x4Buffer_Z* pool = gData.MatrixBuffer;
        EngineAgentTest::TearDown();
        delete pool;
    }
    bool CameraRuns() const { return camera->GetCameraManipulator(-1)->IsActive(); }
    bool PlayerMarked() const { return (playerData->GetFlags() & 0x10000) != 0; }
    // The agent may not have this behaviour yet, so a null result counts as inactive.
    bool EndBehaviourActive() const {
        const ABC_Behavior* b = agent->GetBehavior(ABC_BEHAVIOR_FN(RtcAgent_Z::RtcEnd));
        return b && b->IsActive();
    }

    Game_ZHdl game;
    CameraAgent_Z* camera = nullptr;
    ObjectDatas_Z* playerData = nullptr;
    Listener* listener = nullptr;
    RtcAgent_Z* agent = nullptr;
};

TEST_F(RtcAgent_ZTest, TheFirstStartInitialisesThePlayerOnceAndHoldsTheViewportsCamera) {
    ASSERT_NE(agent, nullptr);
    RtcPlayer_Z* p = agent->GetPlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), Name_Z("RtcPlayer"));
    EXPECT_EQ(p->GetGroup(), 5);
    // Before the first Start the agent has no viewport, shown as -1.
    EXPECT_EQ(agent->GetViewport(), -1);
    EXPECT_TRUE(CameraRuns());
    agent->Start(0);
    EXPECT_NE(agent->ScriptFlags() & AGENT_FLAG_RTC_STARTED, 0u);
    EXPECT_EQ(p->GetAgent().GetValue(), agent->GetHandle().GetValue());
    EXPECT_EQ(p->GetViewport(), 0);
    EXPECT_TRUE(agent->IsPlayerActive());
    EXPECT_FALSE(CameraRuns());
    EXPECT_TRUE(PlayerMarked());
    EXPECT_TRUE(EndBehaviourActive());
    // A second Start without Shut does not build the scene again (the player keeps viewport 0).
    agent->Start(1);
    EXPECT_EQ(agent->GetViewport(), 1);
    EXPECT_EQ(p->GetViewport(), 0);
    agent->Shut();
    EXPECT_EQ(agent->ScriptFlags() & AGENT_FLAG_RTC_STARTED, 0u);
    EXPECT_FALSE(EndBehaviourActive());
    // Shut cleared the started flag, so this Start initialises the player again and it takes
    // viewport 1, which the earlier Start(1) could not bring about.
    agent->Start(1);
    EXPECT_EQ(p->GetViewport(), 1);
}

TEST_F(RtcAgent_ZTest, EndRestoresUnmarksAndSends44AfterSwitchingCategory3Off) {
    agent->Start(0);
    agent->End();
    EXPECT_FALSE(agent->IsPlayerActive());
    EXPECT_TRUE(CameraRuns());
    EXPECT_FALSE(PlayerMarked());
    EXPECT_FALSE(EndBehaviourActive());
    f32 value = 0.0f;
    u32 sender = 0;
    EXPECT_EQ(listener->Ends(&value, &sender), 1);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(sender, agent->GetHandle().GetValue());
    // Starting from -5 means that reading 0 below shows a message was really found in the camera's
    // lists.
    f32 camValue = -5.0f;
    u32 camSender = 0;
    for (const ABC_Message* m : {camera->GetCurrentMessages(), camera->GetIncomingMessages()})
        for (; m; m = m->Next)
            if (m->Msg == MSG_RTC_END) camValue = m->Param, camSender = m->Sender.GetValue();
    EXPECT_FLOAT_EQ(camValue, 0.0f);
    EXPECT_EQ(camSender, agent->GetHandle().GetValue());
    // The agent got its own 44 too (it is among the game's agents), with its end behaviour off:
    // running it ends nothing a second time (a second End would restore the camera).
    game->DeclareOtherAgent(Agent_ZHdl(agent->GetHandle()));
    agent->Start(0);
    agent->End();
    camera->Suspend();
    // The update gives the agent the chance to handle its own queued 44. The camera was suspended
    // by hand, so a second End would show as a running camera.
    scripts->Update(0.02f);
    EXPECT_FALSE(CameraRuns());
}

TEST_F(RtcAgent_ZTest, ACutsceneWithoutCameraOrOneThatHoldsTheGame) {
    struct Case {
        const char* what;
        u32 flags;
        bool cameraDuring;
        bool cameraAfter;
    };
    const Case cases[] = {
        {"the viewport's camera", 0, false, true},
        {"no camera of its own: the camera runs on and is not restored", AGENT_FLAG_RTC_NO_CAMERA, true, false},
        {"the whole game", AGENT_FLAG_RTC_SUSPENDS_GAME, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One agent serves all the cases, so both flags are cleared before those of this case are
        // set.
        agent->DisableScriptFlag(AGENT_FLAG_RTC_NO_CAMERA | AGENT_FLAG_RTC_SUSPENDS_GAME);
        agent->EnableScriptFlag(c.flags);
        // The second case leaves the camera suspended, so it is started again here, and the game's
        // objects are activated for the same reason: each case begins with both running.
        camera->Restore();
        ObjectsGame_Z* objects = game->Objects;
        objects->Activate();
        agent->Start(0);
        EXPECT_EQ(CameraRuns(), c.cameraDuring);
        // Just the third case stops the game's objects; in the other two they stay active during
        // the cutscene.
        EXPECT_EQ(objects->IsActive(), !(c.flags & AGENT_FLAG_RTC_SUSPENDS_GAME));
        // The camera is stopped meanwhile: only a restore starts it again.
        camera->Suspend();
        agent->End();
        EXPECT_EQ(CameraRuns(), c.cameraAfter);
        // Without Shut the next Start would find the cutscene already started and skip
        // initialising the player.
        agent->Shut();
    }
}

TEST_F(RtcAgent_ZTest, ResetEndsAPlayingCutsceneAndOnlyResetsThePlayerAfterwards) {
    agent->Start(0);
    agent->Reset();
    EXPECT_EQ(listener->Ends(), 1);
    EXPECT_FALSE(agent->IsPlayerActive());
    EXPECT_TRUE(CameraRuns());
    // Nothing is playing any more, so this Reset sends no message and the listener's count stays
    // at 1.
    agent->Reset();
    EXPECT_EQ(listener->Ends(), 1);
}

TEST_F(RtcAgent_ZTest, A44FromAnotherSenderDuringPlaybackEndsIt) {
    agent->Start(0);
    Listener* other = NewAgent<Listener>("Listener");
    // The sender is not declared to the game and writes to the cutscene agent alone. The one
    // message the listener counts below therefore comes from the agent's own End.
    other->Send(MSG_RTC_END, agent, 0.0f);
    scripts->Update(0.02f);
    EXPECT_FALSE(agent->IsPlayerActive());
    EXPECT_TRUE(CameraRuns());
    // A count of 1 also shows that the agent's End ran once and did not set off another.
    EXPECT_EQ(listener->Ends(), 1);
}

TEST_F(RtcAgent_ZTest, WithoutAGameOrAPlayerTheCallsThatNeedThemAreSkipped) {
    RtcAgent_Z* lone = NewAgent<RtcAgent_Z>("RtcAgent_Z");
    ASSERT_NE(lone, nullptr);
    // This agent lacks both things at once: it was not registered with a game, and its player is
    // deleted here.
    gData.ClassMgr->DeleteHandle(lone->GetPlayer());
    lone->Start(2);
    // The viewport is stored even though there is no player to pass it to.
    EXPECT_EQ(lone->GetViewport(), 2);
    EXPECT_TRUE(CameraRuns());
    lone->End();
    lone->Reset();
    lone->Shut();
    // The behaviour may be missing altogether or present but switched off; the test accepts both.
    EXPECT_FALSE(lone->GetBehavior(ABC_BEHAVIOR_FN(RtcAgent_Z::RtcEnd)) &&
                 lone->GetBehavior(ABC_BEHAVIOR_FN(RtcAgent_Z::RtcEnd))->IsActive());
    EXPECT_EQ(listener->Ends(), 0);
    EXPECT_FLOAT_EQ(lone->GetCurTime(), 0.0f);
    EXPECT_EQ(lone->GetNbNode(), 0);
    EXPECT_FALSE(lone->GetNode(0).IsValid());
    EXPECT_FALSE(lone->GetAnimation(0).IsValid());
    // A negative index must give an invalid handle as well, not read outside the list.
    EXPECT_FALSE(lone->GetSound(-1).IsValid());
    EXPECT_EQ(lone->GetRtcName(), Name_Z());
    // Leaving the game forgets it and drops the messages.
    listener->Send(7, agent, 0.0f);
    agent->UnRegisterFromGame(game);
    EXPECT_FALSE(agent->GetGame().IsValid());
    EXPECT_EQ(agent->GetIncomingMessages(), nullptr);
}

}  // namespace
