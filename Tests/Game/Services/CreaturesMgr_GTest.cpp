// The creature manager: when it ranks, what it ranks, the distance sort against the standard sort,
// the time-in-state ranking and more creatures than its tables hold.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Engine/Scene/Camera_Z.h"
#include "Game/Services/CreaturesMgr_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// A manager whose game always runs (or never), so that the cadence is seen without a logic agent.
struct RunningCreaturesMgr : CreaturesMgr_G {
    // A test can flip this between frames, as the cadence test does to show that a manager stops
    // counting as soon as CanRun answers false.
    bool Runs = true;
    bool CanRun() override { return Runs; }
};

class CreaturesMgrTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // The base fixture must have run before this, since it is the registry in gData that takes
        // the class. Camera() later makes its object by this name.
        gData.ClassMgr->RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        Mgr.Init();
    }
    void TearDown() override {
        CreatureTest::TearDown();
        Player_G::FreeInstances();
    }
    // A creature of the class at p, its mover refreshed; the skeleton left out (the ranking reads
    // positions only).
    CreaturesMove_G* At(const Vec3f& p, const char* cls = "Enemies_G") {
        // The running number gives each creature of a test its own name: C0, C1 and so on.
        const std::string name = "C" + std::to_string(Made++);
        CreaturesMove_G* m = MoveOf(NewCreature(cls, false, name.c_str(), false));
        // A null result is passed on, so callers assert their pointers before touching a field.
        if (!m) return nullptr;
        // This has to precede Put, which goes through FastNode.
        m->UpdateFastPtrs();
        Put(m, p);
        // The ranking skips creatures in the INACTIVE state, so each one starts in another state.
        m->CurrentState = WAIT;
        return m;
    }
    static void Put(CreaturesMove_G* m, const Vec3f& p) {
        // The order counts: the translation is set, the node marked as changed, then updated. The
        // new position is thus in place without any frame of the world being run.
        m->FastNode->SetTranslation(p);
        m->FastNode->Changed();
        m->FastNode->Update();
    }
    // A camera at the origin looking along +z, 90 degrees wide, from 0.1 to 100.
    Camera_Z* Camera() {
        Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
        Mat4x4 id;
        id.SetIdentity();
        // Near and far are given twice, here as fields and below to the plane builder, and the two
        // must agree.
        cam->Frustrum.Near = 0.1f;
        cam->Frustrum.Far = cam->Frustrum.OccludedFar = 100.0f;
        cam->Frustrum.Planes.BuildFrustrum(id, Vec3f(0, 0, 0), 1.0f, 1.0f, 0.1f, 100.0f);
        return cam;
    }
    RunningCreaturesMgr Mgr;
    s32 Made = 0;
};

TEST_F(CreaturesMgrTest, RanksEveryTenthOfASecondAndUpdatesEveryCreatureOncePerFrame) {
    CreaturesMove_G* a = At(Vec3f(0, 0, 5));
    CreaturesMove_G* b = At(Vec3f(0, 0, 8));
    ASSERT_TRUE(a && b);
    // The timer serves as a probe. Each update takes the frame time off it, so what is missing
    // from 100 tells how much time the creature was given, and a double update in one frame would
    // show.
    a->SkelCheckTimer = b->SkelCheckTimer = 100.0f;
    // The first frame ranks at once, then one ranking per 0.1 s of frames.
    Mgr.Update(0.02f);
    EXPECT_EQ(Mgr.PantRankings, 1);
    EXPECT_FLOAT_EQ(a->SkelCheckTimer, 100.0f - 0.02f);
    EXPECT_FLOAT_EQ(b->SkelCheckTimer, 100.0f - 0.02f);
    // With the first frame this makes 50 frames of 0.02 s, or 1 s in all. One ranking per 0.1 s
    // gives about ten, and the bounds of 9 and 11 leave room for rounding in the summed frame
    // times.
    for (s32 f = 1; f < 50; ++f) Mgr.Update(0.02f);
    EXPECT_GE(Mgr.PantRankings, 9);
    EXPECT_LE(Mgr.PantRankings, 11);
    EXPECT_NEAR(a->SkelCheckTimer, 100.0f - 1.0f, 1e-3f);
    // A game that does not run (no logic agent, or a cutscene playing): nothing at all.
    Mgr.Runs = false;
    const s32 before = Mgr.PantRankings;
    for (s32 f = 0; f < 20; ++f) Mgr.Update(0.02f);
    EXPECT_EQ(Mgr.PantRankings, before);
    EXPECT_NEAR(a->SkelCheckTimer, 100.0f - 1.0f, 1e-3f);
}

TEST_F(CreaturesMgrTest, WithoutALogicAgentTheGameDoesNotRun) {
    CreaturesMgr_G real;
    real.Init();
    CreaturesMove_G* a = At(Vec3f(0, 0, 5));
    ASSERT_NE(a, nullptr);
    a->SkelCheckTimer = 100.0f;
    // Half a second is well past the 0.1 s interval, and a first frame would rank at once anyway,
    // so only the refusal to run can explain a count of zero.
    real.Update(0.5f);
    EXPECT_EQ(real.PantRankings, 0);
    EXPECT_EQ(a->SkelCheckTimer, 100.0f);
}

