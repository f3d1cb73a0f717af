// The overlay layer's fades, strips and sepia at the fixed step of 1/50 s: level curves, kinds,
// the messages owed to the agents that asked, the music volume rule and the quads drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/Viewport_Z.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {
// Two distinct message numbers, so that a count taken for one never picks up a message sent with
// the other.
constexpr int kFadeMsg = 122;
constexpr int kOtherMsg = 77;
}  // namespace

// Follows one fade through its three measures: elapsed time, level and drawn alpha. The level is
// the elapsed time over nine tenths of the duration, and the alpha is 1.2 times the level, capped
// at 1, so the picture is opaque well before the state changes.
TEST_F(OverlayTest, ATwoSecondFadeToBlackFollowsItsCurve) {
    Ready();
    OverlayTestAgent* agent = NewAgent();
    // The arguments after the duration are the agent, its message and the message's value, then
    // three flags: restart from clear, white instead of black, and keep between the strips.
    Layer->StartFadeToBlack(2.0f, HandleOf(agent), kFadeMsg, 5.0f, false, false, false);
    // The message is timed at the call, due when the picture is expected covered.
    f32 delay = -1.0f;
    // The start has already handed the message to the timed queue, which is why FadeAgent is empty
    // two lines on and the end of the fade has nothing left to send.
    EXPECT_EQ(Timed(kFadeMsg, &delay), 1);
    EXPECT_FLOAT_EQ(delay, 2.0f);
    EXPECT_FALSE(Layer->FadeAgent.IsValid());
    EXPECT_EQ(Layer->FadeState, FADE_TO_BLACK);
    Frames(1);  // the first update does not advance
    EXPECT_EQ(Layer->FadeElapsed, 0.0f);
    EXPECT_EQ(Layer->FadeLevel, 0.0f);
    Frames(45);
    // 45 advancing steps make 0.9 s, and 0.9 / (0.9 * 2.0) is 0.5. The quad drawn below then has
    // alpha 1.2 * 0.5 = 0.6.
    EXPECT_NEAR(Layer->FadeLevel, 0.5f, 1e-4);
    // The recorder keeps adding calls, so it is emptied before each draw; otherwise the quad count
    // would include earlier pictures.
    rdr.Calls.clear();
    Layer->Draw(rdr.GetViewport(6));
    auto quads = rdr.Of("Quad");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].Top.a, 0.6f, 1e-4);
    EXPECT_EQ(quads[0].Top.r, 0.0f);
    EXPECT_EQ(quads[0].P0.x, 0.0f);
    EXPECT_EQ(quads[0].P1.x, 640.0f);
    EXPECT_EQ(quads[0].P1.y, 480.0f);
    EXPECT_FLOAT_EQ(quads[0].Z, 0.05f);
    // Opaque from 1.5 s on.
    s32 frame = 46;
    f32 opaqueAt = -1.0f;
    // The bound of 200 frames ends the loop if the state never changes, so a broken fade fails the
    // checks below instead of hanging the test.
    while (Layer->FadeState == FADE_TO_BLACK && frame < 200) {
        Frames(1);
        ++frame;
        rdr.Calls.clear();
        Layer->Draw(rdr.GetViewport(6));
        // Only the first opaque frame is kept. The level there is 1.5 / 1.8 = 0.833, and 1.2 times
        // that reaches 1.
        if (opaqueAt < 0.0f && rdr.Of("Quad")[0].Top.a == 1.0f) opaqueAt = Layer->FadeElapsed;
        if (Layer->FadeState == FADE_TO_BLACK) {
            EXPECT_LE(Layer->FadeElapsed, 2.0f);
        }
    }
    EXPECT_NEAR(opaqueAt, 1.5f, kStep + 1e-4);
    EXPECT_GE(opaqueAt, 1.5f - 1e-4);
    // Completion needs the elapsed time to pass the duration, not just reach it. The elapsed time
    // is then clamped to exactly 2 s.
    EXPECT_EQ(Layer->FadeState, FADE_BLACK);
    EXPECT_EQ(Layer->FadeLevel, 1.0f);
    EXPECT_TRUE(Layer->IsBlackScreen());
    // The update that turned it to black was the first whose elapsed time passed 2 s.
    EXPECT_EQ(Layer->FadeElapsed, 2.0f);
    EXPECT_EQ(frame, 1 + 100 + 1);  // 100 advancing steps reach 2 s within rounding; the next passes it
    EXPECT_EQ(Received(agent, kFadeMsg), 0);  // only the timed copy
}

