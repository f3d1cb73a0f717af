// The rumble: the four curves, a curve driving a remote's motor frame by frame, the refusals (block
// time, reset, disabled, screen fade, absent remote, unknown curve), priorities, two remotes at
// once, stopping, and the pool that allocates nothing in steady play.
#include "Game/Services/VibrationManager_C.h"

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Platform/PAD/PADHost.h"
#include "Tests/Support/InputRecorder.h"
#include "Tests/Support/ScriptedPads.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

using RumbleMotor = InputRecorder::Motor;

// Runs the rumble against a recorder instead of real remotes. Each entry of input.Motors is the
// pad, the strength and the on flag, in the order they were sent. SetUp leaves everything in a
// state where a play is accepted: four pads connected and the fade at 1.0.
class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        gData.InputMgr = &input;
        gData.ManipulatorMgr = &manips;
        gData.ScriptMgr = &scripts;
        for (s32 i = 0; i < 4; ++i) input.Connect(i);
        SetFade(1.0f);
        rumble.Init();
    }
    // Runs before the members are destroyed, so gData is not left pointing at managers that are
    // about to go.
    void TearDown() override {
        gData.InputMgr = nullptr;
        gData.ScriptMgr = nullptr;
        gData.ManipulatorMgr = nullptr;
    }
    void SetFade(f32 f) { scripts.GetHVBGameMgr()->LastFadeFactor = f; }

    InputRecorder input;
    ScriptManager_G scripts;
    VibrationManager_C rumble;
    // Last, so it goes first and takes the rumble out of its lists.
    ManipulatorManager_Z manips;
};

TEST_F(VibrationTest, EachCurvesLengthIsTheEndOfItsLaterKeyList) {
    ASSERT_EQ(rumble.Anims.GetSize(), 4);
    const f32 lengths[] = {2.0f, 0.2f, 0.4f, 1.2f};
    const bool loops[] = {true, false, false, false};
    for (s32 i = 0; i < 4; ++i) {
        // Exact comparison works because the length is one of the key times itself, not a sum.
        EXPECT_EQ(rumble.GetAnim(i)->GetMaxTime(), lengths[i]) << i;
        EXPECT_EQ(rumble.GetAnim(i)->Loop, loops[i]) << i;
    }
    // Curve 2's strength keys end at 0.3, its flag keys at 0.4.
    const VibrationAnim_C& two = *rumble.GetAnim(2);
    // The length of 0.4 therefore comes from the flag keys, the later of the two lists.
    EXPECT_EQ(two.Strength.GetKey(two.Strength.GetNbKeys() - 1).Time, 0.3f);
    // The flag: unchanged without flag keys, the first key's before every key, else the last reached.
    bool on = true;
    // The flag is passed in and out: curve 0 has no flag keys, so the caller's own value comes
    // back.
    rumble.GetAnim(0)->GetLowValue(0.5f, on);
    EXPECT_TRUE(on);
    on = false;
    two.GetLowValue(-1.0f, on);
    EXPECT_TRUE(on);
    // Flag keys are steps and nothing is blended: just before the key at 0.4 the old value still
    // holds, and exactly at 0.4 the new one applies.
    two.GetLowValue(0.39f, on);
    EXPECT_TRUE(on);
    two.GetLowValue(0.4f, on);
    EXPECT_FALSE(on);
    EXPECT_EQ(rumble.GetAnim(4), nullptr);
    VibrationAnim_C empty;
    EXPECT_EQ(empty.GetMaxTime(), 0.0f);
    // Init: active, enabled, group 0.
    EXPECT_TRUE(rumble.IsActive());
    EXPECT_TRUE(rumble.Enabled);
    EXPECT_EQ(rumble.GetGroup(), 0);
}

