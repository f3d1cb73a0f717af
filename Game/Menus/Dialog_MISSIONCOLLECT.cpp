// Dialog_MISSIONCOLLECT: a collect mission's result; the reward counts into the money and nothing
// is saved.
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/MissionEnum_G.h"

// Shows a collect mission's result under its own button ids, with a title built from the mission's
// type. Input either clicks the continue button or completes by itself, and both end in
// CallBack_Continue. That pays what is left of the reward before the continue is queued and the
// menu closes.
void Dialog_MISSIONCOLLECT::InitDialog() {
    Dialog_MC_Base::InitDialog();
    RewardCounterId = 482, MoneyCounterId = 483, TitleId = 477, ContinueId = 479, SaveId = 0;
    Decorations[0] = 485, Decorations[1] = 480, Decorations[2] = 481, Decorations[3] = 478;
    // It never saves: no save kind of its own.
}

void Dialog_MISSIONCOLLECT::SetupTitle(MissionDef_G* def) {
    char name[128] = {};
    // The name is fetched for both mission types, so without one even the reward title is left as
    // it was.
    if (!MissionEndServices::LocalLogicLevelName(name, sizeof name)) return;
    Button_G* title = GetButton(TitleId);
    if (!title || !def) return;
    title->SetTextId(-1, -1);
    VsprintfArg_Z arg;
    const char* format;
    if (def->Type == MISSION_TYPE_COLONY) format = TT(6175), arg = VsprintfArg_Z::FromText(name);
    else format = TT(6179), arg = VsprintfArg_Z::FromInt(def->GetReward());
    char text[256];
    // A null text or a failed format gives an empty title.
    if (!format || Vsprintf(text, sizeof text, format, &arg, 1) != 0) text[0] = 0;
    title->SetAddText(text);
}

void Dialog_MISSIONCOLLECT::DispatchMessages() {
    if (ClickedOn(ContinueId)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Continue();
    } else if (IsAutoCompletion()) {
        CallBack_Continue();
    }
}

void Dialog_MISSIONCOLLECT::CallBack_Continue() {
    forceRewardTransfer();
    MissionEndServices::StopMenuSound(MENU_SOUND_REWARD);
    // Cleared after the transfer, which does nothing once this is set.
    RewardDone = 0;
    MissionEndServices::QueueContinue(Mission);
    FinishMenu();
}
