// The flow commands: the glue between missions, menus and levels, the level, language, save and
// video commands and the screen effects. Missions and menus queue these lines; a mission record
// is named by its registry id (MissionRegistry_G), never by an address.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/File_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LevelManipulator_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Missions/MissionRegistry_G.h"

// The program's pause and the console's aspect setting (the program's own layer).
bool ProgramPause();
namespace ConsoleConfiguration {
bool GetAspectRatio();
}  // namespace ConsoleConfiguration

namespace {
using namespace GameCmd;

// Console flag 32 holds the console while a menu is open; flag 1 holds the running script.
constexpr u32 CONSOLE_HOLD = 32;

GameCommandServices_G& FlowServices() { return GameCommandServices(); }

BaseInGameDatas_G* FlowHud() {
    ScriptManager_G* scripts = Scripts();
    return scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
}


// Opens the menu of that type over every game whose logic agent is the in-game one; the menu
// parameters are {the mission's id, -1, -1, -1}. False when no game opened it.
bool OpenEndMenu(s32 type, MissionDef_G* def) {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || !gData.GameMgr) return false;
    MenuParams params(MissionRegistry_G::GetMissionId(def), -1, -1, -1);
    bool opened = false;
    // The loop does not stop at the first success, so each game with an in-game agent is asked to
    // pause; one that opened the menu is enough for true.
    for (s32 i = 0; i < gData.GameMgr->GetNbGames(); ++i) {
        const Game_Z* game = gData.GameMgr->GetGame(i);
        LogicAgent_G* logic = game ? static_cast<LogicAgent_G*>(scripts->GetLogicAgent(Game_ZHdl(game->GetHandle()))) : nullptr;
        if (logic && logic->GetGameType() == 1 && logic->PauseGame(0, type, &params)) opened = true;
    }
    return opened;
}

// The last step of the end-of-mission menus: a console held for a menu that nobody opened would
// stay held for good, so it runs again.
void HoldForMenu(s32 type, MissionDef_G* def, bool hold) {
    Console_Z* c = gData.Cons;
    // OpenEndMenu stands first in the condition so that the menu is asked for in every case; the
    // tests after it decide just whether the hold is released.
    if (!OpenEndMenu(type, def) && c && hold) c->DisableFlag(CONSOLE_HOLD);
}
}  // namespace