TEST_F(VibrationTest, TheShortestCurveRampsTheMotorThenSwitchesItOffAndFreesTheSlot) {
    // A player holding pad 2 (no pad checker: the player's own pad).
    ClassManager_Z classes;
    // The global class manager is replaced by a local one for this test and must be put back
    // before the local one is destroyed.
    ClassManager_Z* saved = gData.ClassMgr;
    gData.ClassMgr = &classes;
    classes.RegisterClass("RumblePlayer", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Player_G); });
    const BaseObject_ZHdl made = classes.NewObject("RumblePlayer");
    Player_G* player = static_cast<Player_G*>(made.GetPtr());
    ASSERT_NE(player, nullptr);
    player->SetPlayerPad(2);
    const Player_GHdl handle(made);
    ASSERT_TRUE(rumble.Play(handle, 1, 255));
    EXPECT_EQ(rumble.GetNbRunning(), 1);
    for (s32 i = 0; i < 4; ++i) rumble.Update(0.06f);
    // Four steps of 0.06 reach 0.06, 0.12, 0.18 and 0.24. The strength rises over the first three;
    // the fourth is past the curve's 0.2, so it sends a single "off" and frees the slot.
    EXPECT_EQ(input.Motors, (std::vector<RumbleMotor>{{2, 9, 1}, {2, 19, 1}, {2, 28, 1}, {2, 0, 0}}));
    EXPECT_EQ(rumble.GetNbRunning(), 0);
    rumble.Update(0.06f);
    // The extra update sent nothing: a finished rumble does not repeat its "off".
    EXPECT_EQ(input.Motors.size(), 4u);
    // Stopping the player's rumble: none left, then one.
    EXPECT_FALSE(rumble.StopVibration(handle));
    ASSERT_TRUE(rumble.Play(handle, 2, 255));
    EXPECT_TRUE(rumble.StopVibration(handle));
    EXPECT_EQ(input.Motors.back(), (RumbleMotor{2, 0, 0}));
    // The player is deleted while handle still refers to it, so the later Play has to notice that
    // the object is gone.
    classes.DeleteHandle(made);
    gData.ClassMgr = saved;
    EXPECT_FALSE(rumble.Play(handle, 1, 255)) << "a player that is gone has no remote";
    // The same through the script manager's forwarding needs a main player: none here, nothing.
    scripts.PlayVibration(0, 1, 255.0f);
    EXPECT_EQ(rumble.GetNbRunning(), 0);
}

TEST_F(VibrationTest, StopAllBlocksPlayForNineTenthsOfASecondOfActiveUpdates) {
    rumble.StopAllVibrations();
    EXPECT_EQ(rumble.PlayBlockTime, 1.0f);
    // After each step 0.8, 0.6, 0.4 and 0.2 of the block are left, all refused. The fifth step
    // brings it to about 0. The steps keep clear of the exact limit, where rounding could decide.
    for (s32 i = 0; i < 4; ++i) {
        rumble.Update(0.2f);
        EXPECT_FALSE(rumble.PlayOnPad(0, 1, 255)) << i;
    }
    rumble.Update(0.2f);
    EXPECT_TRUE(rumble.PlayOnPad(0, 1, 255));
    // Reset lifts the block at once.
    rumble.StopAllVibrations();
    EXPECT_FALSE(rumble.PlayOnPad(0, 1, 255));
    // Reset also clears the block time, so no update is needed before the next play.
    rumble.Reset();
    EXPECT_TRUE(rumble.IsActive());
    EXPECT_TRUE(rumble.PlayOnPad(0, 1, 255));
}

TEST_F(VibrationTest, PlayIsRefusedWhileDisabledDuringAFadeForAnAbsentRemoteOrAnUnknownCurve) {
    struct Row {
        const char* what;
        bool enabled;
        f32 fade;
        s32 pad;
        s32 id;
        bool started;
    };
    input.Unplug(3);
    // Each refused row differs from the first, accepted one in a single field, so that field is
    // the cause. 0.9 and 0.95 lie on the two sides of the fade limit.
    const Row rows[] = {
        {"accepted", true, 1.0f, 0, 2, true},
        {"disabled", false, 1.0f, 0, 2, false},
        {"fade at 0.9", true, 0.9f, 0, 2, false},
        {"no fade yet", true, -1.0f, 0, 2, false},
        {"fade at 0.95", true, 0.95f, 0, 2, true},
        {"absent remote", true, 1.0f, 3, 2, false},
        {"no such device", true, 1.0f, 4, 2, false},
        {"no pad", true, 1.0f, -1, 2, false},
        {"curve 7", true, 1.0f, 0, 7, false},
        {"curve -1", true, 1.0f, 0, -1, false},
    };
    for (const Row& r : rows) {
        rumble.StopAllVibrations();
        // StopAllVibrations has just set the block time to 1.0; left there, it would refuse every
        // row, the accepted ones too.
        rumble.PlayBlockTime = 0.0f;
        input.Motors.clear();
        rumble.Enabled = r.enabled;
        SetFade(r.fade);
        EXPECT_EQ(rumble.PlayOnPad(r.pad, r.id, 255), r.started) << r.what;
        EXPECT_EQ(rumble.GetNbRunning(), r.started ? 1 : 0) << r.what;
        // Even an accepted play sends nothing by itself: the motor is first driven by the next
        // Update.
        EXPECT_TRUE(input.Motors.empty()) << r.what;
    }
    // No script manager: no fade has happened.
    gData.ScriptMgr = nullptr;
    rumble.Enabled = true;
    // The last row left the block time at 0 and the fade at 1.0, so the absent script manager is
    // the only reason to refuse.
    EXPECT_FALSE(rumble.PlayOnPad(0, 1, 255));
}