TEST_F(CreaturesMgrTest, ACreatureOutsideTheViewRanksBehindAFartherVisibleOne) {
    CreaturesMove_G* behind = At(Vec3f(0, 0, -12));
    CreaturesMove_G* visible = At(Vec3f(0, 0, 36));
    ASSERT_TRUE(behind && visible);
    Mgr.RankByDistance(Vec3f(0, 0, 0), Camera());
    EXPECT_FLOAT_EQ(visible->ManagerData, 36.0f);
    // The creature at -12 is nearer in plain distance, but with the camera its key comes out as
    // 37, just past the visible one's 36, which puts it second.
    EXPECT_FLOAT_EQ(behind->ManagerData, 37.0f);
    EXPECT_EQ(visible->CloseEnemyRank, 1);
    EXPECT_EQ(behind->CloseEnemyRank, 2);
    // Without a camera object the view test is left out: the plain distances.
    Mgr.RankByDistance(Vec3f(0, 0, 0), nullptr);
    EXPECT_EQ(behind->CloseEnemyRank, 1);
    EXPECT_EQ(visible->CloseEnemyRank, 2);
    // The key is written afresh by each ranking: the 37 from the camera pass does not linger.
    EXPECT_FLOAT_EQ(behind->ManagerData, 12.0f);
}

TEST_F(CreaturesMgrTest, PlayersHiddenAndInactiveCreaturesGetNoNewRank) {
    CreaturesMove_G* near = At(Vec3f(0, 0, 1));
    CreaturesMove_G* hidden = At(Vec3f(0, 0, 2));
    CreaturesMove_G* inactive = At(Vec3f(0, 0, 3));
    CreaturesMove_G* player = At(Vec3f(0, 0, 4), "Player_G");
    CreaturesMove_G* far = At(Vec3f(0, 0, 9));
    ASSERT_TRUE(near && hidden && inactive && player && far);
    hidden->FastNode->EnableFlag(NODE_HIDDEN);
    inactive->CurrentState = INACTIVE;
    // With five creatures no ranking could hand out 77, so finding it afterwards proves that the
    // field was not written.
    for (CreaturesMove_G* m : {hidden, inactive, player}) m->CloseEnemyRank = 77;
    Mgr.RankByDistance(Vec3f(0, 0, 0), nullptr);
    EXPECT_EQ(near->CloseEnemyRank, 1);
    // The far creature is second, not fifth: those skipped use up no rank number.
    EXPECT_EQ(far->CloseEnemyRank, 2);
    for (CreaturesMove_G* m : {hidden, inactive, player}) EXPECT_EQ(m->CloseEnemyRank, 77);
}

TEST_F(CreaturesMgrTest, WithoutAPlayerTheDistanceRanksStayAndTheTimeRankingRuns) {
    CreaturesMove_G* a = At(Vec3f(0, 0, 1));
    CreaturesMove_G* b = At(Vec3f(0, 0, 2));
    ASSERT_TRUE(a && b);
    // Ranks 5 and 6 cannot come from ranking two creatures, so they show whether the distance pass
    // wrote anything.
    a->CloseEnemyRank = 5;
    b->CloseEnemyRank = 6;
    a->TimeInState = 3.0f;
    b->TimeInState = 1.0f;
    Mgr.Update(0.02f);
    EXPECT_EQ(Mgr.DistRankings, 0);
    EXPECT_EQ(a->CloseEnemyRank, 5);
    EXPECT_EQ(b->CloseEnemyRank, 6);
    EXPECT_EQ(Mgr.PantRankings, 1);
    // PantValue is the sort key taken from TimeInState. Ranks rise with it, so 1.0 gets rank 1 and
    // 3.0 gets rank 2.
    EXPECT_EQ(a->PantValue, 3.0f);
    EXPECT_EQ(a->PantRank, 2);
    EXPECT_EQ(b->PantRank, 1);
}

TEST_F(CreaturesMgrTest, ThePlayersAreLeftOutOfTheTimeRanking) {
    CreaturesMove_G* a = At(Vec3f(0, 0, 1));
    CreaturesMove_G* p = At(Vec3f(0, 0, 2), "Player_G");
    ASSERT_TRUE(a && p);
    p->PantRank = 9;
    // Calling the ranking directly bypasses the cadence and the CanRun test in Update.
    Mgr.SortCreaturePant(0.0f);
    EXPECT_EQ(a->PantRank, 1);
    EXPECT_EQ(p->PantRank, 9);
}

TEST(CreaturesMgrCallback, ComparesTimesInState) {
    CreaturesMove_G x, y;
    // The callback receives the addresses of table slots, as qsort passes them, hence pointers to
    // pointers. It reads PantValue, not TimeInState.
    CreaturesMove_G* px = &x;
    CreaturesMove_G* py = &y;
    struct Case {
        f32 a, b;
        s32 want;
    } cases[] = {{1.0f, 1.0f, 0}, {2.0f, 1.0f, 1}, {1.0f, 2.0f, -1}, {0.0f, -0.0f, 0}};
    for (const Case& c : cases) {
        x.PantValue = c.a;
        y.PantValue = c.b;
        EXPECT_EQ(CreaturesMgr_G::CreaturesSortPantCallback(&px, &py), c.want) << c.a << " " << c.b;
    }
}

