// Interface pages and items: the five states over SetHided and TouchPage, the appear and minimize
// timings, the appear types, the border rule, the items' pixel rectangles, the animations, the
// one-line text shrunk to its item, GetItem, the vertical gauge and the pick-up point.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Interface/InterfacePage.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {

// Replaces the camera projection with plain arithmetic, so that pick-up positions can be worked
// out by hand.
struct PickupPage : InterfacePage {
    bool ProjectToScreen(const Vec3f& p, f32& sx, f32& sy) override {
        // A camera double looking down -z from the origin: points 0.1 or less in front fail.
        if (-p.z <= 0.1f) return false;
        // There is no perspective divide, so depth only decides success. The y axis flips because
        // screen y grows downward: (0.1, 0, -2) lands at (0.6, 0.5).
        sx = 0.5f + p.x, sy = 0.5f - p.y;
        return true;
    }
};

// Gives each test a page covering 0.2 to 0.6 across and 0.3 to 0.5 down. On the 640 by 480 screen
// that is 128 to 384 and 144 to 240 pixels, and the expected values below build on it.
class InterfacePageTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Ready();
        BorderMargin = 0.05f;
        page.InitPage(Layer);
        page.X = 0.2f, page.Y = 0.3f, page.Width = 0.4f, page.Height = 0.2f;
    }
    void Steps(s32 n, f32 dt) {
        for (s32 i = 0; i < n; ++i) page.UpdatePage(dt);
    }
    PickupPage page;
};

TEST_F(InterfacePageTest, SetHidedAndTouchPageMoveBetweenTheFiveStates) {
    enum Op { HIDE_INSTANT, HIDE_SLOW, SHOW_INSTANT, SHOW_SLOW, TOUCH, TOUCH_WAKE };
    struct Case {
        f32 Minimize;
        INTERFACEPAGE_STATE From;
        Op Do;
        INTERFACEPAGE_STATE To;
    };
    // Each row holds the minimize time, the starting state, the operation and the state it must
    // lead to. The time splits the table, since a page with 0 never minimizes and ignores a show
    // while minimized.
    const Case cases[] = {
        // No minimize time: hide is at once, show wakes a hidden page only.
        {0, PAGE_SHOWN, HIDE_SLOW, PAGE_HIDDEN}, {0, PAGE_MINIMIZED, HIDE_INSTANT, PAGE_HIDDEN},
        {0, PAGE_HIDDEN, SHOW_SLOW, PAGE_APPEARING}, {0, PAGE_MINIMIZED, SHOW_INSTANT, PAGE_MINIMIZED},
        // A minimize time, instant.
        {4, PAGE_APPEARING, HIDE_INSTANT, PAGE_HIDDEN}, {4, PAGE_SHOWN, HIDE_INSTANT, PAGE_HIDDEN},
        {4, PAGE_MINIMIZING, HIDE_INSTANT, PAGE_HIDDEN}, {4, PAGE_MINIMIZED, HIDE_INSTANT, PAGE_MINIMIZED},
        {4, PAGE_HIDDEN, SHOW_INSTANT, PAGE_APPEARING}, {4, PAGE_MINIMIZED, SHOW_INSTANT, PAGE_APPEARING},
        {4, PAGE_SHOWN, SHOW_INSTANT, PAGE_SHOWN},
        // A minimize time, not instant.
        {4, PAGE_APPEARING, HIDE_SLOW, PAGE_MINIMIZING}, {4, PAGE_SHOWN, HIDE_SLOW, PAGE_MINIMIZING},
        {4, PAGE_HIDDEN, HIDE_SLOW, PAGE_HIDDEN}, {4, PAGE_MINIMIZED, HIDE_SLOW, PAGE_MINIMIZED},
        {4, PAGE_HIDDEN, SHOW_SLOW, PAGE_APPEARING}, {4, PAGE_MINIMIZED, SHOW_SLOW, PAGE_MINIMIZED},
        // Touches.
        {4, PAGE_MINIMIZED, TOUCH, PAGE_APPEARING}, {4, PAGE_HIDDEN, TOUCH, PAGE_HIDDEN},
        {4, PAGE_HIDDEN, TOUCH_WAKE, PAGE_APPEARING}, {4, PAGE_SHOWN, TOUCH, PAGE_SHOWN},
        {4, PAGE_MINIMIZING, TOUCH, PAGE_APPEARING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Minimize) + " " + std::to_string(c.From) + " " + std::to_string(c.Do));
        // The state is written directly and not through ChangeState, so a row can start anywhere
        // without playing the transitions that lead there.
        page.State = c.From;
        page.MinimizeTime = c.Minimize;
        // A value other than 0, so that the reset by a touch can be seen.
        page.ShownTime = 1.0f;
        switch (c.Do) {
            case HIDE_INSTANT: page.SetHided(true, true); break;
            case HIDE_SLOW: page.SetHided(true, false); break;
            case SHOW_INSTANT: page.SetHided(false, true); break;
            case SHOW_SLOW: page.SetHided(false, false); break;
            case TOUCH: page.TouchPage(false); break;
            case TOUCH_WAKE: page.TouchPage(true); break;
        }
        EXPECT_EQ(page.State, c.To);
        // A touch restarts the shown time even in rows where the state does not move, such as a
        // plain touch on a hidden page.
        if (c.Do == TOUCH || c.Do == TOUCH_WAKE) { EXPECT_EQ(page.ShownTime, 0.0f); }
    }
}

