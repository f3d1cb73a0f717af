// The virtual pad's edges and the AI command stack's dispatcher, records and builders.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Creatures/CreaturesMove_G.h"

namespace {
// Checks how a pad derives its press, release and timers from the frame before, and how a stack of
// AI commands is filled and run. The builders push records, and GetMachineCommand runs the one at
// CommandIndex, moving on within the same call when a command ends. CommandLastIndex remembers
// which index ran last, so a command counts as new when the two differ. Refused pushes and bad
// records show up as faults and in a text report.
constexpr f32 DT = 0.1f;

struct PadStep {
    u8 down, locked, pressedByFiller;
    u8 pressed, released;
    f32 hold, sincePress, sinceRelease;
};

// Runs the frames of one slot through the derivation, the pad kept as the previous one.
void RunPad(const std::vector<PadStep>& steps, s32 slot) {
    PCommand_Z previous;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PadStep& s = steps[i];
        PCommand_Z pad;
        pad.Button(slot).Down = s.down;
        pad.Button(slot).Locked = s.locked;
        pad.Button(slot).Pressed = s.pressedByFiller;
        pad.DeriveEdges(previous, DT);
        const PButton_Z& b = pad.Button(slot);
        SCOPED_TRACE(::testing::Message() << "frame " << i << " slot " << slot);
        EXPECT_EQ(b.Pressed, s.pressed);
        EXPECT_EQ(b.Released, s.released);
        EXPECT_NEAR(b.HoldTime, s.hold, 1e-5f);
        EXPECT_NEAR(b.SincePress, s.sincePress, 1e-5f);
        EXPECT_NEAR(b.SinceRelease, s.sinceRelease, 1e-5f);
        for (s32 k = 0; k < PAD_BUTTON_COUNT; ++k)
            if (k != slot) {
                EXPECT_EQ(pad.Button(k).Pressed, 0);
            }
        // The whole derived pad is handed on, lock and timers included; the next frame's pad
        // starts without them and can learn of them only from here.
        previous = pad;
    }
}

std::unique_ptr<CreaturesMove_G> NewMove() { return std::make_unique<CreaturesMove_G>(); }
}  // namespace

TEST(PCommand_ZTest, PressHoldReleaseOnEverySlot) {
    // With DT 0.1 the hold time runs 0.1, 0.2 and drops to 0 on release, while SincePress starts
    // at 0 in the press frame and goes on to 0.3. SinceRelease counts from the start, as no
    // release came before, and restarts at 0 in frame three.
    for (s32 slot : {0, 1, 7, 16})
        RunPad({{1, 0, 0, 1, 0, DT, 0, DT},
                {1, 0, 0, 0, 0, 2 * DT, DT, 2 * DT},
                {0, 0, 0, 0, 1, 0, 2 * DT, 0},
                {0, 0, 0, 0, 0, 0, 3 * DT, DT}},
               slot);
}

TEST(PCommand_ZTest, LockedPressCountsOnlyAfterLettingGo) {
    // The hold time grows under the lock, but SincePress keeps counting to 0.3 because no press
    // was seen; the release is still reported.
    RunPad({{1, 1, 0, 0, 0, DT, DT, DT},      // held when the lock is set: no press
            {1, 0, 0, 0, 0, 2 * DT, 2 * DT, 2 * DT},  // the lock carries over while held
            {0, 0, 0, 0, 1, 0, 3 * DT, 0},    // let go: the lock clears itself
            {1, 0, 0, 1, 0, DT, 0, DT}},      // pressed again: a press
           3);
}

TEST(PCommand_ZTest, FillerPressedIsKeptAndResetsSincePress) {
    RunPad({{0, 0, 0, 0, 0, 0, DT, DT}, {0, 0, 1, 1, 0, 0, 0, 2 * DT}}, 2);
}

