// A game script manager with the game's console commands registered on a console of its own, a
// world with a game, the HUD as a recording double and a logic agent that records the menus it is
// asked to open; lines are run as the console runs them and the queue is read back in run order.
// Header only, for the game command tests.
#pragma once

#include <string>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/GameHooks_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

// The HUD's screen effects, in call order.
struct CommandHudRecorder : GlobalInGameDatas_G {
    static BaseObject_Z* New() { return new CommandHudRecorder; }
    std::vector<std::string> Calls;
    void DisableFade(bool instant) override { Calls.push_back(instant ? "DisableFade 1" : "DisableFade 0"); }
    void StartFadeFromBlack(f32 t, const BaseObject_ZHdl&, s32, f32, bool, bool, bool) override {
        Calls.push_back("FromBlack " + std::to_string(t));
    }
    void StartFadeToBlack(f32 t, const BaseObject_ZHdl&, s32, f32, bool, bool, bool) override {
        Calls.push_back("ToBlack " + std::to_string(t));
    }
    void SetBlockFader(bool block) override {
        FaderBlocked = block;
        Calls.push_back(block ? "Block 1" : "Block 0");
    }
    void StartStripOn(f32 t, f32 size) override { Calls.push_back("StripOn " + std::to_string(t) + " " + std::to_string(size)); }
    void StartStripOff(s32, f32 t, const BaseObject_ZHdl&, s32, f32 size) override {
        Calls.push_back("StripOff " + std::to_string(t) + " " + std::to_string(size));
    }
    void SetBlackScreen() override { Calls.push_back("BlackScreen"); }
};

// The parameter type of the logic agents' pause, whatever record it names.
template <class R, class C, class A, class B, class P> P CommandPauseParamsOf(R (C::*)(A, B, P));
using CommandPauseParams = decltype(CommandPauseParamsOf(&LogicAgent_G::PauseGame));

// The menus an in-game logic agent is asked to open: type and the four parameter words.
struct CommandMenuRecorder : GameLogicAgent_G {
    static BaseObject_Z* New() { return new CommandMenuRecorder; }
    struct Menu {
        s32 Type;
        s32 Words[4];
    };
    std::vector<Menu> Menus;
    bool PauseGame(s32, s32 type, CommandPauseParams params) override {
        const s32* w = reinterpret_cast<const s32*>(params);
        Menus.push_back({type, {w[0], w[1], w[2], w[3]}});
        return true;
    }
};

class GameCommandTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        console.Init();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        c.RegisterClass("LogicLevel_G", "BaseObject_Z", &LogicLevel_G::NewObject);
        c.RegisterClass("DialogGroup_G", "BaseObject_Z", &DialogGroup_G::NewObject);
        c.RegisterClass("LevelAgent_G", "Agent_Z", &LevelAgent_G::NewObject);
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", &CommandHudRecorder::New);
        c.RegisterClass("CommandMenuRecorder", "Agent_Z", &CommandMenuRecorder::New);
        c.RegisterClass("MenuLogicAgent_G", "Agent_Z", &MenuLogicAgent_G::NewObject);
        c.RegisterClass("RtcScriptAgent_G", "RtcAgent_Z", &RtcScriptAgent_G::NewObject);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        RegisterUserCommand();
        ResetGameCommandState();
        ResetDebugToggles();
        GameCommandServices() = GameCommandServices_G();
        Game_Z::m_AddStartBaseName.Empty();
        RtcScriptAgent_G::PlayingRtc = 0;
    }
    void TearDown() override {
        GameCommandServices() = GameCommandServices_G();
        ResetGameCommandState();
        ResetDebugToggles();
        gData.ScriptMgr = &script;
        delete scripts;
        console.DeleteInterp();
        gData.Cons = nullptr;
        Game_Z::m_AddStartBaseName.Empty();
        RtcScriptAgent_G::PlayingRtc = 0;
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    // Runs a line as the console does; the handler's answer.
    bool Run(const std::string& line) { return console.InterpCommand(line.c_str(), 0) != 0; }
    // The queued lines in the order they will run.
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        ConsoleInterp_Z* interp = console.GetInterp();
        for (s32 i = interp ? interp->GetNbPushed() - 1 : -1; i >= 0; --i) out.push_back(interp->GetPushed(i).Text);
        return out;
    }
    void ClearQueue() { console.DeleteInterp(); }
    // A world of that name with a game on it.
    Game_Z* AddGameOn(const char* name) {
        const World_ZHdl w = NewWorld(name);
        mgr->AddGame(w, name, 1, true, Name_Z("CameraAgent_Z"));
        return GameOf(w);
    }
    CommandHudRecorder* MakeHud() {
        *scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(gData.ClassMgr->NewObject("GlobalInGameDatas_G"));
        return static_cast<CommandHudRecorder*>(static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()));
    }
    CommandMenuRecorder* AddMenuLogic(Game_Z* game) {
        const BaseObject_ZHdl h = gData.ClassMgr->NewObject("CommandMenuRecorder");
        auto* logic = static_cast<CommandMenuRecorder*>(h.GetPtr());
        logic->SetGame(Game_ZHdl(game->GetHandle()));
        scripts->AddLogicAgent(LogicAgent_GHdl(h), Game_ZHdl(game->GetHandle()));
        return logic;
    }
    // Two levels (the menu level first) and a character, as a game definition starts.
    void DeclareLevels() {
        ASSERT_TRUE(Run("AddLevel MENU02 menubf 0 0"));
        ASSERT_TRUE(Run("AddLevel DOCK dockbf 1 3"));
        ASSERT_TRUE(Run("AddCharacter HERO"));
    }
    LevelData_G* Level(const char* name) { return scripts->GetLevelData(name); }
    bool Paused() const { return console.IsFlagEnable(32) != 0; }

    ManipulatorManager_Z manips;
    Console_Z console;
    ScriptManager_G* scripts = nullptr;
};
