// The creature frame: bookkeeping, pad, the water impact, event flags, lock bone, lost water, the
// animation interval, the player's countdowns and the skeleton budget.
#include <string>
#include <vector>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Tests/Support/CreatureWorld.h"

namespace {
// One record per particle hook call. The defaulted equality lets a test compare a whole vector of
// records at once, so order, restart flag and bone are checked along with the name.
struct FrameFx {
    std::string What;
    std::string Name;
    bool Restart;
    s32 Bone;
    bool operator==(const FrameFx&) const = default;
};
// The hooks below are lambdas that capture nothing, so what they see and what they answer has to
// pass through variables at file level.
std::vector<FrameFx> gFrameFx;
// The bone the lock hook reports. It is looked up by name before the hook is installed, and -1
// stands for no bone yet.
s32 gFrameLockBone = -1;

class CreatureFrameTest : public CreatureWorldTest {
protected:
    // The record is emptied here and again in TearDown, so no test starts with the effects of the
    // one before.
    void SetUp() override {
        CreatureWorldTest::SetUp();
        gFrameFx.clear();
        gCreatureFrameHooks.PlayParticle = [](const char* n, Node_Z*, bool restart, const Vec3f*, s32 bone) {
            gFrameFx.push_back({"play", n, restart, bone});
        };
        // A stop carries no restart flag or bone, so false and -1 fill those fields; expected
        // lists must use the same two values.
        gCreatureFrameHooks.StopParticle = [](const char* n, Node_Z*) { gFrameFx.push_back({"stop", n, false, -1}); };
    }
    void TearDown() override {
        gFrameFx.clear();
        CreatureWorldTest::TearDown();
    }
};

TEST_F(CreatureFrameTest, AHiddenCreatureStopsMovingAndKeepsItsState) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WALK);
    m->SetTotalSpeed(Vec3f(1, 2, 3));
    m->SetRunForce(Vec3f(0.5f, 0, 0.5f));
    // Every bit is raised so that the two checks at the end cover the whole word: those in the
    // mask must fall and those outside it must survive.
    m->EnableMoveFlagsLow(0xFFFFFFFFu);
    m->FastNode->EnableFlag(NODE_HIDDEN);
    PCommand_Z pad;
    // The pad pushes sideways during the hidden frame, so the null speeds and run forces below
    // also show that input does not set the creature going again.
    pad.Move = Vec3f(1, 0, 0);
    Pads = {pad};
    Frame(m);
    EXPECT_TRUE(StateRig::Log.empty());
    EXPECT_EQ(m->GetCurrentState(), WALK);
    EXPECT_EQ(m->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(m->GetSpeed(), VEC3F_NULL);
    EXPECT_EQ(m->RunForce, VEC3F_NULL);
    EXPECT_EQ(m->DashRunForce, VEC3F_NULL);
    EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_HIDDEN_CLEARED, 0u);
    // Putting the cleared bits back must give all ones again; one bit lost outside the mask would
    // show here.
    EXPECT_EQ(m->GetMoveFlagsLow() | CMOVE_LOW_HIDDEN_CLEARED, 0xFFFFFFFFu);
}

// A state's entry is held at 0 while that state runs and grows by the frame time afterwards; -1
// marks a state that has not run. WAIT grows over the 25 WALK frames only: 25 steps of 0.02 make
// 0.5.
TEST_F(CreatureFrameTest, TimeSinceStateCountsFromEachStatesLastRun) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WAIT);
    Frames(m, 50);
    m->SetCurrentState(WALK);
    Frames(m, 25);
    EXPECT_NEAR(m->TimeSinceState[WAIT], 0.5f, 1e-5f);
    EXPECT_EQ(m->TimeSinceState[WALK], 0.0f);
    for (s32 s = 0; s < MOVE_STATE_COUNT; ++s)
        if (s != WAIT && s != WALK) { EXPECT_EQ(m->TimeSinceState[s], -1.0f) << s; }
    // A requested state outside the table resets no entry (and writes none out of bounds).
    m->SetCurrentState(static_cast<MOVE_STATES>(MOVE_STATE_COUNT + 7));
    // With no valid state to reset, WALK's entry leaves 0 for the first time and WAIT's simply
    // goes on growing.
    m->Update_Master(Dt);
    EXPECT_NEAR(m->TimeSinceState[WALK], Dt, 1e-6f);
    EXPECT_NEAR(m->TimeSinceState[WAIT], 0.5f + Dt, 1e-5f);
}

