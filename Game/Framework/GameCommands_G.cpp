// The table of the game's console commands and the word helpers their handlers share.
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Interface/PermanentDraw.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameHooks_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/MenuScriptCommands.h"

// Builds the console's list of game commands and gives their handlers the helpers they share. The
// list is three runs seen through one index: rows from here, rows of the menu script's table, then
// rows from here again. RegisterUserCommand walks that index once and hands each name and handler
// to the console. Handlers take no parameters; they can read the words of the running line with
// Arg and its relatives, and turn them into games or missions with the lookups near the end. The
// globals are debug and flow switches that ResetGameCommandState puts back.
u8 b_NoBackOmniInRtc = 0;
u8 ActiveTeleport_Flag = 0;
u8 DebugBoxes = 0;
u8 GLB_DebugWhiteFade = 0;
u8 b_NoFadeAndStrip = 0;
u8 GBL_PersoSpeed = 0;
// Rests at -1 and not at 0, so a reset has to write it separately from the flags.
s32 DummyToGo = -1;
// Holds 15 characters and the terminator; an empty string is its resting state.
char DummyToGoName[16] = {};

namespace {
// Ties a console name to the function that runs it. The handler has no parameters because the
// words stay in the console and are fetched from there while the command runs.
struct GameCommand_G {
    const char* Name;
    bool (*Handler)();
};

// Registration order is part of the console's behaviour: the odd capitals of some names set their
// short forms, so every name is registered letter for letter.
const GameCommand_G kGameCommandsBefore[] = {
    {"SetGameLogicAgent", &GameCmd::SetGameLogicAgent},
    {"CAMDebug", &GameCmd::CAMDebug},
    {"DebugMC", &GameCmd::DebugMC},
    {"ActiveTeleport", &GameCmd::ActiveTeleport},
    {"CameraMouseControl", &GameCmd::CameraMouseControl},
    {"GotoDummyTeleport", &GameCmd::GotoDummyTeleport},
    {"GotoDummyName", &GameCmd::GotoDummyName},
    {"ConvertToQuat", &GameCmd::ConvertToQuat},
    {"WaitEndRtc", &GameCmd::WaitEndRtc},
    {"BackToMenu", &GameCmd::BackToMenu},
    {"BlocFader", &GameCmd::BlocFader},
    {"SetBlackScreen", &GameCmd::SetBlackScreen},
    {"UnMuteSounds", &GameCmd::UnMuteSounds},
    {"DisplayFollowSplines", &GameCmd::DisplayFollowSplines},
    {"DebugWeaponCamera", &GameCmd::DebugWeaponCamera},
    {"KillFade", &GameCmd::KillFade},
    {"PauseTheDynamics", &GameCmd::PauseTheDynamics},
    {"KillHelicopter", &GameCmd::KillHelicopter},
    {"PauseConsole", &GameCmd::PauseConsole},
    {"UnPauseFade", &GameCmd::UnPauseFade},
    {"ReplacePLayer", &GameCmd::ReplacePLayer},
    {"EndOfMission", &GameCmd::EndOfMission},
    {"LoadMissionData", &GameCmd::LoadMissionData},
    {"UnlockAll", &GameCmd::UnlockAll},
    {"CheckAutoStart", &GameCmd::CheckAutoStart},
    {"WinCurrentMission", &GameCmd::WinCurrentMission},
    {"TeleportToMission", &GameCmd::TeleportToMission},
    {"SetAutoCompletion", &GameCmd::SetAutoCompletion},
    {"GetMemoryStats", &GameCmd::GetMemoryStats},
    {"LoseCurrentMission", &GameCmd::LoseCurrentMission},
    {"SEEStartedMission", &GameCmd::SEEStartedMission},
    {"SEERunningMission", &GameCmd::SEERunningMission},
    {"InfoMissions", &GameCmd::InfoMissions},
    {"ContinueAfterMission", &GameCmd::ContinueAfterMission},
    {"MissionSoonToBeCleaned", &GameCmd::MissionSoonToBeCleaned},
    {"STARTMission", &GameCmd::STARTMission},
    {"StartMissionVolume", &GameCmd::StartMissionVolume},
    {"UpdateInterfaceToBeDraw", &GameCmd::UpdateInterfaceToBeDraw},
    {"AskMenuSave", &GameCmd::AskMenuSave},
    {"AskFailureMenu", &GameCmd::AskFailureMenu},
    {"KillPlayer", &GameCmd::KillPlayer},
    {"SeeEnemies", &GameCmd::SeeEnemies},
    {"SWitchEnemies", &GameCmd::SWitchEnemies},
    {"NoBackOmniInRtc", &GameCmd::NoBackOmniInRtc},
    {"Save", &GameCmd::Save},
    {"Load", &GameCmd::Load},
    {"DisplaySurfaceBox", &GameCmd::DisplaySurfaceBox},
    {"CompleteObjectif", &GameCmd::CompleteObjectif},
    {"DebugMenuBox", &GameCmd::DebugMenuBox},
    {"SetBOrderMargin", &GameCmd::SetBOrderMargin},
    {"SayStartingDiaLoG", &GameCmd::SayStartingDiaLoG},
    {"NetConnect", &GameCmd::NetConnect},
    {"SetLoadingDraw", &GameCmd::SetLoadingDraw},
    {"AddRTC", &GameCmd::AddRTC},
    {"AddMISSION", &GameCmd::AddMISSION},
    {"UnlockNeed", &GameCmd::UnlockNeed},
    {"UnlockTT", &GameCmd::UnlockTT},
    {"UnlockRTC", &GameCmd::UnlockRTC},
    {"UnlockPlayMission", &GameCmd::UnlockPlayMission},
    {"CheckUnlock", &GameCmd::CheckUnlock},
    {"SetDefaultMissionValues", &GameCmd::SetDefaultMissionValues},
    {"ForceUnLock", &GameCmd::ForceUnLock},
    {"CLONEClassDone", &GameCmd::CLONEClassDone},
    {"AddTextInfos", &GameCmd::AddTextInfos},
    {"VOID", &GameCmd::VOID},
    {"AddInGameTextInfos", &GameCmd::AddInGameTextInfos},
    {"StartTUTORIAL", &GameCmd::StartTUTORIAL},
    {"AddLevel", &GameCmd::AddLevel},
    {"AddMaterialLib", &GameCmd::AddMaterialLib},
    {"AddLevelRTC", &GameCmd::AddLevelRTC},
    {"AddLevelMPEG", &GameCmd::AddLevelMPEG},
    {"AddLevelMenu", &GameCmd::AddLevelMenu},
    {"AddLevelDemoMenu", &GameCmd::AddLevelDemoMenu},
    {"AddMpegMenu", &GameCmd::AddMpegMenu},
    {"AddCharacter", &GameCmd::AddCharacter},
    {"ChangeStartBase", &GameCmd::ChangeStartBase},
    {"AddMUSIC", &GameCmd::AddMUSIC},
    {"PlayLevel", &GameCmd::PlayLevel},
    {"LAUNCHMission", &GameCmd::LAUNCHMission},
    {"PlayLevelMulti", &GameCmd::PlayLevelMulti},
    {"StackPlayRtc", &GameCmd::StackPlayRtc},
    {"BlindageFadeAfterRTC", &GameCmd::BlindageFadeAfterRTC},
    {"ChangeCurrentPerso", &GameCmd::ChangeCurrentPerso},
    {"Show3DArrow", &GameCmd::Show3DArrow},
    {"MakeAllBF", &GameCmd::MakeAllBF},
    {"MakeRTCBF", &GameCmd::MakeRTCBF},
    {"SetRtcFatherDummy", &GameCmd::SetRtcFatherDummy},
    {"StartFadeToBlack", &GameCmd::StartFadeToBlack},
    {"StartFadeFromBlack", &GameCmd::StartFadeFromBlack},
    {"StartSTRIP", &GameCmd::StartSTRIP},
    {"EndSTRIP", &GameCmd::EndSTRIP},
    {"EnableNightmareDifficulty", &GameCmd::EnableNightmareDifficulty},
    {"PlayerPP", &GameCmd::PlayerPP},
    {"PersoSPEED", &GameCmd::PersoSPEED},
};
// The 34 menu-script names come here in registration order, from the menu script's own table.
constexpr s32 kMenuRowsAt = static_cast<s32>(sizeof(kGameCommandsBefore) / sizeof(kGameCommandsBefore[0]));
// These rows follow the menu script's rows in the common index. A new command placed anywhere but
// at the end shifts the registration order of those after it.
const GameCommand_G kGameCommandsAfter[] = {
    {"LoadINPUT", &GameCmd::LoadINPUT},
    {"InputDefAdd", &GameCmd::InputDefAdd},
    {"RESETTextAdd", &GameCmd::RESETTextAdd},
    {"RemapTextAdd", &GameCmd::RemapTextAdd},
    {"DPlayRtc", &GameCmd::DPlayRtc},
    {"CheatNoRtc", &GameCmd::CheatNoRtc},
    {"DebugItemMgr", &GameCmd::DebugItemMgr},
    {"DebugNmyMgr", &GameCmd::DebugNmyMgr},
    {"DebugWhiteFade", &GameCmd::DebugWhiteFade},
    {"NoFadeAndStrip", &GameCmd::NoFadeAndStrip},
    {"SetLightLevel", &GameCmd::SetLightLevel},
    {"SetLanguageAuto", &GameCmd::SetLanguageAuto},
    {"ChoosePlayMovie", &GameCmd::ChoosePlayMovie},
    {"PlayLevelMUSIC", &GameCmd::PlayLevelMUSIC},
    {"InitLanguageMC", &GameCmd::InitLanguageMC},
    {"DisplayLegalText", &GameCmd::DisplayLegalText},
    {"INITPreLoadingRTC", &GameCmd::INITPreLoadingRTC},
    {"PreLoadingRTC", &GameCmd::PreLoadingRTC},
    {"StartPreLoadedRTC", &GameCmd::StartPreLoadedRTC},
    {"KeepPreLoadedRunningRTC", &GameCmd::KeepPreLoadedRunningRTC},
    {"SHutPreLoadedRTC", &GameCmd::SHutPreLoadedRTC},
    {"SHUTPreLoadingRTC", &GameCmd::SHUTPreLoadingRTC},
    {"InitGameMgr", &GameCmd::InitGameMgr},
    {"AddMultiGame", &GameCmd::AddMultiGame},
    {"AddChampionShip", &GameCmd::AddChampionShip},
    {"AddBriefingINFOS", &GameCmd::AddBriefingINFOS},
    {"AddComboChampionship", &GameCmd::AddComboChampionship},
    {"ADDLogicMission", &GameCmd::ADDLogicMission},
    {"AddLogicLevel", &GameCmd::AddLogicLevel},
    {"BuyAll", &GameCmd::BuyAll},
    {"BeRich", &GameCmd::BeRich},
    {"NOInterface", &GameCmd::NOInterface},
    {"ADDLogicEndMission", &GameCmd::ADDLogicEndMission},
    {"ADDLogicOpeningMission", &GameCmd::ADDLogicOpeningMission},
    {"AddLangDefine", &GameCmd::AddLangDefine},
    {"EnableDebugTools", &GameCmd::EnableDebugTools},
    {"DisableDebugTools", &GameCmd::DisableDebugTools},
    {"AddIngameDiaLoG", &GameCmd::AddIngameDiaLoG},
    {"SetDefaultRatio", &GameCmd::SetDefaultRatio},
};
// One past the last menu row. With 94 rows in the first array and 34 menu names, the menu rows
// take indexes 94 to 127 and "LoadINPUT" is 128.
constexpr s32 kMenuRowsEnd = kMenuRowsAt + NB_MENU_TABLE_COMMANDS;
// Stops the build when a row is added or removed without changing NB_GAME_COMMANDS. Otherwise the
// lookups would read past the second array or never reach its last rows.
static_assert(kMenuRowsEnd + static_cast<s32>(sizeof(kGameCommandsAfter) / sizeof(kGameCommandsAfter[0])) ==
                  NB_GAME_COMMANDS,
              "the game's table and its count differ");
}  // namespace

