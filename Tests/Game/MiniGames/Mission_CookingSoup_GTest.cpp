// The soup game and its page: places and ingredients from the volume, the rounds (reshuffled
// during the 0.5 s delay, fixed when it ends), the 2 s answer through the place the page finds
// under the pointer, the throw at message 215 and its flight, the round limit when alone, the win
// after sound 110 and animation 430, the session's time-out; the page's gauge, wobble, layout,
// pointer test and cursor.
#include "Game/MiniGames/Mission_CookingSoup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "Engine/Scene/Spline_Z.h"
#include "Game/Interface/PageCookingSoup.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// A camera looking down +z from the origin: (0.5 + 0.1 x, 0.5 - 0.1 y) when more than 0.1 ahead.
bool SoupFlatProject(void*, const Vec3f& w, f32& x, f32& y) {
    // The limit itself fails too: a point exactly 0.1 ahead is not projected, and x and y keep
    // their old values.
    if (w.z <= 0.1f) return false;
    x = 0.5f + 0.1f * w.x, y = 0.5f - 0.1f * w.y;
    return true;
}

// A running cooking session that only keeps its total time.
struct SoupIdleSession : Mission_FenworthMaking {
    // Doing nothing here leaves TotalTime and Running as the test set them, so a rise from 100 to
    // 107 can be credited to the soup game.
    void Update(f32, bool) override {}
};

const Vec3f kSoupPlaces[4] = {Vec3f(-2, 0, 5), Vec3f(-0.7f, 0, 5), Vec3f(0.7f, 0, 5), Vec3f(2, 0, 5)};

