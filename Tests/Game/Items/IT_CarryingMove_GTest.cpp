// IT_Carrying and IT_CarryingMove on the carrying rig: the throw and fall records, the chili's fuse,
// blinking and explosion, the vanishing and the return, and the mover's glow, landing, vanishing on
// a bumper, depth, sleep and impact sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Items/IT_Bumper.h"
#include "Tests/Support/CreatureRigCarry.h"

namespace {
class CarryingMoveTest : public CreatureRigCarryTest {
protected:
    static IT_CarryingMove* MoveOf(RigCarryItem* it) { return it->GetCarryingMove(); }
    // Runs the item's mover for n frames of dt.
    static void Run(RigCarryItem* it, s32 n, f32 dt = 0.02f) {
        for (s32 i = 0; i < n; ++i) MoveOf(it)->Update(dt);
    }
    static s32 Incoming(Agent_Z* a, s32 msg) {
        s32 n = 0;
        for (const ABC_Message* m = a->GetIncomingMessages(); m; m = m->Next) n += m->Msg == msg;
        return n;
    }
    // Moves a filed node without filing it again.
    static void Place(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }
    static f32 Glow(RigCarryItem* it) { return it->GetNode()->GetObjectDatas()->GetDfltColor().r; }
    // The timed messages pending for the agent: how many of that number, and the longest delay.
    static s32 Pending(Agent_Z* a, s32 msg, f32* longest = nullptr) {
        s32 n = 0;
        for (const ABC_Message* m = gData.ScriptMgr->GetTimedMessages(); m; m = m->Next)
            if (m->Msg == msg && m->Sender.GetPtr() == a) {
                ++n;
                if (longest && m->Time > *longest) *longest = m->Time;
            }
        return n;
    }
};
}  // namespace

// The throw record over tilt x strength: only gravity, the second field, the speeds, the pitches,
// the fourth field and the thrower differ from the reset values. The fall record falls upwards.
TEST_F(CarryingMoveTest, TheThrowAndFallRecordsHoldTheirValuesFieldByField) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    const ObjectMove_ZHdl thrower(r.M->GetHandle());
    struct Row {
        bool Tilt;
        f32 Strength, Speed, Pitch, Fourth;
    };
    const Row rows[] = {{true, -1.0f, 0.65f, -0.7853982f, 0.0f}, {false, -1.0f, 0.65f, 0.0f, 0.0f},
                        {true, 0.0f, 1.2f, -0.7853982f, 0.0f},  {false, 0.0f, 1.2f, 0.0f, 0.0f},
                        {true, 0.5f, 1.2f, -0.7853982f, 0.5f},  {false, 0.5f, 1.2f, 0.0f, 0.5f}};
    const ObjectMoveData_Z reset;
    for (const Row& row : rows) {
        ObjectMoveData_Z d;
        d.LiveTime = 123.0f;  // filled whole: every field written
        IT_Carrying::FillThrowRecord(d, row.Tilt, row.Strength, thrower);
        SCOPED_TRACE(row.Strength);
        EXPECT_EQ(d.Gravity, -5.0f);
        EXPECT_EQ(d.GroundFactor, 0.0f);
        EXPECT_EQ(d.LiveTime, reset.LiveTime);
        EXPECT_EQ(d.Reserved0, row.Fourth);
        EXPECT_EQ(d.ThrowSpeed, row.Speed);
        EXPECT_EQ(d.ThrowSpeed2, row.Speed);
        EXPECT_EQ(d.ThrowPitch, row.Pitch);
        EXPECT_EQ(d.ThrowPitch2, row.Pitch);
        EXPECT_EQ(d.Reserved1, reset.Reserved1);
        EXPECT_EQ(d.Reserved2, reset.Reserved2);
        EXPECT_EQ(d.BounceFactor, reset.BounceFactor);
        EXPECT_EQ(d.RestSpeed, reset.RestSpeed);
        EXPECT_EQ(d.Speed, VEC3F_NULL);
        EXPECT_EQ(d.Thrower.GetPtr(), r.M);
        EXPECT_FALSE(d.Target.IsValid());
    }
    ObjectMoveData_Z fall;
    IT_Carrying::FillFallRecord(fall);
    EXPECT_EQ(fall.Gravity, -5.0f);
    EXPECT_EQ(fall.GroundFactor, 0.0f);
    EXPECT_EQ(fall.ThrowSpeed, 0.65f);
    EXPECT_EQ(fall.ThrowPitch2, -0.7853982f);
    EXPECT_EQ(fall.Reserved0, 0.0f);
    EXPECT_EQ(fall.Speed, VEC3F_UP);
    EXPECT_FALSE(fall.Thrower.IsValid());
}

