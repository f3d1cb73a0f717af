// The stick swing and hiding under a carried object on the rig.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Support/CreatureRigCarry.h"

namespace {
class CreatureCarryActionsTest : public CreatureRigCarryTest {
protected:
    // The player at p waiting with an item of the flags.
    Rig& HoldingPlayer(u32 flags, const Vec3f& p, RigCarryItem** item = nullptr) {
        RigOwnerSettings s;
        s.Player = true;
        s.Start = CARRYWAIT;
        Rig& r = Spawn(s, p);
        RigCarryItem* it = Item(flags, p + Vec3f(0, 0, 0.3f));
        GiveItem(r, it);
        if (item) *item = it;
        return r;
    }
    // An enemy at p (its own object name, for a skeleton of its own).
    Rig& Enemy(const Vec3f& p, const char* object) {
        RigOwnerSettings s;
        s.Enemy = true;
        return Spawn(s, p, object);
    }
    // The punch gesture: the remote shaken past the gesture's threshold, with the stick at (x, z).
    static RigPadFrame Shake(f32 x = 0.0f, f32 z = 0.0f) {
        RigPadFrame f = Stick(x, z);
        f.RaccX = -0.9f;
        return f;
    }
    // The player's pad: n still frames, then one shake, then still (the remote back at rest).
    static void ShakeAfter(Rig& r, s32 n) {
        Hold(r, RigPadFrame{}, n);
        Hold(r, Shake(), 1);
        Hold(r, RigPadFrame{}, 1);
    }
};
}  // namespace

// The punch gesture with a stick starts the swing: 177 standing, its sound 95; the swing ends in
// CARRYWAIT with the stick kept. Without the gesture, or without a stick, nothing.
TEST_F(CreatureCarryActionsTest, APunchWithAStickSwingsIt) {
    struct Row {
        u32 Flags;
        bool Punch;
        bool Swings;
    };
    const Row rows[] = {{CARRY_FLAG_BATON, true, true}, {CARRY_FLAG_BATON, false, false}, {0, true, false}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        Rig& r = HoldingPlayer(row.Flags, Vec3f(85, 0, 0), &it);
        StateAnims("HERO", {177, 178}, 0.4f);
        if (row.Punch) ShakeAfter(r, 3);
        Steps(34);
        EXPECT_EQ(r.CountOf(CARRYUSESTICK), row.Swings ? 1 : 0) << r.Dump();
        if (!row.Swings) continue;
        const s32 at = r.FirstFrameIn(CARRYUSESTICK);
        EXPECT_EQ(r.Frames[static_cast<size_t>(at)].Anim, 177);
        EXPECT_EQ(CountSound("sound", 95), 1);
        EXPECT_EQ(r.CountOf(CARRYWAIT), 2) << r.Dump();  // the start, then the swing's end
        EXPECT_EQ(r.M->CurrentState, CARRYWAIT);
        EXPECT_TRUE(Holds(r, it));
    }
}

