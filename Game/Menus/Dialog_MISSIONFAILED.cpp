// Dialog_MISSIONFAILED: a failed mission; continue hands control back to the level, or removes the
// mission when its volume asks for the failure after the continue command.
#include "Game/Menus/DialogsMissionEnd_G.h"

void Dialog_MISSIONFAILED::BeforeDialog() {
    Dialog_G::BeforeDialog();
    MissionTemplate_G* mission = MissionEndServices::TemplateOf(MissionEndServices::MissionOfMenu(this));
    if (Button_G* b = GetButton(CONTINUE_BUTTON))
        b->SetAvailable(!mission || MissionEndServices::ContinueWhenFailureAvailable(mission));
    SelectButton(CONTINUE_BUTTON);
}

void Dialog_MISSIONFAILED::DispatchMessages() {
    if (Dialog_MC_Base::IsAutoCompletion()) {
        CallBack_Continue();
        return;
    }
    if (ClickedOn(CONTINUE_BUTTON)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_Continue();
    }
}

void Dialog_MISSIONFAILED::CallBack_Continue() {
    MissionDef_G* def = MissionEndServices::MissionOfMenu(this);
    MissionTemplate_G* mission = MissionEndServices::TemplateOf(def);
    // A record whose mission is already gone still continues: the level's flow waits for it.
    if (def) {
        if (mission && MissionEndServices::FailureAfterContinue(mission)) MissionEndServices::RemoveMission(mission);
        else MissionEndServices::QueueContinue(def);
    }
    FinishMenu();
}
