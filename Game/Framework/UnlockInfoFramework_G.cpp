// UnlockInfo_G: the parsed form of a rule's target or condition, and what each kind asks of and
// does to the game's unlock state.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/UnLockEvents_G.h"
#include "Platform/OS/OS.h"

namespace {

struct UnlockKeywordValue {
    const char* Word;
    s32 Value;
};
// The values are separate bits, which are combined into the script manager's mask of unlocked
// abilities: WALLJUMP and LONGJUMP together are 1 | 8 = 9.
constexpr UnlockKeywordValue kUnlockAbilities[] = {
    {"WALLJUMP", 1}, {"POWERJUMP", 2}, {"SMASHJUMP", 4}, {"LONGJUMP", 8}};
// The values are used directly as indices into the configuration's DifficultyUnlocked.
constexpr UnlockKeywordValue kUnlockDifficulties[] = {
    {"MODE_EASY", 1}, {"MODE_NORMAL", 2}, {"MODE_HARD", 3}, {"MODE_NIGHTMARE", 4}};

// Compares without regard to case and leaves value untouched when nothing matches or word is null.
// The size passed must agree with the table.
bool FindUnlockKeyword(const UnlockKeywordValue* table, s32 size, const char* word, s32& value) {
    for (s32 i = 0; word && i < size; ++i)
        if (!stricmp(table[i].Word, word)) {
            value = table[i].Value;
            return true;
        }
    return false;
}

LevelAdvancement_G* UnlockLevelProgress(s32 index) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetLevelData(index).GetPtr()) : nullptr;
    return level ? level->GetAdvancement() : nullptr;
}

// Removes the first "MISSION_" of the text (the rest moves left).
void CutUnlockMissionPrefix(char* text) {
    char* at = std::strstr(text, "MISSION_");
    // The 8 is the length of "MISSION_". The ranges overlap, hence memmove, and the extra byte
    // brings the terminator along.
    if (at) std::memmove(at, at + 8, std::strlen(at + 8) + 1);
}

}  // namespace

bool UnlockInfo_G::GetAbility(const char* word) {
    // An unknown word leaves Value at 0, a mask without bits: as a condition it is not met, and
    // unlocking it changes nothing.
    Value = 0;
    return FindUnlockKeyword(kUnlockAbilities, 4, word, Value);
}

bool UnlockInfo_G::GetDifficulty(const char* word) {
    Value = 0;
    return FindUnlockKeyword(kUnlockDifficulties, 4, word, Value);
}

// Turns the level's name into its data id. Value is written only on success, so a failure leaves
// the old number, which is why GetValues marks the info Invalid.
bool UnlockInfo_G::GetLevel(const char* name) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelData_GHdl level = scripts && name ? scripts->GetLevelData(name) : LevelData_GHdl();
    if (!level.IsValid()) return false;
    Value = scripts->GetLevelDataId(level);
    return true;
}

// Splits the mission's name into a type and a number within the level. False means an unknown
// level or a name without a recognised type.
bool UnlockInfo_G::GetMission(const char* level, const char* mission) {
    if (!GetLevel(level)) return false;
    MISSION_TYPE type = MISSION_TYPE_NONE;
    s32 number = 0;
    LevelAdvancement_G::GetMissionType(Name_Z(mission ? mission : ""), type, number);
    MissionType = type;
    MissionNumber = number;
    return type != MISSION_TYPE_NONE;
}

// Fills the info from its words and builds Text, the short label used in the reports. The result
// is true on all paths; an unknown level shows in Invalid instead, and an unknown kind word leaves
// Kind as it was.
bool UnlockInfo_G::GetValues(const char* kind, const char* a, const char* b) {
    if (!kind) return true;
    a = a ? a : "";
    b = b ? b : "";
    bool known = true;
    if (!stricmp(kind, "ABILITY")) {
        Kind = ABILITY;
        GetAbility(a);
        snprintf(Text, sizeof Text, "A %s", a);
    } else if (!stricmp(kind, "LEVEL")) {
        Kind = LEVEL;
        known = GetLevel(a);
        snprintf(Text, sizeof Text, "L %s", a);
    } else if (!stricmp(kind, "MISSION")) {
        Kind = MISSION;
        known = GetLevel(a);
        // The result is not used: a bad mission name does not make the info Invalid. It comes to
        // light in CheckedMission, when the record is looked up.
        if (known) GetMission(a, b);
        snprintf(Text, sizeof Text, "M %s %s", a, b);
    } else if (!stricmp(kind, "DIFFICULTY")) {
        Kind = DIFFICULTY;
        GetDifficulty(a);
        snprintf(Text, sizeof Text, "D %s", a);
    } else if (!stricmp(kind, "ALWAYS")) {
        Kind = ALWAYS;
        snprintf(Text, sizeof Text, "ALWAYS");
    } else if (!stricmp(kind, "ALLMISSIONS")) {
        Kind = ALLMISSIONS;
        snprintf(Text, sizeof Text, "ALLMISSIONS");
    }
    // Done once Text is complete, so that "M a MISSION_b" is shown as "M a b".
    CutUnlockMissionPrefix(Text);
    if (!known) {
        // An unknown level would silently stand for the first level: the info is never applied.
        Invalid = true;
        char line[96];
        snprintf(line, sizeof line, "Unlock rule: unknown level %s", a);
        ExceptionFonc_Z("level of an unlock rule unknown", __FILE__, __LINE__, line);
        OSReport("%s\n", line);
    }
    return true;
}

