// The options pages: the three volume sliders, the screen position's adjusting mode, rumble and
// camera inversion, the difficulty with its two cheat-only levels, one button per language, and
// the autosave switch.
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/OptionsDialogs.h"
#include "Platform/OS/OS.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {
// A page without the button is left as it is, so callers need not check for it.
void SetOptionPushed(Dialog_G* d, s32 id, bool on) {
    if (Button_G* b = d->GetButton(id)) b->SetPushed(on);
}
bool IsOptionPushed(Dialog_G* d, s32 id) {
    // A missing button counts as not pushed.
    const Button_G* b = d->GetButton(id);
    return b && b->IsPushed();
}
}  // namespace

// ---------------------------------------------------------------- sound
namespace {
// The volumes after a change, and the sound manager's music volume that follows them.
void ReportOptionsVolumes(const char* why) {
    const HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    if (!game) return;
    // -1 marks a missing sound manager in the report, apart from a real volume of 0.
    const f32 music = gData.SoundMgr ? gData.SoundMgr->GetMusicVol() : -1.0f;
    OSReport("Options %s: music %d effects %d voices %d (sound manager music %.4f)\n", why,
             static_cast<int>(game->GetMusicVolume()), static_cast<int>(game->GetSfxVolume()),
             static_cast<int>(game->GetDialogVolume()), static_cast<double>(music));
}
}  // namespace

void Dialog_OPTIONSSOUND::InitDialog() {
    Dialog_Options::InitDialog();
    ValidButtonId = VALID;
}

void Dialog_OPTIONSSOUND::MenuActivated() { SelectButton(MUSIC_BAR); }

void Dialog_OPTIONSSOUND::BeforeDialog() {
    Dialog_Options::BeforeDialog();
    UpdateJauge();
}

// The indices 0, 1 and 2 are shared by Volume(), SetVolume(), ChangeVolume() and the Kept array.
// -1 tells DispatchMessages() that the selected button is not a slider.
s32 Dialog_OPTIONSSOUND::SliderOf(s32 barId) {
    return barId == MUSIC_BAR ? 0 : barId == SFX_BAR ? 1 : barId == DIALOG_BAR ? 2 : -1;
}

s32 Dialog_OPTIONSSOUND::Volume(s32 slider) {
    const HVBGameMgr_G* game = Game();
    if (!game) return 0;
    // Each index other than 0 and 1 ends up at the dialog volume, so a -1 from SliderOf() has to
    // be filtered out before the call.
    return slider == 0 ? game->GetMusicVolume() : slider == 1 ? game->GetSfxVolume() : game->GetDialogVolume();
}

void Dialog_OPTIONSSOUND::SetVolume(s32 slider, s32 volume) {
    HVBGameMgr_G* game = Game();
    if (!game) return;
    // Negative values are raised to 0 before the cast, as -1 would otherwise become 4294967295.
    const u32 v = static_cast<u32>(volume < 0 ? 0 : volume);
    if (slider == 0) game->SetMusicVolume(v);
    else if (slider == 1) game->SetSfxVolume(v);
    else game->SetDialogVolume(v);
}

void Dialog_OPTIONSSOUND::ChangeVolume(s32 slider, s32 step) {
    HVBGameMgr_G* game = Game();
    if (!game) return;
    if (slider == 0) game->ChangeMusicVolume(step);
    else if (slider == 1) game->ChangeSfxVolume(step);
    else game->ChangeDialogVolume(step);
}

// Turns a place along the bar into a whole volume. The added 0.05 shifts the scale, so that the
// maximum is reached from about 0.95 and zero does not need a click beyond the bar's start. With a
// maximum of 10, position 0.5 gives 5.5, which is cut to 5.
s32 Dialog_OPTIONSSOUND::VolumeAt(f32 position) {
    const f32 v = static_cast<f32>(OPTIONS_VOLUME_MAX) * (0.05f + position);
    // Written as a negated comparison so that a NaN also gives 0 and does not reach the integer
    // cast, where it would be undefined.
    if (!(v > 0.0f)) return 0;
    return v >= static_cast<f32>(OPTIONS_VOLUME_MAX) ? OPTIONS_VOLUME_MAX : static_cast<s32>(v);
}

