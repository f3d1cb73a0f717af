// The unlock rules of the game: each rule says that a target (a mission, a level, an ability, a
// difficulty) unlocks when a condition holds. The game-definition scripts declare them with the
// console commands "UnlockNeed", "UnlockTT", "UnlockRTC" and "UnlockPlayMission"; the game script
// manager holds the one list (UnLockEvents_G, by value) and applies it (CheckUnlock) after a won
// mission, a load, a level change and a progress reset. The unlock state itself lives in the
// mission flags, the levels' flags, the ability mask and the options' difficulty flags, so a save
// keeps no rule state: the rules derive it again. UnlockInfo_G alone also names a mission or a
// level for the condition volumes and the mission lookup. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class Console_Z;
class MissionDef_G;

// The ability bits.
constexpr u32 ABILITY_WALLJUMP = 1, ABILITY_POWERJUMP = 2, ABILITY_SMASHJUMP = 4, ABILITY_LONGJUMP = 8;

struct UnlockInfo_G {
    enum : s32 { MISSION = 0, LEVEL = 1, ABILITY = 2, DIFFICULTY = 3, ALWAYS = 4, ALLMISSIONS = 5, NONE = 6 };

    char Text[64] = {};  // "M level mission", "L level", "A word", "D word", "ALWAYS", "ALLMISSIONS"
    s32 Kind = NONE;
    s32 Value = 0;  // MISSION, LEVEL: the level's index; ABILITY: its bits; DIFFICULTY: its value
    s32 MissionType = 0;
    s32 MissionNumber = 0;
    // A MISSION or LEVEL info whose level is unknown or outside the list: never applied.
    bool Invalid = false;
    // The unknown-mission report is made once per info.
    mutable bool Reported = false;

    // Parses a kind word (any case) and its words; any other kind word changes nothing. True.
    bool GetValues(const char* kind, const char* a, const char* b);
    bool GetAbility(const char* word);
    bool GetDifficulty(const char* word);
    bool GetLevel(const char* name);
    bool GetMission(const char* level, const char* mission);
    // The mission record a MISSION info names; null for other kinds and unknown missions.
    MissionDef_G* GetMission() const;

    bool ConditionOkToUnlock(bool force) const;
    bool AlreadyUnlocked() const;
    void Unlock() const;
    // Same kind and values (the text is not compared).
    bool SameAs(const UnlockInfo_G& o) const {
        return Kind == o.Kind && Value == o.Value && MissionType == o.MissionType && MissionNumber == o.MissionNumber;
    }

private:
    // The mission, or null with the unknown-mission report once.
    MissionDef_G* CheckedMission() const;
};

struct UnlockEvent {
    bool JustUnlocked = false;
    s32 TextId = -1;
    char RtcName[16] = {};
    s32 PlayLevel = -1;
    MissionDef_G* PlayMission = nullptr;
    UnlockInfo_G Target;
    UnlockInfo_G Condition;
};

class UnLockEvents_G {
public:
    // The console commands' words after the command's name: words[0] is the first.
    void AddUnlockEvent(const char* const* words, s32 count);
    void AddUnlockTTInfos(const char* const* words, s32 count);
    void AddUnlockRTCInfos(const char* const* words, s32 count);
    void AddUnlockPlayMission(const char* const* words, s32 count);
    // The same from the console's current command.
    void AddUnlockEvent(Console_Z* console);
    void AddUnlockTTInfos(Console_Z* console);
    void AddUnlockRTCInfos(Console_Z* console);
    void AddUnlockPlayMission(Console_Z* console);

    // Applies the rules until nothing changes (at most one pass more than the rules); with
    // resetJustUnlocked the just-unlocked marks are cleared at the end. 0.
    s32 CheckUnlock(bool resetJustUnlocked);
    void ResetJustUnlocked();
    // Makes rule index's target unlock at the next CheckUnlock, forcing the conditions it waits for
    // and, first, the rules that unlock those; each rule is forced once per call, so circles end.
    void ForceUnlock(s32 index);
    void ForceLevelUnLock(s32 level);
    void ForceUnlock(MissionDef_G* mission);
    // The first rule whose target is that mission and not yet unlocked; -1 when none.
    s32 GetRuleFor(const MissionDef_G* mission) const;

    s32 GetNbEvents() const { return Events.GetSize(); }
    UnlockEvent* GetEvent(s32 i) { return i >= 0 && i < Events.GetSize() ? &Events[i] : nullptr; }

    // What the commands and callers asked, for the tools and the tests: checks run, lines read,
    // the last rule and level forced.
    s32 Checks = 0;
    bool LastClearJust = false;
    s32 EventLines = 0, TTLines = 0, RtcLines = 0, PlayMissionLines = 0;
    s32 LastForcedRule = -1, LastForcedLevel = -1;

private:
    void ForceRule(s32 index, DynArray_Z<u8, 16, 0, 0, 4>& forced);
    s32 FirstRuleWithTarget(const UnlockInfo_G& target) const;

    DynArray_Z<UnlockEvent, 4, 0, 0, 4> Events;
};