TEST(CommandStack_GTest, WaitZeroHoldsOneFrameAndRestartLoops) {
    auto m = NewMove();
    m->PCom_WAITFOR(false, 0.0f);
    m->PCom_WAITFOR(false, 0.25f);
    m->PCom_RESTART(false);
    PCommand_Z pad;
    // Frame 1: the zero wait holds its first call.
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandIndex, 0);
    EXPECT_TRUE(m->CommandIsNew);
    // Frame 2: it ends, the second wait starts new in the same frame.
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandIndex, 1);
    EXPECT_TRUE(m->CommandIsNew);
    EXPECT_NEAR(m->CommandTime, DT, 1e-6f);
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_FALSE(m->CommandIsNew);
    // This call raises CommandTime from 0.2 to 0.3 and still holds: the limit 0.25 is tested
    // against the time before the frame is added.
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandIndex, 1);
    // CommandTime 0.3 > 0.25: the wait ends, Restart runs, the first wait starts new.
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandIndex, 0);
    EXPECT_TRUE(m->CommandIsNew);
    EXPECT_NEAR(m->CommandTime, DT, 1e-6f);
    EXPECT_EQ(m->GetCommandFaults(), 0u);
}

TEST(CommandStack_GTest, ExhaustedStackHoldsNothingAndPushStartsNew) {
    auto m = NewMove();
    PCommand_Z pad;
    EXPECT_FALSE(m->GetMachineCommand(DT, pad));
    m->PCom_WAITFOR(false, 0.0f);
    m->PCom_WAITFOR(false, 0.0f);
    for (s32 i = 0; i < 2; ++i) EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandIndex, 1);
    EXPECT_EQ(m->CommandLastIndex, 1);
    EXPECT_FALSE(m->GetMachineCommand(DT, pad));  // the last wait ends: exhausted
    // An exhausted stack keeps CommandIndex one past the last record, here 2, so a later push
    // lands right where the dispatcher looks.
    EXPECT_EQ(m->CommandIndex, 2);
    EXPECT_FALSE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandLastIndex, 1);
    m->CommandLastIndex = 2;  // as if index 2 had run last
    m->PCom_WAITFOR(false, 1.0f);
    // Without this reset the pushed wait, which also gets index 2, would equal the last index and
    // be taken for a running command.
    EXPECT_EQ(m->CommandLastIndex, -1);
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_TRUE(m->CommandIsNew);
    EXPECT_EQ(m->CommandIndex, 2);
}

TEST(CommandStack_GTest, ResetAndRestartKeepWhatTheyShould) {
    auto m = NewMove();
    m->PCom_WAITFOR(false, 0.0f);
    m->PCom_RESTART(false);
    m->CommandIndex = 1;
    m->CommandLastIndex = 1;
    // Restarting keeps the two records and rewinds; the reset further down drops them too. Both
    // put CommandLastIndex to -1, or the command at index 0 could pass for one already started.
    m->ReStartCommandStack();
    EXPECT_EQ(m->CommandStack.GetSize(), 2);
    EXPECT_EQ(m->CommandIndex, 0);
    EXPECT_EQ(m->CommandLastIndex, -1);
    m->CommandIndex = 1;
    m->ResetCommandStack();
    EXPECT_EQ(m->CommandStack.GetSize(), 0);
    EXPECT_EQ(m->CommandIndex, 0);
    EXPECT_EQ(m->CommandLastIndex, -1);
    m->PCom_WAITFOR(false, 2.0f);
    m->PCom_RESTART(true);
    EXPECT_EQ(m->CommandStack.GetSize(), 1);
    EXPECT_EQ(m->CommandStack[0].Type, 5);
}

TEST(CommandStack_GTest, BuildersFillTheirFields) {
    auto m = NewMove();
    m->PCom_GOTOABSPOS(false, Vec3f(1, 2, 3), 0.5f, 0.25f);
    m->PCom_FOLLOWSPLINE(false, "Spline_A", 0.7f, 2.0f);
    m->PCom_FS_CONST(false, "Spline_B", 0.8f, 1.0f);
    m->PCom_GOTONODE(false, "Node_C", 0.9f, 0.3f);
    m->PCom_AVOIDNODE(false, "Node_D", 1.0f, 4.0f, 6.0f);
    m->PCom_RaceRaft(false);
    struct Row { s32 type; const char* name; f32 speed, precision, param; };
    // Rows follow the push order. A field the builder has no argument for must read zero or empty,
    // as in the RaceRaft row.
    const Row rows[] = {{0, "", 0.5f, 0.25f, 0}, {7, "Spline_A", 0.7f, 2.0f, 0}, {8, "Spline_B", 0.8f, 1.0f, 0},
                        {2, "Node_C", 0.9f, 0.3f, 0}, {6, "Node_D", 1.0f, 4.0f, 6.0f}, {19, "", 0, 0, 0}};
    ASSERT_EQ(m->CommandStack.GetSize(), 6);
    for (s32 i = 0; i < 6; ++i) {
        const PCom_Z& r = m->CommandStack[i];
        EXPECT_EQ(r.Type, rows[i].type) << i;
        EXPECT_STREQ(r.Name, rows[i].name) << i;
        EXPECT_EQ(r.Speed, rows[i].speed) << i;
        EXPECT_EQ(r.Precision, rows[i].precision) << i;
        EXPECT_EQ(r.Param, rows[i].param) << i;
        EXPECT_EQ(r.Node.GetValue(), 0u) << i;
    }
    EXPECT_EQ(m->CommandStack[0].Pos.y, 2.0f);
}

