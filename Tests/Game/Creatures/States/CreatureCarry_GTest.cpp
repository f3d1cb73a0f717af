// The carrying states on the rig: the pick-up search and test, reaching for and lifting an item,
// putting it down (stepping back from a wall, giving up at an edge), the hits that make it fall
// from the hands, and walking and waiting with it.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Scene/Lod_Z.h"

#include "Tests/Support/CreatureRigCarry.h"

namespace {
class CreatureCarryTest : public CreatureRigCarryTest {
protected:
    static RigOwnerSettings CarryPlayer(MOVE_STATES start = WAIT) {
        RigOwnerSettings s;
        s.Player = true;
        s.Start = start;
        return s;
    }
    // The player at p holding an item of the flags (held before its first frame), waiting with it.
    Rig& Holding(u32 flags, const Vec3f& p, RigCarryItem** item = nullptr, bool player = true, bool enemy = false) {
        RigOwnerSettings s = CarryPlayer(CARRYWAIT);
        s.Player = player;
        s.Enemy = enemy;
        Rig& r = Spawn(s, p);
        RigCarryItem* it = Item(flags, p + Vec3f(0, 0, 0.3f));
        GiveItem(r, it);
        if (item) *item = it;
        return r;
    }
    static RigPadFrame Press(s32 slot) { return Stick(0, 0, {slot}); }
};

const char* CarryStateName(s32 s) { return StateName(s); }
}  // namespace

// The search in list order: the first collidable, shown, free, fully opaque item (large ones too)
// whose action sphere the mid-height reach touches (behind the creature as well); the item under
// the feet ends it.
TEST_F(CreatureCarryTest, PickUpSearchTakesTheFirstItemInReachInListOrder) {
    enum Kind { BEHIND, FRONT, UNDER, HIDDEN, SOLIDLESS, CARRIED, LARGE, FAR, FADING };
    struct Row {
        std::vector<Kind> Items;
        s32 Expected;  // index in the list, -1: none
    };
    const Row rows[] = {
        {{BEHIND, FRONT}, 0},
        {{FRONT, BEHIND}, 0},
        {{UNDER, FRONT}, -1},
        {{HIDDEN, SOLIDLESS, CARRIED, FADING, FRONT}, 4},
        {{HIDDEN, SOLIDLESS, CARRIED, FADING}, -1},
        {{HIDDEN, LARGE, FRONT}, 1},
        {{FAR}, -1},
        {{}, -1},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        const bool under = !row.Items.empty() && row.Items[0] == UNDER;
        const Vec3f at(85, 0, 0);
        Rig& r = Spawn(CarryPlayer(), under ? at + Vec3f(0, 0.011f, 0) : at);
        std::vector<RigCarryItem*> items;
        for (Kind k : row.Items) {
            switch (k) {
                case BEHIND: items.push_back(Item(0, at + Vec3f(0, 0, -0.45f))); break;
                case FRONT: items.push_back(Item(0, at + Vec3f(0.1f, 0, 0.45f))); break;
                case UNDER: items.push_back(Item(0, at, 0.3f, true)); break;
                case HIDDEN: items.push_back(Item(0, at + Vec3f(0, 0, 0.4f))); items.back()->GetNode()->Hide(false); break;
                case SOLIDLESS:
                    items.push_back(Item(0, at + Vec3f(0, 0, 0.4f)));
                    items.back()->GetNode()->DisableFlag(NODE_COLLIDES);
                    break;
                case CARRIED: {
                    items.push_back(Item(0, at + Vec3f(0, 0, 0.4f)));
                    ObjectThrow_Z* holder = static_cast<ObjectThrow_Z*>(gData.ClassMgr->NewObject(Name_Z("ObjectThrow_Z")).GetPtr());
                    holder->SetCarrying(ObjectThrow_ZHdl(items.back()->GetThrowMove()->GetHandle()));
                    break;
                }
                case LARGE: items.push_back(Item(0, at + Vec3f(0, 0, 0.4f), 1.0f)); break;
                case FAR: items.push_back(Item(0, at + Vec3f(0, 0, 1.2f))); break;
                case FADING:
                    // Fading in after a return: its alpha is not yet 1.
                    items.push_back(Item(0, at + Vec3f(0, 0, 0.4f)));
                    items.back()->GetNode()->GetObjectDatas()->SetDfltColorAlpha(0.99f);
                    break;
            }
        }
        Steps(3);
        // The ground node the collision pass records: the item stood on.
        if (under) r.M->LineHitObject = items[0]->GetNode().GetPtr();
        r.M->CarryCandidate = IT_CarryingHdl();
        const s32 got = IT_Carrying::CollisionWithPlayer(VEC3F_NULL, r.M);
        RigCarryItem* cand = static_cast<RigCarryItem*>(static_cast<IT_Carrying*>(r.M->CarryCandidate));
        if (row.Expected < 0) {
            EXPECT_EQ(got, 2);
            EXPECT_EQ(cand, nullptr);
        } else {
            EXPECT_EQ(got, 0);
            EXPECT_EQ(cand, items[static_cast<size_t>(row.Expected)]) << (&row - rows);
        }
    }
}