// Looks the record up anew on each call and keeps no pointer. Null for other kinds, invalid infos
// and level numbers outside the loaded data.
MissionDef_G* UnlockInfo_G::GetMission() const {
    if (Kind != MISSION || Invalid) return nullptr;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts || Value < 0 || Value >= scripts->GetNbLevelData()) return nullptr;
    LevelData_G* level = static_cast<LevelData_G*>(scripts->GetLevelData(Value).GetPtr());
    return level ? level->GetMission(MissionType, MissionNumber) : nullptr;
}

MissionDef_G* UnlockInfo_G::CheckedMission() const {
    MissionDef_G* m = GetMission();
    // Reported limits the message to one per info, since the rules are checked again and again. It
    // is set from a const method, so it must stay mutable.
    if (!m && !Reported) {
        Reported = true;
        ExceptionFonc_Z("Mission non connue : voir console", __FILE__, __LINE__, Text);
        OSReport("Unlock rule: unknown mission %s\n", Text);
    }
    return m;
}

// With force the state is first changed so that the condition holds, then the same test runs on
// it. An Invalid info answers false even when forced, so a rule depending on it does not fire.
bool UnlockInfo_G::ConditionOkToUnlock(bool force) const {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (Invalid) return false;
    switch (Kind) {
        case MISSION: {
            MissionDef_G* m = CheckedMission();
            if (!m) return false;
            if (force) m->SetWon(true, false);
            // As a condition a mission must be won, whereas AlreadyUnlocked asks whether a mission
            // is opened. Opening a mission therefore does not by itself satisfy rules that depend
            // on it.
            return m->IsWon(false);
        }
        case LEVEL: {
            LevelAdvancement_G* adv = UnlockLevelProgress(Value);
            if (!adv) return false;
            if (force) adv->LevelUnlocked = 1;
            return adv->LevelUnlocked != 0;
        }
        case ABILITY:
            if (!scripts) return false;
            // The bit is added to the mask, so abilities unlocked earlier stay.
            if (force) scripts->SetUnlockedAbilities(scripts->GetUnlockedAbilities() | static_cast<u32>(Value));
            return (scripts->GetUnlockedAbilities() & static_cast<u32>(Value)) != 0;
        case DIFFICULTY: {
            if (!scripts || Value < 0 || Value > 4) return false;
            u8& flag = scripts->GetHVBGameMgr()->GetConfig().DifficultyUnlocked[Value];
            if (force) flag = 1;
            return flag != 0;
        }
        case ALWAYS: return true;
        case ALLMISSIONS: {
            // The loops do not stop at the first mission not won, because force has to reach them
            // all. With no missions to look at the answer stays true.
            bool all = true;
            for (s32 l = 0; scripts && l < scripts->GetNbLevelData(); ++l) {
                const LevelData_G* level = scripts->GetLevelData(l);
                LevelAdvancement_G* adv = level ? static_cast<LevelAdvancement_G*>(level->GetLevelAdvancement().GetPtr()) : nullptr;
                for (s32 i = 0; adv && i < adv->GetNbMissions(); ++i) {
                    MissionDef_G* m = adv->GetMission(i);
                    if (force) m->SetWon(true, false);
                    const MissionInfo_G* info = MissionManager_G::GetMissionInfo(m->Type);
                    // A mission type without an info record, or one not flagged
                    // CountsForAllMissions, does not hold the condition back. Force marks those as
                    // won too.
                    if (!m->IsWon(false) && info && info->CountsForAllMissions) all = false;
                }
            }
            return all;
        }
        default: return false;
    }
}

bool UnlockInfo_G::AlreadyUnlocked() const {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // The opposite answer to ConditionOkToUnlock: a target that cannot be resolved counts as done,
    // so CheckUnlock and ForceRule leave it alone.
    if (Invalid) return true;
    switch (Kind) {
        case MISSION: {
            const MissionDef_G* m = CheckedMission();
            // A mission that cannot be found also counts as unlocked, which keeps CheckUnlock from
            // trying its rule.
            return !m || m->IsOpened(false);
        }
        case LEVEL: {
            const LevelAdvancement_G* adv = UnlockLevelProgress(Value);
            return !adv || adv->LevelUnlocked != 0;
        }
        case ABILITY: return scripts && (scripts->GetUnlockedAbilities() & static_cast<u32>(Value)) != 0;
        case DIFFICULTY:
            return !scripts || Value < 0 || Value > 4 || scripts->GetHVBGameMgr()->GetConfig().DifficultyUnlocked[Value] != 0;
        case ALWAYS:
        // These kinds have no state of their own to unlock, so nothing remains to be done for
        // them.
        case ALLMISSIONS: return true;
        default: return false;
    }
}

// Sets the state that AlreadyUnlocked reads for the same kind; the two must stay in step, because
// CheckUnlock uses that answer to decide whether a pass changed anything.
void UnlockInfo_G::Unlock() const {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (Invalid) return;
    switch (Kind) {
        case MISSION:
            // Opens the mission without marking it as won.
            if (MissionDef_G* m = CheckedMission()) m->SetOpened(true);
            break;
        case LEVEL:
            if (LevelAdvancement_G* adv = UnlockLevelProgress(Value)) adv->LevelUnlocked = 1;
            break;
        case ABILITY:
            if (scripts) scripts->SetUnlockedAbilities(scripts->GetUnlockedAbilities() | static_cast<u32>(Value));
            break;
        case DIFFICULTY:
            // Uses the same 0 to 4 range as the two tests above, so an index outside it is not
            // written.
            if (scripts && Value >= 0 && Value <= 4) scripts->GetHVBGameMgr()->GetConfig().DifficultyUnlocked[Value] = 1;
            break;
        default: break;
    }
}
