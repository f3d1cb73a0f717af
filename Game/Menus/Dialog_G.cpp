// The dialog base: its identity, its state machine, its buttons and frames, the selection, the keys
// and the descriptions.
#include "Game/Menus/Dialog_G.h"

#include <cstring>

#include "Game/Menus/MenuManager_G.h"

// Runs a dialog from hidden through opening, focused and closing back to hidden, with ChangeState
// as the one place that restarts the state timer. Update advances the timer each frame, and only a
// focused dialog reads keys, moves the selection and dispatches messages; a shown one is still
// drawn but waits. The selection is kept as a flag in the buttons themselves, and the keys, the
// pointer, the clicks and the descriptions all find it through GetSelectedButton.
Dialog_G::~Dialog_G() {
    // The manager calls Remove first; what is left (a dialog deleted without it) is freed here.
    Remove();
}

void Dialog_G::Init() {
    State = DIAL_HIDDEN;
    StateTimer = 0.0f;
    Opacity = OffsetX = OffsetY = 0.0f;
    DefaultButtonId = -1;
    YesCallback = NoCallback = nullptr;
    UpdateCallback = nullptr;
    // Bit 1 fades the dialog and bit 2 slides it vertically, so the default is a fade alone.
    TransitionFlags = 1;
}

void Dialog_G::SetDebugDialogName(const char* name) {
    std::memset(DebugName, 0, sizeof(DebugName));
    // Copying at most DIAL_NAME_SIZE - 1 characters into the zeroed buffer keeps the final zero
    // for a name that is too long.
    if (name) std::strncpy(DebugName, name, DIAL_NAME_SIZE - 1);
}

void Dialog_G::Remove() {
    for (s32 i = 0; i < Frames.GetSize(); ++i) Frames[i].Remove();
    for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].Remove();
    Frames.Flush();
    Buttons.Flush();
}

// ---- states ----

void Dialog_G::ChangeState(s32 state) {
    State = state;
    StateTimer = 0.0f;
    if (state == DIAL_OPENING) {
        SelectionBlocked = 0;
        // Runs before the buttons' own BeforeDialog and the descriptions, so both see the default
        // button already selected.
        BeforeDialog();
        if (Manager) Manager->SetTimeSinceVoice(0.0f);
        for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].BeforeDialog();
        Opacity = 0.0f;
        // The per-frame refresh starts only with the focus; without this call the old description
        // would show during the opening.
        UpdateDescription();
        UpdatePictureDescription();
    } else if (state == DIAL_SHOWN || state == DIAL_FOCUSED) {
        // Puts the dialog at rest even if its transition is cut short, for instance at an opacity
        // of 0.5.
        OffsetX = OffsetY = 0.0f;
        Opacity = 1.0f;
    }
}

void Dialog_G::Update(f32 dt) {
    StateTimer += dt;
    // Handled before the switch, which reads State afresh: if BackPressed starts the closing, no
    // message is dispatched in this frame.
    if (State == DIAL_FOCUSED && GetKey(MENU_KEY_BACK, false)) BackPressed();
    switch (State) {
    case DIAL_FOCUSED:
        // The selection moves first, so DispatchMessages tests a click against the button selected
        // in this frame.
        UpdateFocusedDialog(dt);
        DispatchMessages();
        break;
    case DIAL_OPENING: {
        f32 t = StateTimer / DIAL_TRANSITION_TIME;
        if (t > 1.0f) t = 1.0f;
        Opacity = (TransitionFlags & 1) ? t : 1.0f;
        // The slide runs from -1 to 0: halfway, t = 0.5 gives an offset of -0.5, and an opacity of
        // 0.5 if the fade bit is set.
        OffsetY = (TransitionFlags & 2) ? t - 1.0f : 0.0f;
        // The exact comparison works because t was clamped to 1 above.
        if (t == 1.0f) {
            if (Manager) Manager->ResetOldMousePad();
            ChangeState(DIAL_FOCUSED);
        }
        break;
    }
    case DIAL_CLOSING: {
        f32 t = StateTimer / DIAL_TRANSITION_TIME;
        if (t > 1.0f) t = 1.0f;
        Opacity = (TransitionFlags & 1) ? 1.0f - t : 1.0f;
        OffsetY = (TransitionFlags & 2) ? -t : 0.0f;
        if (t == 1.0f) {
            ChangeState(DIAL_HIDDEN);
            // The manager hears of it once the state is already hidden. It must not delete the
            // dialog here, because AfterDialog and the code below still use it.
            if (Manager) Manager->DialogHidden(this);
            AfterDialog();
        }
        break;
    }
    case DIAL_HIDDEN:
        return;
    default:
        break;
    }
    // Loading holds back only this drawing update; the timer, the transitions and the keys above
    // go on.
    if (!Manager || !Manager->IsLoading()) UpdateDrawedDialog(dt);
}

void Dialog_G::UpdateFocusedDialog(f32 dt) {
    if (Id != DIALOG_ID_SPLASHSCREEN && Manager && Manager->IsSelfRunning()) {
        Manager->UpdateSelfRunning(dt);
        Manager->PlayMovieInIdleMode();
    }
    if (!SelectionBlocked) {
        SelectWithMouse(false);
        // Each key starts from the selection left by the pointer or the key before it, so down and
        // right in one frame make two steps. Up is negative because y grows downwards.
        if (GetKey(MENU_KEY_UP, false)) SelectNextButton(0.0f, -1.0f);
        if (GetKey(MENU_KEY_DOWN, false)) SelectNextButton(0.0f, 1.0f);
        if (GetKey(MENU_KEY_LEFT, false)) SelectNextButton(-1.0f, 0.0f);
        if (GetKey(MENU_KEY_RIGHT, false)) SelectNextButton(1.0f, 0.0f);
    }
    for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].UpdateButton(dt);
    UpdateDescription();
    UpdatePictureDescription();
}