// The pick-up test: no press is 1 while nothing is carried; a press with an item in reach is 0 and
// names it; while carrying, FIGHT puts down, CONTEXT too except for a stick, and a fall ignores both.
TEST_F(CreatureCarryTest, PickUpTestAnswersByTheButtonsAndTheCarriedKind) {
    const Vec3f at(85, 0, 0);
    Rig& r = Spawn(CarryPlayer(), at);
    RigCarryItem* front = Item(0, at + Vec3f(0, 0, 0.45f));
    Steps(2);
    PCommand_Z pad;
    EXPECT_EQ(PST_TOOLS_CheckCarryObject(r.M, pad), 1);
    pad.Button(PAD_CONTEXT).Pressed = 1;
    EXPECT_EQ(PST_TOOLS_CheckCarryObject(r.M, pad), 0);
    EXPECT_EQ(static_cast<IT_Carrying*>(r.M->CarryCandidate), front);
    front->GetNode()->Hide(false);
    EXPECT_EQ(PST_TOOLS_CheckCarryObject(r.M, pad), 2);

    struct Row {
        u32 Flags;
        s32 Slot;
        s32 Expected;
    };
    const Row rows[] = {
        {0, PAD_CONTEXT, 1}, {0, PAD_FIGHT, 1}, {0, PAD_JUMP, 2},
        {CARRY_FLAG_BATON, PAD_CONTEXT, 2}, {CARRY_FLAG_BATON, PAD_FIGHT, 1},
    };
    RigCarryItem* held = Item(0, at + Vec3f(0, 0, 0.3f));
    GiveItem(r, held);
    ASSERT_TRUE(Holds(r, held));
    for (const Row& row : rows) {
        held->ItemFlags = row.Flags;
        PCommand_Z p;
        p.Button(row.Slot).Pressed = 1;
        EXPECT_EQ(PST_TOOLS_CheckCarryObject(r.M, p), row.Expected) << row.Flags << " " << row.Slot;
    }
    // Falling with the item: the buttons are ignored.
    TearDown();
    SetUp();
    Rig& f = Spawn(CarryPlayer(), Vec3f(85, 6, 0));
    RigCarryItem* it = Item(0, Vec3f(85, 6, 0.3f));
    GiveItem(f, it);
    Steps(15);
    ASSERT_TRUE(PST_TOOLS_IsFalling(f.M, true)) << f.Dump();
    PCommand_Z p;
    p.Button(PAD_FIGHT).Pressed = 1;
    p.Button(PAD_CONTEXT).Pressed = 1;
    EXPECT_EQ(PST_TOOLS_CheckCarryObject(f.M, p), 2);
}

// CONTEXT in WAIT: the reach faces the item and attaches it only when its animation ends; the lift
// then leads to CARRYWAIT (to CARRYHIDE for a player's hiding object, at once under it).
TEST_F(CreatureCarryTest, TheReachAttachesAtItsEndAndTheLiftLeadsOn) {
    struct Row {
        u32 Flags;
        bool Player;
        s32 After;
        s32 StartAnim, PickAnim;
    };
    const Row rows[] = {
        {0, true, CARRYWAIT, 190, 189},
        {CARRY_FLAG_HIDE, true, CARRYHIDE, 179, 187},
        {CARRY_FLAG_HIDE, false, CARRYWAIT, 179, 187},
        {CARRY_FLAG_FLY, true, CARRYWAIT, 198, 199},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        const Vec3f at(85, 0, 0);
        RigOwnerSettings s = CarryPlayer();
        s.Player = row.Player;
        Rig& r = Spawn(s, at);
        StateAnims("HERO", {row.StartAnim, row.PickAnim}, 0.3f);
        RigCarryItem* it = Item(row.Flags, at + Vec3f(0.3f, 0, 0.3f));
        Hold(r, RigPadFrame{}, 2);
        Hold(r, Press(PAD_CONTEXT), 1);
        Hold(r, RigPadFrame{}, 1);
        Steps(3);
        ASSERT_EQ(r.FirstFrameIn(CARRYSTART), 2) << r.Dump();
        EXPECT_EQ(r.M->CurrentAnim, row.StartAnim);
        EXPECT_TRUE(r.M->HasPositionToFace);
        EXPECT_NEAR(r.M->PositionToFace.x, 85.3f, 1e-4f);
        EXPECT_NEAR(r.M->PositionToFace.z, 0.3f, 1e-4f);
        EXPECT_EQ(CountSound("sound", 41), 1);
        EXPECT_EQ(EventsOf("dialog").size(), row.Player ? 1u : 0u);
        // Still on the floor during the reach.
        Steps(10);
        EXPECT_FALSE(Holds(r, it));
        EXPECT_EQ(r.M->CurrentState, CARRYSTART);
        Steps(10);
        const s32 pick = r.FirstFrameIn(CARRYPICKUP);
        ASSERT_GT(pick, 2) << r.Dump();
        EXPECT_TRUE(Holds(r, it));
        EXPECT_FALSE(static_cast<IT_Carrying*>(r.M->CarryCandidate));
        Steps(20);
        EXPECT_EQ(r.M->CurrentState, row.After) << r.Dump();
        if (row.After == CARRYHIDE) {
            EXPECT_EQ(r.M->CurrentAnim, 181);
        }
        EXPECT_TRUE(Holds(r, it));
    }
}

