// The action prompts in the running program, read from captured frames: on the course, from the
// JUMP station the hero runs up under the two jump points and stops with the camera just over a
// metre from the second one. Its prompt's sparkles (the spark pictures of the interface, tinted
// blue) twinkle around its projected place above the screen's centre, and once the camera has
// stayed within 1.25 m of it for 3.5 s the button glyph of the big font pulses there, from then on.
// The same run gives the same frames. From the ROPE station the balancing rope's near end shows
// the same: its sparkles at once, its glyph 3.5 s after the camera came near; from the BUMPER
// station so does the catapult, its prompt floating over its pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TraceRead.h"

namespace {

// seed: when not 0, the engine's random sequence restarts from it before the level is played.
std::string PromptsStartUp(int seed, const std::string& station = "JUMP") {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n" +
           (seed ? "InitRandomSeed " + std::to_string(seed) + "\n" : std::string()) +
           "OpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\nSetLoadingDraw OFF\n"
           "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO " + station + "\n";
}
constexpr unsigned kPromptsFrames = 500;
// The level comes up and the hero is free to move well before the stick is pushed (the level's
// loading time, which grows with its objects, must not shorten the run and so move where he
// stops), the run of 2 s up the points' line, then standing.
const char* const kPromptsInput = "130*.\n102*stick=0,1\n300*.\n";

// Where the second point's prompt projects once he stands: above the centre of the screen.
constexpr uint32_t kPromptX0 = 280, kPromptY0 = 80, kPromptX1 = 360, kPromptY1 = 160;
bool GlyphWhite(const uint8_t* c) { return c[0] > 150 && c[1] > 150 && c[2] > 150; }
bool SparkleBlue(const uint8_t* c) { return c[2] > c[0] + 25 && c[2] > c[1] + 20 && c[2] > 60; }
size_t GlyphPixels(const capframe::Picture& p) { return p.Count(kPromptX0, kPromptY0, kPromptX1, kPromptY1, GlyphWhite); }

struct PromptsRun {
    std::string Dir;
    traceread::Trace Trace;
};
PromptsRun PlayPrompts(const char* tag, int seed = 0, const std::string& station = "JUMP", const char* input = kPromptsInput) {
    PromptsRun r;
    r.Dir = std::string(TB_BUILD_DIR) + "/course-prompts-" + tag + (seed ? "-" + std::to_string(seed) : std::string());
    std::filesystem::remove_all(r.Dir);
    std::filesystem::create_directories(r.Dir);
    progrun::DiscCopy disc((std::string("course_prompts_") + tag + (seed ? "_" + std::to_string(seed) : std::string())).c_str(),
                           PromptsStartUp(seed, station));
    const std::string script = r.Dir + "/input.txt", trace = r.Dir + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, input));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kPromptsFrames) + " --disc " + disc.root.string() +
                                                     " --input " + script + " --trace " + trace + " --capture " + r.Dir + " --capture-frames",
                                                 300);
    EXPECT_EQ(run.status, 0) << run.err;
    r.Trace = traceread::ReadFile(trace);
    return r;
}

// No glyph before 3.3 s in range; sparkles in some of those frames, twinkling: each of the six
// is born at full size (its pixels jump up) and shrinks as it fades (they fall frame by frame),
// then waits 0.5 to 1.5 s unseen, so each is born at least once in 3.3 s. Their sizes, lives and
// waits draw from the engine's random sequence, so how many frames are dark is not fixed.
struct PromptBox {
    uint32_t X0, Y0, X1, Y1;
};
constexpr PromptBox kJumpPointBox{kPromptX0, kPromptY0, kPromptX1, kPromptY1};
void CheckTwinkle(const PromptsRun& r, unsigned stop, unsigned perSecond, const PromptBox& box = kJumpPointBox,
                  unsigned tenthsWithoutGlyph = 33) {
    size_t sparkleFrames = 0, births = 0, fading = 0, previous = 0;
    for (unsigned f = stop; f < stop + perSecond * tenthsWithoutGlyph / 10; ++f) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_EQ(p.Count(box.X0, box.Y0, box.X1, box.Y1, GlyphWhite), 0u) << f;
        const size_t s = p.Count(box.X0, box.Y0, box.X1, box.Y1, SparkleBlue);
        sparkleFrames += s > 20;
        if (f > stop) births += s > previous + 20, fading += s < previous;
        previous = s;
    }
    EXPECT_GT(sparkleFrames, 10u);
    EXPECT_GE(births, 6u);
    EXPECT_GT(fading, 60u);
}

}  // namespace

