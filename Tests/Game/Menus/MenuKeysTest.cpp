// The menu keys over the real input action map and scripted remotes: the press thresholds, the
// repeat at 60 and 50 frames a second, wait-for-release after a state change, the merge over the
// slots that drive the menu, a disconnected pad, the history and the debug sequences, the pointer;
// then the pad check and its alert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ScriptedPads.h"

namespace {
struct KeyedMenus : MenuManager_G {
    PaddleChecker_G* GetPadChecker() override { return Pads; }
    const CInputDef_G* GetInputMap() override { return Map; }
    bool AreDebugToolsOn() override { return DebugTools; }
    bool IsMoviePlaying() override { return Movie; }
    GlobalInGameDatas_G* GetSharedHud() override { return Hud; }
    void SetSfxVolume(f32 v) override { Volumes.push_back(v); }
    s32 GetOptionsSfxVolume() override { return 12; }
    PaddleChecker_G* Pads = nullptr;
    const CInputDef_G* Map = nullptr;
    GlobalInGameDatas_G* Hud = nullptr;
    bool DebugTools = false, Movie = false;
    std::vector<f32> Volumes;
    void AddDialog(s32 id, Dialog_G* d) {
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
    }
};

// The disc's menu bindings, and the button of key 6 on an analog control for its threshold.
const char* const kMenuKeyBindings[][3] = {
    {"MENU_UP", "UP", "ANALOG_UP"},       {"MENU_DOWN", "DOWN", "ANALOG_DOWN"}, {"MENU_RIGHT", "RIGHT", "ANALOG_RIGHT"},
    {"MENU_LEFT", "LEFT", "ANALOG_LEFT"}, {"MENU_VALID", "A", ""},              {"MENU_BACK", "B", ""},
    {"MENU_CANCEL", "B", ""},             {"MENU_START", "PLUS", ""},           {"MENU_VALI2", "1", ""},
    {"WII_RPOINT_X", "ANALOG_RPOINT_X", ""}, {"WII_RPOINT_Y", "ANALOG_RPOINT_Y", ""},
};
}  // namespace

class MenuKeysTest : public ScriptedPads {
protected:
    void SetUp() override {
        ScriptedPads::SetUp();
        VIHostReset();
        KillHomeButtonMgr();
        ASSERT_TRUE(Input.Init());
        for (s32 i = 1; i < 4; ++i) Input.AddDevice();
        gData.InputMgr = &Input;
        Map.InitInputs(&Input);
        for (const auto& b : kMenuKeyBindings) ASSERT_TRUE(CInputDef_G::BindAction(&Input, b[0], b[1], b[2]));
        Pads.SetBasicInputs();
        Menus.Pads = &Pads;
        Menus.Map = &Map;
    }
    void TearDown() override {
        Input.Shut();
        gData.InputMgr = nullptr;
        KillHomeButtonMgr();
        ScriptedPads::TearDown();
    }
    // One frame: the remotes read, then the menu keys.
    void Frame(f32 dt) {
        Input.UpdateInput(dt);
        Menus.UpdateKeys(dt);
        ++s_Frame;
    }
    // The frames (from 0) in which the key fires over n frames.
    std::vector<s32> Fires(s32 key, s32 n, f32 dt) {
        std::vector<s32> out;
        for (s32 i = 0; i < n; ++i) {
            Frame(dt);
            if (Menus.GetKey(key, false)) out.push_back(i);
        }
        return out;
    }
    RVInput_Z Input;
    CInputDef_G Map;
    PaddleChecker_G Pads;
    KeyedMenus Menus;
};

