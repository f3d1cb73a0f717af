// The level status (63 LEVELSTATUS) and the unlock test page (45 UNLOCK).
//
// LEVELSTATUS lists the missions of a logic level grouped by kind, with the "isOk" mark on those won.
// In the pause menu (reached from STATUSINFOS) its arrows page through the levels; at the end of a
// level (menu types 13 and 21) it shows the level just finished and leads on to the life upgrade.
// Its mission buttons come after the menu script's buttons and are removed down to their count each
// time the dialog opens.
//
// UNLOCK (opened by a debug key sequence from the pause menu) lists the unlock rules whose target
// is a mission of one level (a target once, however many rules unlock it), in three columns with
// the open, closed and won boxes; validating one forces it, select teleports to its mission, the
// shoulder keys page through the levels.
//
// Files: Dialog_LEVELSTATUS.cpp, Dialog_UNLOCK.cpp, Game/Framework/DialogsLevelStatusFramework_G.cpp
// (the logic levels, their missions and the level data list). Main thread only.
#pragma once

#include "Game/Menus/ArrowButtonsSet.h"
#include "Game/Menus/DialogsPause_G.h"

struct LogicMission;
struct UnlockEvent;
class MissionDef_G;
class LevelData_G;

// The LEVELSTATUS buttons.
constexpr s32 LEVELSTATUS_TMENU = 701, LEVELSTATUS_CHANGELEVEL = 702, LEVELSTATUS_SUCCEEDED = 703,
              LEVELSTATUS_LEFTARROW = 705, LEVELSTATUS_RIGHTARROW = 706, LEVELSTATUS_BONUS = 709,
              LEVELSTATUS_VALIDOK = 710, LEVELSTATUS_BACK = 711;
// The UNLOCK level button.
constexpr s32 UNLOCK_LEVEL = 520;
// The logic mission kinds.
constexpr s32 LOGICMISSION_NONE = 0, LOGICMISSION_TUTORIAL = 1, LOGICMISSION_PREHEIST = 2, LOGICMISSION_HEIST = 3,
              LOGICMISSION_CHASE = 4, LOGICMISSION_SLIDE = 5, LOGICMISSION_COOKING = 6, LOGICMISSION_WII = 7,
              LOGICMISSION_DREAM = 8;
// The mission list's geometry: columns, widths, rows.
constexpr f32 LEVELSTATUS_LEFT_X = 0.03f, LEVELSTATUS_RIGHT_X = 0.53f, LEVELSTATUS_W = 0.42f, LEVELSTATUS_H = 0.09f,
              LEVELSTATUS_STEP = 0.1f;
// The first y: in the pause menu, after a level; on the tutorial level the same two, and its right column.
constexpr f32 LEVELSTATUS_Y_PAUSE = 0.27f, LEVELSTATUS_Y_SUCCESS = 0.22f, LEVELSTATUS_TUTO_Y_PAUSE = 0.25f,
              LEVELSTATUS_TUTO_Y_SUCCESS = 0.2f, LEVELSTATUS_TUTO_RIGHT_Y = 0.15f;

// The logic missions of one kind, as the logic level lists them.
using LogicMissionList = DynArray_Z<LogicMission*, 4, 0, 0, 4>;

class Dialog_LEVELSTATUS : public Dialog_PAUSE {
public:
    // Dialog_G's, then the arrows'.
    void Remove() override;
    // Without a level nothing; in the pause menu start and the arrows' clicks; after a level
    // validate (or the play-through after 1 s) leads to the life upgrade.
    void DispatchMessages() override;
    // The arrows moved to another level: the dialog reopens itself on it at once.
    void UpdateFocusedDialog(f32 dt) override;
    // The level chosen (the current one, or the one before it without missions), then the pause
    // or the level-success set-up; the script's button count kept.
    void MenuActivated() override;
    // The pads, the base, the old mission buttons removed and the new ones made.
    void BeforeDialog() override;
    // Only in the pause menu: back to STATUSINFOS.
    void BackPressed() override;

