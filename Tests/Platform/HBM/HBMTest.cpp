/*
 * Runs the HOME overlay one frame at a time with made-up remote records and checks its results,
 * focus, sounds and drawing without any graphics. The fixture resets the global overlay state,
 * installs a painter that only records, and creates and opens the overlay. A test feeds records to
 * HBMCalc, which returns HBM_SELECT_NULL until a fade has run out and then the result. Sounds
 * arrive through a plain function pointer, so they are gathered in a static list that is emptied
 * before each test.
 */
#include "Platform/HBM/HBM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/HBM/HBMHost.h"

namespace {

// Keeps the drawing calls in order, so a test can address them by index. A rectangle is stored
// with an empty text; a text is stored with its position in both corners and without its third
// argument.
struct RecordingPainter : HBMPainter {
    struct Item {
        float x0, y0, x1, y1;
        uint32_t rgba;
        std::string text;
    };
    std::vector<Item> items;
    void Rect(float x0, float y0, float x1, float y1, uint32_t rgba) override { items.push_back({x0, y0, x1, y1, rgba, ""}); }
    void Text(float x, float y, float, const char* text, uint32_t rgba) override { items.push_back({x, y, x, y, rgba, text}); }
};

class HBMTest : public ::testing::Test {
protected:
    void SetUp() override {
        HBMHostReset();
        HBMHostSetPainter(&m_Painter);
        HBMDataInfo info{};
        info.soundCallback = &HBMTest::Sound;
        s_Sounds.clear();
        HBMCreate(&info);
        HBMInit();
    }
    void TearDown() override {
        // Both hooks are removed before the fixture is destroyed, as the painter is one of its
        // members.
        HBMHostSetPainter(nullptr);
        HBMHostSetPump(nullptr);
        HBMHostReset();
    }
    static int32_t Sound(int32_t event, int32_t value) {
        // Packs event and value into one number, which stays readable while the value is below 10:
        // a focus sound for choice 2 is HBM_SOUND_FOCUS * 10 + 2.
        s_Sounds.push_back(event * 10 + value);
        return 0;
    }
    // The default position is outside the overlay, so a record made for its buttons does not move
    // the focus by pointing.
    static HBMKPadData Pad(uint32_t trigger, float x = 2.0f, float y = 2.0f) {
        HBMKPadData p{};
        p.hasSamples = true;
        p.trigger = trigger;
        p.hold = trigger;
        p.pos = {x, y};
        return p;
    }
    // Runs frames with the first remote's record until a result comes; the frame count goes to n.
    static int32_t RunToEnd(const HBMKPadData& first, int& n) {
        HBMKPadData pads[4] = {first, {}, {}, {}};
        int32_t r = HBMCalc(pads);
        // The press lasts one frame, while hold stays set for the frames after it.
        pads[0].trigger = 0;
        // n counts the HBMCalc calls, the first included. The limit of 1000 turns an overlay that
        // never ends into a failed comparison instead of a hang.
        for (n = 1; r == HBM_SELECT_NULL && n < 1000; ++n) r = HBMCalc(pads);
        return r;
    }

