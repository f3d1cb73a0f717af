// The cake's strip and gauge pages and the plate page read from their running stations: keys
// scrolling at 1/3.5 of the strip a second and centred on the hit mark when due, the first key
// past the right edge ending the drawing, the strip gone at the full score, the flashes and the
// wobble, the gauge's 0.005 a drawn frame; the plate page's markers, lights, bubble and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Game/Interface/PageCookingCake.h"
#include "Game/Interface/PageCookingCakeJauge.h"
#include "Game/Interface/PageCookingPlate.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_CookingPlate.h"
#include "Tests/Support/CookingStationFixture.h"

namespace {

// Shared setup for the page tests. Cake() gives them a running station, while the page objects are
// mostly built directly, so values can be poked into station or page and the result read back
// without rendering. Tests of flashes and of the bubble need no station at all.
class CookingPages : public CookingStationTest {
protected:
    // The level, its materials and the hero must be in place before Begin starts the mission. The
    // result may be null, so each caller asserts it before use.
    Mission_CookingCake* Cake() {
        Build({{"CAKEV", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}, {"CAMERA_POS", "CAKEV"},
               {"CAMERA_TARGET", "CAKEV"}});
        Pictures = Materials("CAKEV", 11);
        Hero();
        return Begin<Mission_CookingCake>("CAKEV", MISSION_TYPE_COOKINGCAKE);
    }
    // Kept from Cake() so that a test can check which of the volume's materials a page item took,
    // by index.
    std::vector<MaterialAnim_Z*> Pictures;
};

TEST_F(CookingPages, KeysScrollLeftAndADueKeySitsOnTheHitMark) {
    Mission_CookingCake* m = Cake();
    ASSERT_NE(m, nullptr);
    PageCookingCake page;
    page.InitPage(nullptr);
    ASSERT_TRUE(page.NeedToBeDrawn());
    // Any key would do as long as it is laid out when due; its Time also serves to find it again
    // among the drawn boxes.
    const CakeKey& k = m->Steps[4].Keys[1];
    const f32 minX = 0.0f, maxX = 700.0f, span = maxX - minX;
    // Due now: centred on 0.4 / 3.5 of the strip.
    m->RunningTime = k.Time;
    const s32 n = page.LayOutKeys(*m, minX, maxX);
    ASSERT_GT(n, 0);
    s32 at = -1;
    // Boxes are matched by exact Time, since the index of a key in Drawn changes as earlier keys
    // leave the window. at stays -1 if the key was not drawn.
    for (s32 i = 0; i < n; ++i)
        if (page.Drawn[i].Time == k.Time) at = i;
    ASSERT_GE(at, 0);
    // The strip covers 3.5 s, from 0.4 s past to 3.1 s ahead, so 700 units give 200 a second. A
    // due key is centred on 0.4 * 200 = 80 and, being 35 wide, runs from 62.5 to 97.5.
    EXPECT_NEAR(0.5f * (page.Drawn[at].Left + page.Drawn[at].Right), minX + CAKE_HIT_MARK * span, 1e-3f);
    EXPECT_NEAR(page.Drawn[at].Right - page.Drawn[at].Left, 0.05f * span, 1e-3f);
    const f32 before = page.Drawn[at].Left;
    // One second later it has moved 1/3.5 of the strip to the left.
    m->RunningTime = k.Time + 0.3f;
    // The step of 0.3 s is kept below the 0.4 s a key remains in the window after it is due, so
    // the key is still there to measure. It should have moved 0.3 * 200 = 60 units.
    page.LayOutKeys(*m, minX, maxX);
    bool found = false;
    for (s32 i = 0; i < page.NbDrawn; ++i)
        if (page.Drawn[i].Time == k.Time) {
            EXPECT_NEAR(before - page.Drawn[i].Left, 0.3f / 3.5f * span, 1e-2f);
            found = true;
        }
    EXPECT_TRUE(found);
    // Keys enter 3.1 s ahead, but a box past the right edge (due more than 3.0125 s ahead) ends the drawing.
    for (f32 t = 0.0f; t < 40.0f; t += 0.25f) {
        m->RunningTime = t;
        const s32 drawn = page.LayOutKeys(*m, minX, maxX);
        s32 expected = 0;
        const s32 inWindow = m->GetNbKeysBetween(t - 0.4f, t + 3.1f);
        for (s32 i = 0; i < inWindow; ++i) {
            const CakeKey* key = m->GetKeyNb(i, t - 0.4f, t + 3.1f);
            // Same rule worked out independently of the page: centre plus half a key width. At
            // 3.0125 s ahead that is 682.5 + 17.5 = 700, just on the edge and still drawn.
            if ((key->Time - t + 0.4f) / 3.5f * span + 0.025f * span > span) break;
            ++expected;
        }
        ASSERT_EQ(drawn, expected) << t;
        for (s32 i = 0; i < drawn; ++i) EXPECT_LE(page.Drawn[i].Right, maxX);
    }
    // The glyph texts of the two buttons.
    EXPECT_EQ(CAKE_GLYPH_TEXT_BASE + 400, 16024);
}

TEST_F(CookingPages, TheStripDrawsNoKeyOutsideTheGameAndGoesAtTheFullScore) {
    Mission_CookingCake* m = Cake();
    ASSERT_NE(m, nullptr);
    PageCookingCake page;
    page.InitPage(nullptr);
    m->RunningTime = -10.0f;
    // At -10 s the window runs from -10.4 to -6.9, before any key, yet the strip itself must still
    // be drawn. The draw call is given no mission, so the page finds the running one itself.
    page.DrawInterfacePage(nullptr, nullptr);
    EXPECT_TRUE(page.StripDrawn);
    EXPECT_EQ(page.NbDrawn, 0);
    EXPECT_EQ(page.GetItem(2)->Material.GetPtr(), Pictures[1]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(3)->Material.GetPtr(), Pictures[3]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(1)->Material.GetPtr(), Pictures[2]->GetMaterial()->GetPtr());
    m->RunningTime = 3.0f;
    page.DrawInterfacePage(nullptr, nullptr);
    // Proves keys were laid out, so the zero count after the score change shows that the page
    // cleared them.
    EXPECT_GT(page.NbDrawn, 0);
    // 0.99 already counts as the full score; the page does not wait for exactly 1.0.
    m->Score = 0.99f;
    page.DrawInterfacePage(nullptr, nullptr);
    EXPECT_FALSE(page.StripDrawn);
    EXPECT_EQ(page.NbDrawn, 0);
    Missions()->ReleaseAllMissions(false, true);
    EXPECT_FALSE(page.NeedToBeDrawn());
}

TEST_F(CookingPages, TheHitMarkFlashesAndThePictureWobbles) {
    PageCookingCake page;
    page.InitPage(nullptr);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.a, 0.5f);
    EXPECT_FLOAT_EQ(page.GreenFlashTime, -1.0f);
    page.RedFlashTime = 0.1f;
    // The idle mark has 0.5 in both red and green, so a flash shows by the other channel falling
    // to 0.
    page.UpdatePage(0.05f);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.r, 0.5f);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.g, 0.0f);
    page.GreenFlashTime = 0.1f;  // a right press over a red flash cancels it
    page.RedFlashTime = -1.0f;
    page.UpdatePage(0.05f);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.g, 0.5f);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.r, 0.0f);
    // With the 0.05 s already run, these two calls make 0.12 s, which outlasts the 0.1 s flash.
    // The idle colour is checked after one more update.
    page.UpdatePage(0.06f);
    page.UpdatePage(0.01f);
    EXPECT_LE(page.GreenFlashTime, 0.0f);
    EXPECT_LE(page.RedFlashTime, 0.0f);
    page.UpdatePage(0.01f);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.r, 0.5f);
    EXPECT_FLOAT_EQ(page.GetItem(1)->IconColorA.g, 0.5f);
    // The picture's size follows the wobble about its centre.
    const f32 a = page.WobbleA, b = page.WobbleB;
    // The size uses the phases as they were before this call, which then advances them; that is
    // why a and b are read first. Width swings between 0.18 and 0.22, and X shifts with it to hold
    // the centre at 0.112.
    page.UpdatePage(0.1f);
    InterfaceItem* picture = page.GetItem(3);
    EXPECT_NEAR(picture->Width, 0.2f + 0.02f * std::sin(a), 1e-6f);
    EXPECT_NEAR(picture->Height, 0.75f + 0.04f * std::sin(b), 1e-6f);
    EXPECT_NEAR(picture->X + picture->Width / 2.0f, 0.112f, 1e-6f);
    EXPECT_NEAR(page.WobbleA, a + 0.11f, 1e-6f);
    EXPECT_NEAR(page.WobbleB, b + 0.13f, 1e-6f);
    EXPECT_FLOAT_EQ(page.AppearTime, 0.5f);
    EXPECT_NEAR(page.X, 0.15f, 1e-6f);
    EXPECT_NEAR(page.Width, 0.7f, 1e-6f);
}