// Drives the game through whole frames, so that the page's pointer test and the game's rules are
// exercised together. Make has to come first in a test, as it sets Hud, which Page and Frame use
// without a check.
class SoupGameTest : public MiniGameTest {
protected:
    // Shared by the tests and read by a lambda without captures, hence static and cleared in
    // TearDown.
    static inline bool PressA = false;
    void SetUp() override {
        MiniGameTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("Spline_Z")) < 0) c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        gMiniGameHooks.ActionJustPressed = [](const char* n) { return PressA && std::strcmp(n, "MINIGAME_0") == 0; };
        gPagePointerHooks.Project = &SoupFlatProject;
        // Ties each place's throw animation to the message that releases the ingredient. The
        // flight is expected to start from this message, not from the button press.
        for (s32 p = 0; p < 4; ++p) AnimMessages.push_back({SOUP_ANIM_THROW + p, SOUP_MSG_THROW});
        ActionTime = 0.1f;
        // Gives the win sound a length of 10 frames at 0.02 s, so that waiting for its end is
        // something a test can observe.
        Durations[SOUP_SOUND_WIN] = 0.2f;
        Motion["WII_RPOINT_X"] = Motion["WII_RPOINT_Y"] = -1000.0f;
    }
    void TearDown() override {
        gPagePointerHooks = PagePointerHooks_G{};
        PressA = false;
        MiniGameTest::TearDown();
    }
    // The soup volume with places POS1.. (each with a path of two points to the pot), ingredients
    // (Lod sons) and material entries.
    Mission_CookingSoup* Make(const char* lines, s32 places = 4, s32 ingredients = 6, s32 materials = -1) {
        std::vector<LevelObjectEntry> level = {{"SOUP", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"}};
        // The name tables bound the arguments: at most 4 places and 11 ingredients. Eleven is one
        // more than the game takes, which lets a test check the cut.
        static const char* const pos[] = {"POS1", "POS2", "POS3", "POS4"};
        static const char* const path[] = {"PATH1", "PATH2", "PATH3", "PATH4"};
        static const char* const ing[] = {"ING0", "ING1", "ING2", "ING3", "ING4", "ING5", "ING6", "ING7", "ING8", "ING9", "ING10"};
        for (s32 p = 0; p < places; ++p) {
            level.push_back({pos[p], "SOUP", LevelObjectEntry::NODE, nullptr, nullptr, kSoupPlaces[p]});
            level.push_back({path[p], pos[p]});
        }
        for (s32 i = 0; i < ingredients; ++i) level.push_back({ing[i], "SOUP"});
        Build(level);
        for (s32 p = 0; p < places; ++p) {
            Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(path[p])).GetPtr());
            Spline_Z::PointArray a;
            a.Add(Vec3f(0, 0, 0));
            // Path points are relative to their place: place 0 at (-2, 0, 5) plus (2, 1, 1) gives
            // (0, 1, 6). Negating the place's x brings the four paths to the same end.
            a.Add(Vec3f(-kSoupPlaces[p].x, 1, 1));  // to the pot at (0, 1, 6)
            s->BuildSpline(a);
            Named(path[p])->SetObject(s);
        }
        for (s32 i = 0; i < ingredients; ++i) GiveLod(Named(ing[i]), nullptr);
        // By default there is one picture for each ingredient and nine for the page: six
        // ingredients give 15 entries, 0 to 5 and then 6 to 14. Tests whose NB_COMPONENT differs
        // from the number of models pass their own count.
        Pictures = Materials("SOUP", materials < 0 ? ingredients + 9 : materials);
        Hud = HudOf(Hero());
        if (Hud && Hud->CookingSoup.GetNbItems() == 0) Hud->CookingSoup.InitPage(Hud);
        return Begin<Mission_CookingSoup>("SOUP", MISSION_TYPE_COOKINGSOUP);
    }
    PageCookingSoup& Page() { return Hud->CookingSoup; }
    // One program frame: the logic, then the page's draw.
    void Frame(f32 dt = 0.02f) {
        // The order matters: the page finds the pointed place while drawing, so the game answers
        // with the result of the previous frame. Hence the extra Frame between PointAt and Press.
        Step(dt);
        Page().DrawInterfacePage(nullptr, Hud);
    }
    // Uses the same formula as SoupFlatProject; y is 0.5 because the places have height 0. Place 1
    // at x -0.7 gives 0.43.
    void PointAt(s32 place) {
        Motion["WII_RPOINT_X"] = 0.5f + 0.1f * kSoupPlaces[place].x;
        Motion["WII_RPOINT_Y"] = 0.5f;
    }
    void Press() {
        PressA = true;
        Frame();
        PressA = false;
    }
    // Returns once a round is open: the delay has fallen below zero and no earlier answer is still
    // being played out. Where no round can start, the cap of 200 frames ends the wait without
    // reporting a failure.
    void UntilPresented(Mission_CookingSoup* m) {
        for (s32 i = 0; i < 200 && (m->ChoiceDelay >= 0.0f || m->Answered); ++i) Frame();
    }
    // Plays one round: right, wrong (another place) or late (no answer).
    enum Play { RIGHT, WRONG, LATE };
    // May be called in the middle of the delay or of a throw, since it first waits for an open
    // round. It returns after the flight for a right answer, but straight after the press for a
    // wrong one, whose new delay is left to the next call.
    void Round(Mission_CookingSoup* m, Play play) {
        UntilPresented(m);
        if (play == LATE) {
            Motion["WII_RPOINT_X"] = -1000.0f;
            // A delay back at zero or above is the sign that the round ended by itself. The 2 s of
            // answer time take about 100 frames, half of the cap.
            for (s32 i = 0; i < 200 && m->ChoiceDelay < 0.0f; ++i) Frame();
            return;
        }
        // Taking the remainder by the usable places keeps the wrong answer on a place in play. It
        // needs at least two of them: with one, the wanted place itself would come out.
        PointAt(play == RIGHT ? m->WantedPlace : (m->WantedPlace + 1) % m->UsablePlaces());
        Frame();
        Press();
        if (play == RIGHT)
            for (s32 i = 0; i < 200 && m->Answered; ++i) Frame();
    }
    // Where a node stands once the world has updated its branch.
    Vec3f WorldOf(const Node_ZHdl& h) {
        Named("SOUP")->Update();
        return static_cast<Node_Z*>(h.GetPtr())->GetWorldTranslation();
    }
    InGamePlayer_G* Hud = nullptr;
    std::vector<MaterialAnim_Z*> Pictures;
};

