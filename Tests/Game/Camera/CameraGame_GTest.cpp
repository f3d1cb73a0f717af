// The game camera's lifecycle, its frame (stick, shake, queued mode, mode dispatch) and the camera
// commands; the game camera agent.
#include <cmath>

#include "Game/Camera/CameraAgent_G.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Tests/Game/Camera/CameraFixture.h"

namespace {

// The fixture adds one probe to GameCameraTest. The tests drive the camera by two calls:
// SendCAMCommand, which either changes fields at once or queues a mode in NextMode with
// NextModePending, and Update, which takes the queued mode and then runs the current one. A check
// made between the two therefore sees the old Mode.
class CameraGameTest : public GameCameraTest {
protected:
    // The shot modes advance ShotTime; the chase and the still modes do not.
    bool RunsShot(s32 mode) {
        // Mode is written directly, past the queue, so the update does not go through the start of
        // a shot, which would zero ShotTime. From 0 a single step of 0.25 gives exactly 0.25 in
        // floating point, so the plain comparison holds.
        Camera->Mode = mode;
        Camera->ShotTime = 0.0f;
        Camera->Update(0.25f);
        return Camera->ShotTime == 0.25f;
    }
};

// The state expected both of a camera fresh from the fixture and after Reset. The stored block is
// zeroed here (Shot 0, smoothing 0), unlike a newly constructed CAM_COMMUNICATION, whose Shot and
// smoothing factors are 1. The camera's own PosSmooth and TargetSmooth do go to 1.
void ExpectCleared(const CameraMove_G& c) {
    EXPECT_EQ(c.Mode, 12);
    EXPECT_EQ(c.NextMode, 0);
    EXPECT_FALSE(c.NextModePending);
    EXPECT_EQ(c.Com.Shot, 0);
    EXPECT_EQ(c.Com.PosSmooth, 0.0f);
    EXPECT_EQ(c.Com.TargetSmooth, 0.0f);
    EXPECT_EQ(c.Com.ShakeStrength, 0.0f);
    EXPECT_EQ(c.Com.Focus.GetValue(), 0u);
    EXPECT_EQ(c.FarClip, 10.0f);
    // -1 is the idle value of the shake: the countdown ends there and stays there.
    EXPECT_EQ(c.ShakeTime, -1.0f);
    EXPECT_EQ(c.ShakeStrength, 1.0f);
    EXPECT_FALSE(c.HeadLock);
    EXPECT_FALSE(c.Forced);
    EXPECT_FALSE(c.JoyLocked);
    // A quarter turn in radians, pi / 2.
    EXPECT_NEAR(c.Fov, 1.5707964f, 1e-7f);
    ExpectVec(c.GroundNormal, 0, 1, 0);
    ExpectVec(c.GroundNormalRaw, 0, 1, 0);
    EXPECT_EQ(c.WallTimer, -1.0f);
    EXPECT_EQ(c.DialogSide, 1.0f);
    EXPECT_EQ(c.PosSmooth, 1.0f);
    EXPECT_EQ(c.TargetSmooth, 1.0f);
    EXPECT_EQ(c.GetGroup(), 12);
}

TEST_F(CameraGameTest, FactoryGivesTheBlockDefaults) {
    CameraMove_G* made = static_cast<CameraMove_G*>(CameraMove_G::NewObject());
    EXPECT_EQ(made->Viewport, -1);
    EXPECT_EQ(made->GetLodMove().GetValue(), 0u);
    EXPECT_EQ(made->GetGame().GetValue(), 0u);
    EXPECT_EQ(made->Com.Shot, 1);
    EXPECT_EQ(made->Com.PosSmooth, 1.0f);
    EXPECT_EQ(made->Com.TargetSmooth, 1.0f);
    EXPECT_NEAR(made->Com.ShakeStrength, 0.3f, 1e-7f);
    EXPECT_FALSE(made->Com.Relock);
    // Made by the factory directly and not through the class manager, so the test owns it and
    // deletes it.
    delete made;
    const CAM_COMMUNICATION def;
    EXPECT_EQ(def.Shot, 1);
    EXPECT_EQ(def.Fov, 0.0f);
    ExpectVec(def.Pos, 0, 0, 0);
}

TEST_F(CameraGameTest, InitAndResetClearTheState) {
    ExpectCleared(*Camera);
    // The fields are first moved off their cleared values; otherwise the checks after Reset would
    // pass on what the set-up left.
    Camera->Mode = 3;
    Camera->SendCAMCommand(CAM_CMD_FOCUS, nullptr);
    Camera->FarClip = 3.0f;
    Camera->ShakeTime = 0.5f;
    Camera->HeadLock = Camera->Forced = Camera->JoyLocked = true;
    Camera->Cut = false;
    Camera->BestPosHeight = 0.7f;
    // A global and not a member, so a value left here would outlive this camera if Reset did not
    // clear it.
    CAM_Debug_Fl = 1;
    Camera->Reset();
    ExpectCleared(*Camera);
    EXPECT_TRUE(Camera->Cut);
    EXPECT_EQ(CAM_Debug_Fl, 0);
    EXPECT_EQ(Camera->BestPosHeight, 0.0f);  // through the chase reset
}

TEST_F(CameraGameTest, TheQueuedModeIsTakenAtTheNextUpdate) {
    // 11 places the chase from scratch.
    Camera->FirstFrame = false;
    // Sending only queues: Mode is still 12 on the next line and becomes 11 in Update. FirstFrame
    // was lowered beforehand so that its return to true can be seen.
    Camera->SendCAMCommand(CAM_CMD_CHASE_FOCUS, nullptr);
    EXPECT_EQ(Camera->Mode, 12);
    Camera->Update(0.02f);
    EXPECT_EQ(Camera->Mode, 11);
    EXPECT_TRUE(Camera->FirstFrame);
    EXPECT_FALSE(Camera->NextModePending);
    EXPECT_EQ(Camera->NextMode, 0);
    // 12 only with Relock.
    Camera->FirstFrame = false;
    // A default block has Relock false, so this first return to 12 changes the mode without
    // placing the chase again. The same block is sent a second time with Relock set.
    CAM_COMMUNICATION com;
    Camera->SendCAMCommand(CAM_CMD_GAME, &com);
    Camera->Update(0.02f);
    EXPECT_EQ(Camera->Mode, 12);
    EXPECT_FALSE(Camera->FirstFrame);
    com.Relock = true;
    Camera->SendCAMCommand(CAM_CMD_GAME, &com);
    Camera->Update(0.02f);
    EXPECT_TRUE(Camera->FirstFrame);
    // Any other id starts a shot: ShotTime from 0, and with Cut the wanted placement at once.
    Camera->EyeWanted = Vec3f(1, 2, 3);
    Camera->AimWanted = Vec3f(4, 5, 6);
    Camera->ShotTime = 9.0f;
    Camera->Cut = true;
    // 9 is one of the still modes, so nothing advances ShotTime after the start has zeroed it, and
    // the 9.0 set above must read exactly 0.
    Camera->SendCAMCommand(9, nullptr);
    Camera->Update(0.02f);
    EXPECT_EQ(Camera->Mode, 9);
    EXPECT_EQ(Camera->ShotTime, 0.0f);
    ExpectVec(Camera->CamPos, 1, 2, 3);
    ExpectVec(Camera->LookAt, 4, 5, 6);
    Camera->Cut = false;
    Camera->EyeWanted = Vec3f(7, 7, 7);
    Camera->SendCAMCommand(CAM_CMD_FOCUS, nullptr);
    Camera->Update(0.02f);
    // No cut: the camera glides from where it was, at the base of the factors after reset.
    const Vec3f from(1, 2, 3);
    // The share of the gap closed in one frame is 1 - 1.02^(-dt / 0.033). For dt = 0.02 the
    // exponent is about -0.606, which gives about 0.012, so the camera moves 1.2% of the way.
    // EyeWanted is read after the update because the shot may have set it anew.
    const Vec3f glide = from + (Camera->EyeWanted - from) * (1.0f - std::pow(1.02f, -0.02f / 0.033f));
    ExpectVec(Camera->CamPos, glide.x, glide.y, glide.z);
    // Without a real gap the formula above would hold for a camera that never moved.
    EXPECT_GT((Camera->CamPos - from).GetNorm2(), 0.0f);
}

TEST_F(CameraGameTest, ModesDispatchAndStillModesLeaveTheNode) {
    for (s32 mode : {1, 2, 3, 4, 21, 22}) EXPECT_TRUE(RunsShot(mode)) << mode;
    // A recognisable place for the node: a mode that wrote its own placement would show as a
    // change from it.
    CamNode->SetTranslation(Vec3f(7, 8, 9));
    CamNode->Changed();
    CamNode->Update();
    // Besides the chase modes 11 and 12 the list holds ids with no shot of their own and values
    // out of range, such as 40 and -1. The dispatch must let them pass without touching the node.
    for (s32 mode : {11, 12, 0, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 23, 40, -1}) {
        EXPECT_FALSE(RunsShot(mode)) << mode;
        ExpectVec(CamNode->GetWorldTranslation(), 7, 8, 9);
    }
}

TEST_F(CameraGameTest, TheStickIsReadUnlessLockedAndTheShakeCountsDown) {
    gData.InputMgr = new Pads(1);
    AddHero(Vec3f(0, 0, 0));
    // A marker value: while the stick is locked the frame must neither read the pad nor overwrite
    // the steer already pending.
    Camera->PendingSteer = Vec2f(0.9f, 0.0f);
    Camera->SendCAMCommand(CAM_CMD_LOCK_STICK, nullptr);
    Camera->Update(0.02f);
    EXPECT_FALSE(Camera->Joy.Active);
    EXPECT_EQ(Camera->PendingSteer.x, 0.9f);
    Camera->SendCAMCommand(CAM_CMD_UNLOCK_STICK, nullptr);
    Camera->Update(0.02f);
    EXPECT_TRUE(Camera->Joy.Active);
    EXPECT_NEAR(Camera->Joy.X, 0.4f, 1e-6f);

    Camera->ShakeTime = 1.0f;
    // Steps of 0.4 from 1.0: 0.6, then 0.2, then -0.2, which is below zero and becomes -1. The
    // fourth step shows that an idle shake is not counted down further.
    const f32 expected[] = {0.6f, 0.2f, -1.0f, -1.0f};
    for (f32 e : expected) {
        Camera->Update(0.4f);
        EXPECT_NEAR(Camera->ShakeTime, e, 1e-6f);
    }
}

TEST_F(CameraGameTest, EveryCommandClearsTheBlurAndAnswersTrue) {
    // The range runs past the known commands at both ends. Odd ids, -1 included, carry a block and
    // even ids none. The flags are raised again for each id because the command before cleared the
    // blur; bit 0x1 stands for the other effects, which must survive.
    for (s32 id = -1; id <= 25; ++id) {
        Rdr->EnableEffectFlag(CAM_RADIAL_BLUR_FLAG | 0x1);
        CAM_COMMUNICATION com;
        EXPECT_TRUE(Camera->SendCAMCommand(id, (id & 1) ? &com : nullptr)) << id;
        EXPECT_EQ(Rdr->IsEffectFlag(CAM_RADIAL_BLUR_FLAG), 0u) << id;
        EXPECT_EQ(Rdr->IsEffectFlag(0x1), 0x1u) << id;
    }
}

TEST_F(CameraGameTest, ImmediateCommandsQueueNothing) {
    struct Case {
        s32 id;
        bool queues;
    };
    // Ids outside the immediate commands are queued as they are, even 0, 23 and -3; such a mode
    // then does nothing when it is dispatched.
    const Case cases[] = {{1, true},   {2, true},   {3, true},   {4, true},   {5, false},  {6, false},
                          {7, false},  {8, false},  {9, true},   {10, true},  {11, true},  {12, true},
                          {13, false}, {14, false}, {15, false}, {16, false}, {17, false}, {18, false},
                          {19, false}, {20, false}, {21, true},  {22, true},  {0, true},   {23, true},
                          {-3, true}};
    for (const Case& k : cases) {
        // No update runs in this loop, so a mode queued by one case would still be pending in the
        // next without this.
        Camera->Init();
        // The block is needed: 21 and 22 queue nothing when sent without one.
        CAM_COMMUNICATION com;
        Camera->SendCAMCommand(k.id, &com);
        EXPECT_EQ(Camera->NextModePending, k.queues) << k.id;
        EXPECT_EQ(Camera->NextMode, k.queues ? k.id : 0) << k.id;
    }
}

TEST_F(CameraGameTest, TheLastQueuedCommandWinsWithItsCopiedBlock) {
    Node_Z* a = NewNode("A");
    Node_Z* b = NewNode("B");
    CAM_COMMUNICATION first;
    first.Focus = Node_ZHdl(a->GetHandle());
    first.ForcedDir = Vec3f(1, 0, 0);
    Camera->SendCAMCommand(CAM_CMD_FORCED, &first);
    ExpectVec(first.ForcedDir, 0, 0, 0);  // zeroed in the sender's block
    CAM_COMMUNICATION second;
    second.Focus = Node_ZHdl(b->GetHandle());
    second.Shot = 2;
    // There is one slot, not a list: this replaces both the queued mode and the stored block of
    // the forced shot, which never runs.
    Camera->SendCAMCommand(CAM_CMD_TRAVELLING, &second);
    // The camera holds its own copy, so the sender's block can be a local that is changed or gone
    // before the next update.
    second.Shot = 0;  // changed by the sender afterwards
    second.Focus = Node_ZHdl();
    EXPECT_EQ(Camera->NextMode, CAM_CMD_TRAVELLING);
    EXPECT_EQ(Camera->Com.Shot, 2);
    EXPECT_EQ(Camera->Com.Focus.GetValue(), b->GetHandle().GetValue());
}

TEST_F(CameraGameTest, GameWithoutBlockClearsOnlyTheFocus) {
    Node_Z* f = NewNode("F");
    Node_Z* t = NewNode("T");
    CAM_COMMUNICATION com;
    com.Focus = Node_ZHdl(f->GetHandle());
    com.TalkingTo = Node_ZHdl(t->GetHandle());
    com.Shot = 2;
    com.Relock = true;
    // Fills the stored block. No update follows, so the next command replaces the queued 11 while
    // most of the block stays, Relock included.
    Camera->SendCAMCommand(CAM_CMD_CHASE_FOCUS, &com);
    Camera->SendCAMCommand(CAM_CMD_GAME, nullptr);
    EXPECT_EQ(Camera->NextMode, 12);
    EXPECT_EQ(Camera->Com.Focus.GetValue(), 0u);
    EXPECT_EQ(Camera->Com.TalkingTo.GetValue(), t->GetHandle().GetValue());
    EXPECT_EQ(Camera->Com.Shot, 2);
    EXPECT_TRUE(Camera->Com.Relock);
}

TEST_F(CameraGameTest, ForceDirNormalisesLongVectorsOnly) {
    CAM_COMMUNICATION com;
    // Length 2, so it is divided down to (0, -1, 0).
    com.ForcedDir = Vec3f(0, -2, 0);
    Camera->SendCAMCommand(CAM_CMD_FORCE_DIR, &com);
    ExpectVec(Camera->Com.ForcedDir, 0, -1, 0, 1e-6f);
    EXPECT_TRUE(Camera->Forced);
    ExpectVec(com.ForcedDir, 0, -2, 0);  // 13 keeps the sender's direction
    Camera->Forced = false;
    // Too short to normalise: the direction is stored unchanged, checked with a tolerance of 0,
    // and Forced is raised all the same.
    com.ForcedDir = Vec3f(1e-4f, 0, 0);
    Camera->SendCAMCommand(CAM_CMD_FORCE_DIR, &com);
    ExpectVec(Camera->Com.ForcedDir, 1e-4f, 0, 0, 0);
    EXPECT_TRUE(Camera->Forced);
    EXPECT_FALSE(Camera->NextModePending);
}

TEST_F(CameraGameTest, ImmediateSettings) {
    CAM_COMMUNICATION com;
    Camera->Cut = false;
    Camera->SendCAMCommand(CAM_CMD_CUT, nullptr);
    EXPECT_TRUE(Camera->Cut);
    com.PosSmooth = 0.0f;
    com.TargetSmooth = 2.0f;
    Camera->SendCAMCommand(CAM_CMD_SMOOTH, &com);
    EXPECT_FALSE(Camera->Cut);
    EXPECT_EQ(Camera->PosSmooth, 0.0f);
    EXPECT_EQ(Camera->TargetSmooth, 2.0f);
    Camera->Cut = true;
    // Without a block the command still ends the cut, but the smoothing factors keep their last
    // values.
    Camera->SendCAMCommand(CAM_CMD_SMOOTH, nullptr);
    EXPECT_FALSE(Camera->Cut);
    EXPECT_EQ(Camera->TargetSmooth, 2.0f);
    com.HeadLock = true;
    Camera->SendCAMCommand(CAM_CMD_HEAD_LOCK, &com);
    EXPECT_TRUE(Camera->HeadLock);
    Camera->SendCAMCommand(CAM_CMD_SHAKE, nullptr);
    EXPECT_EQ(Camera->ShakeTime, 1.0f);
    // 0.3 is the strength of a default block; the camera's own value after Init is 1.
    EXPECT_NEAR(Camera->ShakeStrength, 0.3f, 1e-7f);
    com.Pos = Vec3f(3, 2, 1);
    Camera->SendCAMCommand(CAM_CMD_SET_POS, &com);
    ExpectVec(Camera->Com.Pos, 3, 2, 1);
    // The commands that read a block ignore a missing one.
    Camera->HeadLock = true;
    // 21 and 22 normally queue a mode, so a missing block must also keep them from leaving one
    // pending.
    for (s32 id : {13, 18, 20, 21, 22}) EXPECT_TRUE(Camera->SendCAMCommand(id, nullptr));
    EXPECT_TRUE(Camera->HeadLock);
    EXPECT_FALSE(Camera->NextModePending);
    ExpectVec(Camera->Com.Pos, 3, 2, 1);
}

TEST_F(CameraGameTest, SeenFromAndSeenLookPlaceAStillViewAtOnce) {
    // A marker: the command may move the eye but must leave the look-at point alone.
    Camera->LookAt = Vec3f(9, 9, 9);
    CAM_COMMUNICATION com;
    com.Pos = Vec3f(1, 2, 3);
    Camera->SendCAMCommand(CAM_CMD_SEEN_FROM, &com);
    ExpectVec(Camera->CamPos, 1, 2, 3);
    ExpectVec(Camera->EyeWanted, 1, 2, 3);
    ExpectVec(Camera->LookAt, 9, 9, 9);
    EXPECT_EQ(Camera->NextMode, 21);
    // 22 then 21: 21 queued, 22's point kept.
    Camera->Init();
    com.Pos = Vec3f(5, 5, 5);
    // Pos means the point looked at for 22 and the eye for 21. Each command writes its point at
    // once, so when 21 takes over the single mode slot, the point set by 22 remains.
    Camera->SendCAMCommand(CAM_CMD_SEEN_LOOK, &com);
    com.Pos = Vec3f(1, 1, 1);
    Camera->SendCAMCommand(CAM_CMD_SEEN_FROM, &com);
    // With the cut off the camera would glide, yet it must already stand in place, because the
    // commands set the current and the wanted placement together.
    Camera->Cut = false;
    Camera->Update(0.02f);
    EXPECT_EQ(Camera->Mode, 21);
    ExpectVec(Camera->LookAt, 5, 5, 5);
    ExpectVec(Camera->CamPos, 1, 1, 1);
}

TEST_F(CameraGameTest, TheAgentMakesTheGameCamera) {
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("CameraAgent_Z", "ABC_Agent", CameraAgent_Z::NewObject);
    c.RegisterClass("CameraAgent_G", "CameraAgent_Z", CameraAgent_G::NewObject);
    CameraAgent_G* agent = static_cast<CameraAgent_G*>(c.NewObject(Name_Z("CameraAgent_G"), Name_Z("CAMAGENT")).GetPtr());
    EXPECT_EQ(agent->ScriptFlags() & AGENT_FLAG_CAMERA, 0u);
    agent->Init();
    CameraMove_G* cam = dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->Mode, 12);
    EXPECT_EQ(cam->GetGroup(), 12);
    // The engine's agent makes the zone camera.
    CameraAgent_Z* engine = static_cast<CameraAgent_Z*>(c.NewObject(Name_Z("CameraAgent_Z"), Name_Z("ENGINE")).GetPtr());
    engine->Init();
    EXPECT_NE(dynamic_cast<CameraEngineZone_Z*>(engine->GetCameraManipulator(-1).GetPtr()), nullptr);
    EXPECT_EQ(dynamic_cast<CameraMove_G*>(engine->GetCameraManipulator(-1).GetPtr()), nullptr);

