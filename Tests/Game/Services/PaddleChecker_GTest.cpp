// The pad checker: the frame's activity of each remote over device states and inputs, the players'
// inactivity and the idle time, hand-outs to waiting players, removal of wanted players' remotes,
// the connected count and the error texts' identifiers.
#include "Game/Services/PaddleChecker_G.h"

#include <gtest/gtest.h>

#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/InputRecorder.h"

namespace {

// Counts how often it is asked, so a test can show that the checker really consulted the movie
// manager. The counter is mutable because IsPlaying is const.
struct CheckerMovie : Movie_Z {
    bool Playing = false;
    mutable s32 Asked = 0;
    bool IsPlaying() const override {
        ++Asked;
        return Playing;
    }
};

// Connects four remotes to an input recorder and gives the checker that recorder and a movie
// through the global data. Tests change the device records, call Update and read the players'
// records. The checker is a member, so it is constructed before SetUp fills in the global
// pointers.
class PaddleCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gData.InputMgr = &input;
        gData.MovieMgr = &movie;
        for (s32 i = 0; i < 4; ++i) input.Connect(i);
    }
    void TearDown() override {
        gData.InputMgr = nullptr;
        gData.MovieMgr = nullptr;
    }
    // Dereferences the device directly, so it may be used only for pads the recorder has.
    InputDevice_Z& Dev(s32 pad) { return *input.GetDevice(pad); }

    InputRecorder input;
    CheckerMovie movie;
    PaddleChecker_G checker;
};

TEST_F(PaddleCheckerTest, TheConstructorGivesPlayersZeroAndOneTheirOwnPads) {
    EXPECT_EQ(checker.GetPlayerPad(0), 0);
    EXPECT_EQ(checker.GetPlayerPad(1), 1);
    EXPECT_EQ(checker.GetPlayerPad(2), -1);
    EXPECT_EQ(checker.GetPlayerPad(3), -1);
    EXPECT_EQ(checker.GetPlayerInfo(1).ExpectedPad, 1);
    EXPECT_EQ(checker.GetPlayerInfo(2).ExpectedPad, -1);
    // -1 means that no input has been seen from this player yet, which differs from 0, an input in
    // this very frame.
    EXPECT_EQ(checker.GetPlayerInfo(0).InactiveTime, -1.0f);
    EXPECT_EQ(checker.PadIdleTime, 0.0f);
    // Players outside 0-3 are ignored.
    EXPECT_EQ(checker.GetPlayerPad(4), -1);
    EXPECT_EQ(checker.GetPlayerPad(-1), -1);
    checker.SetPlayerWaitingForPad(7);
    checker.SetPlayerWanted(-1, true);
    EXPECT_FALSE(checker.PlayerPadRemoved(9));
    EXPECT_EQ(checker.PlayerForPhysicalPad(0), 0);
    EXPECT_EQ(checker.PlayerForPhysicalPad(3), -1);
    // The lowest player holding the pad answers.
    checker.PlayerPads[3].Pad = 1;
    EXPECT_EQ(checker.PlayerForPhysicalPad(1), 1);
    checker.PlayerPads[1].Pad = -1;
    EXPECT_EQ(checker.PlayerForPhysicalPad(1), 3);
    // Basic inputs put players 0 and 1 back and leave 2 and 3 alone.
    checker.PlayerPads[0].Pad = 3;
    checker.PlayerPads[0].WaitingForPad = true;
    checker.SetBasicInputs();
    EXPECT_EQ(checker.GetPlayerPad(0), 0);
    EXPECT_FALSE(checker.GetPlayerInfo(0).WaitingForPad);
    EXPECT_EQ(checker.GetPlayerPad(1), 1);
    // Players 1 and 3 now both hold pad 1: putting the basic pads back does not take a pad away
    // from another player.
    EXPECT_EQ(checker.GetPlayerPad(3), 1);
}

