// The value pickers: range, value, arrows, the shown number or text.
#include "Game/Menus/ArrowButtonsSet.h"

#include <cstdio>

#include "Game/Menus/Dialog_G.h"

void ArrowButtonsSet::Init(Dialog_G* dialog, s32 valueButton, s32 lowerButton, s32 higherButton, s32 min, s32 max,
                           s32 value) {
    Dialog = dialog;
    ValueButton = valueButton, LowerButton = lowerButton, HigherButton = higherButton;
    SetMinMax(min, max);
    SetValue(value);
}

void ArrowButtonsSet::SetMinMax(s32 min, s32 max) {
    Min = min;
    Max = max < min ? min : max;
    if (Value < Min || Value > Max) Value = Min;
}

void ArrowButtonsSet::SetValue(s32 value) {
    Value = value < Min || value > Max ? Min : value;
    ShowValue();
}

bool ArrowButtonsSet::CallBack_ValidOn(const Button_G* button) {
    if (!button) return false;
    if (button->GetId() == LowerButton) {
        if (Value > Min) SetValue(Value - 1);
        BeforeDialog();
        return true;
    }
    if (button->GetId() == HigherButton) {
        if (Value < Max) SetValue(Value + 1);
        BeforeDialog();
        return true;
    }
    return button->GetId() == ValueButton;
}

void ArrowButtonsSet::BeforeDialog() {
    ShowValue();
    if (!Dialog) return;
    if (Button_G* lower = Dialog->GetButton(LowerButton)) lower->SetAvailable(Value > Min);
    if (Button_G* higher = Dialog->GetButton(HigherButton)) higher->SetAvailable(Value < Max);
}

void ArrowButtonsSet::ShowValue() {
    Button_G* shown = Dialog ? Dialog->GetButton(ValueButton) : nullptr;
    if (!shown) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(Value));
    shown->SetTextId(-1, -1);
    shown->SetAddText(text);
}

void ArrowButtonsSetText::SetTexts(const s32* textIds, s32 count) {
    Texts.Empty();
    for (s32 i = 0; i < count; ++i) Texts.Add(textIds[i]);
    ShowValue();
}

void ArrowButtonsSetText::ShowValue() {
    Button_G* shown = Dialog ? Dialog->GetButton(ValueButton) : nullptr;
    if (!shown) return;
    const s32 at = Value - Min;
    shown->SetAddText("");
    shown->SetTextId(at >= 0 && at < Texts.GetSize() ? Texts[at] : -1, -1);
}