// A hit during the reach leaves the item where it is; a candidate deleted during the reach is none.
TEST_F(CreatureCarryTest, AHitOrALostCandidateDuringTheReachAttachesNothing) {
    const Vec3f at(85, 0, 0);
    Rig& r = Spawn(CarryPlayer(), at);
    RigCarryItem* it = Item(0, at + Vec3f(0, 0, 0.4f));
    Hold(r, RigPadFrame{}, 1);
    Hold(r, Press(PAD_CONTEXT), 1);
    Hold(r, RigPadFrame{}, 1);
    AnswerPending({"PST_DoesImpactPlayer"}, 6);
    Steps(12);
    ASSERT_GE(r.FirstFrameIn(CARRYSTART), 1) << r.Dump();
    EXPECT_EQ(r.FirstFrameIn(IMPACT), 6) << r.Dump();
    EXPECT_FALSE(Holds(r, it));
    EXPECT_FALSE(it->IsCarried());
    EXPECT_EQ(r.CountOf(CARRYPICKUP), 0);

    TearDown();
    SetUp();
    Rig& q = Spawn(CarryPlayer(), at);
    RigCarryItem* gone = Item(0, at + Vec3f(0, 0, 0.4f));
    Hold(q, RigPadFrame{}, 1);
    Hold(q, Press(PAD_CONTEXT), 1);
    Hold(q, RigPadFrame{}, 1);
    Steps(4);
    ASSERT_EQ(q.M->CurrentState, CARRYSTART) << q.Dump();
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(gone->GetHandle()));
    Steps(60);
    EXPECT_EQ(q.CountOf(CARRYPICKUP), 1) << q.Dump();
    EXPECT_FALSE(PST_TOOLS_IsCarrying(q.M));
    EXPECT_EQ(q.M->CurrentState, WAIT) << q.Dump();
}

// The animations by state and kind, each row testing the kinds in its own order.
TEST_F(CreatureCarryTest, AnimationTableByStateAndKind) {
    const u32 kinds[] = {CARRY_FLAG_HIDE, CARRY_FLAG_BATON, CARRY_FLAG_FLY, CARRY_FLAG_SMALL, CARRY_FLAG_CHILI, 0,
                         CARRY_FLAG_HIDE | CARRY_FLAG_BATON, CARRY_FLAG_FLY | CARRY_FLAG_SMALL};
    const s32 expected[7][8] = {
        {179, 172, 198, 204, 211, 190, 179, 198},  // CARRYSTART
        {187, 188, 199, 205, 212, 189, 187, 199},  // CARRYPICKUP
        {180, 173, 201, 206, 213, 194, 180, 201},  // CARRYWALK
        {181, 174, 200, 207, 214, 191, 181, 200},  // CARRYWAIT
        {183, 175, 202, 208, 215, 192, 175, 202},  // CARRYEND: the stick first
        {184, 176, 203, 210, 217, 193, 176, 203},  // CARRYENDDROP
        {196, 197, 195, 209, 216, 195, 197, 209},  // CARRYENDBACK: no glider animation
    };
    for (s32 row = 0; row < 7; ++row)
        for (s32 k = 0; k < 8; ++k) EXPECT_EQ(PST_TOOLS_CarryAnimOf(row, kinds[k]), expected[row][k]) << row << " " << k;
}

// The put-down in the open: the button starts CARRYEND with the back-stepping time reset, the drop
// lets go, WAIT follows; the creature has no "DURL" sphere and the test still runs.
TEST_F(CreatureCarryTest, PutDownInTheOpenDropsAndWaits) {
    struct Row {
        u32 Flags;
        s32 Slot;
        bool Puts;
    };
    const Row rows[] = {
        {0, PAD_CONTEXT, true}, {0, PAD_FIGHT, true}, {CARRY_FLAG_BATON, PAD_CONTEXT, false},
        {CARRY_FLAG_BATON, PAD_FIGHT, true},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        Rig& r = Holding(row.Flags, Vec3f(85, 0, 0), &it);
        StateAnims("HERO", {192, 175, 193, 176}, 0.4f);
        r.M->CarryBackTime = 0.7f;
        Hold(r, RigPadFrame{}, 5);
        Hold(r, Press(row.Slot), 1);
        Hold(r, RigPadFrame{}, 1);
        Steps(50);
        if (!row.Puts) {
            EXPECT_EQ(r.CountOf(CARRYEND), 0) << r.Dump();
            EXPECT_TRUE(Holds(r, it));
            continue;
        }
        const s32 end = r.FirstFrameIn(CARRYEND);
        ASSERT_EQ(end, 5) << r.Dump();
        EXPECT_EQ(r.M->CarryBackTime, 0.0f);
        const s32 drop = r.FirstFrameIn(CARRYENDDROP);
        EXPECT_EQ(r.StatesBetween(end, drop), (std::vector<s32>{CARRYEND, CARRYENDDROP})) << r.Dump();
        EXPECT_NEAR((drop - end) * Dt, 0.4f, Dt + 1e-4f);
        EXPECT_FALSE(Holds(r, it));
        EXPECT_EQ(IT_Carrying::Stops, 1);
        EXPECT_FALSE(IT_Carrying::LastRespawn);
        EXPECT_GT(r.FirstFrameIn(WAIT), drop);
        EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    }
}