// Unlike a fade to black, this one keeps its agent until the end and sends directly, so nothing is
// found in the timed queue at the start.
TEST_F(OverlayTest, AFadeFromBlackHoldsItsFirstTenthAndThenSendsItsMessage) {
    Ready();
    OverlayTestAgent* agent = NewAgent();
    Layer->SetBlackScreen();
    Layer->StartFadeFromBlack(1.0f, HandleOf(agent), kFadeMsg, 3.0f, false, false, false);
    EXPECT_EQ(Timed(kFadeMsg), 0);
    Frames(1);  // skipped
    Frames(5);  // 0.1 s
    EXPECT_EQ(Layer->FadeLevel, 1.0f);
    Frames(5);  // 0.2 s
    // The level stays 1 for a tenth of the duration, then falls over the other nine tenths: at 0.2
    // s it is 1 - (0.2 - 0.1) / 0.9 = 0.889.
    EXPECT_NEAR(Layer->FadeLevel, 1.0f - 0.1f / 0.9f, 1e-4);
    // This brings the advancing steps to 50, which is 1 s within rounding. The duration is reached
    // but not passed, so the message is still owed.
    Frames(40);
    EXPECT_EQ(Received(agent, kFadeMsg), 0);
    Frames(11);
    EXPECT_EQ(Layer->FadeState, FADE_NONE);
    EXPECT_EQ(Layer->FadeLevel, 0.0f);
    f32 value = 0.0f;
    EXPECT_EQ(Received(agent, kFadeMsg, &value), 1);
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(Layer->FadeAgent.IsValid());
}

// Covers zero and negative durations, with and without a time step. A zero step with a zero
// duration is the case where a plain division would be 0 / 0, giving NaN.
TEST_F(OverlayTest, FadesOfNoDurationCompleteOnTheNextUpdateWithoutNaN) {
    struct Case {
        bool ToBlack;
        f32 Duration;
        f32 Dt;
        u32 End;
        f32 Level;
    } cases[] = {{true, 0.0f, 0.0f, FADE_BLACK, 1.0f},  {true, -1.0f, 0.0f, FADE_BLACK, 1.0f},
                 {true, 0.0f, kStep, FADE_BLACK, 1.0f}, {false, 0.0f, 0.0f, FADE_NONE, 0.0f},
                 {false, -0.5f, 0.0f, FADE_NONE, 0.0f}, {false, 0.0f, kStep, FADE_NONE, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ToBlack << " " << c.Duration << " " << c.Dt);
        Ready();
        if (!c.ToBlack) Layer->SetBlackScreen();
        OverlayTestAgent* agent = NewAgent();
        if (c.ToBlack) {
            Layer->StartFadeToBlack(c.Duration, HandleOf(agent), kFadeMsg, 0.0f, false, false, false);
            // Level 1 at once; the message scheduled with no delay, never in the past.
            EXPECT_EQ(Layer->FadeLevel, 1.0f);
            f32 delay = -1.0f;
            EXPECT_EQ(Timed(kFadeMsg, &delay), 1);
            EXPECT_EQ(delay, 0.0f);
        } else {
            Layer->StartFadeFromBlack(c.Duration, HandleOf(agent), kFadeMsg, 0.0f, false, false, false);
        }
        // The first update after a start does not advance, so completion is expected from the
        // second, even when both carry a step of zero.
        Layer->Update(c.Dt);  // skipped
        Layer->Update(c.Dt);
        EXPECT_EQ(Layer->FadeState, c.End);
        EXPECT_EQ(Layer->FadeLevel, c.Level);
        EXPECT_FALSE(std::isnan(Layer->FadeLevel));
        if (!c.ToBlack) {
            EXPECT_EQ(Received(agent, kFadeMsg), 1);
        }
        for (const ABC_Message* m = scripts->GetTimedMessages(); m; m = m->Next) EXPECT_GE(m->Time, 0.0f);
        // The timed copy is still queued after a fade to black. Removing it keeps the count of one
        // true for the next row, which starts its own fade with the same message.
        scripts->FlushTimedMessagesTo(agent, kFadeMsg);
    }
}

