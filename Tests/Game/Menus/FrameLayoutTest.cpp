// Frames: the four layouts over the visible buttons of their list, the layout again when a listed
// button is hidden or shown, the look-up of a listed id, and the debug outline's label.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Menus/Dialog_G.h"
#include "Tests/Game/Menus/MenuScriptRig.h"

namespace {
struct FrameRigDialog : Dialog_G {
    void DispatchMessages() override {}
};

struct FrameRig {
    FrameRigDialog dialog;
    Frame_G* frame = nullptr;
    // A frame at (0.1, y) of width 0.6 and that height, with buttons of those heights (width 0.2).
    FrameRig(FRAMETYPE type, f32 y, f32 height, const std::vector<f32>& sizes) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            Button_G* b = dialog.AddButton(static_cast<s32>(i) + 1);
            b->SetPosAndSize(0.9f, 0.9f, 0.2f, sizes[i]);
        }
        frame = dialog.AddFrame(3);
        for (size_t i = 0; i < sizes.size(); ++i) frame->AddButton(static_cast<s32>(i) + 1);
        frame->SetType(type);
        frame->SetPosAndSize(0.1f, y, 0.6f, height);
        frame->ButtonLayout();
    }
    Button_G& At(s32 id) { return *dialog.GetButton(id); }
};
}  // namespace

TEST(FrameLayout, YCenterSpacesNaturalHeightsEqually) {
    FrameRig rig(YCENTER, 0.2f, 0.5f, {0.1f, 0.15f});
    EXPECT_NEAR(rig.At(1).GetYPos(), 0.2f + 0.0833333f, 1e-5f);
    EXPECT_NEAR(rig.At(2).GetYPos(), 0.2f + 0.2666667f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.At(2).GetYSize(), 0.15f);
    EXPECT_FLOAT_EQ(rig.At(1).GetXPos(), 0.1f);
    EXPECT_FLOAT_EQ(rig.At(1).GetXSize(), 0.6f);
    FrameRig two(YCENTER, 0.0f, 0.5f, {0.1f, 0.1f});
    EXPECT_NEAR(two.At(1).GetYPos(), 0.1f, 1e-6f);
    EXPECT_NEAR(two.At(2).GetYPos(), 0.3f, 1e-6f);
}

TEST(FrameLayout, YStretchFillsTheFrameWithGapsOfOneHundredth) {
    FrameRig rig(YSTRETCH, 0.2f, 0.43f, {0.3f, 0.05f, 0.05f, 0.05f});
    for (s32 i = 0; i < 4; ++i) {
        EXPECT_NEAR(rig.At(i + 1).GetYSize(), 0.1f, 1e-6f) << i;
        EXPECT_NEAR(rig.At(i + 1).GetYPos(), 0.2f + 0.11f * static_cast<f32>(i), 1e-6f) << i;
    }
    FrameRig three(YSTRETCH, 0.0f, 0.32f, {0.3f, 0.3f, 0.3f});
    EXPECT_NEAR(three.At(3).GetYPos(), 0.22f, 1e-6f);
}

TEST(FrameLayout, YClosePacksAndCentresAndHidingAButtonClosesTheGap) {
    FrameRig rig(YCLOSE, 0.3f, 0.5f, {0.15f, 0.05f});
    EXPECT_NEAR(rig.At(1).GetYPos(), 0.445f, 1e-6f);
    EXPECT_NEAR(rig.At(2).GetYPos(), 0.605f, 1e-6f);
    FrameRig other(YCLOSE, 0.2f, 0.6f, {0.1f, 0.2f});
    EXPECT_NEAR(other.At(1).GetYPos(), 0.345f, 1e-6f);
    EXPECT_NEAR(other.At(2).GetYPos(), 0.455f, 1e-6f);
    // The middle of three hidden: the other two re-centred with one gap; shown again: the three.
    FrameRig three(YCLOSE, 0.0f, 1.0f, {0.1f, 0.1f, 0.1f});
    const f32 top = three.At(1).GetYPos();
    EXPECT_NEAR(top, 0.5f - 0.16f, 1e-6f);
    three.At(2).SetHidden(true);
    EXPECT_NEAR(three.At(1).GetYPos(), 0.5f - 0.105f, 1e-6f);
    EXPECT_NEAR(three.At(3).GetYPos(), 0.5f + 0.005f, 1e-6f);
    three.At(2).SetHidden(false);
    EXPECT_NEAR(three.At(1).GetYPos(), top, 1e-6f);
    EXPECT_NEAR(three.At(2).GetYPos(), top + 0.11f, 1e-6f);
    EXPECT_NEAR(three.At(3).GetYPos(), top + 0.22f, 1e-6f);
}

