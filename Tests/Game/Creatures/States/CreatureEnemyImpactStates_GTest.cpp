// The enemies' blows, throws, daze and death in the rig, on real enemies (Enemies_G).
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Tests/Support/CreatureRigFight.h"

namespace {
class CreatureEnemyImpactTest : public CreatureFightTest {
protected:
    // A hero (the first player, unless none) and a foe 3 ahead of it, both standing.
    void Scene(bool hero = true) {
        if (hero) H = &Hero(Vec3f(X, 0, -3));
        F = &Foe(Vec3f(X, 0, 0));
        Anim("FOE", 61, 0.2f);
        Anim("FOE", 84, 0.4f);
        Anim("FOE", 108, 1.0f);
        Anim("FOE", 225, 0.3f);
        Anim("FOE", 226, 1.0f);
        Step();
    }
    // One blow of the request bits in the next frame; frames until the enemy stands again (WAIT)
    // or dies (DEATHENEMIES).
    void Blow(u32 low, u32 high = 0) {
        F->M->EventFlags |= low;
        F->M->EventFlagsHigh |= high;
        Step();
        for (s32 i = 0; i < 200 && F->M->CurrentState != WAIT && F->M->CurrentState != DEATHENEMIES; ++i) Step();
    }
    f32 Life() const { return F->Owner->Life; }
    Rig* H = nullptr;
    Rig* F = nullptr;
};
}  // namespace

// The damage by request bit, with the default settings and with the keywords that change them.
TEST_F(CreatureEnemyImpactTest, TheDamageTableByRequestBit) {
    struct Row {
        const char* What;
        const char* Lines;  // the enemy's settings lines ("" for the defaults)
        u32 Low, High;
        s32 BlowsToDie;     // 0: it never dies of these
        f32 LifeAfterOne;
    };
    const Row rows[] = {
        {"stick", "", FIGHT_HIT_STICK, 0, 1, 0.0f},
        {"punch", "", FIGHT_HIT_PUNCH, 0, 2, 0.5f},
        {"punch 0.3", "PUNCH_IMPACT 0.3\n", FIGHT_HIT_PUNCH, 0, 4, 0.7f},
        {"trap", "", FIGHT_HIT_TRAP, 0, 1, 0.0f},
        {"explosion", "", FIGHT_HIT_BOMB, 0, 0, 1.0f},
        {"explosion 0.25", "BOMB_IMPACT 0.25\n", FIGHT_HIT_BOMB, 0, 4, 0.75f},
        {"explosion high", "BOMB_IMPACT 0.5\n", 0, FIGHT_HIT_HIGH_BOMB, 2, 0.5f},
        {"ball", "", FIGHT_HIT_BALL, 0, 0, 1.0f},
        {"ball impact", "BALL_IMPACT\n", FIGHT_HIT_BALL, 0, 1, 0.0f},
        {"enemy attack bit", "", FIGHT_HIT_NEAR_ATTACK, 0, 0, 1.0f},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Scene();
        if (row.Lines[0]) Settings(*F, row.Lines);
        SCOPED_TRACE(row.What);
        Blow(row.Low, row.High);
        EXPECT_NEAR(Life(), row.LifeAfterOne, 1e-5f);
        EXPECT_EQ(F->CountOf(IMPACTENEMIES), 1) << F->Dump();
        s32 blows = 1;
        while (F->M->CurrentState != DEATHENEMIES && blows < 6) {
            Blow(row.Low, row.High);
            ++blows;
        }
        EXPECT_EQ(F->M->CurrentState == DEATHENEMIES ? blows : 0, row.BlowsToDie) << F->Dump();
    }
}

