// The mission kinds: their keywords, the class each makes, their switches after the manager's
// start, and the manager's start and reset.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "Game/MiniGames/Mission_ControlPanel.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_CookingFenworth.h"
#include "Game/MiniGames/Mission_CookingPlate.h"
#include "Game/MiniGames/Mission_CookingSoup.h"
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"
#include "Game/MiniGames/Mission_CuttingPotatoes.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/MiniGames/Mission_Multi_Collect.h"
#include "Game/MiniGames/Mission_Multi_Race.h"
#include "Game/MiniGames/Mission_Multi_Rope.h"
#include "Game/MiniGames/Mission_PreFenworthMaking.h"
#include "Game/MiniGames/Mission_PushButton.h"
#include "Game/MiniGames/Mission_Semaphore.h"
#include "Game/MiniGames/Mission_ShootTarget.h"
#include "Game/MiniGames/Mission_Wii_Crepe.h"
#include "Game/MiniGames/Mission_Wii_Fish.h"
#include "Game/MiniGames/Mission_Wii_Wash.h"
#include "Game/MiniGames/Mission_WireConnect.h"
#include "Game/Missions/Mission_Chase.h"
#include "Game/Missions/Mission_Check.h"
#include "Game/Missions/Mission_Collect.h"
#include "Game/Missions/Mission_CollectTrigger.h"
#include "Game/Missions/Mission_Colony.h"
#include "Game/Missions/Mission_Container.h"
#include "Game/Missions/Mission_Dream.h"
#include "Game/Missions/Mission_Glissade.h"
#include "Game/Missions/Mission_Global.h"
#include "Game/Missions/Mission_Goto.h"
#include "Game/Missions/Mission_MiniGame.h"
#include "Game/Missions/Mission_PushLift.h"
#include "Game/Missions/Mission_Raft.h"
#include "Game/Missions/Mission_Switch.h"
#include "Game/Missions/Mission_TimeCount.h"
#include "Game/Missions/Mission_Tutorial.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// The index is the kind's number, and kKindClasses below and the want rows further down use the
// same index, so entry 7 is GOTO here, Mission_Goto there and want[7] in the switches. The words
// are written out instead of being read from MissionNames, so a reordered or renamed entry in the
// game's table fails the test.
const char* const kKindKeywords[37] = {
    "GLOBAL",      "TUTORIAL",    "MINIGAME",   "CHECK",          "COLONY",          "COLLECT",
    "COLLECTTRIGGER", "GOTO",     "CHASE",      "TIMECOUNT",      "SWITCH",          "CONTAINER",
    "RAFT",        "DREAM",       "GLISSADE",   "MULTI_RACE",     "MULTI_COLLECT",   "MULTI_BALL",
    "MULTI_ROPE",  "WII_FISH",    "WII_WASH",   "WII_CREPE",      "HEIST",           "COOKINGCAKE",
    "COOKINGSOUP", "COOKINGSOUPYESNO", "PUSHLIFT", "PUSHBUTTON",  "SEMAPHORE",       "SHOOTTARGET",
    "CONTROLPANEL", "WIRECONNECT", "CUTTINGPOTATOES", "COOKINGFENWORTH", "FENWORTHMAKING", "PREFENWORTHMAKING",
    "COOKINGPLATE"};

// Pointers, because std::type_info cannot be copied; the objects typeid refers to last until the
// program ends, so the addresses stay good.
const std::type_info* const kKindClasses[37] = {
    &typeid(Mission_Global),        &typeid(Mission_Tutorial),        &typeid(Mission_MiniGame),
    &typeid(Mission_Check),         &typeid(Mission_Colony),          &typeid(Mission_Collect),
    &typeid(Mission_CollectTrigger), &typeid(Mission_Goto),           &typeid(Mission_Chase),
    &typeid(Mission_TimeCount),     &typeid(Mission_Switch),          &typeid(Mission_Container),
    &typeid(Mission_Raft),          &typeid(Mission_Dream),           &typeid(Mission_Glissade),
    &typeid(Mission_Multi_Race),    &typeid(Mission_Multi_Collect),   &typeid(Mission_Multi_Ball),
    &typeid(Mission_Multi_Rope),    &typeid(Mission_Wii_Fish),        &typeid(Mission_Wii_Wash),
    &typeid(Mission_Wii_Crepe),     &typeid(Mission_Heist),           &typeid(Mission_CookingCake),
    &typeid(Mission_CookingSoup),   &typeid(Mission_CookingSoupYesNo), &typeid(Mission_PushLift),
    &typeid(Mission_PushButton),    &typeid(Mission_Semaphore),       &typeid(Mission_ShootTarget),
    &typeid(Mission_ControlPanel),  &typeid(Mission_WireConnect),     &typeid(Mission_CuttingPotatoes),
    &typeid(Mission_CookingFenworth), &typeid(Mission_FenworthMaking), &typeid(Mission_PreFenworthMaking),
    &typeid(Mission_CookingPlate)};

