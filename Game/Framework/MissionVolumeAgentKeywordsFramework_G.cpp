// MissionVolumeAgent_G: the keywords of the volume node's user-define lines, each into its field.
// The first word of a line is compared without regard to case; words 2 to 4 are its arguments.
// Words are cut to their field's capacity (one report per node and keyword); numbers are read in
// the C locale over the whole word (a word that is no number leaves the default, with a report).
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Engine/Core/Assert_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/UnLockEvents_G.h"

namespace {
using KeywordWords = char[EXT_LINE_WORDS][EXT_WORD_SIZE];

// The current level's mission of that name; null when none.
MissionDef_G* KeywordCurrentLevelMission(const char* name) {
    // Any missing link in the chain gives null, as does an empty name, so a keyword written
    // without its argument ends in the caller's "names no mission" report.
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    LevelAdvancement_G* progress = level ? level->GetAdvancement() : nullptr;
    return progress && name && *name ? progress->GetMission(Name_Z(name)) : nullptr;
}

// A mission named as an unlock target: a level and a mission of it.
MissionDef_G* KeywordUnlockMission(const char* level, const char* mission) {
    // The pair is read by the same parser as an unlock line of kind MISSION. Invalid is tested
    // before the mission is asked for, so a bad pair comes back as null and the caller reports it.
    UnlockInfo_G info;
    info.GetValues("MISSION", level, mission);
    return info.Invalid ? nullptr : info.GetMission();
}

// The automatic play-through tool is active (the HUD data object holds its state).
bool KeywordPlayThroughActive() {
    // Without a script manager or HUD data the answer is false, so AUTOSTARTAUTOCOMPLETION then
    // changes nothing.
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const GlobalInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
    return hud && hud->IsAutoCompletion();
}

// Returns void so that a handler can report and leave in one return statement. Callers with a
// single name pass an empty b. snprintf cuts an overlong text to the buffer, which costs only the
// end of the message.
void KeywordReportNothing(MissionVolumeAgent_G& v, const char* keyword, const char* a, const char* b) {
    char report[160];
    std::snprintf(report, sizeof report, "Mission volume %s: %s names no mission (%s %s)", v.NodeNameText(), keyword, a, b);
    ExceptionFonc_Z("mission named", __FILE__, __LINE__, report);
}

// A text id read as a float and truncated, clamped into s32.
s32 KeywordTrunc(f32 value) {
    // Only NaN differs from itself; it must be caught first, since both range tests below are
    // false for it and converting it to an integer is undefined.
    if (!(value == value)) return 0;
    // As a float this constant rounds up to 2147483648, so the test must be >=. The next float
    // below is 2147483520, which fits. Inside the range the fraction is dropped toward zero: 12.9
    // gives 12 and -12.9 gives -12.
    if (value >= 2147483647.0f) return 2147483647;
    // The lowest s32 is written as a subtraction because 2147483648 on its own does not fit an
    // int.
    if (value <= -2147483648.0f) return static_cast<s32>(-2147483647 - 1);
    return static_cast<s32>(value);
}

// Keeps a count within 0 to 255 because the callers store it in a u8, where 256 would wrap to 0.
// Examples: 2.9 gives 2, 300 gives 255, -4 gives 0. The negated test also sends NaN to 0.
s32 KeywordCount(f32 value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<s32>(value);
}

// One keyword and its handler. The handlers are lambdas without captures, which convert to plain
// function pointers, so all they know comes from the volume and the words. w[0] is the keyword as
// written in the line and serves the reports.
struct KeywordRow {
    const char* Name;
    void (*Apply)(MissionVolumeAgent_G& v, KeywordWords& w);
};

// Copies a word into a char array field (its own capacity).
#define MV_COPY(field, word) v.CopyWord(v.field, static_cast<s32>(sizeof v.field), word, w[0])
// A level target's words: its level, its character and its start base (kept as "_BASE").
#define MV_LEVEL_TARGET(level, perso, startBase)         \
    [](MissionVolumeAgent_G& v, KeywordWords& w) {        \
        MV_COPY(level, w[1]);                             \
        MV_COPY(perso, w[2]);                             \
        char base[EXT_WORD_SIZE + 2];                     \
        std::snprintf(base, sizeof base, "_%s", w[3]);    \
        MV_COPY(startBase, base);                         \
    }

// Adding a keyword means adding a row; the search compares whole words, so AUTOSTART does not
// catch AUTOSTARTIFNOTWON. ORIGINLEVEL and DESTINATIONLEVEL fill the same three fields, so the
// later line of the two wins. In the level targets an empty fourth word still stores "_" as the
// start base.
const KeywordRow kMissionVolumeKeywords[] = {
    {"MAP", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(Map, w[1]); }},
    {"PREVENTSTART",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // The lookup comes before the capacity test, so an unknown name takes no slot and is
         // reported as unknown even when the table is full.
         MissionDef_G* def = KeywordCurrentLevelMission(w[1]);
         if (!def) return KeywordReportNothing(v, w[0], w[1], "");
         // Guards the write below: PreventCount is the next free index and must stay under
         // MISSION_MAX_PREVENT. Further missions are dropped with a report, and the ones already
         // stored stay.
         if (v.PreventCount >= MISSION_MAX_PREVENT) {
             char report[128];
             std::snprintf(report, sizeof report, "Mission volume %s: more than 16 PREVENTSTART, %s ignored", v.NodeNameText(), w[1]);
             ExceptionFonc_Z("PREVENTSTART <= 16", __FILE__, __LINE__, report);
             return;
         }
         // Stored without a search for duplicates: the same mission named on two lines takes two
         // slots.
         v.PreventMissions[v.PreventCount++] = def;
     }},
    {"TTPREVENTED",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         f32 n = 0.0f;
         // The field is written only when the word is a number; otherwise it keeps the value it
         // had, and ReadNumber has already made the report.
         if (v.ReadNumber(w[1], w[0], n)) v.PreventedText = KeywordTrunc(n);
     }},
    {"ONLYSTART",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // Assigned before the test, so a later ONLYSTART line with an unknown name clears the
         // mission set by an earlier one.
         v.OnlyStartMission = KeywordCurrentLevelMission(w[1]);
         if (!v.OnlyStartMission) KeywordReportNothing(v, w[0], w[1], "");
     }},
    {"START_BASE", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(StartBase, w[1]); }},
    {"PRERTCSTART", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(PreRtcStart, w[1]); }},
    {"RTCSTART",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // Both copies report under the same keyword, so when both words are too long only the
         // first cut is reported.
         MV_COPY(RtcStart, w[1]);
         MV_COPY(RtcStartFather, w[2]);
     }},
    // Looked up in the current level (the keyword's own text is no level name).
    {"RESETMISSIONNOTWON",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         v.ResetIfNotWonMission = KeywordCurrentLevelMission(w[1]);
         if (!v.ResetIfNotWonMission) KeywordReportNothing(v, w[0], w[1], "");
     }},
    {"TTAFTERSTART",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         f32 n = 0.0f;
         if (v.ReadNumber(w[1], w[0], n)) v.TextAfterStart = KeywordTrunc(n);
     }},
    {"MPEGSTART", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(MpegStart, w[1]); }},
    {"CHANGELEVEL", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(ChangeLevel, w[1]); }},
    {"CHANGEPERSO", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(ChangePerso, w[1]); }},
    {"AUTOSTART", [](MissionVolumeAgent_G& v, KeywordWords&) { v.AutoStart = true; }},
    // Only while the automatic play-through drives the game: its missions then start by themselves.
    {"AUTOSTARTAUTOCOMPLETION",
     [](MissionVolumeAgent_G& v, KeywordWords&) {
         // Tested when the line is applied, not when the mission starts. Outside the play-through
         // AutoStart is left as it is rather than cleared, so an AUTOSTART line on the same node
         // keeps its effect.
         if (KeywordPlayThroughActive()) v.AutoStart = true;
     }},
    {"STARTEVENIFWON", [](MissionVolumeAgent_G& v, KeywordWords&) { v.StartEvenIfWon = true; }},
    {"AUTOSTARTIFNOTWON", [](MissionVolumeAgent_G& v, KeywordWords&) { v.AutoStartIfNotWon = true; }},
    {"AUTOSTARTFORREPLAY",
     [](MissionVolumeAgent_G& v, KeywordWords&) {
         // Any launcher other than the story counts as a replay here, and the launcher is the one
         // in force when the line is applied.
         if (MissionManager_G::IsMissionLaunchedFrom() != LAUNCHER_STORY) v.AutoStartForReplay = true;
     }},
    {"NOTFORDEMO", [](MissionVolumeAgent_G& v, KeywordWords&) { v.NotForDemo = true; }},
    {"ENDOFDEMO", [](MissionVolumeAgent_G& v, KeywordWords&) { v.EndOfDemo = true; }},
    {"DONTASKFORSAVE", [](MissionVolumeAgent_G& v, KeywordWords&) { v.DontAskForSave = true; }},
    {"ASKFORSAVE", [](MissionVolumeAgent_G& v, KeywordWords&) { v.AskForSave = true; }},
    {"ONLYGAMENOTFINISHED", [](MissionVolumeAgent_G& v, KeywordWords&) { v.OnlyGameNotFinished = true; }},
    {"ASKFORSAVEAFTER", [](MissionVolumeAgent_G& v, KeywordWords&) { v.AskForSaveAfter = true; }},
    {"FAILUREAFTERCONTINUE", [](MissionVolumeAgent_G& v, KeywordWords&) { v.FailureAfterContinue = true; }},
    {"EVENIFPERSOFROZEN", [](MissionVolumeAgent_G& v, KeywordWords&) { v.EvenIfPersoFrozen = true; }},
    {"MISSIONINSMELLO", [](MissionVolumeAgent_G& v, KeywordWords&) { v.InSmello = true; }},
    {"ONLYINSTORYMODE", [](MissionVolumeAgent_G& v, KeywordWords&) { v.OnlyInStoryMode = true; }},
    {"NOTINREPLAYMODE", [](MissionVolumeAgent_G& v, KeywordWords&) { v.NotInReplayMode = true; }},
    {"ASKBEFORELAUNCH",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // Set before the number is read, so a missing or malformed text id still leaves the
         // question on, with AskBeforeLaunchText unchanged.
         v.AskBeforeLaunch = true;
         f32 n = 0.0f;
         if (v.ReadNumber(w[1], w[0], n)) v.AskBeforeLaunchText = KeywordTrunc(n);
     }},
    {"MPEGBEFORECLOSE", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(MpegBeforeClose, w[1]); }},
    {"MPEGAFTERCLOSE", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(MpegAfterClose, w[1]); }},
    {"MPEGNEXTLEVEL", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(MpegNextLevel, w[1]); }},
    {"MPEGBETWEENLEVELS", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(MpegBetweenLevels, w[1]); }},
    {"MPEGAFTERRTCAFTERCLOSE", [](MissionVolumeAgent_G& v, KeywordWords& w) { MV_COPY(MpegAfterRtcAfterClose, w[1]); }},
    {"RTCBEFORECLOSE",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         MV_COPY(RtcBeforeClose, w[1]);
         MV_COPY(RtcBeforeCloseFather, w[2]);
     }},
    {"ORIGINLEVEL", MV_LEVEL_TARGET(DestLevel, DestPerso, DestStartBase)},
    {"DESTINATIONLEVEL", MV_LEVEL_TARGET(DestLevel, DestPerso, DestStartBase)},
    {"ORIGINSUCCESSLEVEL", MV_LEVEL_TARGET(SuccessLevel, SuccessPerso, SuccessStartBase)},
    {"LOSELEVEL", MV_LEVEL_TARGET(LoseLevel, LosePerso, LoseStartBase)},
    {"BACKTOMENUDEMO", [](MissionVolumeAgent_G& v, KeywordWords&) { v.BackToMenuDemo = true; }},
    {"BACKTOMENUREPLAY", [](MissionVolumeAgent_G& v, KeywordWords&) { v.BackToMenuReplay = true; }},
    {"INACTIVE_IN_MISSION", [](MissionVolumeAgent_G& v, KeywordWords&) { v.InactiveInMission = true; }},
    {"RTCAFTERCLOSE",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         MV_COPY(RtcAfterClose, w[1]);
         MV_COPY(RtcAfterCloseFather, w[2]);
     }},
    {"OBJTT",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         f32 n = 0.0f;
         if (v.ReadNumber(w[1], w[0], n)) v.ObjectiveText = KeywordTrunc(n);
     }},
    {"POINTJUMP", [](MissionVolumeAgent_G& v, KeywordWords&) { v.PointJump = 1; }},
    {"OBJTEXTURE", [](MissionVolumeAgent_G& v, KeywordWords& w) { v.ObjectiveTexture = Name_Z(w[1]); }},
    {"KILLENEMYIFWON", [](MissionVolumeAgent_G& v, KeywordWords&) { v.KillEnemyIfWonFlag = true; }},
    {"IFWONSTARTMISSION",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // The level comes first, then the mission. A failed lookup stores null over any earlier
         // value.
         v.IfWonStartMission = KeywordUnlockMission(w[1], w[2]);
         if (!v.IfWonStartMission) KeywordReportNothing(v, w[0], w[1], w[2]);
     }},
    {"ORIGINMISSION",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         v.OriginMission = KeywordUnlockMission(w[1], w[2]);
         if (!v.OriginMission) {
             char report[160];
             std::snprintf(report, sizeof report, "Unknown mission %s %s", w[1], w[2]);
             ExceptionFonc_Z("ORIGINMISSION", __FILE__, __LINE__, report);
         }
     }},
    {"STARTWHENNBTIME",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // The flag holds even when the count is unreadable; RequiredPlayCount then keeps its
         // previous value.
         v.StartWhenNbTime = true;
         f32 n = 0.0f;
         if (v.ReadNumber(w[1], w[0], n)) v.RequiredPlayCount = static_cast<u8>(KeywordCount(n));
     }},
    {"CANSTARTIFWON",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         // The flag stays set when the mission is not found, so code that reads it has to allow
         // for a null CanStartIfWonMission.
         v.CanStartIfWon = true;
         v.CanStartIfWonMission = KeywordUnlockMission(w[1], w[2]);
         if (!v.CanStartIfWonMission) KeywordReportNothing(v, w[0], w[1], w[2]);
     }},
    {"DONTINCREASENBTIMEPLAYED", [](MissionVolumeAgent_G& v, KeywordWords&) { v.IncreaseTimesPlayed = false; }},
    {"IFWONINCREASEMISSIONNBTIME",
     [](MissionVolumeAgent_G& v, KeywordWords& w) {
         v.IfWonIncreaseMissionCount = true;
         f32 n = 0.0f;
         // Here the number comes first, which moves the level and mission to w[2] and w[3], one
         // place later than in the other mission keywords. A bad number does not stop the mission
         // from being looked up.
         if (v.ReadNumber(w[1], w[0], n)) v.IfWonIncreaseCount = static_cast<u8>(KeywordCount(n));
         v.IfWonIncreaseMission = KeywordUnlockMission(w[2], w[3]);
         if (!v.IfWonIncreaseMission) KeywordReportNothing(v, w[0], w[2], w[3]);
     }},
    {"FREEZEPLAYERWHENSTART", [](MissionVolumeAgent_G& v, KeywordWords&) { v.FreezePlayerWhenStart = true; }},
};
#undef MV_LEVEL_TARGET
#undef MV_COPY
}  // namespace