// A chili is lit by its first drop (5 s, the mover awake); taken and dropped again 1.2 s later the
// fuse goes on; it explodes 5 s after the first drop and vanishes.
TEST_F(CarryingMoveTest, AChiliIsLitOnceAndExplodesFiveSecondsAfterItsFirstDrop) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    RigCarryItem* it = Item(CARRY_FLAG_CHILI, Vec3f(85, 0, 0.3f));
    it->ChiliValue2 = 0.5f;
    IT_CarryingMove* m = MoveOf(it);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsActive());
    it->CarryObject(r.M);
    it->StopCarryObject(false, false, -1.0f);
    EXPECT_EQ(m->Countdown, 5.0f);
    EXPECT_EQ(it->BlinkTimer, 5.0f);
    EXPECT_TRUE(m->IsActive());
    EXPECT_TRUE(m->InFlight);
    Run(it, 60);
    const f32 left = m->Countdown;
    EXPECT_NEAR(left, 3.8f, 1e-3f);
    it->CarryObject(r.M);
    it->StopCarryObject(true, false, -1.0f);
    EXPECT_EQ(m->Countdown, left);
    s32 frames = 0;
    while (m->Countdown > 0.0f && frames < 1000) Run(it, 1), ++frames;
    EXPECT_NEAR(60 + frames, 250, 1);
    EXPECT_EQ(m->Countdown, -1.0f);
    EXPECT_TRUE(Away(it));
}

// In the last 2 s the blink follows sin(1 / (0.01 t + 0.01)): black when it is below 0, white
// again when it is not, more switches in each later half second.
TEST_F(CarryingMoveTest, TheBlinkingQuickensInTheLastTwoSeconds) {
    RigCarryItem* it = Item(CARRY_FLAG_CHILI, Vec3f(85, 0, 0.3f));
    it->BlinkTimer = 3.0f;
    bool predicted = false;
    s32 switches[4] = {};
    f32 t = 3.0f;
    for (s32 i = 0; i < 300; ++i) {
        it->ManageBlinkTime(0.01f);
        t -= 0.01f;
        const bool before = predicted;
        if (it->BlinkTimer < 2.0f) {
            const f32 s = O_Sin(1.0f / (0.01f * it->BlinkTimer + 0.01f));
            if (s < 0.0f) predicted = true;
            else predicted = false;
        }
        ASSERT_EQ(it->BlinkState, predicted) << it->BlinkTimer;
        if (before != predicted && it->BlinkTimer >= 0.0f) ++switches[std::min(3, static_cast<s32>((2.0f - it->BlinkTimer) / 0.5f))];
    }
    EXPECT_GT(switches[0], 0);
    for (s32 q = 1; q < 4; ++q) EXPECT_GT(switches[q], switches[q - 1]) << q;
}