// The switch lives in two places, the creature's own flag and the node's collision bit. Both must
// drop together, and the next frame must raise both.
TEST_F(CreatureFrameTest, ACollisionOffLastsUntilTheNextFrame) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    m->CollisionOff();
    EXPECT_FALSE(m->CollisionEnabled);
    EXPECT_EQ(m->FastNode->GetFlag() & NODE_COLLIDES, 0u);
    Frame(m);
    EXPECT_TRUE(m->CollisionEnabled);
    EXPECT_NE(m->FastNode->GetFlag() & NODE_COLLIDES, 0u);
}

TEST_F(CreatureFrameTest, BurningPlaysWhileItRunsAndStopsOnceForPlayersOnly) {
    CreaturesMove_G* p = Rigged("Player_G");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->GetIsPlayerFlag());
    // Two frames of 0.03 use up 0.05: the first leaves 0.02, the second would give -0.01 and has
    // to stop at exactly 0.
    p->FireRunTime = 0.05f;
    p->Update(0.03f);
    EXPECT_NEAR(p->FireRunTime, 0.02f, 1e-6f);
    const std::vector<FrameFx> first = {{"play", "FX_Burn", false, 95}};
    std::vector<FrameFx> burn;
    // Other effects may be recorded in the same frame, so just the names that begin with FX_Burn
    // are kept. The prefix also lets FX_Burn_Stop through, which the second list needs.
    for (const FrameFx& f : gFrameFx)
        if (f.Name.rfind("FX_Burn", 0) == 0) burn.push_back(f);
    EXPECT_EQ(burn, first);
    gFrameFx.clear();
    p->Update(0.03f);
    EXPECT_EQ(p->FireRunTime, 0.0f);
    burn.clear();
    for (const FrameFx& f : gFrameFx)
        if (f.Name.rfind("FX_Burn", 0) == 0) burn.push_back(f);
    // The frame in which the time runs out still plays the burn first, then stops it, then starts
    // the closing effect with restart set. The order matters because the vectors are compared
    // element by element.
    const std::vector<FrameFx> second = {{"play", "FX_Burn", false, 95}, {"stop", "FX_Burn", false, -1},
                                         {"play", "FX_Burn_Stop", true, 95}};
    EXPECT_EQ(burn, second);
    gFrameFx.clear();
    p->Update(0.03f);
    // With the time already at 0, a third frame must not bring the closing effect back.
    EXPECT_TRUE(gFrameFx.empty() || gFrameFx[0].Name.rfind("FX_Burn", 0) != 0);
    // A burning non-player only counts down.
    CreaturesMove_G* e = Rigged("Enemies_G", Vec3f(2, 0, 0));
    ASSERT_NE(e, nullptr);
    gFrameFx.clear();
    e->FireRunTime = 0.05f;
    e->Update(0.03f);
    e->Update(0.03f);
    EXPECT_EQ(e->FireRunTime, 0.0f);
    EXPECT_TRUE(gFrameFx.empty());
}

// One case for the water impact: the state to enter, the values planted after entering it, and
// whether the next frame must force IMPACTWATER.
struct WaterRow {
    const char* What;
    MOVE_STATES State;
    u32 GroundFlags;
    f32 Depth;
    f32 SpeedY;
    bool Jump;
    bool Forced;
};

