// The course's push-lift station in the running program (Data/levels/course/missions.scene,
// PUSHLIFT), headless, in this process (ReactiveRun.h): a step into the volume swaps the hero for
// the button-masher P_R_BUT, and JUMP (A) is pressed at each stage's own rate, a little above what
// the stage asks (3 presses a second, then 2, then 3.8), frame by frame as the stages are taken.
// The station's lift (the level's node LIFT, a box of ours) rises a third of its 1.5 m at each stage
// taken and reaches the top at the win; a player who stops after the first stage loses it, and the
// lift goes back down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/Trace_G.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

constexpr float kLiftFloor = 0.3f, kLiftTop = 1.8f, kLiftThird = 0.5f;

std::string LiftStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\nAddMISSION COURSE_WORLD MISSION_GLISSADE1\nBSouRCe COURSEOBJ.VSC\n"
           "PlayLevel COURSE P_KAVO PUSHLIFT\n";
}

std::vector<std::string> gLiftEvents;
void LiftTrace(const char* line) {
    const std::string s(line);
    const size_t at = s.find(' ');
    if (at != std::string::npos && (s.find(" MISSION ") != std::string::npos || s.find(" ITEM LIFT ") != std::string::npos))
        gLiftEvents.push_back(s.substr(at + 1));
}
long LiftEventFrame(const std::vector<long>& frames, const std::vector<std::string>& events, const std::string& start) {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].rfind(start, 0) == 0) return frames[i];
    return -1;
}

float LiftHeight() {
    if (!gData.ClassMgr) return -100.0f;
    const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z("LIFT").ID));
    Node_Z* lift = rec >= 0 ? dynamic_cast<Node_Z*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr) : nullptr;
    return lift ? lift->GetWorldTranslation().y : -100.0f;
}

struct LiftPlay {
    long StopAfterStage1 = -1;  // frames after the first stage with no press (-1: press on)
    std::vector<std::string> Events;
    std::vector<long> EventFrames;
    std::vector<float> Height;  // the lift's height each frame
    long Pushing = -1;          // the first frame in PUSHLIFTCURRENT
    long Presses[3] = {0, 0, 0};
};

LiftPlay PlayLift(const std::filesystem::path& disc, uint32_t frames, long stopAfterStage1, std::string& error) {
    LiftPlay p;
    p.StopAfterStage1 = stopAfterStage1;
    gLiftEvents.clear();
    size_t seen = 0;
    long nextPress = -1;
    reactiverun::Run(
        disc, frames,
        [&](uint32_t frame) -> std::string {
            if (!gFrameTraceSink) gFrameTraceSink = &LiftTrace;
            for (; seen < gLiftEvents.size(); ++seen) p.Events.push_back(gLiftEvents[seen]), p.EventFrames.push_back(long(frame));
            p.Height.push_back(LiftHeight());
            const FrameTraceSample_G s = FrameTraceSample();
            if (frame < 90) return ".\n";
            if (frame < 120) return "stick=0,1\n";
            if (p.Pushing < 0 && s.HasCreature && s.State == PUSHLIFTCURRENT) p.Pushing = long(frame), nextPress = long(frame) + 10;
            if (p.Pushing < 0 || nextPress < 0 || long(frame) < nextPress) return ".\n";
            // The stage now: the stages taken so far.
            const long stage1 = LiftEventFrame(p.EventFrames, p.Events, "MISSION LIFTSTAGE1 PUSHLIFT");
            const long stage2 = LiftEventFrame(p.EventFrames, p.Events, "MISSION LIFTSTAGE2 PUSHLIFT");
            const int stage = stage2 >= 0 ? 2 : stage1 >= 0 ? 1 : 0;
            if (p.StopAfterStage1 >= 0 && stage1 >= 0 && long(frame) < stage1 + p.StopAfterStage1) return ".\n";
            if (p.StopAfterStage1 >= 0 && stage1 >= 0) {
                nextPress = -1;  // stopped for good
                return ".\n";
            }
            // A little above each stage's rate: every 18 frames (3.3 a second), 27 (2.2), 15 (4).
            static const long kEvery[3] = {18, 27, 15};
            nextPress = long(frame) + kEvery[stage];
            ++p.Presses[stage];
            return "A\n";
        },
        error);
    gFrameTraceSink = nullptr;
    return p;
}

long LiftFrame(const LiftPlay& p, const std::string& event) { return LiftEventFrame(p.EventFrames, p.Events, event); }