// Maps the common index onto the three runs: 0 is "SetGameLogicAgent", 94 the first menu row used,
// and 130 gives entry 2 of the last array, "RESETTextAdd". Out of range gives null.
const char* GetGameCommandName(s32 i) {
    if (i < 0 || i >= NB_GAME_COMMANDS) return nullptr;
    if (i < kMenuRowsAt) return kGameCommandsBefore[i].Name;
    // The menu table begins with NB_MENU_OWN_COMMANDS rows that do not belong to this list, so
    // they are stepped over: index 96 asks for row NB_MENU_OWN_COMMANDS + 2.
    if (i < kMenuRowsEnd) return GetMenuCommandName(NB_MENU_OWN_COMMANDS + i - kMenuRowsAt);
    return kGameCommandsAfter[i - kMenuRowsEnd].Name;
}
// Returns a pointer to a function without parameters that gives a bool. The ranges must stay the
// same as in GetGameCommandName, or a name would be registered with another command's handler.
bool (*GetGameCommandHandler(s32 i))() {
    if (i < 0 || i >= NB_GAME_COMMANDS) return nullptr;
    if (i < kMenuRowsAt) return kGameCommandsBefore[i].Handler;
    if (i < kMenuRowsEnd) return GetMenuCommandHandler(NB_MENU_OWN_COMMANDS + i - kMenuRowsAt);
    return kGameCommandsAfter[i - kMenuRowsEnd].Handler;
}
const char* GetGameCommandHelp() { return "No Comment"; }