// Negative impacts make that kind of hit no hit; an enemy on its wandering route ignores every bit.
TEST_F(CreatureEnemyImpactTest, IgnoredKindsAndTheWanderingRouteAreNoHit) {
    Scene();
    EXPECT_FALSE(PST_DoesImpactEnemy(F->M));
    F->M->EventFlags |= FIGHT_HIT_PUNCH;
    EXPECT_TRUE(PST_DoesImpactEnemy(F->M));
    Settings(*F, "NO_PUNCH_IMPACT\n");
    EXPECT_FALSE(PST_DoesImpactEnemy(F->M));
    F->M->EventFlags = FIGHT_HIT_STICK;
    EXPECT_TRUE(PST_DoesImpactEnemy(F->M));
    Settings(*F, "NO_STICK_IMPACT\n");
    EXPECT_FALSE(PST_DoesImpactEnemy(F->M));
    // Explosions through either word.
    F->M->EventFlags = 0;
    F->M->EventFlagsHigh = FIGHT_HIT_HIGH_BOMB;
    EXPECT_TRUE(PST_DoesImpactEnemy(F->M));
    PCom_Z wander;
    wander.Type = COMMAND_WANDERING_SPLINE;
    F->M->PCom_AddCommand(true, wander);
    for (u32 bit : {FIGHT_HIT_TRAP, FIGHT_HIT_BALL, FIGHT_HIT_STICK, FIGHT_HIT_BOMB}) {
        F->M->EventFlags = bit;
        EXPECT_FALSE(PST_DoesImpactEnemy(F->M)) << bit;
    }
    // A creature that is no enemy is never hit this way.
    Rig& plain = Spawn({}, Vec3f(X + 4.0f, 0, 0), "PLAIN");
    plain.M->EventFlags = FIGHT_HIT_TRAP;
    EXPECT_FALSE(PST_DoesImpactEnemy(plain.M));
}

// Each blow taken while a first player exists moves DropPos to where the enemy stood; without one
// it keeps its value. The blow plays sound 6, the "IMPACT_FX" effect and asks for "HIT_NMY".
TEST_F(CreatureEnemyImpactTest, TheDropPointFollowsTheLastBlowWhileThereIsAFirstPlayer) {
    for (bool hero : {true, false}) {
        TearDown();
        SetUp();
        Scene(hero);
        Enemy(*F)->DropPos = Vec3f(1, 2, 3);
        const Vec3f at = F->M->FramePos;
        Blow(FIGHT_HIT_BOMB);
        SCOPED_TRACE(hero ? "hero" : "no hero");
        if (hero) {
            EXPECT_NEAR((Enemy(*F)->DropPos - at).GetNorm2(), 0.0f, 1e-4f);
            EXPECT_EQ(DialogCount(HIT_NMYName), 1);
        } else {
            EXPECT_EQ(Enemy(*F)->DropPos, Vec3f(1, 2, 3));
            EXPECT_EQ(DialogCount(HIT_NMYName), 0);
        }
        EXPECT_EQ(CountSound("sound", 6), 1);
    }
}

// The node's "IMPACT_FX" names the blow's effect, read as a 64-byte word (a longer name is cut
// at 63 characters); an empty value starts no effect.
TEST_F(CreatureEnemyImpactTest, TheImpactEffectIsTheNodesWordAndNoneWhenEmpty) {
    const std::string longName(70, 'Q');
    struct Row {
        const char* What;
        std::string Line;
        s32 Effects;
        std::string Name;
    };
    const Row rows[] = {
        {"named", "IMPACT_FX FX_HIT\n", 1, "FX_HIT"},
        {"empty", "IMPACT_FX\n", 0, ""},
        {"too long", "IMPACT_FX " + longName + "\n", 1, longName.substr(0, 63)},
        {"absent", "OTHER 1\n", 0, ""},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Scene();
        UserDefine_Z* u = Lines(row.Line);
        ASSERT_NE(u, nullptr);
        F->M->FastNode->SetUserDefine(u);
        Blow(FIGHT_HIT_BOMB);
        SCOPED_TRACE(row.What);
        const std::vector<RigEvent> fx = EventsOf("fx");
        ASSERT_EQ(static_cast<s32>(fx.size()), row.Effects);
        if (row.Effects) { EXPECT_EQ(fx[0].Id, static_cast<s32>(Name_Z(row.Name.c_str()).GetID())); }
    }
}

