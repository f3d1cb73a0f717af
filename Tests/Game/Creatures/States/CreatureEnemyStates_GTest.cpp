// The enemies' noticing, their attack tests and their attack states, driven in the rig on real
// enemies (Enemies_G) and a hero that is the game's first player.
#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Tests/Support/CreatureRigFight.h"

namespace {
class CreatureEnemyStatesTest : public CreatureFightTest {
protected:
    // A hero at the origin of the fight floor and a foe `ahead` in front of it (along +z).
    void Pair(f32 ahead, f32 height = 0.0f) {
        H = &Hero(Vec3f(X, 0, 0));
        F = &Foe(Vec3f(X, height, ahead));
        Step();
    }
    // The enemy faces the hero from `gap` in front of it (the enemy at the origin facing +z).
    // (The hero's frame runs first, so that a request the enemy leaves on it is seen after the frame.)
    void Facing(f32 gap) {
        H = &Hero(Vec3f(X, 0, gap));
        F = &Foe(Vec3f(X, 0, 0));
        Step();
    }
    // One frame in which the enemy has noticed and perceives the first player.
    void Engaged(s32 n = 1) {
        for (s32 i = 0; i < n; ++i) {
            Noticed(*F);
            Perceive(*F);
            Step();
        }
    }
    static bool Bit(const Rig& r, u32 bit) { return (r.M->EventFlags & bit) != 0; }
    Rig* H = nullptr;
    Rig* F = nullptr;
};
}  // namespace

// A perceived first player is noticed once the drawn delay has run out at twice the real rate; the
// delay is the seeded engine draw.
TEST_F(CreatureEnemyStatesTest, APerceivedPlayerIsNoticedOnceTheDelayRunsOutAtTheDoubledRate) {
    Pair(1.5f);
    InitRandom(11);
    Ran1State_Z predict(11);
    predict.Next();
    const f32 delay = predict.Next();
    Perceive(*F);
    Step();
    ASSERT_EQ(F->M->CurrentState, WAIT) << F->Dump();
    EXPECT_FLOAT_EQ(F->M->NoticeTimer, delay);
    EXPECT_TRUE(F->M->EventFlagsHigh & FIGHT_EVENT_HIGH_NOTICE_DELAY);
    // Each later frame takes 2 dt off it: the frame's countdown and the test's.
    s32 expected = 1;
    for (f32 left = delay - 2.0f * Dt; !(left < 0.0f); left -= 2.0f * Dt) ++expected;
    s32 frames = 0;
    while (F->M->CurrentState != NOTICE && frames < 200) {
        Perceive(*F);
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, expected) << F->Dump();
    EXPECT_EQ(F->CountOf(NOTICE), 1);
}

// Perceived only while the delay runs, the enemy never notices; the delay is not drawn again until
// the objective is lost, so a second perception goes on with the first one's countdown.
TEST_F(CreatureEnemyStatesTest, ABriefPerceptionNeverNoticesAndKeepsItsDelay) {
    Pair(1.5f);
    InitRandom(3);
    Perceive(*F);
    Step();
    F->M->NoticeTimer = 1.0f;  // a long delay, whatever was drawn
    for (s32 i = 0; i < 5; ++i) {
        Perceive(*F);
        Step();
    }
    Steps(10);
    EXPECT_EQ(F->CountOf(NOTICE), 0) << F->Dump();
    EXPECT_TRUE(F->M->EventFlagsHigh & FIGHT_EVENT_HIGH_NOTICE_DELAY);
    // 5 perceived frames (2 dt each) and 10 frames of the countdown alone.
    EXPECT_NEAR(F->M->NoticeTimer, 1.0f - 20.0f * Dt, 1e-4f);
    const f32 before = F->M->NoticeTimer;
    Perceive(*F);
    Step();
    EXPECT_NEAR(F->M->NoticeTimer, before - 2.0f * Dt, 1e-5f);
}

// Losing the player restarts the enemy's own command and clears both bits; a carrying enemy
// never loses it.
TEST_F(CreatureEnemyStatesTest, LosingThePlayerRestartsTheDefaultCommandUnlessTheEnemyCarries) {
    Pair(1.5f);
    Enemy(*F)->DefaultCommand.Type = COMMAND_DONT_MOVE;
    F->M->PCom_WAITFOR(true, 10.0f);
    F->M->EventFlagsHigh |= FIGHT_EVENT_HIGH_NOTICE_DELAY;
    Carry(*F, 0);
    Noticed(*F);
    Steps(3);
    EXPECT_TRUE(Bit(*F, FIGHT_EVENT_LOW_NOTICED));
    ASSERT_EQ(F->M->CommandStack.GetSize(), 1);
    EXPECT_EQ(F->M->CommandStack[0].Type, COMMAND_WAIT_FOR);
    Carried = nullptr;
    Step();
    EXPECT_FALSE(Bit(*F, FIGHT_EVENT_LOW_NOTICED));
    EXPECT_FALSE(F->M->EventFlagsHigh & FIGHT_EVENT_HIGH_NOTICE_DELAY);
    ASSERT_EQ(F->M->CommandStack.GetSize(), 1);
    EXPECT_EQ(F->M->CommandStack[0].Type, COMMAND_DONT_MOVE);
}

