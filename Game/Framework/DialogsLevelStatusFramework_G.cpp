// The level status and the unlock page's side that reads the game: the logic levels and their
// missions, the level named by the menu parameters, the level data list and the unlock rules.
#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/DialogsLevelStatus_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuParamsRead.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/UnLockEvents_G.h"

namespace {
// Fills the level status page and answers the unlock page from the script manager's lists.
// MenuActivated picks the level index and prepares either the pause menu, where arrows change that
// index, or the success screen, which takes its level from the finished mission.
// UpdateMissionButtons then turns the index into mission buttons in two columns, with a separate
// layout for the level "VQ". LevelIndex is the state these steps share, so it must be set before
// the arrows or the buttons use it.
constexpr s32 kStatusTutorialLeftCount = 6;

LogicLevel_G* StatusLogicAt(s32 index) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LogicLevel_G*>(s->GetLogicLevel(index).GetPtr()) : nullptr;
}

// The position of the level in the manager's list, or -1 without a level or a manager. The
// const_cast is there only to obtain the handle.
s32 StatusIndexOf(const LogicLevel_G* logic) {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !logic) return -1;
    return s->GetLogicLevelId(LogicLevel_GHdl(const_cast<LogicLevel_G*>(logic)->GetHandle()));
}

// An id without a button is ignored, so a page may lack some of them.
void StatusShow(Dialog_G* d, s32 id, bool shown) {
    if (Button_G* b = d->GetButton(id)) b->SetHidden(!shown);
}
}  // namespace

// ---- LEVELSTATUS

void Dialog_LEVELSTATUS::MenuActivated() {
    ScriptManager_G* s = ScriptManager_G::Get();
    LogicLevel_G* logic = s ? static_cast<LogicLevel_G*>(s->GetCurrentLogicLevel().GetPtr()) : nullptr;
    if (logic) {
        NoLevel = 0;
        // A level without missions has nothing to list, so the manager's last logic level for it
        // is shown instead. If that is null, StatusIndexOf gives -1 and the page starts at level
        // 0.
        if (logic->GetNbMissions() == 0)
            logic = static_cast<LogicLevel_G*>(s->GetLastLogicLevel(LogicLevel_GHdl(logic->GetHandle())).GetPtr());
        const s32 index = StatusIndexOf(logic);
        LevelIndex = index < 0 ? 0 : index;
        ShownLevelIndex = LevelIndex;
    } else {
        NoLevel = 1;
        LevelIndex = 0;
    }
    // Comes after the choice of LevelIndex: InitInfoMenu gives its address to the arrows, and
    // InitLevelSuccess may replace its value.
    if (InPauseMenu())
        InitInfoMenu();
    else if (InLevelSuccess())
        InitLevelSuccess();
    // Counted once the set-up is done; neither Init method pushes a mission button itself.
    ScriptButtonCount = GetNbButtons();
}

void Dialog_LEVELSTATUS::InitInfoMenu() {
    StatusShow(this, LEVELSTATUS_BACK, true);
    StatusShow(this, LEVELSTATUS_VALIDOK, false);
    StatusShow(this, LEVELSTATUS_TMENU, true);
    StatusShow(this, LEVELSTATUS_CHANGELEVEL, true);
    StatusShow(this, LEVELSTATUS_LEFTARROW, true);
    StatusShow(this, LEVELSTATUS_RIGHTARROW, true);
    StatusShow(this, LEVELSTATUS_SUCCEEDED, false);
    ScriptManager_G* s = ScriptManager_G::Get();
    const s32 n = s ? s->GetNbLogicLevel() : 0;
    // One name per logic level, in level order (the list is rebuilt at each opening of the menu).
    LevelArrows.GetTexts().Empty();
    for (s32 i = 0; i < n; ++i) {
        const LogicLevel_G* logic = StatusLogicAt(i);
        // A missing level still adds an entry, text 0, so that entry i keeps matching level i.
        LevelArrows.AddText(logic ? logic->NameTextId : 0);
    }
    // The arrows work on LevelIndex itself through its address, so a press changes the level the
    // page lists. The range is 0 to n - 1: with 8 levels, 7 is the highest.
    LevelArrows.Init(Manager, GetId(), &LevelIndex, 0, n - 1, LEVELSTATUS_TMENU, LEVELSTATUS_CHANGELEVEL,
                     LEVELSTATUS_LEFTARROW, LEVELSTATUS_RIGHTARROW);
    LevelArrows.UpdateButton();
    SelectButton(LEVELSTATUS_CHANGELEVEL);
}