void Dialog_OPTIONSSOUND::UpdateJauge() {
    // The rows must stay in slider order, since the row number is also the index passed to
    // Volume().
    static constexpr s32 kBars[3][2] = {{MUSIC_BAR, MUSIC_CURSOR}, {SFX_BAR, SFX_CURSOR}, {DIALOG_BAR, DIALOG_CURSOR}};
    for (s32 s = 0; s < 3; ++s) {
        const Button_G* bar = GetButton(kBars[s][0]);
        Button_G* cursor = GetButton(kBars[s][1]);
        if (!bar || !cursor) continue;
        // The bar is divided into 16 steps and the cursor's middle is put on the volume's step.
        // With a bar at 0.2 that is 0.32 wide, a volume of 8 and a cursor 0.04 wide, the result is
        // 0.2 + 0.16 - 0.02 = 0.34.
        cursor->SetXPos(bar->GetXPos() + bar->GetXSize() * static_cast<f32>(Volume(s)) / 16.0f - 0.5f * cursor->GetXSize());
    }
}

// The mouse goes before the keys. A press on a bar sets that slider outright and returns, so the
// arrow keys cannot move a slider in the same pass; without one, left and right step the selected
// slider.
void Dialog_OPTIONSSOUND::DispatchMessages() {
    Dialog_Options::DispatchMessages();
    for (s32 bar : {MUSIC_BAR, SFX_BAR, DIALOG_BAR}) {
        Vec2f rel;
        if (!MouseDownOn(bar, rel)) continue;
        const s32 slider = SliderOf(bar);
        SetVolume(slider, VolumeAt(rel.x));
        // The sound gets the volume read back from the game, which is the value in force after the
        // change.
        PlayShiftSound(Volume(slider));
        UpdateJauge();
        ReportOptionsVolumes("changed");
        return;
    }
    const Button_G* selected = GetSelectedButton();
    const s32 slider = selected ? SliderOf(selected->GetId()) : -1;
    if (slider < 0) return;
    // Right is asked first and wins when both keys are down.
    const s32 step = GetKey(MENU_KEY_RIGHT, false) ? 1 : GetKey(MENU_KEY_LEFT, false) ? -1 : 0;
    if (step == 0) return;
    ChangeVolume(slider, step);
    UpdateJauge();
    PlayShiftSound(Volume(slider));
    ReportOptionsVolumes("changed");
}

void Dialog_OPTIONSSOUND::Backup() {
    for (s32 s = 0; s < 3; ++s) Kept[s] = Volume(s);
}

// Slider changes reach the game as they are made, so cancelling has to write the old volumes back.
// The values come from the last Backup(), which must therefore have run before.
void Dialog_OPTIONSSOUND::Cancel() {
    for (s32 s = 0; s < 3; ++s) SetVolume(s, Kept[s]);
    UpdateJauge();
    ReportOptionsVolumes("restored");
}

// ---------------------------------------------------------------- screen position
void Dialog_OPTIONSVIDEO::InitDialog() {
    Dialog_Options::InitDialog();
    ValidButtonId = VALID;
}

// The adjusting mode has no flag of its own: the pushed state of the ADJUST button is the mode.
// Code that pushes or releases that button switches the mode with it.
bool Dialog_OPTIONSVIDEO::IsAdjusting() const {
    const Button_G* b = const_cast<Dialog_OPTIONSVIDEO*>(this)->GetButton(ADJUST);
    return b && b->IsPushed();
}

void Dialog_OPTIONSVIDEO::BeforeDialog() {
    Dialog_Options::BeforeDialog();
    if (Button_G* hint = GetButton(HINT)) hint->SetHidden(true);
    // The page opens outside the adjusting mode, even if it was last left in it.
    SetOptionPushed(this, ADJUST, false);
}

