// Mission_Collect, Mission_Colony and Mission_CollectTrigger: the totals of the deep and the flat
// walk, the recount on every event, the pages, the lines, the success rules, the materials, the
// refreshes without recount and the restarts.
#include <gtest/gtest.h>

#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Missions/Mission_Collect.h"
#include "Game/Missions/Mission_CollectTrigger.h"
#include "Game/Missions/Mission_Colony.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"

namespace {
class CollectMissionTest : public ObjectiveMissionTest {
protected:
    // The volume COL: K0 and K1 its sons, K2 under its son SUB (only the deep walk finds it); the
    // foreign collectable F outside it. The hero's mover is its game's first player mover.
    void Map(bool withCollectables = true) {
        Player_G* p = Hero();
        if (CreaturesMove_G* move = p ? p->GetCreatureMove() : nullptr) {
            if (Game->PlayerMoves.GetSize() == 0) Game->PlayerMoves.SetSize(1, true);
            Game->PlayerMoves[0] = LodMove_ZHdl(move->GetHandle());
        }
        using E = LevelObjectEntry;
        Build({{"COL", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}, {"SUB", "COL"}});
        if (withCollectables) {
            K[2] = Collectable("K2", Vec3f(0, 0, 1), nullptr, nullptr, "IT_COLLECT_G", "SUB");
            K[1] = Collectable("K1", Vec3f(1, 0, 0), nullptr, nullptr, "IT_COLLECT_G", "COL");
            K[0] = Collectable("K0", Vec3f(2, 0, 0), nullptr, nullptr, "IT_COLLECT_G", "COL");
        }
        F = Collectable("F", Vec3f(9, 0, 9));
    }
    void Take(IT_COLLECT_G* c) { c->Collected(Scripts->GetMainPlayer(0)); }
    InGamePlayer_G* HeroHud() { return HudOf(Scripts->GetMainPlayer(0)); }
    // n materials on the volume's collision volume.
    void Materials(s32 n) {
        auto* vol = dynamic_cast<CollisionVol_Z*>(Named("COL")->GetObject());
        ASSERT_NE(vol, nullptr);
        for (s32 i = 0; i < n; ++i) {
            const std::string name = "MAT" + std::to_string(i);
            vol->GetMatAnims().Add(MaterialAnim_ZHdl(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z(name.c_str())).GetPtr()->GetHandle()));
        }
    }
    IT_COLLECT_G* K[3] = {};
    IT_COLLECT_G* F = nullptr;
};
}  // namespace

TEST_F(CollectMissionTest, CollectCountsTheWholeSubtreeAndIgnoresForeignOnes) {
    Map();
    auto* m = Begin<Mission_Collect>("COL", MISSION_TYPE_COLLECT);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Total, 3);
    EXPECT_EQ(m->Collected, 0);
    PageCollect* page = HeroHud()->GetPageCollect();
    EXPECT_STREQ(page->CounterText, "0/3");
    const s32 sets = page->Sets;
    Take(F);  // a foreign one: recounted, but no page move and no line
    EXPECT_EQ(page->Sets, sets);
    EXPECT_TRUE(gObjectiveLines.empty());
    Take(K[2]);
    EXPECT_EQ(m->Collected, 1);
    EXPECT_STREQ(page->CounterText, "1/3");
    EXPECT_EQ(page->LastPickUp, Named("K2"));
    EXPECT_EQ(gObjectiveLines, (std::vector<std::string>{"COLLECT_STAR"}));
    Take(K[0]);
    EXPECT_FALSE(m->Won);
    Take(K[1]);
    EXPECT_TRUE(m->Won);
    EXPECT_TRUE(m->MissionDef->IsWon(false));
    // The collect result menu, and the won mission stays listed.
    EXPECT_EQ(m->GetMissionSuccessMenu(), MENU_MISSION_COLLECT);
    EXPECT_FALSE(m->MissionRemovedAfterSuccess());
    EXPECT_TRUE(m->IsMissionCollect());
    EXPECT_FALSE(m->IsMissionColony());
}

TEST_F(CollectMissionTest, AWonRecordNeverSucceedsAgainButATriggerCollectAlwaysDoes) {
    Map();
    auto* c = Begin<Mission_Collect>("COL", MISSION_TYPE_COLLECT);
    ASSERT_NE(c, nullptr);
    c->MissionDef->SetWon(true, false);
    for (IT_COLLECT_G* k : K) Take(k);
    EXPECT_EQ(c->Collected, 3);
    EXPECT_FALSE(c->Won);
    ReleaseAndClear();
    Map();
    auto* t = Begin<Mission_CollectTrigger>("COL", MISSION_TYPE_COLLECTTRIGGER);
    ASSERT_NE(t, nullptr);
    t->MissionDef->SetWon(true, false);
    EXPECT_EQ(t->Total, 2);  // the direct sons only
    Take(K[2]);              // deeper: not one of its own
    EXPECT_EQ(t->Collected, 0);
    Take(K[0]);
    EXPECT_EQ(t->Collected, 1);
    EXPECT_FALSE(t->Won);
    Take(K[1]);
    EXPECT_TRUE(t->Won);
}

