// The mini-games' motion input from the remote to the actions: raw values through the disc's
// bindings (gravity at rest, the pointer off screen far below -100, a pointer not switched on
// again in a frame going invalid), and the shared routines of the mini-games.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/VI/VIHost.h"

namespace {

uint32_t g_MotionFrame = 0;
uint32_t MotionClock() { return g_MotionFrame; }

class MotionActions : public ::testing::Test {
protected:
    void SetUp() override {
        gData = GCGlobals();
        VIHostReset();
        PADHostReset();
        KillHomeButtonMgr();
        g_MotionFrame = 0;
        PADHostSetFrameClock(MotionClock);
        ASSERT_TRUE(input.Init());
        map.InitInputs(&input);
        // The disc's bindings (input.REV) of the mini-game rows.
        const char* const binds[][2] = {
            {"MINIGAME_0", "A"},           {"MINIGAME_1", "B"},           {"MINIGAME_2", "1"},
            {"MINIGAME_3", "2"},           {"WII_RACC_X", "ANALOG_RACC_X"}, {"WII_RACC_Y", "ANALOG_RACC_Y"},
            {"WII_RACC_Z", "ANALOG_RACC_Z"}, {"WII_RPOINT_X", "ANALOG_RPOINT_X"}, {"WII_RPOINT_Y", "ANALOG_RPOINT_Y"},
            {"WII_RDIST", "ANALOG_RDIST"}, {"WII_LACC_X", "ANALOG_LACC_X"}, {"WII_LACC_Y", "ANALOG_LACC_Y"},
            {"WII_LACC_Z", "ANALOG_LACC_Z"},
        };
        for (const auto& b : binds) ASSERT_TRUE(CInputDef_G::BindAction(&input, b[0], b[1], nullptr)) << b[0];
        live = input.SetActionContext(map.ActionContext, 0);
        ASSERT_GE(live, 0);
        input.UseActionContext(live, -1, 0);
    }
    void TearDown() override {
        input.Shut();
        PADHostReset();
        delete gData.Cons;
        gData.Cons = nullptr;
    }
    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(PADHostSetScriptText(text, error)) << error;
    }
    // One program frame at 50 Hz; pointer games switch the first remote's pointer on first.
    void Frame(bool pointerOn = false) {
        if (pointerOn) {
            input.SetEcoMode(-1, true);
            input.SetEcoMode(0, false);
        }
        input.UpdateInput(0.02f);
        ++g_MotionFrame;
    }
    f32 Value(s32 row) { return input.GetInputAction(live, static_cast<u32>(map.ActionHandle[row]))->Output; }

    RVInput_Z input;
    HVBGameMgr_G map;
    s32 live = -1;
};

TEST_F(MotionActions, AtRestTheRemoteReadsGravityOneFrameAfterStart) {
    Frame();  // the start frame reads the remote; the actions follow one frame later
    Frame();
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RACC_Y), -1.0f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RACC_X), 0.0f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_LACC_Y), -1.0f);
    // The pointer is off: 0.5 x (1 + p) of the no-sample position.
    EXPECT_LT(Value(INPUTDEF_WII_RPOINT_X), -100.0f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RPOINT_X), 0.5f * (1.0f + RV_POINTER_NONE));
}

TEST_F(MotionActions, RawValuesPassUnclippedAndThePointerNeedsSwitchingOnEveryFrame) {
    Script("acc=-2.5,1.75,0.5 nacc=0.25,-3,0 pt=0.5,-0.5 dist=2.25\n200*acc=-2.5,1.75,0.5 pt=0.5,-0.5 dist=2.25\n");
    for (int f = 0; f < 4; ++f) Frame(true);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RACC_X), -2.5f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RACC_Y), 1.75f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RACC_Z), 0.5f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RPOINT_X), 0.75f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RPOINT_Y), 0.25f);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RDIST), 2.25f);
    // A frame that does not switch the first remote's pointer on again: the camera goes off and
    // the pointer reads off screen.
    input.SetEcoMode(-1, true);
    Frame();
    Frame();
    EXPECT_LT(Value(INPUTDEF_WII_RPOINT_X), -100.0f);
    EXPECT_LT(Value(INPUTDEF_WII_RPOINT_Y), -100.0f);
    Frame(true);
    Frame(true);
    EXPECT_FLOAT_EQ(Value(INPUTDEF_WII_RPOINT_X), 0.75f);
}

TEST_F(MotionActions, TheMiniGameButtonsAreABOneAndTwo) {
    const struct {
        const char* line;
        s32 row;
    } cases[] = {{"A", INPUTDEF_MINIGAME_0}, {"B", INPUTDEF_MINIGAME_0 + 1}, {"1", INPUTDEF_MINIGAME_0 + 2}, {"2", INPUTDEF_MINIGAME_0 + 3}};
    for (const auto& k : cases) {
        Script(std::string("10*") + k.line + "\n");
        Frame();
        Frame();
        for (s32 row = INPUTDEF_MINIGAME_0; row <= INPUTDEF_MINIGAME_0 + 3; ++row)
            EXPECT_EQ(input.GetInputAction(live, static_cast<u32>(map.ActionHandle[row]))->Pressed, row == k.row) << k.line;
        Script(".\n");
        Frame();
        Frame();
    }
}

