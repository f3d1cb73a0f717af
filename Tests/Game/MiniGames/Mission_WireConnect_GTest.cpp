// The wire-connect station: path texts parsed into tokens (never past the text), the variant by
// right presses per path, the reveal one token every 0.05 s, the presses (ignored while revealing,
// right, wrong with the same path revealed again and a rumble), nine paths winning, the lone time
// limit reported once, and the spark's direction along the wires.
#include "Game/MiniGames/Mission_WireConnect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "Game/Interface/PageWireConnect.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

class ScriptedWire : public Mission_WireConnect {
public:
    WireConnectInput ReadInput() override { return In; }
    void Rumble() override { ++Rumbles; }
    void StopRumble() override {}
    void MissionSuccess() override { ++Successes; }
    void MissionFailure(bool menu) override {
        (void)menu;
        ++Failures;
    }
    WireConnectInput In;
    s32 Rumbles = 0, Successes = 0, Failures = 0;
};

class WireStation : public MiniGameTest {
protected:
    // A board of 13 wires and 6 buttons; every (start, end, variant) gets path, or lines when given.
    ScriptedWire* Make(const std::string& path = "F00-B00-F01-B01-F02", const char* lines = nullptr) {
        using E = LevelObjectEntry;
        std::string chemin;
        if (lines) chemin = lines;
        else
            for (s32 s = 0; s < 3; ++s)
                for (s32 e = 0; e < 3; ++e)
                    for (s32 v = 0; v < 3; ++v) chemin += std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(v) + " " + path + "\n";
        Chemin = chemin;
        std::vector<LevelObjectEntry> level = {{"WC", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"},
                                               {"CAMERA_POS", "WC"}, {"CAMERA_TARGET", "WC"},
                                               {"DEF_CHEMIN", "WC", E::NODE, Chemin.c_str()}};
        for (const char* folder : {"DEF_END", "DEF_START_VERT", "DEF_START_ROUGE"}) {
            level.push_back({folder, "WC"});
            for (s32 i = 2; i >= 0; --i) level.push_back({Name(folder, i), folder});  // sons are added first
        }
        for (const char* folder : {"DEF_FIL_NO_PATH", "DEF_FIL_PATH", "DEF_FIL_VALIDATE"}) {
            level.push_back({folder, "WC"});
            for (s32 i = 12; i >= 0; --i) level.push_back({Name(folder, i), folder});
        }
        for (const char* folder : {"DEF_BOUTON_PATH", "DEF_BOUTON_VALIDATE"}) {
            level.push_back({folder, "WC"});
            for (s32 i = 5; i >= 0; --i) level.push_back({Name(folder, i), folder, E::NODE, nullptr, nullptr, Vec3f(f32(i), 1, 0)});
        }
        Build(level);
        Materials("WC", 5);
        Hero();
        return Begin<ScriptedWire>("WC", MISSION_TYPE_WIRECONNECT);
    }
    const char* Name(const char* folder, s32 i) {
        Names.push_back(std::string(folder) + "_" + std::to_string(i));
        return Names.back().c_str();
    }
    bool Shown(const std::string& name) const {
        const Node_Z* n = Named(name);
        return n && !(n->GetFlag() & NODE_HIDDEN);
    }
    // Runs the reveal to its end.
    void Reveal(ScriptedWire* m) {
        for (s32 i = 0; i < 40 && m->Step != WIRE_STEP_INPUT; ++i) Step(0.05f);
    }
    // Presses the wanted action on the expected button (hovered as the page would write it).
    void PressRight(ScriptedWire* m) {
        m->HoveredButton = m->ExpectedButton;
        const s32 a = m->WantedActions[m->ExpectedButton];
        m->In.Action0 = a == 0, m->In.Action1 = a == 1;
        Step(0.02f);
        m->In = WireConnectInput{};
    }
    std::string Chemin;
    std::deque<std::string> Names;
};

TEST(WirePathTest, TokensOfPathTexts) {
    struct Case {
        const char* text;
        const char* tokens;  // kinds and numbers as "F0 B1 ..."
    };
    const std::string seventy(70, 'F');
    const Case cases[] = {
        {"F00 B01 F02 B03 F04", "F0 B1 F2 B3 F4"},
        {"F13 B00 F01", "B0 F1"},        // wire 13 is none
        {"F00 B06 F01", ""},             // button 6 is none: no valid button, empty
        {"F00 B0", ""},                  // a short text: the token is cut
        {"F00B01F02", "F0 B1 F2"},       // a missing separator
        {"", ""},
        {"X00 B05,F12", "B5 F12"},       // other characters skipped
        {seventy.c_str(), ""},
    };
    for (const Case& c : cases) {
        WirePath p;
        p.Parse(c.text);
        std::string got;
        for (s32 i = 0; i < p.Count; ++i) got += (i ? " " : "") + std::string(1, p.Tokens[i].Kind) + std::to_string(p.Tokens[i].Number);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
}

TEST_F(WireStation, PathTableFromLinesBoundedAndValidated) {
    const std::string longWord(70, 'B');
    const std::string lines = "0 1 2 F00-B00-F01\n3 0 0 F00-B00-F01\n1 1 1 " + longWord + "\n2 2\nx 0 0 F00\n";
    auto* m = Make("", lines.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->Paths[0][1][2], "F00-B00-F01");
    EXPECT_EQ(std::strlen(m->Paths[1][1][1]), 63u);
    for (s32 v = 0; v < 3; ++v) EXPECT_STREQ(m->Paths[2][2][v], "");
}

TEST_F(WireStation, VariantByRightPressesPerPath) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    struct Case {
        s8 presses, done;
        s32 variant;  // -1: random
    };
    const Case cases[] = {{5, 2, 2}, {0, 1, 2}, {10, 2, 0}, {15, 3, 0}, {6, 2, -1}, {8, 2, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        m->RightPresses = c.presses, m->PathsDone = c.done;
        bool seen[3] = {};
        for (s32 i = 0; i < 60; ++i) seen[m->ChooseVariant()] = true;
        if (c.variant >= 0) {
            for (s32 v = 0; v < 3; ++v) EXPECT_EQ(seen[v], v == c.variant) << int(c.presses) << "/" << int(c.done);
        } else {
            EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << int(c.presses) << "/" << int(c.done);
        }
    }
}

TEST_F(WireStation, RevealsOneTokenEveryFiftiethAndIgnoresPressesMeanwhile) {
    Seed(7);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Step, WIRE_STEP_REVEAL);
    EXPECT_TRUE(Shown("DEF_START_ROUGE_0"));
    EXPECT_FALSE(Shown("DEF_START_VERT_0"));
    m->HoveredButton = 0;
    m->In.Action0 = m->In.Action1 = true;  // ignored while revealing
    Step(0.05f);
    EXPECT_EQ(m->RevealCursor, 1);
    EXPECT_TRUE(Shown("DEF_FIL_PATH_0"));
    EXPECT_FALSE(Shown("DEF_FIL_NO_PATH_0"));
    EXPECT_EQ(Played.back(), 102);
    Step(0.03f);
    EXPECT_EQ(m->RevealCursor, 1);  // not yet 0.05 s
    Step(0.03f);
    EXPECT_EQ(m->RevealCursor, 2);  // the button: its action drawn, its path node shown
    EXPECT_GE(m->WantedActions[0], 0);
    EXPECT_TRUE(Shown("DEF_BOUTON_PATH_0"));
    m->In = WireConnectInput{};
    Reveal(m);
    EXPECT_EQ(m->Step, WIRE_STEP_INPUT);
    EXPECT_EQ(m->ButtonsLeft, 2);
    EXPECT_EQ(m->ExpectedButton, 0);
    EXPECT_EQ(m->Rumbles, 0);
    EXPECT_EQ(m->RightPresses, 0);
}

TEST_F(WireStation, PressesRightAndWrong) {
    Seed(3);
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    Reveal(m);
    // No hovered button: nothing.
    m->HoveredButton = -1, m->In.Action0 = true;
    Step(0.02f);
    EXPECT_EQ(m->Rumbles, 0);
    EXPECT_EQ(m->Step, WIRE_STEP_INPUT);
    struct Case {
        const char* what;
        s32 hovered;  // -2: the expected one
        s32 mask;     // -1: the wanted action, -2: the other action, 3: both
    };
    const Case wrongs[] = {{"right action on another button", 1, -1}, {"both actions", -2, 3}, {"the other action", -2, -2}};
    s32 rumbles = 0;
    for (const Case& c : wrongs) {
        m->HoveredButton = c.hovered == -2 ? m->ExpectedButton : c.hovered;
        const s32 a = m->WantedActions[m->ExpectedButton];
        const s32 mask = c.mask == -1 ? (1 << a) : (c.mask == -2 ? (1 << (1 - a)) : 3);
        m->In.Action0 = mask & 1, m->In.Action1 = (mask & 2) != 0;
        Step(0.02f);
        m->In = WireConnectInput{};
        EXPECT_EQ(m->Rumbles, ++rumbles) << c.what;
        EXPECT_EQ(m->LastSound, 109) << c.what;
        EXPECT_EQ(m->Step, WIRE_STEP_REVEAL) << c.what;  // the same path again
        EXPECT_EQ(m->RevealCursor, 0) << c.what;
        for (s8 w : m->WantedActions) EXPECT_EQ(w, -1) << c.what;
        EXPECT_TRUE(HudOf(Hero())->GetPageWireConnect()->WrongChoice) << c.what;
        Reveal(m);
    }
    PressRight(m);
    EXPECT_EQ(m->RightPresses, 1);
    EXPECT_EQ(m->LastSound, 108);
    EXPECT_TRUE(Shown("DEF_FIL_VALIDATE_0"));
    EXPECT_TRUE(Shown("DEF_BOUTON_VALIDATE_0"));
    EXPECT_EQ(m->ExpectedButton, 1);
    PressRight(m);
    EXPECT_EQ(m->Step, WIRE_STEP_CLOSE);
    EXPECT_EQ(m->PathsDone, 1);
    // Presses during the end steps are ignored.
    m->HoveredButton = 1, m->In.Action0 = m->In.Action1 = true;
    Step(0.31f);
    m->In = WireConnectInput{};
    EXPECT_EQ(m->Rumbles, rumbles);
    EXPECT_TRUE(Shown("DEF_FIL_VALIDATE_2"));  // the final wire closed
    Step(0.31f);
    EXPECT_TRUE(Shown("DEF_END_0"));
    EXPECT_EQ(m->LastSound, 110);
    Step(0.31f);
    EXPECT_EQ(m->CurrentEnd, 1);
    EXPECT_EQ(m->Step, WIRE_STEP_REVEAL);
}

TEST_F(WireStation, NinePathsWinAndTheStartsTurnGreen) {
    Seed(11);
    auto* m = Make("F00-B02-F05");
    ASSERT_NE(m, nullptr);
    for (s32 path = 0; path < 9; ++path) {
        Reveal(m);
        PressRight(m);
        Step(0.31f, 3);
        if (path == 2) {
            EXPECT_TRUE(Shown("DEF_START_VERT_0"));
            EXPECT_TRUE(Shown("DEF_START_ROUGE_1"));
            EXPECT_FALSE(Shown("DEF_END_0"));
        }
    }
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(m->Won, 1);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
}

TEST_F(WireStation, AnUnplayablePathEndsItsRevealAndNoPressIsRight) {
    auto* m = Make("F00-F01-F02");
    ASSERT_NE(m, nullptr);
    Step(0.05f);
    EXPECT_EQ(m->Step, WIRE_STEP_INPUT);
    EXPECT_EQ(m->ExpectedButton, -1);
    m->HoveredButton = 0, m->In.Action0 = true;
    Step(0.02f);
    EXPECT_EQ(m->RightPresses, 0);
    EXPECT_EQ(m->Rumbles, 1);
}

TEST_F(WireStation, AloneTheTimeLimitFailsOnce) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    Step(1.0f, 299);
    EXPECT_EQ(m->Failures, 0);
    Step(1.0f, 3);
    EXPECT_EQ(m->Failures, 1);
}

