// The cutscene script commands on creatures, the game camera, dialogue streams and the screen
// effects: the camera blocks, StartRtcFX's kinds, PlayDialog_B, PosPerso_B, Goto and WaitGoto_B.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"

namespace {

RtcScriptCmd_Z RtcCmd(s32 id, const Node_ZHdl& a = Node_ZHdl(), const Node_ZHdl& b = Node_ZHdl(), f32 value = 0.0f,
                      s32 param = -1) {
    RtcScriptCmd_Z c;
    c.Id = id, c.NodeA = a, c.NodeB = b, c.Value = value, c.Param = param;
    return c;
}
bool RtcRun(RtcScriptCmd_Z c, RtcScriptAgent_G* a, bool skipping, s32 fn = -1) {
    return STC_CommandFunction[fn >= 0 ? fn : c.Id](&c, a, skipping);
}

// The motor calls of the input manager.
struct RtcRumbleRecorder : InputPlatForm_Z {
    std::vector<std::vector<s32>> Calls;
    void Vibration(s32 pad, s32 level, s32 mode) override { Calls.push_back({pad, level, mode}); }
};

// The lines given to the console command "ebe".
std::vector<std::string> rtcEbeLines;
bool RtcEbe() {
    std::string line;
    for (s32 i = 1; i < gData.Cons->GetNbParam(); ++i) line += gData.Cons->GetParamStr(i);
    rtcEbeLines.push_back(line);
    return true;
}

// A shape object: a node carrying it can be given an agent by the game.
struct RtcShape : Object_Z {
    static BaseObject_Z* New() { return new RtcShape; }
};

class RtcCommandTest : public RtcScriptTest {
protected:
    void SetUp() override {
        RtcScriptTest::SetUp();
        gData.ClassMgr->RegisterClass("RtcShape", "ResourceObject_Z", RtcShape::New);
        a = Make("INTRO");
        a->Init();
        rtcEbeLines.clear();
    }
    void TearDown() override {
        gData.InputMgr = nullptr;
        Language_Z::ResetForTests();
        ParameterValues[20] = 0.0f;
        RtcScriptTest::TearDown();
    }
    Node_ZHdl ShapeNode(const char* name, const Vec3f& pos) {
        Node_ZHdl n = NewNode(name, world->Root, pos);
        auto* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("RtcShape"), Name_Z(name)).GetPtr());
        o->SetType(OBJ_ROTSHAPE);
        n->SetObject(o);
        return n;
    }
    RtcScriptAgent_G* a = nullptr;
};

TEST_F(RtcCommandTest, CameraCommandsBuildTheirBlocksAndShots) {
    CameraMove_G* cam = NewCamera();
    const Node_ZHdl speaker = NewNode("SPEAKER", world->Root), other = NewNode("OTHER", world->Root);
    struct Case {
        s32 Id;
        bool WithB;
        f32 Value;
        s32 Mode;
        bool FocusA;
        bool TalkingB;
        bool TalkingA;
        s32 Shot;
    };
    const Case cases[] = {
        {RTC_CMD_SetCameraDialog, true, 2.7f, 2, true, true, false, 2},
        {RTC_CMD_SetCameraDialog, false, 0.0f, 2, true, false, false, 0},
        {RTC_CMD_SetCameraGame, false, 0.0f, 12, false, false, true, 1},
        {RTC_CMD_SetCameraGame, false, -2.0f, 12, false, false, true, 1},
        {RTC_CMD_SetCameraGame, false, 3.9f, 12, false, false, true, 3},
        {RTC_CMD_SetCameraFocus, true, 1.0f, 1, true, true, false, 1},
        {RTC_CMD_SetCameraTravelling, true, 2.0f, 3, true, true, false, 2},
        {RTC_CMD_SetCameraForced, true, 5.0f, 4, true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id * 100 + static_cast<s32>(c.Value));
        cam->NextModePending = false;
        cam->NextMode = -1;
        cam->Com = CAM_COMMUNICATION();
        EXPECT_TRUE(RtcRun(RtcCmd(c.Id, speaker, c.WithB ? other : Node_ZHdl(), c.Value), a, false));
        EXPECT_TRUE(cam->NextModePending);
        EXPECT_EQ(cam->NextMode, c.Mode);
        EXPECT_EQ(cam->Com.Focus.GetPtr(), c.FocusA ? speaker.GetPtr() : nullptr);
        EXPECT_EQ(cam->Com.TalkingTo.GetPtr(), c.TalkingB ? other.GetPtr() : c.TalkingA ? speaker.GetPtr() : nullptr);
        EXPECT_EQ(cam->Com.Shot, c.Shot);
        EXPECT_EQ(cam->Com.Pos, Vec3f(0, 0, 0));
    }
    // The chase and the forced travelling send nothing; cut and smooth go without a block, the
    // smooth not while skipping.
    cam->NextModePending = false;
    RtcRun(RtcCmd(RTC_CMD_SetCameraChase, speaker, other, 2.0f), a, false);
    RtcRun(RtcCmd(RTC_CMD_SetCameraForceTrav, speaker, other, 2.0f), a, false);
    EXPECT_FALSE(cam->NextModePending);
    RtcRun(RtcCmd(RTC_CMD_CameraCut), a, false);
    EXPECT_TRUE(cam->Cut);
    RtcRun(RtcCmd(RTC_CMD_CameraSmooth), a, true);
    EXPECT_TRUE(cam->Cut);
    RtcRun(RtcCmd(RTC_CMD_CameraSmooth), a, false);
    EXPECT_FALSE(cam->Cut);
    EXPECT_FALSE(cam->NextModePending);
}