TEST_F(PaddleCheckerTest, ThePadsActivityFollowsTheirStateButtonsAxesAndPlus) {
    // The fields up to plus describe pad 2 for one frame, and the last two are the answers
    // expected after Update.
    struct Row {
        const char* what;
        s32 status;
        u32 kind;
        u32 mask;
        s32 axis;  // -1 none
        s16 value;
        bool plus;
        bool active, start;
    };
    // An axis counts only beyond 100 in either direction, so 100 and -100 are still and 101 and
    // -101 are active. Axes 0 to 3 are looked at, and the fifth is ignored even at 255. Plus makes
    // the pad both active and started. A status other than 0 overrides everything, whatever is
    // held.
    const Row rows[] = {
        {"still", 0, 4, 0, -1, 0, false, false, false},
        {"a button", 0, 4, 0x4, -1, 0, false, true, false},
        {"axis 0 at 100", 0, 4, 0, 0, 100, false, false, false},
        {"axis 0 at 101", 0, 4, 0, 0, 101, false, true, false},
        {"axis 1 at -100", 0, 4, 0, 1, -100, false, false, false},
        {"axis 1 at -101", 0, 4, 0, 1, -101, false, true, false},
        {"axis 2 at 100", 0, 4, 0, 2, 100, false, false, false},
        {"axis 2 at 101", 0, 4, 0, 2, 101, false, true, false},
        {"axis 3 at -100", 0, 4, 0, 3, -100, false, false, false},
        {"axis 3 at -101", 0, 4, 0, 3, -101, false, true, false},
        {"the fifth axis is no input", 0, 4, 0, 4, 255, false, false, false},
        {"plus held", 0, 4, 0x800, -1, 0, true, true, true},
        {"absent, buttons held", 1, 4, 0x4, 0, 255, true, false, false},
        {"without nunchuk, buttons held", 1, 5, 0x4, 0, 255, true, false, false},
    };
    for (const Row& r : rows) {
        // The rows rely on Set to clear the axes of the row before: after axis 0 stood at 101, the
        // next row expects a still pad again.
        input.Set(2, r.status, r.kind);
        Dev(2).ButtonMask = r.mask;
        if (r.axis >= 0) Dev(2).Axes[r.axis] = r.value;
        Dev(2).Pad[INPUT_PAD_PLUS] = r.plus ? 255 : 0;
        // Starting from 5 makes both outcomes visible: a reset gives 0 and a still frame of 0.5 s
        // gives 5.5. Both numbers are exact in binary, so they can be compared for equality.
        checker.PadIdleTime = 5.0f;
        checker.Update(0.5f);
        EXPECT_EQ(checker.IsPadActive(2), r.active) << r.what;
        EXPECT_EQ(checker.IsPadStartPressed(2), r.start) << r.what;
        // The frame's activity resets the idle time; a still frame adds dt.
        EXPECT_EQ(checker.PadIdleTime, r.active ? 0.0f : 5.5f) << r.what;
        for (s32 other : {0, 1, 3}) EXPECT_FALSE(checker.IsPadActive(other)) << r.what;
    }
}

TEST_F(PaddleCheckerTest, APadBeyondTheInputManagersDevicesReadsAsAbsent) {
    // Only pads 0 and 1 have a device here, while the checker still deals with four players.
    // Asking for pad 3 must therefore cope with a device that does not exist.
    InputRecorder two(2);
    gData.InputMgr = &two;
    two.Connect(0);
    two.Connect(1);
    two.GetDevice(1)->ButtonMask = 1;
    checker.Update(0.1f);
    EXPECT_TRUE(checker.IsPadActive(1));
    EXPECT_EQ(checker.GetNbPadConnected(), 2);
    checker.SetPlayerWaitingForPad(2);
    checker.PlayerPads[2].ExpectedPad = 3;
    checker.Update(0.1f);
    EXPECT_FALSE(checker.IsPadActive(3));
    EXPECT_EQ(checker.GetPlayerPad(2), -1);
    // No input manager at all: nothing is connected and nothing is given.
    gData.InputMgr = nullptr;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetNbPadConnected(), 0);
    // The button of pad 1 is still held in the recorder. Its activity is worked out anew in each
    // Update, so without a manager the earlier true does not remain.
    EXPECT_FALSE(checker.IsPadActive(1));
}

