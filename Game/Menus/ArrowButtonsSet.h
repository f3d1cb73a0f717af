// The arrow-button sets: three buttons of a dialog tied to an integer the caller owns: a value button
// that shows it and a lower and a higher arrow that move it by one within inclusive bounds, the left
// and right keys doing the same while the value button is selected.
//   - ArrowButtonsSet shows the number ("%d");
//   - ArrowButtonsSetWithText shows a text from a list of text ids indexed by the value (the owner
//     fills the list before Init; Init then takes its bounds from the list);
//   - LevelStatusArrowButtonsSet steps through the game's logic levels, skipping those that cannot be
//     chosen (not opened, or without missions), hides the arrows that lead nowhere, and takes the
//     pad's selection on a button of its own.
// The owning dialog calls Init from its set-up, BeforeDialog when it opens, and AllowKeyControl and
// AllowButtonControl (or SetControls) from its DispatchMessages. The set reaches its dialog through
// the menu manager by id; the older form Init(Dialog_G*, ...) binds a dialog directly and keeps the
// value inside the set (the extras' set-up pages use it).
//
// Files: ArrowButtonsSet.cpp, Game/Framework/LevelStatusArrowsFramework_G.cpp (which logic levels
// can be chosen). Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class Dialog_G;
class Button_G;
class MenuManager_G;

// The menu sounds of a level step: found, refused.
constexpr s32 ARROW_SOUND_MOVED = 1;
constexpr s32 ARROW_SOUND_REFUSED = 2;
// The text appended to a level's name on the level set's value button.
constexpr s32 ARROW_LEVEL_TEXT = 7015;

class ArrowButtonsSet {
public:
    virtual ~ArrowButtonsSet() {}

    // ---- the virtual slots, in order ----
    // Stores the fields; a value outside [minimum, maximum] becomes the minimum; UpdateButton; the
    // value button selectable with the pad, each arrow with the pointer.
    virtual void Init(MenuManager_G* mm, s32 dialogId, s32* value, s32 minimum, s32 maximum, s32 valueButtonId,
                      s32 lowerButtonId, s32 higherButtonId);
    // Selects the value button in the dialog (and shows the value).
    virtual void BeforeDialog();
    // One down (up) while above the minimum (below the maximum), then UpdateButton; nothing at the bound.
    virtual void Lower();
    virtual void Higher();
    // The value button's added text: the value printed with "%d".
    virtual void UpdateButton();
    // Right (key 3) while the value button is selected raises the value; then left (key 5) lowers it.
    virtual void AllowKeyControl();
    virtual void Remove() {}

    // A click on the lower arrow: the validate sound, then Lower; then the same for the higher one.
    void AllowButtonControl();
    // AllowButtonControl's work.
    void SetControls() { AllowButtonControl(); }

    // Forwarders to the dialog (null, false or nothing without one).
    Dialog_G* GetDialog() const;
    Button_G* GetButton(s32 id) const;
    bool GetKey(s32 key) const;
    bool ClickedOn(s32 id) const;
    void SoundKey(s32 key) const;

    // ---- the older form: a dialog bound directly and a value kept by the set ----
    void Init(Dialog_G* dialog, s32 valueButton, s32 lowerButton, s32 higherButton, s32 min, s32 max, s32 value);
    // New bounds (a maximum below the minimum becomes the minimum); a value outside becomes the minimum.
    void SetMinMax(s32 min, s32 max);
    // Stores the value (the minimum when outside the range) and shows it.
    void SetValue(s32 value);
    // A click on one of the set's arrows moves the value; true when the button is one of the set's.
    bool CallBack_ValidOn(const Button_G* button);

    s32 GetValue() const { return Value ? *Value : OwnValue; }
    s32 GetMin() const { return Minimum; }
    s32 GetMax() const { return Maximum; }
    s32 GetDialogId() const { return DialogId; }
    s32 GetValueButton() const { return ValueButtonId; }
    s32 GetLowerButton() const { return LowerButtonId; }
    s32 GetHigherButton() const { return HigherButtonId; }

protected:
    // The value the set moves: the caller's, else its own.
    s32& Ref() { return Value ? *Value : OwnValue; }

    // Fields, in this order.
    s32 DialogId = -1;
    MenuManager_G* Manager = nullptr;
    s32* Value = nullptr;
    s32 Minimum = 0, Maximum = 0;
    s32 LowerButtonId = -1, HigherButtonId = -1;
    s32 ValueButtonId = -1;
    // The older form's dialog and value.
    Dialog_G* BoundDialog = nullptr;
    s32 OwnValue = 0;
};

class ArrowButtonsSetWithText : public ArrowButtonsSet {
public:
    using ArrowButtonsSet::Init;
    // With a list that is not empty: ArrowButtonsSet::Init with bounds 0 and list size - 1; with an
    // empty list nothing is set.
    void Init(MenuManager_G* mm, s32 dialogId, s32* value, s32 valueButtonId, s32 lowerButtonId, s32 higherButtonId);
    // The value button's added text: the text of the id at index value, in capitals when the value
    // button's text style forces capitals in its first state. Nothing for a value outside the list.
    void UpdateButton() override;
    // Frees the text list.
    void Remove() override;

    // The list the owner fills before Init (one text id per value from 0).
    DynArray_Z<s32, 8, 1, 1, 4>& GetTexts() { return Texts; }
    void AddText(s32 textId) { Texts.Add(textId); }
    // The older form: the list replaced and the value shown again.
    void SetTexts(const s32* textIds, s32 count);
    s32 GetNbTexts() const { return Texts.GetSize(); }

protected:
    DynArray_Z<s32, 8, 1, 1, 4> Texts;
};

// The name the extras' set-up pages know the text set by.
using ArrowButtonsSetText = ArrowButtonsSetWithText;

class LevelStatusArrowButtonsSet : public ArrowButtonsSetWithText {
public:
    using ArrowButtonsSet::Init;
    // Stores the fields without checking the value; the pad button selectable with the pad, each
    // arrow with the pointer; UpdateButton.
    void Init(MenuManager_G* mm, s32 dialogId, s32* value, s32 minimum, s32 maximum, s32 valueButtonId,
              s32 padButtonId, s32 lowerButtonId, s32 higherButtonId);
    // At the minimum: sound 2 and nothing else. Otherwise the nearest lower level that can be chosen
    // becomes the value (sound 1), or none does (sound 2); then UpdateButton. Higher likewise upwards.
    void Lower() override;
    void Higher() override;
    // "%s~" and text 7015 filled with the capitals of the level's name; each arrow shown only where a
    // level can be chosen; the pad button hidden when both arrows are.
    void UpdateButton() override;
    // As the base, with the pad button in place of the value button.
    void AllowKeyControl() override;

    bool IsLowerPossible() const;
    bool IsHigherPossible() const;
    s32 GetPadButton() const { return PadButtonId; }

    // The logic level of that index exists, has at least one mission and is opened
    // (Game/Framework/LevelStatusArrowsFramework_G.cpp).
    static bool CanChooseLevel(s32 index);

protected:
    s32 PadButtonId = -1;
};
