// The arrow-button sets: bounds, steps, the shown number, text or level, keys and clicks.
#include "Game/Menus/ArrowButtonsSet.h"

#include <cstdio>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuTextFormat.h"

namespace {
// Steps a number between two bounds with a pair of arrow buttons and shows it on a third. Input
// arrives by polling AllowKeyControl and AllowButtonControl or through CallBack_ValidOn, and ends
// in Lower or Higher, which change the number and refresh the display through UpdateButton.
// Buttons are looked up by id at each use, so a missing dialog or button just skips that step. The
// text form uses the number as an index into Texts; the level form also passes over entries that
// CanChooseLevel refuses and hides arrows that lead nowhere.
constexpr s32 kArrowKeyRight = 3, kArrowKeyLeft = 5, kArrowKeyValidate = 6;

// A button that cannot be found counts as not selected.
bool ArrowSelected(const ArrowButtonsSet& set, s32 id) {
    const Button_G* b = set.GetButton(id);
    return b && b->IsSelected();
}
}  // namespace

// ---- forwarders

Dialog_G* ArrowButtonsSet::GetDialog() const {
    // A dialog bound by the older Init takes precedence over the manager's lookup by id.
    if (BoundDialog) return BoundDialog;
    return Manager ? Manager->GetDialog(DialogId) : nullptr;
}

Button_G* ArrowButtonsSet::GetButton(s32 id) const {
    Dialog_G* d = GetDialog();
    return d ? d->GetButton(id) : nullptr;
}

bool ArrowButtonsSet::GetKey(s32 key) const {
    Dialog_G* d = GetDialog();
    return d && d->GetKey(key, false);
}

bool ArrowButtonsSet::ClickedOn(s32 id) const {
    Dialog_G* d = GetDialog();
    return d && d->ClickedOn(id);
}

void ArrowButtonsSet::SoundKey(s32 key) const {
    if (Dialog_G* d = GetDialog()) d->SoundKey(key);
}

// ---- ArrowButtonsSet

void ArrowButtonsSet::Init(MenuManager_G* mm, s32 dialogId, s32* value, s32 minimum, s32 maximum, s32 valueButtonId,
                           s32 lowerButtonId, s32 higherButtonId) {
    // These fields come first because Ref and GetButton below depend on them.
    Manager = mm;
    DialogId = dialogId;
    Value = value;
    Minimum = minimum, Maximum = maximum;
    ValueButtonId = valueButtonId, LowerButtonId = lowerButtonId, HigherButtonId = higherButtonId;
    // A number out of range goes to Minimum, not to the nearer bound: with 1 to 5, a 9 becomes 1.
    // The caller's variable itself is changed when value points to one.
    if (Ref() < Minimum || Ref() > Maximum) Ref() = Minimum;
    UpdateButton();
    // The pad stays on the value button and steps with the left and right keys, while the mouse
    // clicks the arrows.
    if (Button_G* b = GetButton(ValueButtonId)) b->SetSelectableWithPad(true);
    if (Button_G* b = GetButton(LowerButtonId)) b->SetSelectableWithMouse(true);
    if (Button_G* b = GetButton(HigherButtonId)) b->SetSelectableWithMouse(true);
}

void ArrowButtonsSet::BeforeDialog() {
    // The number may live in the caller's variable and have changed since it was last shown.
    UpdateButton();
    if (Dialog_G* d = GetDialog()) d->SelectButton(ValueButtonId);
}

// Stops at the bound without wrapping round. Testing before the decrement keeps the number in
// range throughout.
void ArrowButtonsSet::Lower() {
    if (Ref() <= Minimum) return;
    --Ref();
    UpdateButton();
}

void ArrowButtonsSet::Higher() {
    if (Ref() >= Maximum) return;
    ++Ref();
    UpdateButton();
}

void ArrowButtonsSet::UpdateButton() {
    Button_G* shown = GetButton(ValueButtonId);
    if (!shown) return;
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(Ref()));
    shown->SetAddText(text);
}

void ArrowButtonsSet::AllowKeyControl() {
    // Right is handled before left. With both down, 3 goes to 4 and back to 3, but at a Maximum of
    // 5 only the left step counts and gives 4.
    if (GetKey(kArrowKeyRight) && ArrowSelected(*this, ValueButtonId)) Higher();
    if (GetKey(kArrowKeyLeft) && ArrowSelected(*this, ValueButtonId)) Lower();
}