namespace GameCmd {
bool AskMenuSave() {
    Console_Z* c = gData.Cons;
    if (!c) return true;
    c->EnableFlag(CONSOLE_HOLD);
    bool hold = true;
    MissionDef_G* def = MissionRegistry_G::MissionFromWord(Arg(1));
    // The type is settled in steps, a later one overriding the earlier: 3, then the mission
    // template's menu unless it is negative, then the menu word. With a template menu of 7 and
    // "MENU_GAMEWON" the result is 21; with an unknown mission that word is passed over and 3
    // stays.
    s32 type = 3;
    const bool word = NbArgs() == 2;
    const char* menu = Arg(2);
    if (def) {
        if (FlowServices().MissionSuccessMenu) {
            const s32 t = FlowServices().MissionSuccessMenu(def);
            if (t >= 0) type = t;
        }
        if (word) {
            if (Same(menu, "MENU_LEVELSUCCESS")) type = 13;
            else if (Same(menu, "MENU_GAMEWON")) type = 21;
            else if (Same(menu, "MENU_MINIGAMESUCCESS")) type = 4;
            else if (Same(menu, "MENU_CHAMPNEXTPLAYER")) type = 16;
            else if (Same(menu, "MENU_CHAMPRESULT")) type = 17;
        }
    }
    // These three menus need no mission, so they are chosen even when word 1 names none.
    if (word) {
        if (Same(menu, "MENU_SAVE")) type = 11;
        else if (Same(menu, "MENU_STARTCHAMPIONSHIP")) type = 19;
        else if (Same(menu, "MENU_SPLASHSCREEN")) {
            type = 20;
            // The splash screen runs with the console going: the hold taken at the top is released
            // before the menu opens, and hold tells HoldForMenu that there is nothing left to
            // release.
            c->DisableFlag(CONSOLE_HOLD);
            hold = false;
        }
    }
    HoldForMenu(type, def, hold);
    return true;
}

bool AskFailureMenu() {
    Console_Z* c = gData.Cons;
    if (!c) return true;
    c->EnableFlag(CONSOLE_HOLD);
    MissionDef_G* def = MissionRegistry_G::MissionFromWord(Arg(1));
    // An unknown mission or a negative template menu keeps 5, so a failure menu is asked for in
    // any case.
    s32 type = 5;
    if (def && FlowServices().MissionFailureMenu) {
        const s32 t = FlowServices().MissionFailureMenu(def);
        if (t >= 0) type = t;
    }
    HoldForMenu(type, def, true);
    return true;
}

bool ContinueAfterMission() {
    // An unknown id reaches the service as null, and STARTMission hands null on likewise;
    // MissionSoonToBeCleaned drops such a line itself.
    if (FlowServices().ContinueAfterMission) FlowServices().ContinueAfterMission(MissionRegistry_G::MissionFromWord(Arg(1)));
    return true;
}

bool MissionSoonToBeCleaned() {
    MissionDef_G* def = MissionRegistry_G::MissionFromWord(Arg(1));
    if (def && FlowServices().SetMissionSoonToBeCleaned) FlowServices().SetMissionSoonToBeCleaned(def);
    return true;
}

bool STARTMission() {
    if (FlowServices().StartMission) FlowServices().StartMission(MissionRegistry_G::MissionFromWord(Arg(1)), Same(Arg(2), "TRUE"));
    return true;
}

bool StartMissionVolume() {
    MissionDef_G* def = MissionRegistry_G::MissionFromWord(Arg(1));
    ScriptManager_G* scripts = Scripts();
    if (def && scripts && FlowServices().StartMissionVolume) FlowServices().StartMissionVolume(def, scripts->GetMainPlayer(0));
    return true;
}

bool LAUNCHMission() {
    // The word names a mission volume, not a mission record; an id that gives an invalid handle
    // launches nothing.
    const BaseObject_ZHdl volume = MissionRegistry_G::VolumeFromWord(Arg(1));
    if (volume.IsValid() && FlowServices().AddMission) FlowServices().AddMission(volume, false);
    return true;
}

bool LoseCurrentMission() {
    if (FlowServices().LoseMission) FlowServices().LoseMission();
    return true;
}

bool WinCurrentMission() {
    ScriptManager_G* scripts = Scripts();
    MissionDef_G* mission = nullptr;
    if (scripts && NbArgs() >= 1) {
        const LevelData_G* current = scripts->GetCurrentLevelData();
        // The name is looked up within the current level. Without a word or a current level the
        // mission stays null, and the service is still called with that null.
        if (current) mission = scripts->GetMission(current->LevelName, Arg(1));
    }
    if (FlowServices().WinMission) FlowServices().WinMission(mission);
    return true;
}

bool UpdateInterfaceToBeDraw() {
    ScriptManager_G* scripts = Scripts();
    const Game_Z* game = FirstGame();
    if (!scripts || !game || !FlowServices().UpdateNeedToBeDrawn) return true;
    for (s32 i = 0; i < game->GetNbPlayers(); ++i)
        if (Player_G* p = scripts->GetMainPlayer(i)) FlowServices().UpdateNeedToBeDrawn(p);
    return true;
}

bool StartTUTORIAL() {
    ScriptManager_G* scripts = Scripts();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    // The word names a listed mission object: a stale or unknown id opens nothing.
    const s32 id = MissionRegistry_G::ParseId(Arg(1));
    if (!player || !MissionRegistry_G::FindMissionObject(id)) return true;
    // The hold is taken after the checks, because a line that opens no menu would otherwise leave
    // the console held.
    if (gData.Cons) gData.Cons->EnableFlag(CONSOLE_HOLD);
    MenuParams params(id, -1, -1, -1);
    player->CallMenuPause(10, &params);
    return true;
}

bool AddTextInfos() {
    ScriptManager_G* scripts = Scripts();
    // While the script manager is paused the line does nothing, and it does not hold the console
    // either.
    Player_G* player = scripts && !scripts->Paused ? scripts->GetMainPlayer(0) : nullptr;
    if (!player) return true;
    if (gData.Cons) gData.Cons->EnableFlag(CONSOLE_HOLD);
    player->AddTextInfos(ArgInt(1), ArgInt(2));
    return true;
}

bool AddInGameTextInfos() {
    ScriptManager_G* scripts = Scripts();
    if (scripts && scripts->GetMainPlayer(0) && FlowHud() && FlowServices().AddInGameTextInfos)
        FlowServices().AddInGameTextInfos(ArgInt(1), ArgFloat(2));
    return true;
}

bool PauseConsole() {
    Console_Z* c = gData.Cons;
    if (!c || NbArgs() < 1) return false;
    // "ON" holds the console; any other word releases it, including a hold taken for a menu, since
    // both use the same flag.
    if (Same(Arg(1), "ON")) c->EnableFlag(CONSOLE_HOLD);
    else c->DisableFlag(CONSOLE_HOLD);
    return true;
}

bool LoadMissionData() { return NbArgs() >= 2 && GameOfWorld(Arg(1)) != nullptr; }
bool SayStartingDiaLoG() { return GameOfWorld(Arg(1)) != nullptr; }

bool PlayLevel() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1 || NbArgs() > 4) return true;
    char level[32];
    UpperCopy(level, sizeof level, Arg(1));
    // With the level alone, no character is passed on. Further words are a character, a word
    // handed on as typed, and a cutscene.
    if (NbArgs() == 1) {
        scripts->PlayLevel(level, 0, nullptr, nullptr, nullptr);
        return true;
    }
    // The cutscene goes into a new line ("StackPlayRtc level cutscene"): a plain, short name.
    if (NbArgs() == 4 && !IsLineName(Arg(4), 16, "PlayLevel cutscene")) return true;
    char character[32];
    UpperCopy(character, sizeof character, Arg(2));
    const s32 id = scripts->GetIdCharacter(character);
    if (id < 0) return true;  // reported by the lookup; no level is played for no character
    scripts->PlayLevel(level, 1, &id, NbArgs() >= 3 ? Arg(3) : nullptr, NbArgs() >= 4 ? Arg(4) : nullptr);
    return true;
}