void Dialog_OPTIONSVIDEO::SetAdjusting(bool on) {
    if (on) {
        // The position on entry is kept apart from the one in Backup(): Valid() returns to this
        // one when it ends the mode, while Cancel() undoes the whole visit to the page.
        if (const HVBGameMgr_G* game = Game()) EnterX = game->GetScreenPosX(), EnterY = game->GetScreenPosY();
    }
    SetOptionPushed(this, ADJUST, on);
    // While adjusting, the arrow keys move the screen, so they must not move the selection as
    // well.
    BlockSelection(on);
    if (Button_G* hint = GetButton(HINT)) hint->SetHidden(!on);
}

void Dialog_OPTIONSVIDEO::DispatchMessages() {
    Dialog_Options::DispatchMessages();
    if (ClickedOn(ADJUST)) {
        SoundKey(MENU_KEY_VALID);
        // A second click leaves the mode and keeps the new position, unlike Valid(), which puts
        // the old one back.
        SetAdjusting(!IsAdjusting());
        return;
    }
    HVBGameMgr_G* game = Game();
    if (!IsAdjusting() || !game) return;
    const s32 x = game->GetScreenPosX(), y = game->GetScreenPosY();
    // The test is made before the step, so the lowest value reached is -OPTIONS_SCREEN_X_MAX,
    // matching the upper end. With a maximum of 10, -9 still passes and becomes -10, and -10 is
    // refused. The vertical limits work the same way.
    if (GetKey(MENU_KEY_LEFT, false) && x >= -(OPTIONS_SCREEN_X_MAX - 1)) {
        game->SetScreenPosX(x - 1);
        SoundKey(MENU_KEY_LEFT);
    } else if (GetKey(MENU_KEY_RIGHT, false) && x < OPTIONS_SCREEN_X_MAX) {
        game->SetScreenPosX(x + 1);
        SoundKey(MENU_KEY_RIGHT);
    } else if (GetKey(MENU_KEY_UP, false) && y >= -(OPTIONS_SCREEN_Y_MAX - 1)) {
        game->SetScreenPosY(y - 1);
        SoundKey(MENU_KEY_UP);
    } else if (GetKey(MENU_KEY_DOWN, false) && y < OPTIONS_SCREEN_Y_MAX) {
        game->SetScreenPosY(y + 1);
        SoundKey(MENU_KEY_DOWN);
    }
}

// Has two meanings. Outside the adjusting mode it is the usual validation; inside, it drops the
// adjustment, restores the position held on entry and stays on the page.
void Dialog_OPTIONSVIDEO::Valid() {
    if (!IsAdjusting()) {
        Dialog_Options::Valid();
        return;
    }
    if (HVBGameMgr_G* game = Game()) {
        game->SetScreenPosX(EnterX);
        game->SetScreenPosY(EnterY);
    }
    SetAdjusting(false);
}

void Dialog_OPTIONSVIDEO::Backup() {
    // The video mode is kept along with the position, and Cancel() writes back all three.
    if (const HVBGameMgr_G* game = Game()) KeptX = game->GetScreenPosX(), KeptY = game->GetScreenPosY(), KeptMode = game->GetVideoMode();
}

void Dialog_OPTIONSVIDEO::Cancel() {
    HVBGameMgr_G* game = Game();
    if (!game) return;
    game->SetScreenPosX(KeptX);
    game->SetScreenPosY(KeptY);
    game->SetVideoMode(KeptMode);
}

// ---------------------------------------------------------------- game
void Dialog_OPTIONSGAME::InitDialog() {
    Dialog_Options::InitDialog();
    ValidButtonId = VALID;
}

void Dialog_OPTIONSGAME::MenuActivated() { SelectButton(INVERT_ON); }

void Dialog_OPTIONSGAME::BeforeDialog() {
    Dialog_Options::BeforeDialog();
    UpdatePushed();
}