TEST_F(MenuKeysTest, DirectionsFireAboveThreeTenthsAndButtonsAboveFiveHundredths) {
    // Each case: one frame at rest, then the stick held: does the key fire?
    struct Case {
        const char* Stick;
        s32 Key;
        bool Fires;
    };
    const Case cases[] = {
        {"stick=0,0.29", 2, false}, {"stick=0,0.31", 2, true}, {"stick=0,-0.29", 4, false},
        {"stick=0,-0.31", 4, true}, {"stick=-0.31,0", 5, true}, {"stick=0.29,0", 3, false},
    };
    for (const Case& c : cases) {
        s_Frame = 0;
        Script((std::string(".\n50*") + c.Stick + "\n").c_str());
        Menus.ResetKeys();
        bool fired = false;
        for (s32 i = 0; i < 4; ++i) {
            Frame(1.0f / 60.0f);
            fired |= Menus.GetKey(c.Key, false);
        }
        EXPECT_EQ(fired, c.Fires) << c.Stick;
    }
    // The validate key read from an analog control: 0.04 is below its threshold, 0.07 above.
    ASSERT_TRUE(CInputDef_G::BindAction(&Input, "MENU_VALID", "ANALOG_RIGHT", ""));
    for (const auto& [stick, fires] : {std::pair{"stick=0.04,0", false}, std::pair{"stick=0.07,0", true}}) {
        s_Frame = 0;
        Script((std::string(".\n50*") + stick + "\n").c_str());
        bool fired = false;
        for (s32 i = 0; i < 4; ++i) {
            Frame(1.0f / 60.0f);
            fired |= Menus.GetKey(6, false);
        }
        EXPECT_EQ(fired, fires) << stick;
    }
}

TEST_F(MenuKeysTest, AHeldKeyFiresAtOnceThenAfterFourTenthsThenEveryEightHundredths) {
    // The first frame of the script reads the key released: no wait for a release is left over.
    Script(".\n200*DOWN\n");
    Frame(1.0f / 60.0f);
    const std::vector<s32> at60 = Fires(4, 46, 1.0f / 60.0f);
    EXPECT_EQ(at60, (std::vector<s32>{0, 25, 30, 35, 40, 45}));
    EXPECT_TRUE(Menus.GetKey(4, true));
    s_Frame = 0;
    Script(".\n200*DOWN\n");
    Frame(1.0f / 50.0f);
    const std::vector<s32> at50 = Fires(4, 32, 1.0f / 50.0f);
    EXPECT_EQ(at50, (std::vector<s32>{0, 21, 26, 31}));
}

TEST_F(MenuKeysTest, AfterAStateChangeAKeyStillDownWaitsForItsRelease) {
    Script(".\n12*A\n4*.\n10*A\n");
    s32 frames = 0;
    while (!Menus.GetKey(6, false) && frames < 4) Frame(0.02f), ++frames;
    ASSERT_TRUE(Menus.GetKey(6, false));
    Menus.ChangeState(MenuManager_G::MENUSTATE_RUNNING);
    for (s32 i = 0; i < 8; ++i) {
        Frame(0.02f);
        EXPECT_FALSE(Menus.GetKey(6, false)) << i;
        EXPECT_TRUE(Menus.GetKey(6, true)) << i;
    }
    frames = 0;
    while (Menus.GetKey(6, true) && frames < 6) Frame(0.02f), ++frames;
    EXPECT_FALSE(Menus.GetKey(6, true));  // released
    bool again = false;
    for (s32 i = 0; i < 6 && !again; ++i) Frame(0.02f), again = Menus.GetKey(6, false);
    EXPECT_TRUE(again);  // pressed again
}

TEST_F(MenuKeysTest, PadsOfSlotsThatDriveTheMenuMergeAndTheHistoryTakesOneKeyPerPadAndFrame) {
    // Remote 1 presses A and B together, remote 0 UP: slot 1 does not drive the menu yet.
    Script(".|.\n.|A+B\n.|.\nUP|.\n.|.\n");
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_FALSE(Menus.GetKey(6, false));
    EXPECT_EQ(Menus.GetKeyHistory(0), 6);  // the lowest key of the pad, once
    EXPECT_EQ(Menus.GetKeyHistory(1), -1);
    Menus.SetPlayerPadUsed(1, true);
    s_Frame = 0;
    Script(".|.\n.|A\nUP|.\n");
    Menus.ResetKeys();
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_TRUE(Menus.GetKey(6, false));
    Frame(0.02f);
    EXPECT_TRUE(Menus.GetKey(2, false));
    EXPECT_TRUE(Menus.IsOneKeyPressed());
    EXPECT_EQ(Menus.GetKeyHistory(0), 2);
    EXPECT_EQ(Menus.GetKeyHistory(1), 6);
    // Only the second slot drives the menu: remote 0 is not heard.
    Menus.SetPlayerPadUsed(0, false);
    s_Frame = 0;
    Script(".|.\nUP|.\n");
    Menus.ResetKeys();
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_FALSE(Menus.GetKey(2, false));
    EXPECT_TRUE(Menus.IsOneKeyPressed());
}

