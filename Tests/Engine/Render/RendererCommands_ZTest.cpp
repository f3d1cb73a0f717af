// Renderer_Z: the console commands and the debug overlay (frame rate, slow-frame border,
// statistics panels, message log tail).
#include <cmath>
#include <cstring>
#include <string>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Engine/Render/FontFixture.h"

namespace {

// Drives the renderer's console commands through a real Console_Z and checks the debug overlay by
// reading back the draw calls a recording renderer keeps. RendererCommandsTest runs command lines
// and compares their return value, the number of warnings in the console's message buffer and the
// renderer state they leave. OverlayTest sets debug flags and figures, draws the overlay one frame
// at a time and looks up the recorded quads and texts. Both fixtures install their console in
// gData before use and take it out again at teardown, because it is a member that dies with the
// fixture.
struct PlainWorld : World_Z {
    static BaseObject_Z* New() { return new PlainWorld; }
};

// Records the virtual slots the commands go through.
struct CommandRenderer : RecordingRenderer {
    std::vector<std::string> Slots;
    // Recorded before the base call, which still has to run: GetNbViewport and the player viewport
    // checks depend on the real layout. The two AVI overrides below only record, so no recording
    // state changes here.
    void InitViewport(u32 n) override {
        Slots.push_back("InitViewport " + std::to_string(n));
        RecordingRenderer::InitViewport(n);
    }
    void MakeAVI(s32 a, s32 b) override { Slots.push_back("MakeAVI " + std::to_string(a) + " " + std::to_string(b)); }
    void CloseAVI() override { Slots.push_back("CloseAVI"); }
};

// Each test starts with one player viewport on a 640 x 480 screen, an initialised console and an
// empty slot record.
class RendererCommandsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The world test creates its object by class name, so the class has to be known to the
        // class manager first.
        gData.ClassMgr->RegisterClass("PlainWorld", "ResourceObject_Z", PlainWorld::New);
        gData.Cons = &cons;
        cons.Init();
        rdr = new CommandRenderer;
        gData.MainRdr = rdr;
        rdr->SetSize(640, 480);
        rdr->InitViewport(1);
        // The InitViewport(1) just above has recorded itself. Dropping that entry leaves only what
        // the commands cause.
        rdr->Slots.clear();
    }
    void TearDown() override {
        delete rdr;
        gData.MainRdr = nullptr;
        gData.Cons = nullptr;
        LibraryTest::TearDown();
    }
    // Hands back the command's own result, which says nothing about warnings: a command may answer
    // 1 and still warn.
    s32 Run(const std::string& line) { return cons.InterpCommand(line.c_str(), 0); }
    // Counts over the whole message buffer, which the tests never empty, so callers compare with a
    // running total. Stepping p one character past each hit keeps strstr from finding the same one
    // again.
    s32 Warnings() const {
        s32 n = 0;
        for (const char* p = cons.GetMessageBuffer(); (p = std::strstr(p, "Warning:")); ++p) ++n;
        return n;
    }

    Console_Z cons;
    CommandRenderer* rdr = nullptr;
};

