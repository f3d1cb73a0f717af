// The demo level's exit to the course on the game's own level flow, run in-process: the hero at the
// doorway's change-level volume asks the change-level question (pause menu 9, its parameters naming
// the volume by its id and the course by its index); the yes answer, given as the question's dialog
// gives it (PrepareForNextLevel, the level agent's "PlayLevel", the story launch, the pause ended),
// starts the course, whose own exit back to the demo level is then registered. Before that, the
// door the condition volume hides while the check mission is not won shows once it is.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/ConditionVolumeAgent_G.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"

namespace {
constexpr u32 kExitsDoorAt = 85, kExitsAskAt = 90, kExitsYesAt = 100, kExitsCheckAt = 400;

struct ExitsFlowSeen {
    bool Exit = false;        // the demo level's exit to the course was registered
    s32 Menu = -1;            // the menu the entry opened
    s32 Words[4] = {0, 0, 0, 0};
    bool IdNamesTheExit = false;
    bool Paused = false;      // the question holds the game
    char Level[32] = {};      // the current level once the answer has run
    bool ExitBack = false;    // the course's exit to the demo level is registered
    bool DoorFound = false, DoorHiddenBefore = false, DoorHiddenAfter = true;  // the check mission's door
};
ExitsFlowSeen g_ExitsSeen;

ChangeLevelVolumeAgent_G* ExitsTo(const char* level) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    for (u32 i = 0; scripts && i < ChangeLevelVolumeAgent_G::Instances().GetSize(); ++i) {
        ChangeLevelVolumeAgent_G* v = ChangeLevelVolumeAgent_G::Instances()[i];
        const LevelData_G* l = v ? static_cast<const LevelData_G*>(scripts->GetLevelData(v->LevelIndex)) : nullptr;
        if (l && !std::strcmp(l->LevelName, level)) return v;
    }
    return nullptr;
}

MenuManager_G* ExitsMenus() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LogicAgent_G* logic = scripts ? static_cast<const LogicAgent_G*>(scripts->GetGameLogicAgent()) : nullptr;
    return logic ? logic->GetMenuManager() : nullptr;
}

void ExitsRetrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    ScriptManager_G* scripts = ScriptManager_G::Get();
    ExitsFlowSeen& s = g_ExitsSeen;
    if (count == kExitsDoorAt && scripts && gData.GameMgr && gData.GameMgr->GetNbGames() > 0) {
        // The door the condition volume shows once the check mission is won: its OK_UNHIDE child's
        // first node parameter.
        const Node_Z* door = nullptr;
        ConditionVolumeAgent_G* cond = ConditionVolumeAgent_G::STC_Instances().GetSize() ? ConditionVolumeAgent_G::STC_Instances()[0] : nullptr;
        const Node_Z* node = cond ? static_cast<const Node_Z*>(cond->GetNode().GetPtr()) : nullptr;
        for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son && !door; son = son->GetNext())
            if (son->GetName() == Name_Z("OK_UNHIDE"))
                if (auto* vol = dynamic_cast<CollisionVol_Z*>(son->GetObject())) door = static_cast<const Node_Z*>(vol->GetNodeParam(0).GetPtr());
        s.DoorFound = door != nullptr;
        s.DoorHiddenBefore = door && (door->GetFlag() & NODE_HIDDEN);
        LevelData_G* demo = scripts->GetLevelData("DEMO_WORLD");
        LevelAdvancement_G* progress = demo ? demo->GetAdvancement() : nullptr;
        if (MissionDef_G* check = progress ? progress->GetMission(MISSION_TYPE_CHECK, 0) : nullptr) check->SetWon(true, false);
        scripts->CheckUnlock(false);
        s.DoorHiddenAfter = door && (door->GetFlag() & NODE_HIDDEN);
    }
    if (count == kExitsAskAt && scripts) {
        // The hero at the doorway: the exit's entry.
        ChangeLevelVolumeAgent_G* exit = ExitsTo("COURSE_WORLD");
        Player_G* hero = scripts->GetMainPlayer(0);
        s.Exit = exit != nullptr;
        if (exit && hero) exit->Entering(Agent_ZHdl(hero->GetHandle()));
        if (MenuManager_G* menus = ExitsMenus()) {
            s.Menu = menus->GetCurrentMenu();
            for (s32 i = 0; i < 4; ++i) s.Words[i] = menus->GetMenuParams()->Words[i];
            s.IdNamesTheExit = exit && MissionRegistry_G::FindChangeLevelVolume(s.Words[0]) == exit;
        }
        s.Paused = gData.ScriptMgr && gData.ScriptMgr->Paused;
    }
    if (count == kExitsYesAt && scripts) {
        // Yes, as the question's dialog answers it.
        ChangeLevelVolumeAgent_G* exit = MissionRegistry_G::FindChangeLevelVolume(s.Words[0]);
        LevelAgent_G* level = static_cast<LevelAgent_G*>(scripts->GetLevelAgent());
        if (exit && level) {
            exit->PrepareForNextLevel();
            level->LaunchCurrent(s.Words[1]);
            MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        }
        if (LogicAgent_G* logic = static_cast<LogicAgent_G*>(scripts->GetGameLogicAgent())) logic->StopPauseGame();
    }
    if (count == kExitsCheckAt && scripts) {
        const LevelData_G* current = scripts->GetCurrentLevelData();
        if (current) std::snprintf(s.Level, sizeof s.Level, "%s", static_cast<const char*>(current->LevelName));
        s.ExitBack = ExitsTo("DEMO_WORLD") != nullptr;
    }
    if (count == kExitsCheckAt + 2) OSHostPressPower();
}
}  // namespace

TEST(DemoExitsFlow, TheDoorwayAsksTheQuestionAndTheYesAnswerStartsTheCourse) {
    progrun::DiscCopy disc("exits_flow",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                           "AddLevel DEMO_WORLD DEMO 0 1\nAddLevel COURSE_WORLD COURSE 0 2\nSouRCe PLAYDEMO.VSC\n");
    g_ExitsSeen = ExitsFlowSeen();
    ResetProgramState();
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    DVDHostSetRoot(disc.root.string());
    StreamManager_Z::SetFrameWaitsForThread(true);
    VIHostSetRetraceHook(ExitsRetrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    delete gData.Cons;
    gData.Cons = nullptr;
    ResetProgramState();

    const ExitsFlowSeen& s = g_ExitsSeen;
    ASSERT_TRUE(s.Exit);
    EXPECT_EQ(s.Menu, CHANGE_LEVEL_QUESTION_MENU);
    EXPECT_TRUE(s.IdNamesTheExit);
    EXPECT_EQ(s.Words[1], 2);  // the course, the third declared level
    EXPECT_EQ(s.Words[2], 0);
    EXPECT_EQ(s.Words[3], -1);
    EXPECT_TRUE(s.Paused);
    EXPECT_STREQ(s.Level, "COURSE_WORLD");
    EXPECT_TRUE(s.ExitBack);
    ASSERT_TRUE(s.DoorFound);
    EXPECT_TRUE(s.DoorHiddenBefore);
    EXPECT_FALSE(s.DoorHiddenAfter);
}
