// The pixels of a menu dialog: a dialog with a box button (the demo disc's frame picture
// "INT_MENU01" as box kind 4) and a text button (the disc's big font), drawn by the dialog through
// its menu manager's overlay, the console renderer and the graphics stand-in. The box's frame and
// the text's glyphs light pixels inside the rectangles the dialog computes for them, and nothing
// outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Engine/Render/Fonts_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Game/Interface/COMMON_INFOS.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/MakeBigFile/FontGlyphs.h"
#include "Tools/MakeBigFile/InterfacePictures.h"

namespace {

std::string MenuPixelsFile(const std::string& rel) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/Data/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MenuPixelsStatement(const std::string& name) {
    std::istringstream all(MenuPixelsFile("bigfiles/INTERFACE.txt"));
    std::string line;
    while (std::getline(all, line)) {
        std::istringstream words(line);
        std::string word, picture;
        if (words >> word >> picture && word == "interface" && picture == name) {
            std::string rest;
            std::getline(words, rest);
            return rest;
        }
    }
    return "";
}

struct PixelsMenus : MenuManager_G {
    PixelsMenus() { LoadingFlag = 0; }
};

struct PixelsDialog : Dialog_G {
    void DispatchMessages() override {}
};

class MenuDialogPixelsTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        ASSERT_TRUE(aram.Init());
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
    }
    void TearDown() override {
        BaseInGameDatas_G::BigFontID = 255;
        GCRenderer_ZTest::TearDown();
    }
    bool LoadFontAndFrame(Material_ZHdl& frame) {
        fonts::GlyphSource glyphs;
        std::string error;
        if (!fonts::ReadGlyphSource(MenuPixelsFile("bigfiles/BIG_FONT.glyphs"), glyphs, error)) return false;
        std::vector<ResourceRecord> records;
        for (const BigFileResource& r : fonts::FontResources("BIG_FONT", glyphs)) {
            ResourceRecord rec(r.ClassName.c_str(), r.Name);
            rec.ResourceLinks();
            rec.Data().Bytes(r.Data.data(), r.Data.size());
            records.push_back(rec);
        }
        std::istringstream in(MenuPixelsStatement("INT_MENU01"));
        pictures::Picture picture;
        if (!pictures::DrawPicture(in, picture, error)) return false;
        const BigFileResource bitmap = pictures::BitmapResource("INT_MENU01_BMP", picture);
        ResourceRecord rec("Bitmap_Z", "INT_MENU01_BMP");
        rec.ResourceLinks();
        rec.Data().Bytes(bitmap.Data.data(), bitmap.Data.size());
        records.push_back(rec);
        loaded = LoadRecords(records);
        if (loaded.size() != 4) return false;
        if (!gData.SystemDatas->LoadFont("DB:>BIG_FONT.VFONT")) return false;
        frame = NewMaterial();
        Material_Z* m = frame;
        m->SetBitmap(Bitmap_ZHdl(loaded[3]), 0);
        m->EnableRenderFlag(MAT_BLENDED | MAT_CLAMP_S | MAT_CLAMP_T);
        return true;
    }
    AramManager_Z aram;
    std::vector<BaseObject_ZHdl> loaded;
};

}  // namespace