TEST_F(CookingPages, TheGaugeFollowsTheScoreByAFixedStepADrawnFrame) {
    Mission_CookingCake* m = Cake();
    ASSERT_NE(m, nullptr);
    PageCookingCakeJauge gauge;
    gauge.InitPage(nullptr);
    m->Score = 0.5f;
    m->RunningTime = 0.2f;
    // This early draw also sets the starting point of 0.5 for the stepping below.
    gauge.DrawInterfacePage(nullptr, nullptr);
    EXPECT_FLOAT_EQ(gauge.ShownValue, 0.5f);  // below 0.5 s it jumps
    m->RunningTime = 1.0f;
    m->Score = 1.0f;
    // Ten draws add 10 * 0.005 = 0.05. The next loop needs only 90 more to reach 1.0, so its other
    // draws check that the gauge stops there.
    for (s32 i = 0; i < 10; ++i) gauge.DrawInterfacePage(nullptr, nullptr);
    EXPECT_NEAR(gauge.ShownValue, 0.55f, 1e-5f);
    for (s32 i = 0; i < 200; ++i) gauge.DrawInterfacePage(nullptr, nullptr);
    EXPECT_FLOAT_EQ(gauge.ShownValue, 1.0f);
    m->Score = 0.998f;
    gauge.DrawInterfacePage(nullptr, nullptr);
    EXPECT_FLOAT_EQ(gauge.ShownValue, 0.998f);  // within a step it takes the score
    EXPECT_EQ(gauge.GetItem(4)->Material.GetPtr(), Pictures[4]->GetMaterial()->GetPtr());
    EXPECT_EQ(gauge.GetItem(5)->BoxStyle, 17);
}

