// Dialog_MISSIONSUCCESS: a won mission's reward counted into the money over five seconds, the save
// button, and the ways on: continue (saving first when nothing was saved) or the save dialog.
#include <cmath>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/MissionEnum_G.h"

// Moves a won mission's reward into the money step by step, then leads on to a save or to the next
// part of the game. BeforeDialog decides whether there is a reward to count, UpdateFocusedDialog
// turns elapsed time into a share, and AnimateReward pays the difference since the last frame.
// RemainingReward holds the part not yet paid, so leaving early can settle it through
// forceRewardTransfer. RewardDone stops further payment and is cleared only when the continue is
// queued.
void Dialog_MISSIONSUCCESS::InitDialog() {
    Dialog_MC_Base::InitDialog();
    RewardCounterId = 473, MoneyCounterId = 474, TitleId = 468, ContinueId = 469, SaveId = 470;
    Decorations[0] = 476, Decorations[1] = 471, Decorations[2] = 472, Decorations[3] = 467;
    SaveKind = MC_KIND_INGAME;
}

void Dialog_MISSIONSUCCESS::MenuActivated() {
    Dialog_MC_Base::MenuActivated();
    // CallBack_Continue skips the save step when this is set, so each activation starts unsaved.
    Saved = 0;
}

s32 Dialog_MISSIONSUCCESS::MissionReward() const { return Mission ? Mission->GetReward() : 0; }

void Dialog_MISSIONSUCCESS::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    Mission = MissionEndServices::MissionOfMenu(this);
    Template = MissionEndServices::TemplateOf(Mission);
    RewardElapsed = 0.0f;
    SetupTitle(Mission);
    SelectButton(ContinueId);
    SetupSaveButton(Template);
    // Only a first win in story mode pays. The count goes up at once, so opening the page again
    // for the same mission takes the other branch and cannot pay twice.
    if (Mission && MissionEndServices::Launcher() == LAUNCHER_STORY && Mission->GetNbTimesWon() == 0) {
        Mission->IncreaseNbTimesWon();
        SetupRewardsButtons();
        // Tested after the setup, because a reward of zero has already set RewardDone there and
        // must stay silent.
        if (!RewardDone) PlayMenuSound(MENU_SOUND_REWARD);
    } else {
        NoRewardsButtons();
    }
}

void Dialog_MISSIONSUCCESS::SetupTitle(MissionDef_G* def) {
    (void)def;
    if (Button_G* title = GetButton(TitleId)) title->SetTextId(134, -1);
}

void Dialog_MISSIONSUCCESS::SetupSaveButton(MissionTemplate_G* mission) {
    (void)mission;
    Button_G* save = GetButton(SaveId);
    if (!save) return;
    save->SetHidden(AutosaveOn());
    save->SetAvailable(MissionEndServices::Launcher() == LAUNCHER_STORY);
}

void Dialog_MISSIONSUCCESS::UpdateSaveButton() {
    if (Button_G* save = GetButton(SaveId)) save->SetHidden(AutosaveOn());
}

void Dialog_MISSIONSUCCESS::ShowRewardButtons(bool shown) {
    for (s32 id : {RewardCounterId, MoneyCounterId, Decorations[0], Decorations[1], Decorations[2], Decorations[3]})
        if (Button_G* b = GetButton(id)) b->SetHidden(!shown);
}

void Dialog_MISSIONSUCCESS::PrintCounters() {
    const HVBGameMgr_G* game = GameMgr();
    const struct {
        s32 Id;
        s32 Value;
    } counters[2] = {{RewardCounterId, RemainingReward}, {MoneyCounterId, game ? game->GetMoney() : 0}};
    for (const auto& c : counters) {
        Button_G* b = GetButton(c.Id);
        if (!b) continue;
        // The button's own text is the format; a text without one shows the number alone.
        const char* format = b->GetTextId() >= 0 ? TT(b->GetTextId()) : nullptr;
        const VsprintfArg_Z arg = VsprintfArg_Z::FromInt(c.Value);
        char text[128];
        // Also the way out when formatting fails, so the counter still shows its number.
        if (!format || Vsprintf(text, sizeof text, format, &arg, 1) != 0) Vsprintf(text, sizeof text, "%d", &arg, 1);
        b->SetAddText(text);
    }
}

void Dialog_MISSIONSUCCESS::SetupRewardsButtons() {
    ShowRewardButtons(true);
    Reward = MissionReward();
    if (Reward == 0) {
        ShowRewardButtons(false);
        RewardDone = 1;
        return;
    }
    // A reward already paid shows zero, not the full sum again.
    if (!RewardDone) RemainingReward = Reward;
    else RemainingReward = 0;
    PrintCounters();
}