TEST_F(WireStation, SparkRunsForwardToTheButtonAndBackOnFallingWires) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // Path F00 B03 F04 B01 F02: after button 3, the wire before button 1 (1 <= 3 - 2) runs backwards.
    m->CurrentPath = "F00-B03-F04-B01-F02";
    m->InitCurrentPath(false);
    m->ExpectedButton = 5;  // none of the path: the spark runs the whole path
    m->UpdateElecFX(0.01f);
    EXPECT_EQ(m->SparkDirection, 1.0f);
    EXPECT_NEAR(m->SparkRatio, 0.064f, 1e-5f);
    for (s32 i = 0; i < 20 && m->SparkCursor == 0; ++i) m->UpdateElecFX(0.05f);
    EXPECT_EQ(m->SparkCursor, 1);
    m->UpdateElecFX(0.01f);  // passes button 3 onto wire 4, next button 1
    EXPECT_EQ(m->SparkLastButton, 3);
    EXPECT_EQ(m->SparkCursor, 2);
    EXPECT_EQ(m->SparkDirection, -1.0f);
    EXPECT_NEAR(m->SparkRatio, 1.0f - 0.064f, 1e-5f);
    // The expected button sends the spark back to the start.
    m->ExpectedButton = 1;
    for (s32 i = 0; i < 20 && m->SparkCursor == 2; ++i) m->UpdateElecFX(0.05f);
    m->UpdateElecFX(0.01f);
    EXPECT_EQ(m->SparkCursor, 0);
    EXPECT_EQ(m->SparkLastButton, -1);
}

}  // namespace