TEST_F(MenuKeysTest, ADisconnectedPadsEventsAreClearedEveryFrameAndAMovieSilencesEveryKey) {
    Script(".\n20*A\n");
    Frame(0.02f);
    Menus.Movie = true;
    Frame(0.02f);
    EXPECT_FALSE(Menus.GetKey(6, false));
    EXPECT_FALSE(Menus.GetKey(6, true));
    Menus.Movie = false;
    Frame(0.02f);
    EXPECT_TRUE(Menus.GetKey(6, false));
    // Remote 0 goes away (a channel with no controller, then the grace time): no key fires.
    s_Frame = 0;
    Script(".\n300*-\n");
    for (s32 i = 0; i < 200; ++i) Frame(0.02f);
    ASSERT_EQ(Input.GetDeviceStatus(0, 1), INPUT_DEVICE_MISSING);
    ASSERT_EQ(Input.GetDeviceStatus(0, 2), INPUT_DEVICE_MISSING);
    for (s32 i = 0; i < 5; ++i) {
        Frame(0.02f);
        EXPECT_FALSE(Menus.GetKey(6, false));
    }
}

TEST_F(MenuKeysTest, DebugSequencesMatchTheLastKeysOnceAndOnlyWithTheDebugToolsOn) {
    Script(".\nUP\n.\nUP\n.\nDOWN\n.\nA\n.\n");
    for (s32 i = 0; i < 9; ++i) Frame(0.02f);
    EXPECT_FALSE(Menus.KeysForCheatMode(2, 2, 4, 6, -1));
    Menus.DebugTools = true;
    EXPECT_FALSE(Menus.KeysForCheatMode(2, 4, 6, 2, -1));
    EXPECT_TRUE(Menus.KeysForCheatMode(2, 2, 4, 6, -1));
    EXPECT_FALSE(Menus.KeysForCheatMode(2, 2, 4, 6, -1));
    EXPECT_EQ(Menus.GetKeyHistory(0), -1);
    // Nine keys never match, and nothing past the ninth is read.
    s_Frame = 0;
    Script(".\nUP\n.\nUP\n.\nUP\n.\nUP\n.\nUP\n.\nUP\n.\nUP\n.\nUP\n.\n");
    for (s32 i = 0; i < 17; ++i) Frame(0.02f);
    EXPECT_FALSE(Menus.KeysForCheatMode(2, 2, 2, 2, 2, 2, 2, 2, 2, 777));
    EXPECT_TRUE(Menus.KeysForCheatMode(2, 2, 2, 2, 2, 2, 2, 2, -1));
}