// The impact states read the enemy's settings only after IsEnemy: a creature that is no enemy,
// entered into them by name, goes back to WAIT untouched.
TEST_F(CreatureEnemyImpactTest, ACreatureThatIsNoEnemyLeavesTheImpactStatesForWait) {
    for (MOVE_STATES s : {IMPACTENEMIES, IMPACTEJECTENEMIES, DAZED, DEATHENEMIES}) {
        TearDown();
        SetUp();
        Rig& plain = Spawn({}, Vec3f(X, 0, 0), "PLAIN");
        Step();
        plain.M->EventFlags |= FIGHT_HIT_TRAP;
        plain.M->ForceCurrentState(s);
        Steps(2);
        SCOPED_TRACE(StateName(s));
        EXPECT_EQ(plain.M->CurrentState, WAIT) << plain.Dump();
        EXPECT_EQ(plain.Owner->Life, 1.0f);
        EXPECT_FALSE(plain.M->Dead);
    }
}

// "STICK_EJECT" throws the enemy on the keyword's arc; the life goes on landing, after at least
// 0.1 s in the air.
TEST_F(CreatureEnemyImpactTest, AThrowingStickHitFliesTheArcAndTakesTheLifeOnLanding) {
    Scene();
    Settings(*F, "STICK_EJECT 0.3 0.6 1.2\nEJECT_FX FX_FLY\n");
    const Vec3f start = F->M->FramePos;
    F->M->ImpactVector = Vec3f(0, 0, 1);
    F->M->EventFlags |= FIGHT_HIT_STICK;
    f32 top = 0.0f;
    s32 landing = -1;
    // The landing takes the life and the death follows in the same frame.
    for (s32 i = 0; i < 120 && F->M->CurrentState != DEATHENEMIES; ++i) {
        Step();
        const f32 y = F->M->FastNode->GetWorldTranslation().y;
        top = y > top ? y : top;
        if (landing < 0 && Life() < 1.0f) landing = i;
    }
    ASSERT_EQ(F->CountOf(IMPACTEJECTENEMIES), 1) << F->Dump();
    ASSERT_GE(landing, 0) << F->Dump();
    EXPECT_GT(static_cast<f32>(landing) * Dt, 0.1f);
    EXPECT_EQ(F->FirstFrameIn(DEATHENEMIES), F->Frames[static_cast<size_t>(landing) + 1].Frame);
    EXPECT_EQ(F->M->CurrentState, DEATHENEMIES);
    EXPECT_EQ(Life(), 0.0f);
    // The throw's effect follows the enemy in every frame of the flight and stops when it ends.
    const s32 fly = static_cast<s32>(Name_Z("FX_FLY").GetID());
    s32 plays = 0, stops = 0;
    for (const RigEvent& e : Events()) {
        plays += e.Kind == "fx" && e.Id == fly;
        stops += e.Kind == "fxstop" && e.Id == fly;
    }
    EXPECT_EQ(plays, landing + 1);
    EXPECT_EQ(stops, 1);
    // The arc: 0.3 high, 0.6 long, in 0.5 s.
    EXPECT_NEAR(top, 0.3f, 0.05f) << F->Dump();
    EXPECT_NEAR(F->M->FramePos.z - start.z, 0.6f, 0.12f) << F->Dump();
    EXPECT_NEAR(static_cast<f32>(landing) * Dt, 0.5f, 0.1f);
}

// A thrown enemy that comes to a stop in the air counts as landed (after 0.1 s); a punch throw
// takes the punch's life and ends in WAIT once the landing animation is over.
TEST_F(CreatureEnemyImpactTest, AStopInTheAirCountsAsALanding) {
    Scene();
    Settings(*F, "PUNCH_EJECT\n");
    F->M->ImpactVector = VEC3F_NULL;  // no horizontal push at all
    F->M->EventFlags |= FIGHT_HIT_PUNCH;
    s32 landing = -1;
    f32 height = 0.0f;
    Step();
    ASSERT_EQ(F->M->CurrentState, IMPACTEJECTENEMIES) << F->Dump();
    for (s32 i = 1; i < 100 && F->M->CurrentState != WAIT; ++i) {
        Step();
        if (landing < 0 && F->M->CurrentAnim == 225) {
            landing = i;
            height = F->M->FastNode->GetWorldTranslation().y;
        }
    }
    ASSERT_GE(landing, 0) << F->Dump();
    EXPECT_NEAR(static_cast<f32>(landing) * Dt, 0.1f, 1.5f * Dt) << F->Dump();
    EXPECT_GT(height, 0.02f);
    EXPECT_EQ(F->M->CurrentState, WAIT) << F->Dump();
    EXPECT_NEAR(Life(), 0.5f, 1e-6f);
}

