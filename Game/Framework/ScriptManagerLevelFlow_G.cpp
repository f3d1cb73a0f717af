// The level flow of the game script manager: a level is started by tearing the running games down
// and queueing the console lines that open its packed file, make its game and logic agent, add the
// players and activate it. Every line of one request is formatted first and queued only when all of
// them fit, so a level is never left half started.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/PersoLight_G.h"

namespace {
// Console lines hold at most 79 characters.
constexpr s32 kLineSize = 80;
// One LevelLines holds 128 * 80 = 10240 bytes of text and lives on the stack. PlayLevel has two of
// them at once, about 20 KB, which counts when this limit is raised.
constexpr s32 kMaxLines = 128;

// The lines of one request, formatted before any is queued.
struct LevelLines {
    char Text[kMaxLines][kLineSize];
    s32 Count = 0;
    bool Failed = false;

    // The hidden object pointer is argument 1 of a method, so the format is argument 2 and its
    // values start at 3.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (Count >= kMaxLines) {
            Failed = true;
            return;
        }
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(Text[Count], kLineSize, format, args);
        va_end(args);
        // vsnprintf answers the length the whole text needs, not what it wrote: 79 characters fit
        // with the closing zero, 80 do not. A cut line is still counted, but Failed stays set and
        // Push then queues nothing.
        if (n < 0 || n >= kLineSize) Failed = true;
        ++Count;
    }
    // Queues every line in order; false (nothing queued, one report) when one could not be made.
    bool Push(const char* what) const {
        if (Failed) {
            char report[160];
            std::snprintf(report, sizeof report, "Level flow: the lines for %s do not fit the console", what ? what : "");
            ExceptionFonc_Z("line < 80", __FILE__, __LINE__, report);
            return false;
        }
        // Without a console only an empty request succeeds, as it had nothing to queue.
        if (!gData.Cons) return Count == 0;
        for (s32 i = 0; i < Count; ++i) gData.Cons->PushCommand(Text[i], false);
        return true;
    }
};

bool IsBuildMode() { return gData.ClassMgr && gData.ClassMgr->IsBigFileWrite(); }

// The material library of a level's loading screen.
constexpr Name_Z LevelFlowLoadingLib("LOADING");
}  // namespace

bool ScriptManager_G::IsCharacterLoaded(s32 index) const {
    const CharsData_G* c = GetCharacter(index).GetPtr() ? static_cast<const CharsData_G*>(GetCharacter(index).GetPtr()) : nullptr;
    if (!c || !gData.SystemDatas) return false;
    // A character counts as loaded when the system datas hold a game object of its name. The
    // answer is for this moment: lines already formatted or queued do not change it until they
    // have run.
    return gData.SystemDatas->GetGameObjectByObjectName(Name_Z(c->Name), 5).GetPtr() != nullptr;
}