TEST_F(CreatureFrameTest, TheWaterImpactIsForcedOnlyWhenEveryConditionHolds) {
    // The player's extras would lower the jump-point cooldown this test reads: they stand aside.
    gCreatureFrameHooks.UpdateRat = [](CreaturesMove_G*, f32, PCommand_Z&) {};
    // The first row meets every condition and most others spoil one of them. Read from bit 22 up,
    // 0xC00000 is code 3 and 0x800000 is code 2. For the raft exit jump a vertical speed of -0.05
    // still counts as rising while -1 counts as falling, so the limit lies between them.
    const WaterRow rows[] = {
        {"all hold", WAIT, 0xC00000, 1.0f, 0.0f, false, true},
        {"ground code not 3", WAIT, 0x800000, 1.0f, 0.0f, false, false},
        {"caught", CAUGHTBYHUMAN, 0xC00000, 1.0f, 0.0f, false, false},
        {"seen", SEENBYHUMAN, 0xC00000, 1.0f, 0.0f, false, false},
        {"raft exit jump rising", RAFTEXITJUMP, 0xC00000, 1.0f, -0.05f, false, false},
        {"raft exit jump falling", RAFTEXITJUMP, 0xC00000, 1.0f, -1.0f, false, true},
        {"raft exit double jump rising", RAFTEXITDOUBLEJUMP, 0xC00000, 1.0f, 0.0f, false, false},
        {"no depth", WAIT, 0xC00000, 0.0f, 0.0f, false, false},
        {"drowning", DROWN, 0xC00000, 1.0f, 0.0f, false, false},
        {"out of control", TELEPORTFALL, 0xC00000, 1.0f, 0.0f, false, false},
        {"raft hit", RAFT_FRAPPE, 0xC00000, 1.0f, 0.0f, false, false},
        {"raft", RAFT, 0xC00000, 1.0f, 0.0f, false, false},
        {"in the impact", IMPACTWATER, 0xC00000, 1.0f, 0.0f, false, false},
        {"in the impact, jumping", IMPACTWATER, 0xC00000, 1.0f, 0.0f, true, true},
    };
    for (const WaterRow& r : rows) {
        CreaturesMove_G* p = Rigged("Player_G", Vec3f(45, 5, 45));
        ASSERT_NE(p, nullptr);
        p->SetCurrentState(r.State);
        // The state is entered in a frame of its own. The ground, depth and speed are planted
        // afterwards, so that the second frame is the one that judges them.
        Frame(p);  // entered
        p->GroundFlags = r.GroundFlags;
        p->GroundData[1] = static_cast<s32>(r.GroundFlags);
        p->SetDepthValue(r.Depth);
        p->TotalSpeed = Vec3f(0, r.SpeedY, 0);
        p->JumpFlag = r.Jump;
        // The state alone cannot tell the outcome, since the two impact rows are in IMPACTWATER
        // already. The cooldown can: 5 becomes -1 only if the state was forced, even onto itself.
        p->PointJumpTime = 5.0f;  // a forced state resets it
        Frame(p);
        EXPECT_EQ(p->PointJumpTime == -1.0f, r.Forced) << r.What;
        if (r.Forced) { EXPECT_EQ(p->GetCurrentState(), IMPACTWATER) << r.What; }
        // The finished creature is hidden and made inactive before the next row rigs another at
        // the same spot.
        p->FastNode->EnableFlag(NODE_HIDDEN);
        p->SetCurrentState(INACTIVE);
    }
    // Not while the level freezes the player's interactions.
    gCommandHooks.InteractionsFrozen = [] { return true; };
    CreaturesMove_G* f = Rigged("Player_G", Vec3f(43, 5, 43));
    f->SetCurrentState(WAIT);
    Frame(f);
    // These are the values of the "all hold" row, so the freeze is the one thing that can keep the
    // cooldown at 5.
    f->GroundFlags = 0xC00000;
    f->GroundData[1] = 0xC00000;
    f->SetDepthValue(1.0f);
    f->PointJumpTime = 5.0f;
    Frame(f);
    EXPECT_EQ(f->PointJumpTime, 5.0f);
    // The freeze is lifted before the enemy's turn; otherwise it could hide a missing check on the
    // creature's class.
    gCommandHooks.InteractionsFrozen = nullptr;
    // A non-player never falls in.
    CreaturesMove_G* e = Rigged("Enemies_G", Vec3f(44, 5, 44));
    e->SetCurrentState(WAIT);
    Frame(e);
    e->GroundFlags = 0xC00000;
    e->SetDepthValue(1.0f);
    e->PointJumpTime = 5.0f;
    Frame(e);
    EXPECT_EQ(e->PointJumpTime, 5.0f);
}

TEST_F(CreatureFrameTest, TheEventFlagsKeepExactlyTheirLastingBits) {
    CreaturesMove_G* m = Rigged();
    // Starting from all ones turns the result into the keep mask itself. In the low word nine bits
    // last: 0, 5, 9 to 12, 15, 16 and 18. In the high word all last but bits 5 and 7.
    m->EventFlags = 0xFFFFFFFFu;
    m->EventFlagsHigh = 0xFFFFFFFFu;
    Frame(m);
    EXPECT_EQ(m->EventFlags, 0x59E21u);
    EXPECT_EQ(m->EventFlagsHigh, ~0xA0u);
}