TEST_F(PaddleCheckerTest, InactiveTimeWaitsForAFirstInputAndIdleTimeStopsDuringAMovie) {
    // Steps of 0.25 s add up exactly in binary, which allows the equality checks below.
    checker.Update(0.25f);
    EXPECT_EQ(checker.GetPlayerInfo(0).InactiveTime, -1.0f);
    Dev(0).ButtonMask = 1;
    checker.Update(0.25f);
    EXPECT_EQ(checker.GetPlayerInfo(0).InactiveTime, 0.0f);
    // Only the player's own pad counts: input on pad 0 starts player 0's time and leaves player 1
    // at -1. The idle time, in contrast, is shared and any pad resets it.
    EXPECT_EQ(checker.GetPlayerInfo(1).InactiveTime, -1.0f);
    Dev(0).ButtonMask = 0;
    checker.Update(0.25f);
    checker.Update(0.25f);
    EXPECT_EQ(checker.GetPlayerInfo(0).InactiveTime, 0.5f);
    EXPECT_EQ(checker.PadIdleTime, 0.5f);
    Dev(0).Axes[0] = -200;
    checker.Update(0.25f);
    EXPECT_EQ(checker.GetPlayerInfo(0).InactiveTime, 0.0f);
    EXPECT_EQ(checker.PadIdleTime, 0.0f);
    Dev(0).Axes[0] = 0;
    // A movie freezes the idle time, not the player's inactivity.
    movie.Playing = true;
    // Two updates add 0.5 s to the player's time, while the idle time stays at the 0 left by the
    // axis input.
    checker.Update(0.25f);
    checker.Update(0.25f);
    EXPECT_EQ(checker.PadIdleTime, 0.0f);
    EXPECT_EQ(checker.GetPlayerInfo(0).InactiveTime, 0.5f);
    EXPECT_GT(movie.Asked, 0);
    movie.Playing = false;
    checker.Update(0.25f);
    EXPECT_EQ(checker.PadIdleTime, 0.25f);
}

TEST_F(PaddleCheckerTest, AWaitingPlayerIsGivenOnlyItsExpectedPadWhenNoOneHoldsIt) {
    checker.SetPlayerWaitingForPad(2);
    EXPECT_EQ(checker.GetPlayerPad(2), -1);
    // Waiting for a pad also marks the player as wanted, so no separate call to SetPlayerWanted is
    // needed.
    EXPECT_TRUE(checker.GetPlayerInfo(2).Wanted);
    // Expected pad -1: it waits for ever, whatever the remotes do.
    for (s32 i = 0; i < 4; ++i) Dev(i).ButtonMask = 1;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(2), -1);
    EXPECT_TRUE(checker.GetPlayerInfo(2).WaitingForPad);
    // All buttons are released, so the hand-out further down cannot be put down to one still being
    // held.
    for (s32 i = 0; i < 4; ++i) Dev(i).ButtonMask = 0;
    // Expected pad 1, which player 1 holds: never given.
    checker.PlayerPads[2].ExpectedPad = 1;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(2), -1);
    // Expected pad 3, readable: given in the same frame without any button.
    checker.PlayerPads[2].ExpectedPad = 3;
    // A movie holds back the hand-out but not the reading of the pads, so pad 3 already counts as
    // active while player 2 still has none.
    movie.Playing = true;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(2), -1) << "nothing is given while a movie plays";
    EXPECT_TRUE(checker.IsPadActive(3)) << "a waited-for readable pad counts as active";
    movie.Playing = false;
    // Set by hand to show that receiving a pad clears the removal flag together with the waiting
    // one.
    checker.PlayerPads[2].PadRemoved = true;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(2), 3);
    const playerPadInfo& p = checker.GetPlayerInfo(2);
    EXPECT_FALSE(p.WaitingForPad);
    EXPECT_FALSE(p.PadRemoved);
    EXPECT_EQ(p.ExpectedPad, 3);
    // An absent expected pad is not given.
    checker.SetPlayerWaitingForPad(3);
    checker.PlayerPads[3].ExpectedPad = 3;
    // Player 2 gives up pad 3 first. Otherwise player 3 would be refused because the pad is held,
    // and the test would say nothing about its absence.
    checker.SetPlayerWaitingForPad(2);
    input.Unplug(3);
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(2), -1);
    EXPECT_EQ(checker.GetPlayerPad(3), -1);
}