TEST(FrameLayout, XCenterKeepsWidthsAndTakesTheFramesHeight) {
    FrameRig rig(XCENTER, 0.3f, 0.2f, {0.4f, 0.5f});
    // Both widths are 0.2: gaps of (0.6 - 0.4) / 3.
    const f32 gap = 0.2f / 3.0f;
    EXPECT_NEAR(rig.At(1).GetXPos(), 0.1f + gap, 1e-6f);
    EXPECT_NEAR(rig.At(2).GetXPos(), 0.1f + 2 * gap + 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(rig.At(1).GetXSize(), 0.2f);
    EXPECT_FLOAT_EQ(rig.At(2).GetYSize(), 0.2f);
    EXPECT_FLOAT_EQ(rig.At(2).GetYPos(), 0.3f);
}

TEST(FrameLayout, NoTypeNoVisibleButtonAndForeignIdsChangeNothing) {
    FrameRig none(FRAME_NONE, 0.3f, 0.2f, {0.1f});
    EXPECT_FLOAT_EQ(none.At(1).GetYPos(), 0.9f);
    EXPECT_EQ(none.frame->GetNbLayouts(), 1);
    FrameRig hidden(YCENTER, 0.0f, 1.0f, {0.1f});
    hidden.At(1).SetPosAndSize(0.9f, 0.9f, 0.2f, 0.1f);
    hidden.At(1).SetHidden(true);
    EXPECT_FLOAT_EQ(hidden.At(1).GetYPos(), 0.9f);
    // An id that names no button of the dialog is skipped by the layouts and the look-up.
    FrameRig rig(YCENTER, 0.0f, 0.5f, {0.1f, 0.1f});
    rig.frame->AddButton(44);
    rig.frame->ButtonLayout();
    EXPECT_NEAR(rig.At(1).GetYPos(), 0.1f, 1e-6f);
    EXPECT_EQ(rig.frame->GetButtonById(44), nullptr);
    EXPECT_EQ(rig.frame->GetButtonById(2), &rig.At(2));
    EXPECT_EQ(rig.frame->GetButtonById(7), nullptr);
    EXPECT_TRUE(rig.frame->Is(YCENTER));
    EXPECT_FALSE(rig.frame->Is(YCLOSE));
    // A copy holds its own list.
    Frame_G copy = *rig.frame;
    rig.frame->Remove();
    EXPECT_EQ(rig.frame->GetNbButtons(), 0);
    EXPECT_EQ(copy.GetNbButtons(), 3);
}

class FrameScriptTest : public MenuScriptRig {};

// The script's frame: buttons join while it is open and its end lays them out.
TEST_F(FrameScriptTest, TheScriptsFrameTakesItsButtonsAndLaysThemOutAtItsEnd) {
    Open();
    Lines("MENUDialog PROFILES 0 0 1 1\nMENUFrame F1 XCENTER 0.0 0.8 1.0 0.1\n"
          "MENUButton CREATE 0 0 0.2 0.5\nMENUButton LOAD 0 0 0.2 0.5\nEndMENUFrame\n"
          "MENUButton BACK 0 0 0.2 0.5\nEndMENUDialog\n");
    Dialog_G* d = D("PROFILES");
    ASSERT_EQ(d->GetNbFrames(), 1);
    Frame_G* f = d->GetFrameAt(0);
    EXPECT_EQ(f->GetNbButtons(), 2);
    EXPECT_EQ(f->GetMenuManager(), Menus);
    EXPECT_EQ(f->GetDialog(), d);
    EXPECT_NEAR(B("PROFILES", "CREATE")->GetXPos(), 0.2f, 1e-6f);
    EXPECT_NEAR(B("PROFILES", "LOAD")->GetXPos(), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(B("PROFILES", "LOAD")->GetYSize(), 0.1f);
    EXPECT_FLOAT_EQ(B("PROFILES", "BACK")->GetYSize(), 0.5f);  // after the frame's end: not a member
    // The numbers of a frame line are read as text: a word that is not a number reads 0.
    Lines("MENUDialog AUTOSAVE 0 0 1 1\n");
    ASSERT_TRUE(Run("MENUDialog PAUSEMAIN 0 0 1 1"));
    ASSERT_TRUE(Run("MENUFrame F1 WHATEVER 0.5 x 0.25 0.5"));
    f32 x, y, w, h;
    MenuScript::GetCurrentFrame()->GetPosAndSize(x, y, w, h);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_TRUE(MenuScript::GetCurrentFrame()->Is(FRAME_NONE));
}
