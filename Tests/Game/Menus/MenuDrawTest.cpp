// What a dialog draws, read back from the recording renderer with a font of fixed advance (10
// pixels a glyph): the frames' debug label "Frame" over each frame's rectangle in the manager's debug
// mode only, a text button's glyphs inside its computed rectangle, and the side pictures of a BOTH
// style on either side of the text (the right one mirrored) with the dialog's opacity on their
// alphas and the text's, not on the text's second colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/Frame_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {

struct DrawRigMenus : MenuManager_G {
    static BaseObject_Z* New() { return new DrawRigMenus; }
    DrawRigMenus() { LoadingFlag = 0; }
    bool IsMoviePlaying() override { return false; }
    f32 GetCameraNearClip() override { return -1.0f; }
    void Put(s32 id, Dialog_G* d) {
        delete Dialogs[id];
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
        d->SetId(id);
    }
};

struct DrawRigDialog : Dialog_G {
    void DispatchMessages() override {}
};

// One glyph drawn: its character and its quad.
struct MenuGlyph {
    char Code;
    f32 X0, Y0, X1, Y1;
    Color Top;
};

}  // namespace

class MenuDrawTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        FontBlock block;
        for (u32 c = 32; c < 127; ++c) {
            const f32 i = static_cast<f32>(c - 32);
            block.Glyphs.push_back({c, 0, -10.0f, 10.0f * i, 0.0f, 10.0f * i + 10.0f, 12.0f});
        }
        block.Pages = {RscId("PAGE0")};
        ASSERT_NE(LoadFont(block, "BIG_FONT"), nullptr);
        ASSERT_TRUE(Sys().LoadFont("BIG_FONT"));
        gData.ClassMgr->RegisterClass("DrawRigMenus", "InGameDatas", &DrawRigMenus::New);
        Menus = static_cast<DrawRigMenus*>(gData.ClassMgr->NewObject(Name_Z("DrawRigMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
        Menus->Init();
        Menus->ActivateDatas(6);
        Menus->VpW = 640, Menus->VpH = 480;
        BaseInGameDatas_G::BigFontID = 0;
        Dialog = new DrawRigDialog;
        Menus->Put(36, Dialog);
        Dialog->SetPosAndSize(0.0f, 0.0f, 1.0f, 1.0f);
        rdr.Calls.clear();
    }
    void TearDown() override {
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        OverlayTest::TearDown();
    }
    // The glyphs drawn since the last call (the font's quads: the page's texture coordinates name the
    // character).
    std::vector<MenuGlyph> Glyphs() {
        std::vector<MenuGlyph> out;
        for (const DrawCall& c : rdr.Of("Quad2D")) {
            if (c.Material != Page[0]) continue;
            const s32 i = static_cast<s32>(std::lround((c.Uv0.x * 32.0f - 0.25f) / 10.0f));
            if (i < 0 || i >= 95 || c.P1.y - c.P0.y < 0.5f) continue;
            out.push_back({static_cast<char>(32 + i), c.P0.x, c.P0.y, c.P1.x, c.P1.y, c.Top});
        }
        return out;
    }
    static std::string Text(const std::vector<MenuGlyph>& glyphs) {
        std::string s;
        for (const MenuGlyph& g : glyphs)
            if (g.Code != ' ') s += g.Code;
        return s;
    }
    void Draw() {
        rdr.Calls.clear();
        DrawParam param;
        Dialog->DrawDialog(rdr.GetViewport(6), param);
    }
    DrawRigMenus* Menus = nullptr;
    DrawRigDialog* Dialog = nullptr;
};

TEST_F(MenuDrawTest, InDebugModeEachFrameIsLabelledFrameOverItsRectangle) {
    Frame_G* frame = Dialog->AddFrame(3);
    ASSERT_NE(frame, nullptr);
    frame->SetPosAndSize(0.25f, 0.5f, 0.5f, 0.25f);
    // Out of debug mode a frame draws nothing.
    Draw();
    EXPECT_EQ(Text(Glyphs()), "");
    Menus->SetDebug(true);
    Draw();
    const std::vector<MenuGlyph> glyphs = Glyphs();
    ASSERT_EQ(Text(glyphs), "Frame");
    // Inside the frame's rectangle on the 640 x 480 screen: x 160 to 480, y 240 to 360; in the
    // default text look, black.
    for (const MenuGlyph& g : glyphs) {
        EXPECT_GE(g.X0, 160.0f) << g.Code;
        EXPECT_LE(g.X1, 480.0f) << g.Code;
        EXPECT_GE(g.Y0, 240.0f) << g.Code;
        EXPECT_LE(g.Y1, 360.0f) << g.Code;
        EXPECT_FLOAT_EQ(g.Top.r, 0.0f);
        EXPECT_FLOAT_EQ(g.Top.g, 0.0f);
        EXPECT_FLOAT_EQ(g.Top.b, 0.0f);
    }
    // Two frames, two labels, each over its own rectangle.
    Frame_G* second = Dialog->AddFrame(4);
    second->SetPosAndSize(0.0f, 0.0f, 0.25f, 0.25f);
    Draw();
    const std::vector<MenuGlyph> both = Glyphs();
    ASSERT_EQ(Text(both), "FrameFrame");
    EXPECT_GE(both[0].X0, 160.0f);
    EXPECT_LE(both[9].X1, 160.0f);
    EXPECT_LE(both[9].Y1, 120.0f);
}

TEST_F(MenuDrawTest, ATextButtonsGlyphsLieInsideItsRectangle) {
    Button_G* b = Dialog->AddButton(1);
    b->SetPosAndSize(0.1f, 0.2f, 0.5f, 0.25f);
    b->SetAddText("AB");
    Draw();
    const std::vector<MenuGlyph> glyphs = Glyphs();
    ASSERT_EQ(Text(glyphs), "AB");
    // The button at x 64 to 384, y 96 to 216.
    for (const MenuGlyph& g : glyphs) {
        EXPECT_GE(g.X0, 64.0f);
        EXPECT_LE(g.X1, 384.0f);
        EXPECT_GE(g.Y0, 96.0f);
        EXPECT_LE(g.Y1, 216.0f);
    }
    // A hidden button draws nothing.
    b->SetHidden(true);
    Draw();
    EXPECT_EQ(Text(Glyphs()), "");
}

TEST_F(MenuDrawTest, BothSidePicturesFlankTheTextTheRightOneMirroredAndTheOpacityScalesTheirAlphas) {
    SurroundingBitmapsStyle* side = Menus->GetNextEmptySurroundingBitmapsStyle();
    ASSERT_NE(side, nullptr);
    side->Name = Name_Z("DRAWSIDE");
    side->SetAllPositionTheSame("BOTH");
    side->SetAllDistanceTheSame(0.02f);
    side->SetAllHeightTheSame(0.1f);
    side->SetAllColorTheSame(Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (SurroundingBitmap& s : side->States) s.Material = Material_ZHdl(Page[0]->GetHandle());
    // A red text with a green second colour (its shadow).
    styleText* look = Menus->GetNextEmptyStyleText();
    ASSERT_NE(look, nullptr);
    look->Name = Name_Z("DRAWTEXT");
    for (FontStyle& f : look->States) {
        f.TextColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        f.HasSecondColor = 1;
        f.SecondColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    }
    Button_G* b = Dialog->AddButton(1);
    b->SetPosAndSize(0.25f, 0.25f, 0.5f, 0.25f);
    b->SetAddText("AB");
    b->SetTextStyle(Menus->GetIdStyleText(look));
    b->SetSurroundingBitmapsStyle(Menus->GetIdSurroundingBitmapsStyle(side));
    b->BeforeDialog();
    struct OpacityCase {
        f32 Opacity;
    };
    for (const OpacityCase& c : {OpacityCase{1.0f}, OpacityCase{0.4f}}) {
        rdr.Calls.clear();
        DrawParam param;
        param.Opacity = c.Opacity;
        b->DrawButton(rdr.GetViewport(6), param);
        std::vector<MenuGlyph> glyphs, shadow;
        for (const MenuGlyph& g : Glyphs()) (g.Top.r > 0.5f ? glyphs : shadow).push_back(g);
        ASSERT_EQ(Text(glyphs), "AB") << c.Opacity;
        // The outline: copies of each glyph in the second colour.
        ASSERT_EQ(Text(shadow), "AAAABBBB") << c.Opacity;
        std::vector<DrawCall> pictures;
        for (const DrawCall& q : rdr.Of("Quad4"))
            if (q.Material == Page[0]) pictures.push_back(q);
        ASSERT_EQ(pictures.size(), 2u) << c.Opacity;
        // Left of the text, then right of it; the right one's texture runs backwards.
        EXPECT_LT(pictures[0].Pos[1].x, glyphs.front().X0);
        EXPECT_GT(pictures[1].Pos[0].x, glyphs.back().X1);
        EXPECT_LT(pictures[0].Uvs[0].x, pictures[0].Uvs[1].x);
        EXPECT_GT(pictures[1].Uvs[0].x, pictures[1].Uvs[1].x);
        // Both the same size: the mirror of each other about the text.
        EXPECT_NEAR(pictures[0].Pos[1].x - pictures[0].Pos[0].x, pictures[1].Pos[1].x - pictures[1].Pos[0].x, 1e-3f);
        // The opacity multiplies the pictures' alpha and the text's.
        EXPECT_NEAR(pictures[0].Alpha, c.Opacity, 1e-4f);
        EXPECT_NEAR(pictures[1].Alpha, c.Opacity, 1e-4f);
        for (const MenuGlyph& g : glyphs) EXPECT_NEAR(g.Top.a, c.Opacity, 1e-4f);
        // Not the text's second colour: the font draws an outline at (text alpha x its alpha)
        // squared, so an unscaled second colour gives the opacity squared (scaled, its fourth power).
        for (const MenuGlyph& g : shadow) {
            EXPECT_NEAR(g.Top.g, 1.0f, 1e-4f);
            EXPECT_NEAR(g.Top.a, c.Opacity * c.Opacity, 1e-4f);
        }
    }
}
