// The question before a level change or a mission of another level, the game-over screen and the
// escape key's quit question.
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsInGame_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/ConsoleLines_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// Turns an answer into a console line that runs after the menu, so the level or mission starts
// once the dialog is gone. BeforeDialog reads the mode from the menu parameters, and ChangeLevel
// reads the same parameters again to act on it. A level change and the game-over screen fade only
// when their line could be built, yet close the menu in both cases. The quit question works
// through a message box and lets the fade carry its end message instead of a line.
void FadeOutForLevelChange(MenuManager_G* menus) {
    if (GlobalInGameDatas_G* hud = menus ? menus->GetSharedHud() : nullptr)
        hud->StartFadeToBlack(INGAME_DIALOG_FADE_TIME, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}

// The level's name text into the "level" variable (a level without one keeps the variable).
void LevelVariableFrom(const LevelData_G* level) {
    if (level && level->NameTextId > 0) InGameDialogServices::SetTextVariable("level", TT(level->NameTextId));
}

// "PlayLevel <name>" for after the menu; false (reported, nothing set) for a name a line cannot carry.
bool AfterMenuPlayLevel(const char* name) {
    char line[64];
    if (!FormatPlayLevelLine(line, sizeof line, name)) {
        ExceptionFonc_Z("PlayLevel", __FILE__, __LINE__, "the level's name cannot go into a console line");
        return false;
    }
    InGameDialogServices::SetAfterMenuCommand(line);
    return true;
}
}  // namespace

// ---- CHANGELEVELYESNO ----

void Dialog_CHANGELEVELYESNO::BeforeDialog() {
    Dialog_G::BeforeDialog();
    const MenuParams* params = Manager ? Manager->GetMenuParams() : nullptr;
    // Words[2] is the mode. In mode 0, Words[0] is a change-level volume and Words[1] a level
    // index; in mode 1, Words[0] is a mission volume.
    Mode = params ? params->Words[2] : -1;
    if (Button_G* text = GetButton(TEXT_BUTTON)) text->SetText(CHANGELEVEL_QUESTION_TEXT, text->GetTextAlign());
    // Set before the lookups, since LevelVariableFrom leaves the variable alone for a missing
    // level and the question would show the name from an earlier opening.
    InGameDialogServices::SetTextVariable("level", CHANGELEVEL_UNKNOWN_LEVEL);
    if (!params) return;
    if (Mode == 0) {
        LevelVariableFrom(InGameDialogServices::LevelDataAt(params->Words[1]));
    } else if (Mode == 1) {
        MissionVolumeAgent_G* volume = MissionRegistry_G::FindMissionVolume(params->Words[0]);
        if (params->Words[1] != -1 && volume && volume->ChangeLevel[0])
            LevelVariableFrom(InGameDialogServices::LevelDataNamed(volume->ChangeLevel));
    }
}

void Dialog_CHANGELEVELYESNO::DispatchMessages() {
    // Takes the same path as a yes, without the key sound.
    if (AutoAdvance()) {
        ChangeLevel();
        return;
    }
    if (ClickedOn(YES_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        ChangeLevel();
    } else if (ClickedOn(NO_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        FinishMenu();
    }
}

void Dialog_CHANGELEVELYESNO::ChangeLevel() {
    const MenuParams* params = Manager ? Manager->GetMenuParams() : nullptr;
    if (!params) return;
    if (Mode == 0) {
        if (ChangeLevelVolumeAgent_G* volume = MissionRegistry_G::FindChangeLevelVolume(params->Words[0]))
            volume->PrepareForNextLevel();
        const LevelData_G* target = InGameDialogServices::LevelDataAt(params->Words[1]);
        // Without a line to run after it, no fade: the screen would stay black over the level.
        if (target && AfterMenuPlayLevel(target->BigFileName.Get())) FadeOutForLevelChange(Manager);
        // Reached without a target level too: the menu then closes with no line set and no fade.
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        FinishMenu();
    } else if (Mode == 1) {
        // The volume by its registry id, which the handler looks up again.
        const s32 id = params->Words[0];
        // The volume may be gone since the question opened; the menu then closes without launching
        // anything.
        if (MissionRegistry_G::FindMissionVolume(id)) {
            char line[48];
            // Id 12 gives "LaunchMission 12". The longest 32-bit id takes 11 characters after the
            // 14 of the prefix, so 48 bytes are enough.
            std::snprintf(line, sizeof line, "LaunchMission %d", static_cast<int>(id));
            InGameDialogServices::SetAfterMenuCommand(line);
            FadeOutForLevelChange(Manager);
        }
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        FinishMenu();
    }
}

// ---- GAMEOVER ----

void Dialog_GAMEOVER::DispatchMessages() {
    // Any newly reported menu key will do, as KeyPressed ignores which one it was.
    const s32 key = GetFirstKey(false);
    if (key != -1) KeyPressed(key);
}

void Dialog_GAMEOVER::KeyPressed(s32 key) {
    (void)key;
    const LevelData_G* menu = InGameDialogServices::MenuLevelData();
    if (menu && AfterMenuPlayLevel(menu->LevelName.Get())) FadeOutForLevelChange(Manager);
    FinishMenu();
}

// ---- ESCTOMAIN ----

void Dialog_ESCTOMAIN::DispatchMessages() {
    // The opener can be focused again when its box closes, and without this flag the next update
    // would ask the question again.
    if (Asked) return;
    MsgBoxParam param;
    param.SetType(MSGBOX_YESNO);
    param.MessageTextId = ESCTOMAIN_QUESTION_TEXT;
    param.DefaultOnYes = false;
    // The cast to a base-class member pointer is valid only because the handler is called on this
    // same dialog; calling it on another class of dialog would be undefined.
    param.Yes = static_cast<DialogCallback>(&Dialog_ESCTOMAIN::BackToMain);
    param.No = static_cast<DialogCallback>(&Dialog_ESCTOMAIN::BackToGame);
    StartMsgBox(param);
    Asked = 1;
}

void Dialog_ESCTOMAIN::BackToMain() {
    // Called before the fade because the handle it returns is the receiver of the end message. The
    // pause ends even when there is no shared HUD to fade.
    const BaseObject_ZHdl logic = InGameDialogServices::EndPauseOfMenuLogic(Manager);
    if (GlobalInGameDatas_G* hud = Manager ? Manager->GetSharedHud() : nullptr)
        hud->StartFadeToBlack(0.0f, logic, ESCTOMAIN_END_MESSAGE, 0.0f, false, false, false);
}