void ArrowButtonsSet::AllowButtonControl() {
    if (ClickedOn(LowerButtonId)) {
        // The sound answers the click, so it plays even when the number is already at its bound.
        SoundKey(kArrowKeyValidate);
        Lower();
    }
    if (ClickedOn(HigherButtonId)) {
        SoundKey(kArrowKeyValidate);
        Higher();
    }
}

// ---- the older form

void ArrowButtonsSet::Init(Dialog_G* dialog, s32 valueButton, s32 lowerButton, s32 higherButton, s32 min, s32 max,
                           s32 value) {
    // Both are set before the shared Init, which looks up buttons through the dialog and, given a
    // null value pointer, has only the set's own number to check.
    BoundDialog = dialog;
    OwnValue = value;
    // A maximum below the minimum collapses the range to one value: 3 and 1 give 3 to 3.
    Init(dialog ? dialog->GetMenuManager() : nullptr, dialog ? dialog->GetId() : -1, nullptr, min, max < min ? min : max,
         valueButton, lowerButton, higherButton);
}

// The button keeps its old text until the next UpdateButton.
void ArrowButtonsSet::SetMinMax(s32 min, s32 max) {
    Minimum = min;
    Maximum = max < min ? min : max;
    if (Ref() < Minimum || Ref() > Maximum) Ref() = Minimum;
}

void ArrowButtonsSet::SetValue(s32 value) {
    // As in Init, a value out of range becomes Minimum: with 0 to 10, a 12 gives 0.
    Ref() = value < Minimum || value > Maximum ? Minimum : value;
    UpdateButton();
}

// True means that the button belongs to this set, not that the number moved: an arrow pressed at
// its bound returns true, and so does the value button, which steps nothing.
bool ArrowButtonsSet::CallBack_ValidOn(const Button_G* button) {
    if (!button) return false;
    if (button->GetId() == LowerButtonId) {
        Lower();
        return true;
    }
    if (button->GetId() == HigherButtonId) {
        Higher();
        return true;
    }
    return button->GetId() == ValueButtonId;
}

// ---- ArrowButtonsSetWithText

void ArrowButtonsSetWithText::Init(MenuManager_G* mm, s32 dialogId, s32* value, s32 valueButtonId, s32 lowerButtonId,
                                   s32 higherButtonId) {
    // SetTexts has to come first. Without texts the range would be 0 to -1, so nothing is bound at
    // all.
    if (Texts.GetSize() == 0) return;
    ArrowButtonsSet::Init(mm, dialogId, value, 0, Texts.GetSize() - 1, valueButtonId, lowerButtonId, higherButtonId);
}

void ArrowButtonsSetWithText::UpdateButton() {
    Button_G* shown = GetButton(ValueButtonId);
    const s32 at = Ref();
    // The number can be changed from outside the set, so it is checked again before it indexes
    // Texts. Out of range, the button keeps its last text.
    if (!shown || at < 0 || at >= Texts.GetSize()) return;
    const styleText* style = nullptr;
    if (Dialog_G* d = GetDialog())
        if (MenuManager_G* mm = d->GetMenuManager()) style = mm->GetStyleTextId(shown->GetTextStyle());
    // Only the first state of the button's style decides on capitals; with no manager or style the
    // text is shown as it is.
    if (style && style->States[0].ForceMaj) {
        ButtonText text;
        Button_G::TTMINMAJ(text, Texts[at], 1);
        shown->SetAddText(text.Get());
    } else {
        shown->SetAddText(TT(Texts[at]));
    }
}

// With the list empty, UpdateButton leaves the button alone and Init returns at once.
void ArrowButtonsSetWithText::Remove() { Texts.Flush(); }

// The bounds stay as they were, so a list of another length needs Init or SetMinMax afterwards. A
// count of zero leaves the list empty and the button's text unchanged.
void ArrowButtonsSetWithText::SetTexts(const s32* textIds, s32 count) {
    Texts.Empty();
    for (s32 i = 0; i < count; ++i) Texts.Add(textIds[i]);
    UpdateButton();
}

// ---- LevelStatusArrowButtonsSet

