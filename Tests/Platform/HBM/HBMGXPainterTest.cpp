/*
 * Draws the HOME overlay through its GX painter over a flat game picture and checks pixels read
 * back from the embedded frame buffer. The fixture paints the picture, hooks up the painter and
 * creates the overlay; a test then opens it with HBMInit, steps it with HBMCalc and draws it with
 * HBMDraw. Points are given in the overlay's own units and converted to buffer pixels for the
 * layout in use. Expected flat colours go through Q first, because the buffer keeps fewer bits
 * than the constants have. The overlay's state is global, so it is reset around each test.
 */
#include "Platform/HBM/HBMGXPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/HBM/HBM.h"
#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

namespace {

constexpr GXColor kGame{200, 160, 40, 255};

// Takes red from the top byte and replaces the alpha in the lowest byte with 255: 0x3C78E6FF
// becomes 60, 120, 230.
GXColor Rgb(uint32_t rgba) { return GXColor{u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), 255}; }

// Leaves alpha out. The tolerance absorbs the rounding of a blend and of the buffer's six-bit
// channels, where an exact comparison would fail.
bool Near(GXColor a, GXColor b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class HBMGXPainterTest : public ::testing::Test {
protected:
    // Also called by hand between the cases of a test, so it has to work again without a TearDown
    // before it.
    void SetUp() override {
        // The game's last picture: one flat colour over the whole buffer.
        ScreenSetup();
        Quad(0, 0, 640, 480, 0.5f, kGame);
        HBMHostReset();
        HBMHostSetPainter(&m_Painter);
        HBMDataInfo info{};
        HBMCreate(&info);
    }
    void TearDown() override {
        // The painter is a member of the fixture and goes away with it, so the overlay must let go
        // of it first.
        HBMHostSetPainter(nullptr);
        HBMHostReset();
    }
    // The embedded-buffer pixel of a point in the overlay's units.
    static GXColor At(float x, float y, bool wide) {
        // The overlay's origin is the middle of the screen. It reaches w to either side and 228 up
        // and down, and both layouts fill the 640 by 480 buffer. In the narrow one (0, -150)
        // becomes x = 304 / 608 * 640 = 320 and y = 78 / 456 * 480 = 82.
        const float w = wide ? 416.0f : 304.0f;
        return GXHostPeekColor(u32((x + w) / (2 * w) * 640), u32((y + 228) / 456 * 480));
    }
    static GXColor AtChoice(int32_t choice, bool wide) {
        float r[4];
        HBMHostChoiceRect(choice, r);
        return At((r[0] + r[2]) * 0.5f, (r[1] + r[3]) * 0.5f, wide);
    }
    // The default position 2, 2 lies outside the overlay, whose edges are at 1, so the buttons
    // alone move the focus. The frame must not end the overlay, as any result but HBM_SELECT_NULL
    // fails here.
    static void Frame(uint32_t trigger, float x = 2.0f, float y = 2.0f) {
        HBMKPadData pads[4] = {};
        pads[0].hasSamples = true;
        pads[0].trigger = pads[0].hold = trigger;
        pads[0].pos = {x, y};
        EXPECT_EQ(HBMCalc(pads), HBM_SELECT_NULL);
    }
    HBMGXPainter m_Painter;
};

TEST_F(HBMGXPainterTest, TheFocusedChoiceShowsItsColourAtItsBoxInBothLayouts) {
    struct Case {
        bool wide;
        int presses;  // RIGHT presses from "back"
    };
    for (const Case c : {Case{false, 0}, Case{false, 2}, Case{true, 1}, Case{true, 2}}) {
        // The case before has drawn its overlay into the buffer, so the game picture is painted
        // afresh.
        SetUp();
        HBMSetAdjustFlag(c.wide);
        HBMInit();
        for (int i = 0; i < c.presses; ++i) Frame(HBM_BUTTON_RIGHT);
        HBMDraw();
        for (int32_t choice = 0; choice < HBM_CHOICE_COUNT; ++choice) {
            // The focus starts on choice 0 and each press moves it one to the right, so the number
            // of presses is also the index of the focused choice.
            const uint32_t want = choice == c.presses ? HBM_COLOR_FOCUS : HBM_COLOR_CHOICE;
            EXPECT_TRUE(Same(AtChoice(choice, c.wide), Q(Rgb(want)))) << "wide " << c.wide << " choice " << choice;
        }
        // Around the boxes the game's picture shows through the panel, dimmed.
        const GXColor dimmed = At(0.0f, -150.0f, c.wide);
        // The expected colour is the usual alpha blend: the panel weighted by its alpha plus the
        // game's colour weighted by the rest.
        const float a = float(HBM_COLOR_PANEL & 0xFF) / 255.0f;
        const GXColor panel = Rgb(HBM_COLOR_PANEL);
        const GXColor want{u8(panel.r * a + kGame.r * (1 - a)), u8(panel.g * a + kGame.g * (1 - a)),
                           u8(panel.b * a + kGame.b * (1 - a)), 255};
        EXPECT_TRUE(Near(dimmed, want)) << int(dimmed.r) << " " << int(dimmed.g) << " " << int(dimmed.b);
    }
}

TEST_F(HBMGXPainterTest, ThePointerIsAWhiteArrowWithItsTipOnTheCursor) {
    HBMInit();
    Frame(0, 0.5f, -0.5f);  // 152, -114 in the overlay's units: over the panel
    HBMDraw();
    EXPECT_TRUE(Same(At(152.0f + 3.0f, -114.0f + 9.0f, false), Q(Rgb(HBM_COLOR_POINTER))));
    // Any panel point serves for the comparison, since a flat panel over a flat picture gives one
    // colour.
    EXPECT_TRUE(Same(At(152.0f + 14.0f, -114.0f + 2.0f, false), At(0.0f, -150.0f, false)));  // beside it: the panel
    EXPECT_TRUE(Same(At(152.0f + 1.0f, -114.0f + 25.0f, false), Q(GXColor{0, 0, 0, 255})));  // the outline below it
}

TEST_F(HBMGXPainterTest, TheBlackOutTurnsThePictureBlack) {
    HBMInit();
    HBMStartBlackOut();
    for (int i = 0; i < HBM_FADE_FRAMES / 2; ++i) Frame(0);
    HBMDraw();
    const GXColor half = AtChoice(1, false);
    EXPECT_GT(half.b, 10);  // half way: the choice still shows, darkened
    EXPECT_LT(half.b, Q(Rgb(HBM_COLOR_FOCUS)).b);
    // Stops after HBM_FADE_FRAMES - 1 frames in all: the picture is fully black by then, and the
    // next frame would return a result, which Frame refuses.
    for (int i = HBM_FADE_FRAMES / 2; i < HBM_FADE_FRAMES - 1; ++i) Frame(0);
    HBMDraw();
    // Two choices and two points near opposite corners show that the black covers the boxes and
    // the whole picture.
    for (const GXColor c : {AtChoice(0, false), AtChoice(2, false), At(-300.0f, -225.0f, false), At(300.0f, 225.0f, false)})
        EXPECT_TRUE(Same(c, Q(GXColor{0, 0, 0, 255}))) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST_F(HBMGXPainterTest, AClosedOverlayLeavesThePictureAlone) {
    HBMDraw();  // created but not opened
    EXPECT_TRUE(Same(At(0.0f, 0.0f, false), Q(kGame)));
    EXPECT_TRUE(Same(AtChoice(0, false), Q(kGame)));
}

}  // namespace