TEST_F(SoupGameTest, SetUpReadsThePlacesTheIngredientsAndThePagePictures) {
    // The last setting is written in lower case on purpose: the expectation on HeistMode below
    // shows that case does not matter.
    auto* m = Make("NB_COMPONENT 6\nLISANDE_MODE\nmode_heist");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->PlaceCount, 4);
    EXPECT_EQ(m->IngredientCount, 6);
    EXPECT_TRUE(m->LisandeMode);
    EXPECT_TRUE(m->HeistMode);
    EXPECT_FALSE(m->SessionMode);
    EXPECT_TRUE(Page().Lisande);
    for (s32 i = 0; i < 6; ++i) {
        EXPECT_EQ(m->IngredientBitmaps[i].GetPtr(), Pictures[i]) << i;
        EXPECT_TRUE(static_cast<Node_Z*>(m->IngredientNodes[i].GetPtr())->GetFlag() & NODE_HIDDEN) << i;
    }
    // The page's pictures follow at 6 + d, d 0 to 8; the tenth slot stays empty.
    for (s32 d = 0; d <= 8; ++d) EXPECT_EQ(m->PageBitmaps[d].GetPtr(), Pictures[6 + d]) << d;
    EXPECT_EQ(m->PageBitmaps[9].GetPtr(), nullptr);
    EXPECT_EQ(m->RoundLimit, 15);
    EXPECT_FLOAT_EQ(m->ChoiceDelay, 0.5f);
    EXPECT_EQ(m->PointedPlace, -1);
}

TEST_F(SoupGameTest, IngredientCountIsBoundedAndRoundsUseWhatIsFound) {
    // The usable places are the smaller of ingredients and places. With 12 asked for and 11 models
    // present the count is cut to 10, and the four places then limit the round to 4. Zero and
    // negative counts leave nothing to play.
    struct {
        const char* lines;
        s32 count, usable;
    } cases[] = {{"NB_COMPONENT -3", 0, 0}, {"NB_COMPONENT 0", 0, 0}, {"NB_COMPONENT 2", 2, 2}, {"NB_COMPONENT 12", 10, 4}};
    for (const auto& c : cases) {
        auto* m = Make(c.lines, 4, 11, 25);
        ASSERT_NE(m, nullptr) << c.lines;
        EXPECT_EQ(m->IngredientCount, c.count) << c.lines;
        EXPECT_EQ(m->UsablePlaces(), c.usable) << c.lines;
        // 30 frames are 0.6 s: longer than the 0.5 s delay but far shorter than the 2 s answer
        // time, so exactly one round is open afterwards.
        for (s32 i = 0; i < 30; ++i) Frame();  // the delay ends: a round or none, never a stall
        if (c.usable == 0) {
            EXPECT_EQ(m->Rounds, 0) << c.lines;
            EXPECT_EQ(Page().ChoiceCount, 0) << c.lines;
        } else {
            EXPECT_EQ(m->Rounds, 1) << c.lines;
            EXPECT_EQ(Page().ChoiceCount, c.usable) << c.lines;
            // A set drops duplicates, so a size equal to the usable places proves that no
            // ingredient was dealt twice.
            std::set<s32> used;
            for (s32 p = 0; p < c.usable; ++p) used.insert(m->Choices[p].Ingredient);
            EXPECT_EQ(static_cast<s32>(used.size()), c.usable) << c.lines;
            EXPECT_LT(m->WantedPlace, c.usable) << c.lines;
        }
        // Hud was taken from this level's hero, so it is cleared together with the level; the next
        // Make sets it again.
        ReleaseAll();
        Hud = nullptr;
    }
}