TEST_F(CookingPages, ThePlatePageFillsItsMarkersAndLightsTheAnswers) {
    const struct {
        s32 Plates, Correct;
        s32 Stages[4];
    } rows[] = {{0, 0, {0, 0, 0, 0}}, {0, 2, {2, 0, 0, 0}}, {1, 0, {5, 0, 0, 0}}, {1, 3, {5, 3, 0, 0}}, {3, 1, {5, 5, 5, 1}}};
    // Progress counts twentieths, five to each of four markers. One plate and three correct
    // answers give 8 / 20: marker 0 is full at 5, marker 1 stands at 3 and the rest at 0.
    for (const auto& r : rows)
        for (s32 i = 0; i < 4; ++i)
            EXPECT_EQ(PageCookingPlate::MarkerStage(static_cast<f32>(5 * r.Plates + r.Correct) / 20.0f, i), r.Stages[i])
                << r.Plates << " " << r.Correct << " " << i;
    Build({{"PLATEV", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}, {"CAMERA_POS", "PLATEV"},
           {"CAMERA_TARGET", "PLATEV"}, {"DEF_PLATE", "PLATEV"}, {"P0", "DEF_PLATE"}});
    SkelOn("P0", {"HIDE_01_02", "HIDE_02_03"});
    auto pictures = Materials("PLATEV", 33);
    Hero();
    auto* m = Begin<Mission_CookingPlate>("PLATEV", MISSION_TYPE_COOKINGPLATE);
    ASSERT_NE(m, nullptr);
    // This has to be the hero's own HUD page, because the station's step writes Progress into it;
    // a local page would not receive it.
    PageCookingPlate& page = HudOf(Hero())->CookingPlate;
    page.InitPage(nullptr);
    m->PlatesDone = 1;
    m->Correct = 1;
    m->AcceptColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    Step(0.1f);
    EXPECT_FLOAT_EQ(page.Progress, 6.0f / 20.0f);
    EXPECT_NEAR(m->AcceptColor.a, 1.0f - 0.11f, 1e-5f);
    page.UpdatePage(0.02f);
    // The markers' pictures start at index 13 and go up with the stage. Progress 6 / 20 gives
    // stages 5, 1 and 0, hence 18, 14 and 13.
    EXPECT_EQ(page.GetItem(10)->Material.GetPtr(), pictures[18]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(12)->Material.GetPtr(), pictures[14]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(14)->Material.GetPtr(), pictures[13]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(4)->Material.GetPtr(), pictures[11]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(5)->Material.GetPtr(), pictures[10]->GetMaterial()->GetPtr());
    EXPECT_EQ(page.GetItem(18)->Material.GetPtr(), pictures[22]->GetMaterial()->GetPtr());
    EXPECT_FLOAT_EQ(page.GetItem(18)->IconColorA.g, 1.0f);
    // The two lights lie over the answer items: 18 on item 4 and 17 on item 5.
    EXPECT_FLOAT_EQ(page.GetItem(18)->X, page.GetItem(4)->X);
    EXPECT_FLOAT_EQ(page.GetItem(17)->X, page.GetItem(5)->X);
    char want[64];
    // Built from the station's own times, so the check holds whatever the time limit is.
    std::snprintf(want, sizeof want, "Time: %.0f s", static_cast<double>(m->TotalTime - m->RunningTime));
    EXPECT_STREQ(page.TimeText, want);
}

