// The hero's hits, harmful falls, water, pit and fire through real states in the rig: the hit
// test's table of request bits under Fenworth, the catch immunity and "CHEATNODAMAGE"; the fall
// test's limit, bumpers and immunity; IMPACT's damage by difficulty, knock-back, chase catch,
// thrown-to-a-point arc, burning landing and lying end; IMPACTFALL's points; IMPACTWATER's bounce
// and loss; TELEPORTFALL and FIRERUN.
#include <cmath>
#include <string>
#include <vector>

#include "Game/Creatures/States/CreatureHurtTools_G.h"
#include "Tests/Support/CreatureRigHurt.h"

namespace {
constexpr u32 kImpactBits[] = {0x80000000u, 0x20000000u, 0x10000000u, 0x08000000u, 0x04000000u, 0x02000000u,
                               0x01000000u, 0x00800000u, 0x00200000u, 0x00100000u, 0x00000008u};
}  // namespace

class CreatureImpactStatesTest : public CreatureHurtRigTest {
protected:
    void SetUp() override {
        CreatureHurtRigTest::SetUp();
        Param(19, 0.5f);  // knock-back height
        Param(20, 1.0f);  // its length
        Param(21, 1.0f);  // its speed factor
        Param(37, 0.4f);  // water bounce
        Param(38, 0.5f);
        Param(39, 1.0f);
        Param(113, 1.0f);  // burning time
        for (s32 id : {57, 423, 424, 425, 29, 30, 59, 433, 26, 28}) HeroAnims.push_back({id, 1.0f});
        HeroAnims.push_back({58, 0.3f});
        HeroAnims.push_back({60, 0.3f});
    }
    // A hit request on the hero for its next frame.
    static void Hit(Rig& r, u32 low, s32 damage, const Vec3f& dir, u32 high = 0) {
        r.M->EventFlags |= low;
        r.M->EventFlagsHigh |= high;
        r.M->ImpactVector = dir;
        MoveOfHero(r)->ImpactDamage = damage;
    }
    void StepUntil(Rig& r, MOVE_STATES s, s32 n) {
        for (s32 i = 0; i < n && r.M->CurrentState != s; ++i) Step();
    }
};

// Each request bit alone, then with Fenworth, the catch immunity and the no-damage cheat; a
// non-player never; an unlisted bit never.
TEST_F(CreatureImpactStatesTest, TheHitTestFollowsItsRules) {
    Rig& r = Hero();
    PlayerMove_G* p = MoveOfHero(r);
    ASSERT_NE(p, nullptr);
    enum Mode { Plain, Fenworth, Immune, NoDamage };
    for (Mode mode : {Plain, Fenworth, Immune, NoDamage}) {
        r.S->Fenworth = mode == Fenworth;
        p->CatchImmune = mode == Immune;
        CheatsOn = mode == NoDamage ? 1u << CHEAT_NO_DAMAGE : 0u;
        for (u32 bit : kImpactBits) {
            bool want = true;
            if (mode == Fenworth) want = bit == 0x20000000u;
            if (mode == Immune) want = bit == 0x80000000u;
            if (mode == NoDamage) want = (bit & 0x07100000u) == 0;
            r.M->EventFlags = bit;
            r.M->EventFlagsHigh = 0;
            EXPECT_EQ(PST_DoesImpactPlayer(r.M), want) << std::hex << bit << " mode " << mode;
        }
        r.M->EventFlags = 0;
        r.M->EventFlagsHigh = 0x20;  // the carry states' own request
        EXPECT_EQ(PST_DoesImpactPlayer(r.M), mode == Plain || mode == NoDamage) << mode;
        r.M->EventFlagsHigh = 0;
        r.M->EventFlags = 0x1;
        EXPECT_FALSE(PST_DoesImpactPlayer(r.M));
    }
    RigOwnerSettings other;
    Rig& c = Spawn(other, Vec3f(48, 0, -25), "OTHER");
    Step();
    c.M->EventFlags = 0xFFFFFFFFu;
    EXPECT_FALSE(PST_DoesImpactPlayer(c.M));
}

