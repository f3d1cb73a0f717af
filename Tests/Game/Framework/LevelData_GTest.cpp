// The level data: a new level's check missions, the music choice by running mission kinds, the
// cutscene index, the material-library and briefing lines, and the refused library lines.
#include "Game/Services/LevelData_G.h"

#include <gtest/gtest.h>

#include "Game/Missions/MissionManager_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Checks one LevelData_G, the level DOCK, through both ways it issues console commands. Lines run
// at once reach RecordRun, which stores their text in this list, while queued lines stay in the
// console and are read with Queued(). The mission manager is replaced by a double whose running
// kinds are bits of a static mask, and a stub object stands for loaded materials. The list and the
// mask outlive a test, so SetUp clears both before it declares the levels.
std::vector<std::string> g_RunLines;

bool RecordRun() {
    std::string line;
    // Parameter 0 is the command name itself, so the rebuilt text can be compared with a whole
    // console line.
    for (s32 i = 0; i < gData.Cons->GetNbParam(); ++i) {
        if (i) line += ' ';
        line += gData.Cons->GetParamStr(static_cast<u32>(i));
    }
    g_RunLines.push_back(line);
    return true;
}

struct KindMissions : MissionManager_G {
    static BaseObject_Z* New() { return new KindMissions; }
    static inline u64 Running = 0;  // one bit per kind
    bool IsMissionActive(s32 type, MissionTemplate_G** mission) override {
        // The out pointer is cleared even when the kind is running, so a caller learns that a
        // mission is active but gets no mission object.
        if (mission) *mission = nullptr;
        return (Running >> type) & 1;
    }
};

// An empty object is enough here, because the loaded check is driven by the object's class and
// name.
struct MaterialObjStub : BaseObject_Z {
    static BaseObject_Z* New() { return new MaterialObjStub; }
};

class LevelDataTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        g_RunLines.clear();
        KindMissions::Running = 0;
        gData.ClassMgr->RegisterClass("KindMissions", "BaseObject_Z", &KindMissions::New);
        gData.ClassMgr->RegisterClass("MaterialObj_Z", "BaseObject_Z", &MaterialObjStub::New);
        *scripts->GetMissionManager() = gData.ClassMgr->NewObject("KindMissions");
        // These two commands are bound to the recorder, so freeing a library at once leaves a
        // trace without removing anything.
        for (const char* c : {"RemoveMaterialLib", "CheckHandles"}) console.AddCommand(c, &RecordRun, "");
        DeclareLevels();
        level = Level("DOCK");
        ASSERT_NE(level, nullptr);
    }
    LevelData_G* level = nullptr;
};

TEST_F(LevelDataTest, ANewLevelHoldsTwentyFourOpenedCheckMissions) {
    LevelAdvancement_G* adv = level->GetAdvancement();
    ASSERT_NE(adv, nullptr);
    ASSERT_EQ(adv->GetNbMission(), 24);
    for (s32 n = 0; n < 24; ++n) {
        const MissionDef_G* m = adv->GetMissionId(n);
        EXPECT_EQ(m->Type, 3) << n;
        // Numbers match positions, so a lookup by type 3 and number n must return the very object
        // stored at index n.
        EXPECT_EQ(m->Number, n);
        EXPECT_TRUE(m->IsOpened(true));
        EXPECT_FALSE(m->IsWon(true));
        EXPECT_EQ(level->GetMission(3, n), m);
    }
    // Numbers run from 0 to 23, so 24 is the first one without a check mission.
    EXPECT_EQ(level->GetMission(3, 24), nullptr);
    EXPECT_EQ(level->GetMissionCollect(), nullptr);
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_COLLECT1"));
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_COLONY1"));
    // Missions added by command go behind the 24 check missions, which puts these two at indices
    // 24 and 25.
    EXPECT_EQ(level->GetMissionCollect(), adv->GetMissionId(24));
    EXPECT_EQ(level->GetMissionColony(), adv->GetMissionId(25));
    EXPECT_EQ(level->GetLevelAdvancement().GetPtr(), adv);
}

