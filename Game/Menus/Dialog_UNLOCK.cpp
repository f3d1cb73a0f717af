// The unlock test page: the mission rules of one level in three columns (open, closed, won boxes),
// forcing a rule, teleporting to its mission, paging through the levels.
#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsLevelStatus_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/UnLockEvents_G.h"

namespace {
constexpr s32 kUnlockKeyL1 = 0, kUnlockKeyR1 = 1;
constexpr s32 kUnlockColumns = 3;
// The columns lie 1/3 apart and the buttons are about 0.323 wide, which leaves a gap of 0.01; rows
// are 0.09 apart for a height of 0.085, a gap of 0.005.
constexpr f32 kUnlockFirstY = 0.15f, kUnlockStepY = 0.09f, kUnlockButtonW = 0.32333335f, kUnlockButtonH = 0.085f;

s32 UnlockBox(MenuManager_G* mm, const char* name) { return mm ? mm->GetStyleBoxIdByName(Name_Z(name)) : -1; }

// A declared level's name as one console word: letters, digits and "_" only.
bool IsLevelWord(const char* name) {
    if (!name || !name[0]) return false;
    for (const char* c = name; *c; ++c) {
        // Plain ranges keep the test independent of the locale. A space is refused too, because it
        // would split the name into two words in the command that CallBack_TeleportTo builds.
        const bool ok = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_';
        if (!ok) return false;
    }
    return true;
}

bool LevelOpened(const LevelData_G* level) {
    const LevelAdvancement_G* adv = level ? const_cast<LevelData_G*>(level)->GetAdvancement() : nullptr;
    // A level with no advancement record counts as closed.
    return adv && adv->LevelUnlocked;
}
}  // namespace

MissionDef_G* Dialog_UNLOCK::MissionOfRule(const UnlockEvent* rule) {
    // The kind is tested before GetMission is asked. Null goes in and null comes out, so callers
    // can pass a rule they have not checked.
    if (!rule || rule->Target.Kind != UnlockInfo_G::MISSION) return nullptr;
    return rule->Target.GetMission();
}

bool Dialog_UNLOCK::ReleaseBriefing() {
    LevelData_G* level = PauseServices::CurrentLevelData();
    if (!level) return true;
    // False tells the caller to give up for now; true means that there is no current level or that
    // its briefing has just been freed.
    if (!level->IsMissionBriefingLoaded()) return false;
    level->FreeMissionBriefing();
    return true;
}

void Dialog_UNLOCK::Remove() {
    // Every button but the first (LEVEL).
    for (s32 i = Buttons.GetSize() - 1; i >= 1; --i) {
        // Going from the last button down keeps the lower indices valid while the array shrinks.
        // The button's own Remove runs before its slot is dropped.
        Buttons[i].Remove();
        Buttons.Remove(i);
    }
}

void Dialog_UNLOCK::BeforeDialog() {
    // Each opening starts on the level being played, not on the one last paged to.
    LevelIndex = CurrentLevelIndex();
    CreateButtons();
}

void Dialog_UNLOCK::MenuActivated() {
    if (Button_G* first = GetButtonAt(0)) SelectButton(first);
}

s32 Dialog_UNLOCK::CreateButtons() {
    const LevelData_G* level = LevelAt(LevelIndex);
    if (Button_G* title = GetButton(UNLOCK_LEVEL)) title->SetAddText(level ? level->LevelName.Get() : "");
    // The selection moves to the title first, because Remove is about to take away the button it
    // may stand on.
    if (Button_G* first = GetButtonAt(0)) SelectButton(first);
    Remove();
    UnLockEvents_G* rules = Rules();
    s32 n = 0;
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_unlock")) : -1;
    const s32 open = UnlockBox(Manager, "box_unlock_open");
    for (s32 i = 0; rules && i < rules->GetNbEvents(); ++i) {
        const UnlockEvent* rule = rules->GetEvent(i);
        const MissionDef_G* mission = MissionOfRule(rule);
        if (mission && !mission->IsMissionOnCurrentPlateform()) continue;
        // For a mission target, Value holds the level index, so this keeps the rules of the level
        // on show.
        if (rule->Target.Kind != UnlockInfo_G::MISSION || rule->Target.Value != LevelIndex) continue;
        bool seen = false;
        // Several rules can share a target, and the first one gets the button. If rules 2 and 5
        // match, rule 5 finds rule 2 in this scan and is skipped.
        for (s32 j = 0; j < i && !seen; ++j) seen = rules->GetEvent(j)->Target.SameAs(rule->Target);
        if (seen) continue;
        Button_G* b = AddButton(n);
        if (!b) break;
        char text[BUTTON_TEXT_SIZE];
        // A positive Value1 is a text id, and its text is joined to the target's own with "~";
        // otherwise the target's text stands alone.
        if (mission && mission->Value1 > 0) {
            const VsprintfArg_Z args[2] = {VsprintfArg_Z::FromText(rule->Target.Text), VsprintfArg_Z::FromText(TT(mission->Value1))};
            Vsprintf(text, sizeof text, "%s~%s", args, 2);
        } else {
            StrCopyBounded_Z(text, sizeof text, rule->Target.Text);
        }
        b->SetAddText(text);
        b->SetSelectable(true);
        b->SetTextStyle(textStyle);
        b->SetBoxStyle(open);
        // Cells fill row by row: n = 4 gives column 1 and row 1, so x is about 0.333 and y is 0.15
        // + 0.09 = 0.24.
        b->SetPosAndSize(static_cast<f32>(n % kUnlockColumns) / 3.0f, kUnlockFirstY + kUnlockStepY * static_cast<f32>(n / kUnlockColumns), kUnlockButtonW,
                         kUnlockButtonH);
        // The rule's index is kept because skipped rules make it differ from the button's number.
        // UpdateColors and the callbacks find the rule again through it.
        b->SetUserValue1(i);
        ++n;
    }
    UpdateColors();
    // PageLevels uses the count to pass over levels that have nothing to show.
    return n;
}

