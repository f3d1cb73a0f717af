// The game script manager's lookups: players, logic agents, cutscene agents, levels, logic levels,
// characters, missions and the multi-game records. Every list is short: linear scans.
#include <cstdio>
#include "Game/Characters/WanderingPath_G.h"

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Extras/Championship.h"
#include "Game/Extras/MultiGame.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/PersoLight_G.h"
#include "Game/Services/TextGameDraw_G.h"
#include "Game/Services/VibrationManager_C.h"

// These methods resolve indices, names, games and missions to the script manager's registered
// objects, and also add records to its lists or remove logic agents from them. Managers are held
// through general handles, so their getters cast and give null when the object is of another
// class. Level lookups chain: a mission leads to a level's index, the index to its level data, and
// the level data to the logic level that contains it. Failed lookups give an empty handle, null or
// -1, which the next step of a chain accepts as input. List order matters, because positions serve
// as ids and the first match wins.
MissionManager_G* ScriptManager_G::GetMissionManagerPtr() const { return dynamic_cast<MissionManager_G*>(MissionMgr.GetPtr()); }
MusicManager_G* ScriptManager_G::GetMusicManager() const { return dynamic_cast<MusicManager_G*>(MusicMgr.GetPtr()); }
LoadingDraw_C* ScriptManager_G::GetLoadingScreen() const { return dynamic_cast<LoadingDraw_C*>(LoadingDraw.GetPtr()); }
PaddleChecker_G* ScriptManager_G::GetPaddleChecker() const { return dynamic_cast<PaddleChecker_G*>(PaddleMgr.GetPtr()); }
VibrationManager_C* ScriptManager_G::GetVibrationManager() const { return dynamic_cast<VibrationManager_C*>(VibrationMgr.GetPtr()); }
EnemyGenerator_G* ScriptManager_G::GetEnemyGenerator() const { return dynamic_cast<EnemyGenerator_G*>(EnemyGenerator.GetPtr()); }
// The character lights are the last of the level-wide scene managers.
WanderingPath_G* ScriptManager_G::GetWanderingPath() const { return dynamic_cast<WanderingPath_G*>(SceneManagers[7].GetPtr()); }
// The slot numbers must agree with the order in which SceneManagers is filled; a slot holding
// another class makes the cast give null rather than a wrongly typed pointer.
TextGameDraw_G* ScriptManager_G::GetTextGameDraw() const { return dynamic_cast<TextGameDraw_G*>(SceneManagers[0].GetPtr()); }
PersoLight_G* ScriptManager_G::GetPersoLight() const { return dynamic_cast<PersoLight_G*>(SceneManagers[10].GetPtr()); }

// Only game 0 is asked, so players of other games are not counted; with no game manager or no
// first game the count is 0.
s32 ScriptManager_G::GetNbPlayer() const {
    const Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    return first ? first->GetNbPlayers() : 0;
}

Player_G* ScriptManager_G::GetMainPlayer(s32 i) const {
    if (!gData.GameMgr) return nullptr;
    // The first game's player count bounds the index for every game.
    if (i < 0 || i >= GetNbPlayer()) return nullptr;
    // Takes the first game whose slot i holds a Player_G. For i = 1, a game with a single player
    // agent is skipped and the next one is tried, as it is when slot 1 holds an agent of another
    // class.
    for (s32 g = 0; g < gData.GameMgr->GetNbGames(); ++g) {
        const Game_Z* game = gData.GameMgr->GetGame(g);
        if (!game || i >= game->PlayerAgents.GetSize()) continue;
        if (Player_G* p = dynamic_cast<Player_G*>(game->PlayerAgents[i].GetPtr())) return p;
    }
    return nullptr;
}

// A null or already listed agent is ignored, so adding it again does not change the game it was
// first given.
void ScriptManager_G::AddLogicAgent(const LogicAgent_GHdl& agent, const Game_ZHdl& game) {
    LogicAgent_G* a = agent;
    if (!a || LogicAgents.Contains(agent) >= 0) return;
    // The game is recorded on the agent itself; GetLogicAgent and RemoveLogicAgent find the agent
    // by comparing this value.
    a->SetGame(game);
    LogicAgents.Add(agent);
    if (Game_Z* g = game) g->DeclareOtherAgent(Agent_ZHdl(agent));
}

// Removes at most one agent, the first whose game matches. Returning straight after the removal
// also means the loop never goes on over a list whose entries have shifted.
void ScriptManager_G::RemoveLogicAgent(const Game_ZHdl& game) {
    for (s32 i = 0; i < LogicAgents.GetSize(); ++i) {
        LogicAgent_G* a = LogicAgents[i];
        if (!a || !(a->GetGame() == game)) continue;
        // Timed messages addressed to the agent are flushed before it is told of its removal, and
        // its remaining messages after, so whatever that call leaves in its queue is flushed too.
        // The list entry goes last.
        FlushTimedMessagesTo(a, 0);
        a->LogicAgentRemoved();
        a->FlushAllMessages(false);
        LogicAgents.Remove(i);
        return;
    }
}