// "DAZED" alone dazes for 5.0 s; a dazed time of 0 returns to WAIT after animation 61; with
// "DAZED_IMPACT" a new hit is taken only after 0.1 s in DAZED.
TEST_F(CreatureEnemyImpactTest, TheDazeLastsItsTimeAndTakesANewHitOnlyAfterATenth) {
    Scene();
    Blow(FIGHT_HIT_BOMB);
    EXPECT_EQ(F->CountOf(DAZED), 0);
    EXPECT_NEAR(static_cast<f32>(F->Frames.size()) * Dt, 0.2f + 0.1f, 0.1f) << F->Dump();

    Settings(*F, "DAZED\n");
    EXPECT_FLOAT_EQ(Enemy(*F)->DazedTime, 5.0f);
    F->M->EventFlags |= FIGHT_HIT_BOMB;
    const s32 dazed = StepUntil(*F, DAZED, 50);
    ASSERT_GE(dazed, 0) << F->Dump();
    const s32 back = StepUntil(*F, WAIT, 400);
    EXPECT_NEAR(static_cast<f32>(back + 1) * Dt, 5.0f, 1.5f * Dt) << F->Dump();

    // With "DAZED_IMPACT": ignored at 0.06 s, taken at 0.14 s.
    Settings(*F, "DAZED_IMPACT\n");
    F->M->ForceCurrentState(DAZED);
    Steps(3);
    F->M->EventFlags |= FIGHT_HIT_BOMB;
    Step();
    EXPECT_EQ(F->M->CurrentState, DAZED) << F->Dump();
    Steps(3);
    ASSERT_GT(F->M->TimeInState, 0.1f);
    const s32 before = F->CountOf(IMPACTENEMIES);
    F->M->EventFlags |= FIGHT_HIT_BOMB;
    Step();
    EXPECT_EQ(F->CountOf(IMPACTENEMIES), before + 1) << F->Dump();
}

