// The creature's movement object: its defaults, Init and Reset, placements, speeds, the mission
// hand-over, fire, tuning, bones, and a mover without agent or node.
#include <functional>

#include <gtest/gtest.h>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Tests/Support/CreatureFixture.h"

using CreaturesMove_GTest = CreatureTest;

namespace {
// Compares component by component with gtest's float tolerance, so a failure names the axis that
// differs.
void ExpectVec(const Vec3f& v, const Vec3f& w) {
    EXPECT_FLOAT_EQ(v.x, w.x);
    EXPECT_FLOAT_EQ(v.y, w.y);
    EXPECT_FLOAT_EQ(v.z, w.z);
}
}  // namespace

// Writes wrong values first, so that the checks on those fields prove the work of InitVariables
// and not what creation left behind. A new field with a default needs a spoiling value here as
// well as a row in the table.
TEST_F(CreaturesMove_GTest, EveryFieldTakesItsDefault) {
    CreaturesMove_G* m = MoveOf(NewCreature());
    ASSERT_NE(m, nullptr);
    // Spoil every checked field, then InitVariables.
    m->TimeSinceState[5] = 3.0f;
    m->StateWorkTimer1 = m->CommandWork[2] = m->SurprisedTime = m->FireRunTime = m->TurnRate = 9.0f;
    m->ImpactType = m->StaticWaitAnim = m->SpeedCounter = m->CloseEnemyRank = m->WanderingSplineIndex = 9;
    // Flags that default to true are spoiled with false, and the next line does the reverse; a
    // flag spoiled with its own default would prove nothing.
    m->LightVolumeSearch = m->GroundUnderFeet = m->CollisionEnabled = m->ResetEffectiveSpeed = m->HeadFlag = false;
    m->Dead = m->Killed = m->JumpFlag = m->IsPlayerKnown = m->IsSkelKnown = m->FuturePosSet = true;
    m->RatWork = m->AnimSpeed = m->ReflexLimitAngle = 9.0f;
    m->GroundNormal = m->FramePos = m->TotalSpeed = m->RunForce = Vec3f(9, 9, 9);
    m->LockBone = 9;
    m->CurrentState = WALK;
    m->InitVariables();
    struct Check {
        const char* Name;
        std::function<bool(const CreaturesMove_G&)> Holds;
    };
    // Each row holds a name and a condition on the mover. The loop at the end runs them all, so
    // one wrong default does not hide the others.
    const Check checks[] = {
        {"TimeSinceState", [](auto& c) { return c.TimeSinceState[5] == -1.0f && c.TimeSinceState[146] == -1.0f; }},
        {"states", [](auto& c) { return c.CurrentState == INIT && c.PreviousState == INVALIDSTATE && c.RunningState == INVALIDSTATE; }},
        {"timers", [](auto& c) { return c.StateWorkTimer1 == 0.0f && c.CommandWork[2] == 0.0f && c.SurprisedTime == 0.0f; }},
        {"FireRunTime", [](auto& c) { return c.FireRunTime == 0.0f; }},
        {"TurnRate", [](auto& c) { return c.TurnRate == 12.0f; }},
        {"ImpactType", [](auto& c) { return c.ImpactType == 1; }},
        {"StaticWaitAnim", [](auto& c) { return c.StaticWaitAnim == 322; }},
        {"SpeedCounter", [](auto& c) { return c.SpeedCounter == 2 && c.CloseEnemyRank == 1; }},
        {"WanderingSplineIndex", [](auto& c) { return c.WanderingSplineIndex == -1; }},
        {"true flags", [](auto& c) {
             return c.LightVolumeSearch && c.GroundUnderFeet && c.CollisionEnabled && c.ResetEffectiveSpeed && c.HeadFlag;
         }},
        {"false flags", [](auto& c) {
             return !c.Dead && !c.Killed && !c.JumpFlag && !c.IsPlayerKnown && !c.IsSkelKnown && !c.FuturePosSet;
         }},
        {"RatWork", [](auto& c) { return c.RatWork == -1.0f; }},
        {"AnimSpeed", [](auto& c) { return c.AnimSpeed == 1.0f; }},
        {"ReflexLimitAngle", [](auto& c) { return c.ReflexLimitAngle == 0.707f; }},
        {"GroundNormal", [](auto& c) { return c.GroundNormal == VEC3F_UP; }},
        {"FramePos", [](auto& c) { return c.FramePos == Vec3f(10000, 10000, 10000); }},
        {"speeds", [](auto& c) { return c.TotalSpeed == VEC3F_NULL && c.RunForce == VEC3F_NULL && c.Speed == VEC3F_NULL; }},
        {"LockBone", [](auto& c) { return c.LockBone == -1; }},
        {"mover", [](auto& c) { return c.LastNormal == VEC3F_UP && c.CameraFocus == VEC3F_NULL; }},
    };
    // EXPECT and not ASSERT, so every failing row is reported by its name.
    for (const Check& c : checks) EXPECT_TRUE(c.Holds(*m)) << c.Name;
}