TEST_F(RtcCommandTest, CameraCommandsAndEffectsDoNothingWithoutPlayers) {
    const World_ZHdl empty = NewWorld("EMPTY");
    mgr->AddGame(empty, "EMPTY", 0, true, Name_Z("CameraAgent_Z"));
    Game_Z* other = GameOf(empty);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->GetNbPlayers(), 0);
    Game_Z* kept = game;
    game = other;
    CameraMove_G* cam = NewCamera();
    RtcScriptAgent_G* lone = Make("INTRO", false);
    game = kept;
    for (s32 id : {RTC_CMD_SetCameraDialog, RTC_CMD_SetCameraGame, RTC_CMD_SetCameraForced, RTC_CMD_CameraCut}) {
        EXPECT_TRUE(RtcRun(RtcCmd(id, NewNode("N", empty->Root)), lone, false)) << id;
    }
    EXPECT_FALSE(cam->NextModePending);
    EXPECT_FALSE(cam->Cut);
    EXPECT_TRUE(RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 1.0f, 4), lone, false));
    EXPECT_FALSE(renderer.IsEffectFlag(0x4));
}

TEST_F(RtcCommandTest, StartRtcFXByKind) {
    CameraMove_G* cam = NewCamera();
    RtcRumbleRecorder input;
    gData.InputMgr = &input;
    console.AddCommand("ebe", RtcEbe, "");
    // 1: the cutscene camera effect, command 19 (a second of shake) without a block.
    cam->ShakeTime = 0.0f;
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 0.0f, 1), a, false);
    EXPECT_FLOAT_EQ(cam->ShakeTime, 1.0f);
    // 2: a rumble from 0 on; below 0 the motor of player 0's pad stops.
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 0.0f, 2), a, false);
    EXPECT_TRUE(input.Calls.empty());
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), -1.0f, 2), a, false);
    EXPECT_EQ(input.Calls, (std::vector<std::vector<s32>>{{0, 0, 0}}));
    // 3: "ebe on" above 0, else "ebe off", at once.
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 0.5f, 3), a, false);
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 0.0f, 3), a, false);
    EXPECT_EQ(rtcEbeLines, (std::vector<std::string>{"on", "off"}));
    // 4: the grey screen effect of that strength above 0, else off.
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 0.6f, 4), a, false);
    EXPECT_TRUE(renderer.IsEffectFlag(0x4));
    EXPECT_FLOAT_EQ(RtcScriptAgent_G::ScreenFxStrength, 0.6f);
    EXPECT_EQ(RtcScriptAgent_G::ScreenFxColor, Vec3f(0.5f, 0.5f, 0.5f));
    RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 0.0f, 4), a, false);
    EXPECT_FALSE(renderer.IsEffectFlag(0x4));
    // Other kinds: nothing.
    cam->ShakeTime = 0.0f;
    EXPECT_TRUE(RtcRun(RtcCmd(RTC_CMD_StartRtcFX, Node_ZHdl(), Node_ZHdl(), 1.0f, 7), a, false));
    EXPECT_FLOAT_EQ(cam->ShakeTime, 0.0f);
    EXPECT_FALSE(renderer.IsEffectFlag(0x4));
    EXPECT_EQ(input.Calls.size(), 1u);
    EXPECT_EQ(rtcEbeLines.size(), 2u);
}

