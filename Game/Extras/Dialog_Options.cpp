// Dialog_Options: the editing options pages' base (the backup taken at opening and put back by back
// and start, the valid button's commit and save, the slider preview), and the options main page.
#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Extras/OptionsDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {
void ShowOptionsEntry(Dialog_G* d, s32 id, bool shown) {
    if (Button_G* b = d->GetButton(id)) b->SetHidden(!shown);
}
}  // namespace

HVBGameMgr_G* Dialog_Options::Game() { return HVBGameMgr_G::GetCurrent(); }

void Dialog_Options::InitDialog() {
    Dialog_PAUSE::InitDialog();
    ValidButtonId = -1;
    SaveKind = MC_KIND_OPTIONS;
}

void Dialog_Options::BeforeDialog() {
    Dialog_PAUSE::BeforeDialog();
    Backup();
    SliderSoundTimer = 0.0f;
}

void Dialog_Options::DispatchMessages() {
    Dialog_PAUSE::DispatchMessages();
    if (ValidButtonId >= 0 && ClickedOn(ValidButtonId)) {
        SoundKey(MENU_KEY_VALID);
        Valid();
    }
}

void Dialog_Options::UpdateFocusedDialog(f32 dt) {
    Dialog_G::UpdateFocusedDialog(dt);
    SliderSoundTimer -= dt;
}

void Dialog_Options::Valid() {
    if (AutosaveOn()) {
        if (MemoryCardManager_C* cards = FindSlotManager()) McMgr = cards;
        Rescan();
        ProgressTimer = 0.0f;
        // The options' own kind: a fake save or a data creation resumed later writes the options.
        SaveKind = MC_KIND_OPTIONS;
        CallBack_UpdateConfig();
    } else {
        CallBack_FakeSave();
        CallBack_ContinueAfterSave();
    }
}

void Dialog_Options::CallBack_ContinueAfterSave() {
    GoIdle();
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_OPTIONSMAIN, true);
}

void Dialog_Options::BackPressed() {
    Cancel();
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}

void Dialog_Options::CallBack_BACKGAME() {
    Cancel();
    Dialog_PAUSE::CallBack_BACKGAME();
}

void Dialog_Options::PlayShiftSound(long value) {
    if (!HasInGameInterface()) return;
    if (SliderSoundTimer <= 0.0f) {
        PlaySliderSound();
        SliderSoundTimer = OPTIONS_PREVIEW_INTERVAL;
    }
    for (s32 voice = 0; voice < OPTIONS_PREVIEW_VOICES; ++voice)
        SetVoicePreview(voice, OPTIONS_PREVIEW_PITCH, static_cast<f32>(value) * 0.0625f);
}

// ---------------------------------------------------------------- the main page
void Dialog_OPTIONSMAIN::BeforeDialog() {
    Dialog_MC_Base::BeforeDialog();
    ShowOptionsEntry(this, LANGUAGES, NbLanguages() != 1);
    const bool pause = Manager && Manager->GetCurrentMenu() == MenuManager_G::MENU_PAUSE;
    ShowOptionsEntry(this, DIFFICULTY, !pause);
    ShowOptionsEntry(this, PROFILES, !pause);
}

void Dialog_OPTIONSMAIN::MenuActivated() { SelectButton(SOUND); }

void Dialog_OPTIONSMAIN::DispatchMessages() {
    Dialog_PAUSE::DispatchMessages();
    static constexpr struct {
        s32 Button, Dialog;
    } kPages[] = {{SCREEN, DIALOG_ID_OPTIONSVIDEO},    {SOUND, DIALOG_ID_OPTIONSSOUND}, {GAME, DIALOG_ID_OPTIONSGAME},
                  {LANGUAGES, DIALOG_ID_LANGUAGES}, {DIFFICULTY, DIALOG_ID_DIFFICULTY}, {PROFILES, DIALOG_ID_PROFILES},
                  {CREDITS, DIALOG_ID_CREDITS}};
    for (const auto& page : kPages) {
        if (!ClickedOn(page.Button)) continue;
        SoundKey(MENU_KEY_VALID);
        // The credits, too, remember this page as the one to come back to.
        if (Manager) Manager->ChangeDialog(this, page.Dialog, false);
        return;
    }
}

void Dialog_OPTIONSMAIN::BackPressed() {
    if (Manager) Manager->ChangeDialog(this, PreviousDialog, true);
}
