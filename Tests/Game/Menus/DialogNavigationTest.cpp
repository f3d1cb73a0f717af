// The selection between a focused dialog's buttons: the direction keys by geometry on a grid (a
// table of moves), the pad-only and pointer-only flags, the wrap-around, the linked fallback and its
// cycles, the angles each direction accepts, and the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Game/Menus/DialogRig.h"

namespace {
// Two rows of three: ids 1 2 3 on top, 4 5 6 below; 9 lies off both rows and columns.
void NavGrid(RigDialog& d) {
    const f32 xs[3] = {0.1f, 0.4f, 0.7f}, ys[2] = {0.1f, 0.4f};
    for (s32 r = 0; r < 2; ++r)
        for (s32 c = 0; c < 3; ++c) d.At(1 + r * 3 + c, xs[c], ys[r], 0.2f, 0.2f);
    d.At(9, 0.35f, 0.75f, 0.02f, 0.02f);  // between columns 1 and 2, below both rows
}

struct NavMove {
    s32 From;
    s32 Key;
    s32 To;  // -1: nothing changes
};
}  // namespace

TEST_F(DialogRigTest, DirectionKeysMoveOnTheGridAndWrapAroundItsRowsAndColumns) {
    Focus();
    NavGrid(*Dialog);
    const NavMove moves[] = {
        {1, MENU_KEY_RIGHT, 2}, {2, MENU_KEY_RIGHT, 3}, {3, MENU_KEY_RIGHT, 1},  // a row's last wraps
        {3, MENU_KEY_LEFT, 2},  {1, MENU_KEY_LEFT, 3},                           // and back
        {1, MENU_KEY_DOWN, 4},  {4, MENU_KEY_DOWN, 1},                           // the bottom wraps up
        {5, MENU_KEY_UP, 2},    {2, MENU_KEY_UP, 5},   {6, MENU_KEY_LEFT, 5},
    };
    for (const NavMove& m : moves) {
        Dialog->SelectButton(m.From);
        Dialog->Sounds.clear();
        Key(m.Key);
        EXPECT_EQ(Dialog->SelectedId(), m.To) << m.From << " key " << m.Key;
        EXPECT_EQ(Dialog->Sounds.size(), 1u) << m.From << " key " << m.Key;
        if (!Dialog->Sounds.empty()) {
            EXPECT_EQ(Dialog->Sounds[0], 0);
        }
    }
    // The button sharing neither row nor column is never reached.
    for (s32 from = 1; from <= 6; ++from)
        for (s32 key : {MENU_KEY_UP, MENU_KEY_DOWN, MENU_KEY_LEFT, MENU_KEY_RIGHT}) {
            Dialog->SelectButton(from);
            Key(key);
            EXPECT_NE(Dialog->SelectedId(), 9) << from << " key " << key;
        }
}

TEST_F(DialogRigTest, WithoutASelectionOrATargetNothingChangesAndNoSoundPlays) {
    Focus();
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Dialog->At(2, 0.1f, 0.3f, 0.2f, 0.1f);
    Key(MENU_KEY_DOWN);
    EXPECT_EQ(Dialog->SelectedId(), -1);
    Dialog->SelectButton(1);
    Key(MENU_KEY_RIGHT);  // a single column
    EXPECT_EQ(Dialog->SelectedId(), 1);
    EXPECT_TRUE(Dialog->Sounds.empty());
    Dialog->BlockSelection(true);
    Key(MENU_KEY_DOWN);
    EXPECT_EQ(Dialog->SelectedId(), 1);
    Dialog->BlockSelection(false);
    Key(MENU_KEY_DOWN);
    EXPECT_EQ(Dialog->SelectedId(), 2);
}