TEST_F(VibrationTest, PrioritiesReplaceOrKeepTheRunningRumbleOfARemote) {
    ASSERT_TRUE(rumble.PlayOnPad(1, 3, 200));
    // Moves the running curve away from 0, so that the Elapsed of 0.0 checked below proves a
    // restart.
    rumble.Update(0.5f);
    input.Motors.clear();
    // Lower: refused, the running one goes on.
    EXPECT_FALSE(rumble.PlayOnPad(1, 1, 100));
    EXPECT_TRUE(input.Motors.empty());
    // Equal: motor off, then the new curve from 0.0.
    EXPECT_TRUE(rumble.PlayOnPad(1, 3, 200));
    // Replacing sends only the "off" of the old rumble. The new curve's strength follows with the
    // next Update, and the remote still has one rumble, not two.
    EXPECT_EQ(input.Motors, (std::vector<RumbleMotor>{{1, 0, 0}}));
    EXPECT_EQ(rumble.GetNbRunning(), 1);
    const s32 slot = rumble.Vibrations.FindFirst();
    EXPECT_EQ(rumble.Vibrations[slot].Elapsed, 0.0f);
    rumble.Update(0.1f);
    EXPECT_EQ(input.Motors.back(), (RumbleMotor{1, 255, 1}));
    // Stopping a remote without a rumble answers false.
    EXPECT_FALSE(rumble.StopVibrationOnPad(0));
    EXPECT_TRUE(rumble.StopVibrationOnPad(1));
    EXPECT_EQ(input.Motors.back(), (RumbleMotor{1, 0, 0}));
    EXPECT_EQ(rumble.GetNbRunning(), 0);
}

TEST_F(VibrationTest, TwoRemotesAdvanceInTheSameFrameWhenOneEnds) {
    ASSERT_TRUE(rumble.PlayOnPad(0, 1, 255));
    ASSERT_TRUE(rumble.PlayOnPad(1, 2, 255));
    rumble.Update(0.1f);
    input.Motors.clear();
    // The first slot is freed while the running rumbles are being walked; the second must still
    // get its step in this same update.
    rumble.Update(0.15f);  // curve 1 ends (0.25 >= 0.2); curve 2 at 0.25: 200
    EXPECT_EQ(input.Motors, (std::vector<RumbleMotor>{{0, 0, 0}, {1, 200, 1}}));
    EXPECT_EQ(rumble.GetNbRunning(), 1);
}

TEST_F(VibrationTest, TheLoopingCurveWrapsAndNeverEndsByItself) {
    ASSERT_TRUE(rumble.PlayOnPad(0, 0, 255));
    rumble.Update(1.0f);
    rumble.Update(1.5f);  // 2.5 wraps to 0.5: 10 - 8 * 0.5 = 6
    // Curve 0 has no flag keys, so the flag keeps its starting value, 0 here, although the
    // strength is 6.
    EXPECT_EQ(input.Motors.back(), (RumbleMotor{0, 6, 0}));
    EXPECT_EQ(rumble.GetNbRunning(), 1);
}