TEST_F(RtcCommandTest, PlayDialogWaitsForTheStreamOrTheReadingTimeAndShowsTheBoxWithoutAStreamOrWithSubtitles) {
    RtcStreamRecorder* snd = NewSound();
    snd->Known = {"TT 7"};
    snd->Duration = 4.5f;
    CommandHudRecorder* hud = MakeHud();
    Language_Z::ResetForTests();
    Language_Z::LangLoaded = 0;
    char line7[] = "Hello", line8[] = "Bonjour!";
    AddString(7, line7, sizeof line7);
    AddString(8, line8, sizeof line8);
    ParameterValues[20] = 0.05f;
    const Node_ZHdl speaker = NewNode("SPEAKER", world->Root);
    struct Case {
        s32 Id;
        s32 Line;
        bool Subtitles;
        std::vector<f32> Timed;
        bool Box;
        f32 BoxTime;
        bool Told;
    };
    const Case cases[] = {
        // No stream: 1 + 2 x 0.05 x 8 bytes, and the box.
        {RTC_CMD_PlayDialog_B, 8, false, {1.8f}, true, 1.8f, true},
        // A stream: its end releases the script; no box without subtitles.
        {RTC_CMD_PlayDialog_B, 7, false, {}, false, 0.0f, true},
        {RTC_CMD_PlayDialog_B, 7, true, {}, true, 4.5f, true},
        // Run at once from a late key: nothing waits for it.
        {-1, 8, false, {}, true, 1.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line * 10 + c.Subtitles + (c.Id == -1 ? 100 : 0));
        scripts->FlushTimedMessagesTo(a, 0);
        hud->DialogShown = false;
        hud->Dialog.Duration = 0.0f;
        snd->Plays.clear();
        scripts->GetHVBGameMgr()->SetSubTitles(c.Subtitles);
        const s32 starts = hud->DialogStarts;
        EXPECT_TRUE(RtcRun(RtcCmd(c.Id, speaker, Node_ZHdl(), 0.0f, c.Line), a, false, RTC_CMD_PlayDialog_B));
        ASSERT_EQ(snd->Plays.size(), 1u);
        EXPECT_EQ(snd->Plays[0].Name, "TT " + std::to_string(c.Line));
        EXPECT_EQ(snd->Plays[0].Node.GetPtr(), speaker.GetPtr());
        EXPECT_EQ(snd->Plays[0].Agent.GetPtr(), c.Told ? static_cast<BaseObject_Z*>(a) : nullptr);
        EXPECT_EQ(snd->Plays[0].Message, c.Told ? MSG_RTC_NEXT_COMMAND : 0);
        const std::vector<f32> got = Timed112(a);
        ASSERT_EQ(got.size(), c.Timed.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.Timed[i], 1e-5);
        EXPECT_EQ(hud->DialogShown, c.Box);
        EXPECT_EQ(hud->DialogStarts - starts, c.Box ? 1 : 0);
        if (c.Box) {
            EXPECT_NEAR(hud->Dialog.Duration, c.BoxTime, 1e-5);
            EXPECT_STREQ(hud->Dialog.Buffer, TT(c.Line));
            EXPECT_STREQ(hud->Dialog.Window.Text, TT(c.Line));
            EXPECT_EQ(hud->Dialog.Window.Shadow, 1);
        }
    }
    // Skipping: the box goes and nothing plays.
    snd->Plays.clear();
    hud->DialogShown = true;
    EXPECT_TRUE(RtcRun(RtcCmd(RTC_CMD_PlayDialog_B, speaker, Node_ZHdl(), 0.0f, 8), a, true));
    EXPECT_FALSE(hud->DialogShown);
    EXPECT_TRUE(snd->Plays.empty());
}