TEST(CoursePromptsRun, NearTheJumpPointTheSparklesTwinkleAndTheButtonGlyphComesAfterThreeAndAHalfSeconds) {
    const PromptsRun r = PlayPrompts("a");
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    // He stops under the points (x = 8, between z = 7 and 8.5) and stands there to the end.
    // He stops after his run (how many frames the level takes to come up moves both a little).
    const long ran = r.Trace.FirstIn("RUN", 130);
    ASSERT_GT(ran, 130);
    const long stop = r.Trace.FirstIn("RUNEND WAIT", unsigned(ran));
    ASSERT_GT(stop, 150);
    const traceread::Line* last = r.Trace.At(kPromptsFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->X, 8.0, 0.05);
    EXPECT_GT(last->Z, 7.5);
    EXPECT_LT(last->Z, 8.0);
    const double step = r.Trace.At(unsigned(stop))->Step;
    ASSERT_GT(step, 0.0);
    const unsigned perSecond = unsigned(1.0 / step + 0.5);

    CheckTwinkle(r, unsigned(stop), perSecond);
    // The glyph from 3.7 s in range on, in every frame, pulsing in size.
    size_t smallest = SIZE_MAX, largest = 0;
    for (unsigned f = unsigned(stop) + perSecond * 37 / 10; f < kPromptsFrames; ++f) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t g = GlyphPixels(p);
        EXPECT_GT(g, 15u) << f;
        smallest = std::min(smallest, g), largest = std::max(largest, g);
    }
    EXPECT_GT(largest, smallest + 20);
    // Nowhere else on the screen's top half: the glyph is at the prompt's place.
    const capframe::Picture late = capframe::Read(r.Dir, kPromptsFrames - 5);
    ASSERT_TRUE(late.Ok);
    const size_t topWhite = late.Count(0, 0, late.W, late.H / 3, GlyphWhite);
    EXPECT_EQ(topWhite, GlyphPixels(late));

    // The same run, the same frames.
    const PromptsRun again = PlayPrompts("b");
    for (unsigned f : {unsigned(stop) + perSecond, kPromptsFrames - 5})
        EXPECT_EQ(capframe::Read(r.Dir, f).Rgb, capframe::Read(again.Dir, f).Rgb) << f;
}

// The twinkle with the engine's random sequence restarted from another seed (the level's other
// users of the sequence, such as its bodies, shift the draws the sparkles get).
TEST(CoursePromptsRun, TheSparklesTwinkleWhateverTheRandomSequence) {
    const PromptsRun r = PlayPrompts("seed", 3);
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    // He stops after his run (how many frames the level takes to come up moves both a little).
    const long ran = r.Trace.FirstIn("RUN", 130);
    ASSERT_GT(ran, 130);
    const long stop = r.Trace.FirstIn("RUNEND WAIT", unsigned(ran));
    ASSERT_GT(stop, 150);
    const double step = r.Trace.At(unsigned(stop))->Step;
    ASSERT_GT(step, 0.0);
    CheckTwinkle(r, unsigned(stop), unsigned(1.0 / step + 0.5));
}