// Against a wall the put-down steps back (0.235 a second, facing kept) and tries again until
// there is room; an edge behind, or more than 1.5 s of stepping back, gives it up, item kept.
TEST_F(CreatureCarryTest, PutDownAgainstAWallStepsBackUntilThereIsRoom) {
    RigCarryItem* it = nullptr;
    Rig& r = Holding(0, Vec3f(81, 0, 5.45f), &it);
    it->ActionSphere.Radius = 0.45f;
    StateAnims("HERO", {192, 193, 195}, 0.2f);
    Hold(r, RigPadFrame{}, 10);
    Hold(r, Press(PAD_CONTEXT), 1);
    Hold(r, RigPadFrame{}, 1);
    Steps(80);
    const s32 end = r.FirstFrameIn(CARRYEND);
    ASSERT_EQ(end, 10) << r.Dump();
    ASSERT_GT(r.CountOf(CARRYENDBACK), 0) << r.Dump();
    const s32 back = r.FirstFrameIn(CARRYENDBACK);
    EXPECT_EQ(back, end);
    // Backing: the total speed is 0.235 backwards, the creature still faces +z.
    const RigFrame& f = r.Frames[static_cast<size_t>(back + 2)];
    EXPECT_NEAR(f.TotalSpeed.z, -0.235f, 1e-3f) << r.Dump();
    const Vec3f front = r.M->FastNode->GetRotInWorld() * Vec3f(0, 0, 1);
    EXPECT_GT(front.z, 0.999f);
    const s32 drop = r.FirstFrameIn(CARRYENDDROP);
    ASSERT_GT(drop, back) << r.Dump();
    // Alternating: END, BACK, END, BACK ..., then the drop.
    const std::vector<s32> seq = r.StatesBetween(end, drop);
    for (size_t i = 0; i + 1 < seq.size(); ++i) EXPECT_EQ(seq[i], i % 2 == 0 ? CARRYEND : CARRYENDBACK) << r.Dump();
    EXPECT_EQ(seq.back(), CARRYENDDROP);
    EXPECT_FALSE(Holds(r, it));
    EXPECT_LT(r.Frames[static_cast<size_t>(drop)].Pos.z, 5.45f - 0.05f);
}

TEST_F(CreatureCarryTest, PutDownGivesUpAtAnEdgeBehindOrAfterLongBackStepping) {
    // The floor ends 0.03 behind the heels; a wall close in front.
    Surface({82, 0, -9.55f}, {0, 2, 0}, {2, 0, 0}, CreatureWorld::FLOOR, "CARRYEDGEWALL");
    RigCarryItem* it = nullptr;
    Rig& r = Holding(0, Vec3f(83, 0, -9.97f), &it);
    it->ActionSphere.Radius = 0.45f;
    StateAnims("HERO", {192, 193, 195}, 0.2f);
    Hold(r, RigPadFrame{}, 10);
    Hold(r, Press(PAD_CONTEXT), 1);
    Hold(r, RigPadFrame{}, 1);
    Steps(30);
    ASSERT_EQ(r.FirstFrameIn(CARRYENDBACK), 10) << r.Dump();
    // The press of the frame starts the put-down again in the same frame, as often as the
    // dispatcher runs states in one; each ends in CARRYWAIT.
    const std::vector<s32> seq = r.StatesBetween(10, 29);
    ASSERT_GE(seq.size(), 3u) << r.Dump();
    for (size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(seq[i], (std::vector<s32>{CARRYEND, CARRYENDBACK, CARRYWAIT})[i % 3]);
    EXPECT_EQ(r.CountOf(CARRYENDDROP), 0) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, CARRYWAIT);
    EXPECT_TRUE(Holds(r, it));
    EXPECT_EQ(r.M->CurrentState, CARRYWAIT);

    // Stepping back for more than 1.5 s already: the next back-step gives up at once.
    TearDown();
    SetUp();
    Rig& q = Holding(0, Vec3f(81, 0, 5.45f), &it);
    it->ActionSphere.Radius = 0.45f;
    StateAnims("HERO", {192, 193, 195}, 0.2f);
    Hold(q, RigPadFrame{}, 10);
    Hold(q, Press(PAD_CONTEXT), 1);
    Hold(q, RigPadFrame{}, 1);
    Steps(10);
    q.M->CarryBackTime = 0.0f;
    Step();
    ASSERT_EQ(q.M->CurrentState, CARRYENDBACK) << q.Dump();
    q.M->CarryBackTime = 1.51f;
    Steps(20);
    EXPECT_EQ(q.M->CurrentState, CARRYWAIT) << q.Dump();
    EXPECT_EQ(q.CountOf(CARRYENDDROP), 0);
    EXPECT_TRUE(Holds(q, it));
}

