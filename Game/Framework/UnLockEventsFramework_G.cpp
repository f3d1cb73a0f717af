// UnLockEvents_G: declaring the rules from the console's words, applying them, and forcing them.
#include "Game/Services/UnLockEvents_G.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Game/Framework/ScriptManager_G.h"

namespace {

// A missing or null word reads as an empty string, so the parsers can ask for words past the end
// of a short line without checking the count.
const char* RuleWordAt(const char* const* words, s32 count, s32 i) {
    return words && i >= 0 && i < count && words[i] ? words[i] : "";
}

// The words after the command's name (at most eight are read).
struct RuleConsoleWords {
    // These are the pointers the console returned, not copies, so the words are meant for use
    // within the command's own call.
    const char* W[8] = {};
    s32 N = 0;
    explicit RuleConsoleWords(Console_Z* c) {
        if (!c) return;
        // Parameter 0 is the command's name and is skipped. Eight words are enough for the longest
        // rule, two missions of three words each.
        for (s32 i = 1; i < c->GetNbParam() && N < 8; ++i) W[N++] = c->GetParamStr(static_cast<u32>(i));
    }
};

// An info from the words at first: its kind word and up to two more.
UnlockInfo_G ParseRuleInfo(const char* const* words, s32 count, s32 first) {
    // Passes three words whatever the kind; GetValues ignores those its kind does not use.
    // RuleInfoWords then tells where the next info starts.
    UnlockInfo_G info;
    info.GetValues(RuleWordAt(words, count, first), RuleWordAt(words, count, first + 1), RuleWordAt(words, count, first + 2));
    return info;
}

// How many words an info of that kind takes: the kind word and its arguments.
s32 RuleInfoWords(const UnlockInfo_G& info) {
    switch (info.Kind) {
        case UnlockInfo_G::MISSION: return 3;
        case UnlockInfo_G::ALWAYS:
        case UnlockInfo_G::ALLMISSIONS: return 1;
        default: return 2;
    }
}

}  // namespace

// The target comes first and the condition right after it. In LEVEL a MISSION b c the target takes
// two words, so the condition is parsed from index 2. EventLines also counts the lines rejected
// below.
void UnLockEvents_G::AddUnlockEvent(const char* const* words, s32 count) {
    ++EventLines;
    const UnlockInfo_G target = ParseRuleInfo(words, count, 0);
    // ALWAYS and ALLMISSIONS make sense only as conditions, so a line that has them as its target
    // is dropped.
    if (target.Kind != UnlockInfo_G::MISSION && target.Kind != UnlockInfo_G::LEVEL && target.Kind != UnlockInfo_G::ABILITY &&
        target.Kind != UnlockInfo_G::DIFFICULTY)
        return;
    const UnlockInfo_G condition = ParseRuleInfo(words, count, RuleInfoWords(target));
    if (condition.Kind == UnlockInfo_G::NONE) return;
    UnlockEvent rule;
    rule.Target = target;
    rule.Condition = condition;
    // Several rules may share a target; CheckUnlock then requires the conditions of all of them.
    Events.Add(rule);
}

// Text ids and RTC names are attached to the rule found here, so with several rules for one target
// only the earliest carries them.
s32 UnLockEvents_G::FirstRuleWithTarget(const UnlockInfo_G& target) const {
    for (s32 i = 0; i < Events.GetSize(); ++i)
        if (Events[i].Target.SameAs(target)) return i;
    return -1;
}

// Word 0 is the text id and the target starts at word 1. The rule must already have been added:
// without a match the line is counted but has no other effect.
void UnLockEvents_G::AddUnlockTTInfos(const char* const* words, s32 count) {
    ++TTLines;
    const UnlockInfo_G target = ParseRuleInfo(words, count, 1);
    const s32 i = FirstRuleWithTarget(target);
    if (i >= 0) Events[i].TextId = std::atoi(RuleWordAt(words, count, 0));
}

void UnLockEvents_G::AddUnlockRTCInfos(const char* const* words, s32 count) {
    ++RtcLines;
    const UnlockInfo_G target = ParseRuleInfo(words, count, 1);
    const s32 i = FirstRuleWithTarget(target);
    // The name is copied into the rule's own array, bounded by its size, so it does not depend on
    // the console's words afterwards.
    if (i >= 0) StrCopyBounded_Z(Events[i].RtcName, sizeof Events[i].RtcName, RuleWordAt(words, count, 0));
}

// Words 1 and 2 name the level and mission to play, and the target starts at word 3. Word 0 is not
// read. Here all rules with the target receive the mission, not just the first.
void UnLockEvents_G::AddUnlockPlayMission(const char* const* words, s32 count) {
    ++PlayMissionLines;
    UnlockInfo_G mission;
    mission.GetValues("MISSION", RuleWordAt(words, count, 1), RuleWordAt(words, count, 2));
    MissionDef_G* record = mission.GetMission();
    if (!record) return;
    const UnlockInfo_G target = ParseRuleInfo(words, count, 3);
    for (s32 i = 0; i < Events.GetSize(); ++i)
        if (Events[i].Target.SameAs(target)) {
            Events[i].PlayLevel = mission.Value;
            Events[i].PlayMission = record;
        }
}