// Sets both pairs from the stored settings, so one button of each pair is pushed and the other
// released. Without a game the inversion shows as off.
void Dialog_OPTIONSGAME::UpdatePushed() {
    const bool rumble = AreVibrationsEnabled();
    const HVBGameMgr_G* game = Game();
    const bool invert = game && game->GetInvertY();
    SetOptionPushed(this, RUMBLE_ON, rumble);
    SetOptionPushed(this, RUMBLE_OFF, !rumble);
    SetOptionPushed(this, INVERT_ON, invert);
    SetOptionPushed(this, INVERT_OFF, !invert);
}

void Dialog_OPTIONSGAME::DispatchMessages() {
    Dialog_Options::DispatchMessages();
    HVBGameMgr_G* game = Game();
    s32 clicked = -1;
    for (s32 id : {RUMBLE_ON, RUMBLE_OFF, INVERT_ON, INVERT_OFF})
        if (clicked < 0 && ClickedOn(id)) clicked = id;
    if (clicked < 0) return;
    SoundKey(MENU_KEY_VALID);
    if (clicked == RUMBLE_ON || clicked == RUMBLE_OFF) {
        // Rumble does not go through the game object, so it can be changed even when there is
        // none.
        SetVibrations(clicked == RUMBLE_ON);
    } else if (game) {
        game->SetInvertY(clicked == INVERT_ON);
        // One option drives both axes with the same value, while UpdatePushed() reads its state
        // from Y.
        game->SetInvertX(clicked == INVERT_ON);
    }
    UpdatePushed();
}

void Dialog_OPTIONSGAME::Backup() {
    KeptRumble = AreVibrationsEnabled();
    if (const HVBGameMgr_G* game = Game()) KeptInvert = game->GetInvertY(), KeptSens = game->GetCamSens();
}

void Dialog_OPTIONSGAME::Cancel() {
    SetVibrations(KeptRumble);
    if (HVBGameMgr_G* game = Game()) {
        game->SetInvertY(KeptInvert);
        game->SetCamSens(KeptSens);
    }
    UpdatePushed();
}

// ---------------------------------------------------------------- difficulty
void Dialog_DIFFICULTY::InitDialog() {
    Dialog_Options::InitDialog();
    ValidButtonId = VALID;
}

// Brings the stored level into 0 to 4, then moves a level whose cheat is off to its neighbour. A
// stored 0 without the baby cheat shows as 1; a stored 7 is cut to 4 and, without the nightmare
// cheat, shows as 3.
s32 Dialog_DIFFICULTY::ShownLevel(s32 stored, bool babyCheat, bool nightmareCheat) {
    s32 level = stored < 0 ? 0 : stored > 4 ? 4 : stored;
    if (level == 0 && !babyCheat) level = 1;
    if (level == 4 && !nightmareCheat) level = 3;
    return level;
}

void Dialog_DIFFICULTY::Write(s32 level) {
    if (HVBGameMgr_G* game = Game()) game->GetConfig().Difficulty = level;
}

void Dialog_DIFFICULTY::SetAvailability() {
    if (Button_G* b = GetButton(BABY)) b->SetAvailable(IsCheatOn(OPTIONS_CHEAT_BABY));
    if (Button_G* b = GetButton(NIGHTMARE)) b->SetAvailable(IsCheatOn(OPTIONS_CHEAT_NIGHTMARE));
}

void Dialog_DIFFICULTY::BeforeDialog() {
    Dialog_Options::BeforeDialog();
    const HVBGameMgr_G* game = Game();
    // Without a game the middle level, 2, is shown. The result drives the buttons and is not
    // written back here, so a stored 4 displayed as 3 is still 4 in the configuration.
    const s32 shown = ShownLevel(game ? const_cast<HVBGameMgr_G*>(game)->GetConfig().Difficulty : 2,
                                 IsCheatOn(OPTIONS_CHEAT_BABY), IsCheatOn(OPTIONS_CHEAT_NIGHTMARE));
    // The level is added to BABY to get its button, so the five ids must stay consecutive and in
    // order of difficulty.
    for (s32 i = 0; i < 5; ++i) SetOptionPushed(this, BABY + i, i == shown);
    SelectButton(BABY + shown);
    SetAvailability();
}