// The balancing rope's prompt (its near end, 0.6 m over the floor, drawn with the button): from the
// ROPE station the hero runs up the rope's line and stops under its start, the camera within a
// metre of the prompt, which shows high above the screen's centre against the dark. The sparkles
// twinkle there at once; the glyph comes 3.5 s after the camera came within 1.25 m (a little
// before he stopped) and pulses there from then on.
TEST(CoursePromptsRun, UnderTheRopesEndItsSparklesTwinkleAndItsButtonGlyphComesAfterThreeAndAHalfSeconds) {
    const PromptsRun r = PlayPrompts("rope", 0, "ROPE", "130*.\n75*stick=0,1\n300*.\n");
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long ran = r.Trace.FirstIn("RUN", 130);
    ASSERT_GT(ran, 130);
    const long stop = r.Trace.FirstIn("RUNEND WAIT", unsigned(ran));
    ASSERT_GT(stop, 150);
    // He stands under the rope's start (z = -6) to the end, on the floor.
    const traceread::Line* last = r.Trace.At(kPromptsFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->X, 13.0, 0.05);
    EXPECT_GT(last->Z, -6.4);
    EXPECT_LT(last->Z, -5.9);
    EXPECT_NEAR(last->Y, 0.0, 0.01);
    const double step = r.Trace.At(unsigned(stop))->Step;
    ASSERT_GT(step, 0.0);
    const unsigned perSecond = unsigned(1.0 / step + 0.5);
    const PromptBox box{280, 40, 360, 140};
    CheckTwinkle(r, unsigned(stop), perSecond, box, 29);
    size_t smallest = SIZE_MAX, largest = 0;
    for (unsigned f = unsigned(stop) + perSecond * 35 / 10; f < kPromptsFrames; ++f) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t g = p.Count(box.X0, box.Y0, box.X1, box.Y1, GlyphWhite);
        EXPECT_GT(g, 15u) << f;
        smallest = std::min(smallest, g), largest = std::max(largest, g);
    }
    EXPECT_GT(largest, smallest + 20);
}

// The catapult's prompt (on its magnet point, a little over the pad's middle, with the button):
// from the BUMPER station the hero runs up to the pad and stops against its edge, the camera
// within 1.25 m of the prompt, which shows just over his head, against the far wall. The sparkles
// twinkle there at once; the glyph comes 3.5 s after the camera came within 1.25 m (a little
// before he stopped) and pulses there from then on. Nothing else of the view is white or blue
// there. The same run gives the same frames.
TEST(CoursePromptsRun, BeforeTheCatapultsPadItsSparklesTwinkleAndItsButtonGlyphComesAfterThreeAndAHalfSeconds) {
    const char* const input = "130*.\n70*stick=0,1\n300*.\n";
    const PromptsRun r = PlayPrompts("bumper", 0, "BUMPER", input);
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long ran = r.Trace.FirstIn("RUN", 130);
    ASSERT_GT(ran, 130);
    const long stop = r.Trace.FirstIn("RUNEND WAIT", unsigned(ran));
    ASSERT_GT(stop, 150);
    // He stands against the pad's near edge (the catapult at z = 1, its pad 1.2 m wide) to the end,
    // on the floor: not on the pad, not thrown.
    const traceread::Line* last = r.Trace.At(kPromptsFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_NEAR(last->X, 12.0, 0.05);
    EXPECT_GT(last->Z, 0.2);
    EXPECT_LT(last->Z, 0.45);
    EXPECT_NEAR(last->Y, 0.0, 0.01);
    const double step = r.Trace.At(unsigned(stop))->Step;
    ASSERT_GT(step, 0.0);
    const unsigned perSecond = unsigned(1.0 / step + 0.5);
    const PromptBox box{270, 170, 370, 219};
    CheckTwinkle(r, unsigned(stop), perSecond, box, 29);
    size_t smallest = SIZE_MAX, largest = 0;
    for (unsigned f = unsigned(stop) + perSecond * 35 / 10; f < kPromptsFrames; ++f) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t g = p.Count(box.X0, box.Y0, box.X1, box.Y1, GlyphWhite);
        EXPECT_GT(g, 15u) << f;
        smallest = std::min(smallest, g), largest = std::max(largest, g);
    }
    EXPECT_GT(largest, smallest + 20);

    const PromptsRun again = PlayPrompts("bumper-again", 0, "BUMPER", input);
    for (unsigned f : {unsigned(stop) + perSecond, kPromptsFrames - 5})
        EXPECT_EQ(capframe::Read(r.Dir, f).Rgb, capframe::Read(again.Dir, f).Rgb) << f;
}