    void InitInfoMenu();
    void InitLevelSuccess();
    // The buttons after the script's removed.
    void ResetButtons();
    void UpdateMissionButtons();
    void SetupMissionButtons();
    // The tutorial level ("VQ"): its TUTORIAL missions, six on the left, the rest on the right.
    void SetupMissionsButtonsForPruna();
    // One button per mission from (x, y), y growing by 0.1; the last three values are not used.
    void GenerateMissionsButtons(LogicMissionList& missions, styleText* style, f32 x, f32& y, f32 w, f32 h, f32, f32,
                                 f32);
    // To the life upgrade, then the generated buttons removed.
    void CallBack_LifeUpgrade();

    bool HasNoLevel() const { return NoLevel != 0; }
    s32 GetLevelIndex() const { return LevelIndex; }
    void SetLevelIndex(s32 index) { LevelIndex = index; }
    s32 GetShownLevelIndex() const { return ShownLevelIndex; }
    s32 GetScriptButtonCount() const { return ScriptButtonCount; }
    LevelStatusArrowButtonsSet& GetArrows() { return LevelArrows; }
    // The first y of the mission list in this menu (the pause menu's or the level-success one's).
    f32 FirstY(bool tutorial) const;

protected:
    // A mission button: text style, the mission's name text, centred, the rectangle, "isOk" when won.
    void AddMissionButton(const LogicMission& mission, s32 textStyle, f32 x, f32 y, f32 w, f32 h, bool story);
    // The level agrees with the pause menu's or the level-success menu's rules.
    bool InLevelSuccess() const;

    // Fields, in this order.
    u8 NoLevel = 0;
    LevelStatusArrowButtonsSet LevelArrows;
    s32 LevelIndex = 0;
    s32 ShownLevelIndex = 0;
    s32 ScriptButtonCount = 0;
    // Seconds open (the play-through's wait after a level).
    f32 OpenTime = 0.0f;
};

class Dialog_UNLOCK : public Dialog_G {
public:
    // Every button but the first (LEVEL) removed.
    void Remove() override;
    // Select teleports; a clicked rule is forced; the shoulder keys page through the levels.
    void DispatchMessages() override;
    void InitDialog() override {}
    // The first button selected.
    void MenuActivated() override;
    // The current level data's index; the rule buttons made.
    void BeforeDialog() override;
    void BackPressed() override;

    // The rule buttons of the level index made afresh; the number made.
    s32 CreateButtons();
    // LEVEL's box by the level's opened flag; each rule button open, closed or won.
    void UpdateColors();
    // The rule of the button forced (its mission's won flag flipped when opened), the rules applied.
    void CallBack_ValidOn(Button_G* button);
    // Once the briefing is released: "TeleportToMission <registry id>" after the menu (first
    // "PlayLevel <name>" when the level shown is not the current one); FinishMenu.
    void CallBack_TeleportTo();
    // The previous (next) level with rules, wrapping, at most once round.
    void CallBack_LevelDown();
    void CallBack_LevelUp();

    s32 GetLevelIndex() const { return LevelIndex; }
    void SetLevelIndex(s32 index) { LevelIndex = index; }

    // What the page asks of the game (Game/Framework/DialogsLevelStatusFramework_G.cpp).
    // The index of the current level data (0 without one), the number of level datas, one by index.
    static s32 CurrentLevelIndex();
    static s32 NbLevels();
    static LevelData_G* LevelAt(s32 index);
    // The rules' list; null without a script manager.
    static UnLockEvents_G* Rules();
    // The briefing release of the pause pages (true without level data).
    static bool ReleaseBriefing();

protected:
    // The mission of the rule (null when its target is no mission or it names none).
    static MissionDef_G* MissionOfRule(const UnlockEvent* rule);
    // Pages the level index by step until a level with rule buttons, at most once round.
    void PageLevels(s32 step);

    s32 LevelIndex = 0;
};