bool PlayLevelMulti() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1) return true;
    // A game holds four players at most.
    constexpr s32 kMaxPlayers = 4;
    // Word 1 is the level, so five words are the most that fit: a level and A, B, C, D fill ids
    // exactly. The test has to stand before the loop, which has no bound check of its own.
    if (NbArgs() - 1 > kMaxPlayers) {
        ExceptionFonc_Z("players", __FILE__, __LINE__, "PlayLevelMulti: more than 4 characters");
        return true;
    }
    char level[32];
    UpperCopy(level, sizeof level, Arg(1));
    s32 ids[kMaxPlayers];
    s32 n = 0;
    for (s32 w = 2; w <= NbArgs(); ++w) {
        char character[32];
        UpperCopy(character, sizeof character, Arg(w));
        ids[n++] = scripts->GetIdCharacter(character);
    }
    const s32 count = gData.ClassMgr && gData.ClassMgr->IsBigFileWrite() ? 1 : n;
    scripts->PlayLevel(level, count, ids, nullptr, nullptr);
    return true;
}

bool BackToMenu() {
    if (LevelAgent_G* level = Level()) level->BackToMenu();
    return true;
}

bool ChangeCurrentPerso() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1 || NbArgs() > 2) return true;
    char character[32], second[32];
    UpperCopy(character, sizeof character, Arg(1));
    UpperCopy(second, sizeof second, Arg(2));
    // Null, not an empty string, tells ChangePerso that no second character was given.
    scripts->ChangePerso(character, NbArgs() == 2 ? second : nullptr);
    return true;
}