// The death: animation 84 in place, the collectable dropped at DropPos once, the vanish's fade,
// swell and shrink, collision off after 0.5 s, KillEnemy once after 1.0 s, and the body never back.
TEST_F(CreatureEnemyImpactTest, TheDeathDropsOnceVanishesAndKillsOnce) {
    Scene();
    Enemy(*F)->DropPos = Vec3f(X + 1.0f, 0, 2.0f);
    F->M->ForceCurrentState(DEATHENEMIES);
    Node_Z* node = F->M->FastNode;
    ObjectDatas_Z* data = node->GetObjectDatas();
    f32 largest = 0.0f;
    bool collidedLate = false;
    // The heading about the vertical, from the node's own rotation.
    auto heading = [node] {
        const Vec3f f = node->GetRotation() * VEC3F_FRONT;
        return std::atan2(f.x, f.z);
    };
    f32 lastHeading = heading();
    s32 spins = 0;
    f32 turned = 0.0f, wantTurned = 0.0f;
    Vec3f killedAt{0, 0, 0};
    for (s32 i = 0; i < 150; ++i) {
        const s32 killsBefore = Kills;
        Step();
        if (F->M->CurrentState != DEATHENEMIES) break;
        // The spin: each frame of the vanish turns the body by 2a, a = 2 pi (1 - k) dt; none once
        // the enemy is killed, and the body stays where it was killed.
        const f32 now = heading();
        f32 turn = now - lastHeading;
        lastHeading = now;
        while (turn > 3.14159265f) turn -= 6.2831853f;
        while (turn < -3.14159265f) turn += 6.2831853f;
        const f32 vanished = F->M->StateWorkValue2;
        const f32 kNow = (1.0f - vanished) * (1.0f - vanished);
        // (The mover's own turning settles the node's heading by a few thousandths of a radian
        // a frame: each frame within 2 %, the whole spin within 1 %.)
        const f32 wantTurn = killsBefore == 0 && vanished > 0.0f ? 2.0f * 6.2831853f * (1.0f - kNow) * Dt : 0.0f;
        EXPECT_NEAR(std::fabs(turn), wantTurn, 0.02f * wantTurn + 2e-3f) << "frame " << i;
        spins += wantTurn > 0.0f;
        if (wantTurn > 0.0f) {
            turned += std::fabs(turn);
            wantTurned += wantTurn;
        }
        if (killsBefore == 0 && Kills == 1) killedAt = F->M->FramePos;
        if (killsBefore == 1) {
            EXPECT_NEAR((F->M->FramePos - killedAt).GetNorm2(), 0.0f, 1e-8f) << "frame " << i;
        }
        if (F->M->TimeInState <= 0.4f) continue;
        const f32 u = 1.0f - F->M->StateWorkValue2;
        const f32 k = u * u;
        EXPECT_LE(F->M->StateWorkValue2, 1.0f);
        if (data) { EXPECT_NEAR(data->GetDfltColor().a, k, 1e-5f); }
        const f32 want = k * (1.0f + 0.5f * O_Sin(4.712389f * (1.0f - k)));
        EXPECT_NEAR(node->GetScale(), want > 1e-6f ? want : 1e-6f, 1e-6f);
        largest = node->GetScale() > largest ? node->GetScale() : largest;
        const f32 t = F->M->StateWorkValue2;
        if (t > 0.52f && (node->GetFlag() & NODE_COLLIDES)) collidedLate = true;
        if (t < 0.48f) { EXPECT_TRUE(node->GetFlag() & NODE_COLLIDES); }
    }
    EXPECT_TRUE(F->M->Dead);
    EXPECT_GT(largest, 1.1f);  // swells early
    EXPECT_FALSE(collidedLate);
    EXPECT_EQ(EventsOf("drop").size(), 1u);
    EXPECT_EQ(DropAt, Vec3f(X + 1.0f, 0, 2.0f));
    EXPECT_EQ(Kills, 1) << F->Dump();
    EXPECT_EQ(node->GetScale(), 1e-6f);
    if (data) { EXPECT_EQ(data->GetDfltColor().a, 0.0f); }
    // The kill came once the vanish had passed 1.0 s.
    const std::vector<RigEvent> kills = EventsOf("kill");
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_NEAR(static_cast<f32>(kills[0].Frame - EventsOf("drop")[0].Frame) * Dt, 1.0f, 1.5f * Dt);
    EXPECT_NEAR(static_cast<f32>(spins) * Dt, 1.0f, 1.5f * Dt);
    // About 8.4 radians in all (4 pi x the mean of 1 - (1 - t)^2), the last frames at 2 turns a second.
    EXPECT_NEAR(turned, wantTurned, 0.01f * wantTurned);
    EXPECT_GT(turned, 8.0f);
}

// The drop and the kill are once per death, not once per creature: woken again by its spawn
// point (the mover's variables reset), the enemy drops and is killed again when it dies anew.
TEST_F(CreatureEnemyImpactTest, AnEnemyWokenAgainDropsAndIsKilledAtItsNextDeath) {
    Scene();
    F->M->ForceCurrentState(DEATHENEMIES);
    Steps(100);
    ASSERT_EQ(Kills, 1) << F->Dump();
    ASSERT_EQ(EventsOf("drop").size(), 1u);
    F->Owner->WakeUp();
    EXPECT_FALSE(F->M->Dead);
    EXPECT_EQ(F->M->EnemyDeathDone, 0);
    F->M->ForceCurrentState(DEATHENEMIES);
    Steps(100);
    EXPECT_EQ(Kills, 2) << F->Dump();
    EXPECT_EQ(EventsOf("drop").size(), 2u);
}

// A blow makes an enemy drop what it carries, thrown from the hands, once.
TEST_F(CreatureEnemyImpactTest, ABlowDropsTheCarriedItem) {
    Scene();
    Carry(*F, 0);
    Blow(FIGHT_HIT_BOMB);
    EXPECT_EQ(F->CountOf(IMPACTENEMIES), 1) << F->Dump();
    ASSERT_EQ(EventsOf("drop").size(), 1u);
    EXPECT_EQ(EventsOf("drop")[0].Id, 2);  // thrown, not kept
    EXPECT_EQ(EventsOf("drop")[0].Frame, F->FirstFrameIn(IMPACTENEMIES));
    EXPECT_FALSE(PST_TOOLS_IsCarrying(F->M));
}