// Needs the console to exist already; without one it returns and no command is added.
void RegisterUserCommand() {
    Console_Z* c = gData.Cons;
    if (!c) return;
    for (s32 i = 0; i < NB_GAME_COMMANDS; ++i) c->AddCommand(GetGameCommandName(i), GetGameCommandHandler(i), GetGameCommandHelp());
}

// Goes beyond the globals defined above and also resets camera, dynamics, border, cutscene and
// loading screen state. A new switch set by a command needs a line here, or its value outlives the
// reset.
void ResetGameCommandState() {
    b_NoBackOmniInRtc = gNoInterface = 0;
    CAM_Debug_Fl = ActiveTeleport_Flag = FLAG_PauseDynamics = DebugBoxes = GLB_DebugWhiteFade = b_NoFadeAndStrip = 0;
    GBL_PersoSpeed = 0;
    DummyToGo = -1;
    DummyToGoName[0] = 0;
    BorderMargin = 0.05f;
    RtcScriptAgent_G::dummyRtcStart[0] = 0;
    // The loading screen's and the permanent overlay's globals.
    DrawLoadingText = false;
    NbFrameWaitingError = 0;
    PreviousError = 0;
    BlankFrameProtect = 0;
}

namespace GameCmd {

// "AddLevel A B" is three words and gives 2. The test for more than zero words keeps an empty line
// from giving -1.
s32 NbArgs() {
    const Console_Z* c = gData.Cons;
    return c && c->GetNbParam() > 0 ? c->GetNbParam() - 1 : 0;
}

// The index is not shifted: Arg(0) is the command's name and Arg(NbArgs()) the last word. The
// result is never null, so it can go straight into string functions.
const char* Arg(s32 i) {
    const Console_Z* c = gData.Cons;
    if (!c || i < 0 || i >= c->GetNbParam()) return "";
    // The cast to unsigned comes after the test for negative values; -1 would otherwise turn into
    // a huge index.
    const char* s = c->GetParamStr(static_cast<u32>(i));
    return s ? s : "";
}

// A missing word reads as 0, just like a typed 0. A handler that must tell them apart has to look
// at NbArgs first.
f32 ArgFloat(s32 i) {
    const Console_Z* c = gData.Cons;
    return c && i >= 0 && i < c->GetNbParam() ? c->GetParamFloat(static_cast<u32>(i)) : 0.0f;
}

// The word passes through a float: 2.9 gives 2 and -2.9 gives -2. Whole numbers are exact only up
// to 16777216.
s32 ArgInt(s32 i) { return TruncToS32(ArgFloat(i)); }
// 2.5 gives 3 and 2.4 gives 2. Below zero the half still pushes upward: -2.6 becomes -2.1 and ends
// as -2.
s32 ArgRounded(s32 i) { return TruncToS32(ArgFloat(i) + 0.5f); }

// Null equals nothing, not even another null.
bool Same(const char* a, const char* b) { return a && b && !stricmp(a, b); }

bool IsLineName(const char* name, size_t maxLength, const char* what) {
    // Looks one character past the limit, which is enough to tell a name that just fits from a
    // longer one: with a limit of 15, a name of 16 or more gives 16 and is refused. Null counts as
    // length 0 and is refused too.
    const size_t n = name ? strnlen(name, maxLength + 1) : 0;
    bool ok = n > 0 && n <= maxLength;
    for (size_t i = 0; ok && i < n; ++i) {
        const char c = name[i];
        // Spaces and quotes fall outside these ranges, so an accepted name stays one word when the
        // new line is parsed.
        ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    if (!ok) {
        char report[128];
        std::snprintf(report, sizeof report, "%s: \"%.40s\" is no name of 1 to %d letters, digits or _", what ? what : "",
                      name ? name : "", static_cast<int>(maxLength));
        ExceptionFonc_Z("name", __FILE__, __LINE__, report);
    }
    return ok;
}

// With enough room, "A\B" passes while "\A", "A\" and "A\\B" are refused. Dots are not in the
// accepted set either.
bool IsLinePathName(const char* name, size_t maxLength, const char* what) {
    const size_t n = name ? strnlen(name, maxLength + 1) : 0;
    // The length is tested first, so name[n - 1] is never read for an empty name.
    bool ok = n > 0 && n <= maxLength && name[0] != '\\' && name[n - 1] != '\\';
    for (size_t i = 0; ok && i < n; ++i) {
        const char c = name[i];
        // Reading the next character stays inside the name, because the last one is already known
        // not to be a backslash.
        if (c == '\\') ok = name[i + 1] != '\\';
        else ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    if (!ok) {
        char report[160];
        std::snprintf(report, sizeof report,
                      "%s: \"%.40s\" is no name of 1 to %d letters, digits, _ or single \\ between names", what ? what : "",
                      name ? name : "", static_cast<int>(maxLength));
        ExceptionFonc_Z("name", __FILE__, __LINE__, report);
    }
    return ok;
}

// A word that is too long is still stored, in its cut form; the report is the only sign of it. A
// null word empties the field.
void CopyCut(char* field, size_t capacity, const char* word, const char* what) {
    if (!field || capacity == 0) return;
    if (!word) word = "";
    // The search stops at capacity, so a result equal to capacity means there is no room for the
    // terminator. A field of 16 takes 15 characters whole, and a word of 16 is cut to 15.
    const size_t n = strnlen(word, capacity);
    if (n >= capacity) {
        char report[128];
        std::snprintf(report, sizeof report, "%s: \"%.40s\" cut to %d characters", what ? what : "", word,
                      static_cast<int>(capacity - 1));
        ExceptionFonc_Z("length", __FILE__, __LINE__, report);
    }
    const size_t copy = n >= capacity ? capacity - 1 : n;
    std::memcpy(field, word, copy);
    field[copy] = 0;
}

// Cuts without a report, unlike CopyCut. Only a to z change; digits, '_' and other bytes are
// copied as they are, and a null word gives an empty string.
void UpperCopy(char* out, size_t capacity, const char* word) {
    if (!out || capacity == 0) return;
    size_t i = 0;
    // The i + 1 keeps the last byte free for the terminator written after the loop.
    for (; word && word[i] && i + 1 < capacity; ++i) {
        const char c = word[i];
        out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[i] = 0;
}

ScriptManager_G* Scripts() { return ScriptManager_G::Get(); }

LevelAgent_G* Level() {
    ScriptManager_G* scripts = Scripts();
    return scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
}

// Goes from the name to the world object, from there to a game id, and from the id to the game.
// Both managers must exist, and an empty name is turned away before any lookup.
Game_Z* GameOfWorld(const char* world) {
    if (!world || !*world || !gData.ClassMgr || !gData.GameMgr) return nullptr;
    const World_ZHdl hdl(gData.ClassMgr->GetObjectByName(Name_Z(world), Name_Z("World_Z")));
    // An unknown name ends here, so the game manager is only asked about a world that exists.
    if (!hdl.IsValid()) return nullptr;
    return gData.GameMgr->GetGame(gData.GameMgr->GetGameIdByWorld(hdl));
}

// The count is tested before game 0 is requested, so an empty manager gives null.
Game_Z* FirstGame() { return gData.GameMgr && gData.GameMgr->GetNbGames() > 0 ? gData.GameMgr->GetGame(0) : nullptr; }

// Empty names are refused as well as null ones. Since Arg gives "" for a missing word, a handler
// can pass its words on directly and only test the result.
MissionDef_G* MissionOf(const char* level, const char* mission) {
    ScriptManager_G* scripts = Scripts();
    return scripts && level && *level && mission && *mission ? scripts->GetMission(level, mission) : nullptr;
}
}  // namespace GameCmd

// The object is built on the first call and is the same one from then on, so what one caller sets
// in it is seen by the others.
GameCommandServices_G& GameCommandServices() {
    static GameCommandServices_G services;
    return services;
}
