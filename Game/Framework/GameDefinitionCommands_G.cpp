// The game-definition commands: the start-up script declares with them the levels, missions,
// cutscenes, material libraries, characters, menus, multiplayer games and championships, logic
// levels, briefings, languages and in-game dialogue groups that the game script manager holds.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"

namespace {
using namespace GameCmd;

LevelData_G* LevelNamed(const char* name) {
    ScriptManager_G* scripts = Scripts();
    return scripts ? static_cast<LevelData_G*>(scripts->GetLevelData(name)) : nullptr;
}

// __LINE__ expands here, so the reported line is the same for all callers; the text alone tells
// them apart.
void Report(const char* text) { ExceptionFonc_Z("game definition", __FILE__, __LINE__, text); }

// The platform mask of a mission's platform word: tokens joined by '_', each compared by its first
// letters with the platform names.
s32 PlatformMask(const char* word) {
    struct Platform {
        const char* Name;
        s32 Bits;
    };
    static const Platform kPlatforms[] = {{"ALL", MISSION_PLATFORM_ALL}, {"PS2", MISSION_PLATFORM_PS2},
                                          {"PC", MISSION_PLATFORM_PC},   {"MAC", MISSION_PLATFORM_MAC},
                                          {"GC", MISSION_PLATFORM_GC},   {"WII", MISSION_PLATFORM_WII}};
    // "PS2_WII" matches PS2 by its first three letters, then the text after '_' gives WII, and the
    // mask is the sum of both. An unknown token adds nothing, so an empty word gives 0. The bits
    // are added, not ORed, which relies on a platform being named once.
    s32 mask = 0;
    for (const char* token = word; token;) {
        for (const Platform& p : kPlatforms)
            if (!strnicmp(token, p.Name, std::strlen(p.Name))) {
                mask += p.Bits;
                break;
            }
        const char* next = std::strchr(token, '_');
        token = next ? next + 1 : nullptr;
    }
    return mask;
}

// A level-menu entry: label, level, then characters from word first on, at most four of them (or
// at most max), up to "MISSION", whose next two words name the entry's mission.
bool AddMenuEntry(DynArray_Z<LevelMenu_G, 4, 0, 0, 4>& list, s32 maxCharacters) {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 2) return true;
    if (!LevelNamed(Arg(2))) return true;
    LevelMenu_G entry;
    // Zeroing makes the unused character slots empty strings and leaves Mission null for a line
    // without "MISSION".
    std::memset(&entry, 0, sizeof entry);
    CopyCut(entry.Label, sizeof entry.Label, Arg(1), "level menu label");
    CopyCut(entry.Level, sizeof entry.Level, Arg(2), "level menu level");
    s32 w = 3;
    // The word index moves on even when the slots are full, so "MISSION" is still found. In a demo
    // entry (two slots) with label, level, A, B, C, MISSION, level, mission, the name C is passed
    // over and w stops at 6, with the mission's words at 7 and 8.
    for (s32 slot = 0; w <= NbArgs() && !Same(Arg(w), "MISSION"); ++w) {
        if (slot < maxCharacters) {
            // Character slots are 8 characters: a longer name is cut to its slot.
            const char* name = Arg(w);
            const size_t n = strnlen(name, 8);
            std::memcpy(entry.Characters[slot], name, n);
            entry.Characters[slot][n] = 0;
            ++slot;
        }
    }
    // "MISSION" level mission: an entry whose line ends before both words keeps no mission.
    if (w <= NbArgs() && w + 2 <= NbArgs()) entry.Mission = MissionOf(Arg(w + 1), Arg(w + 2));
    list.Add(entry);
    return true;
}

// A multi-game or championship header: name, three values.
MultiGameRecord_G* FillHeader(MultiGameRecord_G* record) {
    if (!record) return nullptr;
    // A null record is handed back as null, so callers can wrap the adding call directly. Missing
    // words get defaults: a line with a name and the value 3 gives 3, -1, 0.
    record->Value1 = NbArgs() >= 2 ? ArgInt(2) : -1;
    record->Value2 = NbArgs() >= 3 ? ArgInt(3) : -1;
    record->Value3 = NbArgs() >= 4 ? ArgInt(4) : 0;
    return record;
}