namespace {
// The unloading of every loaded character's library but the one given (-1: none kept).
void AddUnloadLines(const ScriptManager_G& scripts, LevelLines& lines, s32 keep) {
    for (s32 i = 0; i < scripts.GetNbCharacter(); ++i) {
        // With characters 0, 1 and 2 loaded and keep 1, lines are made for 0 and 2, four in all. A
        // character that is not loaded gets none.
        if (i == keep || !scripts.IsCharacterLoaded(i)) continue;
        const CharsData_G* c = static_cast<const CharsData_G*>(scripts.GetCharacter(i).GetPtr());
        lines.Add("RemoveObjectLib GAMEOBJ\\%s", static_cast<const char*>(c->Name));
        lines.Add("CheckHandles");
    }
}

// The index must name a character, because its name is read without a test; the callers check that
// first. With force the load lines are made even for a loaded library. PlayLevel needs this: its
// unload lines are formatted but have not run, so IsCharacterLoaded still answers true and the
// library would be removed and not loaded again.
void AddCharacterLines(const ScriptManager_G& scripts, LevelLines& lines, s32 index, bool unloadOthers, bool force) {
    if (unloadOthers) AddUnloadLines(scripts, lines, index);
    if (scripts.IsCharacterLoaded(index) && !force) return;
    const char* name = static_cast<const CharsData_G*>(scripts.GetCharacter(index).GetPtr())->Name;
    lines.Add("OpenBF DATAS\\%s StreamGameAgent_G", name);
    lines.Add("LoadObjectLib GAMEOBJ\\%s", name);
    lines.Add("CloseBF");
}

void AddLoadLevelLines(const ScriptManager_G& scripts, LevelLines& lines, const LevelData_G& level, s32 playerCount,
                       const s32* characters) {
    const char* levelName = level.LevelName;
    const bool menu = level.IsMenu();
    const bool build = IsBuildMode();
    lines.Add("OpenBF WORLD\\%s StreamGameAgent_G", static_cast<const char*>(level.BigFileName));
    lines.Add("LoadMap LEVELS\\%s\\%s", levelName, levelName);
    lines.Add("CloseBF");
    // The game is made for at least one player: a playerCount of 0 gives "SetGame <level> 1". A
    // build uses one whatever was asked.
    const s32 count = build ? 1 : (playerCount < 1 ? 1 : playerCount);
    lines.Add("SetGame %s %d %s", levelName, static_cast<int>(count), menu ? "CameraAgent_Z" : "CameraAgent_G");
    lines.Add("SetGameLogicAgent %s %s", levelName, menu ? "MenuLogicAgent_G" : "GameLogicAgent_G");
    // A build makes the level's cutscene files while its game exists, removes that game, then goes
    // through the material libraries. It returns before the player and activation lines, so a
    // built level is never played.
    if (build) {
        lines.Add("MakeRTCBF %s", static_cast<const char*>(level.BigFileName));
        lines.Add("RemoveGame %s", levelName);
        lines.Add("CheckHandles");
        for (s32 i = 0; i < level.MatLibs.GetSize(); ++i) {
            const LevelMatLib_G& lib = level.MatLibs[i];
            // An entry with an empty file name has no library to open.
            if (!lib.File[0]) continue;
            lines.Add("OpenBF DATAS\\%s", static_cast<const char*>(lib.File));
            lines.Add("LoadMaterialLib %s%s", static_cast<const char*>(lib.Prefix), static_cast<const char*>(lib.File));
            lines.Add("CloseBF");
            lines.Add("CheckHandles");
        }
        return;
    }
    if (!menu && characters) {
        for (s32 i = 0; i < playerCount; ++i) {
            const CharsData_G* c = static_cast<const CharsData_G*>(scripts.GetCharacter(characters[i]).GetPtr());
            // Players are numbered from 1 on the console: characters[0] becomes player 1.
            lines.Add("AddGamePlayer %s %d %s", levelName, static_cast<int>(i + 1), static_cast<const char*>(c->Name));
        }
    }
    // Activation follows the player lines, so the players are already in the game when it starts.
    lines.Add("ActivateGame %s", levelName);
    if (!menu && playerCount > 1) lines.Add("SwitchGameToMono %s", levelName);
}

// Whether every index names a character.
bool CharactersExist(const ScriptManager_G& scripts, s32 count, const s32* characters) {
    // A count of 0 passes even without a list; a positive count with a null list fails on the
    // first turn.
    for (s32 i = 0; i < count; ++i)
        if (!characters || !scripts.GetCharacter(characters[i]).GetPtr()) return false;
    return true;
}

// The format must hold exactly one %s, which takes the level name; a null name is written as empty
// text.
void ReportLevel(const char* format, const char* level) {
    char report[160];
    std::snprintf(report, sizeof report, format, level ? level : "");
    ExceptionFonc_Z("level", __FILE__, __LINE__, report);
}
}  // namespace

bool ScriptManager_G::PushCommandToLoadLevel(const LevelData_GHdl& levelHdl, s32 playerCount, const s32* characters) {
    const LevelData_G* level = levelHdl;
    if (!level) return false;
    // A menu or a build takes no players, so its character list is neither checked nor passed on.
    const bool players = !IsBuildMode() && !level->IsMenu() && playerCount > 0;
    if (players && !CharactersExist(*this, playerCount, characters)) {
        ReportLevel("Level flow: a character of level %s is unknown", level->LevelName);
        return false;
    }
    LevelLines lines;
    // Unlike PlayLevel this only queues the lines: no running game is removed and the current
    // level data stay as they are.
    AddLoadLevelLines(*this, lines, *level, playerCount, players ? characters : nullptr);
    return lines.Push(level->LevelName);
}

