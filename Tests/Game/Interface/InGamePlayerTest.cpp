// The per-player HUD: its flags and the page states its draw settles, the page order, the cursor
// kinds that remove it, the timed records, and the pointer cursor with the camera's pointer input.
#include <cmath>

#include "Tests/Game/Interface/PlayerHudFixture.h"

namespace {

// Being wanted is not enough to appear. NeedDraw records the wish, but a page stays in PAGE_HIDDEN
// until ShowInGameInt(true) has been called.
TEST_F(PlayerHudTest, AfterInitTheFlagsAreFiveAndNothingIsDrawnEvenWhenWanted) {
    EXPECT_EQ(Hud->ShowFlags, 5u);
    EXPECT_EQ(Hud->PlayerId, -1);
    EXPECT_EQ(Hud->GetGroup(), 19);
    Hud->UpdateNeedToBeDrawn();
    // Asserted before the frames run, so that the hidden state below cannot be put down to an
    // unwanted page.
    ASSERT_TRUE(Hud->Life.NeedDraw);
    HudFrames(3);
    EXPECT_EQ(Hud->Life.State, PAGE_HIDDEN);
}

TEST_F(PlayerHudTest, ShowInGameLetsWantedPagesAppearAndHidingHidesEveryPageAtOnce) {
    Hud->UpdateNeedToBeDrawn();
    Hud->ShowInGameInt(true);
    // One frame starts the transition without finishing it, and the twenty further frames below
    // carry it to PAGE_SHOWN.
    HudFrames(1);
    EXPECT_EQ(Hud->Life.State, PAGE_APPEARING);
    EXPECT_EQ(Hud->Collect.State, PAGE_HIDDEN);  // not wanted
    HudFrames(20);
    EXPECT_EQ(Hud->Life.State, PAGE_SHOWN);
    Hud->ShowInGameInt(false);
    // A single draw with no update before it must settle every page. Life was fully shown a moment
    // ago and has a minimize time, yet it goes straight to PAGE_HIDDEN without passing through
    // PAGE_MINIMIZING.
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    for (s32 i = 0; i < Hud->GetNbPages(); ++i) EXPECT_EQ(Hud->GetPage(i)->State, PAGE_HIDDEN) << i;
}

TEST_F(PlayerHudTest, TheThirtyNinePagesAreInTableOrder) {
    // The pages are compared by address, so the position in this array is the index GetPage takes.
    // The loop runs to HUD_NB_PAGES and not to the array's own length, so a page added to the HUD
    // must also be added here at its index.
    InterfacePage* const order[] = {
        &Hud->Context,      &Hud->Life,          &Hud->DrawTimer,     &Hud->Radar,           &Hud->HumanSight,
        &Hud->HumanDanger,  &Hud->ShakePad,      &Hud->Tutorial,      &Hud->Collect,         &Hud->TimeCount,
        &Hud->Glissade,     &Hud->Colony,        &Hud->PushButton,    &Hud->PushButtonJauge, &Hud->WrongWay,
        &Hud->Container,    &Hud->Heist,         &Hud->Semaphore,     &Hud->ShootTarget,     &Hud->ControlPanel,
        &Hud->MultiRace,    &Hud->MultiCollect,  &Hud->MultiBall,     &Hud->MultiRope,       &Hud->CookingCake,
        &Hud->CookingCakeJauge, &Hud->CookingSoup, &Hud->CookingSoupYesNo, &Hud->WireConnect, &Hud->JaugeVorsham,
        &Hud->MGJauge,      &Hud->CookingFenworth, &Hud->FenworthMaking, &Hud->CuttingPotatoes, &Hud->CookingPlate,
        &Hud->WiiFish,      &Hud->WiiWash,       &Hud->WiiCrepe,      &Hud->MultiRaft};
    ASSERT_EQ(Hud->GetNbPages(), HUD_NB_PAGES);
    for (s32 i = 0; i < HUD_NB_PAGES; ++i) EXPECT_EQ(Hud->GetPage(i), order[i]) << i;
    // Init again (a second Init) keeps one list.
    Hud->InitAllPages();
    EXPECT_EQ(Hud->GetNbPages(), HUD_NB_PAGES);
}

TEST_F(PlayerHudTest, AMissionThatStartsChangesNothingBeforeTheNextRefresh) {
    Hud->ShowInGameInt(true);
    Hud->UpdateNeedToBeDrawn();
    // Active is the set of running mission kinds. Changing it leaves NeedDraw alone, so the five
    // frames below still draw from the old answer until UpdateNeedToBeDrawn asks again.
    Hud->Active.insert(MISSION_TYPE_TUTORIAL);
    HudFrames(5);
    EXPECT_EQ(Hud->Tutorial.State, PAGE_HIDDEN);
    Hud->UpdateNeedToBeDrawn();
    HudFrames(1);
    EXPECT_EQ(Hud->Tutorial.State, PAGE_APPEARING);
}

TEST_F(PlayerHudTest, APageWithAMinimizeTimeShrinksAwayAndStaysMinimizedUntilTouched) {
    Hud->ShowInGameInt(true);
    Hud->Active.insert(MISSION_TYPE_COLLECT);
    // The collect page is not wanted while its total is 0, so it needs a count as well as its
    // mission.
    Hud->Collect.SetValCollected(1, 5, nullptr);
    Hud->UpdateNeedToBeDrawn();
    HudFrames(20);
    ASSERT_EQ(Hud->Collect.State, PAGE_SHOWN);
    Hud->Active.clear();
    Hud->UpdateNeedToBeDrawn();
    HudFrames(1);
    EXPECT_EQ(Hud->Collect.State, PAGE_MINIMIZING);
    HudFrames(20);
    EXPECT_EQ(Hud->Collect.State, PAGE_MINIMIZED);
    Hud->Active.insert(MISSION_TYPE_COLLECT);
    Hud->UpdateNeedToBeDrawn();
    HudFrames(5);
    // Being wanted again does not wake a minimized page. This agrees with the SHOW_SLOW row for
    // PAGE_MINIMIZED in InterfacePageTest.
    EXPECT_EQ(Hud->Collect.State, PAGE_MINIMIZED);
    // The count moves from 1 to 2, which touches the page inside the call, so the new state is
    // there without a frame being run.
    Hud->Collect.SetValCollected(2, 5, nullptr);
    EXPECT_EQ(Hud->Collect.State, PAGE_APPEARING);
    // The tutorial counter has no minimize time: hidden at once when its mission ends.
    Hud->Active = {MISSION_TYPE_TUTORIAL};
    Hud->UpdateNeedToBeDrawn();
    HudFrames(20);
    ASSERT_EQ(Hud->Tutorial.State, PAGE_SHOWN);
    Hud->Active.clear();
    Hud->UpdateNeedToBeDrawn();
    HudFrames(1);
    EXPECT_EQ(Hud->Tutorial.State, PAGE_HIDDEN);
}

TEST_F(PlayerHudTest, FrozenInteractionsOrNoInterfaceDrawNothingAndTransitionsResume) {
    Hud->ShowInGameInt(true);
    Hud->UpdateNeedToBeDrawn();
    HudFrames(1);
    ASSERT_EQ(Hud->Life.State, PAGE_APPEARING);
    // Pass 0 freezes the interactions and pass 1 sets gNoInterface, so each block is tested with
    // the other one off.
    for (int which = 0; which < 2; ++which) {
        Hud->Frozen = which == 0;
        gNoInterface = which == 1 ? 1 : 0;
        // The pointer sits in the middle of the screen, so a missing cursor comes from the block
        // and not from its position.
        Hud->Pointer.X = Hud->Pointer.Y = 0.5f;
        // Icons gathers entries across draws, so the size is compared with the one before the draw
        // and not with zero.
        const size_t icons = Hud->Icons.size();
        Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
        EXPECT_EQ(Hud->Icons.size(), icons);
        EXPECT_FALSE(Hud->PointerVisible);
    }
    Hud->Frozen = false;
    // gNoInterface is not a member of Hud and has to be put back by hand. The frame below needs
    // both blocks lifted to go on.
    gNoInterface = 0;
    Hud->Update(0.1f);
    // The timer is read between two steps to show that the interrupted transition moves on again
    // instead of staying where the blocked draws left it.
    const f32 timer = Hud->Life.StateTimer;
    HudFrames(1);
    EXPECT_GT(Hud->Life.StateTimer, timer);
    EXPECT_NE(Hud->Life.State, PAGE_HIDDEN);
}

TEST_F(PlayerHudTest, ThePointerIsRemovedByTheTwentyOneKindsOnly) {
    // Kinds 15 to 33 are 19 values, and 35 and 36 make 21. Kind 34 is left out of the run on
    // purpose, since the test is about these kinds only.
    const MISSION_TYPE own[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36};
    EXPECT_TRUE(Hud->NeedWiiPointer());
    for (MISSION_TYPE t : own) {
        // Assigning the whole set leaves one kind active at a time, so each kind must remove the
        // pointer on its own.
        Hud->Active = {t};
        EXPECT_FALSE(Hud->NeedWiiPointer()) << t;
    }
    Hud->Active = {MISSION_TYPE_FENWORTHMAKING};
    EXPECT_TRUE(Hud->NeedWiiPointer());
    // Under a kind that draws its own pointer the HUD draws no cursor.
    Hud->Active = {MISSION_TYPE_COOKINGSOUP};
    Hud->Pointer.X = Hud->Pointer.Y = 0.5f;
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_TRUE(Hud->Icons.empty());
}

TEST_F(PlayerHudTest, ImpactsAndFlashesAgeOutInOrderAndResetEmptiesBoth) {
    // Short and long times alternate, so entries are removed from between survivors. After 0.1 s
    // the 0.05 and 0.01 entries are gone, and the other two must keep their order.
    for (f32 t : {0.05f, 0.5f, 0.01f, 1.0f}) {
        InGameImpact i;
        i.Remaining = t;
        Hud->Impacts.Add(i);
        InGameFlash f;
        f.Duration = t;
        Hud->Flashes.Add(f);
    }
    Hud->Update(0.1f);
    ASSERT_EQ(Hud->Impacts.GetSize(), 2);
    // An impact counts its Remaining down: 0.5 - 0.1 = 0.4, and 1.0 - 0.1 = 0.9 for the next.
    EXPECT_FLOAT_EQ(Hud->Impacts[0].Remaining, 0.4f);
    EXPECT_FLOAT_EQ(Hud->Impacts[1].Remaining, 0.9f);
    ASSERT_EQ(Hud->Flashes.GetSize(), 2);
    // A flash keeps its Duration unchanged while it ages, unlike an impact, so the values here are
    // still the ones that were added.
    EXPECT_FLOAT_EQ(Hud->Flashes[0].Duration, 0.5f);
    EXPECT_FLOAT_EQ(Hud->Flashes[1].Duration, 1.0f);
    // Put on screen by hand so that Reset has a visible page to hide as well as two lists to
    // empty.
    Hud->Collect.ChangeState(PAGE_SHOWN);
    Hud->Reset();
    EXPECT_EQ(Hud->Impacts.GetSize(), 0);
    EXPECT_EQ(Hud->Flashes.GetSize(), 0);
    EXPECT_EQ(Hud->Collect.State, PAGE_HIDDEN);
}

// ---- the cursor ----

TEST_F(PlayerHudTest, TheCursorIsSquareInPixelsOnFourByThreeAndSixteenByNine) {
    for (s32 w : {640, 854}) {
        Hud->VpW = w, Hud->VpH = 480;
        Hud->Icons.clear();
        Hud->Pointer.X = 0.5f, Hud->Pointer.Y = 0.5f;
        Hud->DrawWiiPointer(nullptr);
        ASSERT_EQ(Hud->Icons.size(), 1u) << w;
        const ICONDRAW& i = Hud->Icons[0];
        EXPECT_NEAR(i.X2 - i.X1, i.Y2 - i.Y1, 0.001f) << w;
        // The size follows the viewport width on both axes. At 640 it is 2 * 0.025 * 0.5 * 640 =
        // 16 pixels and at 854 it is 21.35, with the height of 480 playing no part.
        EXPECT_NEAR(i.X2 - i.X1, 2.0f * 0.025f * 0.5f * w, 0.001f);
        EXPECT_NEAR((i.X1 + i.X2) / 2.0f, 0.5f * w, 0.001f);
        EXPECT_FLOAT_EQ(i.Depth, 0.05f);
        EXPECT_EQ(i.Material.GetPtr(), Hud->InterfaceTextures[HUD_POINTER_TEXTURE].GetPtr());
    }
}

TEST_F(PlayerHudTest, TheCursorIsNotDrawnOffScreenOrWithoutPointerData) {
    struct Row {
        f32 x, y;
        bool drawn;
    } rows[] = {{-0.1f, -0.05f, true}, {1.1f, 1.05f, true}, {-0.11f, 0.5f, false}, {0.5f, 1.06f, false},
                {-1000.0f, 0.5f, false}, {0.5f, -1000.0f, false}};
    // The cursor may leave the screen by 0.1 across and 0.05 down, ends included: x = -0.1 is
    // drawn and -0.11 is not, y = 1.05 is drawn and 1.06 is not.
    for (const Row& r : rows) {
        Hud->Icons.clear();
        Hud->Pointer.X = r.x, Hud->Pointer.Y = r.y;
        Hud->DrawWiiPointer(nullptr);
        EXPECT_EQ(Hud->Icons.size(), r.drawn ? 1u : 0u) << r.x << " " << r.y;
    }
    // -1000 also means not held: no pan even with CAMERA_RESET down.
    Hud->Pointer.X = -1000.0f, Hud->Pointer.ResetValue = 1.0f;
    Hud->DrawWiiPointer(nullptr);
    EXPECT_FALSE(Hud->PointerHeld);
}

TEST_F(PlayerHudTest, HeldAtTheEdgesTheCursorIsGreenAndPansTheCamera) {
    struct Row {
        f32 x, y, panX, panY;
        bool green;
    } rows[] = {{0.9f, 0.1f, -0.9f, -0.75f, true}, {0.1f, 0.5f, 0.9f, 0.0f, true}, {0.5f, 0.9f, 0.0f, 0.75f, true},
                {0.5f, 0.5f, 0.0f, 0.0f, false}};
    // The camera pans against the pointer across and with it down the screen. A pointer at x = 0.9
    // gives -0.9 and at x = 0.1 gives 0.9, while y = 0.1 gives -0.75 and y = 0.9 gives 0.75. The
    // middle gives no pan and no green.
    for (const Row& r : rows) {
        Hud->Pointer.X = r.x, Hud->Pointer.Y = r.y;
        Hud->Pointer.ResetValue = 1.0f;
        Hud->DrawWiiPointer(nullptr);
        EXPECT_FLOAT_EQ(Hud->CamPanX, r.panX) << r.x;
        EXPECT_FLOAT_EQ(Hud->CamPanY, r.panY) << r.y;
        // Green alone would not tell the two colours apart if white has full green too, so red
        // must also be zero.
        EXPECT_EQ(Hud->PointerColor.g == COLOR_GREEN.g && Hud->PointerColor.r == 0.0f, r.green);
    }
    // Not held: white, no pan.
    Hud->Pointer.X = 0.05f, Hud->Pointer.ResetValue = 0.0f;
    Hud->DrawWiiPointer(nullptr);
    EXPECT_FLOAT_EQ(Hud->CamPanX, 0.0f);
    EXPECT_EQ(Hud->PointerColor.r, COLOR_WHITE.r);
}

TEST_F(PlayerHudTest, AShortPressIsATapForTheFrameOfTheRelease) {
    Hud->Pointer.X = Hud->Pointer.Y = 0.5f;
    struct Row {
        f32 held;
        bool released, tap;
    } rows[] = {{0.15f, true, true}, {0.35f, true, false}, {0.15f, false, false}};
    // A press of 0.15 s counts and one of 0.35 s is too long. The third row is short enough but
    // has no release in this frame, so CamTap must also fall back to 0 without one.
    for (const Row& r : rows) {
        Hud->Pointer.ResetReleased = r.released;
        Hud->Pointer.SinceRelease = 0.0f;
        Hud->Pointer.SincePress = r.held;
        Hud->DrawWiiPointer(nullptr);
        EXPECT_EQ(Hud->CamTap, r.tap ? 1 : 0) << r.held;
    }
}

TEST_F(PlayerHudTest, TheCursorThrobsWhileHeld) {
    Hud->Pointer.X = Hud->Pointer.Y = 0.5f;
    Hud->Pointer.ResetValue = 1.0f;
    f32 lo = 1e9f, hi = 0.0f;
    // Samples one second of holding in steps of 0.01 s, which is long enough to meet both ends of
    // the throb.
    for (s32 i = 0; i <= 100; ++i) {
        Hud->Icons.clear();
        Hud->Pointer.SincePress = i * 0.01f;
        Hud->DrawWiiPointer(nullptr);
        ASSERT_EQ(Hud->Icons.size(), 1u);
        // Divides by 2 * 0.025 * 640 = 32 pixels, leaving just the scale. Held, it runs from 1.0
        // to 1.1, or 32 to 35.2 pixels, against the 0.5 of the square cursor test.
        const f32 c = (Hud->Icons[0].X2 - Hud->Icons[0].X1) / (2.0f * 0.025f * 640.0f);
        lo = std::min(lo, c), hi = std::max(hi, c);
    }
    EXPECT_NEAR(lo, 1.0f, 0.002f);
    EXPECT_NEAR(hi, 1.1f, 0.002f);
}

TEST_F(PlayerHudTest, EveryRemoteSleepsAndRemoteZeroWakesEachFrameTheCursorIsWanted) {
    Hud->Pointer.X = Hud->Pointer.Y = 0.5f;
    Hud->DrawWiiPointer(nullptr);
    Hud->DrawWiiPointer(nullptr);
    // Order matters: remote -1 addresses all of them and comes first, then remote 0 is woken. The
    // other way round would leave remote 0 asleep. Two draws give the pair twice, so it is sent
    // each time and not just on a change.
    EXPECT_EQ(Hud->Eco, (std::vector<std::pair<s32, s32>>{{-1, 1}, {0, 0}, {-1, 1}, {0, 0}}));
    // Without a main player nothing is done.
    Hud->MainPlayer = false;
    Hud->DrawWiiPointer(nullptr);
    EXPECT_EQ(Hud->Eco.size(), 4u);
}

TEST_F(PlayerHudTest, FramesWithoutTheCursorClearTheCamerasTapAndPan) {
    Hud->Pointer.X = 0.1f, Hud->Pointer.Y = 0.5f;
    Hud->Pointer.ResetReleased = true;
    Hud->DrawWiiPointer(nullptr);
    ASSERT_EQ(Hud->CamTap, 1);
    // A frozen draw skips the cursor but must still reset what the cursor last gave the camera, or
    // the tap would last beyond its frame.
    Hud->Frozen = true;
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_EQ(Hud->CamTap, 0);
    EXPECT_FLOAT_EQ(Hud->CamPanX, 0.0f);
    // No camera: nothing is written.
    Hud->PointerCamera = false;
    // Counting the writes shows that the camera is left alone, which the values could not, as they
    // are already zero.
    const s32 writes = Hud->CamWrites;
    Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
    EXPECT_EQ(Hud->CamWrites, writes);
}

}  // namespace