void UnLockEvents_G::AddUnlockEvent(Console_Z* console) {
    const RuleConsoleWords w(console);
    AddUnlockEvent(w.W, w.N);
}
void UnLockEvents_G::AddUnlockTTInfos(Console_Z* console) {
    const RuleConsoleWords w(console);
    AddUnlockTTInfos(w.W, w.N);
}
void UnLockEvents_G::AddUnlockRTCInfos(Console_Z* console) {
    const RuleConsoleWords w(console);
    AddUnlockRTCInfos(w.W, w.N);
}
void UnLockEvents_G::AddUnlockPlayMission(Console_Z* console) {
    const RuleConsoleWords w(console);
    AddUnlockPlayMission(w.W, w.N);
}

// Repeats over the rules until a pass changes nothing, because one unlock can satisfy another
// rule's condition. If rule 0 needs the level that rule 1 opens, pass 0 opens the level, pass 1
// applies rule 0 and pass 2 finds nothing left. The result is 0 in all cases.
s32 UnLockEvents_G::CheckUnlock(bool resetJustUnlocked) {
    ++Checks;
    LastClearJust = resetJustUnlocked;
    const s32 n = Events.GetSize();
    // Every pass that changes something leaves one more target unlocked for good, so the passes
    // are bounded by the rules; the bound stands even if a target flips back behind our back.
    for (s32 pass = 0; pass <= n; ++pass) {
        bool changed = false;
        for (s32 r = 0; r < n; ++r) {
            UnlockEvent& rule = Events[r];
            if (rule.Target.AlreadyUnlocked()) continue;
            bool all = true;
            // Looks at the conditions of all rules with this target, so they combine as a logical
            // and. The false argument only asks and forces nothing.
            for (s32 s = 0; s < n && all; ++s)
                if (Events[s].Target.SameAs(rule.Target) && !Events[s].Condition.ConditionOkToUnlock(false)) all = false;
            if (!all) continue;
            // Marked before Unlock and only for rules with a text. Later rules for the same target
            // then find it unlocked and are skipped, so one unlock raises one mark.
            if (rule.Condition.Kind != UnlockInfo_G::ALWAYS && rule.TextId != -1) rule.JustUnlocked = true;
            rule.Target.Unlock();
            // Asks again instead of assuming success: a target whose Unlock has no effect, such as
            // an ability with no bits, must not keep the passes going.
            if (rule.Target.AlreadyUnlocked()) changed = true;
        }
        if (!changed) break;
    }
    // Lets a caller apply the rules without leaving any unlock marked as new.
    if (resetJustUnlocked) ResetJustUnlocked();
    return 0;
}

void UnLockEvents_G::ResetJustUnlocked() {
    for (s32 i = 0; i < Events.GetSize(); ++i) Events[i].JustUnlocked = false;
}

// Makes the conditions of the rule's target true, going down through their own rules first. The
// target itself is not unlocked here; a CheckUnlock afterwards can do that. The marks in forced
// stop the recursion when rules refer to each other in a circle.
void UnLockEvents_G::ForceRule(s32 index, DynArray_Z<u8, 16, 0, 0, 4>& forced) {
    if (index < 0 || index >= Events.GetSize() || index >= forced.GetSize() || forced[index]) return;
    forced[index] = 1;
    const UnlockInfo_G target = Events[index].Target;
    if (target.AlreadyUnlocked()) return;
    for (s32 s = 0; s < Events.GetSize(); ++s) {
        if (!Events[s].Target.SameAs(target)) continue;
        const UnlockInfo_G condition = Events[s].Condition;
        if (condition.ConditionOkToUnlock(false)) continue;
        // If what the condition names is itself a rule's target, that rule's conditions are forced
        // before the condition is.
        const s32 k = FirstRuleWithTarget(condition);
        if (k >= 0) ForceRule(k, forced);
        condition.ConditionOkToUnlock(true);
    }
}

void UnLockEvents_G::ForceUnlock(s32 index) {
    LastForcedRule = index;
    DynArray_Z<u8, 16, 0, 0, 4> forced;
    if (!forced.SetSize(Events.GetSize(), false)) return;
    // ForceRule reads a mark before setting it, so they all have to start at 0.
    for (s32 i = 0; i < forced.GetSize(); ++i) forced[i] = 0;
    ForceRule(index, forced);
}

void UnLockEvents_G::ForceLevelUnLock(s32 level) {
    LastForcedLevel = level;
    // Stopping at the first match is enough, since ForceRule visits all rules sharing that target.
    // A level without a rule is left unchanged.
    for (s32 i = 0; i < Events.GetSize(); ++i)
        if (Events[i].Target.Kind == UnlockInfo_G::LEVEL && Events[i].Target.Value == level) {
            ForceUnlock(i);
            return;
        }
}

void UnLockEvents_G::ForceUnlock(MissionDef_G* mission) {
    // Needed beyond the usual null check: GetMission returns null for targets that are not
    // missions, so a null argument would match them.
    if (!mission) return;
    for (s32 i = 0; i < Events.GetSize(); ++i)
        if (Events[i].Target.GetMission() == mission) {
            ForceUnlock(i);
            return;
        }
    // No rule governs this mission, so there are no conditions to force and it is opened directly.
    mission->SetOpened(true);
}

s32 UnLockEvents_G::GetRuleFor(const MissionDef_G* mission) const {
    // Rules whose mission is already open are passed over. A null mission ends the loop at once
    // and gives -1.
    for (s32 i = 0; mission && i < Events.GetSize(); ++i)
        if (Events[i].Target.GetMission() == mission && !Events[i].Target.AlreadyUnlocked()) return i;
    return -1;
}
