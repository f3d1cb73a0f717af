// The soup pointing station and its page: the places and ingredients found, the 0.5 s choice
// phase redrawing the wanted ingredient, the inclusive pointer test, right and wrong answers, the
// throw along the place's path at 1.5 a second, ten points winning once the gauge (0.005 a drawn
// frame) shows 0.99.
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "Engine/Scene/Spline_Z.h"
#include "Game/Interface/PageCookingSoupYesNo.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

bool YesNoFlatProject(void*, const Vec3f& w, f32& x, f32& y) {
    // On failure x and y stay untouched, so a caller may read them only after true.
    if (w.z <= 0.1f) return false;
    x = 0.5f + 0.1f * w.x, y = 0.5f - 0.1f * w.y;
    return true;
}

// On screen the places fall at x 0.3, 0.43, 0.57 and 0.7. The gaps of 0.13 or more exceed twice
// the pointer's reach of 0.06, so one pointer position can't answer for two places.
const Vec3f kYesNoPlaces[4] = {Vec3f(-2, 0, 5), Vec3f(-0.7f, 0, 5), Vec3f(0.7f, 0, 5), Vec3f(2, 0, 5)};

class SoupYesNoTest : public MiniGameTest {
protected:
    // Static because the button hook is a lambda without captures and cannot reach a test object.
    // The tests share it, so TearDown clears it.
    static inline bool PressA = false;
    void SetUp() override {
        MiniGameTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("Spline_Z")) < 0) c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        gMiniGameHooks.ActionJustPressed = [](const char* n) { return PressA && std::strcmp(n, "MINIGAME_0") == 0; };
        gPagePointerHooks.Project = &YesNoFlatProject;
        // Pairs the reaction animation of each place with the throw message, the cue after which
        // the tests expect ThrowRunning.
        for (s32 p = 0; p < 4; ++p) AnimMessages.push_back({SOUPYESNO_ANIM_REACT + p, SOUPYESNO_MSG_THROW});
        ActionTime = 0.1f;
        // Parks the pointer far off the screen, so no place is pointed at until a test moves it.
        Motion["WII_RPOINT_X"] = Motion["WII_RPOINT_Y"] = -1000.0f;
    }
    void TearDown() override {
        gPagePointerHooks = PagePointerHooks_G{};
        PressA = false;
        MiniGameTest::TearDown();
    }
    // Starts the station last, since the tests expect it to have read places, paths and pictures
    // when Begin returns. The name tables set the limits: at most 4 places and 5 ingredients, or
    // the loops read past their ends.
    Mission_CookingSoupYesNo* Make(s32 places = 4, s32 ingredients = 4) {
        std::vector<LevelObjectEntry> level = {{"YESNO", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}};
        static const char* const pos[] = {"POS1", "POS2", "POS3", "POS4"};
        static const char* const path[] = {"YPATH1", "YPATH2", "YPATH3", "YPATH4"};
        static const char* const ing[] = {"YING0", "YING1", "YING2", "YING3", "YING4"};
        for (s32 p = 0; p < places; ++p) {
            level.push_back({pos[p], "YESNO", LevelObjectEntry::NODE, nullptr, nullptr, kYesNoPlaces[p]});
            level.push_back({path[p], pos[p]});
        }
        for (s32 i = 0; i < ingredients; ++i) level.push_back({ing[i], "YESNO"});
        Build(level);
        for (s32 p = 0; p < places; ++p) {
            Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(path[p])).GetPtr());
            Spline_Z::PointArray a;
            // The path rises 3 units straight up, so an ingredient's height alone shows how far it
            // has travelled.
            a.Add(Vec3f(0, 0, 0));
            a.Add(Vec3f(0, 3, 0));
            s->BuildSpline(a);
            Named(path[p])->SetObject(s);
        }
        for (s32 i = 0; i < ingredients; ++i) GiveLod(Named(ing[i]), nullptr);
        Pictures = Materials("YESNO", 20);
        Hud = HudOf(Hero());
        if (Hud && Hud->CookingSoupYesNo.GetNbItems() == 0) Hud->CookingSoupYesNo.InitPage(Hud);
        return Begin<Mission_CookingSoupYesNo>("YESNO", MISSION_TYPE_COOKINGSOUPYESNO);
    }
    PageCookingSoupYesNo& Page() { return Hud->CookingSoupYesNo; }
    // The logic steps before the page draws, and it is the draw that finds the pointed place. A
    // pointer moved now is therefore known to the logic one frame later, which is why tests run a
    // Frame between PointAt and Press.
    void Frame(f32 dt = 0.02f) {
        Step(dt);
        Page().DrawInterfacePage(nullptr, Hud);
    }
    void PointAt(s32 place) {
        Motion["WII_RPOINT_X"] = 0.5f + 0.1f * kYesNoPlaces[place].x;
        Motion["WII_RPOINT_Y"] = 0.5f;
    }
    // The button is down for exactly one frame. The hook detects no edges, so leaving PressA set
    // would report a new press in every later frame.
    void Press() {
        PressA = true;
        Frame();
        PressA = false;
    }
    // An answer counts only once the countdown is below zero and no reaction is running. The cap
    // of 200 frames, 4 s by default, keeps a stuck station from hanging the test, but reaching it
    // raises no failure here.
    void UntilChosen(Mission_CookingSoupYesNo* m) {
        for (s32 i = 0; i < 200 && (m->ChoiceCountdown >= 0.0f || m->Reacting); ++i) Frame();
    }
    void RightRound(Mission_CookingSoupYesNo* m) {
        UntilChosen(m);
        // The ingredient's index also serves as the place's index: here ingredient i belongs to
        // place i.
        PointAt(m->WantedIngredient);
        Frame();
        Press();
        for (s32 i = 0; i < 200 && m->Reacting; ++i) Frame();
    }
    InGamePlayer_G* Hud = nullptr;
    std::vector<MaterialAnim_Z*> Pictures;
};