TEST_F(OverlayTest, AFadeToBlackFromAPartialLevelContinuesFromIt) {
    Ready();
    // State and level are set by hand to stand for a fade from black that is interrupted partway.
    Layer->FadeState = FADE_FROM_BLACK, Layer->FadeLevel = 0.4f;
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    // The start turns the level back into elapsed time as level times duration, 0.4 * 1.0 = 0.4 s,
    // and drops the skipped update. The next step gives 0.42 / 0.9 = 0.467.
    EXPECT_NEAR(Layer->FadeElapsed, 0.4f, 1e-6);
    EXPECT_EQ(Layer->FadeSkipNext, 0);
    Frames(1);  // advances at once
    EXPECT_NEAR(Layer->FadeLevel, (0.4f + kStep) / 0.9f, 1e-5);
    // A covered picture completes on the next update.
    Layer->FadeState = FADE_TO_BLACK, Layer->FadeLevel = 1.0f;
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    Frames(1);
    EXPECT_EQ(Layer->FadeState, FADE_BLACK);
    // A restart starts over from clear.
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, true, false, false);
    EXPECT_EQ(Layer->FadeLevel, 0.0f);
    EXPECT_EQ(Layer->FadeSkipNext, 1);
}

// The elapsed time of a fade from black is seeded with (1 - level) * duration. On a clear picture
// the level is 0, so the whole second counts as spent and the first update ends the fade.
TEST_F(OverlayTest, AFadeFromBlackOnAClearPictureCompletesAtOnceAndSends) {
    Ready();
    OverlayTestAgent* agent = NewAgent();
    Layer->StartFadeFromBlack(1.0f, HandleOf(agent), kFadeMsg, 0.0f, false, false, false);
    EXPECT_EQ(Layer->FadeElapsed, 1.0f);
    Frames(1);
    EXPECT_EQ(Layer->FadeState, FADE_NONE);
    EXPECT_EQ(Received(agent, kFadeMsg), 1);
}

// The layer remembers one agent, message and value at a time. A start that would replace them must
// first hand on the pending message, or the first agent would wait for ever.
TEST_F(OverlayTest, APendingNotificationGoesOutWhenAnotherAgentAsks) {
    Ready();
    OverlayTestAgent* first = NewAgent();
    OverlayTestAgent* second = NewAgent();
    Layer->SetBlackScreen();
    Layer->StartFadeFromBlack(1.0f, HandleOf(first), kFadeMsg, 1.0f, false, false, false);
    Frames(11);
    const f32 elapsed = Layer->FadeElapsed;
    // A half-covered picture makes the arithmetic plain: whatever duration is asked for next, half
    // of it counts as already elapsed.
    Layer->FadeLevel = 0.5f;
    // The same agent, message and value: nothing more is sent.
    Layer->StartFadeFromBlack(1.0f, HandleOf(first), kFadeMsg, 1.0f, false, false, false);
    EXPECT_EQ(Timed(kFadeMsg), 0);
    Layer->StartFadeFromBlack(2.0f, HandleOf(second), kOtherMsg, 0.0f, false, false, false);
    f32 delay = -1.0f;
    EXPECT_EQ(Timed(kFadeMsg, &delay), 1);
    // The displaced message is timed for the end of the new fade, not the old one: 2 s less the
    // half already counted as elapsed leaves 1 s.
    EXPECT_FLOAT_EQ(delay, 2.0f - 0.5f * 2.0f);
    EXPECT_EQ(Layer->FadeAgent, HandleOf(second));
    (void)elapsed;
    // A notification owed to an agent that is gone is skipped.
    Layer->FadeLevel = 0.5f;
    OverlayTestAgent* gone = NewAgent();
    Layer->StartFadeFromBlack(2.0f, HandleOf(gone), kOtherMsg, 0.0f, false, false, false);
    // The agent is destroyed while the layer still holds its handle. The entry is popped as well,
    // so that Agents keeps no handle to a deleted object.
    gData.ClassMgr->DeleteHandle(Agents.back());
    Agents.pop_back();
    // Asks for the owed message to be sent although its receiver no longer exists; the handle has
    // to be resolved and found empty before sending.
    Layer->DisableFade(true);
    EXPECT_EQ(Layer->FadeState, FADE_NONE);
}