// The console language of a language word (exact, case-sensitive), -1 for any other.
s32 LanguageOfWord(const char* word) {
    // The order is the console's own numbering: SetLanguageAuto compares this index with
    // GetLanguage, so moving a word here would select another language's entry.
    static const char* const kLanguages[] = {"JAPANESE", "ENGLISH", "FRENCH", "SPANISH",
                                             "GERMAN",   "ITALIAN", "DUTCH",  "PORTUGUESE"};
    for (s32 i = 0; i < 8; ++i)
        if (!std::strcmp(word, kLanguages[i])) return i;
    return -1;
}

// The kinds of the logic missions.
s32 LogicMissionKind(const char* word) {
    static const char* const kKinds[] = {"TUTORIAL", "PREHEIST", "HEIST", "CHASE", "SLIDE", "COOKING", "WII", "DREAM"};
    // Kinds count from 1, so HEIST is 3 and 0 stays free for an unknown word.
    for (s32 i = 0; i < 8; ++i)
        if (Same(word, kKinds[i])) return i + 1;
    // An unknown kind is no kind.
    return 0;
}
}  // namespace

namespace GameCmd {
bool AddLevel() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() != 4) return false;
    LevelData_G* level = scripts->AddLevelData();
    if (!level) return false;
    char name[32], packed[32];
    CopyCut(name, sizeof name, Arg(1), "AddLevel level name");
    CopyCut(packed, sizeof packed, Arg(2), "AddLevel packed file");
    UpperCopy(packed, sizeof packed, packed);
    level->LevelName.StrCpy(name);
    level->BigFileName.StrCpy(packed);
    // Word 3 is a switch: a value above 0 sets the build flag, and 0 or less leaves the flags as
    // they were.
    if (ArgFloat(3) > 0.0f) level->Flags |= LEVELDATA_BUILD;
    level->Number = ArgRounded(4);
    return true;
}

bool AddLevelMPEG() {
    if (LevelData_G* level = LevelNamed(Arg(1)); level && NbArgs() >= 2) {
        char video[16];
        CopyCut(video, sizeof video, Arg(2), "AddLevelMPEG video");
        level->Video.StrCpy(video);
    }
    return true;
}

bool AddLevelRTC() {
    if (LevelData_G* level = LevelNamed(Arg(1))) {
        char first[16], second[16];
        CopyCut(first, sizeof first, Arg(2), "AddLevelRTC cutscene");
        CopyCut(second, sizeof second, Arg(3), "AddLevelRTC cutscene");
        level->SetRTCs(first, second);
    }
    return true;
}

// Adds the cutscene to one level, or with "ALL" to the levels that are not menus, where Shared is
// 1 instead of 0. The words ALL, INTRO, INGAMEACTIVPLAYER and NONE give mode 2, Shared 1 and
// AsyncCheckHandles 0; an unknown mode word gives mode 1.
bool AddRTC() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() != 4) return false;
    const char* modeWord = Arg(3);
    const u8 mode = Same(modeWord, "INGAMEACTIVPLAYERRTCCAM") ? 3 : Same(modeWord, "INGAMEACTIVPLAYER") ? 2 : 1;
    const u8 async = Same(Arg(4), "ASYNCCHECKHANDLES") ? 1 : 0;
    // Cutscene names are 8 characters.
    char name[9];
    CopyCut(name, sizeof name, Arg(2), "AddRTC cutscene");
    auto add = [&](LevelData_G& level, u8 shared) {
        LevelRtc_G* rtc = level.AddRtc(name);
        if (!rtc) return;
        rtc->Mode = mode;
        rtc->Shared = shared;
        rtc->AsyncCheckHandles = async;
    };
    if (Same(Arg(1), "ALL")) {
        for (s32 i = 0; i < scripts->GetNbLevelData(); ++i)
            if (LevelData_G* level = scripts->GetLevelData(i); level && !level->IsMenu()) add(*level, 1);
        return true;
    }
    LevelData_G* level = LevelNamed(Arg(1));
    if (!level) return false;
    add(*level, 0);
    return true;
}