TEST_F(RtcCommandTest, PosPersoPlacesCreaturesNodesAndThePlayer) {
    RecWorld* w = static_cast<RecWorld*>(static_cast<World_Z*>(world));
    const Node_ZHdl mark = NewNode("MARK", world->Root, Vec3f(4, 2, -3));
    // Null node: false and nothing sent.
    EXPECT_FALSE(RtcRun(RtcCmd(RTC_CMD_PosPerso_B, Node_ZHdl(), mark), a, false));
    EXPECT_EQ(Pending(a, MSG_RTC_NEXT_COMMAND), 0);
    // A node without agent gets a creature agent and is shown; the floor within 4 units takes it.
    w->Hit = true;
    w->HitPos = Vec3f(4, 0.5f, -3);
    const Node_ZHdl bare = ShapeNode("BARE", Vec3f(0, 0, 0));
    bare->Hide(true);
    EXPECT_FALSE(RtcRun(RtcCmd(RTC_CMD_PosPerso_B, bare, mark), a, false));
    EXPECT_EQ(Pending(a, MSG_RTC_NEXT_COMMAND), 1);
    Agent_Z* given = bare->GetAgent();
    ASSERT_NE(given, nullptr);
    EXPECT_NE(dynamic_cast<Creatures_G*>(given), nullptr);
    EXPECT_FALSE(bare->GetFlag() & NODE_HIDDEN);
    EXPECT_NEAR(w->LastSeg.Length, 4.3f, 1e-5);
    EXPECT_NEAR(w->LastSeg.Origin.y, 2.3f, 1e-5);
    EXPECT_NEAR(w->LastSeg.Direction.y, -1.0f, 1e-5);
    // A creature is placed by its mover, on the floor.
    Creatures_G* guard = NewCreature("GUARD", Vec3f(0, 0, 0));
    EXPECT_FALSE(RtcRun(RtcCmd(RTC_CMD_PosPerso_B, NodeOf(guard), mark), a, false));
    const Vec3f placed = guard->GetNode()->GetWorldTranslation();
    EXPECT_NEAR(placed.x, 4.0f, 1e-4);
    EXPECT_NEAR(placed.y, 0.5f, 1e-4);
    EXPECT_NEAR(placed.z, -3.0f, 1e-4);
    // No floor: the mark's own height; an agent that is not a creature moves its node itself.
    w->Hit = false;
    Agent_Z* lamp = dynamic_cast<Agent_Z*>(scripts->NewAgent("LodAgent_Z").GetPtr());
    ASSERT_NE(lamp, nullptr);
    Node_ZHdl lampNode = NewNode("LAMP", world->Root);
    lamp->UseNode(lampNode);
    EXPECT_FALSE(RtcRun(RtcCmd(RTC_CMD_PosPerso_B, lampNode, mark), a, false));
    EXPECT_EQ(lampNode->GetWorldTranslation(), Vec3f(4, 2, -3));
    // The player: kept out of the avoid point around its new place.
    Creatures_G::HasPointToAvoid = false;
    RtcTestPlayer* hero = NewMainPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(RtcRun(RtcCmd(RTC_CMD_PosPerso_B, NodeOf(hero), mark), a, false));
    EXPECT_TRUE(Creatures_G::HasPointToAvoid);
    EXPECT_EQ(Creatures_G::PointToAvoid, Vec3f(4, 2, -3));
    EXPECT_EQ(Pending(a, MSG_RTC_NEXT_COMMAND), 4);
}