void Dialog_LEVELSTATUS::InitLevelSuccess() {
    StatusShow(this, LEVELSTATUS_BACK, false);
    StatusShow(this, LEVELSTATUS_VALIDOK, true);
    StatusShow(this, LEVELSTATUS_TMENU, false);
    StatusShow(this, LEVELSTATUS_CHANGELEVEL, false);
    StatusShow(this, LEVELSTATUS_LEFTARROW, false);
    StatusShow(this, LEVELSTATUS_RIGHTARROW, false);
    StatusShow(this, LEVELSTATUS_SUCCEEDED, true);
    ScriptManager_G* s = ScriptManager_G::Get();
    const MissionDef_G* mission = Manager ? MenuParamsMission(*Manager->GetMenuParams()) : nullptr;
    const LogicLevel_G* logic = s ? static_cast<const LogicLevel_G*>(s->GetLogicLevelForMission(mission).GetPtr()) : nullptr;
    const s32 index = StatusIndexOf(logic);
    // Overrides the level chosen by MenuActivated with the one the mission belongs to; when none
    // is found, the earlier choice stands.
    if (index >= 0) LevelIndex = index;
    if (Button_G* title = GetButton(LEVELSTATUS_SUCCEEDED)) {
        ButtonText name;
        if (logic) Button_G::TTMINMAJ(name, logic->NameTextId, 1);
        title->SetAddText(name.Get());
    }
}

// Lists the missions of the level at LevelIndex. Outside the pause menu, a level without missions
// sends the player on to the life upgrade dialog; in the pause menu the index moves down until a
// level has some.
void Dialog_LEVELSTATUS::UpdateMissionButtons() {
    LogicLevel_G* logic = StatusLogicAt(LevelIndex);
    if (!logic) return;
    if (logic->GetNbMissions() == 0) {
        if (!InPauseMenu()) {
            if (Manager) Manager->ChangeDialogWithoutTransition(this, DIALOG_ID_LIFEUPGRADE, false);
            return;
        }
        // Down to the next level with missions; a refused step leaves the level without buttons.
        for (;;) {
            // Lower changes LevelIndex through the address given at Init. An unchanged index means
            // the lower bound was reached, and without this test the loop would never end. From
            // level 5, with 5 and 4 empty and 3 not, two steps stop at 3.
            const s32 before = LevelIndex;
            LevelArrows.Lower();
            if (LevelIndex == before) return;
            logic = StatusLogicAt(LevelIndex);
            if (!logic) return;
            if (logic->GetNbMissions() > 0) break;
        }
    }
    // Tested on the level reached by the loop above, not on the one first asked for.
    if (logic->LogicName == Name_Z("VQ"))
        SetupMissionsButtonsForPruna();
    else
        SetupMissionButtons();
}

// Adds one button carrying the mission's title, and marks it with the "isOk" bitmaps when the
// mission is won. The story argument is passed on to IsWon: true from the ordinary lists, false
// from the tutorial one.
void Dialog_LEVELSTATUS::AddMissionButton(const LogicMission& mission, s32 textStyle, f32 x, f32 y, f32 w, f32 h,
                                          bool story) {
    Button_G* b = PushButton();
    if (!b) return;
    b->SetTextStyle(textStyle);
    // A mission's name is copied as it is, never used as a format.
    b->SetAddText(TT(mission.Number));
    b->SetTextAlign(1);
    b->SetPosAndSize(x, y, w, h);
    const bool won = mission.Mission && mission.Mission->IsWon(story);
    // An entry without a mission counts as not won; -1 then selects no surrounding style.
    b->SetSurroundingBitmapsStyle(won && Manager ? Manager->GetSurroundingBitmapsStyleIdByName(Name_Z("isOk")) : -1);
}

// y is a reference and keeps its advance, so the next kind of mission continues below this one.
// After a list of two, the following list starts at the first row plus two steps.
void Dialog_LEVELSTATUS::GenerateMissionsButtons(LogicMissionList& missions, styleText* style, f32 x, f32& y, f32 w,
                                                 f32 h, f32, f32, f32) {
    const s32 textStyle = style && Manager ? Manager->GetIdStyleText(style) : -1;
    for (s32 i = 0; i < missions.GetSize(); ++i) {
        if (missions[i]) AddMissionButton(*missions[i], textStyle, x, y, w, h, true);
        // Stepped even for a null entry, which leaves an empty row.
        y += LEVELSTATUS_STEP;
    }
}