// A drop at the limit does not hurt, just above it does; a bumper of mode 0 or 1 under the feet
// saves the hero, mode 2 does not; the catch immunity saves it; a non-player never.
TEST_F(CreatureImpactStatesTest, TheFallTestFollowsItsRules) {
    Rig& r = Hero(BumperAt);
    PlayerMove_G* p = MoveOfHero(r);
    Param(42, 2.0f);
    static s32 mode = 0;
    GroundAgent(HurtBumper, 0);
    gStateToolHooks.GetBumperOfAgent = [](Agent_Z* a) { return reinterpret_cast<IT_Bumper*>(a); };
    gStateToolHooks.GetBumperMode = [](IT_Bumper*) { return mode; };
    auto fall = [&](f32 drop, Node_Z* ground) {
        r.M->FramePos = Vec3f(45, 0, -25);
        r.M->StateWorkValue2 = drop;
        r.M->LineHitObject = ground;
        return PST_DoesImpactHeight(r.M);
    };
    EXPECT_FALSE(fall(2.0f, HurtFloor));
    EXPECT_TRUE(fall(2.01f, HurtFloor));
    EXPECT_TRUE(fall(5.0f, nullptr));
    const struct {
        s32 Mode;
        bool Hurts;
    } bumpers[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& b : bumpers) {
        mode = b.Mode;
        EXPECT_EQ(fall(3.0f, HurtBumper), b.Hurts) << b.Mode;
    }
    p->CatchImmune = 1;
    EXPECT_FALSE(fall(3.0f, HurtFloor));
    p->CatchImmune = 0;
    RigOwnerSettings other;
    Rig& c = Spawn(other, Vec3f(48, 0, -25), "OTHER");
    Step();
    c.M->StateWorkValue2 = c.M->FramePos.y + 10.0f;
    EXPECT_FALSE(PST_DoesImpactHeight(c.M));
}

// A blow of 2 costs 2 from Baby to Normal, 3 at Difficult, 6 at Nightmare, nothing while
// blinking or shielded; the knock-back still flies against the blow.
TEST_F(CreatureImpactStatesTest, TheBlowCostsByDifficultyAndKnocksBack) {
    const struct {
        s32 Difficulty;
        bool Flashing, Shielded;
        s32 Lost;
    } rows[] = {{0, false, false, 2}, {1, false, false, 2}, {2, false, false, 2}, {3, false, false, 3},
                {4, false, false, 6}, {4, true, false, 0},  {2, false, true, 0}};
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        SetDifficulty(row.Difficulty);
        Rig& r = Hero();
        CheatsOn = row.Shielded ? 1u << CHEAT_SHIELDED : 0u;
        if (row.Flashing) r.M->StartFlashing(5.0f);
        Hit(r, 0x04000000u, 2, Vec3f(1, 0, 0));
        Step();
        SCOPED_TRACE(row.Difficulty);
        ASSERT_EQ(r.M->CurrentState, IMPACT) << r.Dump();
        EXPECT_EQ(HealthTaken(), row.Lost);
        EXPECT_EQ(r.M->DeathType, 5);
        EXPECT_EQ(EffectsNamed("FX_Impact").size(), 1u);
        const f32 x0 = r.Frames.back().Pos.x;
        Steps(10);
        EXPECT_LT(r.Frames.back().Pos.x, x0 - 0.05f) << r.Dump();  // away from the blow (+x)
        r.M->StopFlashing();
    }
}