TEST_F(MenuKeysTest, ThePointerIsCorrectedByTheDrawRatioAndInsideADialogWithItsEdges) {
    Script("60*pt=-0.5,0\n");  // the remote's -1..1: a quarter across, half-way down
    Frame(0.02f);
    Frame(0.02f);
    Dialog_PAUSEMAIN dialog;
    dialog.SetPosAndSize(0.25f, 0.25f, 0.5f, 0.5f);
    Vec2f pos;
    ASSERT_TRUE(Menus.GetMouseInDialogPos(&dialog, pos));
    EXPECT_NEAR(pos.x, 0.0f, 1e-5f);  // on the left edge
    EXPECT_NEAR(pos.y, 0.5f, 1e-5f);
    EXPECT_TRUE(Menus.HasMouseMoved());
    Frame(0.02f);
    EXPECT_FALSE(Menus.HasMouseMoved());
    dialog.SetPosAndSize(0.3f, 0.25f, 0.5f, 0.5f);
    EXPECT_FALSE(Menus.GetMouseInDialogPos(&dialog, pos));
    // No pad for the slot: no pointer.
    Pads.PlayerPads[0].Pad = -1;
    Frame(0.02f);
    EXPECT_TRUE(Menus.HasMouseMoved());
    dialog.SetPosAndSize(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(Menus.GetMouseInDialogPos(&dialog, pos));
}

// On a wide screen the pages are drawn narrower by the draw ratio (4/3): the pointer is pulled
// toward the middle by the same ratio, x' = (x - 0.5) r + 0.5, so it stays over what it points at;
// without a pad for the pointer it stands at (-1000, -1000).
TEST_F(MenuKeysTest, OnAWideScreenThePointerIsCorrectedByTheDrawRatioAndWithoutAPadItIsFarOff) {
    Renderer_Z::SwitchScreen(SCREEN_16_9);
    Script("60*pt=-0.5,0.5\n");  // a quarter across, three quarters down
    Frame(0.02f);
    Frame(0.02f);
    const f32 r = 4.0f / 3.0f;
    EXPECT_NEAR(Menus.GetOldMousePos().x, (0.25f - 0.5f) * r + 0.5f, 1e-5f);
    EXPECT_NEAR(Menus.GetOldMousePos().y, 0.75f, 1e-5f);
    Dialog_PAUSEMAIN dialog;
    dialog.SetPosAndSize(0.0f, 0.0f, 1.0f, 1.0f);
    Vec2f pos;
    ASSERT_TRUE(Menus.GetMouseInDialogPos(&dialog, pos));
    EXPECT_NEAR(pos.x, 1.0f / 6.0f, 1e-5f);
    Renderer_Z::SwitchScreen(SCREEN_4_3);
    Frame(0.02f);
    EXPECT_NEAR(Menus.GetOldMousePos().x, 0.25f, 1e-5f);
    Pads.PlayerPads[0].Pad = -1;
    Frame(0.02f);
    EXPECT_EQ(Menus.GetOldMousePos().x, -1000.0f);
    EXPECT_EQ(Menus.GetOldMousePos().y, -1000.0f);
}

// The menu's pad contexts are live from the first keys' step; closing the menu releases all four
// and the next menu takes new ones, its keys working again.
TEST_F(MenuKeysTest, ClosingTheMenuReleasesTheFourPadContextsAndTheNextMenuTakesNewOnes) {
    Script(".\n5*A\n.\n5*A\n");
    Frame(0.02f);
    s32 live[4];
    for (s32 pad = 0; pad < 4; ++pad) {
        live[pad] = Menus.GetPadActionContext(pad);
        ASSERT_GE(live[pad], 0) << pad;
        EXPECT_NE(Input.GetLiveContext(live[pad]), nullptr) << pad;
    }
    Frame(0.02f);
    EXPECT_TRUE(Menus.GetKey(6, false));
    Menus.DeactivateDatas();
    for (s32 pad = 0; pad < 4; ++pad) {
        EXPECT_EQ(Menus.GetPadActionContext(pad), -1) << pad;
        EXPECT_EQ(Input.GetLiveContext(live[pad]), nullptr) << pad;
    }
    bool again = false;
    for (s32 i = 0; i < 8 && !again; ++i) Frame(0.02f), again = Menus.GetKey(6, false);
    EXPECT_TRUE(again);
    for (s32 pad = 0; pad < 4; ++pad) EXPECT_NE(Input.GetLiveContext(Menus.GetPadActionContext(pad)), nullptr) << pad;
}

// A fade of the shared HUD, running or held, holds the pad check as a movie does.
TEST_F(MenuKeysTest, WhileAFadeRunsTheRemovedPadIsNotCheckedAndOnceItEndsTheAlertOpens) {
    auto* alert = new Dialog_ALERT;
    Menus.AddDialog(DIALOG_ID_ALERT, alert);
    alert->AddButton(Dialog_ALERT::TEXT_BUTTON);
    GlobalInGameDatas_G hud;
    Menus.Hud = &hud;
    Menus.SetMustCkeckPad(true);
    Pads.PlayerPads[0].PadRemoved = true;
    hud.FadeState = 1;
    Menus.CheckPad();
    EXPECT_EQ(Menus.GetAlertOnlyMode(), 0);
    EXPECT_TRUE(Menus.Volumes.empty());
    EXPECT_EQ(alert->GetState(), DIAL_HIDDEN);
    hud.FadeState = 0;
    Menus.CheckPad();
    EXPECT_EQ(Menus.GetAlertOnlyMode(), 1);
    EXPECT_EQ(alert->GetState(), DIAL_OPENING);
    Menus.Hud = nullptr;
}

TEST_F(MenuKeysTest, ARemovedPadMutesAndOpensTheAlertWhichFollowsTheMissingRemoteAndClosesWhenItIsBack) {
    auto* alert = new Dialog_ALERT;
    Menus.AddDialog(DIALOG_ID_ALERT, alert);
    alert->AddButton(Dialog_ALERT::TEXT_BUTTON);
    Menus.SetMustCkeckPad(true);
    Menus.CheckPad();
    EXPECT_EQ(Menus.GetAlertOnlyMode(), 0);
    EXPECT_EQ(alert->GetState(), DIAL_HIDDEN);
    // A movie or a fade holds the check.
    Pads.PlayerPads[0].PadRemoved = true;
    Menus.Movie = true;
    Menus.CheckPad();
    EXPECT_EQ(Menus.GetAlertOnlyMode(), 0);
    Menus.Movie = false;
    Menus.CheckPad();
    EXPECT_EQ(Menus.GetAlertOnlyMode(), 1);
    ASSERT_EQ(Menus.Volumes.size(), 1u);
    EXPECT_EQ(Menus.Volumes[0], 0.0f);
    EXPECT_EQ(alert->GetState(), DIAL_OPENING);
    const s32 first = alert->GetTextId();
    EXPECT_EQ(first, Pads.GetErrorMessage(false));
    EXPECT_TRUE(Pads.PlayerPads[0].WaitingForPad);
    // The second remote is missing instead: the text follows.
    Pads.PlayerPads[0].PadRemoved = false;
    Pads.PlayerPads[1].PadRemoved = true;
    Menus.CheckPad();
    EXPECT_EQ(alert->GetTextId(), Pads.GetErrorMessage(false));
    Pads.PlayerPads[1].PadRemoved = false;
    Menus.CheckPad();
    EXPECT_EQ(Menus.GetAlertOnlyMode(), 0);
    EXPECT_EQ(alert->GetState(), DIAL_CLOSING);
    ASSERT_EQ(Menus.Volumes.size(), 2u);
    EXPECT_FLOAT_EQ(Menus.Volumes[1], 12.0f / 16.0f);
}

TEST_F(MenuKeysTest, OverTheLanguageScreenTheAlertTakesThePadCheckersOtherText) {
    auto* alert = new Dialog_ALERT;
    Menus.AddDialog(DIALOG_ID_ALERT, alert);
    alert->AddButton(Dialog_ALERT::TEXT_BUTTON);
    // STARTLANG (3) shown: the alternative form of the pad checker's message.
    auto* lang = new Dialog_ALERT;
    Menus.AddDialog(3, lang);
    lang->ChangeState(DIAL_OPENING);
    Menus.SetMustCkeckPad(true);
    Pads.PlayerPads[0].PadRemoved = true;
    Menus.CheckPad();
    ASSERT_EQ(Menus.GetAlertOnlyMode(), 1);
    EXPECT_EQ(alert->GetTextId(), Pads.GetErrorMessage(true));
    EXPECT_NE(alert->GetTextId(), Pads.GetErrorMessage(false));
    // Hidden again: the plain form while the alert shows.
    lang->ChangeState(DIAL_HIDDEN);
    Menus.CheckPad();
    EXPECT_EQ(alert->GetTextId(), Pads.GetErrorMessage(false));
}