// The hits while carrying, in CARRYWAIT: a hiding object breaks in the creature's place, a sturdy
// one lets only the listed requests through, any other item falls before IMPACT; an enemy hit
// releases before IMPACTENEMIES.
TEST_F(CreatureCarryTest, HitsWhileCarryingReleaseTheItemOrBreakIt) {
    struct Row {
        const char* Name;
        u32 Flags;
        const char* Test;
        u32 Low, High;
        s32 State;
        bool Released, Respawn, Breaks, ItemSound;
    };
    const Row rows[] = {
        {"hide", CARRY_FLAG_HIDE, "PST_DoesImpactPlayer", 0x00080000u, 0, WAIT, true, true, true, true},
        {"shield outside", CARRY_FLAG_HIDE | CARRY_FLAG_SHIELD, "PST_DoesImpactPlayer", 0x00100000u, 0, CARRYWAIT, false, false, false, true},
        {"shield low", CARRY_FLAG_HIDE | CARRY_FLAG_SHIELD, "PST_DoesImpactPlayer", 0x00200000u, 0, IMPACT, true, false, false, true},
        {"shield high", CARRY_FLAG_HIDE | CARRY_FLAG_SHIELD, "PST_DoesImpactPlayer", 0, 0x20, IMPACT, true, false, false, true},
        {"plain", 0, "PST_DoesImpactPlayer", 0x00080010u, 0, IMPACT, true, false, false, false},
        {"stick", CARRY_FLAG_BATON, "PST_DoesImpactPlayer", 0x00080000u, 0, IMPACT, true, false, false, false},
        {"enemy", CARRY_FLAG_HIDE, "PST_DoesImpactEnemy", 0x80000000u, 0, IMPACTENEMIES, true, false, false, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        // Not a player: a hiding object does not send it under at once. The enemy's hit test reads
        // an enemy owner's requests itself.
        const bool enemy = std::string(row.Test) == "PST_DoesImpactEnemy";
        Rig& r = Holding(row.Flags, Vec3f(85, 0, 0), &it, false, enemy);
        Steps(4);
        ASSERT_EQ(r.M->CurrentState, CARRYWAIT) << row.Name << r.Dump();
        // The player's hit test answers as the creature's request bits say (the rig creature is no
        // player); the enemy's is the real one, the bit 0x80000000 on an enemy owner.
        gPendingExitTests.Answer = [](const char* test, CreaturesMove_G* c) -> s32 {
            const std::string t(test);
            if (t == "PST_DoesImpactPlayer") return (c->EventFlags & 0x7FF80008u) || (c->EventFlagsHigh & 0x20u);
            return t == "PST_TOOLS_CheckCarryObject" ? 2 : 0;
        };
        r.Owner->Life = 5.0f;  // an enemy hit, not a killing one
        const Vec3f pushed(0.3f, 0.0f, 0.4f);
        r.M->ImpactVector = pushed;
        r.M->EventFlags |= row.Low;
        r.M->EventFlagsHigh |= row.High;
        r.M->Update(Dt);
        EXPECT_EQ(r.M->CurrentState, row.State) << row.Name << r.Dump();
        EXPECT_EQ(Holds(r, it), !row.Released) << row.Name;
        if (row.Released) {
            EXPECT_EQ(IT_Carrying::LastRespawn, row.Respawn) << row.Name;
        }
        const bool broke = !EventsOf("fx").empty();
        EXPECT_EQ(broke, row.Breaks) << row.Name;
        if (row.Breaks) {
            EXPECT_EQ(EventsOf("fx")[0].Id, static_cast<s32>(Name_Z("FX_Break_Hide").GetID()));
            EXPECT_NEAR(EventsOf("fx")[0].Value, 0.25f, 1e-4f);
        }
        EXPECT_EQ(static_cast<s32>(EventsOf("itemsound").size()), row.ItemSound ? 1 : 0) << row.Name;
        if (row.ItemSound) {
            EXPECT_EQ(EventsOf("itemsound")[0].Id, 27);
        }
        if (std::string(row.Name) == "stick") {
            // Not hit from the front (no bit 0x10): the push is left as the attacker wrote it, and
            // the item falls all the same.
            EXPECT_EQ(r.M->ImpactVector, pushed);
        }
        if (std::string(row.Name) == "plain") {
            // Hit from the front: the fall's direction is the front turned by the conjugate rotation.
            const Vec3f want = (-r.M->FastNode->GetRotInWorld()) * Vec3f(0, 0, 1);
            EXPECT_NEAR(r.M->ImpactVector.z, want.z, 1e-5f);
        }
    }
}

// A hiding object breaking consumes the hit: the requests are cleared from the event flags.
TEST_F(CreatureCarryTest, ABrokenHidingObjectConsumesTheHit) {
    RigCarryItem* it = nullptr;
    Rig& r = Holding(CARRY_FLAG_HIDE, Vec3f(85, 0, 0), &it, false);
    Steps(4);
    AnswerPending({"PST_DoesImpactPlayer"}, RigTrace::FrameNo);
    r.M->EventFlags |= 0x00080000u | 0x00000100u;
    r.M->EventFlagsHigh |= 0x20u;
    PCommand_Z pad;
    r.M->RunningState = CARRYWAIT;
    r.M->StateFirstFrame = false;
    PST_Func_CarryWait(r.M, Dt, pad);
    EXPECT_EQ(r.M->EventFlags & 0xFFF80008u, 0u);
    EXPECT_EQ(r.M->EventFlags & 0x100u, 0x100u);
    EXPECT_EQ(r.M->EventFlagsHigh & 0x20u, 0u);
    EXPECT_TRUE(Away(it));
}

// Walking and waiting: the stick starts the walk above 0.05 x the run speed, letting go stops it
// below 0.01; a step down no higher than parameter 112 keeps the item, a higher drop lets it go
// into FALL.
TEST_F(CreatureCarryTest, WalkStartsAndStopsAndAHighDropLetsGo) {
    Param(112, 0.5f);
    RigCarryItem* it = nullptr;
    Rig& r = Holding(0, Vec3f(85, 0, 0), &it);
    Hold(r, RigPadFrame{}, 3);
    Hold(r, Stick(0, 1), 20);
    Hold(r, RigPadFrame{}, 30);
    Steps(53);
    const s32 walk = r.FirstFrameIn(CARRYWALK);
    ASSERT_GE(walk, 3) << r.Dump();
    EXPECT_LE(walk, 5);
    EXPECT_GT(r.Frames.back().Pos.z, 0.2f);
    EXPECT_EQ(r.M->CurrentState, CARRYWAIT) << r.Dump();
    EXPECT_TRUE(Holds(r, it));

    struct Row {
        f32 Height;
        bool Keeps;
    };
    const Row rows[] = {{0.3f, true}, {1.2f, false}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Param(112, 0.5f);
        const f32 x = row.Keeps ? 91.6f : 95.6f;
        Rig& q = Holding(0, Vec3f(x, row.Height, 5), &it);
        Hold(q, RigPadFrame{}, 3);
        Hold(q, Stick(1, 0), 60);
        Steps(60);
        EXPECT_GT(q.CountOf(CARRYWALK), 0) << q.Dump();
        EXPECT_EQ(Holds(q, it), row.Keeps) << row.Height << q.Dump();
        EXPECT_EQ(q.CountOf(FALL) > 0, !row.Keeps) << q.Dump();
    }
}

// On skid ground the carried walk glides: CarryGrip eases up from 0 to parameter 70 (base 1.2),
// and the stick pushed against the slide plays the walk faster by -d x parameter 74.
TEST_F(CreatureCarryTest, SkidGroundGlidesWithAnEasingGrip) {
    Param(70, 2.0f);
    Param(71, 1.0f);
    Param(72, 0.0f);
    Param(74, 0.5f);
    RigCarryItem* it = nullptr;
    // Walking along +z on plain ground onto the skid patch (z 20..22).
    Rig& r = Holding(0, Vec3f(87, 0, 19.3f), &it);
    Hold(r, RigPadFrame{}, 2);
    Hold(r, Stick(0, 1), 60);
    const f32 k = 1.0f - 1.0f / std::pow(1.2f, Dt / 0.033f);
    s32 frames = 0;
    while (r.M->StateWorkInt != 1 && frames < 60) {
        EXPECT_EQ(r.M->StateWorkInt, 0) << r.Dump();
        Step();
        ++frames;
    }
    // The first frame on the skid ground: the grip starts from 0.
    ASSERT_EQ(r.M->StateWorkInt, 1) << r.Dump();
    EXPECT_GT(frames, 5) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, CARRYWALK) << r.Dump();
    EXPECT_NEAR(r.M->CarryGrip, 2.0f * k, 1e-5f);
    Step();
    EXPECT_NEAR(r.M->CarryGrip, 2.0f * k + (2.0f - 2.0f * k) * k, 1e-5f);
    // The velocity integrates: the total speed is StateVelocity.
    EXPECT_NEAR(r.M->TotalSpeed.z, r.M->StateVelocity.z, 1e-6f);
    // Against the slide: the stick pulled back from the next frame on.
    r.Pad.resize(r.Next);
    Hold(r, Stick(0, -1), 10);
    Steps(10);
    ASSERT_EQ(r.M->StateWorkInt, 1) << r.Dump();
    const f32 d = r.M->StateVelocity * r.M->RunForce;
    ASSERT_LT(d, 0.0f) << r.Dump();
    EXPECT_NEAR(r.M->AnimSpeed, 1.0f - d * 0.5f, 1e-4f) << r.Dump();
    EXPECT_TRUE(Holds(r, it));
}