void Dialog_G::UpdateDrawedDialog(f32 dt) {
    for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].UpdateDrawedButton(dt);
}

void Dialog_G::BeforeDialog() {
    // With no default button, the selection from the last opening stays.
    if (DefaultButtonId != -1) SelectButton(DefaultButtonId);
}

// ---- descriptions ----

void Dialog_G::UpdateDescription() {
    Button_G* selected = GetSelectedButton();
    if (!selected || selected->GetDescButtonId() == -1) return;
    const char* added = selected->GetDescAddText();
    const bool hasAdded = added && added[0];
    // With neither a text nor an added string, the description button keeps what it showed before.
    if (selected->GetDescTextId() == -1 && !hasAdded) return;
    Button_G* desc = GetButton(selected->GetDescButtonId());
    if (!desc) return;
    desc->SetTextId(selected->GetDescTextId(), -1);
    // The copy is made only when the text changes (the one allocation of the per-frame path).
    const char* current = desc->GetAddText();
    const bool same = (!hasAdded && !current) || (hasAdded && current && !std::strcmp(current, added));
    if (!same) desc->SetAddText(hasAdded ? added : nullptr);
}

void Dialog_G::UpdatePictureDescription() {
    Button_G* selected = GetSelectedButton();
    if (!selected || selected->GetPictDescButtonId() == -1) return;
    Button_G* pict = GetButton(selected->GetPictDescButtonId());
    // A button that names itself is skipped, so its own bitmap is not replaced.
    if (!pict || pict == selected) return;
    pict->SetSpecificBitmap(selected->GetPictDesc());
}

// ---- buttons and frames ----

Button_G* Dialog_G::AddButton(s32 id) {
    const s32 at = Buttons.Add(Button_G(id, this));
    // Points at the element in the array, not at the temporary passed to Add.
    return at < 0 ? nullptr : &Buttons[at];
}

Button_G* Dialog_G::PushButton() {
    // Ids 3 and 7 give 8, and a dialog without buttons starts at 1.
    s32 largest = 0;
    for (s32 i = 0; i < Buttons.GetSize(); ++i)
        if (Buttons[i].GetId() > largest) largest = Buttons[i].GetId();
    return AddButton(largest + 1);
}

Frame_G* Dialog_G::AddFrame(s32 id) {
    const s32 at = Frames.Add(Frame_G(id, this));
    return at < 0 ? nullptr : &Frames[at];
}

Button_G* Dialog_G::GetButton(s32 id) {
    // If an id occurs twice, the first button added wins.
    for (s32 i = 0; i < Buttons.GetSize(); ++i)
        if (Buttons[i].GetId() == id) return &Buttons[i];
    return nullptr;
}

Frame_G* Dialog_G::GetFrame(s32 id) {
    for (s32 i = 0; i < Frames.GetSize(); ++i)
        if (Frames[i].GetId() == id) return &Frames[i];
    return nullptr;
}

Frame_G* Dialog_G::FrameForButtonId(s32 buttonId) {
    for (s32 i = 0; i < Frames.GetSize(); ++i)
        if (Frames[i].HasButtonId(buttonId)) return &Frames[i];
    return nullptr;
}

Button_G* Dialog_G::GetSelectedButton() {
    for (s32 i = 0; i < Buttons.GetSize(); ++i)
        if (Buttons[i].IsSelected()) return &Buttons[i];
    return nullptr;
}

// ---- selection and keys ----

void Dialog_G::SelectButton(Button_G* button) {
    // Clearing every button first keeps at most one selected; a null button, or an id that is not
    // found, leaves none.
    for (s32 i = 0; i < Buttons.GetSize(); ++i) Buttons[i].SetSelected(false);
    if (button) button->SetSelected(true);
}

void Dialog_G::SelectButton(s32 id) { SelectButton(GetButton(id)); }

bool Dialog_G::GetKey(s32 key, bool held) const { return Manager && Manager->GetKey(key, held); }

s32 Dialog_G::GetFirstKey(bool held) const {
    // When several keys are down, the lowest key number wins.
    for (s32 k = 0; k < NB_MENU_KEYS; ++k)
        if (GetKey(k, held)) return k;
    return -1;
}

Button_G* Dialog_G::GetButtonClicked() {
    // The pointer key returns the current selection without checking what lies under the pointer;
    // ClickedOn does check.
    if (GetKey(MENU_KEY_VALID, false) || GetKey(MENU_KEY_POINTER_VALID, false)) return GetSelectedButton();
    return nullptr;
}

bool Dialog_G::ClickedOn(s32 id) {
    Button_G* button = GetButton(id);
    if (!button) return false;
    if (GetKey(MENU_KEY_VALID, false) && GetSelectedButton() == button) return true;
    // Forced, so a click counts even if the pointer has not moved. A click on a button linked to
    // the selected one keeps the selection and counts for the selected one.
    if (GetKey(MENU_KEY_POINTER_VALID, false) && SelectWithMouse(true)) return GetSelectedButton() == GetButton(id);
    return false;
}

void Dialog_G::SoundKey(s32 key) {
    const s32 sound = Manager ? Manager->GetSoundIDForKey(key) : -1;
    if (sound >= 0) PlayMenuSound(sound);
}

void Dialog_G::FinishMenu() {
    if (Manager) Manager->FinishMenu();
}
