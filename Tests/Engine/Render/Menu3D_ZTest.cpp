// Menu_Z and Menu3D_Z: the initial selection, the scrolling window, activation, and the 3D menu's
// drawing of background, frame and texts through a recording renderer.
#include <string>

#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Menu3D_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Tests/Engine/Render/FontFixture.h"

namespace {

// Counts the layout calls of the base.
struct CountingMenu : Menu3D_Z {
    // The two flags start as the opposite of what InitMenu passes, so the checks on them cannot
    // hold unless the call was made.
    s32 Layouts = 0;
    bool LastA = false, LastB = true;
    // The base layout is not called, so items keep the positions a test gave them and the menu
    // keeps its frame; only the number of calls and the last arguments are recorded.
    void UpdateItems(bool a, bool b) override {
        ++Layouts;
        LastA = a;
        LastB = b;
    }
};

MenuItem Item(u8 flags, const char* text = "ITEM", f32 x = 0.0f, f32 y = 0.0f) {
    MenuItem it;
    it.Flags = flags;
    StrCopyBounded_Z(it.Text, sizeof it.Text, text);
    it.Position = Vec2f(x, y);
    return it;
}

void Fill(Menu3D_Z& m, s32 n, u8 flags = MENU_ITEM_ACCESS) {
    // AddItem returns the index of the new item, so this also checks that the menu was empty
    // before.
    for (s32 i = 0; i < n; ++i) ASSERT_EQ(m.AddItem(Item(flags)), i);
}

TEST(Menu_Z, DefaultsAndActivation) {
    CountingMenu m;
    // A new 3D menu has no viewport until ActivateMenu gives it one.
    EXPECT_EQ(m.GetViewport(), -1);
    EXPECT_EQ(m.ExtraFont, 0xFF);
    EXPECT_EQ(m.Lines, 0);
    EXPECT_FLOAT_EQ(m.TextDepth, 1.1f);
    MenuItem it;
    EXPECT_STREQ(it.Text, "ITEM_NAME");
    EXPECT_EQ(it.Keyword, Name_Z("ITEM_KEYWORD"));
    m.Init();
    EXPECT_EQ(m.GetGroup(), 0);
    m.SetExtraFontID(3);
    EXPECT_EQ(m.ExtraFont, 3);
    m.ActivateMenu(2);
    EXPECT_EQ(m.GetViewport(), 2);
    EXPECT_TRUE(m.IsActive());
    m.DeactivateMenu();
    EXPECT_FALSE(m.IsActive());
}

// The first three items each differ in one respect: hidden, greyed, selectable. Item 3 has no
// access flag, so a search from 3 finds nothing.
TEST(Menu_Z, InitMenuSkipsHiddenAndGreyedItems) {
    CountingMenu m;
    ASSERT_EQ(m.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_HIDE)), 0);
    ASSERT_EQ(m.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_GREY)), 1);
    ASSERT_EQ(m.AddItem(Item(MENU_ITEM_ACCESS)), 2);
    ASSERT_EQ(m.AddItem(Item(0)), 3);
    m.InitMenu(0);
    EXPECT_EQ(m.Current, 2);
    EXPECT_EQ(m.FirstSelectable, 2);
    // Lines was 0, meaning not set, and InitMenu replaces it with the item count, so all four
    // items are shown.
    EXPECT_EQ(m.Lines, 4);
    EXPECT_EQ(m.Shown, 4);
    EXPECT_EQ(m.Layouts, 1);
    EXPECT_TRUE(m.LastA);
    EXPECT_FALSE(m.LastB);
    m.InitMenu(3);
    EXPECT_EQ(m.Current, 4) << "no selectable item at or after 3: the item count";

    CountingMenu none;
    Fill(none, 3, 0);
    none.InitMenu(0);
    // Past the end again, as no item has the access flag: Current equals the count of 3.
    EXPECT_EQ(none.Current, 3);
}