TEST_F(SoupYesNoTest, SetUpReadsPlacesIngredientsAndTheMaterialEntries) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->PlaceCount, 4);
    EXPECT_EQ(m->IngredientCount, 4);
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(m->IngredientPictures[i].GetPtr(), Pictures[i]) << i;
    EXPECT_EQ(m->PlacePanelPicture.GetPtr(), Pictures[9]);
    for (s32 i = 0; i < 6; ++i) EXPECT_EQ(m->GaugePictures[i].GetPtr(), Pictures[10 + i]) << i;
    EXPECT_EQ(m->PanelPicture.GetPtr(), Pictures[16]);
    EXPECT_EQ(m->PointerPicture.GetPtr(), Pictures[19]);
    EXPECT_EQ(m->Target, 10);
    EXPECT_EQ(HeroMove()->StaticWaitAnim, SOUPYESNO_ANIM_WAIT);
    EXPECT_TRUE(Page().NeedToBeDrawn());
}

TEST_F(SoupYesNoTest, TheChoicePhaseRedrawsTheWantedIngredientEveryFrameAndPlacesOnlyWhatIsFound) {
    Seed(3);
    auto* m = Make(2, 4);
    ASSERT_NE(m, nullptr);
    // Two places against four ingredients: the smaller number limits the round.
    EXPECT_EQ(m->UsablePlaces(), 2);
    std::set<s32> drawn;
    s32 frames = 0;
    // The frame that takes the countdown below zero is still inside the loop, so the final choice
    // is checked against the page as well. At 0.02 s a frame the phase lasts about 25 frames.
    while (m->ChoiceCountdown >= 0.0f && frames < 100) {
        Frame();
        ++frames;
        drawn.insert(m->WantedIngredient);
        EXPECT_EQ(Page().WantedBitmap.GetPtr(), Pictures[m->WantedIngredient]);
    }
    EXPECT_EQ(drawn, (std::set<s32>{0, 1}));  // redrawn, only among the two places
    EXPECT_EQ(Page().ShownPlaces, 2);
    // Only the two ingredients with a place stand shown; the others stay hidden.
    for (s32 i = 0; i < 4; ++i)
        EXPECT_EQ((static_cast<Node_Z*>(m->IngredientNodes[i].GetPtr())->GetFlag() & NODE_HIDDEN) != 0, i >= 2) << i;
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUPYESNO_SOUND_CHOSEN), 1);
}

TEST_F(SoupYesNoTest, NoPlaceWithAPathPlaysNoRound) {
    auto* m = Make(0, 4);
    ASSERT_NE(m, nullptr);
    // 60 frames are 1.2 s, well past the 0.5 s choice phase, so the press that follows would be
    // accepted if a round had started.
    for (s32 i = 0; i < 60; ++i) Frame();
    PressA = true;
    Frame();
    EXPECT_EQ(Page().ShownPlaces, 0);
    EXPECT_FALSE(m->ThrowRunning);
    EXPECT_EQ(m->Score, 0);
}