bool AddMaterialLib() {
    LevelData_G* level = LevelNamed(Arg(1));
    if (!level || NbArgs() < 4) return true;
    // The packed file and the path go into console lines: a blank, a quote, a ';' or a line break
    // would split one library into two commands or half of one.
    for (s32 i = 2; i <= 3; ++i)
        if (std::strpbrk(Arg(i), " \t\"';\r\n")) {
            Report("material lib name or path with a blank, quote, ';' or line break");
            return false;
        }
    LevelMatLib_G lib;
    if (strnlen(Arg(2), 9) > 8) Report("nom de material lib add trop long");
    if (strnlen(Arg(3), 65) > 64) Report("path de material lib add trop long");
    lib.File.StrCpy(Arg(2));
    lib.Prefix.StrCpy(Arg(3));
    lib.Name = Name_Z(Arg(4));
    lib.Value = NbArgs() >= 5 ? ArgInt(5) : -1;
    level->MatLibs.Add(lib);
    return true;
}

bool AddMUSIC() {
    // The music manager hands out the ids; without one the level gets none.
    LevelData_G* level = LevelNamed(Arg(1));
    const GameCommandServices_G& services = GameCommandServices();
    if (!level || NbArgs() < 2 || !services.AddMusicName) return true;
    // The order of the lines counts: PlayLevelMUSIC asks the level for music 0.
    level->Musics.Add(services.AddMusicName(Arg(2)));
    return true;
}

bool AddMISSION() {
    LevelData_G* level = LevelNamed(Arg(1));
    if (!level || NbArgs() < 2) return false;
    LevelAdvancement_G* adv = level->GetAdvancement();
    if (!adv) return false;
    // Here 38 stands for no mission type. GetMissionType works the type out from the name, and a
    // name that leaves 38 is refused before a record is made.
    s32 type = 38, number = 0;
    const Name_Z name(Arg(2));
    LevelAdvancement_G::GetMissionType(name, type, number);
    if (type == 38) return false;
    MissionDef_G* mission = adv->AddMission(name);
    if (!mission) return false;
    // Console lines name the record by its id.
    MissionRegistry_G::Register(mission);
    mission->SetOpened(false);
    mission->SetWon(false, false);
    if (NbArgs() >= 3) mission->PlatformMask = PlatformMask(Arg(3));
    if (NbArgs() >= 4) mission->Value1 = ArgRounded(4);
    if (NbArgs() >= 5) mission->Value2 = ArgRounded(5);
    // The linked level must have been declared before this line: an unknown name leaves
    // LinkedLevel as it was.
    if (NbArgs() >= 6)
        if (const LevelData_G* other = LevelNamed(Arg(6))) mission->LinkedLevel = other->Index;
    return true;
}

// Copies the present open state of the missions as their default. It therefore belongs after the
// mission declarations and after the commands that open the starting missions; a mission declared
// later is not covered by this pass.
bool SetDefaultMissionValues() {
    ScriptManager_G* scripts = Scripts();
    for (s32 i = 0; scripts && i < scripts->GetNbLevelData(); ++i) {
        LevelData_G* level = scripts->GetLevelData(i);
        LevelAdvancement_G* adv = level ? level->GetAdvancement() : nullptr;
        for (s32 m = 0; adv && m < adv->GetNbMissions(); ++m) adv->GetMission(m)->DefaultOpened = adv->GetMission(m)->Opened;
    }
    return true;
}

bool AddCharacter() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() != 1) return false;
    CharsData_G* c = scripts->AddCharacter();
    if (!c) return false;
    // Character names are at most 11 characters.
    char name[12];
    CopyCut(name, sizeof name, Arg(1), "AddCharacter name");
    c->Name.StrCpy(name);
    return true;
}

bool AddLevelMenu() {
    ScriptManager_G* scripts = Scripts();
    return scripts ? AddMenuEntry(scripts->MenuLevels, 4) : true;
}

bool AddLevelDemoMenu() {
    ScriptManager_G* scripts = Scripts();
    // Demo entries keep two characters where level entries keep four; further names are passed
    // over.
    return scripts ? AddMenuEntry(scripts->DemoLevels, 2) : true;
}

bool AddMpegMenu() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1) return true;
    VideoMenu_G entry;
    CopyCut(entry.Name, sizeof entry.Name, Arg(1), "AddMpegMenu video");
    scripts->MenuVideos.Add(entry);
    return true;
}