// The real perception command and the tests agree: an enemy whose command perceives the hero
// within its sight notices it, and loses it once the hero is out of sight.
TEST_F(CreatureEnemyStatesTest, TheRealPerceptionDrivesTheNoticeAndTheLoss) {
    Pair(1.0f);
    Enemy(*F)->SeeDist = 3.0f;
    Enemy(*F)->RefreshPerception();
    Enemy(*F)->DefaultCommand.Type = COMMAND_DONT_MOVE;
    F->M->PCom_AddCommand(true, Enemy(*F)->DefaultCommand);
    InitRandom(5);
    // The rig's movers take their pads from their scripts: the enemy's command stack is run here,
    // before each frame, as the frame runs it.
    auto frames = [&](s32 n) {
        for (s32 i = 0; i < n; ++i) {
            PCommand_Z pad;
            F->M->GetMachineCommand(Dt, pad);
            Step();
        }
    };
    frames(90);
    ASSERT_EQ(F->CountOf(NOTICE), 1) << F->Dump();
    EXPECT_TRUE(Bit(*F, FIGHT_EVENT_LOW_NOTICED));
    // The hero goes far away: the perception lasts its memory, then the objective is lost.
    H->M->SetMyPos(Vec3f(X, 0, -30), false, false, true);
    frames(120);
    EXPECT_FALSE(Bit(*F, FIGHT_EVENT_LOW_NOTICED)) << F->Dump();
    EXPECT_FALSE(F->M->EventFlagsHigh & FIGHT_EVENT_HIGH_NOTICE_DELAY);
}

// "NOTICED" is said only for an enemy in front of the first player, closer than 2 and within 0.5
// in height.
TEST_F(CreatureEnemyStatesTest, TheNoticedLineNeedsTheEnemyInFrontCloseAndLevel) {
    struct Row {
        const char* What;
        Vec3f At;  // the enemy, from the hero
        bool Said;
    };
    const Row rows[] = {
        {"in front", {0, 0, 1.9f}, true},   {"behind", {0, 0, -1.5f}, false},
        {"too far", {0, 0, 2.1f}, false},   {"too high", {0, 0.55f, 1.0f}, false},
        {"aside, ahead", {1.0f, 0, 0.3f}, true},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        H = &Hero(Vec3f(X, 0, 0));
        F = &Foe(Vec3f(X, 0, 0) + row.At);
        F->M->ForceCurrentState(NOTICE);
        Step();
        SCOPED_TRACE(row.What);
        ASSERT_EQ(F->M->CurrentState, NOTICE) << F->Dump();
        EXPECT_EQ(DialogCount(NOTICEDName), row.Said ? 1 : 0);
    }
}

// NOTICE lasts animation 110, with "ALARM" 110 then 109, then WAIT; leaving sets the noticed bit.
TEST_F(CreatureEnemyStatesTest, NoticeLastsItsAnimationsThenWaits) {
    for (bool alarm : {false, true}) {
        TearDown();
        SetUp();
        Pair(1.5f);
        Anim("FOE", 110, 0.5f);
        Anim("FOE", 109, 0.3f);
        Enemy(*F)->Alarm = alarm;
        F->M->ForceCurrentState(NOTICE);
        const s32 at = StepUntil(*F, WAIT, 120, Dt, true);
        SCOPED_TRACE(alarm ? "alarm" : "no alarm");
        ASSERT_GT(at, 0) << F->Dump();
        const f32 length = alarm ? 0.8f : 0.5f;
        EXPECT_NEAR(static_cast<f32>(at) * Dt, length, 1.5f * Dt) << F->Dump();
        EXPECT_EQ(F->CountOf(NOTICE), 1);
        EXPECT_TRUE(Bit(*F, FIGHT_EVENT_LOW_NOTICED));
        bool sawAlarm = false;
        for (const RigFrame& f : F->Frames) sawAlarm |= f.Anim == 109;
        EXPECT_EQ(sawAlarm, alarm);
    }
}

// While NOTICE runs, the perception's memory does not run down (the success window does); once
// the enemy waits again it does.
TEST_F(CreatureEnemyStatesTest, ThePerceptionMemoryHoldsWhileNoticing) {
    Pair(1.5f);
    Anim("FOE", 110, 0.5f);
    F->M->ForceCurrentState(NOTICE);
    Step();
    ASSERT_EQ(F->M->CurrentState, NOTICE) << F->Dump();
    F->M->PerceptionTimer = 0.8f;
    F->M->AttackTimer = 0.8f;
    Steps(10);
    ASSERT_EQ(F->M->CurrentState, NOTICE) << F->Dump();
    EXPECT_FLOAT_EQ(F->M->PerceptionTimer, 0.8f);
    EXPECT_NEAR(F->M->AttackTimer, 0.8f - 10.0f * Dt, 1e-5f);
    ASSERT_GE(StepUntil(*F, WAIT, 60), 0) << F->Dump();
    Steps(5);
    EXPECT_NEAR(F->M->PerceptionTimer, 0.8f - 5.0f * Dt, 1.5f * Dt) << F->Dump();
}

