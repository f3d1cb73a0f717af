// The loading screen: when the spinning icon shows and how it turns, the loading text's language
// rule, the picture's fades and its title.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {

// Drives the loading screen with its outside questions answered from plain fields, so a test sets
// up a read, a movie, a black screen or a language count by assignment. The fixture creates the
// object through the class manager, and Frame runs one update and one draw against the recording
// renderer. Tests then judge the result from the quads recorded for a given material and from the
// object's own timers. Language strings and two globals outlive the object, so set-up and
// tear-down both reset them.
struct LoadingUnderTest : LoadingDraw_C {
    static BaseObject_Z* New() { return new LoadingUnderTest; }
    bool SharedHudState(bool& covered) override {
        // Two separate answers: the return value says whether there is a shared HUD, the reference
        // whether the screen is fully black.
        covered = Covered;
        return Hud;
    }
    s32 LanguageCount() override { return Languages; }
    s32 LoadingTitleId() override { return Title; }
    bool IsReadingBigFile() override { return Reading; }
    bool IsMoviePlaying() override { return Movie; }
    bool Hud = true, Covered = false, Reading = false, Movie = false;
    s32 Languages = 1, Title = -1;
};

class LoadingScreenTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        gData.ClassMgr->RegisterClass("LoadingUnderTest", "ManipulatorDraw", &LoadingUnderTest::New);
        Language_Z::ResetForTests();
        FreeLanguage();
        SetLanguage(1, -1, 0, 1);
        char text[] = "AB";
        AddString(300, text);
        char title[] = "ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB";
        AddString(12, title);
        // No test calls Init: the state checked by the first test is what creation through the
        // class manager leaves.
        Loading = static_cast<LoadingUnderTest*>(gData.ClassMgr->NewObject(Name_Z("LoadingUnderTest")).GetPtr());
        ASSERT_NE(Loading, nullptr);
        DrawLoadingText = false;
        PermanentDrawCurError = 0;
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when the assertion in SetUp failed, so the pointer may
        // still be null here.
        if (Loading) gData.ClassMgr->DeleteHandle(Loading->GetHandle());
        DrawLoadingText = false;
        PermanentDrawCurError = 0;
        FreeLanguage();
        Language_Z::ResetForTests();
        OverlayTest::TearDown();
    }
    // One frame: update then draw; answers whether the icon was drawn.
    bool Frame(f32 dt = kStep) {
        Loading->Update(dt);
        // Cleared between update and draw, so the list holds this frame's draw calls and nothing
        // older.
        rdr.Calls.clear();
        DrawInfo_Z di;
        Loading->Draw(di);
        return Loading->IconDrawn;
    }
    // The quads drawn with that material.
    std::vector<DrawCall> QuadsOf(const Material_Z* m) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : rdr.Calls)
            if ((c.What == "Quad2D" || c.What == "Quad4") && c.Material == m) out.push_back(c);
        return out;
    }
    // A "LOADING_BITMAP" picture.
    Material_Z* AddPicture() {
        const BaseObject_ZHdl m = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("LOADPIC"));
        const BaseObject_ZHdl a = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z("LOADING_BITMAP"));
        static_cast<MaterialAnim_Z*>(a.GetPtr())->SetMaterial(Material_ZHdl(m));
        gData.MaterialMgr->AddMaterialAnim(MaterialAnim_ZHdl(a));
        // Kept so that a test can delete the animation and take the picture away again.
        PictureAnim = a;
        return static_cast<Material_Z*>(m.GetPtr());
    }
    LoadingUnderTest* Loading = nullptr;
    BaseObject_ZHdl PictureAnim;
};

TEST_F(LoadingScreenTest, InitBuildsTheIconInItsGroupAndShowsNothingUntilLetOn) {
    EXPECT_EQ(Loading->GetGroup(), 24);
    EXPECT_EQ(Loading->StopAnim, 1);
    EXPECT_EQ(Loading->BitmapShown, 1);
    EXPECT_EQ(Loading->BitmapActive, 0);
    const Material_Z* m = Loading->IconMat;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->RdrFlags & (MAT_CLAMP_S | MAT_CLAMP_T), MAT_CLAMP_S | MAT_CLAMP_T);
    const Bitmap_Z* b = m->Bitmaps[0];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width, 32);
    EXPECT_EQ(b->Transparency, 1);
    EXPECT_NE(b->Flags & 8, 0);
    // The hat: white and opaque in the middle, transparent in the corners.
    EXPECT_EQ(imageTGA[(16 * 32 + 16) * 4 + 3], 255);
    // Four bytes a texel and 32 texels a row: texel (16, 16) starts at byte 2112 and its alpha is
    // byte 2115.
    EXPECT_EQ(imageTGA[(16 * 32 + 16) * 4], 255);
    EXPECT_EQ(imageTGA[3], 0);
    // Reading would otherwise show the icon, so these hidden frames prove that StopAnim wins until
    // StopAnimLoading(false).
    Loading->Reading = true;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Frame());
    Loading->StopAnimLoading(false);
    EXPECT_TRUE(Frame());
}