// The 13 switches of a kind, in field order.
std::vector<s32> KindSwitches(const MissionInfo_G& i) {
    // Returned as one flat vector so that EXPECT_EQ compares and prints all the switches at once.
    // The order must stay that of the column heading above the expected rows: Priority is column
    // 0, BestScoresSaved column 12.
    return {i.Priority,          i.Global,         i.KeepOpenedOnReset,  i.AutoStart,
            i.HideVolumeSons,    i.AskSaveAfterSuccess, i.RestartWhenReentered, i.StartEvenIfWon,
            i.ForAutoCompletion, i.CountsForAllMissions, i.OnRadar,      i.RadarHidesWon,
            i.BestScoresSaved};
}
}  // namespace

// The loop runs to the game's own count while the tables here hold 37 entries, so a new kind needs
// a new entry in both tables and in the expected switches.
TEST(MissionKinds, TheKeywordsAreTheThirtySevenInKindOrder) {
    for (s32 k = 0; k < MISSION_NB_TYPES; ++k) {
        EXPECT_STREQ(MissionNames[k], kKindKeywords[k]) << k;
        EXPECT_STREQ(MissionKindName(k), kKindKeywords[k]);
    }
    // 37 is one past the last kind (COOKINGPLATE, 36) and 38 is MISSION_TYPE_NONE, so the two ends
    // of that gap are both asked, along with a negative and a far number.
    for (s32 k : {-1, 37, 38, 1000}) EXPECT_EQ(MissionKindName(k), nullptr) << k;
    EXPECT_EQ(MISSION_TYPE_NONE, 38);
}

TEST(MissionKinds, EachKindMakesItsClassAndCreatesItOnce) {
    for (s32 k = 0; k < MISSION_NB_TYPES; ++k) {
        // The counter is static and keeps running from one test to the next, so only its
        // difference across the call means anything.
        const s32 creates = MissionTemplate_G::CreateCalls;
        MissionTemplate_G* m = reinterpret_cast<MissionTemplate_G*>(1);
        MissionManager_G::AllocMission(k, &m);
        // An assertion that ends the test, since the lines below dereference the pointer.
        ASSERT_NE(m, nullptr) << k;
        // typeid on the dereferenced pointer gives the class really made, not the static type
        // MissionTemplate_G, so a kind that makes its neighbour's class or the plain base is
        // caught.
        EXPECT_EQ(typeid(*m), *kKindClasses[k]) << k;
        EXPECT_EQ(m->Type, k);
        EXPECT_EQ(MissionTemplate_G::CreateCalls, creates + 1) << k;
        const bool multi = dynamic_cast<Mission_MultiTemplate_G*>(m) != nullptr;
        // The multiplayer kinds must stay one unbroken run, positions 15 to 18 in the tables
        // above; a kind from outside the run that derives from Mission_MultiTemplate_G fails here
        // as well.
        EXPECT_EQ(multi, k >= MISSION_TYPE_MULTI_RACE && k <= MISSION_TYPE_MULTI_ROPE) << k;
        // The mission was never appended to a manager's list, so the test owns it.
        delete m;
    }
    for (s32 k : {38, 37, -1}) {
        // The pointer starts as a non-null dummy, so finding null afterwards proves that
        // AllocMission wrote it for an unknown kind and did not just leave it alone.
        MissionTemplate_G* m = reinterpret_cast<MissionTemplate_G*>(1);
        const s32 creates = MissionTemplate_G::CreateCalls;
        MissionManager_G::AllocMission(k, &m);
        EXPECT_EQ(m, nullptr) << k;
        EXPECT_EQ(MissionTemplate_G::CreateCalls, creates);
    }
}

// The two lookups differ for an unknown kind: MissionInfoOf still gives a usable set of defaults,
// while GetMissionInfo gives null and so has to be tested by its caller. The largest s32 would
// show up a range check that first adds to the kind.
TEST(MissionKinds, AKindOutsideTheTableReadsTheDefaults) {
    for (s32 k : {38, 37, -1, 0x7fffffff}) {
        EXPECT_EQ(KindSwitches(MissionManager_G::MissionInfoOf(k)), KindSwitches(MissionInfo_G{})) << k;
        EXPECT_EQ(MissionManager_G::GetMissionInfo(k), nullptr);
    }
}

// A suite name of its own, because GoogleTest does not let TEST and TEST_F share one, and the
// tests below need a level with a manager.
class MissionKindsLevel : public LevelObjectsTest {};