bool Save() {
    if (FlowServices().SaveGame) FlowServices().SaveGame(0, 0);
    return true;
}

bool Load() {
    GameManager_Z* games = gData.GameMgr;
    for (s32 i = 0; games && i < games->GetNbGames(); ++i) {
        // The games are reset, taken down and started again before the save is read, so that the
        // reset does not fall on the loaded state.
        games->ResetGame(i);
        games->DeactivateGame(i);
        games->ActivateGame(i, -1);
    }
    if (FlowServices().LoadGame) FlowServices().LoadGame(0);
    return true;
}

bool InitLanguageMC() {
    if (FlowServices().InitLanguageMC) FlowServices().InitLanguageMC();
    return true;
}

bool SetLanguageAuto() {
    ScriptManager_G* scripts = Scripts();
    ArrayLang* langs = scripts ? scripts->GetArrayLang() : nullptr;
    if (!langs || langs->GetSize() == 0) return true;
    const s32 current = GetLanguage(false);
    // Entry 0 is the fallback. With entries for console languages 1, 2 and 4, a console set to 4
    // gets entry 2 and one set to 6 gets entry 0. If two entries share a language, the first wins.
    s32 chosen = 0;
    for (s32 i = 0; i < langs->GetSize(); ++i)
        if ((*langs)[i].ConsoleLang == current) {
            chosen = i;
            break;
        }
    const langDefine& l = (*langs)[chosen];
    SetLanguage(l.TextLang, l.DialogLang, l.VideoLang, l.ConsoleLang);
    // The console's language counts as chosen: the loading text and the game's error screen may
    // use the game's texts (the start-language dialog sets the same when the player chooses).
    DrawLoadingText = true;
    return true;
}

bool DisplayLegalText() {
    Console_Z* c = gData.Cons;
    if (!c) return true;
    char name[16], open[48], lib[48];
    // For language 2 the name is LEG_2_L, and the queued lines open that packed file, load its
    // material library, close the file and check the handles, in that order. The tab parts a
    // command from its argument.
    std::snprintf(name, sizeof name, "LEG_%d_L", GetLanguage(false));
    std::snprintf(open, sizeof open, "OpenBF\tDATAS\\%s", name);
    std::snprintf(lib, sizeof lib, "LoadMaterialLib\tLEVELS\\LOADING\\%s", name);
    // Each goes to the top of the queue: pushed last to first, they run first to last.
    c->PushCommand("CheckHandles", true);
    c->PushCommand("CloseBF", true);
    c->PushCommand(lib, true);
    c->PushCommand(open, true);
    return true;
}