TEST_F(CookingPages, TheBubbleFadesSwingsAndMovesWithTheCameraSide) {
    PageCookingPlate page;
    page.InitPage(nullptr);
    EXPECT_NEAR(page.GetItem(1)->X, 0.5f, 1e-6f);
    EXPECT_EQ(page.GetItem(19)->Hidden, 1);
    EXPECT_FLOAT_EQ(page.SwingValue, 1.0f);
    page.StartFadeBubble();
    // Half the alpha goes in 0.2 s, so the fade lasts 0.4 s. The following 0.3 s overshoots that
    // and must stop at 0, not go negative.
    page.StepBubble(0.2f);
    EXPECT_NEAR(page.BubbleColor.a, 0.5f, 1e-6f);
    page.StepBubble(0.3f);
    EXPECT_FLOAT_EQ(page.BubbleColor.a, 0.0f);
    // Changing side after a finished fade must bring the bubble back: full alpha, fade ended and
    // the swing started.
    page.SetInterfaceForRatMode(1);
    EXPECT_NEAR(page.GetItem(1)->X, 0.425f, 1e-6f);
    EXPECT_NEAR(page.GetItem(2)->X, 0.4f, 1e-6f);
    EXPECT_NEAR(page.GetItem(19)->X, 0.52f, 1e-6f);
    EXPECT_NEAR(page.GetItem(20)->Y, 0.64f, 1e-6f);
    EXPECT_EQ(page.GetItem(20)->Hidden, 0);
    EXPECT_FLOAT_EQ(page.BubbleColor.a, 1.0f);
    EXPECT_FALSE(page.BubbleFade);
    // The swing pops up past 1.2 and settles at 1.0.
    f32 top = 0.0f;
    // The limit of 40 steps, 0.8 s, keeps a swing that never settles from hanging the test; the
    // flag check after the loop then fails instead.
    for (s32 i = 0; i < 40 && page.BubbleSwing; ++i) {
        page.StepBubble(0.02f);
        top = std::fmax(top, page.SwingValue);
    }
    EXPECT_FALSE(page.BubbleSwing);
    EXPECT_GT(top, 1.2f);
    EXPECT_LT(top, 1.31f);
    EXPECT_FLOAT_EQ(page.SwingValue, 1.0f);
    // Side 0 has its own layout: item 1 goes to 0.305, not back to the 0.5 that InitPage gave it.
    page.SetInterfaceForRatMode(0);
    EXPECT_NEAR(page.GetItem(1)->X, 0.305f, 1e-6f);
    EXPECT_NEAR(page.GetItem(20)->X, 0.27f, 1e-6f);
}

}  // namespace
