// The creature manager's game: it ranks and updates only while its game has a logic agent and no
// cutscene plays.
#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/CreaturesMgr_G.h"
#include "Tests/Support/ProgramState.h"

namespace {
// Drives a creature manager by hand through three states: no logic agent, an agent present, and a
// cutscene playing. The ranking counter and the sort timer show whether an update did any work.
// The logic type adds nothing to its base and exists to be made by name through the class
// registry. The managers sit in global data, so the fixture builds them for each test and takes
// them down in a fixed order.
struct RankingLogic : LogicAgent_G {};

class CreaturesMgrGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        gData.ClassMgr->RegisterClass("RankingLogic", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new RankingLogic); });
        gData.ClassMgr->RegisterClass("Game_Z", "BaseObject_Z", &Game_Z::NewObject);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        RtcScriptAgent_G::PlayingRtc = 0;
    }
    void TearDown() override {
        RtcScriptAgent_G::PlayingRtc = 0;
        // Cleared before the objects go, so nothing run by their deletion finds the script manager
        // through gData; the manager itself is deleted after the loop.
        gData.ScriptMgr = nullptr;
        // Live objects are deleted through their handles while the class manager still exists;
        // empty records are skipped.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete scripts;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        delete gData.ManipulatorMgr;
        gData.ManipulatorMgr = nullptr;
        ResetProgramState();
    }
    ScriptManager_G* scripts = nullptr;
};

TEST_F(CreaturesMgrGameTest, RanksOnlyWithALogicAgentAndOutsideCutscenes) {
    const Game_ZHdl game(gData.ClassMgr->NewObject("Game_Z"));
    CreaturesMgr_G mgr;
    mgr.Init();
    mgr.SetGame(game);
    // No logic agent: nothing.
    mgr.Update(0.5f);
    EXPECT_EQ(mgr.PantRankings, 0);
    const LogicAgent_GHdl logic(gData.ClassMgr->NewObject("RankingLogic"));
    scripts->AddLogicAgent(logic, game);
    mgr.Update(0.02f);
    EXPECT_EQ(mgr.PantRankings, 1);
    // A cutscene plays: the timer stands and nothing ranks.
    RtcScriptAgent_G::PlayingRtc = 1;
    const f32 timer = mgr.SortTimer;
    // Twenty steps make 0.4 s, well over the 0.12 s that brings the next ranking below, so a timer
    // that kept running would show.
    for (s32 f = 0; f < 20; ++f) mgr.Update(0.02f);
    EXPECT_EQ(mgr.PantRankings, 1);
    EXPECT_EQ(mgr.SortTimer, timer);
    RtcScriptAgent_G::PlayingRtc = 0;
    for (s32 f = 0; f < 6; ++f) mgr.Update(0.02f);
    EXPECT_EQ(mgr.PantRankings, 2);
}
}  // namespace
