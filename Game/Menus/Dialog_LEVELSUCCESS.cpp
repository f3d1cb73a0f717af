// Dialog_LEVELSUCCESS: the mission-won dialog for a completed level, titled with the level's name.
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/MenuManager_G.h"

void Dialog_LEVELSUCCESS::InitDialog() {
    // The flag is shared by all the save dialogs; clearing it keeps an earlier save from counting
    // for this level.
    Saved = 0;
    Dialog_MISSIONSUCCESS::InitDialog();
    // Assigned after the base's InitDialog, so these ids are the ones that remain.
    RewardCounterId = 719, MoneyCounterId = 720, TitleId = 714, ContinueId = 715, SaveId = 716;
    Decorations[0] = 721, Decorations[1] = 717, Decorations[2] = 718, Decorations[3] = 713;
}

void Dialog_LEVELSUCCESS::MenuActivated() {
    SelectButton(ContinueId);
    Dialog_MISSIONSUCCESS::MenuActivated();
}

void Dialog_LEVELSUCCESS::BackPressed() {
    forceRewardTransfer();
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

void Dialog_LEVELSUCCESS::SetupTitle(MissionDef_G* def) {
    Button_G* title = GetButton(TitleId);
    if (!title) return;
    // Zeroed so that it is still a terminated, empty string if the lookup writes nothing.
    char name[128] = {};
    MissionEndServices::LogicLevelNameOfMission(def, name, sizeof name);
    const char* format = title->GetTextId() >= 0 ? TT(title->GetTextId()) : nullptr;
    const VsprintfArg_Z arg = VsprintfArg_Z::FromText(name);
    char text[256];
    // The bare level name becomes the title when the button has no text id or when the formatting
    // reports an error.
    if (!format || Vsprintf(text, sizeof text, format, &arg, 1) != 0) StrCopyBounded_Z(text, sizeof text, name);
    title->SetAddText(text);
}
