// The course's walking ball (Data/levels/course/balls.scene: an IT_BallWalk_G showing the red ball
// of Data/characters/rollball, whose bone 16 the ball's mover turns as it rolls, a boost and a
// brake collectable on its way). A drawn run from its station ("PlayLevel COURSE P_KAVO BALL": 1 m
// before the ball, facing it): he runs and jumps onto the ball, rides it along +z by pushing the
// stick (the trace follows him on its top along the push), the ball touches the boost and he takes
// it, he jumps off and the ball bursts (a one-player level) and is back at its start 2 s later. The
// captured frames show the ball's faces turning while it rolls and not while it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kBallIdle = 130;
// He runs, jumps onto the ball, rides it pushing the stick, jumps off and waits.
const char* const kBallInput = "20*stick=0,1\n2*A stick=0,1\n40*stick=0,1\n100*stick=0,1\n2*A\n200*.\n";
constexpr unsigned kBallFrames = kBallIdle + 20 + 2 + 40 + 100 + 2 + 200;
// The ball's start (its foot on the floor) and its height (the radius its mover gives it).
constexpr double kBallX = 19.2, kBallZ = 15.0, kBallTop = 0.265;

// The ball's red (its material ROLLBALL: 0.90 0.15 0.10): its faces lit (bright) or turned from
// the light (dark).
bool IsBallBright(const uint8_t* c) { return c[0] > 170 && c[1] < 80 && c[2] < 70; }
bool IsBallDark(const uint8_t* c) { return c[0] > 80 && c[0] <= 170 && c[1] < 45 && c[2] < 40; }

// The share of the ball's red that is its dark faces, in the picture's lower middle (where the
// ball stands ahead of him and rolls under him); -1 when little of the ball is seen.
double DarkShare(const capframe::Picture& p) {
    size_t bright = 0, dark = 0;
    for (uint32_t y = p.H / 4; y < p.H; ++y)
        for (uint32_t x = p.W / 4; x < 3 * p.W / 4; ++x) {
            const uint8_t* c = p.At(x, y);
            bright += IsBallBright(c);
            dark += IsBallDark(c);
        }
    return bright + dark >= 100 ? double(dark) / double(bright + dark) : -1.0;
}

// How much the dark share moves over the frames [from, to): its largest change between frames 4
// apart; -1 when a frame is missing or the ball is not seen.
double ShareSwing(const std::string& dir, unsigned from, unsigned to) {
    std::vector<double> share;
    for (unsigned f = from; f < to; ++f) {
        const capframe::Picture p = capframe::Read(dir, f);
        if (!p.Ok) return -1.0;
        share.push_back(DarkShare(p));
        if (share.back() < 0) return -1.0;
    }
    double swing = 0;
    for (size_t i = 4; i < share.size(); ++i) swing = std::max(swing, std::fabs(share[i] - share[i - 4]));
    return swing;
}

TEST(CourseBallRun, TheHeroRidesTheBallTakesTheBoostJumpsOffAndTheBallBurstsAndIsBackTwoSecondsLater) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-ball-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    progrun::DiscCopy disc("course_ball", "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                                          "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO BALL\n");
    TempDir tmp;
    ASSERT_TRUE(progrun::WriteText(tmp.Path() + "/input.txt", std::to_string(kBallIdle) + "*.\n" + kBallInput));
    const progrun::ProgramRun run = progrun::Run("--headless --capture " + dir + " --capture-frames --frames " + std::to_string(kBallFrames) +
                                                     " --disc " + disc.root.string() + " --input " + tmp.Path() + "/input.txt --trace " +
                                                     tmp.Path() + "/trace.txt",
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(tmp.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    // On the ball: he lands on it and rides it.
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "LANDBALL", "LANDBALLEND", "BALLWALKING", "JUMP", "WAIT"}, kBallIdle, kBallFrames - 1))
        << t.StatesBetween(kBallIdle, kBallFrames);
    const long rideFrom = t.FirstIn("BALLWALKING", kBallIdle);
    ASSERT_GT(rideFrom, 0);
    const long off = t.FirstIn("JUMP", unsigned(rideFrom));
    ASSERT_GT(off, rideFrom + 50);
    const traceread::Line* onTop = t.At(unsigned(rideFrom));
    ASSERT_TRUE(onTop && onTop->HasCreature);
    EXPECT_NEAR(onTop->X, kBallX, 0.05);
    EXPECT_NEAR(onTop->Z, kBallZ, 0.1);
    // Along the push (+z), standing on the ball's top all the way.
    double lastZ = onTop->Z;
    for (long f = rideFrom; f < off; ++f) {
        const traceread::Line* l = t.At(unsigned(f));
        ASSERT_TRUE(l && l->HasCreature) << f;
        EXPECT_NEAR(l->Y, kBallTop, 0.03) << f;
        EXPECT_NEAR(l->X, kBallX, 0.2) << f;
        lastZ = l->Z;
    }
    EXPECT_GT(lastZ, kBallZ + 1.5);

    // The boost taken by the ball under him, while he rides.
    long boosted = -1, burst = -1, back = -1;
    const std::string ballNode = traceread::NodeId("BALL"), boostNode = traceread::NodeId("BALL_BOOSTER");
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node == boostNode && e.Event == "COLLECTED" && boosted < 0) boosted = long(e.Frame);
        if (e.Node == ballNode && e.Event == "BURST" && burst < 0) burst = long(e.Frame);
        if (e.Node == ballNode && e.Event == "RETURNED" && back < 0) back = long(e.Frame);
    }
    ASSERT_GT(boosted, rideFrom);
    EXPECT_LT(boosted, off);
    // Left behind: it bursts at once and is back at its start 2 s later.
    ASSERT_GE(burst, off - 1);
    EXPECT_LE(burst, off + 2);
    ASSERT_GT(back, burst);
    const double step = onTop->Step;
    EXPECT_NEAR(double(back - burst) * step, 2.0, 0.05);
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Node == ballNode && e.Event == "RETURNED") {
            EXPECT_NEAR(e.X, kBallX, 1e-3);
            EXPECT_NEAR(e.Z, kBallZ, 1e-3);
        }

    // The frames: while it stands before him its faces hold still; while it rolls under him they
    // turn, the share of its dark faces swinging.
    const double still = ShareSwing(dir, kBallIdle - 40, kBallIdle), rolling = ShareSwing(dir, unsigned(rideFrom) + 10, unsigned(rideFrom) + 40);
    ASSERT_GE(still, 0.0);
    ASSERT_GE(rolling, 0.0);
    EXPECT_LT(still, 0.01);
    EXPECT_GT(rolling, 0.2) << still;
}

}  // namespace