// Splits one line into its keyword and four further words, then hands them to the first matching
// row. A keyword that is not in the table is passed over without a report.
void MissionVolumeAgent_G::ApplyKeywordLine(const char* line, u32 length) {
    KeywordWords w;
    EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], w[4]);
    // A line with no first word has nothing to look up.
    if (!w[0][0]) return;
    for (const KeywordRow& row : kMissionVolumeKeywords)
        if (strcasecmp(row.Name, w[0]) == 0) {
            row.Apply(*this, w);
            return;
        }
}

// Asks and records in one call: the first call for a keyword returns false and stores it, later
// ones return true. Call it only when a report is about to be made, or that report is lost.
bool MissionVolumeAgent_G::IsCutReported(const char* keyword) {
    const Name_Z id(keyword);
    for (Name_Z& n : CutReported) {
        if (n == id) return true;
        // Slots fill from the front, so the first one with a zero ID ends the used part and takes
        // the new keyword.
        if (!n.ID) {
            n = id;
            return false;
        }
    }
    return true;  // the table of reported keywords is full: no more reports for this volume
}

// Leaves the field terminated whatever the word's length; a null word empties it. A cut word is
// still stored, and the report comes on top.
void MissionVolumeAgent_G::CopyWord(char* field, s32 capacity, const char* word, const char* keyword) {
    if (!field || capacity <= 0) return;
    word = word ? word : "";
    const size_t length = std::strlen(word);
    // One byte is kept for the terminator: with a capacity of 16, a word of 20 characters keeps
    // its first 15 and the zero goes to index 15. The early return above keeps this subtraction
    // from going negative.
    const size_t room = static_cast<size_t>(capacity - 1);
    std::memcpy(field, word, length < room ? length : room);
    field[length < room ? length : room] = 0;
    // The length test must come first: IsCutReported records the keyword, so asking it for a word
    // that fits would silence a later real cut.
    if (length <= room || IsCutReported(keyword)) return;
    char report[160];
    std::snprintf(report, sizeof report, "Mission volume %s: the word of %s cut to %d characters", NodeNameText(), keyword,
                  static_cast<int>(room));
    ExceptionFonc_Z("word fits", __FILE__, __LINE__, report);
}

// Writes out only when it returns true, so callers may go on with their default on failure.
bool MissionVolumeAgent_G::ReadNumber(const char* word, const char* keyword, f32& out) {
    char* end = nullptr;
    const double v = word && *word ? std::strtod(word, &end) : 0.0;
    // strtod stops at the first character it cannot use, so "12" ends on the terminator and passes
    // while "12abc" stops at "a" and fails. isfinite turns away "inf" and "nan", which strtod
    // accepts.
    if (word && *word && end && *end == 0 && std::isfinite(v)) {
        out = static_cast<f32>(v);
        return true;
    }
    // A missing argument lands here too and shows as an empty pair of quotes.
    char report[160];
    std::snprintf(report, sizeof report, "Mission volume %s: %s wants a number, not \"%s\"", NodeNameText(), keyword, word ? word : "");
    ExceptionFonc_Z("number", __FILE__, __LINE__, report);
    return false;
}