TEST_F(DialogRigTest, APadlessButtonIsReachedOnlyByTheWrapAndAPointerOnlyOneNever) {
    Focus();
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Dialog->At(2, 0.1f, 0.3f, 0.2f, 0.1f)->SetSelectableWithPad(false);
    Dialog->At(3, 0.1f, 0.5f, 0.2f, 0.1f);
    Dialog->SelectButton(1);
    Key(MENU_KEY_DOWN);
    EXPECT_EQ(Dialog->SelectedId(), 3);  // 2 skipped by the nearest stage
    Key(MENU_KEY_DOWN);
    EXPECT_EQ(Dialog->SelectedId(), 1);  // the wrap goes to the farthest: 1, not 2
    Key(MENU_KEY_UP);
    EXPECT_EQ(Dialog->SelectedId(), 3);  // the wrap from 1 upwards lands on the last
    // A pad-less 1 on top, 2, and a pointer-only 3 below: down from 2 finds nothing near and wraps to
    // the pad-less 1; up from 2 skips 1 and the wrap never takes the pointer-only 3.
    RigDialog* two = new RigDialog;
    Menus->Put(37, two);
    two->At(1, 0.1f, 0.1f, 0.2f, 0.1f)->SetSelectableWithPad(false);
    two->At(2, 0.1f, 0.3f, 0.2f, 0.1f);
    Button_G* pointerOnly = two->At(3, 0.1f, 0.5f, 0.2f, 0.1f);
    pointerOnly->SetSelectable(false);
    pointerOnly->SetSelectableWithMouse(true);
    EXPECT_EQ(two->GetNearestSelectableButton(two->GetButton(2), 0.0f, 1.0f), two->GetButton(1));
    EXPECT_EQ(two->GetNearestSelectableButton(two->GetButton(2), 0.0f, -1.0f), nullptr);
}

TEST(DialogDirections, EachDirectionAcceptsItsAngleOffTheAxis) {
    struct AngleCase {
        f32 KeyDx, KeyDy;
        f32 Degrees;  // of the unit delta, from the +x axis, y down
        bool Nearest, Wrap;
    };
    const AngleCase cases[] = {
        {1.0f, 0.0f, 0.0f, true, true},     {1.0f, 0.0f, 7.0f, true, true},    {1.0f, 0.0f, 9.0f, false, true},
        {1.0f, 0.0f, 12.0f, false, false},  {-1.0f, 0.0f, 180.0f, true, true}, {-1.0f, 0.0f, 172.0f, true, true},
        {0.0f, 1.0f, 90.0f, true, true},    {0.0f, 1.0f, 90.0f + 77.0f, true, false},
        {0.0f, 1.0f, 90.0f - 79.0f, false, false},                             {0.0f, -1.0f, -90.0f + 10.0f, true, true},
        {0.0f, -1.0f, 90.0f, false, false}, {0.0f, 1.0f, 90.0f + 12.0f, true, false},
    };
    for (const AngleCase& c : cases) {
        const f32 rad = c.Degrees * 3.14159265f / 180.0f;
        const f32 ux = std::cos(rad), uy = std::sin(rad);
        EXPECT_EQ(Dialog_G::IsInDirection(c.KeyDx, c.KeyDy, ux, uy), c.Nearest) << c.KeyDx << "," << c.KeyDy << " " << c.Degrees;
        EXPECT_EQ(Dialog_G::IsWrapDirection(c.KeyDx, c.KeyDy, ux, uy), c.Wrap) << c.KeyDx << "," << c.KeyDy << " " << c.Degrees;
    }
    // -0 counts as 0: the sideways rule.
    EXPECT_FALSE(Dialog_G::IsInDirection(1.0f, -0.0f, std::cos(0.2f), std::sin(0.2f)));
}