TEST_F(SoupGameTest, RoundsAreReshuffledDuringTheDelayAndFixedWhenItEnds) {
    Seed(7);
    auto* m = Make("NB_COMPONENT 6");
    ASSERT_NE(m, nullptr);
    s32 changes = 0, shuffles = 0;
    // No ingredient has index -1, so the first deal counts as a change.
    s32 last[4] = {-1, -1, -1, -1};
    // The frame in which the delay ends is still part of the loop, so the last values kept are
    // those of the presented round.
    while (m->ChoiceDelay >= 0.0f) {
        Frame();
        std::set<s32> used;
        bool changed = false;
        for (s32 p = 0; p < 4; ++p) {
            used.insert(m->Choices[p].Ingredient);
            changed |= m->Choices[p].Ingredient != last[p];
            last[p] = m->Choices[p].Ingredient;
        }
        EXPECT_EQ(used.size(), 4u);  // a different ingredient on every place
        changes += changed;
        ++shuffles;
    }
    // A shuffle may deal the same order again by chance, so the test asks only for a change in
    // more than half of the frames.
    EXPECT_GT(changes, shuffles / 2);
    EXPECT_EQ(m->Rounds, 1);
    // The full 2 s are still there, so the answer time starts to run only in the frame after the
    // round is presented.
    EXPECT_FLOAT_EQ(m->AnswerTime, 2.0f);
    EXPECT_EQ(Page().WantedBitmap.GetPtr(), Pictures[m->Choices[m->WantedPlace].Ingredient]);
    // Fixed once presented; the shown ingredient stands at its place.
    const s32 fixed = m->Choices[0].Ingredient;
    // Ten frames are 0.2 s, well inside the answer time; waiting past 2 s would start a new round
    // and a new shuffle.
    for (s32 i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(m->Choices[0].Ingredient, fixed);
    EXPECT_FALSE(static_cast<Node_Z*>(m->IngredientNodes[fixed].GetPtr())->GetFlag() & NODE_HIDDEN);
    const Vec3f at = WorldOf(m->IngredientNodes[fixed]);
    EXPECT_NEAR(at.x, kSoupPlaces[0].x, 1e-4f);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUP_SOUND_ROUND), 1);
}

TEST_F(SoupGameTest, PressOffEveryPlaceDoesNothingWrongAndLateTakeASuccessAwayNeverBelowZero) {
    auto* m = Make("NB_COMPONENT 6");
    ASSERT_NE(m, nullptr);
    UntilPresented(m);
    // This point is on the screen but 0.25 right of the nearest place and 0.4 off the row's
    // height, so the press hits nothing.
    Motion["WII_RPOINT_X"] = 0.95f, Motion["WII_RPOINT_Y"] = 0.1f;
    Frame();
    const f32 before = m->AnswerTime;
    Press();
    EXPECT_LT(m->AnswerTime, before);  // the time runs on
    // A delay still below zero means the round stays open: a press off every place is not counted
    // as a wrong answer.
    EXPECT_LT(m->ChoiceDelay, 0.0f);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUP_SOUND_WRONG), 0);
    // Wrong at 0 stays 0, with the red flash and 109.
    PointAt((m->WantedPlace + 1) % 4);
    Frame();
    Press();
    EXPECT_EQ(m->Successes, 0);
    EXPECT_TRUE(Page().WrongFlash);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUP_SOUND_WRONG), 1);
    EXPECT_FLOAT_EQ(m->ChoiceDelay, 0.5f);
    // Two successes give the wrong and the late answer something to take: 2, 1, 0. The second late
    // answer then finds 0 and must leave it there.
    Round(m, RIGHT);
    Round(m, RIGHT);
    EXPECT_EQ(m->Successes, 2);
    Round(m, WRONG);
    EXPECT_EQ(m->Successes, 1);
    Round(m, LATE);
    EXPECT_EQ(m->Successes, 0);
    Round(m, LATE);
    EXPECT_EQ(m->Successes, 0);
}

TEST_F(SoupGameTest, ARightAnswerThrowsAtMessage215AndFliesTwoThirdsOfASecondIntoThePot) {
    auto* m = Make("NB_COMPONENT 6");
    ASSERT_NE(m, nullptr);
    UntilPresented(m);
    const s32 wanted = m->WantedPlace;
    PointAt(wanted);
    Frame();
    EXPECT_EQ(m->PointedPlace, wanted);
    Press();
    EXPECT_TRUE(m->Answered);
    EXPECT_TRUE(Page().RightFlash);
    // After a right answer the time no longer counts.
    m->AnswerTime = 0.01f;
    Frame();
    ASSERT_FALSE(Actions.empty());
    EXPECT_EQ(Actions.back(), SOUP_ANIM_THROW + wanted);
    EXPECT_TRUE(m->Flying);  // the action's message 215
    // The page offers no places during the flight, so the pointer cannot pick a second one.
    EXPECT_EQ(Page().ChoiceCount, 0);
    s32 frames = 0;
    while (m->Flying && frames < 100) Frame(), ++frames;
    // Two thirds of a second are 33.3 frames of 0.02 s; the margin of 0.03 allows for one and a
    // half frames.
    EXPECT_NEAR(frames * 0.02f, 2.0f / 3.0f, 0.03f);
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUP_SOUND_POT), 1);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUP_SOUND_WRONG), 0);
    // The ingredient stands at the path's end: the pot.
    const Vec3f at = WorldOf(m->IngredientNodes[m->Choices[wanted].Ingredient]);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.y, 1.0f, 1e-3f);
    EXPECT_NEAR(at.z, 6.0f, 1e-3f);
}