// The distance sort against the standard sort by key, for 1,024 keys in four orders.
TEST(CreaturesMgrSort, SortsLikeTheStandardSortForEveryKeyOrder) {
    constexpr s32 n = 1024;
    // The vector is never resized after this, so the pointers gathered below stay valid. Sorting
    // moves those pointers and leaves the movers in place.
    std::vector<CreaturesMove_G> movers(n);
    // The fixed seed repeats the same keys on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<f32> dist(0.0f, 200.0f);
    const char* orders[] = {"random", "sorted", "reversed", "equal", "few"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        for (s32 i = 0; i < n; ++i) {
            f32 k = dist(rng);
            if (std::string(order) == "sorted") k = static_cast<f32>(i) * 0.5f;
            if (std::string(order) == "reversed") k = static_cast<f32>(n - i);
            if (std::string(order) == "equal") k = 12.5f;
            if (std::string(order) == "few") k = static_cast<f32>(i % 3);
            movers[i].ManagerData = k;
        }
        std::vector<CreaturesMove_G*> table, reference;
        for (CreaturesMove_G& m : movers) table.push_back(&m);
        // The copy is taken before sorting, so both sorts start from the same order.
        reference = table;
        CreaturesMgr_G::SortCreatureDistTab(n, table.data());
        std::sort(reference.begin(), reference.end(),
                  [](const CreaturesMove_G* a, const CreaturesMove_G* b) { return a->ManagerData < b->ManagerData; });
        // Keys are compared rather than pointers, because movers with equal keys may end up in a
        // different order in each sort.
        for (s32 i = 0; i < n; ++i) ASSERT_EQ(table[i]->ManagerData, reference[i]->ManagerData) << i;
        // Every mover is still there once.
        std::vector<CreaturesMove_G*> a = table, b = reference;
        // Ordering both tables by address makes them equal only if they hold the same movers. With
        // equal keys, a lost or doubled pointer would pass the key check above.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
    // Short tables, down to none.
    for (s32 len : {0, 1, 2, 7, 8, 9}) {
        std::vector<CreaturesMove_G*> t;
        for (s32 i = 0; i < len; ++i) {
            // Keys run from len down to 1, so each table of two or more starts fully reversed.
            movers[i].ManagerData = static_cast<f32>(len - i);
            t.push_back(&movers[i]);
        }
        CreaturesMgr_G::SortCreatureDistTab(len, t.data());
        for (s32 i = 1; i < len; ++i) EXPECT_LE(t[i - 1]->ManagerData, t[i]->ManagerData) << len;
    }
}

TEST_F(CreaturesMgrTest, MoreCreaturesThanTheTablesAreReportedAndTheFirstOnesRanked) {
    constexpr s32 n = 1100;
    std::vector<CreaturesMove_G*> movers;
    for (s32 i = 0; i < n; ++i) {
        // Creature 0 is the farthest at 1100 and the last made the nearest at 1. The 76 beyond the
        // limit are therefore the nearest ones, which shows that the cut follows the order of
        // creation and not distance.
        CreaturesMove_G* m = At(Vec3f(0, 0, static_cast<f32>(n - i)));
        ASSERT_NE(m, nullptr);
        m->TimeInState = static_cast<f32>(i);
        // Ranks start at 1, so -1 marks a creature that no ranking reached.
        m->CloseEnemyRank = m->PantRank = -1;
        movers.push_back(m);
    }
    // The capture starts after the creatures are made, and the two records expected are one from
    // each ranking.
    AssertCapture reports;
    Mgr.RankByDistance(Vec3f(0, 0, 0), nullptr);
    Mgr.SortCreaturePant(0.0f);
    ASSERT_EQ(reports.records.size(), 2u);
    for (const AssertRecord& r : reports.records) {
        EXPECT_EQ(r.expression, "nbag<=1024");
        EXPECT_EQ(r.message, "Augmenter nombre maxi de créatures");
    }
    // The first 1,024 are ranked among themselves, the rest keep their ranks.
    for (s32 i = 0; i < n; ++i) {
        if (i < CreaturesMgr_G::kMaxRanked) {
            // Distance falls as i grows while time in state rises, so the two ranks run opposite
            // ways: creature 0 gets 1024 and 1, creature 1023 gets 1 and 1024.
            EXPECT_EQ(movers[i]->CloseEnemyRank, CreaturesMgr_G::kMaxRanked - i) << i;
            EXPECT_EQ(movers[i]->PantRank, i + 1) << i;
        } else {
            EXPECT_EQ(movers[i]->CloseEnemyRank, -1) << i;
            EXPECT_EQ(movers[i]->PantRank, -1) << i;
        }
    }
}
}  // namespace