// The chase's catch costs its damage even to a blinking, shielded hero and goes to TELEPORTFALL
// in the entry frame; after 1 s the pit's fall ends in CHECKPOINT, a carried item sent back.
TEST_F(CreatureImpactStatesTest, TheChaseCatchGoesToThePitFall) {
    Rig& r = Hero();
    CheatsOn = 1u << CHEAT_SHIELDED;
    r.M->StartFlashing(5.0f);
    Carry(r, 0);
    Hit(r, 0x00800000u, 2, Vec3f(1, 0, 0));
    Step();
    EXPECT_EQ(HealthTaken(), 2);
    EXPECT_EQ(r.M->DeathType, 1);
    const std::vector<s32> in = r.StatesBetween(r.Frames.back().Frame, r.Frames.back().Frame);
    ASSERT_GE(in.size(), 2u) << r.Dump();
    EXPECT_EQ(in[in.size() - 2], IMPACT);
    EXPECT_EQ(in.back(), TELEPORTFALL);
    EXPECT_EQ(r.M->FadedToBlack, 1);
    ASSERT_EQ(EventsOf("fadeout").size(), 1u);
    EXPECT_FLOAT_EQ(EventsOf("fadeout")[0].Value, 0.5f);
    const s32 start = r.Frames.back().Frame;
    StepUntil(r, CHECKPOINT, 100);
    ASSERT_EQ(r.M->CurrentState, CHECKPOINT) << r.Dump();
    ASSERT_TRUE(r.M->Flashing);
    const s32 frames = r.FirstFrameIn(CHECKPOINT) - start;
    EXPECT_NEAR(frames * Dt, 1.0f, 2.5f * Dt);
    const std::vector<RigEvent> drops = EventsOf("drop");
    ASSERT_FALSE(drops.empty());
    EXPECT_EQ(drops.back().Id, 1);  // not thrown, kept to respawn
}

// A pit fall of a dead hero ends in DEATHBLUR.
TEST_F(CreatureImpactStatesTest, ADeadHerosPitFallEndsInTheDeath) {
    Rig& r = Hero();
    Health = 0;
    r.M->ForceCurrentState(TELEPORTFALL);
    StepUntil(r, DEATHBLUR, 80);
    EXPECT_EQ(r.M->CurrentState, DEATHBLUR) << r.Dump();
    EXPECT_EQ(r.CountOf(CHECKPOINT), 0);
}

// Thrown to a point: the aimed arc lands on it (no knock-back away from it).
TEST_F(CreatureImpactStatesTest, TheThrownHeroLandsOnThePoint) {
    Rig& r = Hero();
    const Vec3f target = FloorAt + Vec3f(2.0f, 0.0f, 0.0f);
    Hit(r, 0x00200000u, 1, target);
    Step();
    ASSERT_EQ(r.M->CurrentState, IMPACT);
    EXPECT_NEAR(r.M->DynJumpTarget.x, 1.0f, 1e-4f);
    StepUntil(r, WAIT, 200);
    const RigFrame* landed = nullptr;
    for (const RigFrame& f : r.Frames)
        if (f.Anim == 58) {
            landed = &f;
            break;
        }
    ASSERT_NE(landed, nullptr) << r.Dump();
    EXPECT_NEAR(landed->Pos.x, target.x, 0.25f) << r.Dump();
    EXPECT_NEAR(landed->Pos.z, target.z, 0.1f);
}

// The lying animation ends in WAIT with "AFTER_IMPACT"; the hit grace is 2.5 + max(0.005 v, 3).
TEST_F(CreatureImpactStatesTest, TheLyingHeroGetsUpWithTheGrace) {
    for (const f32 v : {100.0f, 1000.0f}) {
        TearDown();
        SetUp();
        DiffValue = v;
        Rig& r = Hero();
        Hit(r, 0x08000000u, 1, Vec3f(0, 0, 1));
        Step();
        Step();
        const f32 want = 2.5f + std::max(0.005f * v, 3.0f);
        EXPECT_NEAR(MoveOfHero(r)->NoAttackTime, want, 2.0f * Dt) << v;
        StepUntil(r, WAIT, 200);
        ASSERT_EQ(r.M->CurrentState, WAIT) << r.Dump();
        ASSERT_FALSE(EventsOf("dialog").empty());
        EXPECT_EQ(EventsOf("dialog").back().Id, static_cast<s32>(Name_Z("AFTER_IMPACT").GetID()));
        EXPECT_GT(r.CountOf(IMPACT), 0);
        std::vector<RigEvent> diff = EventsOf("diff");
        ASSERT_EQ(diff.size(), 1u);
        EXPECT_EQ(diff[0].Id, 2);
    }
}