// Blocking works through the hold time that delays a fade. Near 1e12 neighbouring f32 values are
// 65536 apart, so taking away a step of 0.02 leaves the value unchanged and the hold does not wear
// down.
TEST_F(OverlayTest, ABlockedFaderHoldsTheFadeUntilReleased) {
    Ready();
    Layer->SetBlockFader(true);
    EXPECT_EQ(Layer->FadeHoldTime, 1e12f);
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    EXPECT_EQ(Layer->FadeState, FADE_TO_BLACK);
    EXPECT_EQ(Layer->FadeHoldTime, 1e12f);
    // Counted after the start, which may set the volume itself. From here on, a held fade must not
    // touch the volume.
    const size_t volumes = Layer->Volumes.size();
    Frames(30);
    EXPECT_EQ(Layer->FadeElapsed, 0.0f);
    EXPECT_EQ(Layer->FadeLevel, 0.0f);
    EXPECT_EQ(Layer->Volumes.size(), volumes);
    Layer->SetBlockFader(false);
    EXPECT_EQ(Layer->FadeHoldTime, 0.0f);
    Frames(2);
    EXPECT_GT(Layer->FadeElapsed, 0.0f);
    // A positive delay counts down before the elapsed time moves.
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, true, false, false);
    // At 0.02 s a step, a hold of 0.05 s needs three updates to run out, so the elapsed time is
    // still zero after them and has moved two updates later.
    Layer->FadeHoldTime = 0.05f;
    Frames(3);
    EXPECT_EQ(Layer->FadeElapsed, 0.0f);
    Frames(2);
    EXPECT_GT(Layer->FadeElapsed, 0.0f);
}