// The blast of radius 2: a creature 1.99 away is hit towards the blast, one at 2.0 is not, one on
// the item is blown upwards; its carrier gets its own bit; BOMB breakables strictly within break.
TEST_F(CarryingMoveTest, TheExplosionHitsWithinItsRadiusAndBreaksBombBreakables) {
    const Vec3f at(90, 0, 0);
    Rig& carrier = Spawn({}, Vec3f(85, 0, 0), "CARRIER");
    Rig& near = Spawn({}, at + Vec3f(1.99f, 0, 0), "NEAR");
    Rig& edge = Spawn({}, at + Vec3f(0, 0, 2.0f), "EDGE");
    Rig& on = Spawn({}, at, "ON");
    RigCarryItem* it = Item(CARRY_FLAG_CHILI, at);
    it->ChiliValue2 = 2.0f;
    Steps(2);
    // Exactly where the case wants them (the floor's frames may have settled them a little); the
    // item's node stays where it was made.
    Place(near.M->FastNode, at + Vec3f(1.99f, 0, 0));
    Place(edge.M->FastNode, at + Vec3f(0, 0, 2.0f));
    Place(on.M->FastNode, at);
    for (Rig* r : {&carrier, &near, &edge, &on}) r->M->EventFlags = 0;
    RigCarryBreak* bomb = Breakable();
    RigCarryBreak* plain = Breakable();
    RigCarryBreak* far = Breakable();
    Node_Z* bn = Surface(at + Vec3f(1, 0, 0), {0, 0, 0.1f}, {0.1f, 0, 0}, CreatureWorld::FLOOR, "BOMBBOX");
    bomb->Node = Node_ZHdl(bn->GetHandle());
    bomb->ActionFlags = ITEM_ACTION_BOMB;
    plain->Node = Node_ZHdl(bn->GetHandle());
    plain->ActionFlags = ITEM_ACTION_STICK;
    Node_Z* fn = Surface(at + Vec3f(0, 0, -2.0f), {0, 0, 0.1f}, {0.1f, 0, 0}, CreatureWorld::FLOOR, "FARBOX");
    far->Node = Node_ZHdl(fn->GetHandle());
    far->ActionFlags = ITEM_ACTION_BOMB;
    // The surfaces' nodes stay at the origin in the rig: place the breakables' nodes themselves.
    bn->SetTranslation(at + Vec3f(1, 0, 0));
    bn->Changed();
    bn->Update();
    fn->SetTranslation(at + Vec3f(0, 0, -2.0f));
    fn->Changed();
    fn->Update();
    it->Carrier = CreaturesMove_GHdl(carrier.M->GetHandle());
    // Pending vanish and return messages (a teleport zone's, an earlier vanishing's) go with the
    // blast; only the explosion's own return, one second on, stays.
    gData.ScriptMgr->SendTimed(CARRYING_MSG_VANISH, it, 0.3f, -1612.0f);
    gData.ScriptMgr->SendTimed(CARRYING_MSG_RESPAWN, it, 0.1f, -1612.0f);
    gData.ScriptMgr->SendTimed(CARRYING_MSG_RESPAWN, it, 0.4f, -1612.0f);
    gData.ScriptMgr->SendTimed(CARRYING_MSG_VANISH, carrier.Owner, 0.3f, -1612.0f);
    ASSERT_EQ(Pending(it, CARRYING_MSG_RESPAWN), 2);
    it->Explode();
    EXPECT_EQ(Pending(it, CARRYING_MSG_VANISH), 0);
    f32 longest = 0.0f;
    EXPECT_EQ(Pending(it, CARRYING_MSG_RESPAWN, &longest), 1);
    EXPECT_FLOAT_EQ(longest, 1.0f);
    EXPECT_EQ(Pending(carrier.Owner, CARRYING_MSG_VANISH), 1);
    EXPECT_EQ(carrier.M->EventFlags & CARRYING_IMPACT_CARRIED_BLAST, CARRYING_IMPACT_CARRIED_BLAST);
    EXPECT_EQ(near.M->EventFlags & CARRYING_IMPACT_BLAST, CARRYING_IMPACT_BLAST);
    EXPECT_NEAR((near.M->ImpactVector - Vec3f(-1, 0, 0)).GetNorm(), 0.0f, 1e-4f);
    EXPECT_EQ(edge.M->EventFlags & CARRYING_IMPACT_BLAST, 0u);
    EXPECT_EQ(on.M->EventFlags & CARRYING_IMPACT_BLAST, CARRYING_IMPACT_BLAST);
    EXPECT_EQ(on.M->ImpactVector, VEC3F_UP);
    EXPECT_FALSE(std::isnan(on.M->ImpactVector.x));
    EXPECT_EQ(bomb->Breaks, 1);
    EXPECT_EQ(plain->Breaks, 0);
    EXPECT_EQ(far->Breaks, 0);
    EXPECT_TRUE(Away(it));
}