// A burning hit that lands goes to FIRERUN for P113 s; dead, to DEATHBLUR. The run ends when the
// fire dies.
TEST_F(CreatureImpactStatesTest, ABurningHitLandsInTheFireRunOrTheDeath) {
    {
        Rig& r = Hero();
        Hit(r, 0x10000000u, 1, Vec3f(1, 0, 0));
        Step();
        ASSERT_EQ(r.M->CurrentAnim, 423);
        StepUntil(r, FIRERUN, 200);
        ASSERT_EQ(r.M->CurrentState, FIRERUN) << r.Dump();
        EXPECT_NEAR(r.M->FireRunTime, 1.0f, 3.0f * Dt);
        EXPECT_TRUE(r.M->StateCollisionFlags[1]);
        EXPECT_EQ(CountSound("sound", 8), 1);
        // The creature frame counts the fire down; the run ends when it dies.
        const s32 burning = RigTrace::FrameNo;
        StepUntil(r, WAIT, 200);
        EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
        EXPECT_NEAR((RigTrace::FrameNo - burning) * Dt, 1.0f, 3.0f * Dt);
        EXPECT_FALSE(r.M->StateCollisionFlags[1]);
        EXPECT_EQ(CountSound("stopsound", 8), 1);
    }
    TearDown();
    SetUp();
    Rig& r = Hero();
    Health = 1;
    Hit(r, 0x10000000u, 1, Vec3f(1, 0, 0));
    StepUntil(r, DEATHBLUR, 200);
    EXPECT_EQ(r.M->CurrentState, DEATHBLUR) << r.Dump();
    EXPECT_EQ(r.CountOf(FIRERUN), 0);
}

// The fire run's exits: a hit while burning goes to IMPACT.
TEST_F(CreatureImpactStatesTest, TheFireRunTakesAHit) {
    Rig& r = Hero();
    r.M->FireRunTime = 5.0f;
    r.M->ForceCurrentState(FIRERUN);
    Steps(5);
    ASSERT_EQ(r.M->CurrentState, FIRERUN) << r.Dump();
    EXPECT_GT(std::fabs(r.Frames.back().TotalSpeed.z) + std::fabs(r.Frames.back().TotalSpeed.x), 1.0f);
    Hit(r, 0x04000000u, 1, Vec3f(1, 0, 0));
    Step();
    EXPECT_EQ(r.M->CurrentState, IMPACT) << r.Dump();
}

// The fire run's own exits, in their order: slide ground under the feet goes to GLISMOVE, no ground
// under them to FALL; leaving the run stops its sound.
TEST_F(CreatureImpactStatesTest, TheFireRunsOwnExits) {
    const struct {
        const char* What;
        Vec3f At;
        MOVE_STATES Next;
    } rows[] = {{"slide ground", SlideAt, GLISMOVE}, {"in the air", FloorAt + Vec3f(0, 3.0f, 0), FALL}};
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        Rig& r = Hero(row.At);
        r.M->FireRunTime = 5.0f;
        r.M->ForceCurrentState(FIRERUN);
        for (s32 i = 0; i < 5 && r.M->CurrentState == FIRERUN; ++i) Step();
        SCOPED_TRACE(row.What);
        EXPECT_EQ(r.CountOf(FIRERUN), 1) << r.Dump();
        EXPECT_EQ(r.M->CurrentState, row.Next) << r.Dump();
        EXPECT_EQ(CountSound("stopsound", 8), 1);
        // The tilt is the run's own (the slides tilt again on their own).
        if (row.Next == FALL) { EXPECT_FALSE(r.M->StateCollisionFlags[1]); }
    }
}

// A non-player in IMPACT goes to WAIT in the entry frame, after the rumble.
TEST_F(CreatureImpactStatesTest, ANonPlayerLeavesTheBlowAtOnce) {
    RigOwnerSettings s;
    Rig& c = Spawn(s, FloorAt, "OTHER");
    InstallHurt();
    Step();
    c.M->ForceCurrentState(IMPACT);
    Step();
    EXPECT_EQ(c.M->CurrentState, WAIT);
    const std::vector<RigEvent> rumble = EventsOf("rumble");
    ASSERT_EQ(rumble.size(), 1u);
    EXPECT_EQ(rumble[0].Id, 3);
    EXPECT_EQ(HealthTaken(), 0);
}