TEST_F(RtcCommandTest, GotoWalksAndASkippedGotoPlacesAtOnce) {
    Creatures_G* guard = NewCreature("GUARD");
    CreaturesMove_G* move = guard->GetCreatureMove();
    ASSERT_NE(move, nullptr);
    const Node_ZHdl mark = NewNode("MARK", world->Root, Vec3f(6, 0, 1));
    EXPECT_TRUE(RtcRun(RtcCmd(RTC_CMD_Goto, NodeOf(guard), mark, 1.5f), a, false));
    RtcScripted_G* player = a->GetScripted();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GotoPlayers.GetSize(), 1);
    EXPECT_EQ(static_cast<CreaturesMove_G*>(player->GotoPlayers[0]), move);
    ASSERT_EQ(move->CommandStack.GetSize(), 2);
    EXPECT_EQ(move->CommandStack[0].Type, 0);
    EXPECT_EQ(move->CommandStack[0].Pos, Vec3f(6, 0, 1));
    EXPECT_FLOAT_EQ(move->CommandStack[0].Speed, 1.5f);
    EXPECT_FLOAT_EQ(move->CommandStack[0].Precision, 0.5f);
    EXPECT_EQ(move->CommandStack[1].Type, 3);
    EXPECT_EQ(Pending(a, MSG_RTC_NEXT_COMMAND), 0);
    // Skipping: there at once, the interpreter released by the command's own 112.
    EXPECT_FALSE(RtcRun(RtcCmd(RTC_CMD_Goto, NodeOf(guard), mark, 1.5f), a, true));
    const Vec3f at = guard->GetNode()->GetWorldTranslation();
    EXPECT_NEAR(at.x, 6.0f, 1e-4);
    EXPECT_NEAR(at.z, 1.0f, 1e-4);
    EXPECT_EQ(Pending(a, MSG_RTC_NEXT_COMMAND), 1);
    // Not a creature: nothing.
    EXPECT_TRUE(RtcRun(RtcCmd(RTC_CMD_Goto, mark, mark, 1.0f), a, false));
    EXPECT_EQ(player->GotoPlayers.GetSize(), 1);
}

TEST_F(RtcCommandTest, WaitGotoOnACreatureWaitsForItsArrivalAndOnAnythingElseUntilTheEnd) {
    const ABC_BehaviorFn endOfGoto = ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckEndOfGoto);
    auto active = [&] {
        const ABC_Behavior* b = a->GetBehavior(endOfGoto);
        return b && b->IsActive();
    };
    Creatures_G* guard = NewCreature("GUARD");
    CreaturesMove_G* move = guard->GetCreatureMove();
    const Node_ZHdl mark = NewNode("MARK", world->Root, Vec3f(2, 0, 0));
    const Node_ZHdl post = NewNode("POST", world->Root);
    a->PushCommand(RTC_CMD_Goto, NodeOf(guard), mark, nullptr, 1.0f, -1);
    a->PushCommand(RTC_CMD_WaitGoto_B, NodeOf(guard), Node_ZHdl(), nullptr, 0.0f, -1);
    a->PushCommand(RTC_CMD_WaitGoto_B, post, Node_ZHdl(), nullptr, 0.0f, -1);
    a->PushCommand(RTC_CMD_ChangeSmoothAnim, Node_ZHdl(), Node_ZHdl(), nullptr, 0.2f, -1);
    a->InterpNextCommand(false);
    EXPECT_EQ(a->CurrentCommand, 1);
    EXPECT_TRUE(active());
    RtcScripted_G* player = a->GetScripted();
    ASSERT_EQ(player->GotoPlayers.GetSize(), 2) << "the walk and the wait both list it";
    // Still walking: no arrival.
    player->CheckArrivals();
    EXPECT_EQ(Pending(a, MSG_RTC_GOTO_ARRIVED), 0);
    // Arrived (its current command the wait): 117 every frame for each entry, until removed.
    move->CommandIndex = 1;
    player->CheckArrivals();
    player->CheckArrivals();
    EXPECT_EQ(Pending(a, MSG_RTC_GOTO_ARRIVED), 4);
    a->GotoArrived(0);
    EXPECT_EQ(player->GotoPlayers.GetSize(), 1);
    EXPECT_FALSE(active());
    // The wait on a node that is not a creature: the script stays there.
    EXPECT_EQ(a->CurrentCommand, 2);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.75f);
    EXPECT_TRUE(Timed112(a).empty());
    EXPECT_FALSE(active());
    a->End();
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.2f) << "the end runs what is left";
    // Skipping: the wait does nothing.
    EXPECT_TRUE(RtcRun(RtcCmd(RTC_CMD_WaitGoto_B, NodeOf(guard)), a, true));
}

}  // namespace