TEST_F(DialogRigTest, ARowOrColumnNeighbourIsReachedOnTheAxis) {
    RigDialog d;
    d.SetMenuManager(Menus);
    d.At(1, 0.1f, 0.40f, 0.05f, 0.05f);
    d.At(2, 0.6f, 0.30f, 0.05f, 0.30f);  // rows overlap: delta (0.5, 0)
    EXPECT_EQ(d.GetNearestSelectableButton(d.GetButton(1), 1.0f, 0.0f), d.GetButton(2));
    EXPECT_EQ(d.GetNearestSelectableButton(d.GetButton(1), 0.0f, 1.0f), nullptr);
    RigDialog down;
    down.SetMenuManager(Menus);
    down.At(1, 0.40f, 0.1f, 0.05f, 0.05f);
    down.At(2, 0.10f, 0.6f, 0.40f, 0.05f);  // columns overlap: delta (0, 0.5)
    EXPECT_EQ(down.GetNearestSelectableButton(down.GetButton(1), 0.0f, 1.0f), down.GetButton(2));
    EXPECT_EQ(down.GetNearestSelectableButton(down.GetButton(1), 1.0f, 0.0f), nullptr);
}

TEST_F(DialogRigTest, DeltasAreZeroAlongOverlapsAndOverlappingButtonsAreSkipped) {
    RigDialog d;
    d.SetMenuManager(Menus);
    Button_G* a = d.At(1, 0.1f, 0.1f, 0.2f, 0.2f);
    Button_G* touching = d.At(2, 0.3f, 0.5f, 0.2f, 0.2f);  // x ranges touch at 0.3
    f32 dx = 9, dy = 9;
    EXPECT_TRUE(Dialog_G::GetDeltaBetweenItems(*d.GetButton(1), *d.GetButton(2), dx, dy));
    EXPECT_EQ(dx, 0.0f);
    EXPECT_NEAR(dy, 0.4f, 1e-6f);
    (void)a, (void)touching;
    d.At(3, 0.6f, 0.6f, 0.1f, 0.1f);
    EXPECT_FALSE(Dialog_G::GetDeltaBetweenItems(*d.GetButton(1), *d.GetButton(3), dx, dy));
    // An overlapping button has no direction: the search skips it instead of comparing NaNs.
    RigDialog o;
    o.SetMenuManager(Menus);
    o.At(1, 0.1f, 0.1f, 0.2f, 0.2f);
    o.At(2, 0.15f, 0.15f, 0.2f, 0.2f);
    EXPECT_EQ(o.GetNearestSelectableButton(o.GetButton(1), 1.0f, 0.0f), nullptr);
    EXPECT_EQ(o.GetNearestSelectableButton(o.GetButton(1), 0.0f, 1.0f), nullptr);
}

TEST_F(DialogRigTest, TheLinkedFallbackContinuesFromTheLinkedButtonAndACycleEndsTheSearch) {
    // 1 and its ghost 2 (linked to 1) to the right of it; 3 is right of the ghost's row only.
    RigDialog d;
    d.SetMenuManager(Menus);
    d.At(1, 0.1f, 0.1f, 0.1f, 0.1f);
    d.At(2, 0.1f, 0.5f, 0.1f, 0.1f)->SetLinkedButtonId(1);
    d.At(3, 0.6f, 0.5f, 0.1f, 0.1f);
    EXPECT_EQ(d.GetNearestSelectableButton(d.GetButton(1), 1.0f, 0.0f), d.GetButton(3));
    // A cycle of links: 1 -> 2 -> 3 -> 1, no other button: no result, no selection change.
    auto* cyc = new RigDialog;
    Menus->Put(38, cyc);
    cyc->At(1, 0.1f, 0.1f, 0.1f, 0.1f)->SetLinkedButtonId(3);
    cyc->At(2, 0.5f, 0.5f, 0.1f, 0.1f)->SetLinkedButtonId(1);
    cyc->At(3, 0.8f, 0.8f, 0.1f, 0.1f)->SetLinkedButtonId(2);
    EXPECT_EQ(cyc->GetNearestSelectableButton(cyc->GetButton(1), 1.0f, 0.0f), nullptr);
    // Two buttons linked to each other: the search ends too.
    RigDialog pair;
    pair.SetMenuManager(Menus);
    pair.At(1, 0.1f, 0.1f, 0.1f, 0.1f)->SetLinkedButtonId(2);
    pair.At(2, 0.5f, 0.1f, 0.1f, 0.1f)->SetLinkedButtonId(1);
    EXPECT_EQ(pair.GetNearestSelectableButton(pair.GetButton(1), 1.0f, 0.0f), nullptr);
}

