// ArrowButtonsSet: a value picker of a dialog: a value button between a lower and a higher arrow
// button, the value kept from a minimum to a maximum (a value outside the range becomes the minimum).
// ArrowButtonsSetText shows its value as one of a list of text ids instead of a number. (Least form:
// no arrow animation.) Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class Dialog_G;
class Button_G;

class ArrowButtonsSet {
public:
    virtual ~ArrowButtonsSet() {}
    // The buttons by id, the range and the starting value.
    void Init(Dialog_G* dialog, s32 valueButton, s32 lowerButton, s32 higherButton, s32 min, s32 max, s32 value);
    void SetMinMax(s32 min, s32 max);
    // Stores the value (the minimum when outside the range) and shows it.
    void SetValue(s32 value);
    s32 GetValue() const { return Value; }
    s32 GetMin() const { return Min; }
    s32 GetMax() const { return Max; }
    s32 GetValueButton() const { return ValueButton; }
    s32 GetLowerButton() const { return LowerButton; }
    s32 GetHigherButton() const { return HigherButton; }
    // The arrows move the value by one within the range; true when the button is one of the set's.
    bool CallBack_ValidOn(const Button_G* button);
    // The value button shows the value, the arrows are available where the value can move.
    virtual void BeforeDialog();

protected:
    virtual void ShowValue();
    Dialog_G* Dialog = nullptr;
    s32 ValueButton = -1, LowerButton = -1, HigherButton = -1;
    s32 Min = 0, Max = 0, Value = 0;
};

class ArrowButtonsSetText : public ArrowButtonsSet {
public:
    // Value v shows the v-th text id (counted from the minimum).
    void SetTexts(const s32* textIds, s32 count);
    s32 GetNbTexts() const { return Texts.GetSize(); }

protected:
    void ShowValue() override;
    DynArray_Z<s32, 4, 0, 0, 4> Texts;
};