TEST_F(SoupGameTest, AloneTheRoundsRunOutAfterFifteenButATwelfthSuccessInRoundFifteenWins) {
    {
        auto* m = Make("NB_COMPONENT 6");
        ASSERT_NE(m, nullptr);
        // Two misses at non-zero counts: 11 after 15 rounds.
        for (s32 r = 0; r < 15; ++r) Round(m, r == 3 || r == 8 ? WRONG : RIGHT);
        // Thirteen right answers less two misses make 11, one short of the twelve that win. The 40
        // frames give the game 0.8 s to end by itself.
        for (s32 i = 0; i < 40 && m->Ended == 0; ++i) Frame();
        EXPECT_EQ(m->Rounds, 15);
        EXPECT_EQ(m->Ended, -1);
        EXPECT_FALSE(m->MissionDef->IsWon(false));
        ReleaseAll();
    }
    {
        auto* m = Make("NB_COMPONENT 6");
        ASSERT_NE(m, nullptr);
        // A miss at 0 and one at a non-zero count: the twelfth success comes in round 15.
        for (s32 r = 0; r < 15; ++r) Round(m, r == 0 || r == 5 ? WRONG : RIGHT);
        // The first miss finds 0 and costs nothing. Four successes follow, the second miss leaves
        // 3, and the nine remaining rounds bring the count to 12.
        EXPECT_EQ(m->Successes, 12);
        // The twelfth success does not end the game at once: the gauge, the win sound and the win
        // animation come first, hence up to 200 frames.
        for (s32 i = 0; i < 200 && m->Ended == 0; ++i) Frame();
        EXPECT_EQ(m->Rounds, 15);
        EXPECT_EQ(m->Ended, 1);
        for (s32 i = 0; i < 60; ++i) Frame();  // the success's fade
        EXPECT_TRUE(m->MissionDef->IsWon(false));
    }
}

TEST_F(SoupGameTest, InSessionAndHeistModesTheRoundsNeverRunOut) {
    for (const char* lines : {"NB_COMPONENT 4\nMODE_FENWORTHMAKING", "NB_COMPONENT 4\nMODE_HEIST"}) {
        auto* m = Make(lines, 4, 4);
        ASSERT_NE(m, nullptr);
        // 17 rounds go two past the limit of 15 that holds when the game is alone. Wrong answers
        // keep the successes at 0, so a win cannot end the game either.
        for (s32 r = 0; r < 17; ++r) Round(m, WRONG);
        EXPECT_EQ(m->Rounds, 17) << lines;
        EXPECT_EQ(m->Ended, 0) << lines;
        ReleaseAll();
        Hud = nullptr;
    }
}