// Ten items in a window of four. The window moves only as far as needed to show the current item
// with one neighbour beyond it, and stops at the ends of the list.
TEST(Menu_Z, ScrollingWindowFollowsTheCurrentItem) {
    CountingMenu m;
    Fill(m, 10);
    m.MenuType = MENU_SCROLL_ANIM;
    m.Lines = 4;
    m.InitMenu(0);
    EXPECT_EQ(m.Scroll, 0);
    EXPECT_EQ(m.Shown, 4);
    m.Current = 3;
    m.UpdateDisplayInfo(false, false);
    EXPECT_EQ(m.Scroll, 1) << "item 3 keeps a neighbour below it";
    m.Current = 9;
    m.UpdateDisplayInfo(false, false);
    // The last item has no neighbour below, so the window stops at 10 - 4 = 6.
    EXPECT_EQ(m.Scroll, 6);
    m.Current = 6;
    m.UpdateDisplayInfo(false, false);
    // With the scroll at 6, item 6 is the first line shown; moving to 5 brings item 5 into view
    // above it.
    EXPECT_EQ(m.Scroll, 5) << "the first shown item keeps a neighbour above it";

    // A plain menu keeps its window.
    CountingMenu plain;
    Fill(plain, 10);
    plain.Lines = 4;
    plain.InitMenu(0);
    plain.Current = 8;
    plain.UpdateDisplayInfo(false, false);
    // Item 8 lies outside the four lines, yet the scroll stays because MenuType has no scroll
    // mode. The layout still runs, once for InitMenu and once for the update.
    EXPECT_EQ(plain.Scroll, 0);
    EXPECT_EQ(plain.Layouts, 2);
}

TEST(Menu_Z, OneLineScrollsWithTheCurrentItemAndHiddenItemsWidenTheWindow) {
    CountingMenu one;
    Fill(one, 5);
    one.MenuType = MENU_SCROLL_ANIM;
    one.Lines = 1;
    one.InitMenu(0);
    // A single line has no room for a neighbour, so the scroll is simply the current index, at
    // both ends of the list and in between.
    for (s16 c : {s16(0), s16(3), s16(4)}) {
        one.Current = c;
        one.UpdateDisplayInfo(false, false);
        EXPECT_EQ(one.Scroll, c);
        EXPECT_EQ(one.Shown, 1);
    }
    CountingMenu m;
    ASSERT_EQ(m.AddItem(Item(MENU_ITEM_ACCESS)), 0);
    ASSERT_EQ(m.AddItem(Item(MENU_ITEM_HIDE)), 1);
    for (s32 i = 0; i < 8; ++i) m.AddItem(Item(MENU_ITEM_ACCESS));
    m.MenuType = MENU_SCROLL_ANIM;
    m.Lines = 4;
    m.InitMenu(0);
    // Item 1 is hidden but takes a place in the window, so five items are needed to fill four
    // visible lines.
    EXPECT_EQ(m.Shown, 5);
    EXPECT_EQ(m.Scroll, 0);
}

TEST(Menu_Z, AnAlternatingWindowEnds) {
    // Three items, the last hidden and current, two lines: shown alternates between 2 and 3.
    CountingMenu m;
    Fill(m, 2);
    ASSERT_EQ(m.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_HIDE)), 2);
    m.MenuType = MENU_SCROLL_ANIM;
    m.Lines = 2;
    // Shown is set directly and InitMenu is left out, because InitMenu would move Current off the
    // hidden item and the alternation would not arise.
    m.Shown = 2;
    m.Current = 2;
    m.UpdateDisplayInfo(false, false);
    // The update has to stop trying and lay out once. The window is checked by bounds, since
    // either 2 or 3 is acceptable as long as it stays within the three items.
    EXPECT_EQ(m.Layouts, 1);
    EXPECT_GE(m.Shown, 2);
    EXPECT_LE(m.Shown, 3);
    EXPECT_LE(m.Scroll + m.Shown, 3);
}

TEST(Menu_Z, MakeStringCutsAtTheCapacity) {
    Menu3D_Z m;
    ASSERT_EQ(m.AddItem(Item(0, "ABCDEFGH")), 0);
    // Filled with x, so that the end of the string has to come from MakeString itself. Five bytes
    // hold four characters and the terminator.
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    m.MakeString(0, out, sizeof out);
    EXPECT_STREQ(out, "ABCD");
    // The menu has one item, so index 7 is out of range and gives an empty string instead of a
    // read past the array.
    m.MakeString(7, out, sizeof out);
    EXPECT_STREQ(out, "");
}