LogicAgent_GHdl ScriptManager_G::GetLogicAgent(const Game_ZHdl& game) const {
    for (s32 i = 0; i < LogicAgents.GetSize(); ++i) {
        const LogicAgent_G* a = LogicAgents[i];
        if (a && a->GetGame() == game) return LogicAgents[i];
    }
    return LogicAgent_GHdl();
}

// Walks the games in order and looks only at the first logic agent listed for each, since
// GetLogicAgent stops there; a game whose first agent has another type is passed over.
LogicAgent_GHdl ScriptManager_G::GetGameLogicAgent() const {
    if (!gData.GameMgr) return LogicAgent_GHdl();
    for (s32 g = 0; g < gData.GameMgr->GetNbGames(); ++g) {
        const LogicAgent_GHdl a = GetLogicAgent(gData.GameMgr->Games[g]);
        if (const LogicAgent_G* agent = a; agent && agent->GetGameType() == 1) return a;
    }
    return LogicAgent_GHdl();
}

Agent_ZHdl ScriptManager_G::GetQivraneAgent() const {
    const LogicAgent_G* logic = GetGameLogicAgent();
    return logic ? logic->GetQivraneAgent() : Agent_ZHdl();
}

// Gives an empty handle when there is no such agent or when it is not a MovingAgent_Z.
BaseObject_ZHdl ScriptManager_G::GetQivraneMove() const {
    MovingAgent_Z* chef = dynamic_cast<MovingAgent_Z*>(GetQivraneAgent().GetPtr());
    return chef ? BaseObject_ZHdl(chef->GetObjectMove()) : BaseObject_ZHdl();
}

// n counts valid handles across all games, not slots. If the first game has two valid agents and
// one dead handle, n = 2 gives the first valid agent of the next game.
RtcAgent_ZHdl ScriptManager_G::GetRtcScriptAgent(s32 n) const {
    if (!gData.GameMgr || n < 0) return RtcAgent_ZHdl();
    for (s32 g = 0; g < gData.GameMgr->GetNbGames(); ++g) {
        const Game_Z* game = gData.GameMgr->GetGame(g);
        if (!game) continue;
        for (s32 r = 0; r < game->RtcAgents.GetSize(); ++r) {
            if (!game->RtcAgents[r].IsValid()) continue;
            // n drops only for a valid agent, so dead handles do not use up a position.
            if (n-- == 0) return game->RtcAgents[r];
        }
    }
    return RtcAgent_ZHdl();
}

// Creation goes through the class manager by class name; without a manager, or when the object is
// not a LevelData_G, the list stays unchanged and the result is empty.
LevelData_GHdl ScriptManager_G::AddLevelData() {
    const BaseObject_ZHdl made = gData.ClassMgr ? gData.ClassMgr->NewObject("LevelData_G") : BaseObject_ZHdl();
    LevelData_G* level = dynamic_cast<LevelData_G*>(made.GetPtr());
    if (!level) return LevelData_GHdl();
    // Set before the Add, so the size is the slot the level is about to take: with two levels
    // listed, the new one gets index 2.
    level->Index = LevelDatas.GetSize();
    if (level->Index == 0) level->Flags |= LEVELDATA_MENU;  // the first declared is the menu level
    LevelDatas.Add(LevelData_GHdl(made));
    return made;
}

LogicLevel_GHdl ScriptManager_G::AddLogicLevel() {
    const BaseObject_ZHdl made = gData.ClassMgr ? gData.ClassMgr->NewObject("LogicLevel_G") : BaseObject_ZHdl();
    if (!dynamic_cast<LogicLevel_G*>(made.GetPtr())) return LogicLevel_GHdl();
    LogicLevels.Add(LogicLevel_GHdl(made));
    return made;
}

CharsData_GHdl ScriptManager_G::AddCharacter() {
    const BaseObject_ZHdl made = gData.ClassMgr ? gData.ClassMgr->NewObject("CharsData_G") : BaseObject_ZHdl();
    if (!dynamic_cast<CharsData_G*>(made.GetPtr())) return CharsData_GHdl();
    Characters.Add(CharsData_GHdl(made));
    return made;
}