TEST_F(RendererCommandsTest, CommandsChangeTheSettingsWithTheirArgumentRules) {
    // Commands refuse in two ways. SetSplitType and SetLodRender answer 1 and print a warning for
    // a missing or bad argument, while SetLIghtingType, SetLodTexture, SetMaxAnisotropy and
    // SetTExtureFiltering answer 0 without a warning when theirs is missing.
    const struct {
        const char* line;
        s32 result;
        s32 warnings;
    } rows[] = {{"SetSplitType 2", 1, 0},        {"SetSplitType", 1, 1},         {"SetSplitType two", 1, 1},
                {"SetLodRender 3", 1, 0},        {"SetLodRender 9", 1, 1},       {"SetLodRender 0", 1, 1},
                {"SetLodRender", 1, 1},          {"SetLIghtingType 7", 1, 0},    {"SetLIghtingType", 0, 0},
                {"SetLIghtingType x", 0, 0},     {"SetLodTexture 2", 1, 0},      {"SetLodTexture", 0, 0},
                {"SetMaxAnisotropy 16", 1, 0},   {"SetMaxAnisotropy", 0, 0},     {"SetTExtureFiltering 5", 1, 0},
                {"SetTExtureFiltering", 0, 0},   {"StartRenderBench", 1, 0},     {"CloseAVI", 1, 0},
                {"MakeAVI", 1, 0},               {"MakeAVI 12", 1, 0},           {"MakeAVI 12 -5", 1, 0}};
    // Running total, since the warnings of earlier rows stay in the buffer.
    s32 warnings = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(Run(r.line), r.result) << r.line;
        warnings += r.warnings;
        EXPECT_EQ(Warnings(), warnings) << r.line;
    }
    // Still the 2 of the first row: the missing argument and "two" changed nothing.
    EXPECT_EQ(rdr->GetNbViewport(), 2);
    // 9 and 0 were refused with a warning, not clamped, so the accepted 3 stands.
    EXPECT_EQ(rdr->LodPatchMax, 3);
    // Here the value is clamped instead: 7 was asked for and 4 is stored, and further down -3 ends
    // as 0.
    EXPECT_EQ(rdr->LightingType, 4);
    EXPECT_EQ(rdr->LodTexture, 2u);
    EXPECT_EQ(rdr->MaxAnisotropy, 16u);
    // Clamped as well, from 5 to 3.
    EXPECT_EQ(rdr->TextureFiltering, 3u);
    // Missing MakeAVI arguments each become 30, and a given one is passed on as it is, even -5.
    // The single InitViewport entry shows that the refused SetSplitType lines never reached the
    // layout call.
    const std::vector<std::string> slots = {"InitViewport 2", "CloseAVI", "MakeAVI 30 30", "MakeAVI 12 30",
                                            "MakeAVI 12 -5"};
    EXPECT_EQ(rdr->Slots, slots);
    EXPECT_EQ(Run("SetLIghtingType -3"), 1);
    EXPECT_EQ(rdr->LightingType, 0);
    EXPECT_EQ(Run("SetSplitType 7"), 1);
    EXPECT_EQ(rdr->GetNbViewport(), 2) << "no layout of 7 viewports";
}

TEST_F(RendererCommandsTest, SetWorldToSplitNeedsAKnownWorldAndAPlayerViewport) {
    const World_ZHdl world = gData.ClassMgr->NewObject(Name_Z("PlainWorld"), Name_Z("LEVEL1"));
    ASSERT_TRUE(world.IsValid());
    // The refused lines are, in order: no index, an index that is no number, an unknown world, an
    // index past the single viewport, a negative index and one argument too many. The accepted
    // line has to come last, because the loop expects viewport 0 not to show the world until then.
    const struct {
        const char* line;
        bool set;
    } rows[] = {{"SetWorldToSplit LEVEL1", false},  {"SetWorldToSplit LEVEL1 x", false}, {"SetWorldToSplit NONE 0", false},
                {"SetWorldToSplit LEVEL1 1", false}, {"SetWorldToSplit LEVEL1 -1", false}, {"SetWorldToSplit LEVEL1 0 0", false},
                {"SetWorldToSplit LEVEL1 0", true}};
    s32 warnings = 0;
    for (const auto& r : rows) {
        // The result is 1 for refusals too, so only the warning count and the viewport's world
        // tell them apart.
        EXPECT_EQ(Run(r.line), 1) << r.line;
        if (!r.set) ++warnings;
        EXPECT_EQ(Warnings(), warnings) << r.line;
        EXPECT_EQ(rdr->GetViewport(0)->GetWorld() == world, r.set) << r.line;
    }
}

TEST_F(RendererCommandsTest, FitOnObjectChoosesAPlayerViewport) {
    // With one player viewport, indices 2 and -1 are refused with 0. An argument that is no
    // number, or a third argument, does not lead to a refusal: "BOX x" and "BOX 2 3" both answer
    // 1.
    const struct {
        const char* line;
        s32 result;
    } rows[] = {{"FitOnObject", 0},       {"FitOnObject BOX", 1},     {"FitOnObject BOX 0", 1}, {"FitOnObject BOX 2", 0},
                {"FitOnObject BOX -1", 0}, {"FitOnObject BOX x", 1},  {"FitOnObject BOX 2 3", 1}};
    for (const auto& r : rows) EXPECT_EQ(Run(r.line), r.result) << r.line;
    // Three viewports make 0 to 2 valid, so the index 2 refused above is now accepted and 3 is the
    // first one outside.
    Run("SetSplitType 3");
    EXPECT_EQ(Run("FitOnObject BOX 2"), 1);
    EXPECT_EQ(Run("FitOnObject BOX 3"), 0);
}