    RecordingPainter m_Painter;
    static std::vector<int32_t> s_Sounds;
};
std::vector<int32_t> HBMTest::s_Sounds;

TEST_F(HBMTest, ChoicesByCrossAndAEndAfterTheFade) {
    struct Case {
        std::vector<uint32_t> triggers;
        int32_t result;
    };
    // The fourth case presses RIGHT three times, with the third stopping at the last choice, so
    // one LEFT leads to the middle: 0, 1, 2, 2, 1. In the last case HOME gives "back" although the
    // focus is on the menu choice.
    const Case cases[] = {
        {{HBM_BUTTON_A}, HBM_SELECT_BACK},
        {{HBM_BUTTON_RIGHT, HBM_BUTTON_A}, HBM_SELECT_MENU},
        {{HBM_BUTTON_RIGHT, HBM_BUTTON_RIGHT, HBM_BUTTON_A}, HBM_SELECT_RESET},
        {{HBM_BUTTON_RIGHT, HBM_BUTTON_RIGHT, HBM_BUTTON_RIGHT, HBM_BUTTON_LEFT, HBM_BUTTON_A}, HBM_SELECT_MENU},
        {{HBM_BUTTON_RIGHT, HBM_BUTTON_HOME}, HBM_SELECT_BACK},
    };
    for (const Case& c : cases) {
        // The case before ended with the overlay closed, so it has to be opened again.
        HBMInit();
        // Each trigger but the last gets its own frame and must not end the overlay; the last one
        // is left to RunToEnd.
        for (size_t i = 0; i + 1 < c.triggers.size(); ++i) {
            HBMKPadData pads[4] = {Pad(c.triggers[i]), {}, {}, {}};
            EXPECT_EQ(HBMCalc(pads), HBM_SELECT_NULL);
        }
        int frames = 0;
        EXPECT_EQ(RunToEnd(Pad(c.triggers.back()), frames), c.result);
        EXPECT_EQ(frames, HBM_FADE_FRAMES + 1);  // the frame of the press, then the fade
        EXPECT_FALSE(HBMHostGetState().open);
    }
}

TEST_F(HBMTest, ThePointerFocusesTheChoiceUnderItInBothLayouts) {
    for (bool wide : {false, true}) {
        HBMSetAdjustFlag(wide);
        HBMInit();
        const float w = wide ? 416.0f : 304.0f;
        float r[4];
        HBMHostChoiceRect(2, r);
        // Dividing the middle of the box by half the overlay's width and height gives the remote's
        // range of -1 to 1.
        HBMKPadData pads[4] = {Pad(0, (r[0] + r[2]) * 0.5f / w, (r[1] + r[3]) * 0.5f / 228.0f), {}, {}, {}};
        EXPECT_EQ(HBMCalc(pads), HBM_SELECT_NULL);
        EXPECT_EQ(HBMHostGetState().focus, 2);
        pads[0].pos.y = 0.9f;  // below the choices: the focus stays
        pads[0].pos.x = 0.0f;
        HBMCalc(pads);
        EXPECT_EQ(HBMHostGetState().focus, 2);
        int frames = 0;
        // The focus is still on choice 2 when this record points at the middle and presses A. The
        // result shows that pointing is handled before the press within a frame.
        EXPECT_EQ(RunToEnd(Pad(HBM_BUTTON_A, 0.0f, (r[1] + r[3]) * 0.5f / 228.0f), frames), HBM_SELECT_MENU);  // the middle
    }
    EXPECT_EQ(s_Sounds.front(), HBM_SOUND_FOCUS * 10 + 2);
    EXPECT_EQ(s_Sounds.back(), HBM_SOUND_SELECT * 10 + 1);
}

TEST_F(HBMTest, ARemoteWithoutSamplesDoesNothing) {
    HBMKPadData pads[4] = {};
    // The record sits on the second remote and has A pressed, so hasSamples is the one thing that
    // keeps it from counting.
    pads[1] = Pad(HBM_BUTTON_A);
    pads[1].hasSamples = false;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(HBMCalc(pads), HBM_SELECT_NULL);
    int frames = 0;
    // RIGHT and A arrive together, and the menu result shows that the focus moves before A takes
    // the choice.
    EXPECT_EQ(RunToEnd(Pad(HBM_BUTTON_RIGHT | HBM_BUTTON_A), frames), HBM_SELECT_MENU);
}

TEST_F(HBMTest, ABlackOutStartsOnceAndEndsWithReset) {
    HBMStartBlackOut();
    HBMStartBlackOut();
    // The second request must not start the fade over.
    EXPECT_EQ(HBMHostGetState().blackOutStarts, 1u);
    int frames = 0;
    // A is pressed during the black-out and changes nothing: the result is still reset. The count
    // is one lower than for a choice because there is no frame of the press before the fade.
    EXPECT_EQ(RunToEnd(Pad(HBM_BUTTON_A), frames), HBM_SELECT_RESET);
    EXPECT_EQ(frames, HBM_FADE_FRAMES);
}

TEST_F(HBMTest, DrawingGoesToThePainter) {
    HBMKPadData pads[4] = {Pad(HBM_BUTTON_RIGHT, 0.5f, -0.5f), {}, {}, {}};
    HBMCalc(pads);
    HBMDraw();
    // Nine items in drawing order: panel, title, a box and a label for each of the three choices,
    // and the cursor. Choice i therefore has its box at 2 + 2 * i and its label right after it,
    // which puts choice 1 at 4 and 5.
    ASSERT_EQ(m_Painter.items.size(), 1u + 1u + 3u * 2u + 1u);
    EXPECT_EQ(m_Painter.items[0].x0, -304.0f);
    EXPECT_EQ(m_Painter.items[1].text, "HOME");
    float r[4];
    HBMHostChoiceRect(1, r);
    EXPECT_EQ(m_Painter.items[4].x0, r[0]);
    EXPECT_EQ(m_Painter.items[4].rgba, 0x3C78E6FFu);  // the focused choice
    EXPECT_EQ(m_Painter.items[2].rgba, 0x46464EFFu);
    EXPECT_EQ(m_Painter.items[5].text, "Console menu");
    // The pointer's 0.5 is 152 units, and the first cursor item starts 6 units left of that, at
    // 146.
    EXPECT_EQ(m_Painter.items[8].x0, 0.5f * 304.0f - 6.0f);  // the cursor
    m_Painter.items.clear();
    HBMStartBlackOut();
    for (int i = 0; i < HBM_FADE_FRAMES / 2; ++i) HBMCalc(pads);
    HBMDraw();
    // The black-out is drawn last, over everything else. Its colour is black, so the whole number
    // equals its alpha, which grows in whole steps and reaches 255 at frame HBM_FADE_FRAMES - 1.
    EXPECT_EQ(m_Painter.items.back().rgba, 255u * (HBM_FADE_FRAMES / 2) / (HBM_FADE_FRAMES - 1));
    for (int i = HBM_FADE_FRAMES / 2; i < HBM_FADE_FRAMES - 1; ++i) HBMCalc(pads);
    m_Painter.items.clear();
    HBMDraw();  // the fade's last frame
    EXPECT_EQ(m_Painter.items.back().rgba, 0x000000FFu);
    HBMDelete();
    m_Painter.items.clear();
    HBMDraw();
    EXPECT_TRUE(m_Painter.items.empty());
    // A caller that loops until a result comes must also get out of the loop after HBMDelete.
    EXPECT_EQ(HBMCalc(pads), HBM_SELECT_BACK);  // no instance: nothing to wait for
}

// Global because the pump lambda captures nothing; it is set to zero at the start of the test.
int g_Pumps = 0;
TEST_F(HBMTest, ThePumpRunsEveryFrame) {
    g_Pumps = 0;
    HBMHostSetPump([] { ++g_Pumps; });
    HBMKPadData pads[4] = {};
    for (int i = 0; i < 5; ++i) HBMCalc(pads);
    EXPECT_EQ(g_Pumps, 5);
}

}  // namespace
