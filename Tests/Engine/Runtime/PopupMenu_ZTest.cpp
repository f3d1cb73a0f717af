// The debug pop-up menu: the tree, navigation from the pads, toggles, removal and drawing.
#include "Engine/Runtime/PopupMenu_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Number of times the console command has run; reset by the test that uses it.
int g_Switches = 0;
bool CountSwitch() {
    ++g_Switches;
    return true;
}

struct CallOfPopupMenu {
    std::string what;  // "blank", "quad" or the text
    // For a quad these are left, top, right and bottom. Text uses x and y alone and leaves the
    // other two at 0.
    f32 x, y, x2, y2;
    f32 colour[4];
};

// Keeps the drawing calls in the order they were made. The depth, text size and scale are expected
// to be constant, so they are checked on arrival and not stored.
struct RecordingCanvas : PopupCanvas_Z {
    std::vector<CallOfPopupMenu> calls;
    void SetBlankMaterial() override { calls.push_back({"blank", 0, 0, 0, 0, {}}); }
    void DrawQuad(f32 l, f32 t, f32 r, f32 b, const f32 c[4], f32 depth) override {
        EXPECT_FLOAT_EQ(depth, 1.001f);
        calls.push_back({"quad", l, t, r, b, {c[0], c[1], c[2], c[3]}});
    }
    void DrawString(f32 x, f32 y, const char* text, const f32 c[4], f32 size, f32 scale) override {
        EXPECT_FLOAT_EQ(size, 0.1f);
        EXPECT_FLOAT_EQ(scale, 1.0f);
        calls.push_back({text, x, y, 0, 0, {c[0], c[1], c[2], c[3]}});
    }
    // nth counts matches from 0: the && lowers it only when the name fits, so Find("quad", 1)
    // gives the second quad. The result points into calls and is lost when the list is cleared or
    // grows; null means too few matches.
    const CallOfPopupMenu* Find(const std::string& what, int nth = 0) const {
        for (const CallOfPopupMenu& c : calls)
            if (c.what == what && nth-- == 0) return &c;
        return nullptr;
    }
};

class PopupMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        input.Init();
        // Two devices, because the menu must answer to either pad.
        input.AddDevice();
        input.AddDevice();
        gData.InputMgr = &input;
        gData.MainRdr = &renderer;
        // Without this flag the menu ignores the pads and draws nothing.
        gData.DebugFlags = DEBUG_POPUP_MENU;
        menu.SetCanvas(&canvas);
    }
    void TearDown() override {
        // The input manager and renderer are members of the fixture, so gData must let go of them
        // before they are destroyed.
        gData.InputMgr = nullptr;
        gData.MainRdr = nullptr;
    }
    // One frame holding the menu button on pad 1 and pressing the given pad byte.
    void Press(s32 pad, s32 device = 1) {
        InputDevice_Z& d = *input.GetDevice(device);
        // Left at 255 on return: the menu stays shown, and tests that call Show after Press depend
        // on it.
        d.Pad[INPUT_PAD_1] = 255;
        d.Pad[pad] = 255;
        menu.Update(0.02f);
        // A direction counts once per press, so it has to be seen released before the next Press
        // of the same key can register.
        d.Pad[pad] = 0;
        menu.Update(0.02f);  // released, menu still held
    }
    const PopupPage_Z& Current() { return *menu.GetPage(menu.CurrentPage); }
    const char* SelectedText() { return Current().Items[Current().Selected].Text; }

    InputPlatForm_Z input;
    Renderer_Z renderer;
    PopupMenu_Z menu;
    RecordingCanvas canvas;
};