    // Restore does nothing while the target mover is gone.
    agent->Suspend();
    EXPECT_FALSE(cam->IsActive());
    agent->Restore();
    EXPECT_FALSE(cam->IsActive());
    LodMove_Z* move = static_cast<LodMove_Z*>(c.NewObject(Name_Z("LodMove_Z"), Name_Z("M")).GetPtr());
    cam->GetLodMove() = LodMove_ZHdl(move->GetHandle());
    agent->Restore();
    EXPECT_TRUE(cam->IsActive());
    // The camera still holds the handle, but its object is gone. This is a different case from the
    // first Restore, where no mover had been set.
    c.DeleteHandle(BaseObject_ZHdl(move->GetHandle()));
    // The Restore before left the camera active, so it is suspended again to make the last check
    // mean something.
    agent->Suspend();
    agent->Restore();
    EXPECT_FALSE(cam->IsActive());
}

TEST_F(CameraGameTest, TheAgentBehaviourAnswersMessage97) {
    ClassManager_Z& c = *gData.ClassMgr;
    gData.ScriptMgr = new ABC_ScriptManager(ScriptPoolMaxBanks);
    c.RegisterClass("CameraAgent_Z", "ABC_Agent", CameraAgent_Z::NewObject);
    c.RegisterClass("CameraAgent_G", "CameraAgent_Z", CameraAgent_G::NewObject);
    CameraAgent_G::InitClass();
    CameraAgent_G* agent = dynamic_cast<CameraAgent_G*>(gData.ScriptMgr->NewAgent("CameraAgent_G").GetPtr());
    ASSERT_NE(agent, nullptr);
    agent->Init();
    agent->ActivateCategory(CAT_CAMERA_DEFAULT);
    EXPECT_EQ(agent->CameraAgentQuartier(BHV_GET_STEP, nullptr), -9999);
    // 96 lies just below the message the behaviour answers. The camera serves only as the sender
    // here.
    Camera->Send(96, agent, 1.0f);
    // A sent message is looked for only after the script manager's update, so each Send is
    // followed by one before the check.
    gData.ScriptMgr->Update(0.02f);
    EXPECT_NE(agent->GetLastMessage(), 96);  // not a message of the behaviour
    Camera->Send(CAMERA_AGENT_MSG_QUARTIER, agent, 3.0f);
    gData.ScriptMgr->Update(0.02f);
    EXPECT_EQ(agent->GetLastMessage(), CAMERA_AGENT_MSG_QUARTIER);
    EXPECT_EQ(agent->GetLastMessageParam(), 3.0f);
    // Taken down in the reverse order of the set-up: the agent, the derived class, its base, then
    // the manager that made the agent. The pointer is cleared so that it does not dangle into the
    // fixture's tear-down.
    c.DeleteHandle(BaseObject_ZHdl(agent->GetHandle()));
    CameraAgent_G::ShutClass();
    CameraAgent_Z::ShutClass();
    delete gData.ScriptMgr;
    gData.ScriptMgr = nullptr;
}

}  // namespace