bool ChoosePlayMovie() {
    if (NbArgs() < 1 || (gData.DebugFlags & 0x200)) return false;
    const char* name = Arg(1);
    // The name goes into a disc path under the video folder: a plain name or one in its sub-folders
    // ("shop\\video012"), short enough for its variants.
    if (!IsLinePathName(name, 40, "ChoosePlayMovie")) return false;
    gData.TimeFactor = 1.0f;
    // The video pauses the game unless word 2 is "FALSE", so a line with just the name pauses too.
    const bool pause = !Same(Arg(2), "FALSE");
    ScriptManager_G* scripts = Scripts();
    // The main player's dialogue line stops with the dialogue player, which the creatures do not
    // keep yet.
    if (FlowServices().SetMusicZone) FlowServices().SetMusicZone(0);
    if (gData.Cons) gData.Cons->PushCommand("CheckHandles", true);

    // The buffers fit the longest path: a 40-character name takes 12 more for the folder, 3 for
    // the language, 5 for the aspect and 4 for the extension, 64 in all.
    char base[80], candidate[96], file[104];
    std::snprintf(base, sizeof base, (gData.PlatformFlags & PLATFORM_PAL) ? "VIDEOS\\PAL\\%s" : "VIDEOS\\NTSC\\%s", name);
    auto exists = [&](const char* path) {
        // The extension is added for this test alone; the path kept in chosen and given to Play
        // has none.
        std::snprintf(file, sizeof file, "%s.BIK", path);
        return File_Z::DoFileExists(file);
    };
    const bool wide = ConsoleConfiguration::GetAspectRatio();
    const char* aspect = wide ? "%s_16_9" : "%s_4_3";
    u32 flags = 0;
    char chosen[96];
    std::snprintf(chosen, sizeof chosen, "%s", base);
    // Up to four names are tried and the first one found wins. For "intro" on a wide French
    // console they are intro, intro_16_9, intro_FR and intro_FR_16_9.
    bool found = exists(base);
    if (!found) {
        std::snprintf(candidate, sizeof candidate, aspect, base);
        if ((found = exists(candidate))) {
            std::snprintf(chosen, sizeof chosen, "%s", candidate);
            // Flag 4 goes with a _16_9 file; the plain, language-only and _4_3 files are played
            // with 0.
            if (wide) flags = 4;
        }
    }
    if (!found) {
        char upper[48];
        UpperCopy(upper, sizeof upper, name);
        // Reached when neither the plain name nor its aspect variant exists, so the Home button is
        // locked just when the search goes on to the language forms.
        if (!std::strcmp(upper, "STRAP")) LockHomeButtonMgr(1.5f);
        const char* suffix;
        switch (ConsoleConfiguration::GetLanguage()) {
            case 0: suffix = "%s_JP"; break;
            case 2: suffix = "%s_FR"; break;
            case 3: suffix = "%s_SP"; break;
            case 4: suffix = "%s_DE"; break;
            case 5: suffix = "%s_IT"; break;
            case 6: suffix = "%s_DU"; break;
            // Covers English, which is 1, as well as any number without a case of its own.
            default: suffix = "%s_US"; break;
        }
        char language[96];
        std::snprintf(language, sizeof language, suffix, base);
        if ((found = exists(language))) {
            std::snprintf(chosen, sizeof chosen, "%s", language);
        } else {
            std::snprintf(candidate, sizeof candidate, aspect, language);
            if ((found = exists(candidate))) {
                std::snprintf(chosen, sizeof chosen, "%s", candidate);
                if (wide) flags = 4;
            }
        }
    }
    // When no variant was found, chosen still holds the plain path and Play's answer decides. A
    // refusal returns here, before the program or the world is paused.
    if (!gData.MovieMgr || !gData.MovieMgr->Play(chosen, flags)) return true;
    if (pause) {
        ProgramPause();
        if (Game_Z* game = FirstGame())
            if (World_Z* world = static_cast<World_Z*>(game->World)) world->WorldFlags |= 1;
    }
    if (scripts) {
        if (const Game_Z* game = FirstGame()) {
            const LogicAgent_G* logic = scripts->GetLogicAgent(Game_ZHdl(game->GetHandle()));
            if (MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr; menus && FlowServices().MovieStarted)
                FlowServices().MovieStarted(menus);
        }
        if (LevelAgent_G* level = Level())
            if (LevelManipulator_G* manip = dynamic_cast<LevelManipulator_G*>(level->LevelManipulator.GetPtr())) {
                // VideoPlaying is set for any video that started, ResumeAfterVideo just when this
                // command paused the game, so a video started with "FALSE" asks for no resume.
                manip->VideoPlaying = 1;
                if (pause) manip->ResumeAfterVideo = 1;
            }
    }
    return true;
}