TEST(CommandStack_GTest, LongNameIsRefusedAndReported) {
    auto m = NewMove();
    const char* fits = "N234567890123456789012345678901";  // 31 characters
    // 32 characters leave no room for the terminator in the 32-byte Name. The push is dropped
    // whole, not cut short, so the size stays 1.
    const char* tooLong = "N2345678901234567890123456789012";
    m->PCom_GOTONODE(false, fits, 1, 1);
    m->PCom_GOTONODE(false, tooLong, 1, 1);
    ASSERT_EQ(m->CommandStack.GetSize(), 1);
    EXPECT_STREQ(m->CommandStack[0].Name, fits);
    EXPECT_EQ(m->GetCommandFaults(), COMMAND_FAULT_NAME);
}

TEST(CommandStack_GTest, FullStackRefusesThe33rdPushOnce) {
    auto m = NewMove();
    // A wait keeps its seconds in Speed, so record i can be recognised by the value i; record 31
    // below shows that the refused push overwrote nothing.
    for (s32 i = 0; i < COMMAND_STACK_CAPACITY; ++i) m->PCom_WAITFOR(false, static_cast<f32>(i));
    EXPECT_EQ(m->GetCommandFaults(), 0u);
    m->PCom_RESTART(false);
    EXPECT_EQ(m->CommandStack.GetSize(), COMMAND_STACK_CAPACITY);
    EXPECT_EQ(m->GetCommandFaults(), COMMAND_FAULT_FULL);
    EXPECT_NE(std::strstr(CreaturesMove_G::GetLastCommandReport(), "type 5"), nullptr);
    EXPECT_EQ(m->CommandStack[31].Speed, 31.0f);
}

TEST(CommandStack_GTest, TypeOutOfRangeEndsAndAllEndingStackHolds) {
    for (s32 type : {-1, 24, 1000}) {
        auto m = NewMove();
        PCom_Z bad;
        bad.Type = type;
        // The push lets the bad type in; the dispatcher finds it, notes the fault, ends it and
        // lets the wait at index 1 run in the same call.
        m->PCom_AddCommand(false, bad);
        m->PCom_WAITFOR(false, 5.0f);
        PCommand_Z pad;
        EXPECT_TRUE(m->GetMachineCommand(DT, pad));
        EXPECT_EQ(m->CommandIndex, 1) << type;
        EXPECT_EQ(m->GetCommandFaults(), COMMAND_FAULT_TYPE) << type;
    }
    auto m = NewMove();
    // A lone Restart ends and leads back to itself without holding. The dispatcher has to give up
    // within the call, and it then returns true with a cleared Move; the value set beforehand
    // shows the clearing.
    m->PCom_RESTART(false);
    PCommand_Z pad;
    pad.Move = Vec3f(1, 0, 0);
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->GetCommandFaults(), COMMAND_FAULT_LOOP);
    EXPECT_EQ(pad.Move.x, 0.0f);
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
}