// The swing strikes every creature but a player within 0.2 of the hit point (0.9 x the stick's
// length along the swing's line, at mid height), each with its own direction away; sound 10 only
// when it is not playing; the breakables test the stick's segment with flag 0x20.
TEST_F(CreatureCarryActionsTest, TheSwingStrikesEveryCreatureNearItsEnd) {
    RigCarryItem* it = nullptr;
    Rig& r = HoldingPlayer(CARRY_FLAG_BATON, Vec3f(85, 0, 0), &it);
    it->StickValue = 0.5f;
    StateAnims("HERO", {177, 178}, 1.0f);
    // The hit point is 0.45 in front at mid height: two enemies beside it, one out of reach.
    Rig& a = Enemy(Vec3f(84.9f, 0, 0.45f), "ENEMYA");
    Rig& b = Enemy(Vec3f(85.1f, 0, 0.45f), "ENEMYB");
    Rig& far = Enemy(Vec3f(85.0f, 0, 0.8f), "ENEMYC");
    RigCarryBreak* br = Breakable();
    ShakeAfter(r, 3);
    Steps(3);
    // Only the player's frame, so that the victims' requests are seen before their own frames.
    r.M->Update(Dt);
    ASSERT_EQ(r.M->CurrentState, CARRYUSESTICK) << r.Dump();
    EXPECT_EQ(a.M->EventFlags & 0x00080000u, 0x00080000u);
    EXPECT_EQ(b.M->EventFlags & 0x00080000u, 0x00080000u);
    EXPECT_EQ(far.M->EventFlags & 0x00080000u, 0u);
    EXPECT_EQ(a.M->ImpactType, 1);
    EXPECT_EQ(b.M->ImpactType, 1);
    // Each away from the striker, horizontally.
    const Vec3f da = a.M->ImpactVector, db = b.M->ImpactVector;
    EXPECT_NEAR(da.y, 0.0f, 1e-6f);
    EXPECT_NEAR(da * da, 1.0f, 1e-4f);
    EXPECT_LT(da.x, 0.0f);
    EXPECT_GT(db.x, 0.0f);
    EXPECT_NEAR(da.z, 0.45f / std::sqrt(0.45f * 0.45f + 0.01f), 1e-3f);
    EXPECT_EQ(CountSound("sound", 10), 1);
    // The breakable tested the stick: from the creature at the hand's height, along the front.
    EXPECT_EQ(br->Tests, 1);
    EXPECT_EQ(br->LastTestKind, 0x20u);
    EXPECT_NEAR(br->LastSegment.Length, 0.5f, 1e-6f);
    EXPECT_NEAR(br->LastSegment.Direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(br->LastSegment.Origin.x, 85.0f, 1e-4f);
    // Struck again the next frame, sound 10 still playing: not played again.
    a.M->EventFlags = b.M->EventFlags = 0;
    r.M->Update(Dt);
    EXPECT_EQ(a.M->EventFlags & 0x00080000u, 0x00080000u);
    EXPECT_EQ(CountSound("sound", 10), 1);
    EXPECT_EQ(br->Tests, 2);
}

// Without bones 17 and 72 in the owner's skeleton the swing plays but strikes nothing.
TEST_F(CreatureCarryActionsTest, WithoutTheSwingBonesNothingIsStruck) {
    TearDown();
    SkelBones = 50;  // the carry bone 17, not 72
    CreatureRigTest::SetUp();
    SetUpCarryPieces();
    RigCarryItem* it = nullptr;
    Rig& r = HoldingPlayer(CARRY_FLAG_BATON, Vec3f(85, 0, 0), &it);
    it->StickValue = 0.5f;
    Rig& a = Enemy(Vec3f(85.0f, 0, 0.45f), "ENEMYA");
    RigCarryBreak* br = Breakable();
    ShakeAfter(r, 3);
    Steps(3);
    r.M->Update(Dt);
    ASSERT_EQ(r.M->CurrentState, CARRYUSESTICK) << r.Dump();
    EXPECT_EQ(a.M->EventFlags & 0x00080000u, 0u);
    EXPECT_EQ(br->Tests, 0);
    EXPECT_EQ(CountSound("sound", 10), 0);
}

// The requests 0x04000000 and 0x02000000 do not interrupt a swing; others drop the stick into
// IMPACT.
TEST_F(CreatureCarryActionsTest, SomeHitsDoNotInterruptTheSwing) {
    struct Row {
        u32 Low;
        bool Interrupts;
    };
    const Row rows[] = {{0x04000000u, false}, {0x02000000u, false}, {0x00080000u, true}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        Rig& r = HoldingPlayer(CARRY_FLAG_BATON, Vec3f(85, 0, 0), &it);
        StateAnims("HERO", {177, 178}, 1.0f);
        ShakeAfter(r, 3);
        Steps(4);
        ASSERT_EQ(r.M->CurrentState, CARRYUSESTICK) << r.Dump();
        AnswerPending({"PST_DoesImpactPlayer"}, RigTrace::FrameNo);
        r.M->EventFlags |= row.Low;
        r.M->Update(Dt);
        EXPECT_EQ(r.M->CurrentState, row.Interrupts ? IMPACT : CARRYUSESTICK) << std::hex << row.Low;
        EXPECT_EQ(Holds(r, it), !row.Interrupts);
    }
}

// A trap creature struck (running the trap command) is forced into IMPACTENEMIES, and the stick
// is used up: let go and hidden when the swing ends.
TEST_F(CreatureCarryActionsTest, StrikingATrapUsesTheStickUp) {
    RigCarryItem* it = nullptr;
    Rig& r = HoldingPlayer(CARRY_FLAG_BATON, Vec3f(85, 0, 0), &it);
    it->StickValue = 0.5f;
    StateAnims("HERO", {177, 178}, 0.3f);
    Rig& trap = Enemy(Vec3f(85.0f, 0, 0.45f), "TRAP");
    ShakeAfter(r, 3);
    Steps(3);
    PCom_Z cmd;
    cmd.Type = COMMAND_TAPETTE;
    trap.M->CommandStack.Empty();
    trap.M->CommandStack.Add(cmd);
    trap.M->CommandIndex = 0;
    r.M->Update(Dt);
    ASSERT_EQ(r.M->CurrentState, CARRYUSESTICK) << r.Dump();
    EXPECT_TRUE(r.M->StateWorkFlag);
    EXPECT_EQ(trap.M->CurrentState, IMPACTENEMIES);
    EXPECT_TRUE(Holds(r, it));
    trap.M->CommandStack.Empty();
    Steps(20);
    EXPECT_EQ(r.CountOf(CARRYWAIT), 2) << r.Dump();  // the start, then the swing's end
    EXPECT_FALSE(Holds(r, it));
    EXPECT_TRUE(it->GetNode()->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
}

// Hiding: from CARRYWAIT the player goes under (185), stays hidden (181) while the stick moves it
// less than 0.01, comes out (186) once it creeps, then walks with it; nothing carried is WAIT.
TEST_F(CreatureCarryActionsTest, HidingGoesUnderCreepsAndComesOut) {
    RigCarryItem* it = nullptr;
    Rig& r = HoldingPlayer(CARRY_FLAG_HIDE, Vec3f(85, 0, 0), &it);
    StateAnims("HERO", {185, 181, 186}, 0.2f);
    Hold(r, RigPadFrame{}, 20);
    Hold(r, Stick(0, 1), 40);
    Steps(12);
    ASSERT_EQ(r.FirstFrameIn(CARRYHIDE), 0) << r.Dump();
    EXPECT_EQ(r.Frames[0].Anim, 185);
    EXPECT_EQ(r.M->CurrentAnim, 181) << r.Dump();
    EXPECT_NEAR(r.Frames[5].TotalSpeed.z, 0.0f, 1e-6f);
    Steps(30);
    const s32 walk = r.FirstFrameIn(CARRYWALK);
    ASSERT_GT(walk, 20) << r.Dump();
    bool cameOut = false;
    for (const RigFrame& f : r.Frames) cameOut |= f.Anim == 186;
    EXPECT_TRUE(cameOut);
    EXPECT_TRUE(Holds(r, it));

    // Pushed but blocked (against a wall): an effective speed below 0.01 keeps it hidden; at
    // 0.01 it comes out. The state's own frame, with the speeds set.
    TearDown();
    SetUp();
    Rig& q = HoldingPlayer(CARRY_FLAG_HIDE, Vec3f(85, 0, 0), &it);
    StateAnims("HERO", {185, 181, 186}, 0.2f);
    Steps(20);
    ASSERT_EQ(q.M->CurrentAnim, 181) << q.Dump();
    PCommand_Z pad;
    pad.Move = Vec3f(0, 0, 1);
    for (f32 speed : {0.0f, 0.009f}) {
        q.M->EffectiveSpeed = Vec3f(0, 0, speed);
        PST_Func_CarryHide(q.M, Dt, pad);
        EXPECT_EQ(q.M->CurrentAnim, 181) << speed;
    }
    q.M->EffectiveSpeed = Vec3f(0, 0, 0.01f);
    PST_Func_CarryHide(q.M, Dt, pad);
    EXPECT_EQ(q.M->CurrentAnim, 186);
    EXPECT_NEAR(q.M->StateWorkTimer1, q.M->TimeInState + 0.2f, 1e-5f);

    // The object taken away by other code.
    it->StopCarryObject(false, false, -1.0f);
    const s32 at = static_cast<s32>(q.Frames.size());
    Step();
    EXPECT_EQ(q.FirstFrameIn(WAIT), at) << q.Dump();
}

// CARRYHIDE bears the state table's bit 0x1000 (the humans never catch it), CARRYWAIT does not;
// the stick's and hiding tests answer only for a player carrying the kind.
TEST_F(CreatureCarryActionsTest, StateFlagsAndTheKindTests) {
    EXPECT_TRUE(StateHasFlag(CARRYHIDE, STATE_FLAG_HIT));
    EXPECT_FALSE(StateHasFlag(CARRYWAIT, STATE_FLAG_HIT));
    EXPECT_FALSE(StateHasFlag(CARRYWALK, STATE_FLAG_HIT));
    struct Row {
        bool Player;
        u32 Flags;
        bool Hide;
    };
    const Row rows[] = {{true, CARRY_FLAG_HIDE, true}, {false, CARRY_FLAG_HIDE, false}, {true, CARRY_FLAG_BATON, false}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigOwnerSettings s;
        s.Player = row.Player;
        Rig& r = Spawn(s, Vec3f(85, 0, 0));
        PCommand_Z pad;
        EXPECT_FALSE(PST_DoesUseHide(r.M, pad));
        GiveItem(r, Item(row.Flags, Vec3f(85, 0, 0.3f)));
        EXPECT_EQ(PST_DoesUseHide(r.M, pad), row.Hide);
        EXPECT_FALSE(PST_DoesUseStick(r.M, pad));  // no punch gesture
    }
}

// A swing while walking with the stick plays the moving swing (178) and keeps walking.
TEST_F(CreatureCarryActionsTest, ASwingWhileWalkingPlaysTheMovingSwing) {
    RigCarryItem* it = nullptr;
    Rig& r = HoldingPlayer(CARRY_FLAG_BATON, Vec3f(85, 0, 0), &it);
    StateAnims("HERO", {177, 178}, 0.4f);
    Hold(r, Stick(0, 1), 8);
    Hold(r, Shake(0, 1), 1);
    Hold(r, Stick(0, 1), 31);
    Steps(8);
    ASSERT_EQ(r.M->CurrentState, CARRYWALK) << r.Dump();
    Step();
    ASSERT_EQ(r.M->CurrentState, CARRYUSESTICK) << r.Dump();
    EXPECT_EQ(r.M->CurrentAnim, 178);
    const f32 z = r.Frames.back().Pos.z;
    Steps(5);
    EXPECT_GT(r.Frames.back().Pos.z, z + 0.05f) << r.Dump();
    EXPECT_TRUE(Holds(r, it));
}