bool PlayLevelMUSIC() {
    ScriptManager_G* scripts = Scripts();
    const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    if (level && FlowServices().SetMusicZone) FlowServices().SetMusicZone(level->GetMusicId(0));
    return true;
}

bool SetLoadingDraw() {
    // The comparison is exact and minds the case: "OFF" passes false, while another spelling such
    // as "off" passes true, which asks for the animation to stop.
    if (FlowServices().StopAnimLoading) FlowServices().StopAnimLoading(std::strcmp(Arg(1), "OFF") != 0);
    return true;
}

bool UnMuteSounds() {
    if (gData.SoundMgr) gData.SoundMgr->SetMuteState(0);
    return true;
}

bool StartFadeToBlack() {
    // Exactly one word sets the duration; otherwise it is 0.3, the same as in StartFadeFromBlack.
    if (BaseInGameDatas_G* hud = FlowHud())
        hud->StartFadeToBlack(NbArgs() == 1 ? ArgFloat(1) : 0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    return true;
}

bool StartFadeFromBlack() {
    if (BaseInGameDatas_G* hud = FlowHud()) hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    return true;
}

bool StartSTRIP() {
    if (BaseInGameDatas_G* hud = FlowHud()) hud->StartStripOn(0.3f, 0.175f);
    return true;
}

bool EndSTRIP() {
    // The strips go at once: duration 0, size 0.175 (the mode word carries the size here).
    if (BaseInGameDatas_G* hud = FlowHud()) hud->StartStripOff(0, 0.0f, BaseObject_ZHdl(), 0, 0.175f);
    return true;
}

bool UnPauseFade() {
    // The fade goes on because its hold time is ended; a blocked fader is left as it is.
    if (BaseInGameDatas_G* hud = FlowHud(); hud && !hud->FaderBlocked) hud->FadeHoldTime = 0.0f;
    return true;
}

bool KillFade() {
    if (BaseInGameDatas_G* hud = FlowHud()) hud->DisableFade(true);
    return true;
}

bool SetBlackScreen() {
    if (BaseInGameDatas_G* hud = FlowHud()) hud->SetBlackScreen();
    return true;
}

bool BlocFader() {
    BaseInGameDatas_G* hud = FlowHud();
    // The form without words starts no behaviour to release the fader, so it stays blocked until
    // something such as ReplacePLayer calls SetBlockFader with false.
    if (NbArgs() == 0) {
        if (hud) hud->SetBlockFader(true);
        return true;
    }
    if (NbArgs() != 1) return false;
    Game_Z* game = GameOfWorld(Arg(1));
    ScriptManager_G* scripts = Scripts();
    if (!game || !scripts) return false;
    LogicAgent_G* logic = scripts->GetLogicAgent(Game_ZHdl(game->GetHandle()));
    // Without a logic agent nothing here would wait for the releasing message, so the fader is
    // left unblocked.
    if (!logic) return true;
    // The logic agent's blocked-fader behaviour waits for message 174, which releases the fader.
    logic->_ActivateBehavior(ABC_BEHAVIOR_FN(LogicAgent_G::BlockedFaderBhv), -1);
    // The block follows the start of the behaviour, so the one that releases the fader is already
    // in place.
    if (hud) hud->SetBlockFader(true);
    return true;
}

bool Show3DArrow() {
    ScriptManager_G* scripts = Scripts();
    const Game_Z* game = FirstGame();
    if (!scripts || !game || !FlowServices().ShowFlecheInt) return true;
    // "ON" shows the arrow and any other word hides it, for each main player found in the first
    // game.
    const bool on = Same(Arg(1), "ON");
    for (s32 i = 0; i < game->GetNbPlayers(); ++i)
        if (Player_G* p = scripts->GetMainPlayer(i)) FlowServices().ShowFlecheInt(p, on, true);
    return true;
}

bool NOInterface() {
    gNoInterface = gNoInterface ? 0 : 1;
    return true;
}
}  // namespace GameCmd
