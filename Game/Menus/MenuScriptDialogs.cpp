// The menu script's commands that define dialogs, buttons and frames. Each line is first tested
// against the platform mask (a skipped line does nothing and answers true), then its word count
// where it has one. Names go through the fixed name tables: a button or frame name gives its id in
// the current dialog's rows only. In update mode (`MENUUpdate`) buttons and frames are looked up,
// never added, and no dialog is completed again.
#include <cstring>

#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuNames.h"
#include "Game/Menus/MenuScriptCommands.h"
#include "Game/Menus/MenuScriptWords.h"

namespace MenuScript {
namespace {
bool UpdateMode() { return currentMenuManager && currentMenuManager->MustJustUpdate(); }

// The place of the first button of that id in the dialog's array; -1 when it has none.
s32 ButtonIndexOf(Dialog_G& dialog, s32 id) {
    for (s32 i = 0; i < dialog.GetNbButtons(); ++i)
        if (dialog.GetButtonAt(i)->GetId() == id) return i;
    return -1;
}

s32 FrameIndexOf(Dialog_G& dialog, s32 id) {
    for (s32 i = 0; i < dialog.GetNbFrames(); ++i)
        if (dialog.GetFrameAt(i)->GetId() == id) return i;
    return -1;
}

// The button of the named row of the current dialog: added (and joined to the open frame) or, in
// update mode, the one that exists. Its place in the array; -1 (reported) when there is none.
s32 DefineButton(const char* name) {
    Dialog_G* dialog = CurrentDialog;
    const s32 id = dialog ? FindButtonId(dialog->GetNameDialog(), Name_Z(name)) : -1;
    s32 index = -1;
    if (id >= 0) {
        if (UpdateMode()) {
            index = ButtonIndexOf(*dialog, id);
        } else if (dialog->AddButton(id)) {
            index = dialog->GetNbButtons() - 1;
            if (Frame_G* frame = GetCurrentFrame()) frame->AddButton(id);
        }
    }
    if (index < 0) Report("button inconnu %s", name);
    return index;
}

// A button's rectangle from words first to first + 3, and its page.
void PlaceButton(Button_G& button, s32 first) {
    const f32 x = WordFloat(first), y = WordFloat(first + 1), w = WordFloat(first + 2), h = WordFloat(first + 3);
    button.SetPosAndSize(x, y, w, h);
    button.SetPage(x + w <= 0.5f ? PAGE_LEFT : PAGE_RIGHT);
}

// The id of the named button of the current dialog, or the id that names no button.
s32 DescriptionButtonId(const char* name) {
    const s32 id = CurrentDialog ? FindButtonId(CurrentDialog->GetNameDialog(), Name_Z(name)) : -1;
    return id < 0 ? MENU_NO_BUTTON_ID : id;
}

// A property line of the current button: platform, the word count when it has one, then the call.
template <class F>
bool ButtonLine(s32 words, F&& apply) {
    if (!ForThisPlatform()) return true;
    if (words >= 0 && !CheckWords(words)) return false;
    if (Button_G* b = GetCurrentButton()) apply(*b);
    return true;
}
constexpr s32 kUnchecked = -1;
}  // namespace

namespace {
// A dialog the script left open (no `EndMENUDialog` before the next `MENUDialog`): reported, then
// completed as its end line would have done, so its buttons still work and the next dialog starts clean.
void CloseDialogLeftOpen() {
    Dialog_G* open = CurrentDialog;
    if (!open) return;
    Report("Menu dialog %s left open: EndMENUDialog missing, closed", open->GetDebugDialogName());
    if (!UpdateMode()) open->InitDialog();
    CurrentDialog = nullptr;
    ClearCurrentButton();
}
}  // namespace

bool MENUDialog() {
    CloseDialogLeftOpen();
    if (!ForThisPlatform()) return true;
    if (!CheckWords(5)) return false;
    MenuManager_G* menus = currentMenuManager;
    if (!menus) return true;
    const s32 id = FindDialogId(WordName(1));
    // Without its dialogs (they are removed after every menu) a name is as unknown as a wrong one.
    Dialog_G* dialog = id >= 0 ? menus->GetDialog(id) : nullptr;
    if (!dialog) {
        Report("Menu dialog inconnue %s", Word(1));
        return true;
    }
    CurrentDialog = dialog;
    dialog->SetNameDialog(WordName(1));
    dialog->SetId(id);
    dialog->SetDebugDialogName(Word(1));
    dialog->SetPosAndSize(WordFloat(2), WordFloat(3), WordFloat(4), WordFloat(5));
    return true;
}

bool EndMENUDialog() {
    if (!ForThisPlatform()) return true;
    if (CurrentDialog && !UpdateMode()) CurrentDialog->InitDialog();
    CurrentDialog = nullptr;
    ClearCurrentButton();
    return true;
}

bool MENUButton() {
    ClearCurrentButton();
    if (!ForThisPlatform()) return true;
    if (!CheckWords(5)) return false;
    const s32 index = DefineButton(Word(1));
    if (index < 0) return true;
    SetCurrentButton(CurrentDialog, index);
    PlaceButton(*CurrentDialog->GetButtonAt(index), 2);
    return true;
}

bool MENUGhostButton() {
    if (!ForThisPlatform()) return true;
    if (!CheckWords(6)) return false;
    const Button_G* owner = GetCurrentButton();
    if (!owner || !CurrentDialog) return true;
    const s32 link = owner->GetId();
    // Adding the ghost may move the buttons: the current button is held by its place, not its address.
    const s32 index = DefineButton(Word(1));
    if (index < 0) return true;
    Button_G& ghost = *CurrentDialog->GetButtonAt(index);
    PlaceButton(ghost, 3);
    const char* mode = Word(2);
    if (!std::strcmp(mode, "PAD") || !std::strcmp(mode, "BOTH")) ghost.SetSelectableWithPad(true);
    if (!std::strcmp(mode, "MOUSE") || !std::strcmp(mode, "BOTH")) ghost.SetSelectableWithMouse(true);
    ghost.SetTextId(0, -1);
    ghost.SetLinkedButtonId(link);
    return true;
}

// ---- button flags ----

bool MENUButtonSelectable() {
    return ButtonLine(kUnchecked, [](Button_G& b) { b.SetSelectable(true); });
}
bool MENUButtonSelectableWithMouse() {
    return ButtonLine(kUnchecked, [](Button_G& b) { b.SetSelectableWithMouse(true); });
}
bool MENUButtonHidden() {
    return ButtonLine(kUnchecked, [](Button_G& b) { b.SetHidden(true); });
}
bool MENUButtonNotAvailable() {
    return ButtonLine(kUnchecked, [](Button_G& b) { b.SetAvailable(false); });
}
bool MENUButtonBLink() {
    // On 0.5 s, off 0.2 s.
    return ButtonLine(kUnchecked, [](Button_G& b) { b.SetBlink(true, 0.5f, 0.2f); });
}
bool MENUButtonFullScreen() {
    return ButtonLine(0, [](Button_G& b) { b.SetFullScreen(true); });
}
bool MENUButtonStableY() {
    return ButtonLine(0, [](Button_G& b) { b.SetStableY(true); });
}
bool MENUButtonAnimateCyclicTRUE() {
    return ButtonLine(0, [](Button_G& b) { b.SetCyclicAnimated(true); });
}
bool MENUBoxAutoShrink() {
    return ButtonLine(kUnchecked, [](Button_G& b) { b.SetAutoShrinkBox(); });
}
bool MENUButtonAlignVert() {
    return ButtonLine(1, [](Button_G& b) { b.SetTextVertAlign(SameWord(Word(1), "TRUE")); });
}

// ---- texts, descriptions and styles of the current button ----

bool MENUButtonText() {
    return ButtonLine(3, [](Button_G& b) {
        const char* align = Word(3);
        const s32 alignment = SameWord(align, "ALIGN_LEFT") ? 0 : SameWord(align, "ALIGN_RIGHT") ? 2 : 1;
        s32 style = -1;
        if (MenuManager_G* menus = currentMenuManager) {
            style = menus->GetStyleTextIdByName(WordName(2));
            if (style < 0) Report("Style Text inconnu, voir console%s", "");
        }
        b.SetText(WordInt(1), alignment);
        b.SetTextStyle(style);
    });
}

bool MenuButtonMAJ() {
    return ButtonLine(0, [](Button_G& b) {
        MenuManager_G* menus = currentMenuManager;
        if (styleText* style = menus ? menus->GetStyleTextId(b.GetTextStyle()) : nullptr) style->SetAllForceMAJ(true);
    });
}

bool MENUButtonDesc() {
    return ButtonLine(2, [](Button_G& b) {
        b.SetDescTextId(WordInt(2));
        b.SetDescButtonId(DescriptionButtonId(Word(1)));
    });
}

bool MENUButtonPictDesc() {
    if (!ForThisPlatform()) return true;
    if (!CheckWords(2)) return false;
    Button_G* b = GetCurrentButton();
    MenuManager_G* menus = currentMenuManager;
    if (!b || !menus) return true;
    const styleBitmap* style = WordName(2).GetID() ? menus->GetStyleBitmapByName(WordName(2)) : nullptr;
    if (!style) return false;
    b->SetPictDesc(*style);
    b->SetPictDescButtonId(DescriptionButtonId(Word(1)));
    return true;
}

bool MENUButtonBITmap() {
    if (!ForThisPlatform()) return true;
    // Two names, or two names and the four dimensions: a line between reads no word.
    if (NbWords() != 2 && NbWords() != 6) {
        CheckWordsBetween(2, 2);
        return false;
    }
    Button_G* b = GetCurrentButton();
    MenuManager_G* menus = currentMenuManager;
    if (!b || !menus) return true;
    const s32 colour = menus->GetStyleBitmapColorIdByName(WordName(1));
    if (colour < 0) Report("Style Bitmap Color Style inconnu, voir console%s", "");
    b->SetBitmapColorStyle(colour);
    const Name_Z bitmap = WordName(2);
    styleBitmap* style = bitmap.GetID() ? menus->GetStyleBitmapByName(bitmap) : nullptr;
    if (!style && (style = menus->GetNextEmptyStyleBitmap()) != nullptr) style->Name = bitmap;
    if (!style || bitmap.GetID() == 0) {
        Report("Cannot Get Next Empty style Bitmap%s", "");
        return false;
    }
    b->SetBitmapStyle(menus->GetIdStyleBitmap(style));
    b->SetBitmapNames(bitmap, bitmap, Name_Z(), Name_Z(), Name_Z());
    if (NbWords() == 6) style->SetAllDimensions(WordFloat(3), WordFloat(4), WordFloat(5), WordFloat(6));
    return true;
}

bool MENUButtonBox() {
    return ButtonLine(1, [](Button_G& b) {
        s32 style = -1;
        if (MenuManager_G* menus = currentMenuManager) {
            style = menus->GetStyleBoxIdByName(WordName(1));
            if (style < 0) Report("Style Box inconnu, voir console%s", "");
        }
        b.SetBoxStyle(style);
    });
}

bool MENUButtonSurroundingBitmaps() {
    return ButtonLine(kUnchecked, [](Button_G& b) {
        s32 style = -1;
        if (MenuManager_G* menus = currentMenuManager) {
            style = menus->GetSurroundingBitmapsStyleIdByName(WordName(1));
            if (style < 0) Report("SurroundingBitmapsStyle inconnu, voir console%s", "");
        }
        b.SetSurroundingBitmapsStyle(style);
    });
}

bool MENUStateAnimation() {
    return ButtonLine(1, [](Button_G& b) {
        MenuManager_G* menus = currentMenuManager;
        b.SetCyclicAnimStyle(menus ? menus->GetCyclicAnimStyleIdByName(WordName(1)) : -1);
    });
}

// ---- frames ----

bool MENUFrame() {
    if (!ForThisPlatform()) return true;
    if (!CheckWords(6)) return false;
    Dialog_G* dialog = CurrentDialog;
    if (!dialog) return true;
    const s32 id = FindFrameId(dialog->GetNameDialog(), WordName(1));
    if (id >= 0) {
        if (UpdateMode()) {
            SetCurrentFrame(dialog, FrameIndexOf(*dialog, id));
        } else if (dialog->AddFrame(id)) {
            SetCurrentFrame(dialog, dialog->GetNbFrames() - 1);
        } else {
            ClearCurrentFrame();
        }
    } else {
        // The open frame, if any, stays the current one.
        Report("frame inconnu %s", Word(1));
    }
    Frame_G* frame = GetCurrentFrame();
    if (!frame) return true;
    const char* type = Word(2);
    if (!std::strcmp(type, "YCENTER")) frame->SetType(YCENTER);
    else if (!std::strcmp(type, "YSTRETCH")) frame->SetType(YSTRETCH);
    else if (!std::strcmp(type, "YCLOSE")) frame->SetType(YCLOSE);
    else if (!std::strcmp(type, "XCENTER")) frame->SetType(XCENTER);
    frame->SetMenuManager(currentMenuManager);
    frame->SetDialog(dialog);
    frame->SetPosAndSize(WordAtof(3), WordAtof(4), WordAtof(5), WordAtof(6));
    return true;
}

bool EndMENUFrame() {
    if (!ForThisPlatform()) return true;
    if (Frame_G* frame = GetCurrentFrame()) frame->ButtonLayout();
    ClearCurrentFrame();
    return true;
}
}  // namespace MenuScript
