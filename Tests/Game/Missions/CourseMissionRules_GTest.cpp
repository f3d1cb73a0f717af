// The course missions' rules, without a level: the pursuer's speed, the names cut to the chase's
// fields, the raft ghost's offset correction and bank, the slide guide's step, the push-lift's
// stages and the dream's wrong-way watch, and the slide page's visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Interface/PageGlissade.h"
#include "Game/Missions/Mission_Chase.h"
#include "Game/Missions/Mission_Dream.h"
#include "Game/Missions/Mission_Glissade.h"
#include "Game/Missions/Mission_PushLift.h"
#include "Game/Missions/Mission_Raft.h"
#include "Tests/Support/AssertCapture.h"

TEST(CourseChaseRules, ThePursuerSpeedsUpBeyondTheTuningDistanceUpToThreeTimes) {
    struct Case {
        f32 distance, p, speed;
    } cases[] = {
        {2.8f, 2.0f, 1.6f}, {6.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 1.0f}, {0.0f, 2.0f, 1.0f},
        {2.0f, 2.0f, 1.0f},  // exactly P
        {4.0f, 2.0f, 2.5f},  // P + 2
        {9.0f, 2.0f, 3.0f},  // P + 4 and more
        // On the plane with a tuning distance above 4/3 the formula would run the pursuer backward.
        {0.0f, 3.0f, 1.0f}, {0.0000005f, 5.0f, 1.0f}, {0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mission_Chase::PursuerSpeed(c.distance, c.p), c.speed, 1e-5f) << c.distance << " " << c.p;
}

TEST(CourseChaseRules, ANameLongerThanItsFieldIsCutWithOneReport) {
    AssertCapture reports;
    char field[8];
    EXPECT_TRUE(Mission_Chase::CopyName(field, sizeof field, "RTC_A", "test"));
    EXPECT_STREQ(field, "RTC_A");
    EXPECT_TRUE(reports.records.empty());
    EXPECT_FALSE(Mission_Chase::CopyName(field, sizeof field, "RTC_TOO_LONG", "test"));
    EXPECT_STREQ(field, "RTC_TOO");
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_NE(reports.records[0].message.find("RTC_TOO_LONG"), std::string::npos);
    EXPECT_TRUE(Mission_Chase::CopyName(field, sizeof field, nullptr, "test"));
    EXPECT_STREQ(field, "");
}

TEST(CourseRaftRules, TheGhostsOffsetIsCorrectedInItsThreeCases) {
    struct Case {
        const char* what;
        f32 offset, along, distance, lead, step, out;
    } cases[] = {
        {"hero behind the ghost: it waits by step x distance", 0.0f, -1.0f, 5.0f, 3.0f, 0.01f, 0.05f},
        {"hero ahead within the lead: it catches up", 0.0f, 1.0f, 1.0f, 3.0f, 0.01f, 0.02f},
        {"within the larger lead of the delayed success", 0.0f, 1.0f, 4.0f, 6.0f, 0.01f, 0.02f},
        {"ahead beyond the lead, a negative offset shrinks", -0.1f, 1.0f, 4.0f, 3.0f, 0.01f, -0.11f},
        {"ahead beyond the lead, a positive offset stays", 0.1f, 1.0f, 4.0f, 3.0f, 0.01f, 0.1f},
        {"exactly at the lead counts as beyond", 0.0f, 0.0f, 3.0f, 3.0f, 0.01f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mission_Raft::CorrectOffset(c.offset, c.along, c.distance, c.lead, c.step), c.out, 1e-6f) << c.what;
}

TEST(CourseRaftRules, TheBankIsClampedAndFadesOutBeforeTheEnd) {
    EXPECT_FLOAT_EQ(Mission_Raft::GhostBank(0.1f, 0.5f), 0.1f);
    EXPECT_FLOAT_EQ(Mission_Raft::GhostBank(0.7f, 0.5f), 0.2f);
    EXPECT_FLOAT_EQ(Mission_Raft::GhostBank(-0.7f, 0.5f), -0.2f);
    EXPECT_FLOAT_EQ(Mission_Raft::GhostBank(0.7f, 0.99f), 0.2f);
    EXPECT_NEAR(Mission_Raft::GhostBank(0.7f, 0.9925f), 0.1f, 1e-5f);
    EXPECT_NEAR(Mission_Raft::GhostBank(-0.7f, 0.995f), 0.0f, 1e-6f);
}

TEST(CourseGlissadeRules, TheGuideClosesItsShareOfTheGapAndTheRateGrows) {
    f32 rate = GLISSADE_GUIDE_RATE;
    bool respawn = false;
    // One 1/60 s frame with the starting rate closes 1 - 1 / 1.1^(0.01667 / 0.033) of the gap.
    const f32 dt = 1.0f / 60.0f;
    const f32 share = 1.0f - 1.0f / std::pow(1.1f, dt / 0.033f);
    EXPECT_NEAR(share, 0.0470f, 0.0005f);
    f32 r = Mission_Glissade::StepGuide(0.2f, 0.3f, dt, 100.0f, rate, respawn);
    EXPECT_NEAR(r, 0.2f + 0.1f * share, 1e-6f);
    EXPECT_NEAR(rate, 1.1f + 0.1f * dt, 1e-6f);
    // A 0.033 s frame closes 1 - 1/1.1 (about 9 %).
    rate = 1.1f;
    EXPECT_NEAR(Mission_Glissade::StepGuide(0.0f, 1.0f, 0.033f, 100.0f, rate, respawn), 1.0f - 1.0f / 1.1f, 1e-5f);
    // The rate grows by 0.1 a second: a second later the share of a frame is larger.
    rate = 1.1f;
    for (s32 i = 0; i < 60; ++i) Mission_Glissade::StepGuide(0.5f, 0.5f, dt, 100.0f, rate, respawn);
    EXPECT_NEAR(rate, 1.2f, 1e-4f);
    // At the target (within 1e-6) it sits there; past the end it stays at 1.
    EXPECT_FLOAT_EQ(Mission_Glissade::StepGuide(0.5f, 0.5000005f, dt, 100.0f, rate, respawn), 0.5000005f);
    EXPECT_FLOAT_EQ(Mission_Glissade::StepGuide(1.0f, 1.02f, 1.0f, 100.0f, rate, respawn), 1.0f);
}

TEST(CourseGlissadeRules, AfterACheckpointTheGuideRestartsSixteenBehindTheTargetNotBeforeTheStart) {
    f32 rate = 1.5f;
    bool respawn = true;
    EXPECT_NEAR(Mission_Glissade::StepGuide(0.9f, 0.5f, 0.0f, 100.0f, rate, respawn), 0.34f, 1e-6f);
    EXPECT_FALSE(respawn);
    respawn = true;
    EXPECT_FLOAT_EQ(Mission_Glissade::StepGuide(0.9f, 0.1f, 0.0f, 100.0f, rate, respawn), 0.0f);
    // The mission's checkpoint return asks for it and resets the rate.
    Mission_Glissade slide;
    slide.GuideRate = 1.7f;
    slide.PlayerToCheckPoint(nullptr);
    EXPECT_TRUE(slide.GuideRespawn);
    EXPECT_FLOAT_EQ(slide.GuideRate, GLISSADE_GUIDE_RATE);
}

namespace {
// Presses spread evenly over a time at a frame step of 1/60 s; answers whether the lift finished.
bool LiftPress(Mission_PushLift& lift, s32 presses, f32 seconds, bool pushing = true) {
    const f32 dt = 1.0f / 60.0f;
    const s32 frames = static_cast<s32>(std::lround(seconds / dt));
    bool done = false;
    for (s32 f = 0; f < frames; ++f) {
        lift.RunningTime += dt;
        const bool press = presses > 0 && (f * presses) / frames != ((f + 1) * presses) / frames;
        done = lift.StepPresses(dt, pushing, press) || done;
    }
    return done;
}
struct LiftOfTest : Mission_PushLift {
    LiftOfTest() {
        RunningTime = 0.0f;
        Presses.SetReserve(PUSHLIFT_PRESS_ROOM);
    }
};
}  // namespace

TEST(CoursePushLiftRules, EachStageAtItsThreshold) {
    struct Case {
        s32 stage, presses;
        bool full;
    } cases[] = {
        // Stage 0: 15 presses in 5 s; stage 1: 4 in 2 s; stage 2: 19 in 5 s.
        {0, 15, true}, {0, 14, false}, {1, 4, true}, {1, 3, false}, {2, 19, true}, {2, 18, false},
    };
    for (const Case& c : cases) {
        LiftOfTest lift;
        lift.Stage1Done = c.stage >= 1;
        lift.Stage2Done = c.stage >= 2;
        lift.SetStage(c.stage);
        const f32 window = PUSHLIFT_STAGES[c.stage].Window;
        // The presses within one window (the last one just before its end).
        LiftPress(lift, c.presses, window - 0.1f);
        if (c.full) {
            EXPECT_FLOAT_EQ(lift.Rate, 1.0f) << c.stage;
        } else {
            EXPECT_NEAR(lift.Rate, static_cast<f32>(c.presses) / (window * PUSHLIFT_STAGES[c.stage].TargetRate), 1e-5f) << c.stage;
            EXPECT_EQ(lift.FullTime, 0.0f) << c.stage;
        }
        if (c.stage == 0 && !c.full) {
            EXPECT_NEAR(lift.Rate, 0.9333f, 1e-3f);
        }
    }
}

TEST(CoursePushLiftRules, TheFullRateHeldForTheStagesTimeMovesToTheNextStage) {
    LiftOfTest lift;
    // Stage 0: 3 presses a second; after the window fills, the rate is held for more than 0.5 s.
    LiftPress(lift, 15, 4.9f);
    EXPECT_FALSE(lift.Stage1Done);
    LiftPress(lift, 2, 0.6f);
    EXPECT_TRUE(lift.Stage1Done);
    EXPECT_FLOAT_EQ(lift.TargetRate, 2.0f);
    EXPECT_FLOAT_EQ(lift.RequiredTime, 2.0f);
    EXPECT_FLOAT_EQ(lift.Window, 2.0f);
    // The window starts again empty (a press may have come in the frames after the stage).
    EXPECT_LE(lift.Presses.GetSize(), 1);
    // Stage 1: 2 a second, held for more than 2 s once the window is full.
    LiftPress(lift, 10, 4.2f);
    EXPECT_TRUE(lift.Stage2Done);
    EXPECT_FLOAT_EQ(lift.TargetRate, 3.8f);
    EXPECT_FLOAT_EQ(lift.RequiredTime, 1.0f);
    EXPECT_FLOAT_EQ(lift.Window, 5.0f);
    // Stage 2: 3.8 a second, held for more than 1 s.
    EXPECT_TRUE(LiftPress(lift, 25, 6.2f));
    EXPECT_TRUE(lift.Finished);
}

TEST(CoursePushLiftRules, PressesOutsideThePushAreForgottenAndASecondIdleAfterStageOneResets) {
    LiftOfTest lift;
    LiftPress(lift, 10, 2.0f);
    EXPECT_EQ(lift.Presses.GetSize(), 10);
    LiftPress(lift, 5, 0.5f, false);
    EXPECT_EQ(lift.Presses.GetSize(), 0);
    // After stage 1, a second and a bit without a press asks for the reset, done the next frame.
    lift.Stage1Done = true;
    lift.SetStage(1);
    LiftPress(lift, 0, 0.95f);
    EXPECT_FALSE(lift.ResetRequested);
    f32 idle = 0.95f;
    while (!lift.ResetRequested && idle < 2.0f) {
        LiftPress(lift, 0, 1.0f / 60.0f);
        idle += 1.0f / 60.0f;
    }
    EXPECT_TRUE(lift.ResetRequested);
    EXPECT_GT(idle, 1.0f);
    EXPECT_LT(idle, 1.04f);
    EXPECT_TRUE(lift.Stage1Done);
    LiftPress(lift, 0, 1.0f / 60.0f);
    EXPECT_FALSE(lift.Stage1Done);
    EXPECT_FLOAT_EQ(lift.TargetRate, 3.0f);
    EXPECT_FLOAT_EQ(lift.Window, 5.0f);
}

TEST(CourseDreamRules, FacingBackwardMoreThanFourSecondsShowsTheWrongWayPage) {
    Mission_Dream dream;
    const f32 dt = 0.1f;
    for (s32 i = 0; i < 39; ++i) EXPECT_FALSE(dream.WatchWrongWay(dt, -0.5f));
    EXPECT_FALSE(dream.WatchWrongWay(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(dream.WrongWayTime, 0.0f);
    bool shown = false;
    for (s32 i = 0; i < 41; ++i) shown = dream.WatchWrongWay(dt, -0.5f);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dream.WatchWrongWay(dt, 0.2f));
}

TEST(CourseGlissadePage, VisibleByOriginPlayersAndRunningSlide) {
    struct Case {
        LAUNCHER origin;
        s32 players;
        bool slide, visible;
    } cases[] = {
        {LAUNCHER_STORY, 1, true, false},          {LAUNCHER_STORY, 1, false, false},
        {LAUNCHER_MINIGAME_MENU, 1, false, true},  {LAUNCHER_MINIGAME_MENU, 1, true, true},
        {LAUNCHER_MINIGAME_MENU, 2, true, false},  {LAUNCHER_CHAMPIONSHIP, 1, false, true},
        {LAUNCHER_CHAMPIONSHIP, 3, false, false},  {LAUNCHER_TUTORIAL_REPLAY, 1, true, true},
        {LAUNCHER_TUTORIAL_REPLAY, 1, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PageGlissade::Visible(c.origin, c.players, c.slide), c.visible) << c.origin << c.players << c.slide;
}

TEST(CourseGlissadePage, ItsLayoutIsTheGreyBoxAndTheTimeText) {
    PageGlissade page;
    page.InitPage(nullptr);
    EXPECT_FLOAT_EQ(page.X, 0.75f);
    EXPECT_FLOAT_EQ(page.Y, 0.0f);
    EXPECT_FLOAT_EQ(page.Width, 0.25f);
    EXPECT_FLOAT_EQ(page.Height, 0.15f);
    EXPECT_FLOAT_EQ(page.AppearTime, 0.25f);
    EXPECT_FLOAT_EQ(page.DisappearTime, 0.25f);
    ASSERT_EQ(page.GetNbItems(), 2);
    const InterfaceItem* box = page.GetItem(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BoxStyle, 15);
    EXPECT_FLOAT_EQ(box->Width, 1.0f);
    EXPECT_FLOAT_EQ(box->BoxColor.r, 0.5f);
    const InterfaceItem* text = page.GetItem(1);
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->X, 0.175f);
    EXPECT_FLOAT_EQ(text->Width, 0.7f);
    EXPECT_FLOAT_EQ(text->TextScale, 0.9f);
    EXPECT_EQ(text->Text, page.Text);
    page.Text[0] = 'x';
    page.ResetPage();
    EXPECT_STREQ(page.Text, "");
}