// IMPACTHIDE sends a "CHILI" item back to respawn instead of placing it.
TEST_F(CreatureEnemyImpactTest, TheHideHitSendsAChiliBackToRespawn) {
    Scene();
    static Agent_Z* chili = nullptr;
    Node_Z* itemNode = Surface({X - 2.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "CHILI");
    chili = GroundAgent(itemNode, 0, true);
    chili->GetNode() = Node_ZHdl(itemNode->GetHandle());
    const Vec3f before = itemNode->GetWorldTranslation();
    Carry(*F, CARRY_FLAG_CHILI);
    gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* { return c == Carried ? chili : nullptr; };
    F->M->ImpactVector = Vec3f(X + 0.5f, 0.2f, 1.0f);
    F->M->SetCurrentState(IMPACTHIDE);
    Steps(3);
    ASSERT_EQ(EventsOf("drop").size(), 1u);
    EXPECT_EQ(EventsOf("drop")[0].Id, 1);  // let go to respawn
    EXPECT_NEAR((itemNode->GetWorldTranslation() - before).GetNorm2(), 0.0f, 1e-8f);
    EXPECT_EQ(F->M->CurrentState, IMPACTHIDE);
}

// Traps, hiders and chargers are killed once at the end of animation 84, with their collectable
// but without the spin.
TEST_F(CreatureEnemyImpactTest, TrapsHidersAndChargersAreKilledOnceWithoutTheSpin) {
    struct Row {
        const char* What;
        s32 Command;
        bool Charger;
    };
    const Row rows[] = {{"trap", COMMAND_TAPETTE, false}, {"hider", COMMAND_HIDE, false}, {"charger", -1, true}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Scene();
        if (row.Command >= 0) {
            PCom_Z c;
            c.Type = row.Command;
            F->M->PCom_AddCommand(true, c);
        }
        Enemy(*F)->ChargeAttack = row.Charger;
        F->M->ForceCurrentState(DEATHENEMIES);
        Steps(100);
        SCOPED_TRACE(row.What);
        EXPECT_EQ(Kills, 1);
        EXPECT_EQ(EventsOf("drop").size(), 1u);
        EXPECT_EQ(F->M->FastNode->GetScale(), 1.0f);
        EXPECT_EQ(F->M->StateWorkValue2, 0.0f);
        ASSERT_EQ(EventsOf("kill").size(), 1u);
        EXPECT_NEAR(static_cast<f32>(EventsOf("kill")[0].Frame) * Dt, 0.4f + 2.0f * Dt, 1.5f * Dt);
    }
}

// IMPACTHIDE drops what the creature carries at ImpactDir + 0.1 up and ends after 2 s.
TEST_F(CreatureEnemyImpactTest, TheHideHitPlacesTheDroppedItemAndEndsAfterTwoSeconds) {
    Scene();
    static Agent_Z* item = nullptr;
    Node_Z* itemNode = Surface({X - 2.0f, 0.001f, 30}, {0, 0, 0.2f}, {0.2f, 0, 0}, CreatureWorld::FLOOR, "ITEM");
    item = GroundAgent(itemNode, 0, true);
    item->GetNode() = Node_ZHdl(itemNode->GetHandle());
    Carry(*F, 0);
    gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* { return c == Carried ? item : nullptr; };
    F->M->ImpactVector = Vec3f(X + 0.5f, 0.2f, 1.0f);
    F->M->SetCurrentState(IMPACTHIDE);
    const s32 end = StepUntil(*F, WAIT, 200);
    ASSERT_EQ(EventsOf("drop").size(), 1u);
    EXPECT_EQ(EventsOf("drop")[0].Id, 2);  // thrown, not kept
    Node_Z* n = static_cast<Node_Z*>(item->GetNode().GetPtr());
    const Vec3f p = n->GetWorldTranslation();
    EXPECT_NEAR(p.x, X + 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 0.3f, 1e-4f);
    EXPECT_NEAR(p.z, 1.0f, 1e-4f);
    EXPECT_NEAR(static_cast<f32>(end) * Dt, 2.0f, 1.5f * Dt) << F->Dump();
}