TEST_F(MenuDialogPixelsTest, ABoxButtonAndATextButtonLightPixelsInsideTheirRectanglesOnly) {
    Material_ZHdl frame;
    ASSERT_TRUE(LoadFontAndFrame(frame));
    gData.MainRdr = R.get();
    R->Draw(6, 0.0f);
    GXHostRecord(false);
    auto* menus = new PixelsMenus;
    menus->VpW = 640, menus->VpH = 480;
    menus->InitAfterSharedLoad();
    menus->InterfaceTextures[53] = frame;
    ASSERT_EQ(BaseInGameDatas_G::BigFontID, 0);
    styleBox* box = menus->GetNextEmptyStyleBox();
    box->Name = Name_Z("PIXELBOX");
    for (BoxStyle& s : box->States) s.Kind = 4, s.BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    styleText* text = menus->GetNextEmptyStyleText();
    text->Name = Name_Z("PIXELTEXT");
    for (FontStyle& s : text->States) s.TextColor = Color(1.0f, 1.0f, 1.0f, 1.0f);

    PixelsDialog dialog;
    dialog.Init();
    dialog.SetMenuManager(menus);
    dialog.SetPosAndSize(0.1f, 0.1f, 0.5f, 0.5f);  // 64..384 x 48..288
    Button_G* boxed = dialog.AddButton(1);
    boxed->SetPosAndSize(0.0f, 0.0f, 0.5f, 0.5f);
    boxed->SetBoxStyle(menus->GetStyleBoxIdByName(Name_Z("PIXELBOX")));
    Button_G* label = dialog.AddButton(2);
    label->SetPosAndSize(0.5f, 0.6f, 0.5f, 0.3f);
    label->SetTextStyle(menus->GetStyleTextIdByName(Name_Z("PIXELTEXT")));
    label->SetAddText("Tambourelle");
    dialog.SetTransitionFlags(0);
    dialog.ChangeState(DIAL_OPENING);
    dialog.Update(DIAL_TRANSITION_TIME);
    ASSERT_EQ(dialog.GetState(), DIAL_FOCUSED);

    DrawParam param;
    COMMON_INFOS boxRect, textRect;
    dialog.GetButtonDrawInfos(R->GetViewport(6), param, &boxRect, dialog.GetButton(1));
    FontStyle area = dialog.GetButton(2)->GetCurrentText();
    dialog.GetTextButtonDrawInfos(R->GetViewport(6), param, &textRect, dialog.GetButton(2), &area);
    EXPECT_NEAR(boxRect.X1, 64.0f, 1e-3f);
    EXPECT_NEAR(boxRect.X2, 224.0f, 1e-3f);
    EXPECT_NEAR(textRect.X1, 224.0f, 1e-3f);
    EXPECT_NEAR(textRect.Y1, 192.0f, 1e-3f);

    dialog.DrawDialog(R->GetViewport(6), param);
    R->FlushActiveViewport();
    const GXColor clear = GXHostPeekColor(630, 470);
    auto lit = [&](u32 x, u32 y) {
        const GXColor c = GXHostPeekColor(x, y);
        return std::abs(int(c.r) - int(clear.r)) + std::abs(int(c.g) - int(clear.g)) + std::abs(int(c.b) - int(clear.b)) > 60;
    };
    auto inside = [](const COMMON_INFOS& r, u32 x, u32 y) {
        return f32(x) >= r.X1 - 1 && f32(x) <= r.X2 + 1 && f32(y) >= r.Y1 - 1 && f32(y) <= r.Y2 + 1;
    };
    s32 inBox = 0, inText = 0, outside = 0;
    for (u32 y = 0; y < 480; ++y)
        for (u32 x = 0; x < 640; ++x) {
            if (!lit(x, y)) continue;
            if (inside(boxRect, x, y)) ++inBox;
            else if (inside(textRect, x, y)) ++inText;
            else ++outside;
        }
    EXPECT_GT(inBox, 10000) << inBox << " " << inText;
    EXPECT_GT(inText, 100);
    EXPECT_EQ(outside, 0);
    // The frame's border differs from its middle: it is the box picture, not a flat quad.
    const GXColor border = GXHostPeekColor(144, 49), middle = GXHostPeekColor(144, 108);
    EXPECT_NE(int(border.r) + int(border.g) + int(border.b), int(middle.r) + int(middle.g) + int(middle.b));

    delete menus;
}