bool AddMultiGame() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1) return true;
    // A name declared before is declared again: its one record takes the new texts and levels (a
    // level's start-up script names its levels once they are declared, after the parameters').
    const Name_Z name(Arg(1));
    MultiGameRecord_G* game = scripts->GetMultiGame(name);
    // Emptying the list keeps a repeated declaration from adding its levels to the old ones.
    if (game) game->Values.Flush();
    else game = scripts->AddMultiGame(name);
    game = FillHeader(game);
    // Words 1 to 4 are the name and the three header values, so the levels start at word 5. They
    // are stored as handle values looked up now, which is why a game has to be declared again once
    // its levels exist.
    for (s32 w = 5; game && w <= NbArgs(); ++w) game->Values.Add(static_cast<s32>(scripts->GetLevelData(Arg(w)).GetValue()));
    return true;
}

bool AddChampionShip() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1) return true;
    MultiGameRecord_G* champ = FillHeader(scripts->AddChampionship(Name_Z(Arg(1))));
    // The ids of the names are stored without a lookup, so what they name may be declared after
    // the championship.
    for (s32 w = 5; champ && w <= NbArgs(); ++w) champ->Values.Add(static_cast<s32>(Name_Z(Arg(w)).GetID()));
    return true;
}

bool AddComboChampionship() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1) return true;
    // Counted before the combo is added, so the combo does not copy from itself. With two
    // championships of 3 and 4 values it ends up with 7; repeated values are kept, and an earlier
    // combo counts as a source too.
    const s32 before = scripts->GetNbChampionships();
    MultiGameRecord_G* combo = FillHeader(scripts->AddChampionship(Name_Z(Arg(1))));
    for (s32 c = 0; combo && c < before; ++c) {
        const MultiGameRecord_G* champ = scripts->GetChampionship(c);
        for (s32 i = 0; champ && i < champ->Values.GetSize(); ++i) combo->Values.Add(champ->Values[i]);
    }
    return true;
}

bool AddBriefingINFOS() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 1) return true;
    BriefData& briefs = *scripts->GetBriefData();
    const Name_Z name(Arg(1));
    // Several lines can fill one briefing: the first makes the record, and later ones with the
    // same name find it and set another part.
    BriefInfo* brief = briefs.GetBriefFromName(name);
    if (!brief) brief = briefs.AddBrief(name);
    if (!brief) return true;
    // A number from 1 up means a text and its picture. Otherwise "WON" sets the opening mission
    // and any other word the closing one, with the mission named by words 3 and 4.
    const s32 text = ArgInt(2);
    if (text >= 1) {
        brief->TextId = text;
        brief->Picture = Name_Z(Arg(3));
    } else if (Same(Arg(2), "WON")) {
        brief->OpeningMission = MissionOf(Arg(3), Arg(4));
    } else {
        brief->ClosingMission = MissionOf(Arg(3), Arg(4));
    }
    return true;
}

bool AddLogicLevel() {
    ScriptManager_G* scripts = Scripts();
    if (NbArgs() < 2) {
        Report("Bad AddLogicLevelCommand");
        return false;
    }
    LogicLevel_G* logic = scripts ? static_cast<LogicLevel_G*>(scripts->AddLogicLevel()) : nullptr;
    if (!logic) return false;
    logic->LogicName = Name_Z(Arg(1));
    logic->Number = ArgInt(2);
    // The names are resolved at this moment, so the levels have to be declared before the logic
    // level that groups them.
    for (s32 w = 3; w <= NbArgs(); ++w) logic->Levels.Add(scripts->GetLevelData(Arg(w)));
    return true;
}

// The words are the logic level, the kind, the two words that name the mission, and a number. An
// unknown logic level or mission drops the entry but still returns true.
bool ADDLogicMission() {
    ScriptManager_G* scripts = Scripts();
    LogicLevel_G* logic = scripts ? static_cast<LogicLevel_G*>(scripts->GetLogicLevel(Arg(1))) : nullptr;
    MissionDef_G* mission = MissionOf(Arg(3), Arg(4));
    if (!logic || !mission) return true;
    LogicMission entry;
    entry.Kind = LogicMissionKind(Arg(2));
    entry.Mission = mission;
    entry.Number = ArgInt(5);
    logic->Missions.Add(entry);
    return true;
}