// Goes from buttons to level, the opposite way to BeforeDialog(): the pushed button decides which
// callback runs. One button should be pushed at a time, as the loop does not stop at the first.
void Dialog_DIFFICULTY::UpdatePushed() {
    // The pushed level's callback, easiest first.
    for (s32 i = 0; i < 5; ++i) {
        if (!IsOptionPushed(this, BABY + i)) continue;
        switch (i) {
        case 0: CallBack_Baby(); break;
        case 1: CallBack_Easy(); break;
        case 2: CallBack_Normal(); break;
        case 3: CallBack_Difficult(); break;
        default: CallBack_Nightmare(); break;
        }
    }
}

void Dialog_DIFFICULTY::CallBack_ValidOn(Button_G* button) {
    if (!button || button->GetId() < BABY || button->GetId() > NIGHTMARE) return;
    const s32 clicked = button->GetId();
    // The buttons must be set before UpdatePushed(), which reads the new level from them.
    for (s32 id = BABY; id <= NIGHTMARE; ++id) SetOptionPushed(this, id, id == clicked);
    UpdatePushed();
    SetAvailability();
}

void Dialog_DIFFICULTY::DispatchMessages() {
    Dialog_Options::DispatchMessages();
    for (s32 id = BABY; id <= NIGHTMARE; ++id) {
        if (!ClickedOn(id)) continue;
        // A level its cheat does not open takes no click.
        Button_G* b = GetButton(id);
        if (!b->IsAvailable()) return;
        SoundKey(MENU_KEY_VALID);
        CallBack_ValidOn(b);
        return;
    }
}

void Dialog_DIFFICULTY::Backup() {
    if (HVBGameMgr_G* game = Game()) Kept = game->GetConfig().Difficulty;
}

// The stored value goes back as it was read, without the limits ShownLevel() applies for display.
void Dialog_DIFFICULTY::Cancel() { Write(Kept); }

// ---------------------------------------------------------------- language
void Dialog_LANGUAGES::InitDialog() {
    Dialog_Options::InitDialog();
    ValidButtonId = VALID;
    const s32 text = Manager ? Manager->GetStyleTextIdByName(Name_Z("text_normal")) : -1;
    const s32 arrows = Manager ? Manager->GetSurroundingBitmapsStyleIdByName(Name_Z("sfleche_pushed")) : -1;
    // Counts the buttons really made. The loop stops at the first failure, so the ids from
    // FIRST_LANGUAGE up to this count have no gaps, and the other methods can walk them by index.
    NbCreated = 0;
    const s32 n = NbLanguages();
    for (s32 i = 0; i < n; ++i) {
        s32 nameText = -1, language = -1, third = 0;
        if (!LanguageAt(i, nameText, language, third)) break;
        Button_G* b = AddButton(FIRST_LANGUAGE + i);
        if (!b) break;
        b->SetTextId(nameText, -1);
        b->SetTextStyle(text);
        b->SetSurroundingBitmapsStyle(arrows);
        b->SetSelectable(true);
        // One row per language, 0.1 apart: the fourth, with i at 3, sits at 0.5. The height of
        // 0.09 leaves a gap of 0.01 between rows.
        b->SetPosAndSize(0.01f, 0.2f + 0.1f * static_cast<f32>(i), 0.48f, 0.09f);
        // The language's own number travels with the button, because the row index need not equal
        // it.
        b->SetUserValue1(language);
        b->SetUserValue2(third);
        ++NbCreated;
    }
}

void Dialog_LANGUAGES::BeforeDialog() {
    Dialog_Options::BeforeDialog();
    const HVBGameMgr_G* game = Game();
    const s32 current = game ? game->GetCurrentLanguage() : -1;
    for (s32 i = 0; i < NbCreated; ++i) {
        Button_G* b = GetButton(FIRST_LANGUAGE + i);
        if (!b) continue;
        // Compared by the language's number and not by row, so the list's order can change freely.
        const bool on = b->GetUserValue1() == current;
        b->SetPushed(on);
        if (on) SelectButton(b);
        else b->SetSelected(false);
    }
}