TEST_F(PopupMenu, TheEngineTreeLeavesOutTrashbinPages) {
    EXPECT_EQ(menu.GetNbPages(), 9);
    const PopupPage_Z& root = *menu.GetPage(0);
    // The empty strings are separators; they take up an item index like other entries.
    const char* rootItems[] = {"Debug", "", "Material", "Renderer Effects", "", "Camera User", "Reset Game"};
    ASSERT_EQ(root.Items.GetSize(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(root.Items[i].Text, rootItems[i]);
    EXPECT_EQ(root.Items[1].Id, POPUP_ID_SEPARATOR);
    EXPECT_EQ(root.Items[0].Id, POPUP_ID_PAGE);
    // -1 marks the page without a parent; other pages hold the index of the page that opens them.
    EXPECT_EQ(root.Parent, -1);
    const PopupPage_Z& debug = *menu.GetPage(root.Items[0].ChildPage);
    EXPECT_EQ(debug.Parent, 0);
    ASSERT_EQ(debug.Items.GetSize(), 11);
    EXPECT_STREQ(debug.Items[10].Text, "Memory Infos");
    EXPECT_EQ(menu.FindItem(40005), nullptr);
    ASSERT_NE(menu.FindItem(40113), nullptr);
    // A flag item stores the address of the word it changes and, in Parameter, the mask to change
    // in it.
    EXPECT_EQ(menu.FindItem(40113)->FlagWord, &gData.PlatformFlags);
    EXPECT_EQ(menu.FindItem(40113)->Parameter, 0x8000u);
    EXPECT_EQ(menu.FindItem(40062)->FlagWord, &gData.StageFlags);
    EXPECT_EQ(menu.FindItem(40013)->Parameter, 3u);
    EXPECT_STREQ(menu.FindItem(40119)->Text, "Viewport 4");
    // StateFunc may be null, so code that refreshes an item's state has to allow for that.
    EXPECT_EQ(menu.FindItem(40123)->StateFunc, nullptr);
    EXPECT_EQ(menu.FindItem(12345), nullptr);
}

TEST_F(PopupMenu, NothingHappensWithoutItsDebugFlag) {
    gData.DebugFlags = 0;
    Press(INPUT_PAD_DOWN);
    EXPECT_EQ(menu.Shown, 0);
    EXPECT_EQ(Current().Selected, 0);
    // The same holds for pad 0, with the menu button alone and a direct call to Show.
    input.GetDevice(0)->Pad[INPUT_PAD_1] = 255;
    menu.Update(0.02f);
    menu.Show(16, 32);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(PopupMenu, DownAndUpWrapAndSkipSeparators) {
    input.GetDevice(0)->Pad[INPUT_PAD_DOWN] = 255;  // pad 0 holds down all along: no new press
    // From item 0 the selection goes to 2, 3, 5 and 6, passing the separators at 1 and 4, then
    // wraps to 0 and on to 2.
    const char* downs[] = {"Material", "Renderer Effects", "Camera User", "Reset Game", "Debug", "Material"};
    for (const char* want : downs) {
        Press(INPUT_PAD_DOWN);
        EXPECT_EQ(menu.Shown, 1);
        EXPECT_STREQ(SelectedText(), want);
    }
    // Starts from "Material", where the first loop ended; the second step wraps from the first
    // item to the last.
    const char* ups[] = {"Debug", "Reset Game", "Camera User", "Renderer Effects"};
    for (const char* want : ups) {
        Press(INPUT_PAD_UP, 0);
        EXPECT_STREQ(SelectedText(), want);
    }
}

TEST_F(PopupMenu, WithoutTheMenuButtonTheCrossDoesNothing) {
    InputDevice_Z& d = *input.GetDevice(0);
    d.Pad[INPUT_PAD_DOWN] = 255;
    menu.Update(0.02f);
    EXPECT_EQ(menu.Shown, 0);
    EXPECT_EQ(Current().Selected, 0);
}

TEST_F(PopupMenu, RightOpensPagesAndTogglesFlagsLeftClosesThem) {
    Press(INPUT_PAD_RIGHT);  // "Debug"
    // For an item that opens a page, Parameter is 1 while that page is open and goes back to 0
    // when it is closed.
    EXPECT_EQ(menu.GetPage(0)->Items[0].Parameter, 1u);
    EXPECT_STREQ(SelectedText(), "Scene");
    Press(INPUT_PAD_RIGHT);  // "Scene"
    EXPECT_STREQ(SelectedText(), "Wireframe");

    menu.Show(16, 32);
    const CallOfPopupMenu* mark = canvas.Find("0");
    ASSERT_NE(mark, nullptr);
    // The mark for an unset flag has full red; the "X" of a set one has full green and no red.
    EXPECT_EQ(mark->colour[0], 1.0f);
    Press(INPUT_PAD_RIGHT);
    EXPECT_EQ(gData.DebugFlags & 0x2, 0x2u);
    // Also invalidates mark, which is why it is looked up again after the next Show.
    canvas.calls.clear();
    menu.Show(16, 32);
    mark = canvas.Find("X");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->colour[1], 1.0f);
    EXPECT_EQ(mark->colour[0], 0.0f);
    Press(INPUT_PAD_RIGHT);
    EXPECT_EQ(gData.DebugFlags & 0x2, 0u);

    Press(INPUT_PAD_LEFT);
    // Closing a page returns to its parent with the opening item still selected.
    EXPECT_STREQ(SelectedText(), "Scene");
    EXPECT_EQ(Current().Items[0].Parameter, 0u);
    Press(INPUT_PAD_LEFT);
    EXPECT_EQ(menu.CurrentPage, 0);
    EXPECT_EQ(menu.GetPage(0)->Items[0].Parameter, 0u);
    Press(INPUT_PAD_LEFT);  // at the root: nothing
    EXPECT_EQ(menu.CurrentPage, 0);
}

TEST_F(PopupMenu, RendererAndCameraItems) {
    gData.GameMgr = nullptr;
    PopupItem_Z& vertex = *menu.FindItem(40014);
    // Called directly, so neither an open page nor a pad is needed here.
    vertex.Procedure(vertex);
    EXPECT_EQ(renderer.LightingType, 2);
    vertex.StateFunc(vertex);
    EXPECT_EQ(vertex.State, 1);
    PopupItem_Z& pixel = *menu.FindItem(40012);
    pixel.StateFunc(pixel);
    // Both items reflect the one LightingType value, so choosing the first leaves the second off.
    EXPECT_EQ(pixel.State, 0);
    PopupItem_Z& bloom = *menu.FindItem(40108);
    EXPECT_EQ(renderer.Flags, 0x822u);  // a fresh renderer has bloom on
    bloom.Procedure(bloom);
    // The item flips the 0x800 bit and leaves the rest: 0x822 becomes 0x022, and a second call
    // restores it.
    EXPECT_EQ(renderer.Flags, 0x022u);
    bloom.Procedure(bloom);
    EXPECT_EQ(renderer.Flags, 0x822u);
    PopupItem_Z& cam = *menu.FindItem(40117);
    cam.StateFunc(cam);
    // With no game manager the camera item reads as off instead of failing.
    EXPECT_EQ(cam.State, 0);
    GameManager_Z games;
    games.UserCameraOn[1] = true;
    gData.GameMgr = &games;
    cam.StateFunc(cam);
    EXPECT_EQ(cam.State, 1);
    gData.GameMgr = nullptr;
    Console_Z console;
    // The camera items work by running this console command, so a counting handler shows that they
    // reached it.
    console.AddCommand("SwitchCameraUser", CountSwitch, "");
    gData.Cons = &console;
    g_Switches = 0;
    cam.Procedure(cam);
    menu.FindItem(40121)->Procedure(*menu.FindItem(40121));
    // Two different items, 40117 and 40121, each ran the command once.
    EXPECT_EQ(g_Switches, 2);
    // The console is a local, so the global pointer is cleared before it goes out of scope.
    gData.Cons = nullptr;
    ItemState_None(cam);
    // -1 stands apart from the 0 and 1 of an item that can be off or on.
    EXPECT_EQ(cam.State, -1);
}

TEST_F(PopupMenu, GamePagesAndRemovalKeepIndicesConsistent) {
    u32 word = 0;
    // New entries go to the page BuildPage names. The root already has items 0 to 6, so "Game"
    // becomes item 7.
    menu.BuildPage = 0;
    s32 page = -1, item = -1;
    ASSERT_NE(menu.PushSubItem("Game", page, item), nullptr);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(item, 7);
    menu.AddItem(50000, "Cheat", ItemProc_Flag, ItemState_Flag, 0x1, &word);
    menu.PushSubItem("Deeper");
    menu.AddItem(50001, "Deep", ItemProc_Flag, ItemState_Flag, 0x2, &word);
    menu.PopSubItem();
    menu.PushSubItem("Empty");
    // An item tied to TrashbinFlag isn't added, which leaves the "Empty" page with nothing in it.
    menu.AddItem(50002, "Hidden", ItemProc_Flag, ItemState_Flag, 0x4, &TrashbinFlag);
    menu.PopSubItem();  // empty: removed with its item
    menu.PopSubItem();
    EXPECT_EQ(menu.BuildPage, 0);
    // The nine engine pages plus "Game" and "Deeper"; "Empty" is gone.
    EXPECT_EQ(menu.GetNbPages(), 11);
    const PopupPage_Z& game = *menu.GetPage(menu.GetPage(0)->Items[7].ChildPage);
    ASSERT_EQ(game.Items.GetSize(), 2);
    EXPECT_STREQ(game.Items[1].Text, "Deeper");

    // Remove "Material" (root item 2), which opens pages 3, 4 and 5.
    menu.CurrentPage = 4;
    menu.RemoveItem(0, 2);
    // 11 pages less the three that belonged to "Material".
    EXPECT_EQ(menu.GetNbPages(), 8);
    EXPECT_EQ(menu.FindItem(40011), nullptr);
    EXPECT_EQ(menu.FindItem(40060), nullptr);
    // The open page, 4, was among those removed, so the menu falls back to the root.
    EXPECT_EQ(menu.CurrentPage, 0);
    const PopupPage_Z& root = *menu.GetPage(0);
    ASSERT_EQ(root.Items.GetSize(), 7);
    EXPECT_STREQ(root.Items[2].Text, "Renderer Effects");
    // Two rules must survive the renumbering: a parent has a lower index than its child, and
    // exactly one item of the parent opens that child.
    for (int p = 1; p < menu.GetNbPages(); ++p) {
        const PopupPage_Z& pg = *menu.GetPage(p);
        ASSERT_GE(pg.Parent, 0);
        ASSERT_LT(pg.Parent, p);
        int openers = 0;
        const PopupPage_Z& parent = *menu.GetPage(pg.Parent);
        for (int i = 0; i < parent.Items.GetSize(); ++i) openers += parent.Items[i].ChildPage == p;
        EXPECT_EQ(openers, 1) << p;
    }
    const PopupPage_Z& effects = *menu.GetPage(root.Items[2].ChildPage);
    EXPECT_STREQ(effects.Items[0].Text, "Bloom");
    // "Game" moved from item 7 to 6. Reaching "Deep" from it works only if the ChildPage indices
    // were shifted together with the pages.
    const PopupPage_Z& game2 = *menu.GetPage(root.Items[6].ChildPage);
    EXPECT_STREQ(menu.GetPage(game2.Items[1].ChildPage)->Items[0].Text, "Deep");
    // Out-of-range removals are ignored.
    menu.RemoveItem(0, 40);
    menu.RemoveItem(99, 0);
    EXPECT_EQ(menu.GetNbPages(), 8);
}

TEST_F(PopupMenu, DrawingLaysOutTheRootAndTheOpenPage) {
    Press(INPUT_PAD_RIGHT);  // open "Debug"
    canvas.calls.clear();
    menu.Show(16, 32);
    // Guards the fixed indices used below.
    ASSERT_GE(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].what, "blank");
    // This reference and the pointers from Find are good only until calls is cleared further down.
    const CallOfPopupMenu& quad = canvas.calls[1];
    EXPECT_EQ(quad.what, "quad");
    // The longest root label is "Renderer Effects" (16 + 2 for a page).
    EXPECT_EQ(quad.x, 16.0f);
    EXPECT_EQ(quad.y, 32.0f);
    // 8 per character for 18 characters, plus 18: the right edge is 16 + 144 + 18 = 178.
    EXPECT_EQ(quad.x2, 16.0f + 8 * 18 + 18);
    // 10 for each of the seven rows plus 4, separators included: 32 + 70 + 4 = 106.
    EXPECT_EQ(quad.y2, 32.0f + 10 * 7 + 4);
    EXPECT_EQ(quad.colour[0], 0.2f);
    const CallOfPopupMenu* debug = canvas.Find("Debug");
    ASSERT_NE(debug, nullptr);
    // Text starts 4 in from the left edge of the quad and 2 below its top.
    EXPECT_EQ(debug->x, 20.0f);
    EXPECT_EQ(debug->y, 34.0f);
    EXPECT_EQ(debug->colour[0], 0.0f);  // selected: cyan
    const CallOfPopupMenu* arrow = canvas.Find("->");
    ASSERT_NE(arrow, nullptr);
    // The arrow follows the label: five characters of 8 from x 20, then a gap of 10, gives 70.
    EXPECT_EQ(arrow->x, 20.0f + 8 * 5 + 10);
    const CallOfPopupMenu* material = canvas.Find("Material");
    // "Material" is row 2, as the separator takes row 1: 34 + 2 x 10 = 54.
    EXPECT_EQ(material->y, 54.0f);
    EXPECT_EQ(material->colour[0], 1.0f);
    EXPECT_NE(canvas.Find("-----------"), nullptr);
    // The open page: to the right of the root, level with its opener's row.
    const CallOfPopupMenu* second = canvas.Find("quad", 1);
    ASSERT_NE(second, nullptr);
    // A gap of 4 separates the page from the root's right edge at 178.
    EXPECT_EQ(second->x, 178.0f + 4);
    EXPECT_EQ(second->y, 32.0f);
    const CallOfPopupMenu* fps = canvas.Find("Display Fps");
    ASSERT_NE(fps, nullptr);
    // Rows here begin 10 further in than the root's labels, at 196; row 3 gives y 64.
    EXPECT_EQ(fps->x, 182.0f + 4 + 10);
    EXPECT_EQ(fps->y, 34.0f + 10 * 3);
    // Not shown: nothing drawn.
    input.GetDevice(1)->Pad[INPUT_PAD_1] = 0;
    menu.Update(0.02f);
    canvas.calls.clear();
    menu.Show(16, 32);
    EXPECT_TRUE(canvas.calls.empty());
}

}  // namespace