TEST_F(CreatureFrameTest, ALockBoneMovingInTheAnimationStaysStillInTheWorld) {
    CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(0, 2, 0));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(Skel, nullptr);
    m->SetCurrentState(INACTIVE);  // no world collision: the node moves by its speed alone
    // TETE is the bone that is locked and measured, but the loop moves HIPS, so the lock must
    // follow the bone's final place in the skeleton and not its own local translation.
    gFrameLockBone = gData.AnimationMgr->GetNodeByName(Name_Z("TETE"));
    gCreatureFrameHooks.GetAnimLockNode = [](CreaturesMove_G*) { return gFrameLockBone; };
    BoneNode_Z* bone = Skel->GetBoneNode(gFrameLockBone);
    BoneNode_Z* hips = Skel->GetBoneNode(gData.AnimationMgr->GetNodeByName(Name_Z("HIPS")));
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(bone, nullptr);
    // The bone's place in the skeleton is carried through the node's world matrix, so a shift of
    // the bone and an opposite shift of the node cancel out here.
    auto world = [&] { return m->FastNode->GetWorldMatrix() * bone->GetWorldTranslation(); };
    // One step runs before the reference is taken, so the creature already knows its lock bone and
    // has an earlier position to compare with.
    Step(m);
    ASSERT_NE(static_cast<ObjectsGame_Z*>(Game->Objects), nullptr);
    const Vec3f still = world();
    for (s32 i = 1; i <= 5; ++i) {
        // The animation moves the bone forward in the skeleton.
        hips->SetTranslation(Vec3f(0.1f * static_cast<f32>(i), 1, 0));
        // The skeleton is updated before the step so that the step reads the new bone position.
        // Between passes the hips advance 0.1 in x, and the node must go back 0.1 to hold the bone
        // still.
        Skel->Update();
        Step(m);
        const Vec3f now = world();
        EXPECT_NEAR(now.x, still.x, 1e-4f) << i;
        EXPECT_NEAR(now.z, still.z, 1e-4f) << i;
        EXPECT_EQ(m->LockBone, gFrameLockBone);
    }
    // A lock bone the skeleton lacks gives the null offset.
    gCreatureFrameHooks.GetAnimLockNode = [](CreaturesMove_G*) { return 400; };
    Frame(m);
    EXPECT_EQ(m->LockBonePos, VEC3F_NULL);
}

TEST_F(CreatureFrameTest, ALostWaterSurfaceSkipsTheStatesButFinishesTheFrame) {
    CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(45, 5, 45));  // nothing below
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WAIT);
    Frame(m);
    StateRig::Log.clear();
    gFrameLockBone = gData.AnimationMgr->GetNodeByName(Name_Z("TETE"));
    gCreatureFrameHooks.GetAnimLockNode = [](CreaturesMove_G*) { return gFrameLockBone; };
    // Without this frame the next one would have no earlier bone position, and the offset checked
    // at the end could not arise.
    Frame(m);  // the lock bone is known
    StateRig::Log.clear();
    // The ground is declared to be water although nothing lies below, which is how the surface
    // comes to be lost in the next frame.
    m->GroundFlags = GROUND_CODE_KIND_WATER;
    m->GroundData[1] = static_cast<s32>(GROUND_CODE_KIND_WATER);
    // All bits are raised again: finding the same keep mask as in the event flag test proves that
    // the end of the frame was reached.
    m->EventFlags = 0xFFFFFFFFu;
    m->SetTotalSpeed(Vec3f(3, 0, 0));
    // The hips move 0.2 forward, so the lock must send the node 0.2 back. Over a frame of 0.02
    // that is a speed of -10, and none of it comes from the total speed, which is zeroed.
    Skel->GetBoneNode(gData.AnimationMgr->GetNodeByName(Name_Z("HIPS")))->SetTranslation(Vec3f(0.2f, 1, 0));
    Skel->Update();
    PCommand_Z pad;
    pad.Move = Vec3f(1, 0, 0);
    Pads = {pad, pad, pad, pad};
    ScriptedPadSource::Next = 0;
    // The run force starts null while the pad pushes, so any value found afterwards would have
    // been made by the frame under test.
    m->SetRunForce(VEC3F_NULL);
    Frame(m);
    EXPECT_TRUE(StateRig::Log.empty());
    EXPECT_EQ(m->RunForce, VEC3F_NULL);
    EXPECT_EQ(m->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(m->GroundFlags, 0u);
    EXPECT_FALSE(m->GroundUnderFeet);
    EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_WATER_LOST, 0u);
    EXPECT_EQ(m->EventFlags, 0x59E21u);
    // The lock bone still moves the node: -0.2 over one frame.
    EXPECT_NEAR(m->GetSpeed().x, -0.2f / Dt, 1e-3f);
}

