// The conventions every state function shares: the shared names, the tuning accessor, the flag
// words' fields, the change-state idiom through real states, the decaying push and the pending
// exit tests.
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRig.h"

namespace {
// The texts of the 48 shared names, in their order.
const char* const kSharedNameTexts[] = {
    "BIG_FONT", "NOSE2", "YEUX", "NUQUE", "ACTION", "MAGNET", "REPULSE", "DURL", "INTER", "ENEMY", "CAMERA",
    "EndMissionVolumeAgent_G", "ACCROCHE", "IT_FISH_GOOD01", "IT_FISH_BAD01", "IT_FISH_BAD02", "IT_LIFE",
    "IT_LIFE_PIPE", "IT_LIFEFULL", "BALL_FREINE", "BALL_GLISSE", "BALL_BOOST", "IT_COLLECT_G", "IT_SPEEDRAFT",
    "IT_MAGNETRAFT", "IT_INVERTRAFT", "COLLECT_STAR", "COLLECT_COLONY", "COLLECT_CHEESE", "KILL_NMY", "HIT_NMY",
    "AFTER_REWARD", "AFTER_START", "XPLO_CHILI", "RATAPULT_USE", "CATCH_OBJ", "XPLO_STARBOX", "CONTEXT_MOVE",
    "AFTER_HUMAN", "AFTER_DOG", "DREAM_START", "SUB_END", "NOTICED", "AFTER_IMPACT", "NO_EVENT", "AFTER_TEXTBOX",
    "WATER_IMPACT", "NRJ_LOW",
};
}  // namespace

TEST(CreatureStateNames, EachSharedNameIsItsTextHashedWithSeedZero) {
    ASSERT_EQ(sizeof(kSharedNameTexts) / sizeof(kSharedNameTexts[0]), 48u);
    for (size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(kCreatureSharedNames[i]->GetID(), Name_Z::GetID(kSharedNameTexts[i], 0)) << kSharedNameTexts[i];
        EXPECT_NE(kCreatureSharedNames[i]->GetID(), 0u) << kSharedNameTexts[i];
    }
    EXPECT_EQ(NO_EVENTName, Name_Z("NO_EVENT"));
}

TEST(CreatureStateFlags, SurfaceKindAndMaterialAreTheirBitRanges) {
    EXPECT_EQ(PST_Tools_SurfaceKind(0x00C40002u), SURFACE_KIND_WATER);
    EXPECT_EQ(PST_Tools_SurfaceKind(0x02000002u), SURFACE_KIND_DASH_WALL);
    EXPECT_EQ(PST_Tools_SurfaceKind(0x003C0000u), SURFACE_KIND_NONE);
    EXPECT_EQ(PST_Tools_GroundMaterial(0x00280000u), 10);
    EXPECT_EQ(PST_Tools_GroundMaterial(0x03C00000u), 0);
}

class CreatureStateConventionsTest : public CreatureRigTest {};

// The accessor reads (ParamBase + n) & 0x3FFF: a base near the end of the table wraps round.
TEST_F(CreatureStateConventionsTest, TuningParameterWrapsRoundTheTable) {
    Rig& r = Spawn({});
    ASSERT_NE(r.M, nullptr);
    Param(111, 0.25f);
    EXPECT_FLOAT_EQ(PST_TOOLS_GetParam(r.M, 111), 0.25f);
    r.Owner->ParamBase = 16380;
    ParameterValues[(16380 + 10) & 0x3FFF] = 7.5f;
    EXPECT_FLOAT_EQ(PST_TOOLS_GetParam(r.M, 10), 7.5f);
    EXPECT_EQ((16380 + 10) & 0x3FFF, 6);
    ParameterValues[6] = 0.0f;
}

// Without a stand-in the answer is the caller's own "no"; an installed stand-in is told the test's
// name and gives the answer instead.
TEST_F(CreatureStateConventionsTest, TheExitTestsStandInIsToldTheNameAndAnswers) {
    Rig& r = Spawn({});
    CreaturesMove_G* c = r.M;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(PST_TOOLS_StandInAnswer("PST_DoesFly", c, 0), 0);
    EXPECT_EQ(PST_TOOLS_StandInAnswer("PST_TOOLS_CheckCarryObject", c, 2), 2);
    static std::vector<std::string> asked;
    asked.clear();
    gPendingExitTests.Answer = [](const char* test, CreaturesMove_G*) -> s32 {
        asked.push_back(test);
        return std::strcmp(test, "PST_TOOLS_CheckCarryObject") == 0 ? 0 : 1;
    };
    EXPECT_EQ(PST_TOOLS_StandInAnswer("PST_DoesFly", c, 0), 1);
    EXPECT_EQ(PST_TOOLS_StandInAnswer("PST_TOOLS_CheckCarryObject", c, 2), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"PST_DoesFly", "PST_TOOLS_CheckCarryObject"}));
    gPendingExitTests = PendingExitTests_G{};
}