TEST_F(OverlayTest, TheStreamingHoldKeepsAFadeFromBlackCovered) {
    Ready();
    Layer->HoldFadeWhileStreaming = 1;
    Layer->Streaming = true;
    Layer->SetBlackScreen();
    Layer->StartFadeFromBlack(0.5f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    // 100 updates are 2 s, four times the fade's duration, so only the hold can explain a picture
    // that is still fully covered.
    Frames(100);
    EXPECT_EQ(Layer->FadeState, FADE_FROM_BLACK);
    EXPECT_EQ(Layer->FadeLevel, 1.0f);
    EXPECT_EQ(Layer->FadeElapsed, 0.0f);
    Layer->Streaming = false;
    // 24 steps are at most 0.48 s, just short of the 0.5 s duration. The time spent streaming
    // therefore did not count towards the fade.
    Frames(24);  // then its whole duration
    EXPECT_EQ(Layer->FadeState, FADE_FROM_BLACK);
    EXPECT_LT(Layer->FadeLevel, 0.1f);
    Frames(2);
    EXPECT_EQ(Layer->FadeState, FADE_NONE);
    // A fade to black is not held.
    Layer->Streaming = true;
    // The same streaming flag is up, yet ten updates move the level off 0. The hold applies to
    // uncovering the picture, not to covering it.
    Layer->StartFadeToBlack(0.5f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    Frames(10);
    EXPECT_GT(Layer->FadeLevel, 0.0f);
    EXPECT_LT(Layer->FadeLevel, 1.0f);
}

// The debug flag changes only the colour drawn: the state stays a black kind. It gives way while
// PlayingRtc is set, whereas a fade asked for as white is white in either case.
TEST_F(OverlayTest, WhiteKindsAndTheDebugFlagDrawWhite) {
    struct Case {
        bool White;
        bool Debug;
        bool Rtc;
        f32 Colour;
    } cases[] = {{false, false, false, 0.0f}, {true, false, false, 1.0f}, {false, true, false, 1.0f},
                 {false, true, true, 0.0f}, {true, true, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.White << c.Debug << c.Rtc);
        Ready();
        GLB_DebugWhiteFade = c.Debug;
        RtcScriptAgent_G::PlayingRtc = c.Rtc ? 1 : 0;
        Layer->StartFadeToBlack(0.2f, BaseObject_ZHdl(), 0, 0.0f, true, c.White, false);
        EXPECT_EQ(Layer->FadeState, c.White ? FADE_TO_WHITE : FADE_TO_BLACK);
        // One skipped update, ten steps up to 0.2 s and one that passes it make the twelve needed
        // to reach the covered state.
        Frames(12);
        EXPECT_EQ(Layer->FadeState, c.White ? FADE_WHITE : FADE_BLACK);
        rdr.Calls.clear();
        Layer->Draw(rdr.GetViewport(6));
        const auto quads = rdr.Of("Quad");
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].Top.r, c.Colour);
        EXPECT_EQ(quads[0].Top.b, c.Colour);
        Layer->StartFadeFromBlack(0.2f, BaseObject_ZHdl(), 0, 0.0f, false, c.White, false);
        EXPECT_EQ(Layer->FadeState, c.White ? FADE_FROM_WHITE : FADE_FROM_BLACK);
        // Both globals outlive the row, so they are put back for the next one and for the white
        // screen checks after the loop.
        GLB_DebugWhiteFade = 0;
        RtcScriptAgent_G::PlayingRtc = 0;
    }
    // The white screen at once; a pending fade-to-white message goes out first.
    OverlayTestAgent* agent = NewAgent();
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, true, true, false);
    // The agent is planted by hand because starting a fade to a covered picture times its message
    // and clears FadeAgent, leaving nothing owed.
    Layer->FadeAgent = HandleOf(agent), Layer->FadeMsg = kFadeMsg;
    Layer->SetWhiteScreen();
    EXPECT_EQ(Received(agent, kFadeMsg), 1);
    EXPECT_EQ(Layer->FadeState, FADE_WHITE);
    EXPECT_EQ(Layer->FadeLevel, 1.0f);
    // With fades switched off nothing is drawn.
    b_NoFadeAndStrip = 1;
    rdr.Calls.clear();
    Layer->Draw(rdr.GetViewport(6));
    // The level is still 1 here, so the empty list comes from the switch and not from a picture
    // that is clear.
    EXPECT_TRUE(rdr.Of("Quad").empty());
}

