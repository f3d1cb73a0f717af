// The credits: the list read once (kinds, the end, the picture started once), the places, band
// and fades of a frame, the same draws as the plain form that looks every line up, and the
// dialog's opening, time, automatic end, valid key and back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Support/CreditsPlainFrame.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// Texts and picture handed to the list through the two plain functions below. They are global
// because Build takes function pointers, which can't reach the fixture's members.
std::map<int, std::string> gCreditsTexts;
MaterialAnim_ZHdl gCreditsLogo;

// An id without a text gives an empty string rather than null. The pointer leads into the map's
// own string, so the entry must stay unchanged while the pointer is in use.
const char* CreditsTestText(int id) {
    auto it = gCreditsTexts.find(id);
    return it == gCreditsTexts.end() ? "" : it->second.c_str();
}

MaterialAnim_ZHdl CreditsTestMaterial(const char* name) {
    return std::string(name) == "BITMAP_LOGO" ? gCreditsLogo : MaterialAnim_ZHdl();
}

struct CreditsMenus : MenuManager_G {
    // LoadingFlag is cleared by hand, since no loading runs in these tests.
    CreditsMenus() { LoadingFlag = 0; }
    void SetType(s32 type) { MenuType = type; }
    void SetMusicZone(s32 zone) override { Zones.push_back(zone); }
    void PlayMenuSound(s32) override {}
    // Sets both the pressed and the held state. Release must follow the dispatch, or the next
    // DispatchMessages would find the same key still down.
    void Press(s32 key) { KeyPressed[key] = KeyHeld[key] = 1; }
    void Release() {
        for (s32 k = 0; k < NB_MENU_KEYS; ++k) KeyPressed[k] = KeyHeld[k] = 0;
    }
    std::vector<s32> Zones;
};

struct CreditsProbe : Dialog_CREDITS {
    void BuildList() override { List.Build(&CreditsTestText, &CreditsTestMaterial); }
    // 10 + n makes the request readable in Zones: 11 means the dialog asked for n = 1, 10 means n
    // = 0.
    s32 MenuLevelMusic(s32 n) override { return 10 + n; }
    // Stands in for drawing on a viewport, so Draw can pass null. The count is reset first, so
    // Sink holds the last frame and not a sum of frames.
    void DrawLines(const Viewport_Z*, f32 w, f32 h, f32 opacity) override {
        Sink.Count = 0;
        List.Frame(w, h, Elapsed, opacity, Sink);
    }
    void SetElapsed(f32 t) { Elapsed = t; }
    CreditsRecordSink Sink;
};

class Credits : public ::testing::Test {
protected:
    void SetUp() override {
        gCreditsTexts = {{14001, "The engine"}, {14002, "$"}, {14003, "BITMAP_LOGO"}, {14004, "The tools"},
                         {14005, "END OF CREDITS"}, {14006, "Never shown"}};
        ClassManager_Z& c = Rig.Reg();
        // The parent class is registered before MaterialAnim_Z, which names it as its base.
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] () -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        gCreditsLogo = MaterialAnim_ZHdl(c.NewObject(Name_Z("MaterialAnim_Z"), Name_Z("BITMAP_LOGO")));
        // Starts away from zero so that the reset to 0 made by Build can be seen.
        Logo()->Time = 3.0f;
        Menus = new CreditsMenus;
        Menus->SetType(MenuManager_G::MENU_MAIN);
    }
    void TearDown() override {
        delete Menus;
        // The handle is a global and would outlive the rig that made its object, so it is emptied
        // here, while Rig still exists.
        gCreditsLogo = MaterialAnim_ZHdl();
        gCreditsTexts.clear();
    }
    MaterialAnim_Z* Logo() { return gCreditsLogo; }
    CreditsProbe* Open() {
        auto* d = new CreditsProbe;
        d->Init();
        d->SetMenuManager(Menus);
        d->SetId(DIALOG_ID_CREDITS);
        // 48 is an arbitrary dialog to go back to; the test of Back expects it as the next dialog.
        d->SetPreviousDialog(48);
        d->SetTransitionFlags(0);
        d->ChangeState(DIAL_OPENING);
        Dialogs.emplace_back(d);
        return d;
    }
    void Draw(CreditsProbe* d) {
        DrawParam p;
        d->DrawDialog(nullptr, p);
    }
    SaveGameRig Rig;
    CreditsMenus* Menus = nullptr;
    // Declared after Rig, so the dialogs are destroyed before it.
    std::vector<std::unique_ptr<CreditsProbe>> Dialogs;
};