void Dialog_UNLOCK::UpdateColors() {
    const s32 open = UnlockBox(Manager, "box_unlock_open");
    const s32 closed = UnlockBox(Manager, "box_unlock_closed");
    const s32 won = UnlockBox(Manager, "box_unlock_won");
    if (Button_G* title = GetButton(UNLOCK_LEVEL)) title->SetBoxStyle(LevelOpened(LevelAt(LevelIndex)) ? open : closed);
    UnLockEvents_G* rules = Rules();
    // Button 0 is the level title, coloured above by the level's own state.
    for (s32 i = 1; i < GetNbButtons(); ++i) {
        Button_G* b = GetButtonAt(i);
        const UnlockEvent* rule = rules ? rules->GetEvent(b->GetUserValue1()) : nullptr;
        if (!rule) continue;
        b->SetBoxStyle(rule->Target.AlreadyUnlocked() ? open : closed);
        const MissionDef_G* mission = MissionOfRule(rule);
        // Set after the open or closed box so that won takes precedence over both.
        if (mission && mission->IsWon(false)) b->SetBoxStyle(won);
    }
}

void Dialog_UNLOCK::DispatchMessages() {
    // Teleport is tested first and returns, so a click or a paging key in the same call is not
    // handled.
    if (GetKey(PAUSE_KEY_SELECT, false)) {
        CallBack_TeleportTo();
        return;
    }
    if (Button_G* clicked = GetButtonClicked()) {
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(clicked);
    } else if (GetKey(kUnlockKeyL1, false)) {
        SoundKey(kUnlockKeyL1);
        CallBack_LevelDown();
    } else if (GetKey(kUnlockKeyR1, false)) {
        SoundKey(kUnlockKeyR1);
        CallBack_LevelUp();
    }
}

void Dialog_UNLOCK::CallBack_ValidOn(Button_G* button) {
    UnLockEvents_G* rules = Rules();
    if (!button || !rules || button->GetUserValue1() < 0) return;
    const s32 index = button->GetUserValue1();
    const UnlockEvent* rule = rules->GetEvent(index);
    if (!rule) return;
    if (MissionDef_G* mission = MissionOfRule(rule)) {
        mission->IncreaseNbTimesPlayed();
        // Opened is tested before the rules are forced below. A click on a mission not yet opened
        // therefore leaves won alone, and won flips back and forth once the mission is open.
        if (mission->IsOpened(false)) mission->SetWon(!mission->IsWon(false), false);
        // The rule and every rule of the same target.
        for (s32 i = 0; i < rules->GetNbEvents(); ++i)
            if (rules->GetEvent(i)->Target.SameAs(rule->Target)) rules->ForceUnlock(i);
    } else {
        // A rule that yields no mission unlocks the level on show instead.
        rules->ForceLevelUnLock(LevelIndex);
    }
    PauseServices::CheckUnlock(true);
    // Comes last, so that the boxes show the state after the forcing and the unlock check.
    UpdateColors();
}

void Dialog_UNLOCK::CallBack_TeleportTo() {
    // While the briefing cannot be freed nothing is queued and the page stays open.
    if (!ReleaseBriefing()) return;
    Button_G* selected = GetSelectedButton();
    UnLockEvents_G* rules = Rules();
    const UnlockEvent* rule = selected && rules && selected->GetUserValue1() >= 0 ? rules->GetEvent(selected->GetUserValue1()) : nullptr;
    MissionDef_G* mission = MissionOfRule(rule);
    // The record by its registry id, which the command's handler looks up (never its address);
    // without a mission no teleport is queued.
    char teleport[64] = {};
    if (mission)
        std::snprintf(teleport, sizeof teleport, "TeleportToMission %d", static_cast<int>(MissionRegistry_G::Register(mission)));
    // On the current level the teleport takes slot 0. For another level that slot goes to the play
    // command and the teleport moves to slot 1.
    if (LevelIndex == CurrentLevelIndex()) {
        PauseServices::SetAfterMenuCommand(0, teleport);
    } else {
        const LevelData_G* level = LevelAt(LevelIndex);
        char play[64] = {};
        if (level && IsLevelWord(level->LevelName.Get())) std::snprintf(play, sizeof play, "PlayLevel %s", level->LevelName.Get());
        PauseServices::SetAfterMenuCommand(0, play);
        PauseServices::SetAfterMenuCommand(1, teleport);
    }
    FinishMenu();
}

void Dialog_UNLOCK::PageLevels(s32 step) {
    const s32 n = NbLevels();
    if (n <= 0) return;
    // Steps past levels without buttons and wraps at both ends: with 5 levels, -1 from level 0
    // gives 4. At most n tries are made, so if no level has a button the search ends on the level
    // it began with.
    for (s32 tries = 0; tries < n; ++tries) {
        LevelIndex += step;
        if (LevelIndex < 0) LevelIndex = n - 1;
        if (LevelIndex >= n) LevelIndex = 0;
        if (CreateButtons() > 0) return;
    }
}

void Dialog_UNLOCK::CallBack_LevelDown() { PageLevels(-1); }

void Dialog_UNLOCK::CallBack_LevelUp() { PageLevels(1); }

void Dialog_UNLOCK::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}