TEST_F(MenuDialogPixelsTest, TheDialogsOpacityScalesItsBoxAndAnAutoShrinkBoxSpansItsTextPlusMargins) {
    Material_ZHdl frame;
    ASSERT_TRUE(LoadFontAndFrame(frame));
    gData.MainRdr = R.get();
    auto* menus = new PixelsMenus;
    menus->VpW = 640, menus->VpH = 480;
    menus->InitAfterSharedLoad();
    menus->InterfaceTextures[53] = frame;
    styleBox* box = menus->GetNextEmptyStyleBox();
    box->Name = Name_Z("PIXELBOX2");
    for (BoxStyle& s : box->States) s.Kind = 4, s.BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    styleText* text = menus->GetNextEmptyStyleText();
    text->Name = Name_Z("PIXELTEXT2");
    for (FontStyle& s : text->States) s.TextColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const s32 boxStyle = menus->GetStyleBoxIdByName(Name_Z("PIXELBOX2"));
    const s32 textStyle = menus->GetStyleTextIdByName(Name_Z("PIXELTEXT2"));

    PixelsDialog dialog;
    dialog.Init();
    dialog.SetMenuManager(menus);
    dialog.SetPosAndSize(0.0f, 0.0f, 1.0f, 1.0f);
    Button_G* plain = dialog.AddButton(1);
    plain->SetPosAndSize(0.05f, 0.05f, 0.4f, 0.3f);  // 32..288 x 24..168
    plain->SetBoxStyle(boxStyle);
    Button_G* shrunk = dialog.AddButton(2);
    shrunk->SetPosAndSize(0.05f, 0.5f, 0.9f, 0.2f);  // 32..608 x 240..336
    shrunk->SetBoxStyle(boxStyle);
    shrunk->SetTextStyle(textStyle);
    shrunk->SetAutoShrinkBox();
    shrunk->SetAddText("Menu");
    Button_G* empty = dialog.AddButton(3);
    empty->SetPosAndSize(0.05f, 0.8f, 0.9f, 0.15f);  // 32..608 x 384..456: no text, no box
    empty->SetBoxStyle(boxStyle);
    empty->SetAutoShrinkBox();
    dialog.SetTransitionFlags(0);
    dialog.ChangeState(DIAL_OPENING);
    dialog.Update(DIAL_TRANSITION_TIME);

    // The middle of the plain box: its brightness over the clear colour at full and 0.4 opacity.
    auto sum = [](GXColor c) { return int(c.r) + int(c.g) + int(c.b); };
    auto drawn = [&](u32 x, u32 y) {
        R->Draw(6, 0.0f);
        GXHostRecord(false);
        DrawParam param;
        dialog.DrawDialog(R->GetViewport(6), param);
        R->FlushActiveViewport();
        return sum(GXHostPeekColor(x, y)) - sum(GXHostPeekColor(630, 10));
    };
    // Faded first (the frame buffer keeps what was drawn): closing with a fade, opacity 0.4 after
    // 0.12 s; then focused again at full opacity over it.
    dialog.SetTransitionFlags(1);
    dialog.ChangeState(DIAL_CLOSING);
    dialog.Update(0.12f);
    ASSERT_NEAR(dialog.GetOpacity(), 0.4f, 1e-5f);
    const int faded = drawn(160, 96);
    dialog.ChangeState(DIAL_FOCUSED);
    const int full = drawn(160, 96);
    ASSERT_GT(std::abs(full), 60);
    // The box's alpha is 0.4 of its colour's: its pixels keep well under half of their difference from
    // the clear colour (the quad's blend of the stand-in weighs the colour by that alpha too), not none.
    EXPECT_GT(double(faded) / double(full), 0.1) << faded << " of " << full;
    EXPECT_LT(double(faded) / double(full), 0.45) << faded << " of " << full;
    // Columns lit in the auto-shrink button's band, above its text's rows.
    const GXColor clear = GXHostPeekColor(630, 10);
    auto lit = [&](u32 x, u32 y) { return std::abs(sum(GXHostPeekColor(x, y)) - sum(clear)) > 60; };
    s32 left = 640, right = -1;
    for (u32 x = 0; x < 640; ++x)
        if (lit(x, 262)) left = std::min<s32>(left, s32(x)), right = std::max<s32>(right, s32(x));
    s32 emptyLit = 0;
    for (u32 y = 384; y < 456; ++y)
        for (u32 x = 32; x < 608; ++x) emptyLit += lit(x, y);
    EXPECT_EQ(emptyLit, 0);
    // The text drawn alone tells its drawn left and right.
    TEXTWINDOW measure;
    FontStyle look = dialog.GetButton(2)->GetCurrentText();
    DrawParam param;
    dialog.GetButton(2)->DrawTextButton(measure, look, R->GetViewport(6), param);
    ASSERT_GE(measure.DrawnLeft, 0);
    // The frame picture's edge columns are not all opaque: within a few pixels.
    EXPECT_NEAR(left, measure.DrawnLeft - 12.8f, 4.0f);
    EXPECT_NEAR(right, measure.DrawnRight + 12.8f, 4.0f);
    EXPECT_LT(right - left, 576 - 100);  // much narrower than the button

    delete menus;
}