// On sticky ground the carried walk takes the stick times parameter 80 (nothing below 0.2).
TEST_F(CreatureCarryTest, StickyGroundWalksAtItsOwnSpeed) {
    Param(80, 0.8f);
    RigCarryItem* it = nullptr;
    RigOwnerSettings s = CarryPlayer(CARRYWAIT);
    s.Sticky = true;
    Rig& r = Spawn(s, Vec3f(87, 0.005f, 21));
    it = Item(0, Vec3f(87, 0.005f, 21.3f));
    GiveItem(r, it);
    Hold(r, RigPadFrame{}, 2);
    Hold(r, Stick(1, 0), 10);
    Steps(12);
    ASSERT_EQ(r.M->CurrentState, CARRYWALK) << r.Dump();
    // Not sticky: the walk; now the sticky patch.
    TearDown();
    SetUp();
    Param(80, 0.8f);
    Rig& q = Spawn(s, Vec3f(87, 0.005f, 25));
    it = Item(0, Vec3f(87, 0.005f, 25.3f));
    GiveItem(q, it);
    Hold(q, RigPadFrame{}, 2);
    Hold(q, Stick(1, 0), 10);
    Steps(12);
    ASSERT_EQ(q.M->CurrentState, CARRYWALK) << q.Dump();
    EXPECT_EQ(q.M->StateWorkInt, 2) << q.Dump();
    EXPECT_NEAR(q.M->TotalSpeed.x, q.M->RunForce.x * 0.8f, 1e-4f) << q.Dump();
}

// CARRYWAIT asks its tests in order (the smell search, the stick, the thief, the put-down, hiding,
// the enemy and player hits), and a player waiting over 360 s keeps asking for the remark.
TEST_F(CreatureCarryTest, WaitAsksItsTestsInOrderAndRemarksAfterSixMinutes) {
    Rig& r = Holding(0, Vec3f(85, 0, 0));
    Steps(3);
    AnswerPending({});
    const s32 from = static_cast<s32>(Events().size());
    r.M->Update(Dt);
    std::vector<std::string> asked;
    for (size_t i = static_cast<size_t>(from); i < Events().size(); ++i)
        if (Events()[i].Kind == "ask") asked.push_back(Events()[i].Text);
    // The tests that consult the stand-in; the thief's and the enemy hit's are the real ones (the
    // enemy hit's place before the player's below).
    const std::vector<std::string> want = {"PST_DoesUseStick", "PST_TOOLS_CheckCarryObject", "PST_DoesUseHide",
                                           "PST_DoesImpactPlayer"};
    EXPECT_EQ(asked, want);
    EXPECT_TRUE(EventsOf("dialog").empty());
    r.M->TimeInState = 360.5f;
    Steps(2);
    EXPECT_EQ(EventsOf("dialog").size(), 2u);
    EXPECT_EQ(EventsOf("dialog")[0].Id, static_cast<s32>(NO_EVENTName.GetID()));
    EXPECT_EQ(r.M->CurrentState, CARRYWAIT);
}