// Vanished, the item comes back one second later once the first player stands more than 0.3 from
// its start (retried every 0.2 s), fades in over a second (the search skips it meanwhile);
// message 235 brings it back too; 236 alone does nothing.
TEST_F(CarryingMoveTest, AVanishedItemComesBackWhenThePlayerHasWalkedAway) {
    Rig& hero = Spawn({}, Vec3f(85, 0, 0.3f), "HERO");
    static_cast<Game_Z*>(Game)->PlayerMoves.Add(LodMove_ZHdl(hero.M->GetHandle()));
    RigCarryItem* it = Item(0, Vec3f(85, 0, 0.3f));
    it->InGame(Game);
    it->GetThrowMove()->StoreStartingPos(0);
    it->HideToRespawn(true, true);
    EXPECT_TRUE(Away(it));
    EXPECT_EQ(it->Prompt.Disabled, 1);
    EXPECT_TRUE(it->GetNode()->GetObjectDatas()->GetFlags() & CARRYING_ODATA_NO_DRAW);
    Steps(60);  // the hero stands on its start: retried, still away
    EXPECT_TRUE(Away(it));
    Place(hero.M->FastNode, Vec3f(86, 0, 0.3f));
    Steps(12);
    EXPECT_FALSE(Away(it));
    EXPECT_TRUE(it->GetNode()->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(it->Prompt.Disabled, 0);
    EXPECT_FALSE(it->GetNode()->GetObjectDatas()->GetFlags() & CARRYING_ODATA_NO_DRAW);
    // Fading in: not taken meanwhile.
    Run(it, 2);
    EXPECT_LT(it->GetNode()->GetObjectDatas()->GetDfltColor().a, 1.0f);
    Run(it, 60);
    EXPECT_EQ(it->GetNode()->GetObjectDatas()->GetDfltColor().a, 1.0f);
    // 236 alone: nothing; 165 free: it vanishes.
    it->Receive(CARRYING_MSG_TELEPORT_NONE, BaseObject_ZHdl(), MOVE_MSG_NO_VALUE);
    Steps(2);
    EXPECT_FALSE(Away(it));
    it->Receive(CARRYING_MSG_TELEPORT, BaseObject_ZHdl(), MOVE_MSG_NO_VALUE);
    Steps(2);
    EXPECT_TRUE(Away(it));
    it->Receive(CARRYING_MSG_RETURN, BaseObject_ZHdl(), MOVE_MSG_NO_VALUE);
    Steps(2);
    EXPECT_FALSE(Away(it));
    static_cast<Game_Z*>(Game)->PlayerMoves.Flush();
}

// The glow of a free item stays within [0.5, 1.0] and differs between two items (seeded draws);
// carried it is full.
TEST_F(CarryingMoveTest, TheGlowPulsesFreeAndIsFullCarried) {
    InitRandom(7);
    RigCarryItem* a = Item(0, Vec3f(85, 0, 0.3f));
    RigCarryItem* b = Item(0, Vec3f(86, 0, 0.3f));
    EXPECT_NE(MoveOf(a)->GlowPhase, MoveOf(b)->GlowPhase);
    EXPECT_GE(MoveOf(a)->GlowSpeed, 4.0f);
    EXPECT_LT(MoveOf(a)->GlowSpeed, 6.0f);
    bool differ = false;
    for (s32 i = 0; i < 100; ++i) {
        MoveOf(a)->Heartbeat(0.02f);
        MoveOf(b)->Heartbeat(0.02f);
        ASSERT_GE(Glow(a), 0.5f - 1e-5f);
        ASSERT_LE(Glow(a), 1.0f + 1e-5f);
        differ |= std::fabs(Glow(a) - Glow(b)) > 1e-3f;
    }
    EXPECT_TRUE(differ);
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    a->CarryObject(r.M);
    Run(a, 1);
    EXPECT_EQ(Glow(a), 1.0f);
}

// The landing is reported once, not within 0.2 s of the release; on a bumper or on a creature
// running the trap command (its current command, Tapette) the item vanishes, on a creature running
// another command or past the end of its commands it stays. An item at rest sleeps after just over
// a second unless kept awake.
TEST_F(CarryingMoveTest, TheLandingIsReportedOnceAndAnItemOnABumperVanishes) {
    enum Under { FLOOR, BUMPER, TRAP, OTHER, PAST_END };
    for (Under under : {FLOOR, BUMPER, TRAP, OTHER, PAST_END}) {
        SCOPED_TRACE(int(under));
        TearDown();
        SetUp();
        RigCarryItem* it = Item(0, Vec3f(85, 0, 0.3f));
        IT_CarryingMove* m = MoveOf(it);
        const bool onBumper = under == BUMPER || under == TRAP;
        if (under >= TRAP) {
            Rig& beast = Spawn({}, Vec3f(87, 0, 0), "BEAST");
            PCom_Z trap, walk;
            trap.Type = COMMAND_TAPETTE;
            walk.Type = COMMAND_TAPETTE - 1;
            beast.M->CommandStack.Empty();
            beast.M->CommandStack.Add(under == OTHER ? walk : trap);
            beast.M->CommandStack.Add(under == OTHER ? trap : walk);
            beast.M->CommandIndex = under == PAST_END ? 2 : 0;
            beast.M->UpdateFastPtrs();
            ASSERT_TRUE(m->ChangeLink(it->GetNode(), beast.M->FastNode, true, 0));
        }
        if (under == BUMPER) {
            gData.ClassMgr->RegisterClass("RigLandBumper", "Agent_Z", IT_Bumper::NewObject);
            Node_Z* pad = Surface({84, 0.1f, 0}, {0, 0, 1}, {1, 0, 0}, CreatureWorld::FLOOR, "LANDPAD");
            auto* bumper = static_cast<IT_Bumper*>(gData.ClassMgr->NewObject(Name_Z("RigLandBumper")).GetPtr());
            bumper->GetNode() = Node_ZHdl(pad->GetHandle());
            pad->SetAgent(Agent_ZHdl(bumper->GetHandle()));
            ASSERT_TRUE(m->ChangeLink(it->GetNode(), pad, true, 0));
        }
        m->Activate();
        m->InFlight = true;
        m->FlightTime = 0.0f;
        m->LastPosition = m->GetPos(0);
        Run(it, 10);
        EXPECT_EQ(m->Landings, 0);
        Run(it, 1);
        EXPECT_EQ(m->Landings, 1);
        EXPECT_FALSE(m->InFlight);
        EXPECT_EQ(Away(it), onBumper);
        Run(it, 40);
        EXPECT_EQ(m->Landings, 1);
        if (!onBumper) {
            // Still since the landing: asleep once its rest passes 1.0 s, 50 frames after it.
            EXPECT_TRUE(m->IsActive());
            Run(it, 10);
            EXPECT_FALSE(m->IsActive());
            m->Activate();
            it->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
            Run(it, 80);
            EXPECT_TRUE(m->IsActive());
        }
    }
}

// A depth above 0.5 with a found depth sends the item 166; 0.5 does not.
TEST_F(CarryingMoveTest, DeepWaterSendsTheVanishMessage) {
    for (f32 depth : {0.5f, 0.51f}) {
        RigCarryItem* it = Item(0, Vec3f(85, 0, 0.3f));
        IT_CarryingMove* m = MoveOf(it);
        m->SetDepthValue(depth);
        m->EnableFlag(MOVE_FLAG_DEPTH_FOUND);
        Run(it, 1);
        EXPECT_EQ(Incoming(it, CARRYING_MSG_VANISH), depth > 0.5f ? 1 : 0) << depth;
        EXPECT_TRUE(m->HasFlag(MOVE_FLAG_DEPTH));
        EXPECT_EQ(m->GetDepthAdd(), 0.1f);
    }
}

// The impact sound by the hit's surface kind (bits 18 to 21).
TEST_F(CarryingMoveTest, TheImpactSoundFollowsTheSurfaceKind) {
    for (u32 kind = 0; kind < 16; ++kind) {
        const bool soft = kind == 1 || kind == 3 || kind == 8 || kind == 9 || kind == 10;
        EXPECT_EQ(IT_CarryingMove::ImpactSoundOf(static_cast<u64>(kind) << 18 | 0x7u),
                  soft ? CARRYING_SOUND_SOFT_HIT : CARRYING_SOUND_HARD_HIT)
            << kind;
    }
}

// A carried item in a teleport zone (165) keeps asking again every 0.5 s (166) and vanishes once it
// is let go.
TEST_F(CarryingMoveTest, ACarriedItemInATeleportZoneVanishesOnceLetGo) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    RigCarryItem* it = Item(0, Vec3f(85, 0, 0.3f));
    it->CarryObject(r.M);
    it->Receive(CARRYING_MSG_TELEPORT, BaseObject_ZHdl(), MOVE_MSG_NO_VALUE);
    Steps(60);
    EXPECT_TRUE(Holds(r, it));
    EXPECT_FALSE(Away(it));
    it->StopCarryObject(false, false, -1.0f);
    EXPECT_FALSE(Away(it));
    Steps(30);
    EXPECT_TRUE(Away(it));
}