bool ScriptManager_G::LoadCharacter(s32 index, bool unloadOthers, bool force) {
    if (!GetCharacter(index).GetPtr()) {
        char report[96];
        std::snprintf(report, sizeof report, "Level flow: no character %d", static_cast<int>(index));
        ExceptionFonc_Z("character", __FILE__, __LINE__, report);
        return false;
    }
    LevelLines lines;
    AddCharacterLines(*this, lines, index, unloadOthers, force);
    // A character already loaded, with nothing else to unload and no force, gives no line at all,
    // and Push still answers true.
    return lines.Push(static_cast<const CharsData_G*>(GetCharacter(index).GetPtr())->Name);
}

// Works in three stages: format every line, tear the running games down, queue the lines. The
// refusals all come before the teardown. The current level, the start base and the unlock state
// are set between the teardown and the queueing, so the queued lines find them ready when they
// run.
void ScriptManager_G::PlayLevel(const char* levelName, s32 playerCount, const s32* characters, const char* startBase,
                                const char* rtc) {
    const LevelData_GHdl levelHdl = GetLevelData(levelName);
    if (EnemyGenerator_G* enemies = dynamic_cast<EnemyGenerator_G*>(EnemyGenerator.GetPtr())) enemies->Flush();
    if (Player_G* main = GetMainPlayer(0)) IT_COLLECT_G::ResetAllGotoPlayer(main);
    StopAllVibrations();
    LevelData_G* level = levelHdl;
    if (!level) {
        ReportLevel("Level flow: no level %s", levelName);
        return;
    }
    // Every line is made before anything changes, so that a request that cannot be queued whole
    // leaves the running games as they are.
    const bool build = IsBuildMode();
    const bool menu = level->IsMenu();
    // The movie runs first, then the loading screen's library loads, then the rest.
    LevelLines movie;
    // Kept apart from the other lines so that the loading screen's library can be queued between
    // the two.
    if (NextMovie[0]) movie.Add("ChoosePlayMovie %s", static_cast<const char*>(NextMovie));
    LevelLines lines;
    if (menu) {
        AddUnloadLines(*this, lines, -1);
        AddLoadLevelLines(*this, lines, *level, playerCount, nullptr);
    } else if (playerCount <= 0) {
        if (GetNbCharacter() == 0) {
            // No character declared: the level starts without a player.
            AddLoadLevelLines(*this, lines, *level, 0, nullptr);
        } else {
            // No player was asked for, so character 0 becomes the only one. Its library is kept if
            // it is already loaded, and every other loaded one is unloaded.
            AddCharacterLines(*this, lines, 0, true, false);
            if (build && IsCharacterLoaded(0)) {
                lines.Add("RemoveObjectLib GAMEOBJ\\%s", static_cast<const char*>(static_cast<const CharsData_G*>(GetCharacter(0).GetPtr())->Name));
                lines.Add("CheckHandles");
            }
            const s32 first = 0;
            AddLoadLevelLines(*this, lines, *level, 1, &first);
        }
    } else {
        // A build makes no player lines, so an unknown character does not stop it; the loop below
        // leaves such an index out.
        if (!build && !CharactersExist(*this, playerCount, characters)) {
            ReportLevel("Level flow: a character of level %s is unknown", level->LevelName);
            return;
        }
        AddUnloadLines(*this, lines, -1);
        for (s32 i = 0; characters && i < playerCount; ++i) {
            bool seen = false;
            // A library is loaded once however many players share it: characters 2, 2, 5 give load
            // lines for 2 and 5, while AddLoadLevelLines still adds three players.
            for (s32 j = 0; j < i && !seen; ++j) seen = characters[j] == characters[i];
            if (!seen && GetCharacter(characters[i]).GetPtr()) AddCharacterLines(*this, lines, characters[i], false, true);
        }
        AddLoadLevelLines(*this, lines, *level, playerCount, characters);
    }
    if (rtc) {
        // Added after the level's own lines, so the cutscene is asked for once the level's
        // activation has run.
        lines.Add("BlindageFadeAfterRTC");
        lines.Add("StackPlayRtc %s %s", static_cast<const char*>(level->LevelName), rtc);
    }
    // Push is called here only for its report: with Failed set it queues nothing. This is the last
    // exit before the running games are touched.
    if (lines.Failed || movie.Failed) {
        (movie.Failed ? movie : lines).Push(level->LevelName);
        return;
    }

    MissionManager_G* missions = GetMissionManagerPtr();
    // Told while the old games still exist; the loop below removes them.
    if (missions) missions->LevelWillChange(GetLevelDataId(levelHdl));
    // The running games go, first to last: removing one closes the gap, so the first is removed
    // until none is left.
    bool removed = false;
    while (gData.GameMgr && gData.GameMgr->GetNbGames() > 0) {
        gData.GameMgr->DeactivateGame(0);
        gData.GameMgr->RemoveGame(0, false);
        removed = true;
    }
    if (removed) {
        if (PersoLight_G* lights = GetPersoLight()) lights->GameRemoved();
        if (gData.Cons) gData.Cons->PushCommand("CheckHandles", true);
    }
    // The first play of a level marks it unlocked and has the unlock rules checked; later plays
    // skip both. A level without advancement data has nothing to mark.
    if (LevelAdvancement_G* adv = level->GetAdvancement(); adv && !adv->LevelUnlocked) {
        adv->LevelUnlocked = 1;
        CheckUnlock(true);
    }
    SetCurrentLevelData(levelHdl);
    // The stored name begins with an underscore: "BASE2" becomes "_BASE2", and "_BASE2" is taken
    // as it is. A null or "NONE", in upper or lower case, leaves the earlier name standing.
    if (startBase && stricmp(startBase, "NONE") != 0) {
        if (startBase[0] == '_')
            Game_Z::m_AddStartBaseName.StrCpy(startBase);
        else
            Game_Z::m_AddStartBaseName.Sprintf("_%s", startBase);
    }
    // The movie's line already holds a copy of the name, so emptying it here makes the movie play
    // for this level only. A refused request returns earlier and keeps the name for the next one.
    NextMovie.Empty();
    movie.Push(level->LevelName);
    if (!build && missions && !menu) {
        // The sound tracks are muted, the streamed music plays on; the loading screen shows unless
        // a running mission forbids it: the level's "LOADING" library (its picture) is queued
        // before the level's own lines, and the picture shows once it has loaded.
        if (gData.SoundMgr) gData.SoundMgr->SetMuteState(3);
        if (!missions->MissionForbidLoadingScreen()) {
            level->LoadMaterialLib(LevelFlowLoadingLib);
            if (LoadingDraw_C* loading = GetLoadingScreen()) loading->StartDrawLoadingBitmap();
        }
    }
    lines.Push(level->LevelName);
}