TEST_F(SoupYesNoTest, WrongAtZeroStaysZeroARightAnswerThrowsAlongThePathAtOneAndAHalfASecond) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    UntilChosen(m);
    // Off every place: nothing.
    Motion["WII_RPOINT_X"] = 0.95f, Motion["WII_RPOINT_Y"] = 0.05f;
    Frame();
    Press();
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUPYESNO_SOUND_WRONG), 0);
    const s32 wanted = m->WantedIngredient;
    // The neighbouring place is certain to be wrong; the remainder wraps place 3 round to 0.
    PointAt((wanted + 1) % 4);
    Frame();
    Press();
    EXPECT_EQ(m->Score, 0);
    EXPECT_TRUE(Page().WrongFlash);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUPYESNO_SOUND_WRONG), 1);
    PointAt(wanted);
    Frame();
    EXPECT_EQ(m->PointedPlace, wanted);
    Press();
    EXPECT_TRUE(m->Reacting);
    EXPECT_TRUE(Page().RightFlash);
    Frame();
    EXPECT_EQ(Actions.back(), SOUPYESNO_ANIM_REACT + wanted);
    EXPECT_TRUE(m->ThrowRunning);
    EXPECT_NEAR(m->ThrowPosition, 0.03f, 1e-6f);  // started and moved in the same frame
    Frame(0.1f);
    // 1.5 a second over 0.1 s adds 0.15 to the 0.03 already covered.
    EXPECT_NEAR(m->ThrowPosition, 0.18f, 1e-6f);
    Named("YESNO")->Update();
    Vec3f expected;
    m->Paths[wanted].Spline->GetValueOnTrack(m->Paths[wanted].Node, 0.18f, expected);
    const Vec3f at = static_cast<Node_Z*>(m->IngredientNodes[wanted].GetPtr())->GetWorldTranslation();
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_GT(at.y, 0.1f);
    for (s32 i = 0; i < 100 && m->ThrowRunning; ++i) Frame(0.1f);
    EXPECT_EQ(m->Score, 1);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUPYESNO_SOUND_POT), 1);
    // Exactly 0.5 means the next choice phase was set when the throw landed and has not yet lost
    // any time.
    EXPECT_FLOAT_EQ(m->ChoiceCountdown, 0.5f);
}

TEST_F(SoupYesNoTest, TenPointsWinOnlyOnceTheGaugeShowsThem) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    for (s32 r = 0; r < 10; ++r) RightRound(m);
    EXPECT_EQ(m->Score, 10);
    EXPECT_FLOAT_EQ(m->GetReussitePercent(), 1.0f);
    // The gauge climbs 0.005 a drawn frame: the win waits for 0.99.
    s32 frames = 0;
    while (!m->Finished && frames < 400) {
        // The value from before the frame matters: the logic runs ahead of the draw, so the
        // station judges the ratio drawn in the previous frame. From zero, 0.99 takes 198 drawn
        // frames, so the bound of 400 leaves ample room.
        const f32 before = Page().ShownRatio;
        Frame();
        ++frames;
        if (!m->Finished) EXPECT_NEAR(Page().ShownRatio - before, 0.005f, 1e-5f);
        else EXPECT_GE(before, 0.99f - 1e-5f);
    }
    EXPECT_TRUE(m->Finished);
    EXPECT_GE(Page().ShownRatio, 0.99f - 1e-6f);
    const s32 score = m->Score;
    Frame();
    EXPECT_EQ(m->Score, score);  // nothing more once finished
}

TEST_F(SoupYesNoTest, PagePointerTestIsInclusiveAndTheCursorFollowsIt) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    PageCookingSoupYesNo& page = Page();
    // From here only the page is drawn, without a Step, so the station cannot overwrite the values
    // set by hand.
    page.ShownPlaces = 2;
    page.SetAnchor(0, Vec3f(0, 0, 5));
    // Both places get the same mouse position, so only the anchor can tell them apart: the one
    // behind the camera must drop out.
    page.SetKey3DMousePos(0, Vec3f(0, 0, 5));
    page.SetAnchor(1, Vec3f(0, 0, -5));  // behind: never pointed
    page.SetKey3DMousePos(1, Vec3f(0, 0, 5));
    page.Game.Running = true;
    page.Game.PointerX = 0.5f, page.Game.PointerY = 0.5f;
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(m->PointedPlace, 0);
    EXPECT_EQ(page.LastCursor.Size, 32.0f);
    // Just past the left edge the pointer counts as off the screen: nothing is pointed at and the
    // cursor is hidden.
    page.Game.PointerX = -0.01f;
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(m->PointedPlace, -1);
    EXPECT_FALSE(page.LastCursor.Shown);
    // At exactly 0.06 the station's reach still points (target at x 0 on screen).
    page.SetKey3DMousePos(0, Vec3f(-5, 0, 5));
    page.Game.PointerX = 0.06f;
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(m->PointedPlace, 0);
    page.SetWIICursorWrongChoice();
    // A single update of 0.25 s uses up the whole flash.
    page.UpdateWIICursor(0.25f);
    EXPECT_FALSE(page.WrongFlash);
}

}  // namespace
