// Mission_Goto, Mission_TimeCount and Mission_MiniGame: the end volumes reached in any order and
// the full mask, the timed run's page, its split gates and its finish, and the mini-game's
// end volume that does nothing.
#include <gtest/gtest.h>

#include "Game/Missions/Mission_Goto.h"
#include "Game/Missions/Mission_MiniGame.h"
#include "Game/Missions/Mission_TimeCount.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"

namespace {
class GotoMissionTest : public ObjectiveMissionTest {
protected:
    // The volume DEST and n end volumes E0..E(n-1) under it (E0 first in the map's order), and
    // one more, DEEP, under its son MID.
    void Map(s32 n) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"DEST", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}, {"MID", "DEST"},
               {"DEEP", "MID", E::VOLUME, nullptr, "EndMissionVolumeAgent_G"}});
        for (s32 i = n - 1; i >= 0; --i) {
            const std::string name = "E" + std::to_string(i);
            Build({{Keep(name), "DEST", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(static_cast<f32>(i), 0, 0)}});
        }
    }
    const char* Keep(const std::string& s) {
        Names.push_back(s);
        return Names.back().c_str();
    }
    std::deque<std::string> Names;
};
}  // namespace

TEST_F(GotoMissionTest, TheFullMaskIsExplicitFromThirtyTwoOn) {
    const struct {
        s32 Count;
        u32 Mask;
    } rows[] = {{-1, 0u}, {0, 0u}, {1, 1u}, {3, 7u}, {31, 0x7FFFFFFFu}, {32, 0xFFFFFFFFu}, {33, 0xFFFFFFFFu}, {100, 0xFFFFFFFFu}};
    for (const auto& r : rows) EXPECT_EQ(Mission_Goto::FullMask(r.Count), r.Mask) << r.Count;
}

TEST_F(GotoMissionTest, EveryEndVolumeOnceInAnyOrderAndOneInfoBoxEach) {
    Map(3);
    auto* m = Begin<Mission_Goto>("DEST", MISSION_TYPE_GOTO);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Count, 3);
    EXPECT_EQ(m->All, 7u);
    const struct {
        const char* Volume;
        u32 Reached;
        s32 Boxes;
        bool Won;
    } steps[] = {{"E2", 4u, 1, false}, {"E2", 4u, 1, false}, {"DEEP", 4u, 1, false}, {"E0", 5u, 2, false}, {"E1", 7u, 3, true}};
    for (const auto& s : steps) {
        m->EnterEndMissionVolume(End(s.Volume), Agent_ZHdl());
        EXPECT_EQ(m->Reached, s.Reached) << s.Volume;
        EXPECT_EQ(m->InfoBoxes, s.Boxes) << s.Volume;
        EXPECT_EQ(m->Won != 0, s.Won) << s.Volume;
    }
}

TEST_F(GotoMissionTest, WithoutEndVolumesTheFirstEntryWins) {
    Map(0);
    auto* m = Begin<Mission_Goto>("DEST", MISSION_TYPE_GOTO);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->All, 0u);
    // DEEP is no direct son: it sets no bit, but the mask is still tested.
    m->EnterEndMissionVolume(End("DEEP"), Agent_ZHdl());
    EXPECT_TRUE(m->Won);
}

TEST_F(GotoMissionTest, TheThirtyThirdEndVolumeIsIgnored) {
    Map(33);
    auto* m = Begin<Mission_Goto>("DEST", MISSION_TYPE_GOTO);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Count, 33);
    EXPECT_EQ(m->All, 0xFFFFFFFFu);
    m->EnterEndMissionVolume(End("E32"), Agent_ZHdl());
    EXPECT_EQ(m->Reached, 0u);
    EXPECT_EQ(m->InfoBoxes, 0);
    for (s32 i = 0; i < 31; ++i) m->EnterEndMissionVolume(End("E" + std::to_string(i)), Agent_ZHdl());
    EXPECT_FALSE(m->Won);
    m->EnterEndMissionVolume(End("E31"), Agent_ZHdl());
    EXPECT_TRUE(m->Won);
    EXPECT_EQ(m->InfoBoxes, 32);
}

TEST_F(GotoMissionTest, TheTimedRunShowsItsOwnClockAndHoldsItAtSplitGates) {
    Player_G* p = Hero();
    using E = LevelObjectEntry;
    Build({{"RUN", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)},
           {"FINISH", "RUN", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 9)},
           {"INTER", "RUN", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 4)},
           {"ELSEWHERE", nullptr, E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 30)}});
    Named("FINISH")->Hide(false);
    auto* m = Begin<Mission_TimeCount>("RUN", MISSION_TYPE_TIMECOUNT);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(Hidden("FINISH"));  // the volume's sons shown at set-up
    EXPECT_EQ(m->GetMissionForRestart(), m->MissionDef);
    PageTimeCount* page = HudOf(p)->GetPageTimeCount();
    p->GetCreatureMove()->Speed = Vec3f(3, 0, 4);
    m->Update(0.5f, false);
    EXPECT_STREQ(page->TimeText, "00:00:50");
    EXPECT_STREQ(page->SpeedText, "18.0 km/h");  // 3.6 x 5 m/s
    m->Update(0.5f, true);  // frozen: the run's clock goes on
    EXPECT_STREQ(page->TimeText, "00:01:00");
    m->EnterEndMissionVolume(End("INTER"), Agent_ZHdl());
    EXPECT_FLOAT_EQ(m->Hold, TIMECOUNT_SPLIT_HOLD);
    for (s32 i = 0; i < 7; ++i) m->Update(0.2f, false);  // 1.4 s held
    EXPECT_STREQ(page->TimeText, "00:01:00");
    m->EnterEndMissionVolume(End("INTER"), Agent_ZHdl());  // again: the hold starts over
    for (s32 i = 0; i < 7; ++i) m->Update(0.2f, false);
    EXPECT_STREQ(page->TimeText, "00:01:00");
    m->Update(0.2f, false);
    m->Update(0.2f, false);
    EXPECT_STREQ(page->TimeText, "00:04:20");  // the shown time jumps once the hold ends
    m->EnterEndMissionVolume(End("ELSEWHERE"), Agent_ZHdl());  // not one of its end volumes
    EXPECT_FALSE(m->Won);
    m->EnterEndMissionVolume(End("FINISH"), Agent_ZHdl());
    EXPECT_TRUE(m->Won);
}

TEST_F(GotoMissionTest, TheMiniGameKeepsTheTemplatesBehaviour) {
    Map(1);
    auto* m = Begin<Mission_MiniGame>("DEST", MISSION_TYPE_MINIGAME);
    ASSERT_NE(m, nullptr);
    m->EnterEndMissionVolume(End("E0"), Agent_ZHdl());
    EXPECT_FALSE(m->Won);
    EXPECT_EQ(m->Running, 1);
}