void Dialog_LEVELSTATUS::SetupMissionButtons() {
    LogicLevel_G* logic = StatusLogicAt(LevelIndex);
    if (!logic) return;
    // Shown here and hidden in the "VQ" layout, so moving between the two kinds of level puts it
    // right each time.
    StatusShow(this, LEVELSTATUS_BONUS, true);
    styleText* style = Manager ? Manager->GetStyleTextByName(Name_Z("text_small")) : nullptr;
    const f32 first = FirstY(false);
    // The order of the kinds is their order down the column; a kind without missions takes no
    // room.
    static const s32 kLeft[] = {LOGICMISSION_PREHEIST, LOGICMISSION_HEIST, LOGICMISSION_CHASE, LOGICMISSION_WII};
    static const s32 kRight[] = {LOGICMISSION_COOKING, LOGICMISSION_DREAM, LOGICMISSION_SLIDE};
    f32 y = first;
    for (s32 kind : kLeft) {
        LogicMissionList list;
        logic->GetLogicMissions(kind, list);
        GenerateMissionsButtons(list, style, LEVELSTATUS_LEFT_X, y, LEVELSTATUS_W, LEVELSTATUS_H, 0.0f, 0.0f, 0.0f);
    }
    // Back to the top row for the right column, since the left one has moved y down.
    y = first;
    for (s32 kind : kRight) {
        LogicMissionList list;
        logic->GetLogicMissions(kind, list);
        GenerateMissionsButtons(list, style, LEVELSTATUS_RIGHT_X, y, LEVELSTATUS_W, LEVELSTATUS_H, 0.0f, 0.0f, 0.0f);
    }
}

// Lists the tutorial missions of "VQ" in one sequence that starts on the left and carries on in
// the right column.
void Dialog_LEVELSTATUS::SetupMissionsButtonsForPruna() {
    StatusShow(this, LEVELSTATUS_BONUS, false);
    ScriptManager_G* s = ScriptManager_G::Get();
    LogicLevel_G* logic = s ? static_cast<LogicLevel_G*>(s->GetLogicLevel("VQ").GetPtr()) : nullptr;
    if (!logic) return;
    styleText* style = Manager ? Manager->GetStyleTextByName(Name_Z("text_small")) : nullptr;
    const s32 textStyle = style && Manager ? Manager->GetIdStyleText(style) : -1;
    LogicMissionList list;
    logic->GetLogicMissions(LOGICMISSION_TUTORIAL, list);
    f32 x = LEVELSTATUS_LEFT_X, y = FirstY(true);
    for (s32 i = 0; i < list.GetSize(); ++i) {
        if (list[i]) AddMissionButton(*list[i], textStyle, x, y, LEVELSTATUS_W, LEVELSTATUS_H, false);
        y += LEVELSTATUS_STEP;
        // After the sixth entry (i = 5) the column changes, so the seventh is the first on the
        // right. This must follow the step above, which would otherwise push that first row down.
        // The test holds only once, so later entries stay on the right.
        if (i == kStatusTutorialLeftCount - 1) {
            x = LEVELSTATUS_RIGHT_X;
            y = LEVELSTATUS_TUTO_RIGHT_Y;
        }
    }
}

// ---- UNLOCK

s32 Dialog_UNLOCK::CurrentLevelIndex() {
    ScriptManager_G* s = ScriptManager_G::Get();
    const LevelData_G* level = s ? static_cast<const LevelData_G*>(s->GetCurrentLevelData().GetPtr()) : nullptr;
    // No current level, or one with a negative index, reads as level 0, so the page always has an
    // index to start from.
    return level && level->Index >= 0 ? level->Index : 0;
}

s32 Dialog_UNLOCK::NbLevels() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetNbLevelData() : 0;
}

LevelData_G* Dialog_UNLOCK::LevelAt(s32 index) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LevelData_G*>(s->GetLevelData(index).GetPtr()) : nullptr;
}

// Points at the manager's own rules, so the caller must not delete them; null without a manager.
UnLockEvents_G* Dialog_UNLOCK::Rules() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? &s->GetUnLockEvents() : nullptr;
}