TEST_F(LoadingScreenTest, TheIconShowsWhileReadingAndAFifthOfASecondAfterUnlessBlack) {
    Loading->StopAnimLoading(false);
    Loading->Reading = true;
    EXPECT_TRUE(Frame());
    Loading->Reading = false;
    // A frame lasts 0.02 s, so 0.2 s is 10 frames; the bounds 9 and 11 leave room for rounding in
    // the summed time.
    s32 shown = 0;
    while (Frame() && shown < 100) ++shown;
    EXPECT_GE(shown, 9);
    EXPECT_LE(shown, 11);
    // Fully black: it stays however long.
    Loading->Covered = true;
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(Frame());
    Loading->Covered = false;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(Frame());
    // No shared HUD: it shows.
    Loading->Hud = false;
    EXPECT_TRUE(Frame());
    // An error on the permanent overlay or a movie hides it.
    PermanentDrawCurError = 2;
    EXPECT_FALSE(Frame());
    // Cleared so that the movie is the one reason left for hiding; without a HUD the icon would
    // show.
    PermanentDrawCurError = 0;
    Loading->Movie = true;
    EXPECT_FALSE(Frame());
}

TEST_F(LoadingScreenTest, TheIconTurnsLikeACoin) {
    Loading->StopAnimLoading(false);
    Loading->Hud = false;
    struct Case {
        f32 turn;
        s32 turns;
        f32 x0, x1, grey;
    };
    // The inset is 15 times the sine of the half-turn's angle: 0.175 s of 0.7 s is a quarter of
    // pi, giving 10.61 pixels on both sides. At 0.35 s it is the full 15, which leaves a 2-pixel
    // edge from 47 to 49.
    const f32 quarter = 15.0f * std::sin(3.14159f * 0.25f);
    // The grey tells the two faces apart: it swaps in the second half of a half-turn and again on
    // an odd turn count, so 0.175 s gives 0.15 on turn 0 and 0.5 on turn 1.
    for (const Case& c : std::vector<Case>{{0.175f, 0, 32.0f + quarter, 64.0f - quarter, 0.15f},
                                           {0.175f, 1, 32.0f + quarter, 64.0f - quarter, 0.5f},
                                           {0.525f, 0, 32.0f + quarter, 64.0f - quarter, 0.5f},
                                           {0.0f, 0, 32.0f, 64.0f, 0.15f},
                                           {0.35f, 2, 47.0f, 49.0f, 0.15f}}) {
        Loading->TurnTime = c.turn;
        Loading->NbTurns = c.turns;
        // A zero step draws the planted phase without advancing it.
        ASSERT_TRUE(Frame(0.0f));
        const auto quads = QuadsOf(Loading->IconMat);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].P0.x, c.x0, 1e-3f);
        EXPECT_NEAR(quads[0].P1.x, c.x1, 1e-3f);
        EXPECT_NEAR(quads[0].P0.y, 0.925f * 480.0f - 32.0f, 1e-3f);
        EXPECT_NEAR(quads[0].P1.y, 0.925f * 480.0f, 1e-3f);
        EXPECT_FLOAT_EQ(quads[0].Top.r, c.grey);
        EXPECT_FLOAT_EQ(quads[0].Top.a, 1.0f);
        EXPECT_FLOAT_EQ(quads[0].Z, 0.05f);
    }
    // At a quarter of a half-turn the icon runs from 42.61 to 53.39.
    EXPECT_NEAR(32.0f + quarter, 42.61f, 0.01f);
    // One subtraction a frame: the turn count goes up once past 0.7 s.
    Loading->TurnTime = 0.69f;
    Loading->NbTurns = 0;
    // 0.69 + 0.02 = 0.71, and taking off 0.7 leaves 0.01 with one more turn counted.
    Loading->Update(0.02f);
    EXPECT_EQ(Loading->NbTurns, 1);
    EXPECT_NEAR(Loading->TurnTime, 0.01f, 1e-5f);
}

TEST_F(LoadingScreenTest, TheLoadingTextWaitsForAChosenLanguageWhenThereAreSeveral) {
    ASSERT_NE(LoadFont(StandardBlock(), "BIG_FONT"), nullptr);
    ASSERT_TRUE(gData.SystemDatas->LoadFont("BIG_FONT"));
    Loading->StopAnimLoading(false);
    Loading->Hud = false;
    auto textQuads = [&] { return QuadsOf(Page[0]).size() + QuadsOf(Page[1]).size(); };
    struct Case {
        s32 languages;
        bool chosen;
        bool text;
    };
    for (const Case& c : std::vector<Case>{{1, false, true}, {3, false, false}, {3, true, true}}) {
        Loading->Languages = c.languages;
        DrawLoadingText = c.chosen;
        // The icon must be drawn in all three cases, so missing text can't be put down to a hidden
        // loading screen.
        ASSERT_TRUE(Frame());
        EXPECT_EQ(textQuads() > 0, c.text) << c.languages << " " << c.chosen;
    }
}