// Checks what a mover holds once it is created: group, bones, flags, state table and rope values.
// The rope values and PointJumpTime are the same ones that ForceCurrentState puts back.
TEST_F(CreaturesMove_GTest, InitPutsTheMoverInItsGroupWithTheCreatureSettings) {
    CreaturesMove_G* m = MoveOf(NewCreature());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetGroup(), CREATURE_GROUP);
    EXPECT_EQ(m->CarryBone, 17);
    EXPECT_EQ(m->ClingBone1, 80);
    EXPECT_EQ(m->ClingBone2, 76);
    EXPECT_FLOAT_EQ(m->GetObject_Ray_Add_Down(), 0.02f);
    EXPECT_EQ(m->GetFlag() & CREATURE_MOVE_FLAGS, CREATURE_MOVE_FLAGS);
    EXPECT_EQ(m->GetFlag() & LOD_FLAGS_DEFAULT, LOD_FLAGS_DEFAULT);
    EXPECT_NE(m->StateFuncs, nullptr);
    EXPECT_EQ(m->RopeWork[0], 1.0f);
    EXPECT_EQ(m->RopeWork[3], -1.0f);
    EXPECT_EQ(m->PointJumpTime, -1.0f);
    // The variables' reset switches the creature bits on and leaves the others.
    m->Flags = 0x2;
    m->InitVariables();
    // The exact comparison shows both sides of the rule: bit 0x2 survives, and nothing beyond the
    // creature bits is added.
    EXPECT_EQ(m->GetFlag(), 0x2 | CREATURE_MOVE_FLAGS);
}

// Puts the node, its object data, the agent's script flags and the mover into a used condition,
// then expects one Reset to bring all of them back. Reset thus reaches beyond the mover's own
// fields.
TEST_F(CreaturesMove_GTest, ResetShowsTheNodeWhiteAndUnflagged) {
    Creatures_G* a = NewCreature();
    CreaturesMove_G* m = MoveOf(a);
    Node_Z* n = a->GetNode();
    ASSERT_TRUE(n && n->GetObjectDatas());
    n->Hide(false);
    n->GetObjectDatas()->SetDfltColor(Color(0.2f, 0.3f, 0.4f, 0.5f));
    n->GetObjectDatas()->EnableFlag(CREATURE_ODATA_SKEL_BUDGET);
    a->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
    // Differs from the 0.02 that a new mover has, so the check below shows that Reset restores the
    // setting.
    m->Object_Ray_Add_Down = 0.5f;
    m->SetCurrentState(WALK);
    m->Reset();
    EXPECT_FALSE(n->GetFlag() & NODE_HIDDEN);
    const Color& c = n->GetObjectDatas()->GetDfltColor();
    // With no channel above 1, a sum of 4 means that red, green, blue and alpha are all 1. The
    // colour set above sums to 1.4.
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4.0f);
    EXPECT_FALSE(n->GetObjectDatas()->GetFlags() & CREATURE_ODATA_SKEL_BUDGET);
    EXPECT_FALSE(a->ScriptFlags() & (AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS));
    EXPECT_FLOAT_EQ(m->GetObject_Ray_Add_Down(), 0.02f);
    EXPECT_EQ(m->CurrentState, INIT);
}