TEST_F(PaddleCheckerTest, NeedStartHoldsAWaitingPlayerUntilPlusIsDown) {
    // The player loses its pad but keeps the expected pad 0 from the constructor, which is how it
    // gets the same one back at the end.
    checker.SetPlayerNeedStart(0);
    EXPECT_EQ(checker.GetPlayerPad(0), -1);
    EXPECT_TRUE(checker.GetPlayerInfo(0).WaitingForPad);
    EXPECT_FALSE(checker.GetPlayerInfo(0).NeedStart) << "the setter makes the waiting assignments only";
    checker.PlayerPads[0].NeedStart = true;
    // This button makes the pad active, yet with NeedStart set an active pad is not enough.
    Dev(0).ButtonMask = 0x4;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(0), -1);
    Dev(0).Pad[INPUT_PAD_PLUS] = 255;
    Dev(0).ButtonMask = 0x800;
    checker.Update(0.1f);
    EXPECT_EQ(checker.GetPlayerPad(0), 0);
}

TEST_F(PaddleCheckerTest, AWantedPlayersRemovalIsSetAndClearedInTheFrameTheStatusChanges) {
    // Update follows the status of wanted players only. Player 1 is left out here on purpose, for
    // the checks further down.
    checker.SetPlayerWanted(0, true);
    checker.Update(0.1f);
    EXPECT_FALSE(checker.OnePadRemoved());
    // A missing nunchuk counts as a removal just like a missing remote, and the flag goes away by
    // itself in the first update after the device answers again.
    input.NoNunchuk(0);
    checker.Update(0.1f);
    EXPECT_TRUE(checker.PlayerPadRemoved(0));
    EXPECT_TRUE(checker.OnePadRemoved());
    input.Connect(0);
    checker.Update(0.1f);
    EXPECT_FALSE(checker.PlayerPadRemoved(0));
    // A player that is not wanted keeps its flag either way.
    input.Unplug(1);
    checker.PlayerPads[1].PadRemoved = true;
    input.Connect(1);
    checker.Update(0.1f);
    EXPECT_TRUE(checker.PlayerPadRemoved(1));
    // Player 0's flag is cleared so that OnePadRemoved below answers for player 1 alone.
    checker.PlayerPads[0].PadRemoved = false;
    input.Unplug(1);
    checker.Update(0.1f);
    EXPECT_TRUE(checker.PlayerPadRemoved(1));
    // A waiting player keeps its flag until it is given its pad.
    checker.SetPlayerWaitingForPad(1);
    // With pad 1 still unplugged, the player can be given nothing and its flag stays. Connecting
    // the pad lets the next update hand it over, and that clears the flag.
    checker.PlayerPads[1].ExpectedPad = 1;
    checker.Update(0.1f);
    EXPECT_TRUE(checker.OnePadRemoved());
    input.Connect(1);
    checker.Update(0.1f);
    EXPECT_FALSE(checker.OnePadRemoved());
    EXPECT_EQ(checker.GetPlayerPad(1), 1);
    // PlayerNotWanted resets the record to the player's own pad.
    checker.PlayerPads[1].PadRemoved = true;
    checker.PlayerNotWanted(1);
    const playerPadInfo& p = checker.GetPlayerInfo(1);
    EXPECT_FALSE(p.PadRemoved);
    EXPECT_FALSE(p.Wanted);
    EXPECT_EQ(p.Pad, 1);
    EXPECT_EQ(p.ExpectedPad, 1);
    EXPECT_EQ(p.InactiveTime, -1.0f);
    // The player's own pad is the one with its number, so player 3 ends up with pad 3 although the
    // constructor had given it none.
    checker.PlayerNotWanted(3);
    EXPECT_EQ(checker.GetPlayerPad(3), 3);
}