TEST_F(LevelDataTest, TheMusicFollowsTheCountAndTheRunningKinds) {
    // The shifts need a 64-bit one, since bit 34 does not fit a 32-bit integer.
    const u64 heist = 1ull << 22, kind34 = 1ull << 34;
    // Track ids are 10, 20 and 30 in order. Kind 34 picks the third track and wins over kind 22,
    // which picks the second; if the wanted track is absent the choice falls back, so two tracks
    // with kind 34 give 10. N is checked against the count: 2 of 3 still gives 10, while 3 of 3
    // gives 0.
    const struct {
        s32 Count;
        u64 Running;
        s32 N;
        s32 Id;
    } cases[] = {
        {0, 0, 0, 0},          {1, 0, 0, 10},      {1, heist, 0, 10},     {1, kind34, 0, 10},
        {1, 0, 1, 0},          {2, 0, 0, 10},      {2, heist, 0, 20},     {2, kind34, 0, 10},
        {2, heist, 1, 20},     {2, heist, 2, 0},   {3, kind34, 0, 30},    {3, kind34 | heist, 0, 30},
        {3, heist, 0, 20},     {3, 0, 2, 10},      {3, kind34, 3, 0},     {3, kind34, 5, 0},
    };
    for (const auto& c : cases) {
        level->Musics.Flush();
        for (s32 i = 0; i < c.Count; ++i) level->Musics.Add(10 * (i + 1));
        KindMissions::Running = c.Running;
        EXPECT_EQ(level->GetMusicId(c.N), c.Id) << c.Count << " " << c.Running << " " << c.N;
    }
}

TEST_F(LevelDataTest, CutscenesAreFoundByName) {
    level->AddRtc("RTC_INTRO");
    level->AddRtc("RTC_END");
    EXPECT_EQ(level->GetRTCIndex(Name_Z("RTC_END")), 1);
    // The lookup ignores case, so the lower-case name finds the first entry.
    EXPECT_EQ(level->GetRTCIndex(Name_Z("rtc_intro")), 0);
    EXPECT_EQ(level->GetRTCIndex(Name_Z("RTC_NONE")), -1);
    // The playing cutscene: none while nothing plays, none for an agent without a cutscene.
    EXPECT_EQ(level->GetPlayingRTCArrayRTCIndex(nullptr), -1);
    RtcScriptAgent_G* agent = static_cast<RtcScriptAgent_G*>(gData.ClassMgr->NewObject("RtcScriptAgent_G").GetPtr());
    ASSERT_NE(agent, nullptr);
    // The static index says a cutscene plays, yet an agent that holds none must still give -1.
    RtcScriptAgent_G::PlayingRtc = 1;
    EXPECT_EQ(level->GetPlayingRTCArrayRTCIndex(agent), -1);
    EXPECT_EQ(level->GetPlayingRTCArrayRTCIndex(nullptr), -1);  // no game: no cutscene agent
    // The index is static, so it is put back before it can reach other tests.
    RtcScriptAgent_G::PlayingRtc = 0;
    level->SetRTCs("FIRST_OF_ITS_NAME_LONGER_THAN_31_CHARS", nullptr);
    EXPECT_EQ(std::string(level->FirstRtc.Get()).size(), 31u);
    // A null name leaves its side unchanged: the first name keeps the 31 characters it was cut to
    // by the call before.
    level->SetRTCs(nullptr, "SECOND");
    EXPECT_STREQ(level->SecondRtc.Get(), "SECOND");
    EXPECT_EQ(std::string(level->FirstRtc.Get()).size(), 31u);
}

TEST_F(LevelDataTest, LibrariesQueueTheirLinesAndFreeNowOrOnTheNextStep) {
    // The arguments are level, file, path prefix, lookup name and an optional number. The prefix
    // and file are joined in the load line, giving M_DOCKTEX.
    ASSERT_TRUE(Run("AddMaterialLib DOCK DOCKTEX M_ KEY 7"));
    ASSERT_TRUE(Run("AddMaterialLib DOCK \"\" M_ EMPTY"));
    ClearQueue();
    level->LoadMaterialLib(Name_Z("KEY"));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"OpenBF DATAS\\DOCKTEX", "LoadMaterialLib M_DOCKTEX", "CloseBF"}));
    ClearQueue();
    level->LoadMaterialLib(Name_Z("EMPTY"));  // no packed file
    level->LoadMaterialLib(Name_Z("NOSUCH"));
    EXPECT_TRUE(Queued().empty());

    // With true the two lines run during the call and the queue stays empty; with false, below,
    // the same two lines are queued and nothing runs.
    level->FreeMaterialLib(level->GetMaterialLib(Name_Z("KEY")), true);
    EXPECT_EQ(g_RunLines, (std::vector<std::string>{"RemoveMaterialLib M_DOCKTEX", "CheckHandles"}));
    EXPECT_TRUE(Queued().empty());
    g_RunLines.clear();
    level->FreeMaterialLib(Name_Z("KEY"), false);
    EXPECT_TRUE(g_RunLines.empty());
    EXPECT_EQ(Queued(), (std::vector<std::string>{"RemoveMaterialLib M_DOCKTEX", "CheckHandles"}));
    ClearQueue();
    level->FreeMaterialLib(Name_Z("EMPTY"), true);
    EXPECT_TRUE(g_RunLines.empty());

    // In memory once a material object is named after its packed file.
    EXPECT_FALSE(level->IsMaterialLibLoaded(Name_Z("KEY")));
    EXPECT_EQ(level->GetMaterialLibLoaded(Name_Z("KEY")), nullptr);
    // The object carries the file name DOCKTEX, not the lookup name KEY, and that is what turns
    // the answer to loaded.
    gData.ClassMgr->NewObject(Name_Z("MaterialObj_Z"), Name_Z("DOCKTEX"));
    EXPECT_TRUE(level->IsMaterialLibLoaded(Name_Z("KEY")));
    EXPECT_EQ(level->GetMaterialLibLoaded(Name_Z("KEY")), level->GetMaterialLib(Name_Z("KEY")));
    EXPECT_FALSE(level->IsMaterialLibLoaded(Name_Z("EMPTY")));
    // The cast selects the overload that takes a library pointer, which must accept null.
    EXPECT_FALSE(LevelData_G::IsMaterialLibLoaded(static_cast<const LevelMatLib_G*>(nullptr)));
}