// Any placement replaces the one still waiting. The immediate ones clear both flags, while each
// future one leaves just its own flag set.
TEST_F(CreaturesMove_GTest, EveryPlacementCancelsAPendingOne) {
    CreaturesMove_G* m = MoveOf(NewCreature());
    const Vec3f p(1, 2, 3);
    const Quat q(1, 0, 0, 0);
    struct Case {
        const char* Name;
        std::function<void()> Place;
        bool PosSet, RotSet;
    };
    // The last row shows that a pending position with rotation is marked by FutureRotSet alone;
    // FuturePosSet is false even though a position was given.
    const Case cases[] = {
        {"SetMyPos", [&] { m->SetMyPos(p, false, false, false); }, false, false},
        {"SetMyPosAndRot", [&] { m->SetMyPosAndRot(p, q, false, false, false); }, false, false},
        {"SetMyPositionToFaceNow", [&] { m->SetMyPositionToFaceNow(Vec3f(5, 0, 5), false, false); }, false, false},
        {"SetMyFuturePos", [&] { m->SetMyFuturePos(p, false); }, true, false},
        {"SetMyFuturePosAndRot", [&] { m->SetMyFuturePosAndRot(p, q, false); }, false, true},
    };
    for (const Case& c : cases) {
        // The same mover serves all cases, so both flags are raised again before each placement.
        m->FuturePosSet = m->FutureRotSet = true;
        c.Place();
        EXPECT_EQ(m->FuturePosSet, c.PosSet) << c.Name;
        EXPECT_EQ(m->FutureRotSet, c.RotSet) << c.Name;
    }
    // With true as the second argument the node moves at once, and the position is also kept in
    // FuturePos.
    m->SetMyFuturePos(p, true);
    ExpectVec(m->GetNode(0)->GetWorldTranslation(), p);
    ExpectVec(m->FuturePos, p);
    EXPECT_TRUE(m->ResetEffectiveSpeed);
}

// SetTotalSpeed limits only the downward part: y is raised to -4 when it is lower, so -10 becomes
// -4 while -3 and 2 pass unchanged. The x and z parts are never touched, and GetSpeed returns the
// limited vector.
TEST_F(CreaturesMove_GTest, TotalSpeedFallsNoFasterThanFour) {
    CreaturesMove_G* m = MoveOf(NewCreature());
    const f32 rows[][2] = {{-10.0f, -4.0f}, {-4.0f, -4.0f}, {-3.0f, -3.0f}, {2.0f, 2.0f}};
    for (const auto& r : rows) {
        m->SetTotalSpeed(Vec3f(1, r[0], 2));
        ExpectVec(m->TotalSpeed, Vec3f(1, r[1], 2));
        ExpectVec(m->GetSpeed(), Vec3f(1, r[1], 2));
    }
    // The setters below also write a second field. Assigning RunForce or the effective speed
    // directly would leave DashRunForce or LastEffectiveSpeed behind.
    m->SetRunForce(Vec3f(1, 0, 0));
    ExpectVec(m->DashRunForce, Vec3f(1, 0, 0));
    m->SetEffectiveSpeed(Vec3f(0, 1, 0));
    ExpectVec(m->LastEffectiveSpeed, Vec3f(0, 1, 0));
    // A non-zero value, so that the reset done by SetPositionToFace can be seen.
    m->WatchTotalSpeed = Vec3f(1, 1, 1);
    m->SetPositionToFace(Vec3f(4, 0, 4));
    EXPECT_TRUE(m->HasPositionToFace);
    ExpectVec(m->WatchTotalSpeed, VEC3F_NULL);
    // Clearing lowers the flag but keeps the old vector, so PositionToFace has a meaning only
    // while HasPositionToFace is true.
    m->ClearPositionToFace();
    EXPECT_FALSE(m->HasPositionToFace);
    ExpectVec(m->PositionToFace, Vec3f(4, 0, 4));
}

namespace {
// State shared with the hooks, whose lambdas capture nothing and so cannot use locals of a test.
// It outlives a single test, so each test sets the values it depends on.
bool g_Chase = false, g_Carrying = false;
s32 g_Drops = 0;
std::vector<std::string> g_Effects;
}  // namespace