void LevelStatusArrowButtonsSet::Init(MenuManager_G* mm, s32 dialogId, s32* value, s32 minimum, s32 maximum,
                                      s32 valueButtonId, s32 padButtonId, s32 lowerButtonId, s32 higherButtonId) {
    // Unlike the base Init, this one does not pull the number into range. The pad selects
    // PadButtonId here, not the value button.
    Manager = mm;
    DialogId = dialogId;
    Value = value;
    Minimum = minimum, Maximum = maximum;
    ValueButtonId = valueButtonId, PadButtonId = padButtonId;
    LowerButtonId = lowerButtonId, HigherButtonId = higherButtonId;
    if (Button_G* b = GetButton(PadButtonId)) b->SetSelectableWithPad(true);
    if (Button_G* b = GetButton(LowerButtonId)) b->SetSelectableWithMouse(true);
    if (Button_G* b = GetButton(HigherButtonId)) b->SetSelectableWithMouse(true);
    UpdateButton();
}

// Looks past refused levels: at 3 with 2 and 1 refused, a selectable 0 still makes this true.
bool LevelStatusArrowButtonsSet::IsLowerPossible() const {
    const s32 v = Value ? *Value : OwnValue;
    for (s32 i = v - 1; i >= Minimum; --i)
        if (CanChooseLevel(i)) return true;
    return false;
}

bool LevelStatusArrowButtonsSet::IsHigherPossible() const {
    const s32 v = Value ? *Value : OwnValue;
    for (s32 i = v + 1; i <= Maximum; ++i)
        if (CanChooseLevel(i)) return true;
    return false;
}

void LevelStatusArrowButtonsSet::Lower() {
    if (Ref() <= Minimum) {
        if (Dialog_G* d = GetDialog()) d->PlayMenuSound(ARROW_SOUND_REFUSED);
        return;
    }
    bool found = false;
    // Goes to the nearest selectable level below: from 5, with 4 and 3 refused and 2 allowed, it
    // lands on 2. The start is read once, so writing the number inside the loop does not disturb
    // the count, and found ends it. With no match the number stays and the refusal sounds.
    for (s32 i = Ref() - 1; i >= Minimum && !found; --i)
        if (CanChooseLevel(i)) Ref() = i, found = true;
    if (Dialog_G* d = GetDialog()) d->PlayMenuSound(found ? ARROW_SOUND_MOVED : ARROW_SOUND_REFUSED);
    UpdateButton();
}

// Mirror of Lower. At the bound it only plays the refusal, since nothing shown can have changed by
// the step.
void LevelStatusArrowButtonsSet::Higher() {
    if (Ref() >= Maximum) {
        if (Dialog_G* d = GetDialog()) d->PlayMenuSound(ARROW_SOUND_REFUSED);
        return;
    }
    bool found = false;
    for (s32 i = Ref() + 1; i <= Maximum && !found; ++i)
        if (CanChooseLevel(i)) Ref() = i, found = true;
    if (Dialog_G* d = GetDialog()) d->PlayMenuSound(found ? ARROW_SOUND_MOVED : ARROW_SOUND_REFUSED);
    UpdateButton();
}

void LevelStatusArrowButtonsSet::UpdateButton() {
    Button_G* shown = GetButton(ValueButtonId);
    const s32 at = Ref();
    // An index outside Texts skips only the name; the arrows below are still brought up to date.
    if (shown && at >= 0 && at < Texts.GetSize()) {
        // "%s~" then the text 7015, filled with the level's name in capitals.
        String_Z<256> format;
        format.StrCpy("%s~");
        format.StrCat(TT(ARROW_LEVEL_TEXT));
        ButtonText name;
        Button_G::TTMINMAJ(name, Texts[at], 1);
        const VsprintfArg_Z arg = VsprintfArg_Z::FromText(name.Get());
        char text[BUTTON_TEXT_SIZE];
        FormatLanguageText(text, sizeof text, ARROW_LEVEL_TEXT, format.Get(), &arg, 1);
        shown->SetAddText(text);
    }
    Button_G* higher = GetButton(HigherButtonId);
    Button_G* lower = GetButton(LowerButtonId);
    if (higher) higher->SetHidden(!IsHigherPossible());
    if (lower) lower->SetHidden(!IsLowerPossible());
    // Reads the hidden states set just above, so it must come after them. The pad button goes only
    // when both arrows exist and are hidden; if either is missing from the dialog, it stays
    // visible.
    if (Button_G* pad = GetButton(PadButtonId)) pad->SetHidden(higher && lower && higher->IsHidden() && lower->IsHidden());
}

void LevelStatusArrowButtonsSet::AllowKeyControl() {
    // The keys answer while the pad button is selected, as that is the one Init opened to the pad.
    if (GetKey(kArrowKeyRight) && ArrowSelected(*this, PadButtonId)) Higher();
    if (GetKey(kArrowKeyLeft) && ArrowSelected(*this, PadButtonId)) Lower();
}
