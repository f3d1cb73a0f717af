// The health ring (layout, colours, end caps, flashes) and the collect counters (count, animations,
// positions, fly-in, when each shows), and the one-frame context box.
#include <cmath>

#include "Tests/Game/Interface/PlayerHudFixture.h"

namespace {

class LifePagesTest : public PlayerHudTest {
protected:
    // Units count from 1 and run against the item numbers: unit 7 is item 2 and unit 8 is item 1.
    // Tests about health use units, tests about the layout use items.
    InterfaceItem& Unit(s32 u) { return *Hud->Life.GetItem(PageLife::ItemOfUnit(u)); }
    // Updates the life page alone. A step of 0 works out the colours again for a FlashTimer set by
    // hand, without letting it run on.
    void LifeStep(f32 dt = kStep) { Hud->Life.UpdatePage(dt); }
};

// Alpha is not compared, so a test that cares about it has to check it separately.
bool Near(const Color& c, f32 r, f32 g, f32 b) {
    return std::fabs(c.r - r) < 0.001f && std::fabs(c.g - g) < 0.001f && std::fabs(c.b - b) < 0.001f;
}

TEST_F(LifePagesTest, TheEightSegmentsSitAroundTheRing) {
    EXPECT_FLOAT_EQ(Hud->Life.X, 0.025f);
    EXPECT_FLOAT_EQ(Hud->Life.Y, 0.81f);
    EXPECT_EQ(Hud->Life.AppearType, APPEAR_FROM_LEFT);
    EXPECT_FLOAT_EQ(Hud->Life.MinimizeTime, 7.5f);
    ASSERT_EQ(Hud->Life.GetNbItems(), 10);
    for (s32 k = 1; k <= 8; ++k) {
        const InterfaceItem* s = Hud->Life.GetItem(k);
        // Segment k is centred at (k - 0.5) * 45 degrees, clockwise from the top. For k = 1 that
        // is 22.5 degrees, so X is about 0.25 + 0.25 * 0.383 = 0.346 and Y about 0.25 - 0.25 *
        // 0.924 = 0.019. Each is half the page wide, so adding 0.25 gives its middle.
        const f32 a = (k - 0.5f) * 45.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(s->X, 0.25f + 0.25f * std::sin(a), 1e-5f) << k;
        EXPECT_NEAR(s->Y, 0.25f - 0.25f * std::cos(a), 1e-5f) << k;
        EXPECT_FLOAT_EQ(s->Width, 0.5f);
        EXPECT_EQ(s->TextureIndex, 3 + k);
    }
    EXPECT_EQ(Hud->Life.GetItem(0)->TextureIndex, 12);
    EXPECT_EQ(Hud->Life.GetItem(9)->TextureIndex, 3);
}

// There is no earlier health to compare with, so the first update just remembers it. Tests that
// want a flash therefore run one update before they change the health.
TEST_F(LifePagesTest, TheFirstUpdateNeverFlashes) {
    Hud->Health = 2;
    LifeStep();
    EXPECT_EQ(Hud->Life.FlashActive, 0);
    EXPECT_EQ(Hud->Life.LastHealth, 2);
}

TEST_F(LifePagesTest, MaximumSixWithHealthFiveShowsFiveTintedUnitsALostOneAndTheCap) {
    Hud->Health = 5, Hud->HealthMax = 6;
    LifeStep();
    for (s32 u = 1; u <= 5; ++u) EXPECT_TRUE(Near(Unit(u).IconColorA, 0.2f, 0.55f, 0.2f)) << u;
    EXPECT_TRUE(Near(Unit(6).IconColorA, 0.15f, 0.15f, 0.15f));
    // The cap takes the place of the first unit past the maximum. Here that is unit 7, item 2,
    // with texture 12 + 2 = 14, and unit 8 behind it is hidden.
    EXPECT_EQ(Hud->Life.GetItem(2)->TextureIndex, 14);  // INT_LIFE02MAX
    EXPECT_EQ(Hud->Life.GetItem(2)->Hidden, 0);
    EXPECT_EQ(Hud->Life.GetItem(1)->Hidden, 1);
    // A maximum of 8 has no cap; of 3, item 5 is the cap and items 1 to 4 are hidden.
    Hud->HealthMax = 8;
    LifeStep();
    // The item that was a cap must get its segment texture back when the maximum grows.
    for (s32 k = 1; k <= 8; ++k) EXPECT_EQ(Hud->Life.GetItem(k)->TextureIndex, 3 + k);
    Hud->Health = 3, Hud->HealthMax = 3;
    LifeStep();
    // With a maximum of 3 the cap is unit 4, which is item 5, so its texture is 12 + 5 = 17.
    EXPECT_EQ(Hud->Life.GetItem(5)->TextureIndex, 17);
    for (s32 k = 1; k <= 4; ++k) EXPECT_EQ(Hud->Life.GetItem(k)->Hidden, 1);
}

TEST_F(LifePagesTest, AGainFlashesTheNewUnitsTowardWhiteForTwoSeconds) {
    Hud->Health = 4, Hud->HealthMax = 8;
    LifeStep();
    Hud->Health = 6;
    LifeStep(0.0f);  // timer 2.0: f = 0, no blend yet
    EXPECT_EQ(Hud->Life.FlashActive, 1);
    // FlashedHealth holds the health from before the change. The units between it and the new
    // value flash, here 5 and 6, while unit 4 keeps its tint.
    EXPECT_EQ(Hud->Life.FlashedHealth, 4);
    Hud->Life.FlashTimer = 2.0f - 0.1f;  // half a 0.2 s period: full white
    LifeStep(0.0f);
    EXPECT_TRUE(Near(Unit(5).IconColorA, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Near(Unit(6).IconColorA, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Near(Unit(4).IconColorA, 0.2f, 0.55f, 0.2f));
    EXPECT_FLOAT_EQ(Unit(5).IconColorA.a, 1.0f);
    // 100 steps of 0.02 s make 2 s, more than the 1.9 s left on the timer.
    for (s32 i = 0; i < 100; ++i) LifeStep(0.02f);
    EXPECT_EQ(Hud->Life.FlashActive, 0);
}

TEST_F(LifePagesTest, ALossFlashesTheLostUnitRed) {
    Hud->Health = 3, Hud->HealthMax = 5;
    LifeStep();
    Hud->Health = 2;
    LifeStep(0.0f);
    // 0.1 s is half of the 0.2 s period, where the blend reaches its full red.
    Hud->Life.FlashTimer = 0.1f;
    LifeStep(0.0f);
    EXPECT_TRUE(Near(Unit(3).IconColorA, 0.75f, 0.0f, 0.0f));
    EXPECT_TRUE(Near(Unit(2).IconColorA, 0.5f, 0.5f, 0.5f));  // at 2 the tint goes
}

TEST_F(LifePagesTest, AtOneUnitTheLastGoesDarkAndPulsesRedUntilTheHealthChanges) {
    Hud->Health = 1, Hud->HealthMax = 3;
    LifeStep();  // first update: remembered
    LifeStep(0.0f);  // the warning starts
    // -1 marks the low health warning, as opposed to a flash that remembers an earlier health.
    EXPECT_EQ(Hud->Life.FlashedHealth, -1);
    EXPECT_TRUE(Near(Unit(1).IconColorA, 0.35f, 0.35f, 0.35f));  // f = 0 (timer 2.0, period 0.5)
    // The warning pulses with a period of 0.5 s, so its full red is at 0.25 s and not at 0.1 s as
    // in the other flashes.
    Hud->Life.FlashTimer = 0.25f;  // half a period
    LifeStep(0.0f);
    EXPECT_TRUE(Near(Unit(1).IconColorA, 0.75f, 0.0f, 0.0f));
    // 200 steps of 0.05 s make 10 s, far beyond the 2 s of an ordinary flash.
    for (s32 i = 0; i < 200; ++i) LifeStep(0.05f);
    EXPECT_EQ(Hud->Life.FlashActive, 1);  // never ends by time
    Hud->Health = 2;
    LifeStep(0.0f);
    // A change of health replaces the warning by an ordinary flash that starts from 1.
    EXPECT_EQ(Hud->Life.FlashedHealth, 1);
}

TEST_F(LifePagesTest, HealthOutOfRangeShowsTheFullOrTheEmptyRingAndFlashesOnlyRealUnits) {
    Hud->Health = 5, Hud->HealthMax = 6;
    LifeStep();
    // 12 counts as the maximum of 6, so only unit 6 is gained and flashes. Without the limit the
    // flash would reach the cap and the hidden unit.
    Hud->Health = 12;
    LifeStep(0.0f);
    Hud->Life.FlashTimer = 0.1f;
    LifeStep(0.0f);
    for (s32 u = 1; u <= 5; ++u) EXPECT_TRUE(Near(Unit(u).IconColorA, 0.2f, 0.55f, 0.2f)) << u;
    EXPECT_TRUE(Near(Unit(6).IconColorA, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Unit(7).TextureIndex, 12 + PageLife::ItemOfUnit(7));  // the cap stays a cap
    EXPECT_EQ(Unit(8).Hidden, 1);
    // Below zero counts as empty. Each unit may then be the dark grey of a lost one or the red of
    // the loss flash, and both are accepted.
    Hud->Health = -3;
    LifeStep(0.0f);
    Hud->Life.FlashTimer = 0.1f;
    LifeStep(0.0f);
    for (s32 u = 1; u <= 6; ++u) EXPECT_TRUE(Near(Unit(u).IconColorA, 0.15f, 0.15f, 0.15f) || Near(Unit(u).IconColorA, 0.75f, 0.0f, 0.0f)) << u;
    // Item 0 is the background, so a health outside the range must never lead to it.
    EXPECT_EQ(Hud->Life.GetItem(0)->TextureIndex, 12);  // the background is never a unit
}

TEST_F(LifePagesTest, TheHudActionTouchesAKitchenBoyNeitherReactsNorAnimatesAndALoadingChaseHides) {
    Hud->Health = 3;
    LifeStep();
    Hud->Life.ChangeState(PAGE_MINIMIZED);
    Hud->ActionPressed = true;
    LifeStep();
    EXPECT_EQ(Hud->Life.State, PAGE_APPEARING);
    Hud->Life.ChangeState(PAGE_MINIMIZED);
    Hud->Fenworth = true;
    // A colour the ring does not use, so that a recolouring by the update would be noticed.
    Unit(1).IconColorA = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // ActionPressed is still true here, so it is the Fenworth flag alone that stops the touch and
    // the colours.
    LifeStep();
    EXPECT_EQ(Hud->Life.State, PAGE_MINIMIZED);
    EXPECT_TRUE(Near(Unit(1).IconColorA, 0.1f, 0.2f, 0.3f));
    Hud->Fenworth = false;
    Hud->ActionPressed = false;
    Hud->Active = {MISSION_TYPE_CHASE};
    Hud->ChasePreload = 2;
    // Draw calls are compared by number: a preload of 2 must add none, and -1 must let the ring
    // draw again.
    const size_t calls = rdr.Calls.size();
    Hud->Life.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(rdr.Calls.size(), calls);
    Hud->ChasePreload = -1;
    Hud->Life.DrawInterfacePage(nullptr, Hud);
    EXPECT_GT(rdr.Calls.size(), calls);
}

TEST_F(LifePagesTest, TheRingShowsForOnePlayerOutsideTheStationKinds) {
    EXPECT_TRUE(Hud->Life.NeedToBeDrawn());
    Hud->NbPlayers = 2;
    EXPECT_FALSE(Hud->Life.NeedToBeDrawn());
    Hud->NbPlayers = 1;
    // Each of these kinds hides the ring on its own, even with one player.
    for (MISSION_TYPE t : {23, 24, 25, 36, 34, 28, 15, 19, 21, 20, 30, 27, 32, 31, 29}) {
        Hud->Active = {t};
        EXPECT_FALSE(Hud->Life.NeedToBeDrawn()) << t;
    }
    Hud->Active = {MISSION_TYPE_COLLECT};
    EXPECT_TRUE(Hud->Life.NeedToBeDrawn());
}

// ---- the collect counters ----

TEST_F(PlayerHudTest, TheSameCountOnlyRewritesTheText) {
    Hud->Collect.SetValCollected(2, 5, nullptr);
    EXPECT_STREQ(Hud->Collect.CounterText, "2/5");
    EXPECT_GT(Hud->Collect.PickupTimer, 1000.0f);  // no node: no fly-in
    // A minimized page turns to appearing when touched, so this state would reveal an unwanted
    // touch.
    Hud->Collect.ChangeState(PAGE_MINIMIZED);
    // The first count started the bounce. It is cleared here so that a second start could be seen.
    Hud->Collect.GetItem(1)->Animation = ITEMANIM_NONE;
    // Only the total differs, 5 to 6, so the text changes but the page is neither touched nor
    // animated.
    Hud->Collect.SetValCollected(2, 6, nullptr);
    EXPECT_STREQ(Hud->Collect.CounterText, "2/6");
    EXPECT_EQ(Hud->Collect.State, PAGE_MINIMIZED);
    EXPECT_EQ(Hud->Collect.GetItem(1)->Animation, ITEMANIM_NONE);
}

TEST_F(PlayerHudTest, ACountBackToZeroTouchesWithoutAnimationANewCountAnimates) {
    Hud->Collect.SetValCollected(3, 5, nullptr);
    const InterfaceItem& flash = *Hud->Collect.GetItem(2);
    EXPECT_EQ(flash.Animation, ITEMANIM_FLASH);
    // Flash and halo wait 0.15 s, the time the flying copy needs to reach the icon in the fly-in
    // test.
    EXPECT_FLOAT_EQ(flash.AnimDelay, 0.15f);
    EXPECT_FLOAT_EQ(flash.AnimDuration, 0.25f);
    EXPECT_EQ(Hud->Collect.GetItem(1)->Animation, ITEMANIM_BOUNCE);
    EXPECT_FLOAT_EQ(Hud->Collect.GetItem(1)->AnimDuration, 0.25f);
    EXPECT_EQ(Hud->Collect.GetItem(0)->Animation, ITEMANIM_HALO);
    EXPECT_FLOAT_EQ(Hud->Collect.GetItem(0)->AnimDelay, 0.15f);
    EXPECT_FLOAT_EQ(Hud->Collect.GetItem(0)->AnimDuration, 0.5f);
    for (s32 id : {0, 1, 2}) Hud->Collect.GetItem(id)->Animation = ITEMANIM_NONE;
    Hud->Collect.ChangeState(PAGE_MINIMIZED);
    // Going from 3 to 0 is still a change and wakes the page, but nothing was gained and so
    // nothing is animated.
    Hud->Collect.SetValCollected(0, 5, nullptr);
    EXPECT_EQ(Hud->Collect.State, PAGE_APPEARING);
    for (s32 id : {0, 1, 2}) EXPECT_EQ(Hud->Collect.GetItem(id)->Animation, ITEMANIM_NONE) << id;
}

TEST_F(PlayerHudTest, TheCountersStackDownTheLeftEdgeAndAllButTheTutorialMinimize) {
    EXPECT_FLOAT_EQ(Hud->Collect.Y, 0.05f);
    EXPECT_FLOAT_EQ(Hud->Tutorial.Y, 0.05f);
    // The rows are 0.2 apart: 0.05, 0.25 and 0.45. Collect and tutorial share the first one.
    EXPECT_FLOAT_EQ(Hud->Colony.Y, 0.25f);
    EXPECT_FLOAT_EQ(Hud->Container.Y, 0.45f);
    EXPECT_FLOAT_EQ(Hud->Collect.MinimizeTime, 7.5f);
    EXPECT_FLOAT_EQ(Hud->Colony.MinimizeTime, 7.5f);
    EXPECT_FLOAT_EQ(Hud->Container.MinimizeTime, 7.5f);
    // A negative time means no minimizing, so this counter hides at once when its mission ends.
    EXPECT_LT(Hud->Tutorial.MinimizeTime, 0.0f);
    EXPECT_EQ(Hud->Collect.GetItem(3)->Text, Hud->Collect.CounterText);
    // Halo, flash and flying copy start hidden and are only seen while they play.
    EXPECT_EQ(Hud->Collect.GetItem(0)->Hidden, 1);
    EXPECT_EQ(Hud->Collect.GetItem(2)->Hidden, 1);
    EXPECT_EQ(Hud->Collect.GetItem(4)->Hidden, 1);
}

TEST_F(PlayerHudTest, TheFlyInSlidesTheCopyOntoTheIconThenHidesIt) {
    // The start is in page fractions and lies outside the page. The copy moves in a straight line
    // to (0, 0), so half way through its 0.15 s it is at (1.0, -0.5).
    Hud->Collect.PickupX = 2.0f, Hud->Collect.PickupY = -1.0f;
    Hud->Collect.PickupTimer = 0.0f;
    Hud->Collect.State = PAGE_SHOWN;
    Hud->Collect.UpdatePage(0.075f);  // timer 0.075: half way
    const InterfaceItem& fly = *Hud->Collect.GetItem(4);
    EXPECT_EQ(fly.Hidden, 0);
    EXPECT_NEAR(fly.X, 1.0f, 1e-4f);
    EXPECT_NEAR(fly.Y, -0.5f, 1e-4f);
    // The timer reaches 0.175 s, past the 0.15 s of the flight, and the copy goes away.
    Hud->Collect.UpdatePage(0.1f);
    EXPECT_EQ(Hud->Collect.GetItem(4)->Hidden, 1);
}

TEST_F(PlayerHudTest, TheMaterialForThePageIsTheFlyInItems) {
    Material_ZHdl m = Hud->InterfaceTextures[HUD_POINTER_TEXTURE];
    Hud->Collect.ChangeMaterial(m);
    // The page's material and the bitmap of item 4 must be the same one, so a changed material
    // shows on the copy that flies in.
    EXPECT_EQ(Hud->Collect.GetMaterialForPage().GetPtr(), Hud->Collect.GetItem(4)->GetBitmap().GetPtr());
}

TEST_F(PlayerHudTest, WhenEachCounterShows) {
    struct Row {
        std::set<MISSION_TYPE> active;
        bool collect, tutorial, container, colony;
    } rows[] = {
        {{}, false, false, false, false},
        {{MISSION_TYPE_COLLECT}, true, false, false, false},
        {{MISSION_TYPE_COLLECT, MISSION_TYPE_HEIST}, false, false, false, false},
        {{MISSION_TYPE_TUTORIAL}, false, true, false, false},
        {{MISSION_TYPE_TUTORIAL, MISSION_TYPE_SEMAPHORE}, false, false, false, false},
        {{MISSION_TYPE_CONTAINER}, false, false, true, false},
        {{MISSION_TYPE_CONTAINER, MISSION_TYPE_PUSHBUTTON}, false, false, false, false},
        {{MISSION_TYPE_COLONY}, false, false, false, true},
        {{MISSION_TYPE_COLONY, MISSION_TYPE_HEIST}, false, false, false, false},
        {{MISSION_TYPE_COLONY, MISSION_TYPE_WIRECONNECT}, false, false, false, false},
    };
    // Set up front so that the rows depend on the active missions alone. Both conditions are taken
    // away one by one after the loop.
    Hud->Collect.Total = 4;
    Hud->ContainerCounter = true;
    // Another mission can suppress a counter while its own is active: heist does so for collect
    // and colony, semaphore for tutorial, push button for container and wire connect for colony.
    for (const Row& r : rows) {
        Hud->Active = r.active;
        EXPECT_EQ(Hud->Collect.NeedToBeDrawn(), r.collect);
        EXPECT_EQ(Hud->Tutorial.NeedToBeDrawn(), r.tutorial);
        EXPECT_EQ(Hud->Container.NeedToBeDrawn(), r.container);
        EXPECT_EQ(Hud->Colony.NeedToBeDrawn(), r.colony);
    }
    Hud->Active = {MISSION_TYPE_COLLECT};
    Hud->Collect.Total = 0;
    EXPECT_FALSE(Hud->Collect.NeedToBeDrawn());
    Hud->Collect.Total = 4;
    Hud->Started = false;
    EXPECT_FALSE(Hud->Collect.NeedToBeDrawn());
    Hud->Active = {MISSION_TYPE_CONTAINER};
    Hud->ContainerCounter = false;
    EXPECT_FALSE(Hud->Container.NeedToBeDrawn());
    // Without its counter the container page must refuse touches as well.
    EXPECT_FALSE(Hud->Container.CanBeTouched());
}

TEST_F(PlayerHudTest, TheContextBoxShowsForOneFramePerRaisedFlag) {
    EXPECT_FALSE(Hud->Context.NeedToBeDrawn());
    Hud->ShowInGameInt(true);
    // The page never asks to be shown by itself, so the flag is raised from outside, once for each
    // frame it should be seen.
    Hud->Context.NeedDraw = true;
    Hud->UpdateNeedToBeDrawn();  // a recomputation leaves a raised flag raised
    EXPECT_TRUE(Hud->Context.NeedDraw);
    HudFrames(1);
    EXPECT_NE(Hud->Context.State, PAGE_HIDDEN);
    // The frame that shows the box also uses up the flag. Unless it is raised again, the next
    // frame hides the box.
    EXPECT_FALSE(Hud->Context.NeedDraw);
    HudFrames(1);
    EXPECT_EQ(Hud->Context.State, PAGE_HIDDEN);
}

}  // namespace