TEST_F(Credits, ListStopsAtTheEndAndStartsThePictureOnce) {
    CreditsList list;
    list.Build(&CreditsTestText, &CreditsTestMaterial);
    ASSERT_EQ(list.GetNbLines(), 4);
    EXPECT_EQ(list.GetEndLine(), 4);
    const u8 kinds[] = {CREDIT_TEXT, CREDIT_EMPTY, CREDIT_BITMAP, CREDIT_TEXT};
    for (s32 k = 0; k < 4; ++k) EXPECT_EQ(list.GetLine(k).Kind, kinds[k]) << k;
    EXPECT_EQ(list.GetLine(2).Material, gCreditsLogo);
    EXPECT_EQ(Logo()->Time, 0.0f);
    EXPECT_TRUE(Logo()->StateFlags & MATANIM_RUNNING);
    // Drawing does not start it again.
    Logo()->Time = 1.5f;
    CreditsRecordSink sink;
    list.Frame(640.0f, 480.0f, 2.0f, 1.0f, sink);
    EXPECT_EQ(Logo()->Time, 1.5f);
}

TEST_F(Credits, WithoutTheEndLineTheListStopsAfterTheLastId) {
    gCreditsTexts.clear();
    // Ids run past both ends of the list's range: those before 14001 and after 14800 must not add
    // lines.
    for (int id = 13990; id <= 14810; ++id) gCreditsTexts[id] = "Line";
    CreditsList list;
    // No text here names a picture, so no material lookup is given.
    list.Build(&CreditsTestText, nullptr);
    EXPECT_EQ(list.GetNbLines(), CREDITS_NB_LINES);
    EXPECT_EQ(list.GetEndLine(), 800);
}

TEST_F(Credits, LinesRiseFiftyUnitsASecondAndFadeAtTheBandsEnds) {
    CreditsList list;
    list.Build(&CreditsTestText, &CreditsTestMaterial);
    CreditsRecordSink sink;
    list.Frame(640.0f, 480.0f, 2.0f, 1.0f, sink);
    // t = 2: lines at 284, 314, 344, 374; "$" draws nothing, a text twice, the picture once.
    ASSERT_EQ(sink.Count, 5);
    // A text's first draw is its black shadow, 2 units right of and below the text: 62 and 286
    // against 60 and 284 in the second draw.
    const auto& a = sink.Draws[0];
    EXPECT_EQ(a.Line, 0);
    EXPECT_FLOAT_EQ(a.X1, 62.0f);
    EXPECT_FLOAT_EQ(a.Y1, 286.0f);
    EXPECT_FLOAT_EQ(a.X2, 574.0f);
    EXPECT_FLOAT_EQ(a.Y2, 326.0f);
    EXPECT_FLOAT_EQ(a.C.r, 0.0f);
    EXPECT_FLOAT_EQ(a.C.a, 1.0f);
    const auto& b = sink.Draws[1];
    EXPECT_FLOAT_EQ(b.X1, 60.0f);
    EXPECT_FLOAT_EQ(b.Y1, 284.0f);
    EXPECT_FLOAT_EQ(b.C.r, 0.5f);
    // The picture is a 64 by 64 square drawn once, without a shadow. Its line stands at 344 and
    // the picture starts 2 units lower, at 346.
    const auto& icon = sink.Draws[2];
    EXPECT_EQ(icon.Icon, 1);
    EXPECT_EQ(icon.Line, 2);
    EXPECT_FLOAT_EQ(icon.X1, 286.0f);
    EXPECT_FLOAT_EQ(icon.Y1, 346.0f);
    EXPECT_FLOAT_EQ(icon.X2, 350.0f);
    EXPECT_FLOAT_EQ(icon.Y2, 410.0f);
    EXPECT_FLOAT_EQ(icon.C.r, 1.0f);
    // 374 lies 10 units inside the bottom fade.
    EXPECT_NEAR(sink.Draws[3].C.a, 10.0f / 30.0f, 1e-5f);
    // A second later every line stands 50 units higher.
    CreditsRecordSink later;
    list.Frame(640.0f, 480.0f, 3.0f, 1.0f, later);
    EXPECT_FLOAT_EQ(later.Draws[0].Y1, a.Y1 - 50.0f);
    // The top fade (0.1 H = 48): line 0 at 33 is at half its opacity, times the dialog's squared.
    CreditsRecordSink top;
    list.Frame(640.0f, 480.0f, (384.0f - 33.0f) / 50.0f, 0.5f, top);
    ASSERT_GE(top.Count, 1);
    EXPECT_EQ(top.Draws[0].Line, 0);
    EXPECT_NEAR(top.Draws[0].C.a, 0.5f * 0.25f, 1e-4f);
    // Every line past the top of the band: nothing drawn.
    CreditsRecordSink gone;
    // At t = 20 even the last line, which starts at 384 + 90 = 474, has risen 1000 units to -526.
    list.Frame(640.0f, 480.0f, 20.0f, 1.0f, gone);
    EXPECT_EQ(gone.Count, 0);
}