// Each test switches on the overlay parts it needs through gData.DebugFlags, which start at 0,
// then calls Frame and inspects what rdr recorded.
class OverlayTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        gData.Cons = &cons;
        cons.Init();
        rdr.SetSize(640, 480);
        gData.DebugFlags = 0;
        gData.PlatformFlags = 0;
    }
    void TearDown() override {
        gData.Cons = nullptr;
        FontTest::TearDown();
    }
    // Draws one overlay frame of dt seconds. The record is cleared first, so a lookup after this
    // call sees this frame alone. The smoothed rate, the refresh of the texts and the phase live
    // in rdr and carry over from call to call.
    void Frame(f32 dt) {
        rdr.Calls.clear();
        DrawInfo_Z di;
        di.DTime = dt;
        rdr.DrawDebugOverlay(di);
    }
    // The statistics panels are quads too, so the border is recognised by its colour and depth.
    // The comparison is exact and works only while the overlay passes these constants through
    // unchanged.
    s32 RedBorderQuads() const {
        s32 n = 0;
        for (const DrawCall& c : rdr.Of("Quad"))
            if (c.Top.r == 1.0f && c.Top.g == 0.0f && c.Top.a == 0.5f && c.Z == 0.1f) ++n;
        return n;
    }
    // Finds a text by its exact position. The placeholder makes a misplaced text show up as a
    // readable mismatch.
    std::string TextAt(f32 x, f32 y) const {
        for (const DrawCall& c : rdr.Of("Text"))
            if (c.P0.x == x && c.P0.y == y) return c.Text;
        return "<none>";
    }
    Console_Z cons;
};

TEST_F(OverlayTest, BorderShowsBelowTheThresholdOfTheFrameMode) {
    // The rows bracket the two thresholds: in the normal mode 40 is slow and 60 is not, while with
    // PLATFORM_TWO_FRAMES 25 is slow and 40 is not.
    const struct {
        f32 fps;
        u32 platform;
        bool border;
    } rows[] = {{40, 0, true}, {40, PLATFORM_TWO_FRAMES, false}, {25, 0, true}, {25, PLATFORM_TWO_FRAMES, true},
                {60, 0, false}};
    for (const auto& r : rows) {
        gData.DebugFlags = 0x10;
        gData.PlatformFlags = r.platform;
        rdr.SmoothFps = r.fps;
        Frame(0.0f);  // no time: the rate stays as set
        EXPECT_EQ(RedBorderQuads(), r.border ? 4 : 0) << r.fps << " " << r.platform;
        // Same rate with the flag off: the border depends on bit 0x10 and not on the rate alone.
        gData.DebugFlags = 0;
        Frame(0.0f);
        EXPECT_EQ(RedBorderQuads(), 0);
    }
    gData.DebugFlags = 0x10;
    rdr.SmoothFps = 40;
    Frame(0.0f);
    const auto quads = rdr.Of("Quad");
    // At least four, because the panels of the same frame follow the border's quads.
    ASSERT_GE(quads.size(), 4u);
    // The strips are 16 pixels thick: the second starts at 640 - 16 = 624 and ends at 480 - 16 =
    // 464, and the fourth ends at x = 16.
    EXPECT_FLOAT_EQ(quads[1].P0.x, 624.0f);
    EXPECT_FLOAT_EQ(quads[1].P1.y, 464.0f);
    EXPECT_FLOAT_EQ(quads[3].P1.x, 16.0f);
}