// The item taken away or hidden: both carrying states change to WAIT (a hidden one let go).
TEST_F(CreatureCarryTest, NothingCarriedOrAHiddenItemIsWait) {
    for (s32 start : {CARRYWAIT, CARRYWALK}) {
        for (bool hide : {false, true}) {
            TearDown();
            SetUp();
            RigCarryItem* it = nullptr;
            Rig& r = Holding(0, Vec3f(85, 0, 0), &it);
            if (start == CARRYWALK) Hold(r, Stick(0, 1), 30);
            Steps(8);
            ASSERT_EQ(r.M->CurrentState, start) << CarryStateName(start) << r.Dump();
            if (hide) it->GetNode()->Hide(false);
            else it->StopCarryObject(false, false, -1.0f);
            const s32 at = static_cast<s32>(r.Frames.size());
            Steps(2);
            EXPECT_EQ(r.FirstFrameIn(WAIT), at) << r.Dump();
            EXPECT_FALSE(Holds(r, it));
            EXPECT_EQ(IT_Carrying::Stops, hide ? 1 : 1);
        }
    }
}

// The put-down place's queries run with the collision bits of the creature's and the item's nodes
// cleared, and the bits come back whatever the answer.
TEST_F(CreatureCarryTest, TheRoomTestClearsAndRestoresTheCollisionBits) {
    for (s32 watched = 0; watched < 2; ++watched) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        Rig& r = Holding(0, Vec3f(81, 0, 5.45f), &it);
        it->ActionSphere.Radius = 0.45f;
        Steps(5);
        ASSERT_EQ(r.M->CurrentState, CARRYWAIT) << r.Dump();
        CreatureSurface* wall = CreatureWorld::Of(CarryWall);
        Node_Z* node = watched == 0 ? static_cast<Node_Z*>(it->GetNode()) : r.M->FastNode;
        wall->Watched = node;
        wall->WatchedCollided = false;
        const s32 queries = wall->Lines + wall->Spheres;
        // The entry of CARRYEND, alone.
        r.M->CurrentState = CARRYEND;
        r.M->RunningState = CARRYEND;
        r.M->StateFirstFrame = true;
        r.M->TimeInState = 0.0f;
        PCommand_Z pad;
        PST_Func_CarryEnd(r.M, Dt, pad);
        EXPECT_GT(wall->Lines + wall->Spheres, queries);
        EXPECT_FALSE(wall->WatchedCollided) << watched;
        EXPECT_EQ(r.M->CurrentState, CARRYENDBACK);
        EXPECT_TRUE(it->GetNode()->GetFlag() & NODE_COLLIDES);
        EXPECT_TRUE(r.M->FastNode->GetFlag() & NODE_COLLIDES);
        wall->Watched = nullptr;
    }
}

// CARRYWALK asks its tests in order: the glide, the stick, the put-down, the thief, the player's
// and the enemy's hits, then the skid ground of the motion.
TEST_F(CreatureCarryTest, WalkAsksItsTestsInOrder) {
    Rig& r = Holding(0, Vec3f(85, 0, 0));
    Hold(r, Stick(0, 1), 30);
    Steps(6);
    ASSERT_EQ(r.M->CurrentState, CARRYWALK) << r.Dump();
    AnswerPending({});
    const s32 from = static_cast<s32>(Events().size());
    r.M->Update(Dt);
    ASSERT_EQ(r.M->CurrentState, CARRYWALK);
    std::vector<std::string> asked;
    for (size_t i = static_cast<size_t>(from); i < Events().size(); ++i)
        if (Events()[i].Kind == "ask") asked.push_back(Events()[i].Text);
    // The tests that consult the stand-in; the thief's, the enemy hit's and the skid ground's are
    // the real ones (the enemy hit's place after the player's below).
    const std::vector<std::string> want = {"PST_DoesFly", "PST_DoesUseStick", "PST_TOOLS_CheckCarryObject",
                                           "PST_DoesImpactPlayer"};
    EXPECT_EQ(asked, want);
}

// Both hits at once on an enemy owner carrying: waiting, the enemy's hit wins (IMPACTENEMIES);
// walking, the player's (IMPACT).
TEST_F(CreatureCarryTest, TheTwoHitsComeInEachStatesOrder) {
    for (s32 start : {CARRYWAIT, CARRYWALK}) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        Rig& r = Holding(0, Vec3f(85, 0, 0), &it, false, true);
        if (start == CARRYWALK) Hold(r, Stick(0, 1), 30);
        Steps(8);
        ASSERT_EQ(r.M->CurrentState, start) << CarryStateName(start) << r.Dump();
        AnswerPending({"PST_DoesImpactPlayer"}, RigTrace::FrameNo);
        r.Owner->Life = 5.0f;  // an enemy hit, not a killing one
        r.M->EventFlags |= 0x80000000u;
        r.M->Update(Dt);
        EXPECT_EQ(r.M->CurrentState, start == CARRYWAIT ? IMPACTENEMIES : IMPACT) << CarryStateName(start) << r.Dump();
        EXPECT_FALSE(Holds(r, it));
    }
}