TEST_F(LevelDataTest, TheBriefingCountsAsLoadedWithoutItsLibraryAndWaitsWhileResourcesLoad) {
    EXPECT_TRUE(level->IsMissionBriefingLoaded());
    // With no BRIEF library there is nothing to queue, but the request is still marked as pending.
    level->loadMissionBriefing();
    EXPECT_TRUE(level->BriefingPending);
    EXPECT_TRUE(Queued().empty());
    ASSERT_TRUE(Run("AddMaterialLib DOCK BRIEFLIB B_ BRIEF"));
    level->loadMissionBriefing();
    EXPECT_EQ(Queued(), (std::vector<std::string>{"OpenBF DATAS\\BRIEFLIB", "LoadMaterialLib B_BRIEFLIB", "CloseBF"}));
    ClearQueue();
    // A query that answers false leaves the pending mark set, so the caller can ask again later.
    EXPECT_FALSE(level->IsMissionBriefingLoaded());
    EXPECT_TRUE(level->BriefingPending);
    gData.ClassMgr->NewObject(Name_Z("MaterialObj_Z"), Name_Z("BRIEFLIB"));
    gData.ClassMgr->SetBigFileOpened(true);
    EXPECT_FALSE(level->IsMissionBriefingLoaded());  // resources loading
    gData.ClassMgr->SetBigFileOpened(false);
    // The query also changes state: its first true answer after the load clears the pending mark.
    EXPECT_TRUE(level->IsMissionBriefingLoaded());
    EXPECT_FALSE(level->BriefingPending);
    // The mark is set by hand to show that freeing cancels a pending request as well as queueing
    // the removal.
    level->BriefingPending = true;
    level->FreeMissionBriefing();
    EXPECT_FALSE(level->BriefingPending);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"RemoveMaterialLib B_BRIEFLIB", "CheckHandles"}));
}

TEST_F(LevelDataTest, LibraryLinesThatWouldSplitOrOverflowAreRefused) {
    AssertCapture asserts;
    // A space, a semicolon or a quote in the file or prefix would change how the console splits
    // the later line. Each of the four lines is refused when declared, with one assert and no
    // library stored.
    for (const char* bad : {"AddMaterialLib DOCK \"DOCK TEX\" M_ A", "AddMaterialLib DOCK DOCK;X M_ A",
                            "AddMaterialLib DOCK DOCKTEX \"M_ ;CheckHandles\" A", "AddMaterialLib DOCK \"D'X\" M_ A"})
        EXPECT_FALSE(Run(bad)) << bad;
    EXPECT_EQ(level->MatLibs.GetSize(), 0);
    EXPECT_EQ(asserts.records.size(), 4u);
    asserts.Clear();
    // A 64-character path: "LoadMaterialLib " + path + file reaches 80 characters.
    const std::string path(64, 'P');
    // Declaring the library succeeds, because the length matters only once a line is built: 16 +
    // 64 + 7 = 87 characters for the load.
    ASSERT_TRUE(Run("AddMaterialLib DOCK LONGLIB " + path + " LONG"));
    ClearQueue();
    level->LoadMaterialLib(Name_Z("LONG"));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(asserts.records.size(), 1u);
    // The removal line is longer still, 18 + 64 + 7 = 89 characters. Both ways of freeing refuse
    // it with one assert each, and CheckHandles is not sent alone either.
    level->FreeMaterialLib(Name_Z("LONG"), true);
    level->FreeMaterialLib(Name_Z("LONG"), false);
    EXPECT_TRUE(g_RunLines.empty());
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(asserts.records.size(), 3u);
}

}  // namespace