TEST_F(CollectMissionTest, TheColonyMissionUsesItsOwnPageAndLine) {
    Map();
    auto* m = Begin<Mission_Colony>("COL", MISSION_TYPE_COLONY);
    ASSERT_NE(m, nullptr);
    Take(K[0]);
    EXPECT_STREQ(HeroHud()->GetPageColony()->CounterText, "1/3");
    EXPECT_EQ(HeroHud()->GetPageCollect()->Sets, 0);
    EXPECT_EQ(gObjectiveLines, (std::vector<std::string>{"COLLECT_COLONY"}));
    EXPECT_TRUE(m->IsMissionColony());
    EXPECT_TRUE(m->IsMissionCollect());
    EXPECT_EQ(m->GetMissionSuccessMenu(), MENU_MISSION_COLLECT);
}

TEST_F(CollectMissionTest, ThePageTakesAsManyMaterialsAsTheVolumeHas) {
    const struct {
        s32 Materials;
        s32 Icon, Halo, Flash;
    } rows[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}};
    for (const auto& r : rows) {
        Map();
        Materials(r.Materials);
        auto* m = Begin<Mission_Collect>("COL", MISSION_TYPE_COLLECT);
        ASSERT_NE(m, nullptr);
        PageCollect* page = HeroHud()->GetPageCollect();
        const s32 icon = page->MaterialChanges, halo = page->HaloChanges, flash = page->FlashChanges;
        m->Update(0.02f, true);  // frozen: nothing
        m->Update(0.02f, false);
        EXPECT_EQ(page->MaterialChanges - icon, r.Icon) << r.Materials;
        EXPECT_EQ(page->HaloChanges - halo, r.Halo) << r.Materials;
        EXPECT_EQ(page->FlashChanges - flash, r.Flash) << r.Materials;
        ReleaseAndClear();
    }
}

TEST_F(CollectMissionTest, RefreshesShowTheCountWithoutRecountingAndAnEmptyVolumeWinsAtOnce) {
    Map();
    auto* m = Begin<Mission_Collect>("COL", MISSION_TYPE_COLLECT);
    ASSERT_NE(m, nullptr);
    Take(K[0]);
    K[1]->Taken = true;  // taken without an event
    m->GameReseted();
    EXPECT_STREQ(HeroHud()->GetPageCollect()->CounterText, "1/3");
    m->RegisterPlayer(Scripts->GetMainPlayer(0));
    EXPECT_STREQ(HeroHud()->GetPageCollect()->CounterText, "1/3");
    // A restart keeps what was taken and shows it at once.
    m->SetUpMission(true);
    EXPECT_STREQ(HeroHud()->GetPageCollect()->CounterText, "2/3");
    ReleaseAndClear();
    // No collectable under the volume: the first collect event anywhere wins, unless won.
    Map(false);
    auto* empty = Begin<Mission_Collect>("COL", MISSION_TYPE_COLLECT);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Total, 0);
    Take(F);
    EXPECT_TRUE(empty->Won);
}

TEST_F(CollectMissionTest, ATriggerCollectRestartShowsItsCollectablesAgainFromZero) {
    Map();
    auto* t = Begin<Mission_CollectTrigger>("COL", MISSION_TYPE_COLLECTTRIGGER);
    ASSERT_NE(t, nullptr);
    Take(K[0]);
    EXPECT_EQ(t->Collected, 1);
    EXPECT_TRUE(Hidden("K0"));
    t->SetUpMission(true);
    EXPECT_EQ(t->Collected, 0);
    EXPECT_FALSE(Hidden("K0"));
    EXPECT_FALSE(K[0]->Taken);
}

TEST_F(CollectMissionTest, AnUnlistedCollectableIsSkipped) {
    Map();
    K[1]->Sleep();  // asleep in the pool: its node stays a clone node, but no listed collectable is on it
    auto* m = Begin<Mission_Collect>("COL", MISSION_TYPE_COLLECT);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Total, 3);
    Take(K[0]);
    Take(K[2]);
    EXPECT_EQ(m->Collected, 2);
    EXPECT_FALSE(m->Won);
}
