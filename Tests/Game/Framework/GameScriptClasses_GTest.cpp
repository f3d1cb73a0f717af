// The game's script classes: their rows after the engine's, and the release of their tables.
#include "Game/Framework/GameScriptClasses_G.h"

#include <set>
#include <typeinfo>

#include <gtest/gtest.h>

#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"

#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

#include "Game/Framework/LevelAgent_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Items/IT_BallWalk_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Support/ProgramState.h"

namespace {

class GameScriptClasses : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        RegisterClasses();
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
    }
    void TearDown() override {
        // The managers Init made are held by the script manager until the registry lets them go.
        for (u32 i = 0; i < Reg().GetCapacity(); ++i)
            if (Reg().GetRecord(i).ObjPtr) Reg().DeleteHandle(Reg().GetRecordHandle(i));
        gData.ScriptMgr = nullptr;
        delete scripts;
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    ClassManager_Z& Reg() { return *gData.ClassMgr; }
    // Shut, after deleting the level agent that Init made and collecting its level manipulator (the
    // game lets both go with the level).
    void ShutScripts() {
        if (scripts->GetLevelAgent().IsValid()) Reg().DeleteHandle(scripts->GetLevelAgent());
        Reg().CheckHandles();
        scripts->Shut();
    }
    s32 Used(ABC_ScriptManager::Pool_Z pool) const { return scripts->GetNbUsed(pool); }
    // Gives a row's table two categories of one behaviour holder each, from the manager's pools.
    void FillTable(s32 row) {
        ABC_CategoryHolder* second = ABC_Agent::GetNewCategoryHolder();
        ABC_CategoryHolder* first = ABC_Agent::GetNewCategoryHolder();
        ASSERT_TRUE(first && second);
        first->Next = second;
        first->Public = ABC_Agent::GetNewBehaviorHolder();
        second->Private = ABC_Agent::GetNewBehaviorHolder();
        ABC_SetCategoryTable(*GameScriptClassCategories(row), first);
    }
    ScriptManager_G* scripts = nullptr;
};

TEST_F(GameScriptClasses, TheRowsFollowTheEngineScriptClassesInOrder) {
    const s32 before = Reg().GetNbClasses();
    scripts->Init();
    const s32 streamAgent = Reg().GetClassIndex(Name_Z("StreamAgent_Z"));
    ASSERT_GE(streamAgent, before);
    const s32 first = Reg().GetClassIndex(Name_Z("BaseAgent_G"));
    EXPECT_GT(first, streamAgent);
    EXPECT_EQ(Reg().GetNbClasses(), first + GAME_SCRIPT_CLASS_COUNT);
    std::set<u32> names;
    for (s32 i = 0; i < GAME_SCRIPT_CLASS_COUNT; ++i) {
        SCOPED_TRACE(GetGameScriptClassName(i));
        EXPECT_EQ(Reg().GetClassRec(first + i).ClassName, Name_Z(GetGameScriptClassName(i)));
        EXPECT_EQ(Reg().GetClassRec(first + i).ParentName, Name_Z(GetGameScriptClassParent(i)));
        EXPECT_TRUE(names.insert(Name_Z(GetGameScriptClassName(i)).ID).second);
    }
    const struct {
        s32 row;
        const char* name;
        const char* parent;
    } rows[] = {{0, "BaseAgent_G", "LodAgent_Z"},         {26, "P_L_WASH2", "P_L_WASH"},
                {45, "CameraAgent_G", "CameraAgent_Z"},   {51, "StreamGameAgent_G", "StreamAgent_Z"},
                {88, "LightVolAnimatedAgent_Z", "AnimatedAgent_Z"}, {99, "QivraneAgent", "MovingAgent_Z"}};
    for (const auto& r : rows) {
        EXPECT_STREQ(GetGameScriptClassName(r.row), r.name);
        EXPECT_STREQ(GetGameScriptClassParent(r.row), r.parent);
    }
    EXPECT_EQ(GetGameScriptClassName(GAME_SCRIPT_CLASS_COUNT), nullptr);
    // The human-seen volume is a detect volume of its own class.
    const BaseObject_ZHdl seen = scripts->NewAgent(Name_Z("HumanSeenVolumeAgent_G"), nullptr);
    EXPECT_NE(dynamic_cast<HumanSeenVolumeAgent_G*>(seen.GetPtr()), nullptr);
    EXPECT_NE(dynamic_cast<DetectVolumeAgent_G*>(scripts->NewAgent(Name_Z("DetectVolumeAgent_G"), nullptr).GetPtr()), nullptr);
    // The delayed-start volumes are made from their rows.
    const BaseObject_ZHdl delayed = scripts->NewAgent(Name_Z("VolumeDelayedStart_G"), nullptr);
    EXPECT_NE(dynamic_cast<VolumeDelayedStart_G*>(delayed.GetPtr()), nullptr);
    Reg().DeleteHandle(delayed);
    // The level's own agents are made from their rows.
    const BaseObject_ZHdl level = Reg().NewObject("LevelAgent_G");
    EXPECT_NE(dynamic_cast<LevelAgent_G*>(level.GetPtr()), nullptr);
    Reg().DeleteHandle(level);
    // The rafts are made from theirs, each of its own class.
    const struct {
        const char* name;
        const std::type_info& type;
    } rafts[] = {{"V_RAFT", typeid(V_RAFT)}, {"V_Book", typeid(V_Book)}, {"V_RAFTM", typeid(V_RAFTM)},
                 // The levels' walking balls too (before, the row made a bare moving agent, so a
                 // placed ball was listed nowhere and nobody could get on it).
                 {"IT_BallWalk_G", typeid(IT_BallWalk_G)}};
    for (const auto& r : rafts) {
        const BaseObject_ZHdl agent = Reg().NewObject(r.name);
        BaseObject_Z* a = agent.GetPtr();
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_TRUE(typeid(*a) == r.type) << r.name;
        Reg().DeleteHandle(agent);
    }
    ShutScripts();
}

TEST_F(GameScriptClasses, ShutReleasesEveryHolderAndLeavesTheTablesNull) {
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const s32 classes = Reg().GetNbClasses();
        const s32 holders = Used(ABC_ScriptManager::POOL_CATEGORY_HOLDER);
        const s32 members = Used(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER);
        scripts->Init();
        const s32 engineHolders = Used(ABC_ScriptManager::POOL_CATEGORY_HOLDER);
        const s32 engineMembers = Used(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER);
        // A second Init registers nothing again.
        if (cycle == 1) {
            EXPECT_EQ(Reg().GetNbClasses(), classes);
        }
        // Rows whose classes declare no behaviour of their own (a filled table replaces the row's).
        for (s32 row : {1, 44, 99}) FillTable(row);
        EXPECT_EQ(Used(ABC_ScriptManager::POOL_CATEGORY_HOLDER), engineHolders + 6);
        EXPECT_EQ(Used(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER), engineMembers + 6);
        ShutScripts();
        EXPECT_EQ(Used(ABC_ScriptManager::POOL_CATEGORY_HOLDER), holders);
        EXPECT_EQ(Used(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER), members);
        for (s32 i = 0; i < GAME_SCRIPT_CLASS_COUNT; ++i)
            EXPECT_EQ(ABC_CategoryTableOf(*GameScriptClassCategories(i)), nullptr) << i;
    }
}

}  // namespace
