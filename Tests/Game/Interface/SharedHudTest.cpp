// The shared HUD: its covered start and streaming hold, the info texts and their pieces, the
// interface switch, the draw order and the countdown.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Interface/InterfaceText_G.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {

std::vector<std::string> gSharedHudLog;

struct SharedHudUnderTest : GlobalInGameDatas_G {
    static BaseObject_Z* New() { return new SharedHudUnderTest; }
    bool MainPlayerInterfaceOff() override { return InterfaceOff; }
    bool PlayerInteractionsFrozen() override { return Frozen; }
    void PlayInterfaceSound(s32 n) override { Sounds.push_back(arraySoundsName[n]); }
    bool HasMainPlayer() override { return true; }
    bool IsMoviePlaying() override { return Movie; }
    bool IsStreaming() override { return Streaming; }
    bool NoStripsDebug() override { return NoStrips; }
    bool MainPlayerSpeed(f32& speed, Vec3f& pos) override {
        speed = 1.5f, pos = Vec3f(1, 2, 3);
        return SpeedOn;
    }
    void ApplyFadeVolume(f32) override {}
    void DrawSpeedText(const Viewport_Z* vp) override {
        if (Logging) gSharedHudLog.push_back("speed");
        GlobalInGameDatas_G::DrawSpeedText(vp);
    }
    void DrawStrips(const Viewport_Z*) override {
        if (Logging) gSharedHudLog.push_back("strips");
    }
    void DrawBase(const Viewport_Z* vp) override {
        if (Logging) gSharedHudLog.push_back("base");
        GlobalInGameDatas_G::DrawBase(vp);
    }
    void DrawCountDown(const Viewport_Z* vp) override {
        if (Logging) gSharedHudLog.push_back("countdown");
        GlobalInGameDatas_G::DrawCountDown(vp);
    }
    void DrawAutoCompletion(const Viewport_Z*) override {
        if (Logging) gSharedHudLog.push_back("report");
    }
    bool InterfaceOff = false, Frozen = false, Movie = false, Streaming = false, NoStrips = false, SpeedOn = false;
    bool Logging = false;
    std::vector<std::string> Sounds;
};

class SharedHudTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        gData.ClassMgr->RegisterClass("SharedHudUnderTest", "InGameDatas", &SharedHudUnderTest::New);
        Language_Z::ResetForTests();
        FreeLanguage();
        ResetInterfaceTextReports();
        SetLanguage(1, -1, 0, 1);
        AddText(5, "first");
        AddText(6, "abc*defgh");
        AddText(7, "other");
        Hud = static_cast<SharedHudUnderTest*>(gData.ClassMgr->NewObject(Name_Z("SharedHudUnderTest")).GetPtr());
        ASSERT_NE(Hud, nullptr);
        Hud->ActivateDatas(6);
        gSharedHudLog.clear();
    }
    void TearDown() override {
        if (Hud) gData.ClassMgr->DeleteHandle(Hud->GetHandle());
        FreeLanguage();
        Language_Z::ResetForTests();
        OverlayTest::TearDown();
    }
    static void AddText(s32 id, const char* text) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", text);
        AddString(id, buf);
    }
    void Step(s32 n, f32 dt = kStep) {
        for (s32 i = 0; i < n; ++i) {
            Hud->Update(dt);
            Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
        }
    }
    PageInfosText& Page() { return Hud->InfosText; }
    SharedHudUnderTest* Hud = nullptr;
};