// IMPACTFALL's points with P42 2 and P43 0.5: a drop of 3.2 costs 4 at Normal, 5 at Difficult,
// 7 at Nightmare, 4 at Baby and Easy; a step of 0 (or less) adds no step points.
TEST_F(CreatureImpactStatesTest, TheHardLandingCostsByHeightAndDifficulty) {
    const struct {
        s32 Difficulty;
        f32 Step;
        s32 Lost;
    } rows[] = {{2, 0.5f, 4}, {3, 0.5f, 5}, {4, 0.5f, 7}, {0, 0.5f, 4}, {1, 0.5f, 4},
                {2, 0.0f, 2}, {2, -1.0f, 2}, {2, 1e-30f, 2}};
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        SetDifficulty(row.Difficulty);
        Param(42, 2.0f);
        Param(43, row.Step);
        Health = 100;
        Rig& r = Hero();
        r.M->StateWorkValue2 = r.M->FramePos.y + 3.2f;
        r.M->EventFlagsHigh |= STATE_EVENT_HIGH_DANGEROUS_FALL;
        r.M->ForceCurrentState(IMPACTFALL);
        Step();
        SCOPED_TRACE(std::to_string(row.Difficulty) + " step " + std::to_string(row.Step));
        EXPECT_EQ(HealthTaken(), row.Lost);
        EXPECT_EQ(r.M->DeathType, 3);
        EXPECT_EQ(r.M->CurrentAnim, 29);
        EXPECT_EQ(r.M->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL, 0u);
        StepUntil(r, WAIT, 100);
        EXPECT_EQ(r.M->CurrentState, WAIT);
    }
}

// Slide ground under a hard landing goes to GLISMOVE at once; a killing fall ends in DEATHBLUR,
// or in WAIT with two players.
TEST_F(CreatureImpactStatesTest, TheHardLandingsOtherEnds) {
    {
        Rig& r = Hero(SlideAt);
        r.M->ForceCurrentState(IMPACTFALL);
        Step();
        EXPECT_EQ(r.M->CurrentState, GLISMOVE) << r.Dump();
        EXPECT_EQ(r.CountOf(IMPACTFALL), 1) << r.Dump();
        EXPECT_EQ(HealthTaken(), 0);
    }
    for (const s32 players : {1, 2}) {
        TearDown();
        SetUp();
        Param(42, 2.0f);
        Param(43, 0.5f);
        Health = 1;
        Players = players;
        Rig& r = Hero();
        r.M->StateWorkValue2 = r.M->FramePos.y + 3.2f;
        r.M->ForceCurrentState(IMPACTFALL);
        Step();
        EXPECT_EQ(r.M->CurrentAnim, 30);
        EXPECT_EQ(CountSound("sound", 17), 1);
        for (s32 i = 0; i < 100 && r.M->CurrentState == IMPACTFALL; ++i) Step();
        EXPECT_EQ(r.M->CurrentState, players > 1 ? WAIT : DEATHBLUR) << players;
    }
}