// The lift's traced moves: the frame and the stages taken (0: put down).
std::vector<std::pair<long, int>> LiftMoves(const LiftPlay& p) {
    std::vector<std::pair<long, int>> out;
    for (size_t i = 0; i < p.Events.size(); ++i) {
        if (p.Events[i].rfind("ITEM LIFT ", 0) != 0) continue;
        const size_t last = p.Events[i].rfind(' ');
        out.emplace_back(p.EventFrames[i], std::atoi(p.Events[i].c_str() + last + 1));
    }
    return out;
}

TEST(CoursePushLiftRun, JumpPressedAtEachStagesRateRaisesTheLiftStageByStageToTheTop) {
    progrun::DiscCopy disc("course_pushlift", LiftStartUp());
    std::string error;
    const LiftPlay p = PlayLift(disc.root, 1100, -1, error);
    ASSERT_TRUE(error.empty()) << error;
    const long started = LiftFrame(p, "MISSION STARTED PUSHLIFT");
    const long stage1 = LiftFrame(p, "MISSION LIFTSTAGE1 PUSHLIFT");
    const long stage2 = LiftFrame(p, "MISSION LIFTSTAGE2 PUSHLIFT");
    const long won = LiftFrame(p, "MISSION WON PUSHLIFT");
    ASSERT_GT(started, 90);
    ASSERT_GT(p.Pushing, started);
    ASSERT_GT(stage1, p.Pushing);
    ASSERT_GT(stage2, stage1);
    ASSERT_GT(won, stage2);
    ASSERT_LT(won, 1100 - 90) << "the lift's last third takes a second";
    // The stage's presses at its own rate: 15 at least for the first, 4 for the second, 19 for the last.
    EXPECT_GE(p.Presses[0], 15);
    EXPECT_GE(p.Presses[1], 4);
    EXPECT_GE(p.Presses[2], 19);
    // Down at the start, a third up after the first stage, two thirds after the second, the top at
    // the win, and it stays there.
    EXPECT_NEAR(p.Height[size_t(p.Pushing)], kLiftFloor, 1e-3f);
    EXPECT_NEAR(p.Height[size_t(stage1 - 1)], kLiftFloor, 1e-3f);
    EXPECT_NEAR(p.Height[size_t(stage2 - 1)], kLiftFloor + kLiftThird, 1e-2f);
    EXPECT_NEAR(p.Height[size_t(won - 1)], kLiftFloor + 2 * kLiftThird, 1e-2f);
    EXPECT_NEAR(p.Height.back(), kLiftTop, 1e-2f);
    // It rises only: never down along the ride.
    for (size_t f = size_t(p.Pushing) + 1; f < p.Height.size(); ++f) ASSERT_GE(p.Height[f], p.Height[f - 1] - 1e-4f) << f;
    // Each move traced with the stages taken: put down at the start, then 1, 2 and 3.
    const std::vector<std::pair<long, int>> moves = LiftMoves(p);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0], std::make_pair(started, 0));
    EXPECT_EQ(moves[1], std::make_pair(stage1, 1));
    EXPECT_EQ(moves[2], std::make_pair(stage2, 2));
    EXPECT_EQ(moves[3], std::make_pair(won, 3));
}

TEST(CoursePushLiftRun, StoppingAfterTheFirstStageLosesItAndTheLiftGoesBackDown) {
    progrun::DiscCopy disc("course_pushlift_stop", LiftStartUp());
    std::string error;
    const LiftPlay p = PlayLift(disc.root, 560, 0, error);
    ASSERT_TRUE(error.empty()) << error;
    const long stage1 = LiftFrame(p, "MISSION LIFTSTAGE1 PUSHLIFT");
    ASSERT_GT(stage1, p.Pushing);
    EXPECT_EQ(LiftFrame(p, "MISSION LIFTSTAGE2 PUSHLIFT"), -1);
    EXPECT_EQ(LiftFrame(p, "MISSION WON PUSHLIFT"), -1);
    // Up a third once the first stage is taken, then, the presses stopped for more than a second,
    // back down.
    const float top = *std::max_element(p.Height.begin() + stage1, p.Height.end());
    EXPECT_NEAR(top, kLiftFloor + kLiftThird, 1e-2f);
    EXPECT_NEAR(p.Height.back(), kLiftFloor, 1e-3f);
    const std::vector<std::pair<long, int>> moves = LiftMoves(p);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[1], std::make_pair(stage1, 1));
    EXPECT_EQ(moves[2].second, 0);
    EXPECT_GT(moves[2].first, stage1 + 60) << "put down after more than a second without a press";
}

}  // namespace