void ScriptManager_G::ChangePerso(const char* character, const char* startBase) {
    // Copied as given: no underscore is put in front, as PlayLevel does.
    if (startBase) Game_Z::m_AddStartBaseName.StrCpy(startBase);
    if (Player_G* main = GetMainPlayer(0)) IT_COLLECT_G::ResetAllGotoPlayer(main);
    const LevelData_G* level = GetCurrentLevelData();
    const char* levelName = level ? static_cast<const char*>(level->LevelName) : "";
    // The character is looked up before the current one goes, so that an unknown name leaves the
    // game as it is.
    const s32 index = character ? GetIdCharacter(character) : -1;
    if (index < 0) {
        char report[96];
        std::snprintf(report, sizeof report, "Unknown perso : %s", character ? character : "");
        ExceptionFonc_Z("perso", __FILE__, __LINE__, report);
        return;
    }
    LevelLines lines;
    // The player is removed before the library lines, so the old character is out of the game when
    // its library is unloaded. Only player 1 of the current level is exchanged.
    lines.Add("RemoveGamePlayer %s 1", levelName);
    // The new character's library is kept when it is already loaded, so changing to the same
    // character makes no load or unload line for it.
    AddCharacterLines(*this, lines, index, true, false);
    lines.Add("AddGamePLayer %s 1 %s", levelName, character);
    lines.Add("ActivateGamePlayer %s 1", levelName);
    // Comes last, when the new player has been added and activated.
    if (startBase) lines.Add("ChangeStartBase");
    lines.Push(levelName);
}

void ScriptManager_G::SetLevelObjectsFromSave() {
    LevelData_G* level = GetCurrentLevelData();
    LevelAdvancement_G* adv = level ? level->GetAdvancement() : nullptr;
    // Without a current level or its advancement data nothing is restored. ActivateGame calls this
    // after the generator has read its spawn points, so the saved spawn table has points to apply
    // to.
    if (!adv) return;
    IT_COLLECT_G::SetCollectedFromSave(adv->CollectedBits);
    IT_Break::SetBreakFromSave(adv->BrokenBits);
    if (EnemyGenerator_G* enemies = dynamic_cast<EnemyGenerator_G*>(EnemyGenerator.GetPtr()))
        enemies->SetEnemiesFromSave(adv->SpawnTable, LevelAdvancement_G::SPAWN_TABLE_SIZE);
}