// ---- the shared routines ----

TEST(MiniGameTools, TheSmoothingFactorIsFrameRateIndependent) {
    EXPECT_NEAR(MiniGameTools_G::SmoothFactor(2.0f, 0.033f), 0.5f, 1e-6f);
    EXPECT_NEAR(MiniGameTools_G::SmoothFactor(1.8f, 0.066f), 1.0f - 1.0f / (1.8f * 1.8f), 1e-6f);
    // Two steps of 1/100 s cover what one of 1/50 s does.
    const f32 one = MiniGameTools_G::SmoothFactor(1.5f, 0.02f);
    const f32 half = MiniGameTools_G::SmoothFactor(1.5f, 0.01f);
    EXPECT_NEAR(1.0f - (1.0f - half) * (1.0f - half), one, 1e-6f);
    EXPECT_EQ(MiniGameTools_G::SmoothFactor(1.5f, 0.0f), 0.0f);
    EXPECT_EQ(MiniGameTools_G::SmoothFactor(0.0f, 0.02f), 0.0f);
}

TEST(MiniGameTools, TheStrokeNeedsLeftThenRightWithYNegative) {
    const struct {
        const char* name;
        std::vector<std::pair<f32, f32>> samples;
        bool stroke;
    } cases[] = {
        {"left then right", {{-0.9f, -0.5f}, {0.9f, -0.5f}}, true},
        {"normalised: small values count", {{-0.09f, -0.05f}, {0.09f, -0.05f}}, true},
        {"y positive counts nothing", {{-0.9f, 0.5f}, {0.9f, 0.5f}}, false},
        {"right before left", {{0.9f, -0.5f}, {-0.9f, -0.5f}}, false},
        {"left only", {{-0.9f, -0.5f}, {-0.9f, -0.5f}}, false},
        {"not past 0.6 once normalised", {{-0.5f, -1.0f}, {0.5f, -1.0f}}, false},
        {"left, up, right", {{-0.9f, -0.5f}, {0.0f, 1.0f}, {0.9f, -0.5f}}, true},
    };
    for (const auto& k : cases) {
        f32 state = 0.0f;
        bool done = false;
        for (const auto& s : k.samples) done = MiniGameTools_G::StrokeStep(state, s.first, s.second);
        EXPECT_EQ(done, k.stroke) << k.name;
    }
}

TEST(MiniGameTools, TheChopCollectsTheDropOnlyAfterTheLift) {
    f32 lift = 0.0f, drop = 0.0f;
    // A drop first does nothing.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(MiniGameTools_G::ChopStep(lift, drop, -3.0f, 0.02f));
    EXPECT_EQ(lift, 0.0f);
    EXPECT_EQ(drop, 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(MiniGameTools_G::ChopStep(lift, drop, 1.0f, 0.02f));
    EXPECT_GE(lift, 0.1f);
    EXPECT_FALSE(MiniGameTools_G::ChopStep(lift, drop, -3.0f, 0.02f));  // -0.04 a frame
    EXPECT_FALSE(MiniGameTools_G::ChopStep(lift, drop, -3.0f, 0.02f));
    EXPECT_TRUE(MiniGameTools_G::ChopStep(lift, drop, -3.0f, 0.02f));
}

TEST(MiniGameTools, TheFlipArmsThenFlipsAndAnUpwardSpikeCoolsDown) {
    f32 s = -1.0f;
    EXPECT_FALSE(MiniGameTools_G::FlipStep(s, -2.0f, 0.02f));
    EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(MiniGameTools_G::FlipStep(s, 0.5f, 0.02f));
    EXPECT_EQ(s, -1.0f);
    // Armed and then nearly still: disarmed.
    MiniGameTools_G::FlipStep(s, -2.0f, 0.02f);
    EXPECT_FALSE(MiniGameTools_G::FlipStep(s, 0.01f, 0.02f));
    EXPECT_EQ(s, -1.0f);
    // An upward spike while idle: 0.7 s during which nothing arms.
    MiniGameTools_G::FlipStep(s, 0.9f, 0.02f);
    EXPECT_FLOAT_EQ(s, -1.7f);
    for (int i = 0; i < 30; ++i) MiniGameTools_G::FlipStep(s, -2.0f, 0.02f);
    EXPECT_LT(s, -1.0f);
    for (int i = 0; i < 10; ++i) MiniGameTools_G::FlipStep(s, 0.0f, 0.02f);
    EXPECT_EQ(s, -1.0f);
}

TEST(MiniGameTools, TextsAreCutOnACharacterBoundary) {
    const struct {
        const char* text;
        u32 size;
        const char* cut;
    } cases[] = {
        {"abc", 8, "abc"},          {"abcdef", 4, "abc"},
        {"a\xC3\xA9", 3, "a"},       // é needs two bytes, one fits
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},  // the second euro sign would be cut
        {"\xF0\x9F\x8D\xB2x", 4, ""},
    };
    for (const auto& k : cases) {
        char buf[32];
        std::strcpy(buf, k.text);
        MiniGameTools_G::CutUtf8(buf, k.size);
        EXPECT_STREQ(buf, k.cut) << k.size;
    }
}

}  // namespace