// Every exit that a hit causes lets the item go first, in each carrying state that has one: the
// player's hit into IMPACT (an ordinary item, whatever the request's bits), the enemy's into
// IMPACTENEMIES. Each state's own frame, its animation far from its end.
TEST_F(CreatureCarryTest, EveryHitExitOfTheCarryingStatesReleasesTheItemFirst) {
    using StateFn = s32 (*)(CreaturesMove_G*, f32, PCommand_Z&);
    struct Row {
        const char* Name;
        MOVE_STATES State;
        StateFn Fn;
        bool EnemyTest;  // the state asks the enemy's hit test
    };
    const Row rows[] = {
        {"pick-up", CARRYPICKUP, PST_Func_CarryPickUp, true},    {"put-down", CARRYEND, PST_Func_CarryEnd, true},
        {"back-step", CARRYENDBACK, PST_Func_CarryEndBack, true}, {"walk", CARRYWALK, PST_Func_CarryWalk, true},
        {"wait", CARRYWAIT, PST_Func_CarryWait, true},           {"swing", CARRYUSESTICK, PST_Func_CarryUseStick, false},
        {"hide", CARRYHIDE, PST_Func_CarryHide, false},
    };
    for (bool enemy : {false, true}) {
        for (const Row& row : rows) {
            if (enemy && !row.EnemyTest) continue;
            TearDown();
            SetUp();
            RigCarryItem* it = nullptr;
            Rig& r = Holding(0, Vec3f(85, 0, 0), &it, false, enemy);
            Steps(4);
            ASSERT_EQ(r.M->CurrentState, CARRYWAIT) << row.Name << r.Dump();
            if (enemy) {
                AnswerPending({});
                r.M->EventFlags |= 0x80000000u;
            } else {
                AnswerPending({"PST_DoesImpactPlayer"});
                r.M->EventFlags |= 0x00080000u;
            }
            r.M->CurrentState = r.M->RunningState = row.State;
            r.M->StateFirstFrame = false;
            r.M->TimeInState = 0.1f;
            r.M->StateWorkTimer1 = r.M->StateWorkTimer2 = 10.0f;
            r.M->EffectiveSpeed = Vec3f(0, 0, 0.5f);  // the walk is moving
            PCommand_Z pad;
            SCOPED_TRACE(std::string(row.Name) + (enemy ? ", enemy hit" : ", player hit"));
            EXPECT_EQ(row.Fn(r.M, Dt, pad), 1);
            EXPECT_EQ(r.M->CurrentState, enemy ? IMPACTENEMIES : IMPACT);
            EXPECT_FALSE(Holds(r, it));
            EXPECT_FALSE(PST_TOOLS_IsCarrying(r.M));
            EXPECT_EQ(IT_Carrying::Stops, 1);
        }
    }
}

// The put-down's line of sight starts at the creature's "DURL" sphere when its level-of-detail
// object has one, else at its mid-height point. A wall facing the creature's way stands between a
// "DURL" sphere held beyond it and the place in front: with the sphere the line crosses it (no
// room: CARRYENDBACK); without it the line from mid height stays short of it (room: CARRYEND).
TEST_F(CreatureCarryTest, ThePutDownLooksFromTheDURLSphereWhenThereIsOne) {
    for (bool durl : {false, true}) {
        TearDown();
        SetUp();
        // Across the creature's front, 0.6 ahead, facing +z (the line from beyond meets its face).
        Surface({83, 0, 12.6f}, {2, 0, 0}, {0, 2, 0}, CreatureWorld::FLOOR, "CARRYDURLWALL");
        RigCarryItem* it = nullptr;
        Rig& r = Holding(0, Vec3f(84, 0, 12), &it);
        it->ActionSphere.Radius = 0.05f;
        StateAnims("HERO", {192, 195}, 0.4f);
        Steps(5);
        ASSERT_EQ(r.M->CurrentState, CARRYWAIT) << r.Dump();
        // The place is clear of the wall (its sphere touches nothing).
        const Vec3f place = it->GetNode()->GetWorldTranslation() + Vec3f(0, 0, 0.05f);
        ASSERT_LT(place.z + 0.1f, 12.6f);
        ASSERT_GT(place.z, r.M->FramePos.z - 0.5f);
        if (durl) {
            if (gData.ClassMgr->GetClassIndex(Name_Z("Lod_Z")) < 0) gData.ClassMgr->RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
            Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject("Lod_Z").GetPtr());
            ASSERT_NE(lod, nullptr);
            SphereCol_Z sphere;
            sphere.Sphere = Sphere_Z(Vec3f(0, 0.4f, 0.9f), 0.1f);  // 0.3 beyond the wall
            sphere.Name = Name_Z("DURL");
            lod->GetColSpheres().Add(sphere);
            r.M->LodObject = Object_ZHdl(lod->GetHandle());
        }
        // The entry of CARRYEND, alone.
        r.M->CurrentState = CARRYEND;
        r.M->RunningState = CARRYEND;
        r.M->StateFirstFrame = true;
        r.M->TimeInState = 0.0f;
        PCommand_Z pad;
        PST_Func_CarryEnd(r.M, Dt, pad);
        SCOPED_TRACE(durl ? "DURL sphere" : "mid height");
        EXPECT_EQ(r.M->CurrentState, durl ? CARRYENDBACK : CARRYEND);
        EXPECT_EQ(r.M->CurrentAnim, durl ? r.Frames.back().Anim : 192);
        EXPECT_TRUE(Holds(r, it));
    }
}