// Runs both hand-overs for each row. The interactive one restarts a player in INIT, or in
// CHECKPOINT after death, but keeps the state on a ball, on a rope, in a chase or while carrying.
// The non-interactive one gives WAITRTC, except on a ball, on a rope or when dead, where the state
// stays.
TEST_F(CreaturesMove_GTest, MissionHandOverByKindAndState) {
    g_Chase = g_Carrying = false;
    gCreatureHooks.IsMissionActive = [](s32 t) { return t == MISSION_TYPE_CHASE && g_Chase; };
    gCreatureHooks.IsCarrying = [](CreaturesMove_G*) { return g_Carrying; };
    gCreatureHooks.StopCarry = [](CreaturesMove_G*, bool, bool, f32) { ++g_Drops; };
    // From is the state before either hand-over; Interactive and NonInteractive are the states
    // expected after each. Drops counts the StopCarry calls of the non-interactive one.
    struct Case {
        const char* Name;
        const char* Class;
        bool IA;
        MOVE_STATES From;
        bool Chase, Carrying;
        MOVE_STATES Interactive, NonInteractive;
        s32 Drops;
    };
    // The last two rows show that being a player is not enough: a computer-driven one in DEATHEND
    // goes to INIT like any other creature, not to CHECKPOINT.
    const Case cases[] = {
        {"player walking", "Player_G", false, WALK, false, false, INIT, WAITRTC, 0},
        {"player dead", "Player_G", false, DEATHEND, false, false, CHECKPOINT, DEATHEND, 0},
        {"player on a ball", "Player_G", false, BALLWALKING, false, false, BALLWALKING, BALLWALKING, 0},
        {"player on a ball end", "Player_G", false, LANDBALLEND, false, false, LANDBALLEND, LANDBALLEND, 0},
        {"player on a rope", "Player_G", false, WAITROPE, false, false, WAITROPE, WAITROPE, 0},
        {"player in a chase", "Player_G", false, WALK, true, false, WALK, WAITRTC, 0},
        {"player carrying", "Player_G", false, WALK, false, true, WALK, WAITRTC, 1},
        {"computer-driven player", "Player_G", true, DEATHEND, false, false, INIT, DEATHEND, 0},
        {"non-player", "Creatures_G", false, DEATHEND, false, true, INIT, DEATHEND, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Creatures_G* a = NewCreature(c.Class);
        ASSERT_NE(a, nullptr);
        // The cast gives null for the plain creature, which has no such setting, and the line is
        // then skipped.
        if (Player_G* p = dynamic_cast<Player_G*>(a)) p->SetIAControlled(c.IA);
        CreaturesMove_G* m = MoveOf(a);
        ASSERT_NE(m, nullptr);
        g_Chase = c.Chase;
        g_Carrying = c.Carrying;
        // Both hand-overs use the same creature, so the drop count, the state and the node are
        // prepared again in each round.
        for (bool interactive : {true, false}) {
            g_Drops = 0;
            m->CurrentState = c.From;
            a->GetNode()->Hide(false);
            PCom_Z cmd;
            m->PCom_AddCommand(false, cmd);
            if (interactive) m->StartMissionInteractiveState(true);
            else m->StartMissionNonInteractiveState(true, true, true, true);
            EXPECT_EQ(m->CurrentState, interactive ? c.Interactive : c.NonInteractive) << interactive;
            EXPECT_FALSE(a->GetNode()->GetFlag() & NODE_HIDDEN);
            // The table holds no drop count for the interactive hand-over, so none is checked
            // there.
            if (!interactive) {
                EXPECT_EQ(g_Drops, c.Drops);
            }
        }
    }
    // A playable player's stack is emptied.
    Creatures_G* p = NewCreature("Player_G");
    // The hooks still see the last row's values: no chase, but carrying. The stack must be emptied
    // all the same.
    PCom_Z cmd;
    MoveOf(p)->PCom_AddCommand(false, cmd);
    MoveOf(p)->StartMissionInteractiveState(false);
    EXPECT_EQ(MoveOf(p)->CommandStack.GetSize(), 0);
}

// The effects belong to the change from burning to not burning. Going from 0 to 0 or from 0 to 2
// calls no effect; going from 2 to 0 stops the burning effect and then starts the closing one.
TEST_F(CreaturesMove_GTest, FireStopsOnceOnlyForABurningPlayer) {
    g_Effects.clear();
    gCreatureHooks.StartEffect = [](const char* n, Node_Z*) { g_Effects.push_back(std::string("start ") + n); };
    gCreatureHooks.StopEffect = [](const char* n, Node_Z*) { g_Effects.push_back(std::string("stop ") + n); };
    CreaturesMove_G* player = MoveOf(NewCreature("Player_G"));
    CreaturesMove_G* other = MoveOf(NewCreature());
    player->SetFireRunTime(0.0f);
    EXPECT_TRUE(g_Effects.empty());
    player->SetFireRunTime(2.0f);
    EXPECT_TRUE(g_Effects.empty());
    player->SetFireRunTime(0.0f);
    // The whole list is compared each time, so the later checks against it also prove that no
    // further effect was added.
    const std::vector<std::string> want = {"stop FX_Burn", "start FX_Burn_Stop"};
    EXPECT_EQ(g_Effects, want);
    player->SetFireRunTime(0.0f);
    EXPECT_EQ(g_Effects, want);
    // For a non-player the time is stored as usual, but the same change from 2 to 0 leaves the
    // effects alone.
    other->SetFireRunTime(2.0f);
    other->SetFireRunTime(0.0f);
    EXPECT_EQ(g_Effects, want);
    EXPECT_EQ(other->FireRunTime, 0.0f);
}

TEST_F(CreaturesMove_GTest, DashSpeedAndTuningReadTheParameterBase) {
    g_Chase = false;
    gCreatureHooks.IsMissionActive = [](s32 t) { return t == MISSION_TYPE_CHASE && g_Chase; };
    CreaturesMove_G* m = MoveOf(NewCreature());
    const s32 base = CREATURE_PARAM_BASE;
    // Each index gets a different value, so reading the wrong one gives a wrong result.
    ParameterValues[base + 109] = 2.0f;
    ParameterValues[base + 110] = 5.0f;
    ParameterValues[base + 212] = 0.25f;
    ParameterValues[base + 213] = 0.5f;
    ParameterValues[base + 214] = 0.75f;
    EXPECT_FLOAT_EQ(m->GetDashSpeed(), 1.4f * 2.0f);  // the agent's speed 1.4
    g_Chase = true;
    EXPECT_FLOAT_EQ(m->GetDashSpeed(), 1.4f * 5.0f);
    EXPECT_FLOAT_EQ(m->ClingEdgeBack(), 0.25f);
    EXPECT_FLOAT_EQ(m->ClingEdgeLandDist(), 0.5f);
    EXPECT_FLOAT_EQ(m->ClingEdgeRayAdd(), 0.75f);
    EXPECT_FLOAT_EQ(m->ClingEdgeAddY(), -0.02f);
    // The parameter table is global, so the entries go back to zero and later tests do not see
    // these values.
    for (s32 i : {109, 110, 212, 213, 214}) ParameterValues[base + i] = 0.0f;
}

TEST_F(CreaturesMove_GTest, BoneQueriesWithValidAndInvalidIndices) {
    Creatures_G* a = NewCreature();
    CreaturesMove_G* m = MoveOf(a);
    ASSERT_NE(Skel, nullptr);
    ASSERT_NE(a->GetAnimPlayer(), nullptr);
    a->GetNode()->SetTranslation(Vec3f(10, 0, 0));
    // The node has to be marked and updated before the query, because the bone's world position is
    // built on the node's world placement.
    a->GetNode()->Changed();
    a->GetNode()->Update();
    // The standard index of bone TETE (each bone 0 to 4 higher than its father: 10 above the root).
    const s32 head = gData.AnimationMgr->GetNodeByName(Name_Z("TETE"));
    ASSERT_GE(head, 0);
    // The node's 10 along x and the head's 10 above the root give (10, 10, 0).
    ExpectVec(m->GetBoneOrgPosInWorld(head), Vec3f(10, 10, 0));
    // One index below the range and one far above it: a position query answers with the zero
    // vector and a rotation query with a quaternion whose w is 1.
    for (s32 bad : {-1, 100000}) {
        ExpectVec(m->GetBoneOrgPosInWorld(bad), VEC3F_NULL);
        const Quat q = m->GetBoneOrgRotLocal(bad);
        EXPECT_EQ(q.w, 1.0f);
    }
    const Quat q = m->GetBoneOrgRotLocal(head);
    // The squared length must be 1, which holds for any valid rotation, so the test does not
    // depend on the head's exact angle.
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5f);
    ExpectVec(m->GetCameraPosition(), VEC3F_NULL);
}