void ScriptManager_G::RemoveAllMaterialLib(const Name_Z& name, bool deferred) {
    // Material libraries are not loaded per level in this system: nothing is held to be freed.
    (void)name;
    (void)deferred;
}

void ScriptManager_G::MakeAllLevelsBF(bool charactersOnly, bool skipCharacters, s32 firstLevel) {
    // MakeRTCBF looks for this variable to know that one run builds many levels and the shared
    // cutscenes need making only once.
    if (gData.Cons) gData.Cons->SetVar("MAKE_ALL_LEVELS_BIG_FILE");
    LevelLines lines;
    lines.Add("deltatime");
    if (!skipCharacters) {
        // Five lines a character and one before them: 25 characters make 126 lines and fit the
        // 128, 26 would need 131. A list that does not fit is reported, and no level is queued
        // either.
        for (s32 i = 0; i < GetNbCharacter(); ++i) {
            const char* name = static_cast<const CharsData_G*>(GetCharacter(i).GetPtr())->Name;
            lines.Add("ForceBF DATAS\\%s", name);
            lines.Add("LoadObjectLib GAMEOBJ\\%s", name);
            lines.Add("CloseBF");
            lines.Add("RemoveObjectLib GAMEOBJ\\%s", name);
            lines.Add("CheckHandles");
        }
    }
    // With charactersOnly the work ends here, without the closing "deltatime" and "exit" lines.
    if (!lines.Push("every level") || charactersOnly) return;
    for (s32 i = firstLevel < 0 ? 0 : firstLevel; i < GetNbLevelData(); ++i) {
        const LevelData_G* level = GetLevelData(i);
        // Each level is a request of its own with its own 128 lines, so one that does not fit is
        // reported and left out while the others go on.
        if (level && (level->Flags & LEVELDATA_BUILD)) PushCommandToLoadLevel(GetLevelData(i), 0, nullptr);
    }
    if (gData.Cons) {
        gData.Cons->PushCommand("deltatime", false);
        // The console takes its lines in order, so the program leaves only after the last level's
        // lines.
        gData.Cons->PushCommand("exit", false);
    }
}

void ScriptManager_G::MakeRTCBF(const char* levelName) {
    const LevelData_G* level = GetLevelData(levelName);
    Console_Z* console = gData.Cons;
    if (!level || !console) return;
    const char* name = level->LevelName;
    for (s32 i = 0; i < level->Rtcs.GetSize(); ++i) {
        const LevelRtc_G& rtc = level->Rtcs[i];
        // A shared cutscene is never made for a menu, and is passed over once SHARED_RTC_DONE is
        // set.
        if (rtc.Shared && (console->IsVar("SHARED_RTC_DONE") || level->IsMenu())) continue;
        LevelLines lines;
        lines.Add("ForceBF RTC\\%s StreamAgent_Z RTC\\%s_RTC.VRTC", rtc.File, rtc.File);
        lines.Add("SetRtc %s 1", name);
        lines.Add("LoadRtc %s 1 RTC\\%s RtcScriptAgent_G", name, rtc.File);
        lines.Add("CloseBF");
        lines.Add("ShutRtc %s 1 0", name);
        lines.Add("CheckHandles");
        if (lines.Failed) {
            // Only reports the lines that did not fit; the next cutscene is still tried.
            lines.Push(rtc.File);
            continue;
        }
        // These lines run at once instead of being queued. If the first, which opens the file to
        // write, fails, the other five are skipped, so nothing is loaded or closed without it.
        if (!console->InterpCommand(lines.Text[0], 0)) continue;
        for (s32 l = 1; l < lines.Count; ++l) console->InterpCommand(lines.Text[l], 0);
    }
    // Set after the loop, so the first level that is no menu makes all its shared cutscenes before
    // later levels skip theirs. Outside the run over all levels this function does not set it.
    if (console->IsVar("MAKE_ALL_LEVELS_BIG_FILE") && !level->IsMenu()) console->SetVar("SHARED_RTC_DONE");
}