// A real fall from too high lands in IMPACTFALL, its overlay started once.
TEST_F(CreatureImpactStatesTest, AHighFallLandsInTheHardLanding) {
    Param(42, 2.0f);
    Param(43, 1.0f);
    Health = 100;
    Rig& r = Hero(FloorAt + Vec3f(0, 4.0f, 0));
    r.M->ForceCurrentState(FALL);
    // The frightened overlay starts once, when the drop passes the limit.
    s32 starts = 0, last = -1;
    bool dangerous = false;
    for (s32 i = 0; i < 200 && r.M->CurrentState != IMPACTFALL; ++i) {
        Step();
        if (r.M->CurrentState != FALL) continue;
        starts += r.M->StateWorkInt == 28 && last != 28;
        last = r.M->StateWorkInt;
        dangerous |= (r.M->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL) != 0;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(dangerous);
    ASSERT_EQ(r.M->CurrentState, IMPACTFALL) << r.Dump();
    EXPECT_EQ(r.CountOf(FALL), 1);
    EXPECT_EQ(r.M->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL, 0u);
    EXPECT_EQ(HealthTaken(), static_cast<s32>(r.Frames[0].Pos.y - 2.0f - 0.001f) + 2) << r.Dump();
}

// A landing in deep water: one bounce and one loss per entry (1, 2 at Difficult, 4 at Nightmare),
// forced again by the creature frame only once the bounce comes down over deep water; a killing
// one drowns.
TEST_F(CreatureImpactStatesTest, TheWaterLandingBouncesAndCosts) {
    const struct {
        s32 Difficulty;
        s32 Loss;
    } rows[] = {{2, 1}, {3, 2}, {4, 4}, {0, 1}};
    for (const auto& row : rows) {
        TearDown();
        SetUp();
        SetDifficulty(row.Difficulty);
        Health = 100;
        Rig& r = Hero();
        r.M->ForceCurrentState(IMPACTWATER);
        Step();
        SCOPED_TRACE(row.Difficulty);
        ASSERT_EQ(r.M->CurrentState, IMPACTWATER) << r.Dump();
        EXPECT_EQ(HealthTaken(), row.Loss);
        const std::vector<RigEvent> diff = EventsOf("diff");
        ASSERT_EQ(diff.size(), 1u);
        EXPECT_EQ(diff[0].Id, 2);
        EXPECT_FLOAT_EQ(diff[0].Value, 10.0f);
        // The splash at the node raised by 0.02, then the impact on the node.
        const std::vector<RigEvent> splash = EffectsNamed("FX_Plonge");
        ASSERT_EQ(splash.size(), 1u);
        EXPECT_EQ(splash[0].Text, " at");
        EXPECT_NEAR(splash[0].Value, r.Frames.front().Pos.y + 0.02f, 0.05f);
        EXPECT_EQ(EffectsNamed("FX_Impact").size(), 1u);
        // Rising: the creature frame's water test is not armed (it reads JumpFlag, the frame test
        // covers its other conditions); coming down it is.
        EXPECT_FALSE(r.M->JumpFlag);
        for (s32 i = 0; i < 100 && !r.M->StateWorkFlag2 && r.M->CurrentState == IMPACTWATER; ++i) Step();
        ASSERT_TRUE(r.M->StateWorkFlag2) << r.Dump();
        EXPECT_TRUE(r.M->JumpFlag);
        EXPECT_LT(r.M->EffectiveSpeed.y, 0.0f);
        r.M->ForceCurrentState(IMPACTWATER);  // as the frame does over deep water
        Step();
        EXPECT_EQ(r.CountOf(IMPACTWATER), 2) << r.Dump();
        EXPECT_EQ(HealthTaken(), 2 * row.Loss);
        EXPECT_FALSE(r.M->StateWorkFlag2);
        EXPECT_FALSE(r.M->JumpFlag);
    }
    TearDown();
    SetUp();
    Health = 1;
    Rig& r = Hero();
    r.M->ForceCurrentState(IMPACTWATER);
    Step();
    EXPECT_EQ(r.M->CurrentState, DROWN) << r.Dump();
    EXPECT_EQ(r.M->DeathType, 0);
}

// A water bounce that comes down on firm ground gets up (animation 60) and then waits.
TEST_F(CreatureImpactStatesTest, TheWaterBounceGetsUpOnTheGround) {
    Rig& r = Hero();
    r.M->ForceCurrentState(IMPACTWATER);
    Step();
    ASSERT_EQ(r.M->CurrentState, IMPACTWATER);
    EXPECT_EQ(r.M->CurrentAnim, 59);
    EXPECT_EQ(CountSound("sound", 21), 1);
    EXPECT_EQ(CountSound("sound", 9), 1);
    StepUntil(r, WAIT, 200);
    ASSERT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    bool up = false;
    for (const RigFrame& f : r.Frames) up |= f.Anim == 60;
    EXPECT_TRUE(up);
    EXPECT_EQ(r.CountOf(IMPACTWATER), 1);
}

// The two splash spellings are one name.
TEST(CreatureImpactNames, TheSplashSpellingsAreOneName) {
    EXPECT_EQ(Name_Z("FX_Plonge"), Name_Z("Fx_plonge"));
    EXPECT_EQ(StateHurt::FX_SPLASH, Name_Z("Fx_plonge"));
}