TEST_F(PaddleCheckerTest, APadIsLeftOutOfTheCountOnlyWhenBothKindsAnswerAbsent) {
    EXPECT_EQ(checker.GetNbPadConnected(), 4);
    input.Unplug(1);
    // KindStatus is indexed by pad and then by kind, and -1 leaves the answer to the pad's general
    // status. Pad 1 is unplugged, but kind 2 still answers OK, so it is counted.
    input.KindStatus[1][2] = INPUT_DEVICE_OK;
    EXPECT_EQ(checker.GetNbPadConnected(), 4);
    input.KindStatus[1][2] = -1;
    // Pad 1 now drops out, as both its kinds are absent again. Pad 2 is missing for kind 1 only
    // and still counts, which makes 3 of 4.
    input.KindStatus[2][1] = INPUT_DEVICE_MISSING;
    EXPECT_EQ(checker.GetNbPadConnected(), 3);
    input.KindStatus[2][2] = INPUT_DEVICE_MISSING;
    EXPECT_EQ(checker.GetNbPadConnected(), 2);
    for (s32 i = 0; i < 4; ++i) input.Unplug(i);
    // Taking the overrides away lets Unplug decide for pad 2 as well.
    input.KindStatus[2][1] = input.KindStatus[2][2] = -1;
    EXPECT_EQ(checker.GetNbPadConnected(), 0);
    // Without a script manager no mission runs: one remote is needed.
    EXPECT_EQ(checker.NbOfPadRequired(), 1);
}

TEST_F(PaddleCheckerTest, TheErrorMessageFollowsThePlayerTheKindAndTheAlternative) {
    struct Row {
        s32 player;
        u32 kind;
        bool alternative;
        s32 text;
    };
    // The alternative changes the text in three of the four cases. Player 1 with kind 5 gets 443
    // either way.
    const Row rows[] = {
        {0, 4, false, 440}, {0, 4, true, 468}, {0, 5, false, 442}, {0, 5, true, 469},
        {1, 4, false, 441}, {1, 4, true, 471}, {1, 5, false, 443}, {1, 5, true, 443},
    };
    EXPECT_EQ(checker.GetErrorMessage(false), -1);
    for (const Row& r : rows) {
        // All flags are cleared first, because a flag left on player 0 would answer before the
        // row's player 1.
        for (playerPadInfo& p : checker.PlayerPads) p.PadRemoved = false;
        checker.PlayerPads[r.player].PadRemoved = true;
        // Both players expect pad 2, which is neither one's own. This shows that the kind is read
        // from the expected pad and not from the player's number.
        checker.PlayerPads[r.player].ExpectedPad = 2;
        input.Set(2, INPUT_DEVICE_MISSING, r.kind);
        EXPECT_EQ(checker.GetErrorMessage(r.alternative), r.text) << r.player << " " << r.kind << " " << r.alternative;
    }
    // An expected pad without a device record reads as the other kind.
    for (s32 expected : {-1, 9}) {
        // Player 1 still has its flag from the last row. Neither -1 nor 9 has a device, so the
        // answer is 471, the text for kind 4, and not the 443 of kind 5.
        checker.PlayerPads[1].ExpectedPad = expected;
        EXPECT_EQ(checker.GetErrorMessage(true), 471) << expected;
    }
    // Players 2 and 3 yield nothing; player 0 answers before player 1.
    for (playerPadInfo& p : checker.PlayerPads) p.PadRemoved = false;
    checker.PlayerPads[2].PadRemoved = checker.PlayerPads[3].PadRemoved = true;
    EXPECT_EQ(checker.GetErrorMessage(false), -1);
    checker.PlayerPads[0].PadRemoved = checker.PlayerPads[1].PadRemoved = true;
    checker.PlayerPads[0].ExpectedPad = 0;
    EXPECT_EQ(checker.GetErrorMessage(false), 440);
}

}  // namespace