TEST_F(Credits, FrameDrawsWhatThePlainFormDraws) {
    gCreditsTexts.clear();
    // The test for 7 comes first, so an id divisible by both, such as 14350, is an empty line and
    // not a picture.
    for (int id = 14001; id <= 14800; ++id)
        gCreditsTexts[id] = id % 7 == 0 ? "$" : id % 50 == 0 ? "BITMAP_LOGO" : "Line " + std::to_string(id);
    CreditsList list;
    list.Build(&CreditsTestText, &CreditsTestMaterial);
    for (f32 t = 0.0f; t < 500.0f; t += 0.37f) {
        CreditsRecordSink fast, plain;
        list.Frame(640.0f, 480.0f, t, 0.8f, fast);
        PlainCreditsFrame(&CreditsTestText, &CreditsTestMaterial, 640.0f, 480.0f, t, 0.8f, plain);
        ASSERT_EQ(fast.Count, plain.Count) << t;
        for (s32 i = 0; i < fast.Count; ++i) ASSERT_TRUE(fast.Draws[i] == plain.Draws[i]) << t << " draw " << i;
    }
}

TEST_F(Credits, OpeningHidesThePointerStopsThePadsAndPlaysTheCreditsMusic) {
    auto* d = Open();
    EXPECT_FALSE(Menus->MustCheckPad());
    EXPECT_TRUE(Menus->IsHideMouse());
    // The zone 11 is the answer for n = 1, asked for once during the opening.
    EXPECT_EQ(Menus->Zones, std::vector<s32>{11});
    EXPECT_EQ(d->GetList().GetNbLines(), 4);
    d->Update(0.5f);
    d->Update(0.25f);
    EXPECT_FLOAT_EQ(d->GetElapsed(), 0.75f);
    d->AfterDialog();
    EXPECT_FALSE(Menus->IsHideMouse());
    EXPECT_EQ(Menus->GetBackgroundColor().a, 0.0f);
}

TEST_F(Credits, InTheEndOfGameMenuTheEndMovesOnOnceAndValidSkips) {
    Menus->SetType(MenuManager_G::MENU_GAMEWON);
    auto* d = Open();
    // The end line (4) reaches -30 when 384 + 120 - 50 t < -30.
    d->SetElapsed(10.6f);
    Draw(d);
    EXPECT_FALSE(d->IsEnded());
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    d->SetElapsed(10.8f);
    Draw(d);
    EXPECT_TRUE(d->IsEnded());
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_LEVELSTATUS);
    // The next dialog is cleared by hand so that a second draw past the end would show if it asked
    // for the move again.
    Menus->SetNextDialog(-1);
    Draw(d);
    EXPECT_EQ(Menus->GetNextDialog(), -1);
    // Valid skips; back does nothing here.
    auto* e = Open();
    Menus->Press(MENU_KEY_VALID);
    e->DispatchMessages();
    Menus->Release();
    EXPECT_EQ(Menus->GetNextDialog(), DIALOG_ID_LEVELSTATUS);
    Menus->SetNextDialog(-1);
    e->BackPressed();
    EXPECT_EQ(Menus->GetNextDialog(), -1);
}

TEST_F(Credits, ElsewhereValidDoesNothingAndBackRestoresTheMenuMusic) {
    const struct {
        s32 Type;
        // The main menu takes its music from MenuLevelMusic(0), so 10; the pause menu gets zone 0
        // itself, without the added 10.
        s32 Music;
    } cases[] = {{MenuManager_G::MENU_MAIN, 10}, {MenuManager_G::MENU_PAUSE, 0}};
    for (const auto& c : cases) {
        Menus->SetType(c.Type);
        Menus->Zones.clear();
        Menus->SetNextDialog(-1);
        auto* d = Open();
        // At 30 s the end line is at 504 - 1500 = -996. The dialog counts as ended, yet in these
        // menus that does not choose a next dialog.
        d->SetElapsed(30.0f);
        Draw(d);
        EXPECT_TRUE(d->IsEnded());
        EXPECT_EQ(Menus->GetNextDialog(), -1);
        Menus->Press(MENU_KEY_VALID);
        d->DispatchMessages();
        Menus->Release();
        EXPECT_EQ(Menus->GetNextDialog(), -1);
        d->BackPressed();
        EXPECT_EQ(Menus->Zones.back(), c.Music) << c.Type;
        EXPECT_TRUE(Menus->MustCheckPad());
        EXPECT_EQ(Menus->GetNextDialog(), 48);
    }
}

}  // namespace
