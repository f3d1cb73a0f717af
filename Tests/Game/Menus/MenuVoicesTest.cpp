// The menu voices and movies: a focused dialog with a list speaks 20 s after it opened and then
// 20 s after each line plus (duration + 3) / 72 with the 72 dialogs; silence without a list, out of
// focus or during a movie; the idle movie after 30 s without a key; the cursor during a movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"

namespace {
struct VoiceMenus : MenuManager_G {
    static BaseObject_Z* New() { return new VoiceMenus; }
    VoiceMenus() { LoadingFlag = 0; }
    s32 PlayVoiceStream(const char* name) override {
        Started.push_back(name);
        return 7;
    }
    f32 GetVoiceDuration(s32) override { return 2.0f; }
    bool IsMoviePlaying() override { return Movie; }
    void RunLine(const char* line, bool now) override { Lines.push_back(std::string(now ? "now " : "queued ") + line); }
    void SetMusicZone(s32 zone) override { Zones.push_back(zone); }
    void RestartLevelMusic() override { Zones.push_back(100); }
    void Put(s32 id, Dialog_G* d) {
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
        d->SetId(id);
    }
    // One update of the voices over every dialog, as the manager's update runs them.
    void VoiceFrame(f32 dt) {
        TimeSinceVoice += dt;
        for (Dialog_G* d : Dialogs)
            if (d) UpdateRandomVoice(d, dt);
    }
    std::vector<std::string> Started, Lines;
    std::vector<s32> Zones;
    bool Movie = false;
    void KeyNow(bool on) { OneKeyPressed = on ? 1 : 0; }
};

struct QuietDialog : Dialog_G {
    void DispatchMessages() override {}
};
}  // namespace

class MenuVoicesTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        gData.ClassMgr->RegisterClass("VoiceMenus", "InGameDatas", &VoiceMenus::New);
        Menus = static_cast<VoiceMenus*>(gData.ClassMgr->NewObject(Name_Z("VoiceMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
        for (s32 i = 0; i < NB_MENU_DIALOGS; ++i) Menus->Put(i, new QuietDialog);
        Menus->InitVoices();
    }
    void TearDown() override {
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        FirstTimeEnteringMManager = 0;
        GameCommandTest::TearDown();
    }
    // The frame (from 0) of each line started over n frames.
    std::vector<s32> Lines(s32 n, f32 dt) {
        std::vector<s32> at;
        size_t before = Menus->Started.size();
        for (s32 i = 0; i < n; ++i) {
            Menus->VoiceFrame(dt);
            if (Menus->Started.size() != before) at.push_back(i), before = Menus->Started.size();
        }
        return at;
    }
    VoiceMenus* Menus = nullptr;
};

TEST_F(MenuVoicesTest, TheDialogsGetTheirListsAndTheNamesAreTheLineNumbers) {
    const s32 sizes[][2] = {{0, 5}, {7, 15}, {10, 9}, {11, 16}, {15, 17}, {24, 15}, {49, 13}, {66, 15}, {70, 9}, {55, 0}};
    for (const auto& s : sizes) EXPECT_EQ(Menus->GetDialog(s[0])->GetNbRandomVoices(), s[1]) << s[0];
    EXPECT_STREQ(Menus->GetMenuVoiceName(0), "TT 4703");
    EXPECT_STREQ(Menus->GetMenuVoiceName(19), "TT 4700");
    EXPECT_STREQ(Menus->GetMenuVoiceName(57), "TT 4573");
    EXPECT_EQ(Menus->GetMenuVoiceName(58), nullptr);
    EXPECT_EQ(Menus->GetMenuVoiceName(-1), nullptr);
}

TEST_F(MenuVoicesTest, AFocusedDialogWithAListSpeaksAfterTwentySecondsThenAfterEachLineAndItsDuration) {
    Dialog_G* main = Menus->GetDialog(7);
    main->SetTransitionFlags(0);
    main->ChangeState(DIAL_OPENING);  // opening restarts the 20 s
    main->ChangeState(DIAL_FOCUSED);
    // At 50 Hz: 20 s is frame 1000 (the time must exceed 20 s); the next line 20 s later plus
    // (2 + 3) / 72 s of countdown.
    const std::vector<s32> at = Lines(2100, 0.02f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0], 1000, 1);
    EXPECT_NEAR(at[1], at[0] + 1004, 1);
    EXPECT_EQ(Menus->GetCurrentVoice() >= 0, true);
    EXPECT_EQ(Menus->GetTimeSinceVoice() < 20.0f, true);
    // Not focused, without a list, or during a movie: silent.
    main->ChangeState(DIAL_SHOWN);
    EXPECT_TRUE(Lines(1500, 0.02f).empty());
    Dialog_G* load = Menus->GetDialog(54);
    load->ChangeState(DIAL_FOCUSED);
    EXPECT_TRUE(Lines(1500, 0.02f).empty());
    load->ChangeState(DIAL_HIDDEN);
    main->ChangeState(DIAL_FOCUSED);
    Menus->Movie = true;
    EXPECT_TRUE(Lines(1500, 0.02f).empty());
    Menus->Movie = false;
    // The end of the movie starts the 20 s again.
    Menus->MovieEnded();
    const std::vector<s32> after = Lines(1002, 0.02f);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0], 1000, 1);
}

TEST_F(MenuVoicesTest, TheIdleMoviePlaysAfterThirtySecondsWithoutAKeyAndHidesTheCursor) {
    Menus->ActiveWhenDialogLoaded();
    Menus->Lines.clear();
    Menus->Zones.clear();
    for (s32 i = 0; i < 1450; ++i) {  // 29 s
        Menus->UpdateSelfRunning(0.02f);
        Menus->PlayMovieInIdleMode();
    }
    EXPECT_TRUE(Menus->Lines.empty());
    // A key at 29 s starts the 30 s again.
    Menus->KeyNow(true);
    Menus->UpdateSelfRunning(0.02f);
    Menus->KeyNow(false);
    for (s32 i = 0; i < 1450; ++i) {
        Menus->UpdateSelfRunning(0.02f);
        Menus->PlayMovieInIdleMode();
    }
    EXPECT_TRUE(Menus->Lines.empty());
    for (s32 i = 0; i < 60; ++i) {
        Menus->UpdateSelfRunning(0.02f);
        Menus->PlayMovieInIdleMode();
    }
    ASSERT_EQ(Menus->Lines.size(), 1u);
    EXPECT_EQ(Menus->Lines[0], "now ChoosePlayMovie\tVIDGMPL");
    EXPECT_EQ(Menus->Zones, std::vector<s32>{0});
    // The movie hides the shown cursor, and its end shows it again and restarts the music.
    Menus->UnHideMouse();
    Menus->MovieStarted();
    EXPECT_TRUE(Menus->IsHideMouse());
    // Its end also clears the keys (a key that started the movie's last frame is not taken) and
    // starts the voices' 20 s again.
    for (s32 i = 0; i < 100; ++i) Menus->VoiceFrame(0.02f);
    ASSERT_GT(Menus->GetTimeSinceVoice(), 1.9f);
    Menus->KeyNow(true);
    Menus->MovieEnded();
    EXPECT_FALSE(Menus->IsHideMouse());
    EXPECT_EQ(Menus->Zones.back(), 100);
    EXPECT_FALSE(Menus->IsOneKeyPressed());
    EXPECT_EQ(Menus->GetTimeSinceVoice(), 0.0f);
    // A cursor hidden before stays hidden.
    Menus->HideMouse();
    Menus->MovieStarted();
    Menus->MovieEnded();
    EXPECT_TRUE(Menus->IsHideMouse());
}