TEST_F(DialogRigTest, ThePointerSelectsTheButtonUnderItWithASoundOnlyWhenItMoved) {
    Focus();
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Dialog->At(2, 0.1f, 0.5f, 0.2f, 0.1f);
    Dialog->At(3, 0.1f, 0.8f, 0.2f, 0.1f)->SetLinkedButtonId(2);  // the ghost of 2
    Dialog->At(4, 0.5f, 0.8f, 0.2f, 0.1f)->SetLinkedButtonId(77);  // its owner does not exist
    Menus->PointerPad = 0;
    Menus->PointerPos = Vec2f(0.2f, 0.55f);
    Menus->PointerStep();
    Dialog->Update(0.02f);
    EXPECT_EQ(Dialog->SelectedId(), 2);
    ASSERT_EQ(Dialog->Sounds.size(), 1u);
    EXPECT_EQ(Dialog->Sounds[0], 0);
    // Still: nothing happens even over another button.
    Dialog->SelectButton(1);
    Menus->PointerStep();
    Dialog->Update(0.02f);
    EXPECT_EQ(Dialog->SelectedId(), 1);
    // To the ghost of the selected 2: nothing changes.
    Dialog->SelectButton(2);
    Dialog->Sounds.clear();
    Menus->PointerPos = Vec2f(0.2f, 0.85f);
    Menus->PointerStep();
    Dialog->Update(0.02f);
    EXPECT_TRUE(Dialog->GetButton(2)->IsSelected());
    EXPECT_TRUE(Dialog->Sounds.empty());
    // Onto the orphan: never picked.
    Menus->PointerPos = Vec2f(0.6f, 0.85f);
    Menus->PointerStep();
    Dialog->Update(0.02f);
    EXPECT_EQ(Dialog->SelectedId(), 2);
    Vec2f rel;
    EXPECT_EQ(Dialog->GetSelectableButtonUnderMouse(Vec2f(0.15f, 0.125f), rel), Dialog->GetButton(1));
    EXPECT_NEAR(rel.x, 0.25f, 1e-6f);
    EXPECT_NEAR(rel.y, 0.25f, 1e-6f);
    // Edges count as inside.
    EXPECT_EQ(Dialog->GetSelectableButtonUnderMouse(Vec2f(0.3f, 0.2f), rel), Dialog->GetButton(1));
    // Without a pointer nothing is selected.
    Menus->PointerPad = -1;
    EXPECT_FALSE(Dialog->SelectWithMouse(true));
}

TEST_F(DialogRigTest, SelectingAGhostSelectsItsOwner) {
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Dialog->At(2, 0.5f, 0.1f, 0.2f, 0.1f)->SetLinkedButtonId(1);
    Dialog->GetButton(2)->SetSelected(true);
    EXPECT_TRUE(Dialog->GetButton(1)->IsSelected());
    Dialog->At(3, 0.5f, 0.5f, 0.2f, 0.1f)->SetLinkedButtonId(3);  // linked to itself: no loop
    Dialog->GetButton(3)->SetSelected(true);
    EXPECT_TRUE(Dialog->GetButton(3)->IsSelected());
}

TEST_F(DialogRigTest, MouseDownOnWhileValidateIsHeldOverThatButton) {
    Dialog->At(1, 0.1f, 0.1f, 0.2f, 0.1f);
    Menus->PointerPad = 0;
    Menus->PointerPos = Vec2f(0.25f, 0.15f);
    Vec2f rel;
    EXPECT_FALSE(Dialog->MouseDownOn(1, rel));
    Menus->Hold(MENU_KEY_VALID);
    EXPECT_TRUE(Dialog->MouseDownOn(1, rel));
    EXPECT_NEAR(rel.x, 0.75f, 1e-6f);
    EXPECT_FALSE(Dialog->MouseDownOn(2, rel));
    Menus->PointerPos = Vec2f(0.9f, 0.9f);
    EXPECT_FALSE(Dialog->MouseDownOn(1, rel));
}