// The class manager creates the mover alone, with no agent or node around it. Every call here must
// cope with that: queries return neutral values such as -1, false or the zero vector, and the rest
// return without effect.
TEST_F(CreaturesMove_GTest, WithoutAgentOrNodeNothingHappens) {
    CreaturesMove_G* m = dynamic_cast<CreaturesMove_G*>(gData.ClassMgr->NewObject("CreaturesMove_G").GetPtr());
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->GetIsPlayerFlag());
    EXPECT_EQ(m->GetPlayerId(), -1);
    EXPECT_FALSE(m->GetIsSkelFlag());
    m->SetMyPos(Vec3f(1, 1, 1), true, true, true);
    m->SetMyPosAndRot(Vec3f(1, 1, 1), QUAT_NULL, true, true, true);
    m->SetMyPositionToFaceNow(Vec3f(1, 1, 1), true, true);
    m->SetMyFuturePosAndRotToCheckPoint();
    m->StartMissionInteractiveState(true);
    m->StartMissionNonInteractiveState(true, true, true, true);
    m->SetFireRunTime(1.0f);
    m->CollisionOff();
    // Index 0 fails here for another reason than a bad index: there is no skeleton to look it up
    // in.
    ExpectVec(m->GetBoneOrgPosInWorld(0), VEC3F_NULL);
    ExpectVec(m->GetCameraPosition(), VEC3F_NULL);
    m->Reset();
    StateRig::Log.clear();
    // Without an agent the update does not reach the dispatcher, so no state is called and
    // CurrentState remains INIT.
    m->Update(Dt);
    EXPECT_EQ(m->CurrentState, INIT);
    EXPECT_TRUE(StateRig::Log.empty());
}

