// The objectives page: the text and picture of the current objective, filled once per opening after
// the level's mission briefing has loaded; opened on its own (menu type 12), select closes it.
#include <cstdlib>

#include "Engine/Scene/Node_Z.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/NodeSettings_G.h"

// Fills the objectives page from the first source that answers: the running mission's volume, then
// the first valid brief, then the parameters of the node behind a BRIEFING condition. The page
// stays blank until the level's briefing has loaded, and ObjectiveShown then keeps the search from
// running every frame. Leaving goes through FinishPauseDialog, which must release the briefing
// before the menu closes.
bool Dialog_OBJECTIVES::FindObjective(s32& textId, Name_Z& picture) {
    textId = -1;
    picture = Name_Z();
    const MissionManager_G* missions = PauseServices::Missions();
    const MissionTemplate_G* running = missions ? missions->GetMissionWithObjectif() : nullptr;
    if (const MissionVolumeAgent_G* volume = running ? running->GetMissionVolume() : nullptr) {
        textId = volume->ObjectiveText;
        picture = volume->ObjectiveTexture;
        return true;
    }
    if (PauseServices::FirstValidBrief(textId, picture)) return true;
    IT_Condition* conditions = IT_Condition::Get();
    ConditionObj* object = conditions ? conditions->GetFirstUnhidedConditionName(Name_Z("BRIEFING")) : nullptr;
    Node_Z* node = object ? static_cast<Node_Z*>(object->Node.GetPtr()) : nullptr;
    if (!node) return false;
    char word[64] = {};
    // A missing parameter keeps its default, -1 for the text or an empty picture name, and the
    // node still counts as an objective.
    if (EXT_Getparameter(node, "OBJTT", word, -1, nullptr, nullptr)) textId = std::atoi(word);
    // The buffer is shared, so the text id is wiped before the picture name is read.
    word[0] = 0;
    if (EXT_Getparameter(node, "OBJTEXTURE", word, -1, nullptr, nullptr)) picture = Name_Z(word);
    return true;
}

void Dialog_OBJECTIVES::UpdateFocusedDialog(f32 dt) {
    Dialog_G::UpdateFocusedDialog(dt);
    Button_G* text = GetButton(OBJECTIVES_TEXT);
    Button_G* bitmap = GetButton(OBJECTIVES_BITMAP);
    LevelData_G* level = PauseServices::CurrentLevelData();
    if (level && !level->IsMissionBriefingLoaded()) {
        if (text) text->SetText(0, 1);
        // The old material handles are dropped before the names change, so the previous picture
        // does not linger.
        for (MenuBitmap& b : Picture.States) b.Material = Material_ZHdl();
        Picture.SetAll(Name_Z(), 0.0f, 0.0f, 1.0f, 1.0f);
        if (bitmap) bitmap->SetSpecificBitmap(Picture);
        return;
    }
    if (ObjectiveShown) return;
    s32 textId = -1;
    Name_Z picture;
    if (FindObjective(textId, picture)) {
        if (text) text->SetText(textId, 1);
        for (MenuBitmap& b : Picture.States) b.Material = Material_ZHdl();
        Picture.SetAll(picture, 0.0f, 0.0f, 1.0f, 1.0f);
        Picture.SetMaterials();
        if (bitmap) bitmap->SetSpecificBitmap(Picture);
    }
    // Set even when nothing was found, so an empty result is not searched for again.
    ObjectiveShown = 1;
}

void Dialog_OBJECTIVES::DispatchMessages() {
    if (InPauseMenu() && GetKey(PAUSE_KEY_START, false)) {
        CallBack_BACKGAME();
        return;
    }
    if (Manager && Manager->GetCurrentMenu() == MenuManager_G::MENU_OBJECTIVES && GetKey(PAUSE_KEY_SELECT, false)) {
        SoundKey(PAUSE_KEY_SELECT);
        CallBack_BackGame();
    }
}

void Dialog_OBJECTIVES::CallBack_BackGame() {
    // While the briefing is still loading this refuses, the page stays open and a later press can
    // succeed.
    if (!FinishPauseDialog()) return;
    FinishMenu();
}

void Dialog_OBJECTIVES::BackPressed() {
    // Opened as its own menu, the page closes the menu; inside the pause menu it returns to the
    // page before.
    if (Manager && Manager->GetCurrentMenu() == MenuManager_G::MENU_OBJECTIVES) {
        CallBack_BackGame();
        return;
    }
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}