// The change-state idiom on a state already requested re-enters it: RunningState INVALIDSTATE.
TEST_F(CreatureStateConventionsTest, ChangeStateToTheRequestedStateForcesReEntry) {
    Rig& r = Spawn({});
    CreaturesMove_G* c = r.M;
    ASSERT_NE(c, nullptr);
    c->CurrentState = c->RunningState = WAIT;
    c->StateStep = 4;
    EXPECT_EQ(PST_TOOLS_ChangeState(c, WAIT), 1);
    EXPECT_EQ(c->RunningState, INVALIDSTATE);
    EXPECT_EQ(c->CurrentState, WAIT);
    EXPECT_EQ(c->StateStep, -1);
    c->RunningState = WAIT;
    EXPECT_EQ(PST_TOOLS_ChangeState(c, WALK), 1);
    EXPECT_EQ(c->RunningState, WAIT);
    EXPECT_EQ(c->CurrentState, WALK);
}

// The decaying push: k = ((end - t) / end)^2 of the kept direction, 1 without an end time.
TEST_F(CreatureStateConventionsTest, DecayingPushFallsQuadratically) {
    Rig& r = Spawn({});
    CreaturesMove_G* c = r.M;
    ASSERT_NE(c, nullptr);
    struct Row {
        f32 End, T, K;
    };
    for (const Row& row : {Row{1.0f, 0.0f, 1.0f}, Row{1.0f, 0.5f, 0.25f}, Row{2.0f, 1.5f, 0.0625f}, Row{1.0f, 1.0f, 0.0f},
                           Row{0.0f, 0.7f, 1.0f}, Row{-1.0f, 0.2f, 1.0f}}) {
        c->StateWorkDir = Vec3f(2.0f, 0.0f, -1.0f);
        c->StateWorkTimer1 = row.End;
        c->TimeInState = row.T;
        c->TotalSpeed = VEC3F_NULL;
        EXPECT_FLOAT_EQ(PST_TOOLS_DecayingPush(c, Dt), row.K) << row.End << " " << row.T;
        EXPECT_FLOAT_EQ(c->TotalSpeed.x, 2.0f * row.K);
        EXPECT_FLOAT_EQ(c->TotalSpeed.z, -1.0f * row.K);
        EXPECT_EQ(c->RunForce, VEC3F_NULL);
    }
}

// The rig's owner settings and pad reach the creature: dash speed, parameter base, the remote's
// values through the input tool; WAIT on firm ground clears a player's after-catch immunity.
TEST_F(CreatureStateConventionsTest, TheRigsSettingsAndRemoteValuesReachTheCreature) {
    RigOwnerSettings s;
    s.Player = true;
    s.RunSpeed = 2.0f;
    s.DashSpeed = 5.0f;
    Rig& r = Spawn(s);
    ASSERT_NE(r.M, nullptr);
    EXPECT_FLOAT_EQ(r.M->GetDashSpeed(), 5.0f);
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(r.M);
    ASSERT_NE(p, nullptr);
    p->CatchImmune = 1;
    RigPadFrame f = Stick(0, 0);
    f.RaccX = 0.75f;
    f.RightAction = 1.0f;
    Hold(r, Stick(0, 0), 2);
    Hold(r, f, 1);
    Steps(2);
    EXPECT_EQ(r.M->CurrentState, WAIT);
    EXPECT_EQ(p->CatchImmune, 0);
    EXPECT_EQ(PST_TOOLS_GetInputAnalog(r.M, "WII_RACC_X"), 0.0f);
    Step();
    EXPECT_FLOAT_EQ(PST_TOOLS_GetInputAnalog(r.M, "WII_RACC_X"), 0.75f);
    EXPECT_FLOAT_EQ(PST_TOOLS_GetInputAnalog(r.M, "RIGHT_ACTION"), 1.0f);
    EXPECT_EQ(PST_TOOLS_GetInputAnalog(r.M, "LEFT_ACTION"), 0.0f);
    RigOwnerSettings o;
    o.ParamBase = 12000;
    Rig& q = Spawn(o, Vec3f(3, 0, 0), "OTHER");
    EXPECT_EQ(q.Owner->ParamBase, 12000);
    ParameterValues[12000 + 111] = 0.3f;
    EXPECT_FLOAT_EQ(PST_TOOLS_GetParam(q.M, 111), 0.3f);
    ParameterValues[12000 + 111] = 0.0f;
}