// SetHided only enters PAGE_APPEARING with an alpha of 0, and it is the next update that completes
// it. A zero time must end in an alpha of exactly 1 there, not in the result of a division by
// zero.
TEST_F(InterfacePageTest, AnAppearTimeOfZeroShowsInTheFirstUpdate) {
    page.AppearTime = 0.0f;
    page.SetHided(false, false);
    EXPECT_EQ(page.State, PAGE_APPEARING);
    EXPECT_EQ(page.AppearAlpha, 0.0f);
    page.UpdatePage(0.02f);
    EXPECT_EQ(page.State, PAGE_SHOWN);
    EXPECT_EQ(page.AppearAlpha, 1.0f);
}

TEST_F(InterfacePageTest, APageMinimizesAfterItsTimeAndATouchTurnsItRound) {
    page.MinimizeTime = 4.0f, page.DisappearTime = 0.5f, page.AppearTime = 0.5f;
    page.SetHided(false, false);
    const f32 dt = 0.125f;  // exact in binary: the times add up without rounding
    // Four steps of 0.125 s make the 0.5 s of AppearTime.
    Steps(4, dt);
    ASSERT_EQ(page.State, PAGE_SHOWN);
    Steps(32, dt);  // 4 s shown
    EXPECT_EQ(page.State, PAGE_SHOWN);
    // Exactly 4 s is not yet enough. It takes the 33rd step, at 4.125 s, to start minimizing.
    Steps(1, dt);
    EXPECT_EQ(page.State, PAGE_MINIMIZING);
    // 0.375 s of the 0.5 s DisappearTime is a progress of 0.75, which leaves an alpha of 0.25. The
    // fourth step completes it.
    Steps(3, dt);
    EXPECT_EQ(page.State, PAGE_MINIMIZING);
    EXPECT_FLOAT_EQ(page.AppearAlpha, 0.25f);
    Steps(1, dt);
    EXPECT_EQ(page.State, PAGE_MINIMIZED);
    // A touch at minimize progress 0.4 appears from where it is.
    page.ChangeState(PAGE_SHOWN);
    page.ChangeState(PAGE_MINIMIZING);
    // 0.2 of 0.5 s is a minimize progress of 0.4, so 0.6 of the page is still there. Appearing has
    // to start at 0.6 * 0.5 = 0.3 s for the alpha to go on from 0.6 without a jump.
    page.StateTimer = 0.2f;
    page.TouchPage(false);
    EXPECT_EQ(page.State, PAGE_APPEARING);
    EXPECT_FLOAT_EQ(page.StateTimer, 0.3f);
    // A step of zero works out the alpha again without moving the timer.
    page.UpdatePage(0.0f);
    EXPECT_FLOAT_EQ(page.AppearAlpha, 0.6f);
}