// The viewport is made 320 by 240, a size at which a running fade leaves the volume alone. The
// volumes recorded below can then come only from the two immediate calls.
TEST_F(OverlayTest, BlackScreenAndDisableFadeSendWhatIsOwedAndAlwaysSetTheVolume) {
    Ready();
    rdr.GetViewport(6)->SetPosAndSize(0, 0, 320, 240);
    Layer->ActivateDatas(6);
    OverlayTestAgent* agent = NewAgent();
    // Through the real game manager too.
    scripts->GetHVBGameMgr()->SetFadeVolume(0.5f);
    Layer->FadeState = FADE_TO_BLACK, Layer->FadeAgent = HandleOf(agent), Layer->FadeMsg = kFadeMsg;
    Layer->Volumes.clear();
    Layer->SetBlackScreen();
    EXPECT_EQ(Received(agent, kFadeMsg), 1);
    EXPECT_EQ(Layer->Volumes, (std::vector<f32>{0.0f}));
    EXPECT_EQ(Layer->FadeState, FADE_BLACK);
    EXPECT_FALSE(Layer->FadeAgent.IsValid());
    Layer->FadeAgent = HandleOf(agent), Layer->FadeMsg = kOtherMsg;
    // The argument decides whether an owed message is sent. With false nothing goes out, so the
    // agent is planted again for the call with true.
    Layer->DisableFade(false);
    EXPECT_EQ(Received(agent, kOtherMsg), 0);
    Layer->FadeAgent = HandleOf(agent), Layer->FadeMsg = kOtherMsg;
    Layer->DisableFade(true);
    EXPECT_EQ(Received(agent, kOtherMsg), 1);
    // One 0 from the black screen, then a 1 from each DisableFade: the volume is set whether or
    // not a message was sent.
    EXPECT_EQ(Layer->Volumes, (std::vector<f32>{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Layer->FadeState, FADE_NONE);
    EXPECT_EQ(Layer->FadeLevel, 0.0f);
    EXPECT_FALSE(Layer->IsBlackScreen());
}

// Both limits are strict: the width must be above 600 and the height above 400. 601 by 401
// follows, while 600 by 480 and 640 by 400 do not.
TEST_F(OverlayTest, TheVolumeFollowsOnlyOnLargeViewportsOutsideCutscenes) {
    struct Case {
        s32 W, H;
        bool Rtc;
        bool Follows;
    } cases[] = {{601, 401, false, true}, {640, 480, false, true}, {600, 480, false, false},
                 {640, 400, false, false}, {320, 240, false, false}, {640, 480, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " " << c.Rtc);
        Ready();
        rdr.GetViewport(6)->SetPosAndSize(0, 0, c.W, c.H);
        // Activation reads the viewport's rectangle into the layer, so the new size must be set
        // before this call or the rule would be judged on the old one.
        Layer->ActivateDatas(6);
        RtcScriptAgent_G::PlayingRtc = c.Rtc ? 1 : 0;
        Layer->Volumes.clear();
        Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        Frames(10);
        if (c.Follows) {
            ASSERT_EQ(Layer->Volumes.size(), 10u);  // the start, then each advancing update
            EXPECT_EQ(Layer->Volumes.front(), 1.0f);
            // Nine advancing steps are 0.18 s, which gives level 0.18 / 0.9 = 0.2 and volume 0.8.
            EXPECT_NEAR(Layer->Volumes.back(), 1.0f - Layer->FadeLevel, 1e-6);
        } else {
            EXPECT_TRUE(Layer->Volumes.empty());
        }
        RtcScriptAgent_G::PlayingRtc = 0;
        Layer->DisableFade(false);
    }
}

TEST_F(OverlayTest, TheFadeVolumeReachesTheGameManager) {
    // The plain layer, not the recording one: its volume goes to the game manager.
    struct PlainLayer : BaseInGameDatas_G {
        static BaseObject_Z* New() { return new PlainLayer; }
        bool HasMainPlayer() override { return false; }
    };
    gData.ClassMgr->RegisterClass("OverlayPlainLayer", "InGameDatas", &PlainLayer::New);
    BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("OverlayPlainLayer"));
    auto* plain = static_cast<PlainLayer*>(h.GetPtr());
    ASSERT_NE(plain, nullptr);
    plain->ActivateDatas(6);
    plain->SetBlackScreen();
    EXPECT_EQ(scripts->GetHVBGameMgr()->GetFadeVolume(), 0.0f);
    plain->StartFadeFromBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    // One skipped update and 30 steps give 0.6 s. The level is then 1 - 0.5 / 0.9 = 0.444, and the
    // volume about 0.556.
    for (s32 i = 0; i < 31; ++i) plain->Update(kStep);
    EXPECT_NEAR(scripts->GetHVBGameMgr()->GetFadeVolume(), 1.0f - plain->FadeLevel, 1e-6);
    EXPECT_GT(scripts->GetHVBGameMgr()->GetFadeVolume(), 0.0f);
    plain->DisableFade(false);
    EXPECT_EQ(scripts->GetHVBGameMgr()->GetFadeVolume(), 1.0f);
    gData.ClassMgr->DeleteHandle(h);
}

// The strip calls take duration, size, agent, message and value. The size is a fraction of the
// viewport's height for each bar, and it moves linearly, without the held tenth of the fades.
TEST_F(OverlayTest, StripsOpenAndCloseWithOneMessageEach) {
    Ready();
    OverlayTestAgent* agent = NewAgent();
    Layer->StartStripOn(0.3f, 0.175f, HandleOf(agent), 0, 4);
    EXPECT_EQ(Layer->Hides, 1);
    EXPECT_EQ(Layer->StripState, STRIP_OPENING);
    Frames(1);  // skipped
    EXPECT_EQ(Layer->StripSize, 0.0f);
    Frames(5);
    // Five steps are 0.1 s, a third of the 0.3 s duration, so a third of 0.175 is open.
    EXPECT_NEAR(Layer->StripSize, 0.175f * 0.1f / 0.3f, 1e-5);
    // Asked again while opening: ignored.
    Layer->StartStripOn(1.0f, 0.5f, HandleOf(agent), 9, 0);
    EXPECT_EQ(Layer->StripTarget, 0.175f);
    EXPECT_EQ(Layer->Hides, 1);
    Frames(9);
    EXPECT_EQ(Layer->StripState, STRIP_OPENING);
    EXPECT_EQ(Received(agent, 0), 0);
    // The 15th step reaches 0.3 s within rounding and the 16th passes it. As with the fades,
    // passing the duration is what ends the movement and sends the message.
    Frames(2);
    EXPECT_EQ(Layer->StripState, STRIP_OPEN);
    EXPECT_EQ(Layer->StripSize, 0.175f);
    f32 value = 0.0f;
    EXPECT_EQ(Received(agent, 0, &value), 1);  // message 0 is sent too
    EXPECT_EQ(value, 4.0f);
    Frames(10);
    EXPECT_EQ(Received(agent, 0), 1);  // once
    Layer->StartStripOn(0.3f, 0.3f, HandleOf(agent), 5, 0);  // open: ignored
    EXPECT_EQ(Layer->StripSize, 0.175f);
    // The bars at depth 0.051, the fade between them.
    Layer->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, true);
    rdr.Calls.clear();
    // The bars have their own draw call, made before the layer's. That order puts them in quads 0
    // and 1 and the fade in quad 2.
    Layer->DrawStrip(rdr.GetViewport(6));
    Layer->Draw(rdr.GetViewport(6));
    auto quads = rdr.Of("Quad");
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].Z, 0.051f);
    EXPECT_EQ(quads[0].P0.y, 0.0f);
    // With 480 lines each bar is 84 high: the top one covers 0 to 84, the bottom one 396 to 480,
    // and the fade fills 84 to 396.
    EXPECT_FLOAT_EQ(quads[0].P1.y, 480.0f * 0.175f);
    EXPECT_FLOAT_EQ(quads[1].P0.y, 480.0f - 480.0f * 0.175f);
    EXPECT_EQ(quads[1].P1.y, 480.0f);
    EXPECT_EQ(quads[1].Top.a, 1.0f);
    EXPECT_FLOAT_EQ(quads[2].P0.y, 480.0f * 0.175f);
    EXPECT_FLOAT_EQ(quads[2].P1.y, 480.0f - 480.0f * 0.175f);
    EXPECT_FLOAT_EQ(quads[2].Z, 0.05f);
    // Closing always restarts from the given size and ends in state 0 with its message.
    Layer->StartStripOff(0.2f, 0.175f, HandleOf(agent), 6, 0);
    Frames(1);
    EXPECT_EQ(Layer->StripState, STRIP_CLOSING);
    Frames(5);
    EXPECT_NEAR(Layer->StripSize, 0.175f - 0.175f * 0.1f / 0.2f, 1e-5);
    Frames(6);
    EXPECT_EQ(Layer->StripState, STRIP_CLOSED);
    EXPECT_EQ(Layer->StripSize, 0.0f);
    EXPECT_EQ(Received(agent, 6), 1);
    rdr.Calls.clear();
    Layer->DrawStrip(rdr.GetViewport(6));
    EXPECT_TRUE(rdr.Calls.empty());
}