TEST_F(MissionKindsLevel, AfterTheStartEachKindHoldsItsOwnSwitches) {
    // Spoil the table, then start a manager again: it writes every kind back.
    for (s32 k = 0; k < MISSION_NB_TYPES; ++k) MissionManager_G::GetMissionInfo(k)->Priority = 9;
    // No row below has priority 9, so a kind that this start failed to write back would show in
    // the comparison.
    Missions()->Init();
    //                       prio glob keep auto hide save rest even auto all  radar hidew best
    const std::vector<s32> d = {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1};
    // Every kind begins with the common row and the lines below replace those that differ. Kinds
    // 2, 6, 8, 11, 22, 26 and 28 are not replaced and keep it.
    std::vector<std::vector<s32>> want(37, d);
    // The one row with the Global switch; its priority 0 is below the common 1.
    want[0] = {0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1};
    want[1] = {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0};
    // CHECK stays open on a reset but is left out of auto-completion, the count of all missions,
    // the radar and the best scores.
    want[3] = {0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    // COLONY and COLLECT share priority 0 and may start again after being won, and neither is on
    // the radar.
    want[4] = want[5] = {0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1};
    want[7] = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1};
    // TIMECOUNT is the one kind restarted when re-entered, and it does not ask for a save after
    // success.
    want[9] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    want[10] = {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0};
    want[12] = want[13] = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1};
    want[14] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1};
    // The multiplayer run starts by itself, even if already won, and counts for all missions but
    // not for auto-completion.
    for (s32 k = 15; k <= 18; ++k) want[k] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1};
    for (s32 k = 19; k <= 21; ++k) want[k] = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1};
    // Priority 2 puts these above the common 1 when the manager picks the current mission; the
    // next line's kinds have it too but do not hide the volume's sons.
    for (s32 k : {23, 24, 25, 27, 32, 29}) want[k] = {2, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1};
    for (s32 k : {30, 31, 36}) want[k] = {2, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1};
    for (s32 k : {33, 34, 35}) want[k] = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1};
    for (s32 k = 0; k < MISSION_NB_TYPES; ++k)
        EXPECT_EQ(KindSwitches(MissionManager_G::MissionInfoOf(k)), want[k]) << MissionNames[k];
}

TEST_F(MissionKindsLevel, TheStartLeavesOneRunningLevelMissionAndTheResetKeepsTheList) {
    MissionManager_G* m = Missions();
    ASSERT_NE(m, nullptr);
    // Must hold before GetMission(0) is used below.
    ASSERT_EQ(m->GetNbMissions(), 1);
    MissionTemplate_G* global = m->GetMission(0);
    EXPECT_EQ(typeid(*global), typeid(Mission_Global));
    EXPECT_EQ(global->Type, MISSION_TYPE_GLOBAL);
    EXPECT_TRUE(global->Running);
    EXPECT_EQ(global->GetMissionVolume(), nullptr);
    EXPECT_EQ(global->MissionDef, nullptr);
    EXPECT_EQ(global->RunningTime, 0.0f);
    // The level mission does not count as a mission in progress.
    EXPECT_FALSE(m->IsMissionInProgress());

    Launch(LAUNCHER_CHAMPIONSHIP);
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO);
    // From here to the freeze, each piece of waiting state gets a value other than its resting
    // one, so the checks after Reset can tell cleared from never set.
    m->SetPendingMenu(def, MENU_GAMEWON);
    m->SetPendingFailure(def);
    m->SetPendingGameWon(def);
    m->LeavingRecord = m->RestartRecord = def;
    m->SetEndFlowInProgress(true);
    m->SetFreezeAllRunningTimes(true);
    m->Reset();
    EXPECT_EQ(m->GetNbMissions(), 1);
    // The same object, not a fresh one: the reset neither deletes nor remakes the level mission.
    EXPECT_EQ(m->GetMission(0), global);
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_CHAMPIONSHIP);
    EXPECT_EQ(m->LeavingRecord, nullptr);
    EXPECT_EQ(m->RestartRecord, def);  // only the start clears it
    EXPECT_EQ(m->PendingMenuRecord, nullptr);
    EXPECT_EQ(m->PendingFailureRecord, nullptr);
    EXPECT_EQ(m->PendingGameWonRecord, nullptr);
    // The menu type has no empty value; at rest it is MENU_MISSION_SUCCESS, so this shows that the
    // MENU_GAMEWON given above was dropped.
    EXPECT_EQ(m->PendingMenuType, MENU_MISSION_SUCCESS);
    // IsFreezed follows the end flow, which the reset clears; the frozen running times checked
    // last are a separate flag, and it survives.
    EXPECT_FALSE(m->IsFreezed());
    EXPECT_FALSE(m->ForbidLoadingScreenOnce);
    EXPECT_TRUE(m->AreRunningTimesFrozen());  // kept by the reset
}