TEST_F(OverlayTest, FrameRateIsSmoothedAndStaysFiniteWithoutTime) {
    // The starting rate must lie above 30 for the two comparisons below: one slow frame pulls the
    // average down, but not all the way to 30.
    const f32 before = rdr.SmoothFps;
    Frame(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(rdr.InstantFps, 30.0f);
    EXPECT_LT(rdr.SmoothFps, before);
    EXPECT_GT(rdr.SmoothFps, 30.0f);
    const f32 smoothed = rdr.SmoothFps;
    // A rate is one over the step, so a zero step would give infinity and a negative one a
    // negative rate. Both steps must leave the average as it was.
    Frame(0.0f);
    Frame(-0.01f);
    EXPECT_TRUE(std::isfinite(rdr.SmoothFps));
    EXPECT_FLOAT_EQ(rdr.SmoothFps, smoothed);
    EXPECT_TRUE(rdr.Calls.empty()) << "no flag: nothing drawn";
}

TEST_F(OverlayTest, PanelTextsOnFixedFigures) {
    gData.DebugFlags = 0x10;
    // 3725 = 3600 + 2 x 60 + 5, hence 1h02m05s, with minutes and seconds padded to two digits.
    gData.TotalTime = 3725.0f;
    // The time in brackets is 1000 / 62.5 = 16.00 ms. The rate is also high enough to keep the
    // border out of the quad count below.
    rdr.SmoothFps = 62.5f;
    rdr.EnableEffectFlag(RENDERER_VSYNC);
    // The first number is the total and the second the used count, shown as 7/100. The third
    // appears only in the other phase of the panel.
    rdr.LightCacheState = {100, 7, 9};
    rdr.LightCacheState2 = {50, 3, 4};
    rdr.PatchCacheState = {20, 1, 2};
    // The first frame fills the texts although no time passes, and a zero step leaves the smoothed
    // rate at 62.5.
    Frame(0.0f);
    EXPECT_STREQ(rdr.StatTexts[0], "Time:  1h02m05s");
    EXPECT_STREQ(rdr.StatTexts[1], "Fps: 62.5 (16.00ms) Vsynced");
    EXPECT_EQ(std::string(rdr.StatTexts[2]), "Fragments: " + std::to_string(MemManager.GetFragments()));
    // The tenth is cut off, not rounded: 1572864 bytes give 1 whole and 15728640 / 1048576 = 15,
    // whose last digit makes "1.5 Mo". The product is taken in 64 bits because ten times a large
    // block would overflow 32.
    const u32 largest = MemManager.GetLargestFree();
    EXPECT_EQ(std::string(rdr.StatTexts[3]), "Largest Block: " + std::to_string(largest / 1048576) + "." +
                                                 std::to_string(u64(largest) * 10 / 1048576 % 10) + " Mo");
    CacheState_Z mat;
    // Read from the live matrix buffer, because its figures depend on what the fixture has
    // allocated.
    gData.MatrixBuffer->GetState(mat);
    EXPECT_EQ(std::string(rdr.StatTexts[5]), "Mat: " + std::to_string(mat.Used) + "/" + std::to_string(mat.Total));
    EXPECT_STREQ(rdr.StatTexts[6], "LightC1: 7/100");
    EXPECT_STREQ(rdr.StatTexts[7], "LightC2: 3/50");
    EXPECT_STREQ(rdr.StatTexts[8], "PatchCD: 1/20");
    // The columns go up from H - 24 in steps of 8.
    EXPECT_EQ(TextAt(430, 456), "Time:  1h02m05s");
    EXPECT_EQ(TextAt(430, 448), std::string(rdr.StatTexts[1]));
    EXPECT_EQ(TextAt(280, 456), "Mat: " + std::to_string(mat.Used) + "/" + std::to_string(mat.Total));
    // Fourth line of its column: 456 - 3 x 8 = 432.
    EXPECT_EQ(TextAt(280, 432), "PatchCD: 1/20");
    const auto quads = rdr.Of("Quad");
    ASSERT_EQ(quads.size(), 2u);  // above 59 fps: no border
    // Each panel starts 4 to the left of its text column: 430 - 4 here and 280 - 4 for the second.
    EXPECT_FLOAT_EQ(quads[0].P0.x, 426.0f);
    EXPECT_FLOAT_EQ(quads[0].P0.y, 412.0f);  // 8 above the track text at 416, + 4
    EXPECT_FLOAT_EQ(quads[0].P1.x, 634.0f);
    EXPECT_FLOAT_EQ(quads[0].P1.y, 468.0f);
    EXPECT_FLOAT_EQ(quads[1].P0.x, 276.0f);
    // The topmost text of this column is at 432, less the same margin of 4.
    EXPECT_FLOAT_EQ(quads[1].P0.y, 428.0f);
    EXPECT_FLOAT_EQ(quads[1].P1.x, 428.0f);
    EXPECT_FLOAT_EQ(quads[1].Z, 0.051f);
    // Large blocks in megabytes with one decimal.
    EXPECT_STREQ(rdr.StatTexts[4] + std::strlen(rdr.StatTexts[4]) - 3, " Mo");
    // Refreshed every 0.1 s only.
    rdr.LightCacheState.Used = 8;
    // 0.05 s is short of the interval, so the old 7 stays. The next frame brings the sum to 0.11 s
    // and the new count appears.
    Frame(0.05f);
    EXPECT_STREQ(rdr.StatTexts[6], "LightC1: 7/100");
    Frame(0.06f);
    EXPECT_STREQ(rdr.StatTexts[6], "LightC1: 8/100");
}

TEST_F(OverlayTest, PhaseFlipsTheShownCounterAndThePanelColourEverySecond) {
    gData.DebugFlags = 0x10;
    rdr.LightCacheState = {100, 7, 9};
    // The second panel is the last quad recorded in a frame, so this holds whether or not the
    // border is drawn before it.
    const auto secondPanel = [this]() { return rdr.Of("Quad").back(); };
    // Half a second in, the phase is still positive: the used count 7 and the dark panel are
    // shown.
    Frame(0.5f);
    EXPECT_STREQ(rdr.StatTexts[6], "LightC1: 7/100");
    EXPECT_FLOAT_EQ(secondPanel().Top.r, 0.1f);
    Frame(0.6f);  // past one second: flips to negative after this frame's panel
    EXPECT_LT(rdr.StatPhase, 0.0f);
    // With a negative phase the third cache figure, 9, replaces the used count and the panel turns
    // red with alpha 0.4. The 0.5 s step is also long enough to refresh the texts.
    Frame(0.5f);
    EXPECT_STREQ(rdr.StatTexts[6], "LightC1: 9/100");
    EXPECT_FLOAT_EQ(secondPanel().Top.r, 1.0f);
    EXPECT_FLOAT_EQ(secondPanel().Top.a, 0.4f);
    // Again 0.5 + 0.6 s in one phase, so the sign flips back and the next frame shows the first
    // figure.
    Frame(0.6f);
    EXPECT_GT(rdr.StatPhase, 0.0f);
    Frame(0.5f);
    EXPECT_STREQ(rdr.StatTexts[6], "LightC1: 7/100");
    EXPECT_FLOAT_EQ(secondPanel().Top.r, 0.1f);
}

TEST_F(OverlayTest, MessageLogTailDrawsTheNewestLineLowest) {
    gData.DebugFlags = 0x800;
    cons.PrintWarning("first");
    // With the "Warning: " prefix the line has 109 characters. The overlay cuts it to 63, as
    // checked below.
    cons.PrintWarning("%s", std::string(100, 'x').c_str());
    cons.PrintWarning("last");
    // The buffer ends with a line break, so a backward walk meets an empty piece first. It must
    // not be drawn, and exactly three texts come out.
    ASSERT_EQ(std::string(cons.GetMessageBuffer()).substr(std::strlen(cons.GetMessageBuffer()) - 2), "\r\n");
    Frame(0.02f);
    const auto texts = rdr.Of("Text");
    ASSERT_EQ(texts.size(), 3u);
    // Drawn from the newest line back, each older one 10 higher on the screen: 300, 290, then 280
    // for "first".
    EXPECT_EQ(texts[0].Text, "Warning: last");
    EXPECT_FLOAT_EQ(texts[0].P0.y, 300.0f);
    EXPECT_FLOAT_EQ(texts[0].P0.x, 10.0f);
    EXPECT_EQ(texts[1].Text.size(), 63u);
    EXPECT_FLOAT_EQ(texts[1].P0.y, 290.0f);
    EXPECT_EQ(texts[2].Text, "Warning: first");
    EXPECT_FLOAT_EQ(texts[0].Top.g, 0.4f);
    EXPECT_FLOAT_EQ(texts[0].Z, 0.1f);
    // This console flag changes the colour of the tail from green to red at the same strength,
    // 0.4.
    cons.EnableFlag(0x20);
    Frame(0.02f);
    EXPECT_FLOAT_EQ(rdr.Of("Text")[0].Top.g, 0.0f);
    EXPECT_FLOAT_EQ(rdr.Of("Text")[0].Top.r, 0.4f);
    // Together with the first three this makes 33 lines, of which only the newest 20 are drawn.
    // The last of them sits at 300 - 19 x 10 = 110.
    for (s32 i = 0; i < 30; ++i) cons.PrintWarning("line %d", i);
    Frame(0.02f);
    const auto many = rdr.Of("Text");
    ASSERT_EQ(many.size(), 20u);
    EXPECT_EQ(many[0].Text, "Warning: line 29");
    EXPECT_FLOAT_EQ(many[19].P0.y, 110.0f);
}

}  // namespace