TEST_F(SharedHudTest, StartsCoveredInItsGroupWithTheInfoPageAndHoldsBlackWhileStreaming) {
    EXPECT_EQ(Hud->GetGroup(), 22);
    ASSERT_EQ(Hud->GetNbPages(), 1);
    EXPECT_EQ(Hud->GetPage(0), &Hud->InfosText);
    EXPECT_EQ(Hud->HoldFadeWhileStreaming, 1);
    EXPECT_FLOAT_EQ(Hud->FadeLevel, 1.0f);
    EXPECT_TRUE(Hud->IsBlackScreen());
    EXPECT_FALSE(Hud->FadeAgent.IsValid());
    EXPECT_EQ(Hud->FadeMsg, 0);
    Step(3);
    EXPECT_EQ(Hud->GetFadeState(), static_cast<s32>(FADE_BLACK));
    EXPECT_TRUE(Hud->IsBlackScreen());
    // A fade from black is held while a streamed part loads, then runs.
    Hud->Streaming = true;
    Hud->StartFadeFromBlack(0.2f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    Step(30);
    EXPECT_FLOAT_EQ(Hud->FadeLevel, 1.0f);
    Hud->Streaming = false;
    Step(30);
    EXPECT_FLOAT_EQ(Hud->FadeLevel, 0.0f);
    EXPECT_FALSE(Hud->MustDrawStripInBaseClass());
}

TEST_F(SharedHudTest, TheSameIdShowsOnceAnotherReplacesItAndNoTimeShowsNothing) {
    Hud->AddInGameTextInfos(5, 4.0f);
    EXPECT_EQ(Page().TextId, 5);
    EXPECT_STREQ(Page().PieceBuffer, "first");
    EXPECT_EQ(Page().State, PAGE_APPEARING);
    Step(50);  // 1 s
    Hud->AddInGameTextInfos(5, 4.0f);
    EXPECT_NEAR(Page().RemainingTime, 3.0f, 1e-3f);
    Hud->AddInGameTextInfos(7, 2.0f);
    EXPECT_EQ(Page().TextId, 7);
    EXPECT_STREQ(Page().PieceBuffer, "other");
    EXPECT_FLOAT_EQ(Page().RemainingTime, 2.0f);
    // No time: nothing shown, nothing changed (the piece step would divide by it).
    for (const f32 t : {0.0f, -1.0f, std::nanf("")}) {
        Hud->AddInGameTextInfos(5, t);
        EXPECT_EQ(Page().TextId, 7);
    }
    Step(101);
    EXPECT_EQ(Page().TextId, -1);
    EXPECT_EQ(Page().State, PAGE_HIDDEN);
    Hud->ClearTextInfos();
    Hud->AddInGameTextInfos(5, 0.0f);
    EXPECT_EQ(Page().TextId, -1);
    EXPECT_EQ(Page().State, PAGE_HIDDEN);
}

TEST_F(SharedHudTest, EachPieceShowsForItsShareOfTheTime) {
    Hud->AddInGameTextInfos(6, 5.0f);  // "abc" and "defgh": 8 bytes
    EXPECT_EQ(Page().NbPieces, 2);
    EXPECT_EQ(Page().TotalLength, 8);
    EXPECT_EQ(Page().PieceOffsets[1], 3);
    Step(124);  // 2.48 s
    EXPECT_STREQ(Page().PieceBuffer, "abc");
    Step(2);  // 2.52 s
    EXPECT_STREQ(Page().PieceBuffer, "defgh");
    ASSERT_NE(Page().GetItem(2), nullptr);
    EXPECT_EQ(Page().GetItem(2)->Text, Page().PieceBuffer);
    EXPECT_EQ(Page().GetItem(2)->TextId, -1);
    EXPECT_EQ(Page().GetItem(2)->TextInWindow, 1);
}

TEST_F(SharedHudTest, TheTextIsACopyCutIntoAtMostEightPieces) {
    AddText(8, "a*b*c*d*e*f*g*h*i*j");
    Hud->AddInGameTextInfos(8, 2.0f);
    EXPECT_EQ(Page().NbPieces, 8);
    EXPECT_EQ(std::string(Page().Copy + Page().PieceStarts[7], Page().PieceLengths[7]), "h*i*j");
    // A language change frees the table's text: the box keeps its own copy.
    FreeLanguage();
    Step(1);
    EXPECT_STREQ(Page().PieceBuffer, "a");
    // A missing text shows its placeholder.
    Hud->AddInGameTextInfos(99, 2.0f);
    EXPECT_STREQ(Page().PieceBuffer, "#99");
}

TEST_F(SharedHudTest, ThePlayersInterfaceOffHidesAtOnceAndOnFadesInWithThePieceReached) {
    Hud->AddInGameTextInfos(6, 5.0f);
    Step(130);
    EXPECT_STREQ(Page().PieceBuffer, "defgh");
    EXPECT_EQ(Page().State, PAGE_SHOWN);
    Hud->InterfaceOff = true;
    Step(1);
    EXPECT_EQ(Page().State, PAGE_HIDDEN);
    Step(20);
    Hud->InterfaceOff = false;
    Step(1);
    EXPECT_EQ(Page().State, PAGE_APPEARING);
    EXPECT_LT(Page().AppearAlpha, 0.2f);
    EXPECT_STREQ(Page().PieceBuffer, "defgh");
    EXPECT_EQ(Page().TextId, 6);
    // Frozen interactions hide it too.
    Hud->Frozen = true;
    EXPECT_FALSE(Page().NeedToBeDrawn());
}

TEST_F(SharedHudTest, DrawsItsStepsInOrderAndDuringAMovieOnlyTheBase) {
    Hud->Logging = true;
    Hud->StartCountDown(3.5f);
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_EQ(gSharedHudLog, (std::vector<std::string>{"speed", "strips", "base", "countdown", "report"}));
    gSharedHudLog.clear();
    Hud->NoStrips = true;
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_EQ(gSharedHudLog, (std::vector<std::string>{"speed", "base", "countdown", "report"}));
    gSharedHudLog.clear();
    Hud->Movie = true;
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_EQ(gSharedHudLog, (std::vector<std::string>{"base"}));
    gSharedHudLog.clear();
    Hud->Movie = false;
    Hud->DeactivateDatas();
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_EQ(gSharedHudLog, (std::vector<std::string>{"report"}));
}

TEST_F(SharedHudTest, CountdownSoundsTextAndSwell) {
    Hud->StartCountDown(2.25f);
    EXPECT_FLOAT_EQ(Hud->GetCountDownTotal(), 2.25f);
    Hud->StartCountDown(9.0f);  // running: not restarted
    EXPECT_FLOAT_EQ(Hud->GetCountDownTotal(), 2.25f);
    Step(1);
    EXPECT_EQ(Hud->Sounds, (std::vector<std::string>{"I_It_2"}));
    Step(12);  // 2.25 - 0.26: below 2
    EXPECT_EQ(Hud->Sounds, (std::vector<std::string>{"I_It_2", "I_It_1"}));
    char text[16];
    Hud->CountDownText(text, sizeof text);
    EXPECT_STREQ(text, "1");
    Step(50);  // below 1
    EXPECT_EQ(Hud->Sounds, (std::vector<std::string>{"I_It_2", "I_It_1", "I_It_GO"}));
    Hud->CountDownText(text, sizeof text);
    EXPECT_STREQ(text, "Go !");
    EXPECT_TRUE(Hud->CountDownRunning);
    Step(50);
    EXPECT_FALSE(Hud->CountDownRunning);
    EXPECT_EQ(Hud->Sounds.size(), 3u);
    EXPECT_FLOAT_EQ(Hud->GetCountDownTotal(), 2.25f);

    Hud->Sounds.clear();
    Hud->StartCountDown(6.0f);
    Step(99);  // 4.02 s left
    EXPECT_TRUE(Hud->Sounds.empty());
    Step(2);
    EXPECT_EQ(Hud->Sounds, (std::vector<std::string>{"I_It_3"}));

    // 3 sqrt(sin(pi fr)): 3 in the middle of a second, 0 at its edges.
    for (const auto& c : std::vector<std::pair<f32, f32>>{{2.5f, 1.0f}, {2.0f, 0.0f}, {1.25f, std::sqrt(std::sin(0.25f * 3.14159265f))}}) {
        Hud->CountDownLeft = c.first;
        EXPECT_NEAR(Hud->CountDownSwell(), c.second, 1e-4f);
    }
    Hud->MenuStarted = 1;
    EXPECT_EQ(Hud->MenuStarted, 1);
}

TEST_F(SharedHudTest, ThePlayThroughToolIsInactiveUntilActivated) {
    EXPECT_FALSE(Hud->IsAutoCompletion());
    Hud->AutoCompletion.Activate();
    EXPECT_TRUE(Hud->IsAutoCompletion());
    EXPECT_TRUE(Hud->AutoCompletionActive);
    Hud->AutoCompletion.Activate(false);
    EXPECT_FALSE(Hud->IsAutoCompletion());
}

}  // namespace