TEST(CommandStack_GTest, GotoAbsPosWithoutNodeSteersFromTheOrigin) {
    struct Case { Vec3f target; f32 speed, precision; bool arrives; Vec3f move; };
    // First row: the target is 5 away on the ground, direction (0.6, 0.8), times speed 2 gives
    // (1.2, 1.6). Second: the distance 0.5 equals the precision and counts as arrived. Third: a
    // zero distance must give a zero move, not a division by it.
    const Case cases[] = {
        {Vec3f(3, 50, 4), 2.0f, 1.0f, false, Vec3f(1.2f, 0, 1.6f)},   // horizontal, normalised, times speed
        {Vec3f(0.3f, 9, 0.4f), 1.0f, 0.5f, true, Vec3f(0, 0, 0)},     // height ignored for arrival
        {Vec3f(0, 0, 0), 1.0f, -1.0f, false, Vec3f(0, 0, 0)},         // negative precision never arrives
        {Vec3f(0, 0, 10), 0.01f, 1.0f, false, Vec3f(0, 0, 0.1f)},     // speed raised to 0.1
    };
    for (const Case& c : cases) {
        auto m = NewMove();
        m->PCom_GOTOABSPOS(false, c.target, c.speed, c.precision);
        m->PCom_WAITFOR(false, 9.0f);
        PCommand_Z pad;
        EXPECT_TRUE(m->GetMachineCommand(DT, pad));
        EXPECT_EQ(m->CommandIndex, c.arrives ? 1 : 0);
        EXPECT_NEAR(pad.Move.x, c.move.x, 1e-5f);
        EXPECT_NEAR(pad.Move.y, 0.0f, 1e-6f);
        EXPECT_NEAR(pad.Move.z, c.move.z, 1e-5f);
        EXPECT_NEAR(pad.Stick.z, c.move.z, 1e-5f);
    }
}

TEST(PCommand_ZTest, DerivationLeavesTheVectorsWhole) {
    PCommand_Z previous;
    previous.Stick = Vec3f(1, 0, 0);
    PCommand_Z pad;
    pad.Stick = Vec3f(0.6f, 0, -0.8f);
    pad.CamStick = Vec3f(-1, 0, 0);
    pad.Move = Vec3f(0.25f, 0, 0.5f);
    pad.DeriveEdges(previous, DT);
    EXPECT_EQ(pad.Stick, Vec3f(0.6f, 0, -0.8f));
    EXPECT_EQ(pad.CamStick, Vec3f(-1, 0, 0));
    EXPECT_EQ(pad.Move, Vec3f(0.25f, 0, 0.5f));
}

TEST(CommandStack_GTest, AReplacedStackStartsNewAndAHoldingCommandHoldsTheFrame) {
    auto m = NewMove();
    m->PCom_WAITFOR(false, 9.0f);
    PCommand_Z pad;
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_FALSE(m->CommandIsNew);
    EXPECT_NEAR(m->CommandTime, 2 * DT, 1e-6f);
    // The owner replaces the stack: the new command on index 0 starts new.
    m->PCom_WAITFOR(true, 5.0f);
    // Index 0 was the last one run, so the replacement has to clear that memory, or the new wait
    // would go on from 0.2.
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_TRUE(m->CommandIsNew);
    EXPECT_EQ(m->CommandStack[0].Speed, 5.0f);
    EXPECT_NEAR(m->CommandTime, DT, 1e-6f);
    // A walk that arrives ends in the frame: the wait behind it runs in the same frame, new.
    m->PCom_GOTOABSPOS(true, Vec3f(0, 0, 0), 1.0f, 0.5f);
    m->PCom_WAITFOR(false, 1.0f);
    m->PCom_GOTOABSPOS(false, Vec3f(0, 0, 9), 1.0f, 0.5f);
    EXPECT_TRUE(m->GetMachineCommand(DT, pad));
    EXPECT_EQ(m->CommandIndex, 1);
    EXPECT_TRUE(m->CommandIsNew);
    EXPECT_NEAR(m->CommandTime, DT, 1e-6f);
}

TEST(CommandStack_GTest, RecordWithAnUnterminatedNameIsRefused) {
    auto m = NewMove();
    m->PCom_WAITFOR(false, 1.0f);
    PCom_Z r;
    r.Type = 2;
    // All 32 bytes are filled, so a string function would read past the field; the check must look
    // for the terminator within it.
    std::memset(r.Name, 'N', sizeof r.Name);
    m->PCom_AddCommand(true, r);  // a refused replacement leaves the stack as it was
    ASSERT_EQ(m->CommandStack.GetSize(), 1);
    EXPECT_EQ(m->CommandStack[0].Type, 3);
    EXPECT_EQ(m->GetCommandFaults(), COMMAND_FAULT_NAME);
    EXPECT_NE(std::strstr(CreaturesMove_G::GetLastCommandReport(), "terminator"), nullptr);
    // A zero in the last byte is enough: 31 characters and the terminator fit, so the same record
    // is now taken.
    r.Name[31] = 0;
    m->PCom_AddCommand(false, r);
    EXPECT_EQ(m->CommandStack.GetSize(), 2);
}