// Two full passes, both ignoring case: a packed file name on any level wins over a display name on
// an earlier one. If level 0 is named "X" and level 3 has the file "X", asking for "X" gives level
// 3.
LevelData_GHdl ScriptManager_G::GetLevelData(const char* name) const {
    if (!name) return LevelData_GHdl();
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i)
        if (const LevelData_G* l = LevelDatas[i]; l && !stricmp(l->BigFileName, name)) return LevelDatas[i];
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i)
        if (const LevelData_G* l = LevelDatas[i]; l && !stricmp(l->LevelName, name)) return LevelDatas[i];
    // Not shown: a level flow that asks for an unknown packed file goes on without it.
    char text[96];
    snprintf(text, sizeof(text), "Nom de big File inconu %s", name);
    return LevelData_GHdl();
}

// Out-of-range indices give an empty handle, so the -1 of a failed id search can be passed
// straight in.
LevelData_GHdl ScriptManager_G::GetLevelData(s32 i) const {
    return i >= 0 && i < LevelDatas.GetSize() ? LevelDatas[i] : LevelData_GHdl();
}

s32 ScriptManager_G::GetLevelDataId(const LevelData_GHdl& level) const { return LevelDatas.Contains(level); }
s32 ScriptManager_G::GetLogicLevelId(const LogicLevel_GHdl& logic) const { return LogicLevels.Contains(logic); }

LogicLevel_GHdl ScriptManager_G::GetLogicLevel(s32 i) const {
    return i >= 0 && i < LogicLevels.GetSize() ? LogicLevels[i] : LogicLevel_GHdl();
}

// Compares Name_Z values, unlike the level data search, which compares text without regard to
// case.
LogicLevel_GHdl ScriptManager_G::GetLogicLevel(const char* name) const {
    if (!name) return LogicLevel_GHdl();
    const Name_Z id(name);
    for (s32 i = 0; i < LogicLevels.GetSize(); ++i)
        if (const LogicLevel_G* l = LogicLevels[i]; l && l->LogicName == id) return LogicLevels[i];
    return LogicLevel_GHdl();
}

// n counts menu levels only, because the decrement is reached only after IsMenu passes. With menus
// at indices 0 and 3, n = 1 gives index 3.
LevelData_GHdl ScriptManager_G::GetMenuLevelData(s32 n) const {
    if (n < 0) return LevelData_GHdl();
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i)
        if (const LevelData_G* l = LevelDatas[i]; l && l->IsMenu() && n-- == 0) return LevelDatas[i];
    return LevelData_GHdl();
}

// The first level whose advancement holds the mission wins; levels without an advancement are
// skipped.
s32 ScriptManager_G::GetLevelDataIdForMission(const MissionDef_G* mission) const {
    if (!mission) return -1;
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i) {
        const LevelData_G* l = LevelDatas[i];
        const LevelAdvancement_G* adv = l ? static_cast<const LevelAdvancement_G*>(l->Advancement) : nullptr;
        if (adv && adv->HoldsMission(mission)) return i;
    }
    return -1;
}

LevelData_GHdl ScriptManager_G::GetLevelDataForMission(const MissionDef_G* mission) const {
    return GetLevelData(GetLevelDataIdForMission(mission));
}

// The validity test stops an empty handle, such as the one from a mission found in no level,
// before any logic level is searched for it.
LogicLevel_GHdl ScriptManager_G::GetLogicLevelForLevelData(const LevelData_GHdl& level) const {
    if (!level.IsValid()) return LogicLevel_GHdl();
    for (s32 i = 0; i < LogicLevels.GetSize(); ++i)
        if (const LogicLevel_G* l = LogicLevels[i]; l && l->GetLevelData(level) != -1) return LogicLevels[i];
    return LogicLevel_GHdl();
}

LogicLevel_GHdl ScriptManager_G::GetLocalLogicLevel() const { return GetLogicLevelForLevelData(CurrentLevelData); }

LogicLevel_GHdl ScriptManager_G::GetLogicLevelForMission(const MissionDef_G* mission) const {
    return GetLogicLevelForLevelData(GetLevelDataForMission(mission));
}

// "Last" here means the one before in the list: index 2 gives index 1, while the first entry or an
// unlisted one gives an empty handle.
LogicLevel_GHdl ScriptManager_G::GetLastLogicLevel(const LogicLevel_GHdl& logic) const {
    const s32 i = LogicLevels.Contains(logic);
    return i > 0 ? LogicLevels[i - 1] : LogicLevel_GHdl();
}

