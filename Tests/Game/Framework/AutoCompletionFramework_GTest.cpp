// The play-through in the game: "GetMemoryStats" formats one line per level with statistics, and
// "SetAutoCompletion" reaches the shared HUD's tool (restriction, activation).
#include <gtest/gtest.h>

#include <string>

#include "Game/Framework/AutoCompletionFramework_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Services/LevelData_G.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// Checks the memory statistics text and the start of auto-completion on a rig that supplies levels
// and a script manager. SetUp makes a HUD through the class registry, initialises its tool and
// publishes its handle to the script manager, so the start callback has a HUD to reach. That
// callback slot and the installed world are global, so TearDown restores the one and clears the
// other.
class AutoPlayGame : public ::testing::Test {
protected:
    void SetUp() override {
        Rig.Reg().RegisterClass("GlobalInGameDatas_G", "BaseObject_Z",
                                [] { return static_cast<BaseObject_Z*>(new GlobalInGameDatas_G); });
        Hud = static_cast<GlobalInGameDatas_G*>(Rig.Reg().NewObject(Name_Z("GlobalInGameDatas_G")).GetPtr());
        Hud->AutoCompletion.Init(Hud);
        *Rig.Scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(Hud->GetHandle());
        // Read before the install call, so that TearDown restores the earlier value and not one
        // the install put there.
        Saved = GameCommandServices().StartAutoCompletion;
        InstallAutoCompletionWorld();
    }
    void TearDown() override {
        GameCommandServices().StartAutoCompletion = Saved;
        AutoCompletionWorld_G::Installed = nullptr;
    }
    SaveGameRig Rig;
    GlobalInGameDatas_G* Hud = nullptr;
    void (*Saved)(s32) = nullptr;
};

TEST_F(AutoPlayGame, MemoryStatsGiveOneLinePerLevelWithStatisticsInMegabytes) {
    LevelData_G* demo = Rig.AddLevel("DEMO_WORLD", true);
    Rig.AddLevel("MENU02_WORLD", true);  // never visited: no line
    LevelData_G* course = Rig.AddLevel("COURSE_WORLD", true);
    // Sizes are bytes, printed in units of 2^20: 3u << 20 gives 3.00 and 1u << 19 gives 0.50,
    // while the matrix count is printed unchanged.
    demo->StatsValid = 1, demo->LowestFreeMem = 3u << 20, demo->LowestLargestFree = 1u << 19, demo->PeakMatrices = 812;
    course->StatsValid = 1, course->LowestFreeMem = (5u << 20) + (1u << 18), course->LowestLargestFree = 2u << 20,
    course->PeakMatrices = 40;
    char lines[8][MEMORY_STATS_LINE];
    ASSERT_EQ(MemoryStatsLines(lines, 8), 2);
    EXPECT_STREQ(lines[0], "DEMO_WORLD : 3.00 0.50 812");
    // The unvisited level was added between these two, so finding the course in lines[1] shows
    // that a skipped level leaves no gap.
    EXPECT_STREQ(lines[1], "COURSE_WORLD : 5.25 2.00 40");
    EXPECT_EQ(MemoryStatsLines(lines, 1), 1);  // held to the capacity
    EXPECT_EQ(MemoryStatsLines(nullptr, 8), 0);
}

TEST_F(AutoPlayGame, TheStartSetsTheRestrictionAndActivatesTheSharedHudsTool) {
    ASSERT_NE(GameCommandServices().StartAutoCompletion, nullptr);
    GameCommandServices().StartAutoCompletion(2);
    EXPECT_TRUE(Hud->IsAutoCompletion());
    EXPECT_EQ(Hud->AutoCompletion.LevelRestriction, 2);
    EXPECT_EQ(Hud->AutoCompletion.GetWorld(), AutoCompletionWorld_G::Installed);
}

}  // namespace