void Dialog_LANGUAGES::CallBack_Valid(Button_G* button) {
    if (!button) return;
    for (s32 i = 0; i < NbCreated; ++i) SetOptionPushed(this, FIRST_LANGUAGE + i, false);
    button->SetPushed(true);
    // The switch takes effect at once, which is why Cancel() has to switch back. A negative number
    // marks a row without a language and is not passed on.
    if (button->GetUserValue1() >= 0) SwitchLanguage(button->GetUserValue1());
}

void Dialog_LANGUAGES::DispatchMessages() {
    Dialog_Options::DispatchMessages();
    for (s32 i = 0; i < NbCreated; ++i) {
        if (!ClickedOn(FIRST_LANGUAGE + i)) continue;
        SoundKey(MENU_KEY_VALID);
        CallBack_Valid(GetButton(FIRST_LANGUAGE + i));
        return;
    }
}

void Dialog_LANGUAGES::Backup() {
    if (const HVBGameMgr_G* game = Game()) Kept = game->GetCurrentLanguage();
}

void Dialog_LANGUAGES::Cancel() { SwitchLanguage(Kept); }

// ---------------------------------------------------------------- autosave
void Dialog_AUTOSAVE::InitDialog() {
    Dialog_Options::InitDialog();
    ValidButtonId = VALID;
    SaveKind = MC_KIND_AUTOSAVE;
}

void Dialog_AUTOSAVE::UpdatePushed() {
    const bool on = AutosaveOn();
    SetOptionPushed(this, ON, on);
    SetOptionPushed(this, OFF, !on);
}

void Dialog_AUTOSAVE::BeforeDialog() {
    Dialog_Options::BeforeDialog();
    // The selection starts on the current setting's button, so confirming straight away leaves it
    // unchanged.
    SelectButton(AutosaveOn() ? ON : OFF);
    UpdatePushed();
}

void Dialog_AUTOSAVE::DispatchMessages() {
    Dialog_Options::DispatchMessages();
    HVBGameMgr_G* game = Game();
    if (ClickedOn(ON)) {
        SoundKey(MENU_KEY_VALID);
        // The medium's checks show their boxes when it is not usable.
        if (IsMCStatusOK() && game) game->AutoSave = true;
        // Read again from AutosaveOn() and not from the click, so a refused check does not leave
        // ON looking chosen.
        UpdatePushed();
    } else if (ClickedOn(OFF)) {
        SoundKey(MENU_KEY_VALID);
        if (game) game->AutoSave = false;
        UpdatePushed();
    }
}

// Going on without saving turns autosave off as well, then moves the selection to OFF so that the
// page agrees with the new state.
void Dialog_AUTOSAVE::CallBack_ContinueWithoutSaving() {
    if (HVBGameMgr_G* game = Game()) {
        game->AutoSave = false;
        game->PlayWithoutSaving = true;
    }
    SelectButton(OFF);
    UpdatePushed();
}

// Replaces the base's validation. With autosave on, it goes forward to the dialog that enables it;
// with it off, it goes back to the profiles. Without a manager nothing happens.
void Dialog_AUTOSAVE::Valid() {
    if (!Manager) return;
    if (AutosaveOn()) Manager->ChangeDialog(this, MC_DIALOG_ENABLEAUTOSAVE, false);
    else Manager->ChangeDialog(this, DIALOG_ID_PROFILES, true);
}

void Dialog_AUTOSAVE::Backup() {
    if (const HVBGameMgr_G* game = Game()) Kept = game->AutoSave;
}

void Dialog_AUTOSAVE::Cancel() {
    // Writes the flag directly, so the status check made when ON is clicked is not repeated.
    if (HVBGameMgr_G* game = Game()) game->AutoSave = Kept;
}