// A notice command replaces the running one; a notice command of type -1 leaves the stack alone.
TEST_F(CreatureEnemyStatesTest, TheNoticeCommandTakesOverUnlessItIsNone) {
    for (s32 type : {-1, static_cast<s32>(COMMAND_CHASE)}) {
        TearDown();
        SetUp();
        Pair(1.5f);
        F->M->PCom_WAITFOR(true, 10.0f);
        Enemy(*F)->AttackCommand.Type = type;
        F->M->ForceCurrentState(NOTICE);
        Step();
        ASSERT_EQ(F->M->CommandStack.GetSize(), 1);
        EXPECT_EQ(F->M->CommandStack[0].Type, type == -1 ? static_cast<s32>(COMMAND_WAIT_FOR) : type);
    }
}

// The attack tests (reach 0.8 where there is one): a table of distances, grace times and kinds.
TEST_F(CreatureEnemyStatesTest, TheAttackTestsFollowReachGraceAndKind) {
    struct Row {
        const char* What;
        f32 Gap;
        f32 GraceTime;
        bool Engaged;
        bool Near, Bounce, Throw, Charge;
    };
    const Row rows[] = {
        {"near within", 0.78f, 0.0f, true, true, true, false, false},
        {"near beyond", 0.82f, 0.0f, true, false, false, false, false},
        {"grace", 0.5f, 0.5f, true, false, false, false, false},
        {"throw and charge far", 5.0f, 0.0f, true, false, false, true, true},
        {"not engaged", 0.5f, 0.0f, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Facing(row.Gap);
        Enemies_G* e = Enemy(*F);
        e->NearAttackDist = e->BounceAttackDist = 0.8f;
        Grace = row.GraceTime;
        if (row.Engaged) F->M->EventFlags |= FIGHT_EVENT_LOW_NOTICED | FIGHT_EVENT_LOW_PERCEIVES;
        SCOPED_TRACE(row.What);
        // Each kind answers only when the enemy has it.
        EXPECT_FALSE(PST_TOOLS_DoesNearAttack(F->M));
        EXPECT_FALSE(PST_TOOLS_DoesAttackThrow(F->M));
        e->NearAttack = e->BounceAttack = e->ThrowAttack = e->ChargeAttack = true;
        EXPECT_EQ(PST_TOOLS_DoesNearAttack(F->M), row.Near);
        EXPECT_EQ(PST_TOOLS_DoesAttackBounce(F->M), row.Bounce);
        const bool far = row.Gap > 1.0f;
        if (far || !row.Engaged || row.GraceTime > 0.0f) {
            EXPECT_EQ(PST_TOOLS_DoesAttackThrow(F->M), row.Engaged && row.GraceTime <= 0.0f);
            EXPECT_EQ(PST_TOOLS_DoesAttackCharge(F->M), row.Engaged && row.GraceTime <= 0.0f);
        }
    }
}

// The thief grabs only a player-carried or lying item it saw in its detection volume, within its
// reach; its refusals, each alone.
TEST_F(CreatureEnemyStatesTest, TheThiefRefusesHiddenRespawningForeignOrSwungItemsAndNeedsAVolume) {
    enum Case { Grab, Hidden, Respawning, ForeignCarrier, Swinging, NoVolume, NotLying, ThiefHoldsAnother };
    struct Row {
        const char* What;
        Case C;
        bool Yes;
    };
    const Row rows[] = {
        {"carried by the player", Grab, true}, {"hidden", Hidden, false},
        {"respawning", Respawning, false},     {"carried by a non-player", ForeignCarrier, false},
        {"swung as a stick", Swinging, false}, {"no volume", NoVolume, false},
        {"lying without collision", NotLying, false}, {"the thief holds another item", ThiefHoldsAnother, false},
    };
    static Agent_Z* item = nullptr;
    static Agent_Z* volume = nullptr;
    static bool respawning = false;
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Facing(0.5f);
        Rig& other = Spawn({}, Vec3f(X + 5.0f, 0, 5.0f), "OTHER");
        Enemies_G* e = Enemy(*F);
        e->ThiefAttack = true;
        e->ThiefAttackDist = 0.6f;
        F->M->EventFlags |= FIGHT_EVENT_LOW_NOTICED | FIGHT_EVENT_LOW_PERCEIVES;
        Node_Z* itemNode = Surface({X - 1.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "LOOT");
        Node_Z* volumeNode = Surface({X + 1.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "VOLUME");
        item = GroundAgent(itemNode, 0, true);
        item->GetNode() = Node_ZHdl(itemNode->GetHandle());
        volume = row.C == NoVolume ? nullptr : GroundAgent(volumeNode, KIND_DETECT_VOLUME);
        respawning = row.C == Respawning;
        auto* mover = dynamic_cast<ObjectThrow_Z*>(static_cast<ObjectMove_Z*>(static_cast<MovingAgent_Z*>(item)->GetObjectMove().GetPtr()));
        ASSERT_NE(mover, nullptr);
        if (row.C != NotLying && row.C != ForeignCarrier && row.C != Hidden && row.C != Respawning)
            mover->Carrier = ObjectThrow_ZHdl(H->M->GetHandle());
        if (row.C == ForeignCarrier) mover->Carrier = ObjectThrow_ZHdl(other.M->GetHandle());
        if (row.C == ThiefHoldsAnother) Carry(*F, 0);  // its own load, not the item seen
        if (row.C == Hidden) itemNode->EnableFlag(NODE_HIDDEN);
        if (row.C == NotLying) itemNode->DisableFlag(NODE_COLLIDES);
        if (row.C == Swinging) {
            // A real swing: the hero holds a stick, so CARRYUSESTICK lasts its animation (entered
            // as the carried wait enters it: a forced entry would drop the stick).
            Carry(*H, CARRY_FLAG_BATON);
            Anim("HERO", 177, 1.0f);
            Anim("HERO", 178, 1.0f);
            H->M->SetCurrentState(CARRYUSESTICK);
            Step();
            ASSERT_EQ(H->M->CurrentState, CARRYUSESTICK) << H->Dump();
            F->M->EventFlags |= FIGHT_EVENT_LOW_NOTICED | FIGHT_EVENT_LOW_PERCEIVES;
        }
        gCreatureStateHooks.GetEnemyDetectVolume = [](Creatures_G*) { return volume; };
        gCreatureStateHooks.IsItemRespawning = [](Agent_Z*) { return respawning; };
        gCommandHooks.GetLastCarryingObject = [](Agent_Z* v) { return v == volume ? item : nullptr; };
        gCommandHooks.GetLastCarryingObjectPos = [](Agent_Z* v, Vec3f& pos) {
            pos = Vec3f(X, 0, 0.5f);
            return v == volume;
        };
        SCOPED_TRACE(row.What);
        EXPECT_EQ(PST_TOOLS_DoesAttackThief(F->M), row.Yes);
        if (row.Yes) {
            // Beyond the reach the thief does not grab.
            e->ThiefAttackDist = 0.45f;
            EXPECT_FALSE(PST_TOOLS_DoesAttackThief(F->M));
        }
    }
}

// NEARATTACK leaves its request in every frame of the striking window with the player 0.25 ahead
// (0.10 from the reach's centre) and ends in ATTACKSUCCESS; at 0.32 it never strikes and ends in WAIT.
TEST_F(CreatureEnemyStatesTest, TheNearAttackStrikesThroughItsWindowWithinReach) {
    for (f32 gap : {0.25f, 0.32f}) {
        TearDown();
        SetUp();
        Facing(gap);
        Anim("FOE", 113, 0.8f, {{0.2f, 213}, {0.5f, 214}});
        F->M->ForceCurrentState(NEARATTACK);
        std::vector<f32> struck;
        for (s32 i = 0; i < 60 && F->M->CurrentState == NEARATTACK; ++i) {
            Engaged();
            if (Bit(*H, FIGHT_HIT_NEAR_ATTACK)) {
                struck.push_back(F->M->TimeInState);
                EXPECT_EQ(H->M->ImpactType, 1);
                EXPECT_NEAR(H->M->ImpactVector.z, -1.0f, 1e-4f);
            }
        }
        SCOPED_TRACE(gap);
        if (gap < 0.3f) {
            // The window is 0.3 s long: every frame of it.
            EXPECT_NEAR(static_cast<f32>(struck.size()), 0.3f / Dt, 1.01f) << F->Dump();
            for (f32 t : struck) {
                EXPECT_GE(t, 0.2f - 1.5f * Dt);
                EXPECT_LE(t, 0.5f + 1.5f * Dt);
            }
            EXPECT_EQ(F->M->CurrentState, ATTACKSUCCESS) << F->Dump();
        } else {
            EXPECT_TRUE(struck.empty());
            EXPECT_EQ(F->M->CurrentState, WAIT) << F->Dump();
        }
    }
}

// An attack ends in ATTACKSUCCESS only while its window is open: the near attack's lasts 1 s after
// its last strike, so a strike early in a 2 s animation has run out at its end (WAIT).
TEST_F(CreatureEnemyStatesTest, AnAttackCelebratesOnlyWithinItsSuccessWindow) {
    for (f32 length : {0.9f, 2.0f}) {
        TearDown();
        SetUp();
        Facing(0.25f);
        Anim("FOE", 113, length, {{0.1f, 213}, {0.2f, 214}});
        F->M->ForceCurrentState(NEARATTACK);
        bool struck = false;
        for (s32 i = 0; i < 150 && F->M->CurrentState == NEARATTACK; ++i) {
            Engaged();
            struck |= Bit(*H, FIGHT_HIT_NEAR_ATTACK);
        }
        SCOPED_TRACE(length);
        EXPECT_TRUE(struck) << F->Dump();
        EXPECT_EQ(F->M->CurrentState, length < 1.0f ? ATTACKSUCCESS : WAIT) << F->Dump();
        EXPECT_EQ(F->CountOf(ATTACKSUCCESS), length < 1.0f ? 1 : 0);
    }
}

// ATTACKBOUNCE strikes only from 0.43 s to 0.6 s, along its last aimed facing, even when the
// player steps aside as the lunge starts.
TEST_F(CreatureEnemyStatesTest, TheBounceLungesAlongItsLastAimOnlyInItsWindow) {
    Facing(0.45f);
    Anim("FOE", 115, 1.0f);
    F->M->ForceCurrentState(ATTACKBOUNCE);
    std::vector<f32> struck;
    Vec3f aim{0, 0, 0};
    bool moved = false;
    const f32 startX = F->M->FramePos.x;
    for (s32 i = 0; i < 70 && F->M->CurrentState == ATTACKBOUNCE; ++i) {
        if (!moved && F->M->TimeInState >= 0.43f) {
            aim = F->M->StateWorkDir;
            // The hero steps aside a little: still in the lunge's path's reach sideways.
            H->M->SetMyPos(H->M->FramePos + Vec3f(0.05f, 0, 0), false, false, true);
            moved = true;
        }
        Engaged();
        if (Bit(*H, FIGHT_HIT_BOUNCE)) struck.push_back(F->M->TimeInState);
    }
    ASSERT_TRUE(moved);
    EXPECT_NEAR(aim.z, 1.0f, 1e-3f);
    ASSERT_FALSE(struck.empty()) << F->Dump();
    for (f32 t : struck) {
        EXPECT_GE(t, 0.43f - 1e-4f);
        EXPECT_LT(t, 0.6f + Dt);
    }
    // The lunge kept its line: no sideways drift toward the hero.
    EXPECT_NEAR(F->M->FramePos.x, startX, 1e-3f) << F->Dump();
    EXPECT_GT(F->M->FramePos.z, 0.2f) << F->Dump();
}

// ATTACKTHROW lasts the enemy's throw time (3.0 s for a creature that is no enemy) with its event
// behaviour on, and strikes when the first player comes within the near reach.
TEST_F(CreatureEnemyStatesTest, TheThrowLastsItsTimeAndTurnsToANearAttackWithinReach) {
    Facing(3.0f);
    Anim("FOE", 114, 0.5f);
    Anim("FOE", 111, 1.0f);
    Settings(*F, "THROW\n");
    EXPECT_FLOAT_EQ(Enemy(*F)->ThrowTime, 4.0f);
    Enemy(*F)->ThrowTime = 1.5f;
    F->M->ForceCurrentState(ATTACKTHROW);
    const s32 at = StepUntil(*F, WAIT, 200);
    EXPECT_NEAR(static_cast<f32>(at) * Dt, 1.5f, 1.5f * Dt) << F->Dump();
    ASSERT_EQ(EventsOf("event").size(), 2u);
    EXPECT_EQ(EventsOf("event")[0].Id, 0);
    EXPECT_EQ(EventsOf("event")[1].Id, 1);
    bool waited = false;
    for (const RigFrame& f : F->Frames) waited |= f.Anim == 111;
    EXPECT_TRUE(waited);

    // A creature that is no enemy throws for 3.0 s.
    Rig& plain = Spawn({}, Vec3f(X + 5.0f, 0, 0), "PLAIN");
    plain.M->ForceCurrentState(ATTACKTHROW);
    const s32 plainAt = StepUntil(plain, WAIT, 400);
    EXPECT_NEAR(static_cast<f32>(plainAt) * Dt, 3.0f, 1.5f * Dt) << plain.Dump();

    // The hero comes within the near reach: the thrower strikes.
    Enemy(*F)->NearAttack = true;
    Enemy(*F)->NearAttackDist = 0.5f;
    F->M->ForceCurrentState(ATTACKTHROW);
    Engaged(3);
    EXPECT_EQ(F->M->CurrentState, ATTACKTHROW);
    H->M->SetMyPos(Vec3f(X, 0, 0.4f), false, false, true);
    Engaged(2);
    EXPECT_EQ(F->M->CurrentState, NEARATTACK) << F->Dump();
}

// The charge runs at 2.0 a second for at most 1 s, then slides SlideDist in SlideDist / 2 s, turns
// round and plays 120, ending in WAIT (no success after a miss).
TEST_F(CreatureEnemyStatesTest, AMissedChargeRunsOneSecondThenSlidesAndTurns) {
    F = &Foe(Vec3f(X, 0, -20));
    H = &Hero(Vec3f(X + 8.0f, 0, 20));
    Step();
    Anim("FOE", 117, 0.2f);
    Anim("FOE", 116, 2.0f);
    Anim("FOE", 119, 1.0f);
    Anim("FOE", 120, 0.3f);
    Enemy(*F)->SlideDist = 1.0f;
    F->M->ForceCurrentState(ATTACKCHARGE);
    // Face +z at once each frame of the wind-up would turn toward the hero: keep it ahead.
    H->M->SetMyPos(Vec3f(X, 0, 30), false, false, true);
    const s32 slide = StepUntil(*F, ATTACKCHARGESLIDE, 200);
    ASSERT_GT(slide, 0) << F->Dump();
    // The run started after the wind-up and lasted 1 s at 2.0 a second.
    EXPECT_NEAR(static_cast<f32>(slide) * Dt, 0.2f + 1.0f, 2.5f * Dt) << F->Dump();
    const f32 zSlide = F->M->FramePos.z;
    EXPECT_NEAR(zSlide - (-20.0f), 2.0f, 0.15f) << F->Dump();
    const s32 turned = StepUntil(*F, WAIT, 200);
    ASSERT_GT(turned, 0) << F->Dump();
    EXPECT_NEAR(F->M->FramePos.z - zSlide, 1.0f, 0.1f) << F->Dump();
    bool ended = false;
    for (const RigFrame& f : F->Frames) ended |= f.Anim == 120;
    EXPECT_TRUE(ended);
    EXPECT_LT(PST_TOOLS_GetFacing(F->M).z, -0.99f);
    EXPECT_EQ(F->CountOf(ATTACKSUCCESS), 0);
}

// An enemy without the charge's clips or the alarm's still runs its charge for 1 s and ends it, and
// leaves NOTICE: the states record the numbers they ask for (a stall for ever before). The clip
// that plays on (its waiting one, 1 s long) times the wind-up and the notice's first part.
TEST_F(CreatureEnemyStatesTest, AnEnemyWithoutTheClipsStillChargesAndLeavesTheAlarm) {
    F = &Foe(Vec3f(X, 0, -20), "BARE");  // a class with none of the fight's clips
    H = &Hero(Vec3f(X, 0, 30));
    Step();
    F->M->ForceCurrentState(ATTACKCHARGE);
    const s32 slide = StepUntil(*F, ATTACKCHARGESLIDE, 300);
    ASSERT_GT(slide, 0) << F->Dump();
    EXPECT_NEAR(static_cast<f32>(slide) * Dt, 1.0f + 1.0f, 2.5f * Dt) << F->Dump();
    EXPECT_NEAR(F->M->FramePos.z - (-20.0f), 2.0f, 0.15f) << F->Dump();
    EXPECT_GT(StepUntil(*F, WAIT, 200), 0) << F->Dump();
    Enemy(*F)->Alarm = true;
    F->M->ForceCurrentState(NOTICE);
    const s32 noticed = StepUntil(*F, WAIT, 300);
    ASSERT_GT(noticed, 0) << F->Dump();
    EXPECT_GE(static_cast<f32>(noticed) * Dt, 1.0f) << F->Dump();
}

// A charge that meets a breakable accepting kind 0x100 stops in ATTACKCHARGEIMPACT without a
// request; one that reaches the first player hits it (success window 3 s) unless it swings a stick.
TEST_F(CreatureEnemyStatesTest, TheChargeStopsOnBreakablesAndHitsOnlyAPlayerNotSwinging) {
    struct Row {
        const char* What;
        bool Breakable, Swinging;
        MOVE_STATES End;
    };
    const Row rows[] = {
        {"breakable", true, false, ATTACKCHARGEIMPACT},
        {"player", false, false, ATTACKCHARGEIMPACT},
        {"swinging player", false, true, ATTACKCHARGESLIDE},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Facing(row.Breakable ? 6.0f : 0.8f);
        Anim("FOE", 117, 0.1f);
        Anim("FOE", 116, 2.0f);
        Anim("FOE", 118, 0.3f);
        if (row.Breakable) Breakable(0x200), Breakable(0x100);
        if (row.Swinging) {
            // A real swing: the hero holds a stick, so CARRYUSESTICK lasts its animation (longer
            // than the whole charge; entered as the carried wait enters it: a forced entry would
            // drop the stick).
            Carry(*H, CARRY_FLAG_BATON);
            Anim("HERO", 177, 3.0f);
            Anim("HERO", 178, 3.0f);
            H->M->SetCurrentState(CARRYUSESTICK);
        }
        F->M->ForceCurrentState(ATTACKCHARGE);
        bool hit = false;
        s32 frames = 0;
        for (; frames < 120 && F->M->CurrentState == ATTACKCHARGE; ++frames) {
            Engaged();
            hit |= Bit(*H, FIGHT_HIT_CHARGE);
        }
        SCOPED_TRACE(row.What);
        EXPECT_EQ(F->M->CurrentState, row.End) << F->Dump();
        if (row.Swinging) { EXPECT_EQ(H->M->CurrentState, CARRYUSESTICK) << H->Dump(); }
        EXPECT_EQ(hit, !row.Breakable && !row.Swinging);
        if (row.Breakable) {
            // Stopped in the first frame of the run: each breakable tested once, in order.
            EXPECT_NEAR(static_cast<f32>(frames) * Dt, 0.1f, 2.0f * Dt);
            ASSERT_EQ(Breakables.size(), 2u);
            EXPECT_EQ(Breakables[0]->Tests, 1);
            ASSERT_EQ(Breakables[1]->Tests, 1);
            EXPECT_EQ(Breakables[1]->LastTestKind, 0x100u);
            EXPECT_NEAR(Breakables[1]->LastSegment.Length, 0.5f, 1e-6f);
            EXPECT_NEAR(Breakables[1]->LastSegment.Origin.y - F->M->FramePos.y, 0.1f, 1e-4f);
        }
        if (hit) {
            EXPECT_GT(F->M->AttackTimer, 3.0f - 2.0f * Dt);
            // The impact's animation over, the window still open: a success.
            const s32 success = StepUntil(*F, ATTACKSUCCESS, 100, Dt, true);
            EXPECT_GE(success, 0) << F->Dump();
        }
    }
}

// ATTACKTHIEF drops its own item first, grabs the volume's item at the animation's 215 moment and
// ends in CARRYWAIT; with a stick in the player's hands it plays 432.
TEST_F(CreatureEnemyStatesTest, TheThiefDropsItsOwnGrabsAtTheActionMomentAndEndsCarrying) {
    for (bool stick : {false, true}) {
        TearDown();
        SetUp();
        Facing(0.5f);
        Anim("FOE", 121, 0.6f, {{0.3f, 215}});
        Anim("FOE", 432, 0.9f, {{0.3f, 215}});
        static Agent_Z* loot = nullptr;
        static CreaturesMove_G* taker = nullptr;
        static u32 heroFlags = 0;
        heroFlags = stick ? CARRY_FLAG_BATON : 0;
        taker = nullptr;
        loot = GroundAgent(Surface({X - 1.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "LOOT"), 0, true);
        static Agent_Z* volume = nullptr;
        volume = GroundAgent(Surface({X + 1.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "VOL"),
                             KIND_DETECT_VOLUME);
        gCreatureStateHooks.GetEnemyDetectVolume = [](Creatures_G*) { return volume; };
        gCommandHooks.GetLastCarryingObject = [](Agent_Z* v) { return v == volume ? loot : nullptr; };
        Carry(*F, 0);  // the thief holds something already
        // The thief's own load, then the loot in the hero's hands and in the thief's once taken.
        gCreatureHooks.IsCarrying = [](CreaturesMove_G* c) { return c == Carried || c->GetIsPlayerFlag() || c == taker; };
        gCommandHooks.GetItemStateFlags = [](Agent_Z*) { return heroFlags; };
        gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* {
            return c == Carried || c->GetIsPlayerFlag() ? loot : nullptr;
        };
        gCreatureStateHooks.ItemStopCarry = [](Agent_Z* i, bool, bool, f32) { Record("itemdrop", i == loot); };
        gCreatureStateHooks.ItemCarryObject = [](Agent_Z* i, CreaturesMove_G* c) {
            Record("grab", i == loot);
            taker = c;
        };
        // Entered as a ground state enters it (a forced entry would drop the load itself).
        F->M->SetCurrentState(ATTACKTHIEF);
        Step();
        SCOPED_TRACE(stick ? "stick" : "plain");
        EXPECT_EQ(F->M->CurrentAnim, stick ? 432 : 121) << F->Dump();
        ASSERT_EQ(EventsOf("drop").size(), 1u);
        EXPECT_EQ(EventsOf("drop")[0].Id, 0);  // dropped, not thrown
        // The action moment at 0.3 s, as the event behaviour reports the animation's 215.
        s32 end = -1;
        for (s32 i = 0; i < 80 && end < 0; ++i) {
            if (F->M->TimeInState >= 0.3f && EventsOf("grab").empty()) F->M->EventFlags |= STATE_EVENT_LOW_ANIM_ACTION;
            Step();
            for (s32 e : F->Frames.back().Entered)
                if (e == CARRYWAIT) end = i;
        }
        ASSERT_GE(end, 0) << F->Dump();
        ASSERT_EQ(EventsOf("grab").size(), 1u);
        EXPECT_EQ(EventsOf("grab")[0].Id, 1);
        ASSERT_EQ(EventsOf("itemdrop").size(), 1u);
        EXPECT_EQ(EventsOf("grab")[0].Frame, EventsOf("itemdrop")[0].Frame);
        EXPECT_EQ(taker, F->M);
        EXPECT_NEAR(static_cast<f32>(end + 1) * Dt, stick ? 0.9f : 0.6f, 1.5f * Dt);
    }
}

// Without a first player the theft still ends at its animation's end: its end time is set before
// the missing player is found (a stale end would keep it forever).
TEST_F(CreatureEnemyStatesTest, ATheftWithoutAFirstPlayerEndsWithItsAnimation) {
    F = &Foe(Vec3f(X, 0, 0));
    Step();
    Anim("FOE", 121, 0.5f);
    F->M->StateWorkTimer1 = 1000.0f;
    F->M->ForceCurrentState(ATTACKTHIEF);
    const s32 end = StepUntil(*F, WAIT, 100);
    ASSERT_GE(end, 0) << F->Dump();
    EXPECT_NEAR(static_cast<f32>(end) * Dt, 0.5f, 1.5f * Dt);
}

// TAPETTEATTACK holds the trap still for the length of animation 113, then waits.
TEST_F(CreatureEnemyStatesTest, TheTrapSnapHoldsStill) {
    Facing(2.0f);
    Anim("FOE", 113, 0.4f);
    F->M->SetTotalSpeed(Vec3f(1, 0, 0));
    const Vec3f at = F->M->FramePos;
    F->M->ForceCurrentState(TAPETTEATTACK);
    const s32 end = StepUntil(*F, WAIT, 100);
    ASSERT_GE(end, 0);
    EXPECT_NEAR(static_cast<f32>(end) * Dt, 0.4f, 1.5f * Dt);
    for (const RigFrame& f : F->Frames)
        if (f.State == TAPETTEATTACK) { EXPECT_EQ(f.TotalSpeed, VEC3F_NULL); }
    EXPECT_NEAR((F->M->FramePos - at).GetNorm2(), 0.0f, 1e-6f);
}

// The ground states take the real exits: NOTICE from WAIT once noticed, then a near attack.
TEST_F(CreatureEnemyStatesTest, WaitTakesTheNoticeAndTheNearAttackExits) {
    Facing(0.3f);
    Anim("FOE", 110, 0.2f);
    Enemies_G* e = Enemy(*F);
    e->NearAttack = true;
    F->M->EventFlagsHigh |= FIGHT_EVENT_HIGH_NOTICE_DELAY;
    F->M->NoticeTimer = 0.0f;
    Perceive(*F);
    Step();
    EXPECT_EQ(F->M->CurrentState, NOTICE) << F->Dump();
    for (s32 i = 0; i < 30 && F->M->CurrentState != NEARATTACK; ++i) {
        Perceive(*F);
        Step();
    }
    EXPECT_EQ(F->M->CurrentState, NEARATTACK) << F->Dump();
    EXPECT_EQ(F->CountOf(WAIT) >= 1, true);
}

// Every fight state but the trap's snap leaves at once for IMPACTENEMIES when the enemy is hit.
TEST_F(CreatureEnemyStatesTest, AHitEndsEveryFightStateButTheTrapSnap) {
    const MOVE_STATES states[] = {NOTICE,        ATTACKSUCCESS,      NEARATTACK,        ATTACKBOUNCE, ATTACKTHROW,
                                  ATTACKCHARGE, ATTACKCHARGEIMPACT, ATTACKCHARGESLIDE, ATTACKTHIEF,  TAPETTEATTACK};
    for (MOVE_STATES s : states) {
        TearDown();
        SetUp();
        Facing(3.0f);
        Anim("FOE", 61, 0.5f);
        Enemy(*F)->ThrowTime = 5.0f;
        F->M->ForceCurrentState(s);
        Engaged(2);
        ASSERT_EQ(F->M->CurrentState, s) << F->Dump();
        F->M->EventFlags |= FIGHT_HIT_BOMB;
        Engaged();
        SCOPED_TRACE(StateName(s));
        EXPECT_EQ(F->M->CurrentState, s == TAPETTEATTACK ? TAPETTEATTACK : IMPACTENEMIES) << F->Dump();
    }
}

// ATTACKSUCCESS lasts animation 111 and one second more, facing the first player, then waits.
TEST_F(CreatureEnemyStatesTest, TheCelebrationLastsItsAnimationAndASecond) {
    Facing(1.0f);
    Anim("FOE", 111, 0.4f);
    // The hero stands aside: the enemy turns to face it at once.
    H->M->SetMyPos(Vec3f(X + 1.0f, 0, 0), false, false, true);
    Step();
    F->M->ForceCurrentState(ATTACKSUCCESS);
    const s32 end = StepUntil(*F, WAIT, 200, Dt, true);
    ASSERT_GE(end, 0) << F->Dump();
    EXPECT_NEAR(static_cast<f32>(end) * Dt, 1.4f, 1.5f * Dt);
    EXPECT_GT(PST_TOOLS_GetFacing(F->M).x, 0.99f) << F->Dump();
}

// The thief finds its volume as the first son of its spawn point's node, and the volume's own
// memory (DetectVolumeAgent_G) names the object and where it was left.
TEST_F(CreatureEnemyStatesTest, TheThiefReadsTheVolumeUnderItsSpawnPoint) {
    Facing(0.5f);
    ClassManager_Z& c = *gData.ClassMgr;
    if (c.GetClassIndex(Name_Z("DetectVolumeAgent_G")) < 0)
        c.RegisterClass("DetectVolumeAgent_G", "BaseObject_Z", DetectVolumeAgent_G::NewObject);
    auto* volume = static_cast<DetectVolumeAgent_G*>(c.NewObject(Name_Z("DetectVolumeAgent_G")).GetPtr());
    ASSERT_NE(volume, nullptr);
    static Node_Z* spawn = nullptr;
    spawn = Surface({X + 2.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "SPAWN");
    Node_Z* son = Surface({X + 3.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "SPAWNVOL");
    spawn->AddSon(Node_ZHdl(son->GetHandle()), true, true);
    son->SetAgent(Agent_ZHdl(volume->GetHandle()));
    gCommandHooks.GetSpawnerNode = [](Creatures_G*) { return spawn; };
    Node_Z* lootNode = Surface({X - 2.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "LOOT");
    Agent_Z* loot = GroundAgent(lootNode, 0, true);
    loot->GetNode() = Node_ZHdl(lootNode->GetHandle());
    Enemies_G* e = Enemy(*F);
    e->ThiefAttack = true;
    F->M->EventFlags |= FIGHT_EVENT_LOW_NOTICED | FIGHT_EVENT_LOW_PERCEIVES;
    // The volume knows nothing yet.
    EXPECT_FALSE(PST_TOOLS_DoesAttackThief(F->M));
    volume->LastCarryingObject = Agent_ZHdl(loot->GetHandle());
    const auto putLoot = [&](const Vec3f& at) {
        lootNode->SetTranslation(at);
        lootNode->Changed();
        lootNode->Update();
    };
    putLoot(Vec3f(X, 0, 0.5f));
    EXPECT_TRUE(PST_TOOLS_DoesAttackThief(F->M));
    putLoot(Vec3f(X, 0, 0.7f));
    EXPECT_FALSE(PST_TOOLS_DoesAttackThief(F->M));
}