class Menu3D_ZTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        font = LoadStandard();
        ASSERT_NE(font, nullptr);
        // The menu finds its font by index in this list, and the size check makes sure that the
        // test font is number 0.
        Sys().Fonts.Add(gData.ClassMgr->GetResourceObject("DB:>FONTS>TEST.VFONT"));
        ASSERT_EQ(Sys().Fonts.GetSize(), 1);
        rdr.SetSize(640, 480);
        // The frame is written directly, as the counting menu does no layout. Its centre is (200,
        // 150), where the four quads of the frame meet. The background has four different
        // components, so a swapped channel would show.
        menu.X0 = 100;
        menu.Y0 = 50;
        menu.X1 = 300;
        menu.Y1 = 250;
        menu.Background = Color(0.1f, 0.2f, 0.3f, 0.4f);
        menu.Frame = gData.ClassMgr->GetResourceObject("PAGE1");
        ASSERT_TRUE(menu.Frame.IsValid());
    }
    const Viewport_Z* Vp() { return rdr.GetViewport(Renderer_Z::FullScreenViewport); }

    Fonts_Z* font = nullptr;
    CountingMenu menu;
};

TEST_F(Menu3D_ZTest, FrameQuadsMeetAtTheCentre) {
    menu.Draw(Vp());
    // One call before the background, the background itself, four frame quads and the last
    // material make seven.
    ASSERT_GE(rdr.Calls.size(), 7u);
    const DrawCall& back = rdr.Calls[1];
    EXPECT_EQ(back.What, "Quad");
    EXPECT_FLOAT_EQ(back.P1.x, 640.0f);
    EXPECT_FLOAT_EQ(back.P1.y, 480.0f);
    EXPECT_FLOAT_EQ(back.Top.b, 0.3f);
    EXPECT_FLOAT_EQ(back.Top.a, 0.4f);
    // The depths step down from the background at 1.3 through the frame at 1.2 to the texts at
    // 1.1.
    EXPECT_FLOAT_EQ(back.Z, 1.3f);
    EXPECT_EQ(back.Material, static_cast<Material_Z*>(Sys().GetDefaultMaterial()));
    const auto frame = rdr.Of("QuadUV");
    ASSERT_EQ(frame.size(), 4u);
    // One corner picture is used four times, mirrored by swapping its u or v values. The first and
    // last quads reach one pixel past the centre, to 201, 151 and from 199, 149, so the quads
    // overlap there and leave no gap.
    const struct {
        f32 p0x, p0y, p1x, p1y, u0, v0, u1, v1;
    } expect[] = {{100, 50, 201, 151, 0, 0, 1, 1},
                  {200, 50, 300, 150, 1, 0, 0, 1},
                  {100, 150, 200, 250, 0, 1, 1, 0},
                  {199, 149, 300, 250, 1, 1, 0, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(frame[i].P0.x, expect[i].p0x);
        EXPECT_FLOAT_EQ(frame[i].P0.y, expect[i].p0y);
        EXPECT_FLOAT_EQ(frame[i].P1.x, expect[i].p1x);
        EXPECT_FLOAT_EQ(frame[i].P1.y, expect[i].p1y);
        EXPECT_FLOAT_EQ(frame[i].Uv0.x, expect[i].u0);
        EXPECT_FLOAT_EQ(frame[i].Uv0.y, expect[i].v0);
        EXPECT_FLOAT_EQ(frame[i].Uv1.x, expect[i].u1);
        EXPECT_FLOAT_EQ(frame[i].Uv1.y, expect[i].v1);
        EXPECT_FLOAT_EQ(frame[i].Z, 1.2f);
        EXPECT_FLOAT_EQ(frame[i].Top.r, 1.0f);
        EXPECT_EQ(frame[i].Material, Page[1]);
    }
    EXPECT_EQ(rdr.Calls.back().What, "Material");
    // The frame's material is replaced by the default one at the end, so it does not stay set for
    // what is drawn next.
    EXPECT_EQ(rdr.Calls.back().Material, static_cast<Material_Z*>(Sys().GetDefaultMaterial()));
}

TEST_F(Menu3D_ZTest, TextsAreAlignedAndColouredByTheirState) {
    // Without a frame material neither the background nor the frame quads are drawn, which leaves
    // only the glyphs among the quads.
    menu.Frame = ResourceObject_ZHdl();
    menu.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_LEFT, "AB", 100, 60));
    menu.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_RIGHT, "AB", 100, 80));
    menu.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_CENTER, "AB", 100.9f, 100.9f));
    menu.AddItem(Item(MENU_ITEM_ACCESS | MENU_ITEM_GREY, "A", 0, 120));
    menu.AddItem(Item(MENU_ITEM_HIDE, "A", 0, 140));
    menu.AddItem(Item(0, "A", 0, 160));
    // Starts the search at 1, so item 1 is drawn with the selected colours and item 0 with the
    // normal ones.
    menu.InitMenu(1);
    ASSERT_EQ(menu.Current, 1);
    menu.Draw(Vp());
    EXPECT_TRUE(rdr.Of("Quad").empty());
    EXPECT_TRUE(rdr.Of("QuadUV").empty());
    const auto q = rdr.Of("Quad2D");
    // One quad per letter, in item order: items 0 to 3 start at quads 0, 2, 4 and 6, the hidden
    // item adds none, and the last item is quad 7. The colour table below relies on these indices.
    ASSERT_EQ(q.size(), 2u + 2u + 2u + 1u + 1u);
    EXPECT_FLOAT_EQ(q[0].P0.x, 100.0f);           // left: starts at x
    EXPECT_FLOAT_EQ(q[0].P0.y, 50.0f);            // pen line 60, "A" 10 above
    EXPECT_FLOAT_EQ(q[3].P1.x, 100.5f);           // right: measured 15 (truncated), drawn 15.5
    EXPECT_FLOAT_EQ(q[4].P0.x, 93.0f);            // centre: trunc(100.9 - 7.5)
    EXPECT_FLOAT_EQ(q[4].P0.y, 90.0f);            // trunc(100.9) - 10
    const Menu3D_Z& m = menu;
    const struct {
        size_t quad;
        Vec3f top, bottom;
    } colours[] = {{0, m.NormalTop, m.NormalBottom},
                   {2, m.SelectedTop, m.SelectedBottom},
                   {4, m.NormalTop, m.NormalBottom},
                   {6, m.GreyTop, m.GreyBottom},
                   {7, m.NormalTop, m.NormalBottom}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.quad);
        EXPECT_FLOAT_EQ(q[c.quad].Top.g, c.top.y);
        EXPECT_FLOAT_EQ(q[c.quad].Bottom.b, c.bottom.z);
        EXPECT_FLOAT_EQ(q[c.quad].Top.a, 1.0f);
        EXPECT_FLOAT_EQ(q[c.quad].Z, 1.1f);
    }
    EXPECT_FLOAT_EQ(q[7].P0.y, 150.0f);  // the hidden item at 140 is skipped
}

TEST_F(Menu3D_ZTest, WithoutFontOnlyTheFrameIsDrawnAndTheWindowStopsAtTheItems) {
    menu.AddItem(Item(MENU_ITEM_ACCESS, "A", 0, 20));
    menu.AddItem(Item(MENU_ITEM_ACCESS, "A", 0, 40));
    menu.InitMenu(0);
    // Only font 0 is loaded, so 1 is just past the end, -1 is below the list and 100 far beyond
    // it. Each leaves out the texts but still draws the four frame quads.
    for (s8 index : {s8(1), s8(-1), s8(100)}) {
        rdr.Calls.clear();
        menu.Font = index;
        menu.Draw(Vp());
        EXPECT_TRUE(rdr.Of("Quad2D").empty()) << int(index);
        EXPECT_EQ(rdr.Of("QuadUV").size(), 4u);
    }
    rdr.Calls.clear();
    menu.Font = 0;
    menu.Shown = 40;  // more lines than items: nothing past the array is read
    menu.Scroll = 1;
    menu.Draw(Vp());
    // From scroll 1 only item 1 remains of the two, and its single letter is one quad.
    EXPECT_EQ(rdr.Of("Quad2D").size(), 1u);
}

}  // namespace