// Finds the end of the first run of opened levels, not the last opened level overall. With opened,
// opened, closed, opened, the result is index 1; a missing or null next entry also ends the run.
LogicLevel_GHdl ScriptManager_G::GetCurrentLogicLevel() const {
    for (s32 i = 0; i < LogicLevels.GetSize(); ++i) {
        const LogicLevel_G* l = LogicLevels[i];
        if (!l || !l->IsOpened()) continue;
        const LogicLevel_G* next = i + 1 < LogicLevels.GetSize() ? static_cast<const LogicLevel_G*>(LogicLevels[i + 1]) : nullptr;
        if (!next || !next->IsOpened()) return LogicLevels[i];
    }
    return LogicLevel_GHdl();
}

// A null level means the current one; a named level that is not found gives null and does not fall
// back to the current level.
LevelRtc_G* ScriptManager_G::GetLevelRtc(const char* rtc, const char* level) const {
    LevelData_G* l = level ? static_cast<LevelData_G*>(GetLevelData(level)) : static_cast<LevelData_G*>(CurrentLevelData);
    return l ? l->GetRtc(rtc) : nullptr;
}

MissionDef_G* ScriptManager_G::GetMission(const char* level, const char* name) const {
    if (!name) return nullptr;
    const LevelData_G* current = CurrentLevelData;
    // Without a level name, the current level's packed file name is used and looked up like any
    // other; with no current level either, there is nothing to search.
    if (!level) level = current ? current->BigFileName.Get() : nullptr;
    if (!level) return nullptr;
    const LevelData_G* l = GetLevelData(level);
    const LevelAdvancement_G* adv = l ? static_cast<const LevelAdvancement_G*>(l->Advancement) : nullptr;
    return adv ? adv->GetMission(Name_Z(name)) : nullptr;
}

CharsData_GHdl ScriptManager_G::GetCharacter(s32 i) const {
    return i >= 0 && i < Characters.GetSize() ? Characters[i] : CharsData_GHdl();
}

// Fails silently with -1, whereas the text overload reports an unknown name.
s32 ScriptManager_G::GetIdCharacter(const Name_Z& name) const {
    for (s32 i = 0; i < Characters.GetSize(); ++i)
        if (const CharsData_G* c = Characters[i]; c && Name_Z(c->Name.Get()) == name) return i;
    return -1;
}

s32 ScriptManager_G::GetIdCharacter(const char* name) const {
    if (name)
        for (s32 i = 0; i < Characters.GetSize(); ++i)
            if (const CharsData_G* c = Characters[i]; c && !stricmp(c->Name, name)) return i;
    // Reached for a null name as well as an unknown one; null is printed as empty text. A long
    // name is cut to fit the 96 bytes, terminator included.
    char text[96];
    snprintf(text, sizeof(text), "Unknown perso : %s", name ? name : "");
    ExceptionFonc_Z("GetIdCharacter", __FILE__, __LINE__, text);
    return -1;
}

// Asks the system data for an object of that name, not the Characters list, so a declared
// character alone does not make this true.
bool ScriptManager_G::IsCurrentPerso(const char* name) const {
    return name && gData.SystemDatas && gData.SystemDatas->GetGameObjectByObjectName(Name_Z(name), 5).IsValid();
}

MultiGameRecord_G* ScriptManager_G::AddMultiGame(const Name_Z& name) {
    MultiGameRecord_G* r = NEW_Z("MultiGame") MultiGame;
    // Keeps null out of the list, which GetMultiGame relies on: it reads each record's name
    // without testing the pointer.
    if (!r) return nullptr;
    r->Name = name;
    // Names are not checked for duplicates; a second record of the same name is stored, but
    // GetMultiGame keeps returning the first.
    MultiGames.Add(r);
    return r;
}

// Championships have their own list, so the same name can exist here and among the multi-games
// without clashing.
MultiGameRecord_G* ScriptManager_G::AddChampionship(const Name_Z& name) {
    MultiGameRecord_G* r = NEW_Z("Championship") Championship;
    if (!r) return nullptr;
    r->Name = name;
    Championships.Add(r);
    return r;
}

MultiGameRecord_G* ScriptManager_G::GetMultiGame(const Name_Z& name) {
    for (s32 i = 0; i < MultiGames.GetSize(); ++i)
        if (MultiGames[i]->Name == name) return MultiGames[i];
    return nullptr;
}

MultiGameRecord_G* ScriptManager_G::GetChampionship(const Name_Z& name) {
    for (s32 i = 0; i < Championships.GetSize(); ++i)
        if (Championships[i]->Name == name) return Championships[i];
    return nullptr;
}

// Read from the level's advancement at each call; false when the level is not declared or has no
// advancement.
bool ScriptManager_G::IsQivraneAvailable() const {
    const LevelData_G* l = GetLevelData("SW");
    const LevelAdvancement_G* adv = l ? static_cast<const LevelAdvancement_G*>(l->Advancement) : nullptr;
    return adv && adv->LevelUnlocked != 0;
}