TEST_F(SoupGameTest, TheWinWaitsForTheJingleAndAnimation430AndGivesTheSessionItsTimeOnce) {
    // The session is begun before the soup game and marked as running, so that it is there to
    // receive the added time when the soup is won.
    Build({{"SESSION", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* session = Begin<SoupIdleSession>("SESSION", MISSION_TYPE_FENWORTHMAKING, false);
    ASSERT_NE(session, nullptr);
    session->TotalTime = 100.0f;
    session->Running = 1;
    auto* m = Make("NB_COMPONENT 6\nMODE_FENWORTHMAKING");
    ASSERT_NE(m, nullptr);
    // The added time belongs to the soup's volume agent, which exists only after Make.
    AgentOn<MissionVolumeAgent_G>("SOUP")->AddedTime = 7.0f;
    Durations[SOUP_SOUND_WIN] = 0.3f;
    for (s32 r = 0; r < 12; ++r) Round(m, RIGHT);
    EXPECT_EQ(m->Rounds, 12);
    // Complete follows the gauge, not the count: twelve successes are reached first, then the
    // shown value has to climb to 0.99.
    for (s32 i = 0; i < 100 && !m->Complete; ++i) Frame();
    ASSERT_TRUE(m->Complete);
    EXPECT_GE(Page().ShownValue, 0.99f);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), SOUP_SOUND_WIN), 1);
    // One more frame is needed for the pointer to be switched off and the page to hide its two
    // board items.
    Frame();
    EXPECT_EQ(m->PointerX, -1000.0f);  // no pointing once complete
    EXPECT_TRUE(Page().GetItem(0)->Hidden && Page().GetItem(1)->Hidden);
    for (s32 i = 0; i < 100 && m->Ended == 0; ++i) Frame();
    EXPECT_EQ(m->Ended, 1);
    ASSERT_FALSE(Actions.empty());
    EXPECT_EQ(Actions.back(), SOUP_ANIM_WIN);
    EXPECT_EQ(std::count(TextInfos.begin(), TextInfos.end(), SOUP_TEXT_WON), 1);
    EXPECT_FLOAT_EQ(session->TotalTime, 107.0f);
    // Ten more frames in the ended state check that the 7 s are not added again frame by frame.
    for (s32 i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(session->TotalTime, 107.0f);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
}

TEST_F(SoupGameTest, LooseByTimeShows3605Plays431AndAnswersTrueOnceItIsOver) {
    auto* m = Make("NB_COMPONENT 6\nMODE_FENWORTHMAKING");
    ASSERT_NE(m, nullptr);
    UntilPresented(m);
    // The first call starts the loss and answers false. The caller has to keep asking, and gets
    // true only when the animation is over.
    EXPECT_FALSE(m->LooseByTime());
    EXPECT_EQ(TextInfos, (std::vector<s32>{SOUP_TEXT_TIMEOUT_SESSION}));
    Frame();
    EXPECT_EQ(Actions.back(), SOUP_ANIM_DISAPPOINTED);
    EXPECT_EQ(m->PointerX, -1000.0f);
    EXPECT_FALSE(m->LooseByTime());
    // 20 frames are 0.4 s, longer than the 0.1 s that actions last in this fixture.
    for (s32 i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(m->LooseByTime());
    // Three calls to LooseByTime have shown the text only once.
    EXPECT_EQ(TextInfos.size(), 1u);
    EXPECT_EQ(m->Ended, 0);  // the session fails it
}

TEST_F(SoupGameTest, CheckPointsOfTheHeistAndTheOtherModes) {
    auto* m = Make("NB_COMPONENT 4", 4, 4);
    ASSERT_NE(m, nullptr);
    // Each axis has a different value, so an offset applied to the wrong one would show.
    const Vec3f p(1, 2, 3);
    struct {
        bool heist;
        s32 place;
        Vec3f expected;
    } cases[] = {
        {true, 0, Vec3f(1, 2.23f, 3.05f)},  {true, 1, Vec3f(1, 2.2f, 3)},        {true, 3, Vec3f(1, 2.2f, 3)},
        {false, 0, Vec3f(0.97f, 2.1f, 2.9f)}, {false, 1, Vec3f(0.9f, 2.05f, 2.9f)}, {false, 2, Vec3f(0.9f, 2.08f, 2.9f)},
        {false, 3, Vec3f(0.9f, 2.08f, 2.9f)},
    };
    for (const auto& c : cases) {
        // The mode is switched on the same game because CheckPoint reads it at each call. In the
        // heist, place 0 is shifted by (0, 0.23, 0.05) and the others by (0, 0.2, 0); otherwise x
        // and z move down and y up by amounts that depend on the place.
        m->HeistMode = c.heist;
        const Vec3f q = m->CheckPoint(c.place, p);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.heist << c.place;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.heist << c.place;
        EXPECT_NEAR(q.z, c.expected.z, 1e-5f) << c.heist << c.place;
    }
}

// ---- the page ----

TEST_F(SoupGameTest, PageGaugeFollowsTheScoreAtFourTenthsASecondWithoutPassingIt) {
    auto* m = Make("NB_COMPONENT 6");
    ASSERT_NE(m, nullptr);
    PageCookingSoup& page = Page();
    for (s32 i = 0; i < 30; ++i) Frame();  // past 0.5 s of running time
    page.Game.Score = 0.5f;
    page.Game.FrameTime = 0.25f;
    page.Game.RunningTime = 1.0f;
    page.ShownValue = 0.0f;
    page.DrawInterfacePage(nullptr, Hud);
    // 0.4 a second over 0.25 s gives a step of 0.1.
    EXPECT_NEAR(page.ShownValue, 0.1f, 1e-6f);
    // Ten more steps would carry the gauge to 1.1 if it were not held at the score of 0.5.
    for (s32 i = 0; i < 10; ++i) page.DrawInterfacePage(nullptr, Hud);
    EXPECT_FLOAT_EQ(page.ShownValue, 0.5f);
    // Within the first 0.5 s it equals the score at once.
    page.Game.RunningTime = 0.2f;
    page.Game.Score = 0.9f;
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_FLOAT_EQ(page.ShownValue, 0.9f);
}

TEST_F(SoupGameTest, PageWobblesTheBoardAndTakesTheLisandeLayout) {
    auto* m = Make("NB_COMPONENT 6");
    ASSERT_NE(m, nullptr);
    PageCookingSoup& page = Page();
    page.Game.FrameTime = 0.5f;
    for (f32& ph : page.WobblePhases) ph = 1.0f;
    page.DrawInterfacePage(nullptr, Hud);
    // The layout uses the phases as they were before the draw, hence the sine of 1 although the
    // phases have moved on when they are read below. Phase 0 gains 0.25 in 0.5 s, phase 3 gains
    // 0.85, so the board's movements drift apart.
    const f32 s = std::sin(1.0f);
    EXPECT_NEAR(page.GetItem(0)->X, 0.4125f + 0.005f * s, 1e-6f);
    EXPECT_NEAR(page.GetItem(0)->Height, 0.23275f + 0.005f * s, 1e-6f);
    EXPECT_NEAR(page.GetItem(1)->X, 0.44f + 0.0125f * s, 1e-6f);
    EXPECT_NEAR(page.GetItem(1)->Width, 0.12f, 1e-6f);
    EXPECT_NEAR(page.WobblePhases[0], 1.25f, 1e-6f);
    EXPECT_NEAR(page.WobblePhases[3], 1.85f, 1e-6f);
    // With the phases at 0 the sine vanishes and the bare layout can be compared.
    for (f32& ph : page.WobblePhases) ph = 0.0f;
    page.SetLisande(true);
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_NEAR(page.GetItem(0)->Y, 0.75f, 1e-6f);
    EXPECT_NEAR(page.GetItem(1)->Y, 0.81f, 1e-6f);
    EXPECT_NEAR(page.GetItem(1)->Height, 0.133f, 1e-6f);
}

TEST_F(SoupGameTest, PagePointerTestAndCursor) {
    auto* m = Make("NB_COMPONENT 6");
    ASSERT_NE(m, nullptr);
    PageCookingSoup& page = Page();
    // The places project to x 0.5 and 0.54, so their reaches overlap and a pointer can be near
    // both at once.
    page.SetChoiceCount(2);
    page.SetCheckPoint(0, Vec3f(0, 0, -1));  // behind the camera
    page.SetKey3DMousePos(0, Vec3f(0, 0, 5));
    page.SetCheckPoint(1, Vec3f(0.4f, 0, 5));
    page.SetKey3DMousePos(1, Vec3f(0.4f, 0, 5));
    struct {
        f32 x, y;
        s32 pointed;
        bool shown;
        f32 size;
    } cases[] = {
        {0.5f, 0.5f, 1, true, 32.0f},     // both in reach: the later; the first is not pointable anyway
        {0.47f, 0.5f, -1, true, 16.0f},   // only the first is near, its check point is behind
        {0.6f, 0.5f, -1, true, 16.0f},    // 0.06 exactly from the second: strict
        {0.58f, 0.55f, 1, true, 32.0f},
        {-1000.0f, -1000.0f, -1, false, 0.0f},
        {1.01f, 0.5f, -1, false, 0.0f},
    };
    // The reach is tested on each axis by itself, not as a distance: (0.58, 0.55) is 0.04 and 0.05
    // away from the second place and points at it, though the straight distance is about 0.064.
    // The cursor doubles from 16 to 32 when a place is pointed at.
    for (const auto& c : cases) {
        page.Game.Running = true;
        page.Game.PointerX = c.x, page.Game.PointerY = c.y;
        page.DrawInterfacePage(nullptr, Hud);
        EXPECT_EQ(m->PointedPlace, c.pointed) << c.x << "," << c.y;
        EXPECT_EQ(page.LastCursor.Shown, c.shown) << c.x;
        if (c.shown) {
            EXPECT_EQ(page.LastCursor.Size, c.size) << c.x;
            EXPECT_FLOAT_EQ(page.LastCursor.X, c.x * Hud->VpW) << c.x;
        }
    }
    // The flash: red for 0.25 s after a wrong answer, green after a right one.
    page.Game.PointerX = 0.5f, page.Game.PointerY = 0.5f;
    page.SetWIICursorWrongChoice();
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(page.LastCursor.Colour.r, 0.5f);
    EXPECT_EQ(page.LastCursor.Colour.g, 0.0f);
    // 0.2 s leaves the flash on and the further 0.05 s completes its 0.25 s, so it ends on
    // reaching the limit, not after passing it.
    page.UpdateWIICursor(0.2f);
    EXPECT_TRUE(page.WrongFlash);
    page.UpdateWIICursor(0.05f);
    EXPECT_FALSE(page.WrongFlash);
    page.DrawInterfacePage(nullptr, Hud);
    // Without a flash red and green are both 0.5; a flash shows by taking one of them to 0.
    EXPECT_EQ(page.LastCursor.Colour.g, 0.5f);
    EXPECT_EQ(page.LastCursor.Colour.r, 0.5f);
    page.SetWIICursorCorrectChoice();
    page.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(page.LastCursor.Colour.r, 0.0f);
    EXPECT_EQ(page.LastCursor.Colour.g, 0.5f);
    EXPECT_FALSE(page.WrongFlash);
    // The right flash wins when both are on.
    const SoupCursorDraw both = PageCookingSoup::DrawCursor(nullptr, nullptr, BaseObject_ZHdl(), 0.5f, 0.5f, false, true, true);
    EXPECT_EQ(both.Colour.r, 0.0f);
    EXPECT_EQ(both.Colour.g, 0.5f);
    EXPECT_TRUE(page.NeedToBeDrawn());
}

}  // namespace

namespace {

// The rats' reading when the soup game has no hook of its own: the cooking stations' shared one.
s32 gSoupRatAsked = 0;
// Counts its calls, so the test can tell an answer given by this hook from one the game reached
// without asking it.
bool SoupRatPassed(Agent_Z*, s32 message) {
    ++gSoupRatAsked;
    return message == SOUP_MSG_THROW;
}

TEST_F(SoupGameTest, WithoutAHookOfItsOwnTheRatsAnimationDataAnswers) {
    auto* m = Make("LISANDE_MODE");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsVizeAnimsAfterMsg(SOUP_MSG_THROW)) << "no rat";
    // The hero's agent stands in the second slot while the first stays empty, so the search must
    // not stop at an empty slot.
    m->Rats[1] = Agent_ZHdl(Hero()->GetHandle());
    // A rat without an animation has passed no message.
    EXPECT_FALSE(m->IsVizeAnimsAfterMsg(SOUP_MSG_THROW));
    gCookingStationHooks.RatAfterMessage = &SoupRatPassed;
    gSoupRatAsked = 0;
    EXPECT_TRUE(m->IsVizeAnimsAfterMsg(SOUP_MSG_THROW));
    EXPECT_FALSE(m->IsVizeAnimsAfterMsg(SOUP_MSG_THROW + 1));
    // Two questions gave two calls: the hook is asked only for the one rat present, not for the
    // empty slots.
    EXPECT_EQ(gSoupRatAsked, 2);
    // These hooks are global and this fixture's own TearDown code resets only the pointer hooks,
    // so they are put back here.
    gCookingStationHooks = CookingStationHooks_G{};
}

}  // namespace