bool ADDLogicEndMission() {
    ScriptManager_G* scripts = Scripts();
    LogicLevel_G* logic = scripts ? static_cast<LogicLevel_G*>(scripts->GetLogicLevel(Arg(1))) : nullptr;
    // Enough words with an unknown logic level are passed over without a report, while too few
    // words leave the mission null and are reported. Past both tests logic cannot be null, since a
    // mission is looked up just when this line has checked it.
    if (NbArgs() >= 3 && !logic) return true;
    MissionDef_G* mission = NbArgs() >= 3 ? MissionOf(Arg(2), Arg(3)) : nullptr;
    if (!mission) {
        Report("Bad ADDLogicEndMission");
        return false;
    }
    logic->ClosingMission = mission;
    return true;
}

bool ADDLogicOpeningMission() {
    ScriptManager_G* scripts = Scripts();
    LogicLevel_G* logic = scripts ? static_cast<LogicLevel_G*>(scripts->GetLogicLevel(Arg(1))) : nullptr;
    if (NbArgs() >= 3 && !logic) return true;
    MissionDef_G* mission = NbArgs() >= 3 ? MissionOf(Arg(2), Arg(3)) : nullptr;
    if (!mission) {
        Report("Bad ADDLogicOpeningMission");
        return false;
    }
    logic->OpeningMission = mission;
    return true;
}

bool AddLangDefine() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() != 5) return false;
    langDefine lang;
    lang.NameTextId = ArgInt(1);
    lang.TextLang = ArgInt(2);
    lang.DialogLang = ArgInt(3);
    lang.VideoLang = ArgInt(4);
    // An unknown language word stores -1 and the entry is kept. The order of the lines counts:
    // SetLanguageAuto falls back on the first entry when none has the console's language.
    lang.ConsoleLang = LanguageOfWord(Arg(5));
    scripts->GetArrayLang()->AddLangDefine(lang);
    return true;
}

bool AddIngameDiaLoG() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() < 6) return true;
    // The words do not follow the parameter order: word 4 is a switch, true above 0, and is passed
    // ahead of the numbers in words 2, 3, 5 and 6.
    const s32 group = scripts->AddInGameDialog(Name_Z(Arg(1)), ArgFloat(4) > 0.0f, ArgFloat(2), ArgFloat(3), ArgFloat(5),
                                               ArgFloat(6));
    // The texts start at word 7. A negative group means that none was made, so its texts are
    // dropped.
    for (s32 w = 7; group >= 0 && w <= NbArgs(); ++w) scripts->AddTTDialog(group, ArgInt(w));
    return true;
}

// The console itself is handed over, so the unlock events can take the words from the current
// line; the call has to be made while that line is being run.
bool UnlockNeed() {
    if (ScriptManager_G* scripts = Scripts()) scripts->GetUnLockEvents().AddUnlockEvent(gData.Cons);
    return true;
}
bool UnlockTT() {
    if (ScriptManager_G* scripts = Scripts()) scripts->GetUnLockEvents().AddUnlockTTInfos(gData.Cons);
    return true;
}
bool UnlockRTC() {
    if (ScriptManager_G* scripts = Scripts()) scripts->GetUnLockEvents().AddUnlockRTCInfos(gData.Cons);
    return true;
}
bool UnlockPlayMission() {
    if (ScriptManager_G* scripts = Scripts()) scripts->GetUnLockEvents().AddUnlockPlayMission(gData.Cons);
    return true;
}

bool CheckUnlock() {
    if (ScriptManager_G* scripts = Scripts()) scripts->CheckUnlock(true);
    return true;
}

bool CLONEClassDone() {
    if (ScriptManager_G* scripts = Scripts()) scripts->CloneClassDone();
    return true;
}

bool InitGameMgr() {
    ScriptManager_G* scripts = Scripts();
    return scripts && scripts->GetHVBGameMgr()->Init();
}

bool SetDefaultRatio() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts || NbArgs() != 1) return false;
    if (!std::strcmp(Arg(1), "16/9")) scripts->GetHVBGameMgr()->SetVideoMode(1);
    else if (!std::strcmp(Arg(1), "4/3")) scripts->GetHVBGameMgr()->SetVideoMode(0);
    return true;
}

bool ChangeStartBase() {
    // Anything but exactly one word clears the name, so the command without words undoes an
    // earlier one.
    Game_Z::m_AddStartBaseName.StrCpy(NbArgs() == 1 ? Arg(1) : "");
    return true;
}
}  // namespace GameCmd