// Zero is a special case handled inside the start call: the strips jump to their end and the
// message is dropped. A negative close is not caught there, so it runs through the updates and
// does send.
TEST_F(OverlayTest, StripMovementsWithoutDurationSendNothingButANegativeCloseDoes) {
    Ready();
    OverlayTestAgent* agent = NewAgent();
    Layer->StartStripOn(0.0f, 0.2f, HandleOf(agent), 1, 0);
    EXPECT_EQ(Layer->StripState, STRIP_OPEN);
    EXPECT_EQ(Layer->StripSize, 0.2f);
    Layer->StartStripOff(0.0f, 0.2f, HandleOf(agent), 2, 0);
    EXPECT_EQ(Layer->StripState, STRIP_CLOSED);
    EXPECT_EQ(Layer->StripSize, 0.0f);
    Frames(3);
    EXPECT_EQ(Received(agent, 1), 0);
    EXPECT_EQ(Received(agent, 2), 0);
    Layer->StartStripOff(-1.0f, 0.2f, HandleOf(agent), 3, 0);
    EXPECT_EQ(Layer->StripState, STRIP_CLOSING);
    // This is the skipped update, so even a movement whose time is already over ends on the second
    // update.
    Frames(1);
    EXPECT_EQ(Received(agent, 3), 0);
    Frames(1);
    EXPECT_EQ(Layer->StripState, STRIP_CLOSED);
    EXPECT_EQ(Received(agent, 3), 1);
}

