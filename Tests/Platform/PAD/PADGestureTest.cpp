// Gestures and tilt in input scripts: the frames a gesture expands into, each completing the
// mini-games' detector once at 50 and at 60 frames a second, repeats, tilt's gravity, and the
// lines refused with their number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/MiniGames/MiniGameTools_G.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Tests/Support/ScriptedPads.h"

namespace {

// Loads short input scripts and checks the samples KPADRead then returns. Frames() moves the
// shared s_Frame through the loaded script and keeps one sample per frame, and Detect() runs the
// mini-games' detectors over that list for a given rate, so a single expansion can be judged at
// both 50 and 60 Hz. The script has to be loaded before any read, because the samples depend on
// both it and s_Frame. Other tests cover tilt vectors, refused lines and the separation of
// channels.
class PadGestures : public ScriptedPads {
protected:
    // The remote's newest sample of every frame the script spans.
    std::vector<KPADStatus> Frames() {
        std::vector<KPADStatus> out;
        const uint64_t n = PADHostGetScriptFrames();
        for (uint64_t f = 0; f < n; ++f) {
            s_Frame = static_cast<uint32_t>(f);
            KPADStatus s[16];
            const int32_t got = KPADRead(0, s, 16);
            // A frame without samples still adds a zeroed entry, so an index in the list stays
            // equal to the frame number.
            out.push_back(got > 0 ? s[got - 1] : KPADStatus{});
        }
        return out;
    }
    struct Counts {
        int strokes = 0, chops = 0, flips = 0;
    };
    // Every detector over the frames at one rate.
    static Counts Detect(const std::vector<KPADStatus>& frames, float hz) {
        Counts c;
        const float dt = 1.0f / hz;
        f32 stroke = 0.0f, lift = 0.0f, drop = 0.0f, flip = -1.0f;
        for (const KPADStatus& s : frames) {
            // The stroke and chop sums carry over from frame to frame and are zeroed after a hit,
            // so repeats count separately; flip stays as FlipStep leaves it.
            if (MiniGameTools_G::StrokeStep(stroke, s.acc.x, s.acc.y)) ++c.strokes, stroke = 0.0f;
            if (MiniGameTools_G::ChopStep(lift, drop, s.acc.y, dt)) ++c.chops, lift = drop = 0.0f;
            // A level remote reads y = -1, so adding 1 takes gravity out and a still frame feeds
            // in 0.
            if (MiniGameTools_G::FlipStep(flip, 1.0f + s.acc.y, dt)) ++c.flips;
        }
        return c;
    }
};

TEST_F(PadGestures, EachGestureCompletesItsDetectorOnceAtBothRatesAndRepeats) {
    // Frame counts scale with the repeat: a chop is 11 frames, so four give 44. Upper-case names
    // work too.
    const struct {
        const char* line;
        uint64_t frames;
        int strokes, chops, flips;
    } cases[] = {
        {"stroke\n", 7, 1, 0, 0},   {"chop\n", 11, 0, 1, 0},    {"flip\n", 5, 0, 0, 1},
        {"3*stroke\n", 21, 3, 0, 0}, {"4*CHOP\n", 44, 0, 4, 0}, {"2*flip\n", 10, 0, 0, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        Script(k.line);
        EXPECT_EQ(PADHostGetScriptFrames(), k.frames);
        const std::vector<KPADStatus> frames = Frames();
        for (float hz : {50.0f, 60.0f}) {
            SCOPED_TRACE(hz);
            const Counts c = Detect(frames, hz);
            // The stroke's and the chop's own detectors; the flip's, which any jerk may trip, only
            // over its own gesture.
            EXPECT_EQ(c.strokes, k.strokes);
            EXPECT_EQ(c.chops, k.chops);
            if (k.flips) { EXPECT_EQ(c.flips, k.flips); }
        }
    }
}

TEST_F(PadGestures, TheChopsSumsPassTheirMarksWithMarginAtBothRates) {
    Script("chop\n");
    const std::vector<KPADStatus> frames = Frames();
    for (float hz : {50.0f, 60.0f}) {
        const float dt = 1.0f / hz;
        float lift = 0.0f, liftEnd = 0.0f, drop = 0.0f;
        for (const KPADStatus& s : frames) {
            // At rest y is -1 and adds nothing; a sample of 0.8 at 50 Hz adds 1.8 / 50 = 0.036.
            const float d = dt * (1.0f + s.acc.y);
            if (d > 0.0f) lift += d, liftEnd = lift;
            else if (d < 0.0f) drop += d;
        }
        // The samples are the same at both rates, so the sum shrinks with the frame time: 0.18 *
        // 50 / 60 = 0.15, which makes 60 Hz the tighter case.
        EXPECT_GT(liftEnd, 0.12f) << hz;  // 0.18 and 0.15
        EXPECT_LT(drop, -0.12f) << hz;
    }
}

TEST_F(PadGestures, OtherFieldsAreHeldAndTheLastFrameIsTheLinesOwn) {
    Script("A pt=0.25,0.5 tilt=30,0 stroke\nB\n");
    const std::vector<KPADStatus> frames = Frames();
    // Seven stroke frames plus one for B. This must be an ASSERT, as the code below indexes up to
    // 7.
    ASSERT_EQ(frames.size(), 8u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(frames[i].hold, WPAD_BUTTON_A) << i;
        EXPECT_EQ(frames[i].dpd_valid_fg, 1) << i;
        EXPECT_FLOAT_EQ(frames[i].pos.x, 0.25f) << i;
    }
    // The gesture replaces the tilt's x while it moves; sin 30 = 0.5 returns only in its last
    // frame.
    EXPECT_FLOAT_EQ(frames[0].acc.x, -0.9f);
    EXPECT_FLOAT_EQ(frames[3].acc.x, 0.9f);
    EXPECT_NEAR(frames[6].acc.x, 0.5f, 1e-6f);  // the line's tilt again
    EXPECT_EQ(frames[7].hold, WPAD_BUTTON_B);
}

TEST_F(PadGestures, TiltGivesItsGravityVector) {
    // The rows follow x = sin(roll) * cos(pitch), y = -cos(roll) * cos(pitch), z = sin(pitch);
    // 45,45 gives 0.5, -0.5, 0.7071.
    const struct {
        float roll, pitch, x, y, z;
    } cases[] = {
        {0, 0, 0, -1, 0}, {90, 0, 1, 0, 0}, {-90, 0, -1, 0, 0}, {0, 90, 0, 0, 1}, {30, 0, 0.5f, -0.8660254f, 0},
        {0, -30, 0, -0.8660254f, -0.5f}, {45, 45, 0.5f, -0.5f, 0.7071068f},
    };
    for (const auto& k : cases) {
        const std::string line = "tilt=" + std::to_string(k.roll) + "," + std::to_string(k.pitch) + "\n";
        SCOPED_TRACE(line);
        Script(line.c_str());
        const KPADStatus s = Frames().at(0);
        EXPECT_NEAR(s.acc.x, k.x, 1e-5f);
        EXPECT_NEAR(s.acc.y, k.y, 1e-5f);
        EXPECT_NEAR(s.acc.z, k.z, 1e-5f);
        EXPECT_NEAR(s.acc.x * s.acc.x + s.acc.y * s.acc.y + s.acc.z * s.acc.z, 1.0f, 1e-5f);
    }
}

TEST_F(PadGestures, BadLinesGiveOneErrorNamingTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A\nswipe\n", "line 2: unknown button or gesture \"swipe\""},
        {"tilt=91,0\n", "line 1: bad value in \"tilt=91,0\""},
        {".\n.\ntilt=0,-90.5\n", "line 3: bad value"},
        {"tilt=10\n", "bad value"},
        {"stroke;.\n", "line 1: a gesture in a frame of several samples"},
        {". ; chop\n", "a gesture in a frame of several samples"},
        {"stroke | flip\n", "two gestures in one line"},
        {"stroke chop\n", "two gestures in one sample"},
        {"acc=0,1001,0 stroke\n", "bad value"},
        {"10001*stroke\n", "line 1: bad repeat count for a gesture"},
    };
    // A valid one-frame script goes in first, so the final count shows that no refused text
    // replaced it.
    Script("HOME\n");
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PADHostSetScriptText(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(error.find("input script line"), 0u) << error;
    }
    EXPECT_EQ(PADHostGetScriptFrames(), 1u);  // the previous script stays
}

TEST_F(PadGestures, AGestureOnAnotherChannelMovesThatRemote) {
    // The bar separates channels: channel 0 gets the resting sample, channel 1 the chop.
    Script(". | chop\n");
    s_Frame = 0;
    KPADStatus s[16];
    ASSERT_EQ(KPADRead(1, s, 16), 1);
    EXPECT_FLOAT_EQ(s[0].acc.y, 0.8f);
    ASSERT_EQ(KPADRead(0, s, 16), 1);
    EXPECT_FLOAT_EQ(s[0].acc.y, -1.0f);
}

}  // namespace