TEST_F(LoadingScreenTest, ThePictureFadesInFromItsFirstDrawAndOutAtMostASixtiethAFrame) {
    Loading->Hud = true;
    // Ending without a start does nothing.
    Loading->EndDrawLoadingBitmap();
    EXPECT_EQ(Loading->BitmapShown, 1);
    EXPECT_EQ(Loading->Ends, 0);
    Loading->StartDrawLoadingBitmap();
    // Without the picture the fade-in waits.
    for (int i = 0; i < 30; ++i) Frame();
    // Still negative after 0.6 s: the fade clock has not started, because no picture has been
    // drawn.
    EXPECT_LT(Loading->FadeInTime, 0.0f);
    Material_Z* picture = AddPicture();
    Frame();
    auto quads = QuadsOf(picture);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Top.a, 0.0f);  // a late picture still starts from zero
    EXPECT_FLOAT_EQ(quads[0].P1.x, 640.0f);
    EXPECT_FLOAT_EQ(quads[0].P1.y, 480.0f);
    Frame(0.1f);
    // The fade-in lasts half a second: 0.1 / 0.5 = 0.2. The five frames that follow bring the time
    // to 0.6 s, where alpha is held at 1.
    EXPECT_NEAR(QuadsOf(picture)[0].Top.a, 0.2f, 1e-5f);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(QuadsOf(picture)[0].Top.a, 1.0f);
    // The picture still draws under an error.
    PermanentDrawCurError = 4;
    Frame();
    EXPECT_EQ(QuadsOf(picture).size(), 1u);
    PermanentDrawCurError = 0;
    Loading->EndDrawLoadingBitmap();
    Frame();  // the fade-out starts at 0
    EXPECT_FLOAT_EQ(QuadsOf(picture)[0].Top.a, 1.0f);
    Frame(0.1f);  // advances 0.016 s only
    EXPECT_NEAR(Loading->FadeOutTime, 0.016f, 1e-6f);
    EXPECT_NEAR(QuadsOf(picture)[0].Top.a, 1.0f - 0.016f / 0.25f, 1e-5f);
    s32 frames = 1;
    while (!QuadsOf(picture).empty() && frames < 100) Frame(0.1f), ++frames;
    // The count starts at 1 for the step already taken. 15 steps of 0.016 s make 0.24 s, still
    // inside the 0.25 s fade; the 16th makes 0.256 s and the picture is gone.
    EXPECT_EQ(frames, 16);
    // A new start fades in again from zero.
    Loading->StartDrawLoadingBitmap();
    Frame();
    EXPECT_FLOAT_EQ(QuadsOf(picture)[0].Top.a, 0.0f);
}

TEST_F(LoadingScreenTest, TheTitleIsCentredAndAWideOneStartsLeftOfTheScreen) {
    ASSERT_NE(LoadFont(StandardBlock(), "BIG_FONT"), nullptr);
    ASSERT_TRUE(gData.SystemDatas->LoadFont("BIG_FONT"));
    Material_Z* picture = AddPicture();
    (void)picture;
    rdr.Calls.clear();
    Loading->Title = -1;
    EXPECT_TRUE(Loading->DrawLoadingBitmap(nullptr, 1.0f));
    // The number of calls for the picture alone; the titled draw must exceed it.
    const size_t untitled = rdr.Calls.size();
    Loading->Title = 12;  // 100 glyphs of 7.5 and 8 pixels: wider than 640
    rdr.Calls.clear();
    EXPECT_TRUE(Loading->DrawLoadingBitmap(nullptr, 1.0f));
    EXPECT_GT(rdr.Calls.size(), untitled);
    f32 left = 1e9f;
    for (const DrawCall& c : rdr.Calls)
        if (c.Material != picture && (c.What == "Quad2D" || c.What == "Quad4")) {
            // The two quad kinds record their corners in different fields, so the left edge is
            // read from P0 or from Pos[0]. A centred title of 775 pixels would start near (640 -
            // 775) / 2 = -67.5.
            left = std::min(left, c.What == "Quad2D" ? c.P0.x : c.Pos[0].x);
        }
    EXPECT_LT(left, 0.0f);
    // Without the picture's material: nothing and false.
    gData.ClassMgr->DeleteHandle(PictureAnim);
    rdr.Calls.clear();
    // The title is still set to 12, so this also shows that no title is drawn without the picture.
    EXPECT_FALSE(Loading->DrawLoadingBitmap(nullptr, 1.0f));
    EXPECT_TRUE(rdr.Calls.empty());
}

}  // namespace