// The player's node is moved to the checkpoint at once, while the rotation stays pending in
// FutureRotSet. The run force is cleared so that the old motion does not carry on, and the hook is
// told exactly once.
TEST_F(CreaturesMove_GTest, CheckPointPlacesThePlayer) {
    s32 told = 0;
    static s32* s_told;
    // Assigned apart from the declaration, since a static is initialised only once and a repeated
    // run has a new local.
    s_told = &told;
    gCreatureHooks.PlayerToCheckPoint = [](Creatures_G*) { ++*s_told; };
    Player_G* p = NewCreature<Player_G>("Player_G");
    ASSERT_NE(p, nullptr);
    p->CheckPointPos = Vec3f(3, 0, 7);
    CreaturesMove_G* m = MoveOf(p);
    // Gives the player a force, so that its clearing can be seen.
    m->SetRunForce(Vec3f(1, 1, 1));
    m->SetMyFuturePosAndRotToCheckPoint();
    ExpectVec(p->GetNode()->GetWorldTranslation(), Vec3f(3, 0, 7));
    EXPECT_TRUE(m->FutureRotSet);
    ExpectVec(m->RunForce, VEC3F_NULL);
    ExpectVec(m->WatchTotalSpeed, VEC3F_FRONT);
    EXPECT_EQ(told, 1);
    // Non-players stay where they are.
    CreaturesMove_G* other = MoveOf(NewCreature());
    other->SetMyFuturePosAndRotToCheckPoint();
    EXPECT_EQ(told, 1);
}

// After death the input counts as empty although the pads still hold the button. The jump is
// therefore reported as released in the first dead frame, and not again in the next, because by
// then it was already up.
TEST_F(CreaturesMove_GTest, DeadCreatureRegistersHeldButtonsReleasedOnce) {
    CreaturesMove_G* m = MoveOf(NewCreature());
    ASSERT_NE(m, nullptr);
    PCommand_Z held;
    held.Button(PAD_JUMP).Down = 1;
    held.Move = Vec3f(0.5f, 0.0f, -0.25f);
    // All four pads carry the same input, so the result does not depend on which one the creature
    // reads.
    Pads = {held, held, held, held};
    Frame(m);
    EXPECT_EQ(m->Command.Button(PAD_JUMP).Pressed, 1);
    EXPECT_EQ(m->Command.Move.z, -0.25f);
    m->SetDead(true);
    Frame(m);
    EXPECT_EQ(m->Command.Button(PAD_JUMP).Released, 1);
    // The hold time ends with the release, and the stick's movement falls to zero in the same
    // frame.
    EXPECT_EQ(m->Command.Button(PAD_JUMP).HoldTime, 0.0f);
    EXPECT_EQ(m->Command.Move.z, 0.0f);
    Frame(m);
    EXPECT_EQ(m->Command.Button(PAD_JUMP).Released, 0);
}
