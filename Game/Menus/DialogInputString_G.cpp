// The menus' on-screen keyboards: keys, the edited text, the command keys, the Japanese key sets.
#include "Game/Menus/DialogInputString_G.h"

#include <cstring>

#include "Game/Menus/MenuManager_G.h"

namespace {
const char kLatinKeys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. ";
const char kSecondKeys[] = "abcdefghijklmnopqrstuvwxyz0123456789!? ";
}  // namespace

void Dialog_INPUTSTRING::SetDimensions(f32 x, f32 y, f32 w, f32 h, f32 gapX, f32 gapY) {
    Dims[0] = x, Dims[1] = y, Dims[2] = w, Dims[3] = h, Dims[4] = gapX, Dims[5] = gapY;
}

void Dialog_INPUTSTRING::SetStyles(const char* textStyle, const char* boxStyle) {
    KeyTextStyle = Name_Z(textStyle);
    KeyBoxStyle = Name_Z(boxStyle);
}

void Dialog_INPUTSTRING::SetTextButtons(s32 a, s32 b, s32 c) { TextButtons[0] = a, TextButtons[1] = b, TextButtons[2] = c; }

void Dialog_INPUTSTRING::SetInfo(s32 button, s32 textId) {
    InfoButton = button;
    SetInfoText(textId);
}

void Dialog_INPUTSTRING::SetInfoText(s32 textId) {
    InfoText = textId;
    if (Button_G* info = GetButton(InfoButton)) {
        info->SetAddText("");
        info->SetTextId(textId, -1);
    }
}

s32 Dialog_INPUTSTRING::CountCharacters(const char* utf8) {
    s32 n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); p && *p; ++p)
        if ((*p & 0xC0) != 0x80) ++n;
    return n;
}

s32 Dialog_INPUTSTRING::GetNbCharacters() const { return CountCharacters(Text.Get()); }

bool Dialog_INPUTSTRING::AppendText(const char* keyText) {
    if (!keyText || !keyText[0]) return false;
    if (Text.StrLen() + static_cast<s32>(strlen(keyText)) > 255) return false;
    Text.StrCat(keyText);
    return true;
}

const char* Dialog_INPUTSTRING::GetKeyText(const Button_G* key) {
    return key && key->GetAddText() ? key->GetAddText() : "";
}

void Dialog_INPUTSTRING::CallBack_ValidOn(Button_G* key) {
    AppendText(GetKeyText(key));
    UpdateEditButtons();
}

void Dialog_INPUTSTRING::UpdateEditButtons() {
    for (s32 id : TextButtons)
        if (Button_G* b = GetButton(id)) b->SetAddText(Text.Get());
}

const char* Dialog_INPUTSTRING::GetKeySetCharacters(s32) const { return kLatinKeys; }

void Dialog_INPUTSTRING::BuildKeys() {
    for (s32 i = Buttons.GetSize() - 1; i >= 0; --i)
        if (Buttons[i].GetId() >= KEY_BUTTON_BASE) Buttons.Remove(i);
    const char* keys = GetKeySetCharacters(KeyboardSet);
    const s32 textStyle = Manager ? Manager->GetStyleTextIdByName(KeyTextStyle) : -1;
    const s32 boxStyle = Manager ? Manager->GetStyleBoxIdByName(KeyBoxStyle) : -1;
    for (s32 k = 0; keys[k]; ++k) {
        Button_G* key = AddButton(KEY_BUTTON_BASE + k);
        if (!key) return;
        const s32 col = k % KeysPerLine, row = k / KeysPerLine;
        key->SetPosAndSize(Dims[0] + col * (Dims[2] + Dims[4]), Dims[1] + row * (Dims[3] + Dims[5]), Dims[2], Dims[3]);
        const char text[2] = {keys[k], 0};
        key->SetAddText(text);
        key->SetSelectable(true);
        if (textStyle >= 0) key->SetTextStyle(textStyle);
        if (boxStyle >= 0) key->SetBoxStyle(boxStyle);
        if (k == 0) SetDefaultButtonId(key->GetId());
    }
}

void Dialog_INPUTSTRING::BeforeDialog() {
    BuildKeys();
    UpdateEditButtons();
    Dialog_G::BeforeDialog();
}

void Dialog_INPUTSTRING::DispatchMessages() {
    Button_G* clicked = GetButtonClicked();
    if (!clicked) return;
    SoundKey(MENU_KEY_VALID);
    if (clicked->GetId() == EnterKey) CallBack_Enter();
    else if (clicked->GetId() == ClearKey) CallBack_Clear();
    else CallBack_ValidOn(clicked);
}

const char* Dialog_INPUTSTRINGJPN::GetKeySetCharacters(s32 set) const { return set == 1 ? kSecondKeys : kLatinKeys; }

void Dialog_INPUTSTRINGJPN::SelectKeyboardSet(s32 set) {
    if (set != 0 && set != 1) return;
    KeyboardSet = set;
    if (Button_G* on = GetButton(SetButtons[set])) on->SetPushed(true);
    if (Button_G* off = GetButton(SetButtons[1 - set])) off->SetPushed(false);
    SetChangePending = true;
}

void Dialog_INPUTSTRINGJPN::Update(f32 dt) {
    Dialog_INPUTSTRING::Update(dt);
    if (SetChangePending && State == DIAL_HIDDEN) {
        SetChangePending = false;
        Reopening = true;
        ChangeState(DIAL_OPENING);
        Reopening = false;
    }
}