void Dialog_MISSIONSUCCESS::NoRewardsButtons() {
    // In story mode the counters stay visible for a mission won before, with nothing left to pay
    // and the current money. Other launchers hide them.
    if (MissionEndServices::Launcher() == LAUNCHER_STORY) {
        RemainingReward = 0;
        PrintCounters();
        RewardDone = 1;
        MissionEndServices::StopMenuSound(MENU_SOUND_REWARD);
        return;
    }
    ShowRewardButtons(false);
    RewardDone = 1;
}

void Dialog_MISSIONSUCCESS::UpdateFocusedDialog(f32 dt) {
    UpdateSaveButton();
    Dialog_MC_Base::UpdateFocusedDialog(dt);
    if (RewardDone) return;
    // The share uses the time before dt is added, so the first frame shows the full reward with
    // nothing paid.
    f32 p = RewardElapsed / RewardDuration;
    if (p > 1.0f) p = 1.0f;
    AnimateReward(p);
    RewardElapsed += dt;
}

void Dialog_MISSIONSUCCESS::AnimateReward(f32 p) {
    if (p >= 1.0f) {
        forceRewardTransfer();
        return;
    }
    // With a reward of 1000, a share of 0.25 leaves 750 and pays 250; at 0.5 it leaves 500 and
    // pays another 250. Paying differences means rounding loses nothing, as the last step hands
    // over whatever remains.
    const s32 remaining = static_cast<s32>(std::floor((1.0f - p) * static_cast<f32>(Reward)));
    if (HVBGameMgr_G* game = GameMgr()) game->AddMoney(RemainingReward - remaining);
    RemainingReward = remaining;
    PrintCounters();
}

void Dialog_MISSIONSUCCESS::forceRewardTransfer() {
    // Several ways out call this, so a second call must not pay again.
    if (RewardDone) return;
    if (HVBGameMgr_G* game = GameMgr()) game->AddMoney(RemainingReward);
    RemainingReward = 0;
    PrintCounters();
    RewardDone = 1;
    MissionEndServices::StopMenuSound(MENU_SOUND_REWARD);
}

void Dialog_MISSIONSUCCESS::DispatchMessages() {
    if (ClickedOn(ContinueId)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Continue();
    } else if (ClickedOn(SaveId)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Save();
    } else if (IsAutoCompletion()) {
        CallBack_Continue();
    }
}

void Dialog_MISSIONSUCCESS::CallBack_Save() {
    // The transfer comes before the save dialog opens, so the money is already complete by then.
    if (MissionEndServices::Launcher() == LAUNCHER_STORY) forceRewardTransfer();
    if (Manager) Manager->ChangeDialog(this, MC_DIALOG_SAVE, false);
}

void Dialog_MISSIONSUCCESS::CallBack_Continue() {
    forceRewardTransfer();
    MissionEndServices::StopMenuSound(MENU_SOUND_REWARD);
    // After a save, or in a tutorial replay, there is nothing to ask and the continue follows
    // directly.
    if (Saved || MissionEndServices::Launcher() == LAUNCHER_TUTORIAL_REPLAY) {
        CallBack_ContinueAfterSave();
        return;
    }
    if (AutosaveOn()) {
        if (McMgr) McMgr->GetInfoDirectory();
        CallBack_AutoSave();
        return;
    }
    OpenBox(MSGBOX_YESNO, 457, McCallback(&Dialog_MISSIONSUCCESS::CallBack_FakeSave), nullptr, nullptr,
            McCallback(&Dialog_MISSIONSUCCESS::CallBack_FakeSave));
}

void Dialog_MISSIONSUCCESS::CallBack_AutoSave() {
    // The current manager is kept when the search finds none.
    if (MemoryCardManager_C* found = FindSlotManager()) McMgr = found;
    if (McMgr) McMgr->GetInfoDirectory();
    ProgressTimer = 0.0f;
    // The slot comes from the game's own file id, so the player is not asked to choose one.
    if (const HVBGameMgr_G* game = GameMgr()) SelectedSlot = game->GetFileIdToLoad();
    CallBack_AutoSaveGame();
}

void Dialog_MISSIONSUCCESS::CallBack_FakeSave() {
    Dialog_MC_Base::CallBack_FakeSave();
    CallBack_ContinueAfterSave();
}

void Dialog_MISSIONSUCCESS::CallBack_ContinueAfterSave() {
    CurrentOperation = MC_OP_IDLE;
    MissionEndServices::QueueContinue(Mission);
    FinishMenu();
    // Reset last: a set flag would make the next opening show its reward as already paid.
    RewardDone = 0;
}