TEST_F(InterfacePageTest, EachAppearTypeAtAQuarter) {
    struct Case {
        s32 Type;
        f32 Alpha, Scale, Dx, Dy;
    };
    // At a quarter, three quarters of the way from off screen remain. From the left the right edge
    // at 0.6 gives -0.6 * 0.75 = -0.45, and from the right (1 - 0.2) * 0.75 = 0.6. From the top it
    // is -0.5 * 0.75 = -0.375 and from the bottom (1 - 0.3) * 0.75 = 0.525. The unknown type 9
    // behaves like APPEAR_NONE.
    const Case cases[] = {
        {APPEAR_NONE, 1, 1, 0, 0},       {APPEAR_FADE, 0.25f, 1, 0, 0},      {APPEAR_ZOOM, 1, 0.25f, 0, 0},
        {APPEAR_FROM_LEFT, 1, 1, -0.45f, 0}, {APPEAR_FROM_RIGHT, 1, 1, 0.6f, 0}, {APPEAR_FROM_TOP, 1, 1, 0, -0.375f},
        {APPEAR_FROM_BOTTOM, 1, 1, 0, 0.525f}, {9, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        // Put back to neutral for each row, so that a factor left by the type before cannot show
        // up in this one.
        page.AppearAlpha = page.AppearScale = 1.0f, page.AppearOffsetX = page.AppearOffsetY = 0.0f;
        page.AppearType = c.Type;
        page.CalcAppearFactors(0.25f);
        EXPECT_FLOAT_EQ(page.AppearAlpha, c.Alpha);
        EXPECT_FLOAT_EQ(page.AppearScale, c.Scale);
        EXPECT_FLOAT_EQ(page.AppearOffsetX, c.Dx);
        EXPECT_FLOAT_EQ(page.AppearOffsetY, c.Dy);
    }
    page.AppearType = APPEAR_ZOOM;
    page.CalcAppearFactors(0.01f);
    EXPECT_FLOAT_EQ(page.AppearScale, 0.05f);  // the zoom's floor
}

TEST_F(InterfacePageTest, TheBorderRuleMovesWholePagesClearOfTheStrips) {
    struct Case {
        f32 X, W;
        f32 Shift;
    };
    // The shift is a whole margin and not just the missing part: 0.03 moves to 0.08. The second
    // page ends at 0.99, past 0.95, and moves back by 0.05. Pages reaching into both strips, such
    // as 0 to 1 or 0.02 to 0.98, stay put, as does one clear of both.
    const Case cases[] = {{0.03f, 0.2f, 0.05f}, {0.8f, 0.19f, -0.05f}, {0.0f, 1.0f, 0.0f}, {0.02f, 0.96f, 0.0f},
                          {0.3f, 0.2f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.X);
        page.X = c.X, page.Width = c.W;
        f32 x1, x2, y1, y2;
        page.GetMinAndMax(x1, x2, y1, y2, true, true);
        EXPECT_NEAR(x1, c.X + c.Shift, 1e-6);
        EXPECT_NEAR(x2, c.X + c.W + c.Shift, 1e-6);
        // With the fifth argument false the same rectangle comes back in pixels instead of screen
        // fractions.
        page.GetMinAndMax(x1, x2, y1, y2, false, true);
        EXPECT_NEAR(x1, (c.X + c.Shift) * 640.0f, 1e-3);
        EXPECT_NEAR(y1, 0.3f * 480.0f, 1e-3);
    }
    // The rule holds downward too: the page ends at 0.99, so its top moves from 0.97 to 0.92.
    page.Y = 0.97f, page.Height = 0.02f;
    f32 x1, x2, y1, y2;
    page.GetMinAndMax(x1, x2, y1, y2, true, true);
    EXPECT_NEAR(y1, 0.92f, 1e-6);
}

TEST_F(InterfacePageTest, PixelRectanglesFollowEveryAppearStep) {
    page.AddItem(1);
    InterfaceItem* item = page.GetItem(1);
    ASSERT_NE(item, nullptr);
    // The item fills its page, so its pixel rectangle must equal the page's own at each step of
    // the slide.
    item->X = 0, item->Y = 0, item->Width = 1, item->Height = 1;
    page.AppearType = APPEAR_FROM_LEFT;
    page.AppearTime = 1.0f;
    page.SetHided(false, false);
    for (s32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        page.UpdatePage(0.25f);
        f32 x1, x2, y1, y2;
        page.GetMinAndMax(x1, x2, y1, y2, false, true);
        EXPECT_FLOAT_EQ(item->PixX1, x1);
        EXPECT_FLOAT_EQ(item->PixX2, x2);
        EXPECT_FLOAT_EQ(item->PixY1, y1);
    }
    EXPECT_EQ(page.State, PAGE_SHOWN);
    // With the slide over no offset is left, so the edge rests at 128 pixels.
    EXPECT_NEAR(item->PixX1, 0.2f * 640.0f, 1e-3);
}

TEST_F(InterfacePageTest, TheBounceCurveAndTheFlashAndHaloAnimations) {
    // The curve leaves 1, rises to 1.2 at a third, dips to 0.9 at two thirds and returns to 1.
    // Input below 0 gives 1, so an item keeps its normal size before its start.
    EXPECT_FLOAT_EQ(InterfaceBounce(0.0f), 1.0f);
    EXPECT_NEAR(InterfaceBounce(1.0f / 3.0f), 1.2f, 1e-3);
    EXPECT_NEAR(InterfaceBounce(2.0f / 3.0f), 0.9f, 1e-3);
    EXPECT_FLOAT_EQ(InterfaceBounce(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(InterfaceBounce(-0.5f), 1.0f);

    page.AddItem(1);
    InterfaceItem& flash = *page.GetItem(1);
    flash.X = flash.Y = 0, flash.Width = flash.Height = 1;
    // A delay of 0.2 s and a duration of 0.5 s make the flash run from 0.2 to 0.7 s. The 20 steps
    // of 0.05 s cover it and the hidden time after it.
    flash.PlayAnimation(ITEMANIM_FLASH, 0.2f, 0.5f);
    const f32 dt = 0.05f;
    f32 at = 0.0f;
    f32 peak = 0.0f;
    for (s32 i = 0; i < 20; ++i) {
        flash.UpdateItem(dt);
        at += dt;
        // 0.05 is not exact in binary and the sum drifts, so the limits get a slack of 1e-4.
        if (at <= 0.2f - 1e-4f) {
            EXPECT_EQ(flash.Width, 1.0f) << at;  // unchanged during the delay
        } else if (at < 0.7f - 1e-4f) {
            EXPECT_FALSE(flash.Hidden) << at;
            peak = std::max(peak, flash.IconColorA.a);
        } else {
            EXPECT_TRUE(flash.Hidden) << at;
            EXPECT_EQ(flash.Animation, ITEMANIM_NONE);
        }
    }
    // Each step is a tenth of the flash, so the samples may miss the top by about that much.
    EXPECT_NEAR(peak, 1.0f, 0.11f);

    page.AddItem(2);
    InterfaceItem& halo = *page.GetItem(2);
    halo.PlayAnimation(ITEMANIM_HALO, 0.0f, 1.0f);
    // Half way the alpha is 0.8 * 0.5 = 0.4 and the width 0.65 * 1.5 = 0.975. X becomes 0.5 -
    // 0.4875 = 0.0125, which keeps the halo centred while it grows. At three quarters the alpha is
    // 0.8 * 0.25 = 0.2.
    halo.UpdateItem(0.5f);
    EXPECT_FLOAT_EQ(halo.IconColorA.a, 0.4f);
    EXPECT_FLOAT_EQ(halo.Width, 0.65f * 1.5f);
    EXPECT_FLOAT_EQ(halo.X, 0.5f - 0.5f * 0.65f * 1.5f);
    halo.UpdateItem(0.25f);
    EXPECT_FLOAT_EQ(halo.IconColorA.a, 0.2f);
    halo.UpdateItem(0.25f);
    EXPECT_TRUE(halo.Hidden);
}

TEST_F(InterfacePageTest, GetItemAnswersTheFirstOfAnIdAndAddingClearsItsCache) {
    // AddItem answers the new number of items, not the id. Ids may repeat, and GetItem then finds
    // the earliest.
    EXPECT_EQ(page.AddItem(5), 1);
    EXPECT_EQ(page.AddItem(5), 2);
    EXPECT_EQ(page.AddItem(6), 3);
    EXPECT_EQ(page.GetItem(5), &page.Items[0]);
    EXPECT_EQ(page.GetItem(6), &page.Items[2]);
    EXPECT_EQ(page.GetItem(7), nullptr);
    EXPECT_EQ(page.CachedId, 6);  // a miss keeps the cache
    // Adding must drop the cached pointer, because a growing item array may move its items. The
    // lookup after it has to search again and still find index 2.
    for (s32 i = 0; i < 9; ++i) page.AddItem(100 + i);
    EXPECT_EQ(page.CachedItem, nullptr);
    EXPECT_EQ(page.GetItem(6), &page.Items[2]);
    EXPECT_EQ(page.Items[2].Page, &page);
    EXPECT_EQ(page.Items[2].TextId, -1);
    EXPECT_FLOAT_EQ(page.Items[2].Fill, 1.1f);
    page.ShutPage();
    EXPECT_EQ(page.GetNbItems(), 0);
}

TEST_F(InterfacePageTest, TheVerticalGaugeFillsFromTheBottom) {
    Material_ZHdl materials[4];
    Jauge_Parameter g;
    g.Vp = rdr.GetViewport(6);
    g.Layer = Layer;
    g.X = 0.1f, g.Y = 0.2f, g.Width = 0.1f, g.Height = 0.5f;
    g.NbSegments = 2;
    g.Materials = materials;
    // Two segments take 0.5 each, so 0.35 fills 0.7 of the lower one and none of the upper. The
    // segment is 0.25 high and the gauge ends at 0.7, so the fill starts at 0.7 - 0.175 = 0.525,
    // or 252 pixels.
    g.Value = 0.35f;
    rdr.Calls.clear();
    InterfacePage::DrawVerticalJauge(&g);
    std::vector<DrawCall> quads = rdr.Of("Quad4");
    ASSERT_EQ(quads.size(), 1u);
    // One segment cut to 70 % of its height, reaching the gauge's bottom.
    f32 top = 1e9f, bottom = -1e9f;
    // Screen y grows downward, so the top is the smallest y.
    for (const Vec2f& p : quads[0].Pos) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    EXPECT_NEAR(top, (0.2f + 0.65f * 0.5f) * 480.0f, 1e-2);
    EXPECT_NEAR(bottom, 0.7f * 480.0f, 1e-2);
    for (const f32 v : {0.0f, -1.0f}) {
        g.Value = v;
        rdr.Calls.clear();
        InterfacePage::DrawVerticalJauge(&g);
        EXPECT_TRUE(rdr.Of("Quad4").empty());
    }
    // No segments and no parameters must both draw nothing. The call list was emptied in the last
    // pass above, so a quad from either call would show.
    g.Value = 0.6f, g.NbSegments = 0;
    InterfacePage::DrawVerticalJauge(&g);
    InterfacePage::DrawVerticalJauge(nullptr);
    EXPECT_TRUE(rdr.Of("Quad4").empty());
}

TEST_F(InterfacePageTest, APickUpInFrontSetsThePointAndTimerAndOneBehindChangesNothing) {
    // Any value but 0 would do here, so that the restart of the timer can be seen.
    page.PickupTimer = 5.0f;
    page.StartPickupAnim(Vec3f(0.1f, 0.0f, -2.0f));
    // The point is kept relative to the page, where 1 is its right or bottom edge: screen x 0.6
    // becomes (0.6 - 0.2) / 0.4 = 1.
    EXPECT_FLOAT_EQ(page.PickupX, (0.6f - 0.2f) / 0.4f);
    EXPECT_FLOAT_EQ(page.PickupY, (0.5f - 0.3f) / 0.2f);
    EXPECT_EQ(page.PickupTimer, 0.0f);
    page.UpdatePage(0.5f);
    EXPECT_EQ(page.PickupTimer, 0.5f);
    // At z = 2 the point is behind the camera and the projection fails. Point and timer must both
    // stay as the first pick-up left them.
    page.StartPickupAnim(Vec3f(0.3f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(page.PickupX, 1.0f);
    EXPECT_EQ(page.PickupTimer, 0.5f);
    // The base page without a player's camera projects nothing.
    struct Plain : InterfacePage {} plain;
    plain.InitPage(Layer);
    plain.StartPickupAnim(Vec3f(0.0f, 0.0f, -2.0f));
    // The large timer means that no pick-up has been started, and a failed projection leaves it
    // so.
    EXPECT_EQ(plain.PickupTimer, 1000000.0f);
}

}  // namespace
