// The dialogs shown when a story mission ends: mission won (38 MISSIONSUCCESS), level completed
// (64 LEVELSUCCESS), collect result (39 MISSIONCOLLECT), maximum health raised (65 LIFEUPGRADE)
// and mission failed (41 MISSIONFAILED). Word 0 of the menu parameters names the mission record by
// its registry id. The success dialogs count the reward into the shop's money over five seconds,
// offer or run the save through Dialog_MC_Base, and hand control back to the level by writing
// "ContinueAfterMission <id>" into the level agent's after-menu buffer 0 before the menu closes.
//
// Files: Dialog_MISSIONSUCCESS.cpp (the reward count, the save button, continue and save),
// Dialog_LEVELSUCCESS.cpp, Dialog_MISSIONCOLLECT.cpp, Dialog_LIFEUPGRADE.cpp,
// Dialog_MISSIONFAILED.cpp, Game/Framework/DialogsMissionEndFramework_G.cpp (the mission manager,
// the level agent, the logic levels and the player record). Main thread only.
#pragma once

#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/MenuStyle.h"

class MissionDef_G;
class MissionTemplate_G;

// Seconds the reward takes to count into the money.
constexpr f32 MISSION_REWARD_DURATION = 5.0f;
// The menu sound that plays while the reward counts.
constexpr s32 MENU_SOUND_REWARD = 10;
// The maximum health the upgrade reaches.
constexpr s32 LIFEUPGRADE_MAX_HEALTH = 8;

// What the end-of-mission dialogs ask of the game above the menus (DialogsMissionEndFramework_G.cpp).
namespace MissionEndServices {
// The record word 0 of the menu parameters names; null when none.
MissionDef_G* MissionOfMenu(const Dialog_G* dialog);
// The running mission of that record; null when none.
MissionTemplate_G* TemplateOf(const MissionDef_G* def);
// Where the current missions were launched from (0 story, 1 menu, 2 championship, 3 tutorial replay).
s32 Launcher();
// "ContinueAfterMission <id>" into the level agent's after-menu buffer 0 (nothing without a record).
void QueueContinue(const MissionDef_G* def);
void StopMenuSound(s32 sound);
// The name text of the logic level of the mission (ordinary case); false when none.
bool LogicLevelNameOfMission(const MissionDef_G* def, char* out, s32 size);
bool LocalLogicLevelName(char* out, s32 size);
// The current logic level's name id (Name_Z), 0 when none.
u32 CurrentLogicLevelId();
// The player record's maximum health raised by one (at most 8), health refilled; true when it rose.
bool RaiseHealthMax();
// The player record's lives counter.
void AddLife(s32 n);
// The running mission's volume asks for the failure after the continue command.
bool FailureAfterContinue(MissionTemplate_G* mission);
bool ContinueWhenFailureAvailable(MissionTemplate_G* mission);
// Removes the running mission (not cleaned by the caller).
void RemoveMission(MissionTemplate_G* mission);
}  // namespace MissionEndServices

class Dialog_MISSIONSUCCESS : public Dialog_MC_Base {
public:
    Dialog_MISSIONSUCCESS() { RewardDuration = MISSION_REWARD_DURATION; }

    // Clicks on continue or save, or the play-through's continue.
    void DispatchMessages() override;
    // The save button's rule, the base's update, then the reward count.
    void UpdateFocusedDialog(f32 dt) override;
    // The nine button ids; save kind 9.
    void InitDialog() override;
    // Dialog_MC_Base::Saved cleared.
    void MenuActivated() override;
    // The record and its mission, the title, the save button and the reward (or none).
    void BeforeDialog() override;
    void BackPressed() override {}
    void CallBack_RetryAfterMCChanged() override { CallBack_Continue(); }
    void CallBack_FakeSave() override;
    void CallBack_ContinueAfterAutosaveFailure() override { GoIdle(); }
    void CallBack_CancelOverwrite() override { Dialog_MC_Base::CallBack_CancelOverwrite(); }
    // Idle, the continue command, the menu finishes, the reward done cleared.
    void CallBack_ContinueAfterSave() override;