TEST_F(OverlayTest, AStripAgentGoneBeforeTheEndIsSkipped) {
    Ready();
    OverlayTestAgent* agent = NewAgent();
    Layer->StartStripOn(0.1f, 0.2f, HandleOf(agent), 8, 0);
    Frames(2);
    gData.ClassMgr->DeleteHandle(Agents.back());
    Agents.pop_back();
    Frames(10);
    EXPECT_EQ(Layer->StripState, STRIP_OPEN);
    // The framework's short forms: on at a size, off from the present size.
    Layer->StartStripOff(0, 0.1f, BaseObject_ZHdl(), 0, 0.0f);
    // Here 0.1 is the duration. The size to close from was not given and is taken from the open
    // strips, 0.2.
    EXPECT_EQ(Layer->StripTarget, 0.2f);
    EXPECT_FLOAT_EQ(Layer->StripDuration, 0.1f);
}

TEST_F(OverlayTest, SepiaMovesTowardsItsTargetAndTintsBetweenTheStrips) {
    Ready();
    Layer->StartSepiaFilter(0.2f, 0.5f);
    Frames(10);
    // The amount moves by one unit per second and no update is skipped: ten steps add 0.2 to the
    // starting 0.2.
    EXPECT_NEAR(Layer->SepiaAmount, 0.4f, 1e-5);
    Frames(10);
    // Ten more steps would give 0.6; the amount is clamped to the target, so it cannot overshoot
    // and swing back.
    EXPECT_EQ(Layer->SepiaAmount, 0.5f);  // stops at the target
    Layer->StopSepiaFilter(0.5f, 0.0f);
    Frames(10);
    EXPECT_NEAR(Layer->SepiaAmount, 0.3f, 1e-5);
    Layer->StartStripOn(0.0f, 0.1f);
    rdr.Calls.clear();
    Layer->Draw(rdr.GetViewport(6));
    auto quads = rdr.Of("Quad");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Top.r, 0.245f);
    EXPECT_FLOAT_EQ(quads[0].Top.g, 0.242f);
    EXPECT_FLOAT_EQ(quads[0].Top.b, 0.007f);
    EXPECT_NEAR(quads[0].Top.a, 0.3f, 1e-5);
    // Sepia leaves the bars free without needing a flag: a size of 0.1 on 480 lines gives 48 to
    // 432.
    EXPECT_FLOAT_EQ(quads[0].P0.y, 48.0f);
    EXPECT_FLOAT_EQ(quads[0].P1.y, 432.0f);
    EXPECT_EQ(quads[0].P1.x, 640.0f);
    Frames(30);
    EXPECT_EQ(Layer->SepiaAmount, 0.0f);
    rdr.Calls.clear();
    Layer->Draw(rdr.GetViewport(6));
    EXPECT_TRUE(rdr.Of("Quad").empty());
    // The logic agent's whole-number form.
    Layer->StopSepiaFilter(s32(1), s32(0));
    // No update has run since the call, so the starting amount is applied at once rather than on
    // the next frame.
    EXPECT_EQ(Layer->SepiaAmount, 1.0f);
}