TEST_F(VibrationTest, StopAllAndDeactivationStopEveryMotor) {
    for (s32 pad = 0; pad < 4; ++pad) ASSERT_TRUE(rumble.PlayOnPad(pad, 3, 255));
    rumble.Update(0.1f);
    input.Motors.clear();
    rumble.StopAllVibrations();
    EXPECT_EQ(input.Motors, (std::vector<RumbleMotor>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(rumble.GetNbRunning(), 0);
    // Lifts the block that StopAllVibrations has just set, otherwise the four plays below would be
    // refused.
    rumble.PlayBlockTime = 0.0f;
    for (s32 pad = 0; pad < 4; ++pad) ASSERT_TRUE(rumble.PlayOnPad(pad, 3, 255));
    input.Motors.clear();
    rumble.Deactivate();
    EXPECT_EQ(input.Motors, (std::vector<RumbleMotor>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(rumble.PlayBlockTime, 0.0f) << "deactivation leaves the block time alone";
}

TEST_F(VibrationTest, SteadyPlayAllocatesNothingAfterWarmUp) {
    ASSERT_TRUE(rumble.PlayOnPad(0, 3, 255));
    // One play and one update let the pool and the lists reach their working size before the spy
    // starts to record.
    rumble.Update(0.1f);
    ZAllocSpy spy;
    for (s32 i = 0; i < 1000; ++i) {
        // Pads 0 and 1 take turns with curves 1 to 3 at equal priority, so each play is accepted.
        // A pad is restarted every two steps, after 0.1, before even the shortest curve ends: the
        // loop mostly exercises the replacement of a running rumble.
        ASSERT_TRUE(rumble.PlayOnPad(i % 2, 1 + i % 3, 255));
        rumble.Update(0.05f);
    }
    EXPECT_TRUE(spy.Calls.empty()) << spy.Calls.size();
}

// The same rumble over the real input class and the host's simulated pads, so the check reaches
// the motor itself. The base class is set up first and torn down last, because the input works on
// top of its pads.
class VibrationRemoteTest : public ScriptedPads {
protected:
    void SetUp() override {
        ScriptedPads::SetUp();
        gData.ScriptMgr = &scripts;
        scripts.GetHVBGameMgr()->LastFadeFactor = 1.0f;
        KillHomeButtonMgr();
        // Remembers whether a console existed before input.Init, so that TearDown deletes only one
        // that appeared during the test.
        hadConsole = gData.Cons != nullptr;
        ASSERT_TRUE(input.Init());
        gData.InputMgr = &input;
        rumble.Init();
    }
    void TearDown() override {
        gData.InputMgr = nullptr;
        gData.ScriptMgr = nullptr;
        input.Shut();
        if (!hadConsole) {
            delete gData.Cons;
            gData.Cons = nullptr;
        }
        ScriptedPads::TearDown();
    }
    // One game frame: the frame counter first, then the input, then the rumble, which thus sees
    // the remotes' state of the same frame.
    void Frame(f32 dt) {
        ++s_Frame;
        input.UpdateInput(dt);
        rumble.Update(dt);
    }
    ScriptManager_G scripts;
    RVInput_Z input;
    VibrationManager_C rumble;
    bool hadConsole = false;
};

TEST_F(VibrationRemoteTest, TheLongestCurveRunsChannelZerosMotorUntilItEnds) {
    // The remote must have been read once before the play, since a rumble for an absent remote is
    // refused.
    Frame(0.1f);
    ASSERT_EQ(input.GetDeviceStatus(0, 1), INPUT_DEVICE_OK);
    ASSERT_TRUE(rumble.PlayOnPad(0, 3, 255));
    Frame(0.1f);
    EXPECT_TRUE(PADHostGetMotor(0));
    EXPECT_GE(PADHostGetMotorSwitches(0), 1u);
    // With the frame above this makes ten steps, 1.0 of the curve's 1.2, so it must still be
    // running.
    for (s32 i = 0; i < 9; ++i) Frame(0.1f);  // 1.0 s
    EXPECT_EQ(rumble.GetNbRunning(), 1);
    // Two steps reach 1.2 on paper. The third allows for the rounding of summed 0.1f steps, and
    // the loop stops as soon as the rumble has ended.
    for (s32 i = 0; i < 3 && rumble.GetNbRunning(); ++i) Frame(0.1f);
    EXPECT_EQ(rumble.GetNbRunning(), 0);
    EXPECT_FALSE(PADHostGetMotor(0));
}

}  // namespace