    // ---- this class's slots, in order ----
    // Hidden while autosave is on; available only for a mission launched from the story.
    virtual void SetupSaveButton(MissionTemplate_G* mission);
    virtual void UpdateSaveButton();
    virtual void CallBack_Continue();
    // Text 134.
    virtual void SetupTitle(MissionDef_G* def);

    void SetupRewardsButtons();
    void NoRewardsButtons();
    void AnimateReward(f32 p);
    void forceRewardTransfer();
    // The reward forced, then the save dialog (55).
    void CallBack_Save();
    // The autosave into the current profile slot.
    void CallBack_AutoSave();

    s32 GetRemainingReward() const { return RemainingReward; }
    bool IsRewardDone() const { return RewardDone != 0; }
    f32 GetRewardElapsed() const { return RewardElapsed; }
    MissionDef_G* GetMission() const { return Mission; }
    s32 GetRewardCounterId() const { return RewardCounterId; }
    s32 GetMoneyCounterId() const { return MoneyCounterId; }
    s32 GetTitleId() const { return TitleId; }
    s32 GetContinueId() const { return ContinueId; }
    s32 GetSaveId() const { return SaveId; }

protected:
    // The six reward buttons shown or hidden.
    void ShowRewardButtons(bool shown);
    // Both counters printed with their own texts as formats.
    void PrintCounters();
    // The reward of the record in points (0 without one).
    s32 MissionReward() const;

    f32 RewardDuration = MISSION_REWARD_DURATION;
    s32 RemainingReward = 0;
    f32 RewardElapsed = 0.0f;
    s32 RewardDone = 0;
    s32 RewardCounterId = 473, MoneyCounterId = 474, TitleId = 468, ContinueId = 469, SaveId = 470;
    s32 Decorations[4] = {476, 471, 472, 467};
    // The record the menu was opened for and its running mission (looked up at each opening).
    MissionDef_G* Mission = nullptr;
    MissionTemplate_G* Template = nullptr;
    // The reward the count started from.
    s32 Reward = 0;
};

class Dialog_LEVELSUCCESS : public Dialog_MISSIONSUCCESS {
public:
    // Saved cleared, then the base's set-up with this dialog's ids.
    void InitDialog() override;
    // The continue button selected, then the mission-won activation.
    void MenuActivated() override;
    // The reward forced, back to the dialog it came from.
    void BackPressed() override;
    // The title's own text as a format with the logic level's name.
    void SetupTitle(MissionDef_G* def) override;
};

class Dialog_MISSIONCOLLECT : public Dialog_MISSIONSUCCESS {
public:
    void InitDialog() override;
    void DispatchMessages() override;
    void SetupSaveButton(MissionTemplate_G*) override {}
    void UpdateSaveButton() override {}
    // The reward forced, the continue command, the menu finishes; nothing is saved.
    void CallBack_Continue() override;
    // 6175 with the logic level's name for a colony mission, else 6179 with the reward.
    void SetupTitle(MissionDef_G* def) override;
};

class Dialog_LIFEUPGRADE : public Dialog_G {
public:
    static constexpr s32 PICTURE_BUTTON = 728;
    void DispatchMessages() override;
    void UpdateFocusedDialog(f32 dt) override;
    // The picture of the current logic level; the maximum health raised (and one life) when the
    // record has no win yet.
    void BeforeDialog() override;
    void BackPressed() override;
    // To the level-success dialog (64).
    void CallBack_Ok();
    // The picture's name for a logic level name ("MB", "CT", "KD", "MK", "KN"); null for others.
    static const char* PictureForLevel(u32 logicNameId);
    const styleBitmap& GetPicture() const { return Style; }
    bool HasRaisedHealth() const { return Raised; }

protected:
    f32 Elapsed = 0.0f;
    MenuBitmap Picture;
    styleBitmap Style;
    bool Raised = false;
};

class Dialog_MISSIONFAILED : public Dialog_G {
public:
    static constexpr s32 CONTINUE_BUTTON = 507;
    void DispatchMessages() override;
    // Continue available when the mission allows it (or there is none); selected.
    void BeforeDialog() override;
    // The mission removed when its volume asks for it, else the continue command; the menu finishes.
    void CallBack_Continue();
};