// The pad keeps reporting the button down in all three frames. Once the creature is dead the
// button must read as up all the same: released in the first dead frame, then idle with no hold
// time.
TEST_F(CreatureFrameTest, ADeadCreaturesHeldButtonsRegisterReleasedOnce) {
    for (const char* cls : {"Player_G", "Enemies_G"}) {
        CreaturesMove_G* m = Rigged(cls);
        ASSERT_NE(m, nullptr);
        PCommand_Z held;
        held.Button(PAD_JUMP).Down = 1;
        Pads = {held, held, held};
        ScriptedPadSource::Next = 0;
        Frame(m);
        EXPECT_EQ(m->Command.Button(PAD_JUMP).Pressed, 1) << cls;
        m->SetDead(true);
        Frame(m);
        EXPECT_EQ(m->Command.Button(PAD_JUMP).Released, 1) << cls;
        Frame(m);
        EXPECT_EQ(m->Command.Button(PAD_JUMP).Released, 0) << cls;
        EXPECT_EQ(m->Command.Button(PAD_JUMP).HoldTime, 0.0f) << cls;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

TEST_F(CreatureFrameTest, ANonPlayersAnimationIntervalFollowsTheCameraDistance) {
    CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(0, 0, 0));
    ASSERT_NE(m, nullptr);
    PlayAnim_Z* anim = m->FastAgent->GetAnimPlayer();
    ASSERT_NE(anim, nullptr);
    // 0.5 is none of the intervals expected below, so it shows whether the frame wrote the value
    // at all.
    anim->UpdatePeriod = 0.5f;
    Frame(m);
    EXPECT_FLOAT_EQ(anim->UpdatePeriod, 0.03f);  // no camera
    CameraAgent_Z* cam = dynamic_cast<CameraAgent_Z*>(scripts->NewAgent("CameraAgent_Z").GetPtr());
    ASSERT_NE(cam, nullptr);
    Node_Z* camNode = CreatureNode("CAMERA", false, Vec3f(0, 0, 4));
    Node_ZHdl camHdl(camNode->GetHandle());
    cam->UseNode(camHdl);
    Game->CameraAgents.Add(CameraAgent_ZHdl(cam->GetHandle()));
    Frame(m);
    EXPECT_NEAR(anim->UpdatePeriod, 0.06f, 1e-6f);
    camNode->SetTranslation(Vec3f(0, 0, 40));
    // The move has to reach the camera's world position before the frame measures the distance,
    // hence the explicit change mark and update.
    camNode->Changed();
    camNode->Update();
    Frame(m);
    // Ten times the distance takes the interval from 0.06 to just 0.1, so it does not grow in
    // proportion.
    EXPECT_NEAR(anim->UpdatePeriod, 0.1f, 1e-6f);
    // A player's interval is its own.
    CreaturesMove_G* p = Rigged("Player_G", Vec3f(1, 0, 0));
    PlayAnim_Z* panim = p->FastAgent->GetAnimPlayer();
    ASSERT_NE(panim, nullptr);
    panim->UpdatePeriod = 0.5f;
    Frame(p);
    EXPECT_EQ(panim->UpdatePeriod, 0.5f);
}

TEST_F(CreatureFrameTest, ThePlayersCountdownsLoseTheFrameTimeUnclamped) {
    // The countdowns belong to the agent and not to its movement, so the player is created
    // directly and the movement fetched from it.
    Player_G* a = NewCreature<Player_G>("Player_G", true);
    ASSERT_NE(a, nullptr);
    CreaturesMove_G* m = MoveOf(a);
    a->Countdowns[0] = 0.01f;
    a->Countdowns[1] = 1.0f;
    a->Countdowns[2] = -5.0f;
    Frame(m);
    // With a frame of 0.02 the three go to -0.01, 0.98 and -5.02. They run on below zero, so a
    // reader must test for zero or less, not for equality.
    EXPECT_NEAR(a->Countdowns[0], 0.01f - Dt, 1e-6f);
    EXPECT_NEAR(a->Countdowns[1], 1.0f - Dt, 1e-6f);
    EXPECT_NEAR(a->Countdowns[2], -5.0f - Dt, 1e-6f);
}

// The rank is looked at only when the check timer runs out, so both losing the skeleton and
// getting it back may lag by up to 1.1 seconds. Rank 20 is still within the budget, 21 is not.
TEST_F(CreatureFrameTest, ACreatureBeyondTheTwentyNearestLosesItsSkeletonUntilItComesBack) {
    CreaturesMove_G* m = Rigged("Enemies_G");
    ASSERT_NE(m, nullptr);
    ObjectDatas_Z* data = m->FastNode->GetObjectDatas();
    ASSERT_NE(data, nullptr);
    m->CloseEnemyRank = 21;
    m->SkelCheckTimer = 0.0f;
    f32 t = 0.0f;
    // The limit of 2 seconds ends the loop if the skeleton is never hidden; the check after it
    // then fails instead of the test hanging.
    while (!(data->GetFlags() & CREATURE_ODATA_HIDDEN) && t < 2.0f) {
        m->PermanentUpdate(Dt);
        t += Dt;
    }
    EXPECT_LE(t, 1.1f + Dt);
    EXPECT_NE(data->GetFlags() & CREATURE_ODATA_HIDDEN, 0u);
    EXPECT_NE(m->FastAgent->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
    EXPECT_EQ(m->FastAgent->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS, 0u);
    m->CloseEnemyRank = 20;
    // The timer is read before any further update, because it tells how long the old decision will
    // stand.
    const f32 wait = m->SkelCheckTimer;
    EXPECT_GE(wait, 0.0f);
    EXPECT_LE(wait, 1.1f);
    // Still hidden until its next check.
    m->PermanentUpdate(wait * 0.5f);
    EXPECT_NE(data->GetFlags() & CREATURE_ODATA_HIDDEN, 0u);
    // Half the wait and then the whole of it make one and a half, which carries the timer past its
    // next check.
    m->PermanentUpdate(wait);
    EXPECT_EQ(data->GetFlags() & CREATURE_ODATA_HIDDEN, 0u);
    EXPECT_EQ(m->FastAgent->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
}

TEST_F(CreatureFrameTest, APlayerKeepsItsSkeletonAtAnyRank) {
    CreaturesMove_G* p = Rigged("Player_G");
    ASSERT_NE(p, nullptr);
    p->CloseEnemyRank = 50;
    ObjectDatas_Z* pdata = p->FastNode->GetObjectDatas();
    ASSERT_NE(pdata, nullptr);
    // 100 updates of 0.02 cover 2 seconds, longer than the 1.1 a check can take to come round, so
    // a player subject to the budget would have been hidden by then.
    for (s32 i = 0; i < 100; ++i) p->PermanentUpdate(Dt);
    EXPECT_EQ(pdata->GetFlags() & CREATURE_ODATA_HIDDEN, 0u);
}
}  // namespace

namespace {
// Filled by hooks that capture nothing, like the effect record above. SetUp does not reset these,
// so each test clears the ones it uses first.
s32 gFrameSounds = 0, gFrameRats = 0, gFrameLandings = 0;
std::vector<f32> gFrameLights;
// An address that serves only as a mark to hand out and compare. Nothing may be read through it.
LightVolumeAgent_G* const kFrameVolume = reinterpret_cast<LightVolumeAgent_G*>(0x1000);

// One frame each for a player and an enemy: the sound update runs for both, the rat update for the
// player alone.
TEST_F(CreatureFrameTest, TheSoundAndRatUpdatesRunOnceAFrame) {
    gFrameSounds = gFrameRats = 0;
    gCreatureFrameHooks.SoundUpdateAgent = [](Creatures_G*) { ++gFrameSounds; };
    gCreatureFrameHooks.UpdateRat = [](CreaturesMove_G*, f32, PCommand_Z&) { ++gFrameRats; };
    CreaturesMove_G* p = Rigged("Player_G");
    CreaturesMove_G* e = Rigged("Enemies_G", Vec3f(2, 0, 0), "ENEMY");
    Frame(p);
    Frame(e);
    EXPECT_EQ(gFrameSounds, 2);
    EXPECT_EQ(gFrameRats, 1);
}

TEST_F(CreatureFrameTest, TheLightVolumeIsSearchedOnDemandAndAppliedAtOnceFirst) {
    gFrameLights.clear();
    gCreatureFrameHooks.GetSmallestLightVolume = [](SeadZone_Z&, const Sphere_Z&) { return kFrameVolume; };
    gCreatureFrameHooks.SetVolumeLight = [](Node_Z*, LightVolumeAgent_G* v, f32 factor) {
        if (v == kFrameVolume) gFrameLights.push_back(factor);
    };
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    SeadZoneData_Z buffer[4];
    SeadZone_Z zone(buffer, 4, NODE_COLLIDES, NODE_HIDDEN);
    m->EnableMoveFlagsLow(CMOVE_LOW_LIGHTING);
    m->UpdateShadow(zone, 0.02f, 0);
    m->UpdateShadow(zone, 0.03f, 0);
    EXPECT_FALSE(m->LightVolumeSearch);
    EXPECT_EQ(m->LightVolume, kFrameVolume);
    EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_LIGHTING, 0u);
    // The first call applies the new volume with 1000 instead of its frame time of 0.02, so the
    // light does not fade in; the second uses its own 0.03.
    EXPECT_EQ(gFrameLights, (std::vector<f32>{1000.0f, 0.03f}));
    // None found: the lighting is left alone.
    gCreatureFrameHooks.GetSmallestLightVolume = nullptr;
    // The first search lowered this flag. Unless it is raised again the old volume would be kept
    // and the missing hook never noticed.
    m->LightVolumeSearch = true;
    m->UpdateShadow(zone, 0.02f, 0);
    EXPECT_EQ(m->LightVolume, nullptr);
    EXPECT_EQ(gFrameLights.size(), 2u);
}

TEST_F(CreatureFrameTest, ALineHitRecordsTheGroundAndEndsTheLandingAnimation) {
    gFrameLandings = 0;
    // Only a switch to the planted animation with a blend of 0.1 is counted, so the counter checks
    // the arguments as well as the call.
    gCreatureFrameHooks.SwitchAnimSmoothNoLag = [](CreaturesMove_G*, s32 anim, f32 blend) {
        if (anim == 77 && blend == 0.1f) ++gFrameLandings;
    };
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    ColLineResult_Z hit;
    hit.Hit = true;
    // The 64-bit surface flags carry two words: the upper one, 0x12, must land in GroundFlagsHigh
    // and the lower one in GroundFlags.
    hit.Flags = (0x12ull << 32) | CreatureWorld::WATER;
    hit.Normal = Vec4f(0, 1, 0, 0);
    hit.Object = CreatureWorld::Of(Level.Water);
    hit.Node = Level.Water;
    m->LandingAnim = 77;
    EXPECT_TRUE(m->UpdateCollisionLineFlag(hit, Vec3f(0, 0, 0), 0));
    EXPECT_EQ(m->GroundFlagsHigh, 0x12u);
    EXPECT_EQ(m->GroundFlags, static_cast<u32>(CreatureWorld::WATER));
    EXPECT_EQ(m->LineHitObject, Level.Water);
    EXPECT_EQ(m->LineHitNormal, VEC3F_UP);
    // The animation is consumed by the switch; left at 77 it would be started again by the next
    // hit.
    EXPECT_EQ(m->LandingAnim, 0);
    EXPECT_EQ(gFrameLandings, 1);
    // On a surface of flag 0x8 the landing animation waits.
    m->LandingAnim = 77;
    hit.Flags = 0x8;
    m->UpdateCollisionLineFlag(hit, Vec3f(0, 0, 0), 0);
    EXPECT_EQ(m->LandingAnim, 77);
    EXPECT_EQ(gFrameLandings, 1);
    // The frame clears the results for the next pass.
    Frame(m);
    EXPECT_EQ(m->LineHitObject, nullptr);
    EXPECT_EQ(m->LineHitNormal, VEC3F_NULL);
}

// One sphere contact: ContactY is its height above the creature's frame position, Speed the
// creature's effective speed, and Wall whether the contact must count as a wall.
struct WallRow {
    const char* What;
    MOVE_STATES State;
    Vec3f Normal;
    f32 ContactY;
    u64 Flags;
    Vec3f Speed;
    bool Wall;
};

TEST_F(CreatureFrameTest, SphereHitsCountAsWallsByTheirRules) {
    // The speed must run against the normal: (1,0,0) on (-1,0,0) gives -1 and counts, the reverse
    // gives 1 and does not. When walking, a normal with y 0.6 is too flat and one with 0.436 is
    // steep enough. When dashing, the 0.6 slope does count if its code is 8 and the contact is
    // high, while a plain wall does not.
    const WallRow rows[] = {
        {"a wall walked into", WALK, {-1, 0, 0}, 0.3f, 0x2, {1, 0, 0}, true},
        {"a wall moved away from", WALK, {-1, 0, 0}, 0.3f, 0x2, {-1, 0, 0}, false},
        {"the ground", WALK, {0, 1, 0}, 0.0f, 0x2, {0, -1, 0}, false},
        {"a steep slope", WALK, {-0.8f, 0.6f, 0}, 0.3f, 0x2, {1, 0, 0}, false},
        {"a slope steep enough", WALK, {-0.9f, 0.43589f, 0}, 0.3f, 0x2, {1, 0, 0}, true},
        {"dashing into a high contact of code 8", DASH, {-0.8f, 0.6f, 0}, 0.3f, CreatureWorld::LEDGE, {1, 0, 0}, true},
        {"dashing into a low contact of code 8", DASH, {-1, 0, 0}, 0.05f, CreatureWorld::LEDGE, {1, 0, 0}, false},
        {"dashing into a plain wall", DASH, {-1, 0, 0}, 0.3f, 0x2, {1, 0, 0}, false},
    };
    // One name per row, taken by index; a new row needs a new name or the lookup runs past the
    // end.
    const char* objects[] = {"W0", "W1", "W2", "W3", "W4", "W5", "W6", "W7"};
    s32 i = 0;
    for (const WallRow& r : rows) {
        CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(static_cast<f32>(i), 0, 0), objects[i]);
        ++i;
        ASSERT_NE(m, nullptr);
        m->SetCurrentState(r.State);
        // No frame runs here, so the position and speed that the rules compare against are set by
        // hand.
        m->FramePos = m->FastNode->GetWorldTranslation();
        m->EffectiveSpeed = r.Speed;
        ColSphereResult_Z c;
        c.Normal = r.Normal;
        c.Pos = m->FramePos + Vec3f(0, r.ContactY, 0);
        c.Flags = r.Flags | (0x5ull << 32);
        c.Node = Level.Wall;
        // The return value is true for every row, so it does not say whether the contact was a
        // wall; WallHit does.
        EXPECT_TRUE(m->UpdateCollisionSphereFlag(c, c.Pos));
        EXPECT_EQ(m->WallHit, r.Wall) << r.What;
        if (r.Wall) { EXPECT_EQ(m->WallHitNormal, r.Normal) << r.What; }
        // The object and both flag words are recorded for every contact, wall or not, with the
        // upper word first.
        EXPECT_EQ(m->SphereHitObject, static_cast<void*>(Level.Wall)) << r.What;
        EXPECT_EQ(m->SphereHitFlags[0], 0x5u) << r.What;
        EXPECT_EQ(m->SphereHitFlags[1], static_cast<u32>(r.Flags)) << r.What;
        // A second contact does not replace the frame's wall.
        if (r.Wall) {
            ColSphereResult_Z other = c;
            other.Normal = Vec3f(0, 0, -1);
            // The speed is turned to run into the second normal, so that only the wall already
            // recorded can keep the new contact from being taken.
            m->EffectiveSpeed = Vec3f(0, 0, 1);
            m->UpdateCollisionSphereFlag(other, other.Pos);
            EXPECT_EQ(m->WallHitNormal, r.Normal) << r.What;
        }
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}
}  // namespace
