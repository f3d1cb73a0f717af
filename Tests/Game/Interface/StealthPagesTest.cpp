// The detection meter (intro curves, alarm, red pie, watcher pointers), the danger sign and the
// radar's map plotting.
#include <cmath>

#include "Tests/Game/Interface/PlayerHudFixture.h"

namespace {

constexpr f32 kStealthDeg = 3.14159265f / 180.0f;

class StealthPagesTest : public PlayerHudTest {
protected:
    void Seen(f32 level) {
        Hud->Sight.Seen = true;
        Hud->Sight.Detection = level;
    }
};

TEST_F(StealthPagesTest, TheExclamationSizeFollowsItsKeys) {
    struct Row {
        f32 t, s;
    } rows[] = {{0.0f, 0.5f}, {0.1f, 0.7f}, {0.2f, 0.9f}, {0.3f, 0.75f}, {0.4f, 0.6f},
                {0.45f, 0.55f}, {0.5f, 0.7f}, {0.65f, 0.37f}, {3.0f, 0.37f}};
    for (const Row& r : rows) EXPECT_NEAR(PageHumanSight::ExclamationSize(r.t), r.s, 1e-5f) << r.t;
}

TEST_F(StealthPagesTest, TheAlarmSoundsOncePerSightingAndAgainAfterAChangeOfWatcher) {
    Seen(0.1f);
    Hud->HumanSight.State = PAGE_SHOWN;
    for (s32 i = 0; i < 10; ++i) Hud->HumanSight.UpdatePage(kStep);
    EXPECT_EQ(Hud->Alarms, 1);
    EXPECT_NEAR(Hud->HumanSight.SightTimer, 10 * kStep, 1e-5f);
    Hud->HumanSight.SightTimer = 0.0f;  // what the mover does on a change of watcher
    Hud->HumanSight.UpdatePage(kStep);
    EXPECT_EQ(Hud->Alarms, 2);
}

TEST_F(StealthPagesTest, AOneFrameSightingStillShowsTheFirstPartOfTheIntro) {
    Seen(0.0f);
    Hud->HumanSight.State = PAGE_SHOWN;
    Hud->HumanSight.UpdatePage(kStep);
    Hud->Sight.Seen = false;
    for (s32 i = 0; i < 8; ++i) {
        Hud->HumanSight.UpdatePage(kStep);
        EXPECT_TRUE(Hud->HumanSight.NeedDraw) << i;
    }
    for (s32 i = 0; i < 3; ++i) Hud->HumanSight.UpdatePage(kStep);
    EXPECT_FALSE(Hud->HumanSight.NeedDraw);
    EXPECT_FLOAT_EQ(Hud->HumanSight.SightTimer, 0.0f);
}

TEST_F(StealthPagesTest, TheDetectionLevelFillsTheRingRedFromTheTopClockwise) {
    struct Row {
        f32 level, degrees;
    } rows[] = {{0.25f, 99.0f}, {0.5f, 198.0f}, {1.0f / 1.1f, 360.0f}, {1.0f, 360.0f}};
    for (const Row& r : rows) {
        Seen(r.level);
        Hud->HumanSight.SightTimer = 1.0f;
        Hud->Pies.clear();
        Hud->HumanSight.DrawInterfacePage(nullptr, Hud);
        ASSERT_EQ(Hud->Pies.size(), 2u);
        const CAKEPARTDRAW& red = Hud->Pies[0];
        EXPECT_NEAR(red.StartAngle, -90.0f * kStealthDeg, 1e-4f);
        EXPECT_NEAR((red.EndAngle - red.StartAngle) / kStealthDeg, r.degrees, 0.01f) << r.level;
        EXPECT_EQ(red.NbSegments, 32);
        EXPECT_FLOAT_EQ(red.ColorA.r, 0.3f);
        EXPECT_NEAR(Hud->Pies[1].EndAngle, 270.0f * kStealthDeg, 1e-4f);
        EXPECT_FLOAT_EQ(Hud->Pies[1].ColorA.g, 0.3f);
        EXPECT_FLOAT_EQ(Hud->HumanSight.LastDetection, r.level);
    }
}

TEST_F(StealthPagesTest, OnePointerPerWatcherTurningWithTheCamera) {
    Seen(0.5f);
    Hud->HumanSight.SightTimer = 1.0f;
    Hud->Sight.HeroPos = Vec3f(1.0f, 0.0f, 1.0f);
    Hud->Watchers = {Vec3f(1.0f, 0.0f, -4.0f), Vec3f(6.0f, 0.0f, 1.0f)};  // ahead and to the right
    struct Row {
        Vec3f dir;
        f32 first, second;  // bearings in degrees
    } rows[] = {{Vec3f(0, -0.3f, -1), 0.0f, 90.0f}, {Vec3f(1, 0, 0), -90.0f, 0.0f}};
    for (const Row& r : rows) {
        Hud->CamDir = r.dir;
        Hud->Pies.clear();
        Hud->HumanSight.DrawInterfacePage(nullptr, Hud);
        ASSERT_EQ(Hud->Pies.size(), 4u);
        const f32 bearings[] = {r.first, r.second};
        for (s32 i = 0; i < 2; ++i) {
            const CAKEPARTDRAW& p = Hud->Pies[2 + i];
            EXPECT_NEAR((p.StartAngle + p.EndAngle) / 2.0f / kStealthDeg + 90.0f, bearings[i], 0.05f) << i;
            EXPECT_NEAR(p.EndAngle - p.StartAngle, 0.3f, 1e-5f);
            EXPECT_FLOAT_EQ(p.YScale, 1.0f);
            const InterfaceItem& ring = *Hud->HumanSight.GetItem(1);
            const f32 w = ring.PixX2 - ring.PixX1;
            EXPECT_NEAR(p.InnerRadius, 0.54f * w, 1e-3f);
            EXPECT_NEAR(p.OuterRadius, 0.74f * w - 2.0f, 1e-3f);
        }
    }
}

TEST_F(StealthPagesTest, ACameraLookingStraightDownDrawsThePiesOnly) {
    Seen(0.5f);
    Hud->HumanSight.SightTimer = 1.0f;
    Hud->Watchers = {Vec3f(0, 0, -5)};
    const size_t calls = rdr.Calls.size();
    Hud->CamDir = Vec3f(0, -1, 0);
    Hud->HumanSight.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(Hud->Pies.size(), 2u);
    EXPECT_EQ(rdr.Calls.size(), calls);
    // No camera at all: the same.
    Hud->HasCamera = false;
    Hud->HumanSight.DrawInterfacePage(nullptr, Hud);
    EXPECT_EQ(Hud->Pies.size(), 4u);
    EXPECT_EQ(rdr.Calls.size(), calls);
    // No watcher: the items are drawn.
    Hud->Watchers.clear();
    Hud->HumanSight.DrawInterfacePage(nullptr, Hud);
    EXPECT_GT(rdr.Calls.size(), calls);
}

TEST_F(StealthPagesTest, WithTwoPlayersNeitherStealthPageShowsAndTheDangerPageFollowsItsFlag) {
    Seen(0.5f);
    Hud->Sight.Danger = true;
    EXPECT_TRUE(Hud->HumanSight.NeedToBeDrawn());
    EXPECT_TRUE(Hud->HumanDanger.NeedToBeDrawn());
    Hud->Sight.SeenByHuman = true;
    EXPECT_FALSE(Hud->HumanSight.NeedToBeDrawn());
    EXPECT_FALSE(Hud->HumanDanger.NeedToBeDrawn());
    Hud->Sight.SeenByHuman = false;
    Hud->NbPlayers = 2;
    EXPECT_FALSE(Hud->HumanSight.NeedToBeDrawn());
    EXPECT_FALSE(Hud->HumanDanger.NeedToBeDrawn());
    Hud->NbPlayers = 1;
    Hud->Sight.Danger = false;
    Hud->HumanDanger.State = PAGE_SHOWN;
    Hud->HumanDanger.UpdatePage(kStep);
    EXPECT_FALSE(Hud->HumanDanger.NeedDraw);
    Hud->Sight.Danger = true;
    Hud->HumanDanger.UpdatePage(kStep);
    EXPECT_TRUE(Hud->HumanDanger.NeedDraw);
}

TEST_F(StealthPagesTest, TheRadarPlotsInsideTheRimPullsFarTargetsOntoItAndNeverShows) {
    EXPECT_FALSE(Hud->Radar.NeedToBeDrawn());
    Vec4f map(100.0f, 200.0f, 50.0f, 150.0f);  // half extents 50
    Vec3f centre(0, 0, 0);
    Quat q(0.0f, Vec3f(0, 1, 0));
    struct Row {
        Vec3f world;
        bool clamp, drawn;
        f32 x, y, alpha;
    } rows[] = {
        {Vec3f(4, 0, 0), true, true, 170.0f, 100.0f, 0.6f},           // 20 px: n 0.42, as given
        {Vec3f(0, 0, -20), true, true, 150.0f, 100.0f - 50.0f / 1.05f, 1.0f / 2.1f},  // n = 2.1
        {Vec3f(0, 0, -20), false, false, 0, 0, 0},
        {Vec3f(-4, 0, 0), false, true, 130.0f, 100.0f, 0.6f},
    };
    for (const Row& r : rows) {
        Hud->Icons.clear();
        const bool drawn =
            Hud->Radar.DrawIconOnMap(nullptr, map, 40, r.world, 7.5f, Color(0, 0.5f, 0, 0.6f), centre, q, 5.0f, 0.0505f, r.clamp);
        EXPECT_EQ(drawn, r.drawn);
        ASSERT_EQ(Hud->Icons.size(), r.drawn ? 1u : 0u);
        if (!r.drawn) continue;
        const ICONDRAW& i = Hud->Icons[0];
        EXPECT_NEAR((i.X1 + i.X2) / 2.0f, r.x, 1e-3f);
        EXPECT_NEAR((i.Y1 + i.Y2) / 2.0f, r.y, 1e-3f);
        EXPECT_NEAR(i.IconColor.a, r.alpha, 1e-4f);
        EXPECT_NEAR(i.X2 - i.X1, 7.5f, 1e-4f);
    }
}

}  // namespace
