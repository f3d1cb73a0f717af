// A button's own texts, its flags and links, its selection (with its linked owner), its blink and
// what it readies when its dialog opens.
#include "Game/Menus/Button_G.h"

#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
// The material flag a side picture's material gets (drawn without the scene's lighting).
constexpr u32 kSurroundingMaterialFlag = 0x20000;

// Null gives null, and so does a failed allocation. An empty text still gets a copy of one byte,
// which HasTextToShow counts as no text.
char* ButtonTextCopy(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(Z_ALLOC(static_cast<s32>(n), "Button_G text"));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Clearing the pointer lets Remove run again, for instance from the destructor after an explicit
// call, without freeing twice.
void ButtonTextFree(char*& text) {
    if (text) Z_Free(text);
    text = nullptr;
}
}  // namespace

Button_G::Button_G(const Button_G& o) { CopyFrom(o); }

Button_G& Button_G::operator=(const Button_G& o) {
    // Without this test, Remove would free the very texts that CopyFrom is about to read.
    if (this == &o) return *this;
    Remove();
    CopyFrom(o);
    return *this;
}

Button_G::~Button_G() { Remove(); }

// The target's text pointers are overwritten without being freed, so they must own nothing on
// entry: the copy constructor starts from the null defaults and the assignment calls Remove first.
// A field added to the class must be added here too, or copies will keep its default or old value.
void Button_G::CopyFrom(const Button_G& o) {
    Id = o.Id;
    CurText = o.CurText;
    CurBox = o.CurBox;
    CurSurrounding = o.CurSurrounding;
    CurBitmap = o.CurBitmap;
    CurBitmapColor = o.CurBitmapColor;
    EasingBase = o.EasingBase;
    Selectable = o.Selectable, SelectableWithMouse = o.SelectableWithMouse, SelectableWithPad = o.SelectableWithPad;
    Selected = o.Selected, Available = o.Available, Owned = o.Owned, Hidden = o.Hidden, Pushed = o.Pushed;
    Blinking = o.Blinking, BlinkOff = o.BlinkOff;
    BlinkOffTime = o.BlinkOffTime, BlinkOnTime = o.BlinkOnTime, BlinkTimer = o.BlinkTimer;
    StateTime = o.StateTime;
    FullScreen = o.FullScreen;
    PreviousDisplayState = o.PreviousDisplayState, DisplayState = o.DisplayState;
    Pulse = o.Pulse, CyclicAnimated = o.CyclicAnimated, PulseSpeed = o.PulseSpeed;
    X = o.X, Y = o.Y, W = o.W, H = o.H;
    StableY = o.StableY;
    Page = o.Page;
    TextId = o.TextId, SecondTextId = o.SecondTextId;
    // Each button frees its own texts, so sharing the pointer would free the same memory twice.
    AddText = ButtonTextCopy(o.AddText);
    TextAlign = o.TextAlign, VertCentered = o.VertCentered, TextStyleId = o.TextStyleId;
    ScrollPos = o.ScrollPos;
    DescTextId = o.DescTextId;
    DescAddText = ButtonTextCopy(o.DescAddText);
    DescButtonId = o.DescButtonId, PictDescButtonId = o.PictDescButtonId;
    PictDesc = o.PictDesc;
    LinkedButtonId = o.LinkedButtonId;
    BoxStyleId = o.BoxStyleId, AutoShrinkBox = o.AutoShrinkBox;
    SurroundingStyleId = o.SurroundingStyleId, BitmapStyleId = o.BitmapStyleId;
    BitmapColorStyleId = o.BitmapColorStyleId;
    SpecificBitmap = o.SpecificBitmap;
    CyclicStyleId = o.CyclicStyleId;
    UserValue1 = o.UserValue1, UserValue2 = o.UserValue2;
    Dialog = o.Dialog;
    TextSubstituted = o.TextSubstituted;
}

void Button_G::Remove() {
    ButtonTextFree(AddText);
    ButtonTextFree(DescAddText);
}

void Button_G::SetAddText(const char* text) {
    // Copying before freeing lets a caller pass the button's own current text, as returned by
    // GetAddText.
    char* copy = ButtonTextCopy(text);
    ButtonTextFree(AddText);
    AddText = copy;
}

void Button_G::SetDescTextId(s32 textId) {
    DescTextId = textId;
    ButtonTextFree(DescAddText);
}

void Button_G::SetDescTextId(s32 textId, s32 buttonId) {
    SetDescTextId(textId);
    DescButtonId = buttonId;
}

void Button_G::SetDescAddText(const char* text, s32 buttonId) {
    // The same order as in SetAddText, for the same reason. DescTextId is left as it was.
    char* copy = ButtonTextCopy(text);
    ButtonTextFree(DescAddText);
    DescAddText = copy;
    DescButtonId = buttonId;
}

void Button_G::SetPictDesc(s32 buttonId, const styleBitmap& style) {
    // With -1 the previous link and picture both stay.
    if (buttonId == -1) return;
    PictDescButtonId = buttonId;
    PictDesc = style;
    PictDesc.SetMaterials();
}

void Button_G::SetBitmapNames(const Name_Z& byDefault, const Name_Z& selected, const Name_Z& pushed,
                              const Name_Z& notAvailable, const Name_Z& notOwned) {
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    styleBitmap* style = menus ? menus->GetStyleBitmapId(BitmapStyleId) : nullptr;
    if (!style) return;
    // Only names are written here. The materials follow when SetBitmapsMaterial runs, which
    // BeforeDialog calls for a button with a bitmap style.
    style->States[BUTTON_STATE_NORMAL].Name = byDefault;
    style->States[BUTTON_STATE_SELECTED].Name = selected;
    style->States[BUTTON_STATE_PUSHED].Name = pushed;
    style->States[BUTTON_STATE_NOT_AVAILABLE].Name = notAvailable;
    style->States[BUTTON_STATE_NOT_OWNED].Name = notOwned;
}

void Button_G::SetSelected(bool on) {
    const u8 s = on ? 1 : 0;
    // Selecting an already selected button does not restart its pulse. The link below is followed
    // all the same, so an owner that lost its selection gets it back.
    if (s != Selected) {
        Selected = s;
        StateTime = 0.0f;
    }
    // Deselecting leaves the owner alone. Selected is set before the link is followed, so two
    // buttons linked to each other stop too: the second finds the first already selected.
    if (on && LinkedButtonId != -1 && Dialog) {
        Button_G* owner = Dialog->GetButton(LinkedButtonId);
        // A button linked to itself would select itself for ever.
        if (owner && owner != this && !owner->IsSelected()) owner->SetSelected(true);
    }
}

void Button_G::SetHidden(bool on) {
    Hidden = on ? 1 : 0;
    if (!Dialog) return;
    // The flag must be stored first, so that the new layout can see it.
    if (Frame_G* frame = Dialog->FrameForButtonId(Id)) frame->ButtonLayout();
}

void Button_G::UpdateButton(f32 dt) {
    // Cleared on every update, so a button whose blinking is switched off during a hidden phase
    // shows again.
    BlinkOff = 0;
    if (Blinking) {
        BlinkTimer += dt;
        const f32 period = BlinkOffTime + BlinkOnTime;
        // The cycle starts with its hidden part. With the default second for each part, a timer of
        // 0.5 hides the button, 1.5 shows it, and 2.1 wraps to 0.1 and hides it again.
        if (BlinkTimer > period) BlinkTimer -= period;
        BlinkOff = BlinkTimer < BlinkOffTime ? 1 : 0;
    }
    StateTime += dt;
}

void Button_G::SetBitmapsMaterial() {
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    styleBitmap* style = menus ? menus->GetStyleBitmapId(BitmapStyleId) : nullptr;
    if (!style) return;
    // The style is shared, so this resolves the pictures for every button that uses it.
    for (MenuBitmap& state : style->States)
        if (state.Name.GetID() != 0) state.SetMaterial();
}

void Button_G::SetSurroundingBitmapsMaterials() {
    MenuManager_G* menus = Dialog ? Dialog->GetMenuManager() : nullptr;
    SurroundingBitmapsStyle* style = menus ? menus->GetSurroundingBitmapsStyleId(SurroundingStyleId) : nullptr;
    SystemDatas_Z* sys = gData.SystemDatas;
    if (!style || !sys) return;
    for (SurroundingBitmap& state : style->States) {
        if (state.Bitmap.GetID() == 0) continue;
        MaterialAnim_ZHdl animHdl = sys->GetMaterialByName(state.Bitmap);
        // A name that finds nothing, or an object of another type, gives null here. The state is
        // then skipped and its material stays as it was.
        MaterialAnim_Z* anim = dynamic_cast<MaterialAnim_Z*>(animHdl.GetPtr());
        if (!anim) continue;
        const Material_ZHdl material = *anim->GetMaterial();
        if (Material_Z* m = static_cast<Material_Z*>(material.GetPtr())) {
            // The flag goes on the material itself, so it holds wherever else that material is
            // drawn.
            m->EnableRenderFlag(kSurroundingMaterialFlag);
            state.Material = material;
        }
    }
}

// The materials come before the looks because GetStateColor copies style entries by value,
// materials included; in the other order the first looks would hold the unresolved ones.
void Button_G::BeforeDialog() {
    if (BitmapStyleId >= 0) SetBitmapsMaterial();
    SpecificBitmap.SetMaterials();
    PictDesc.SetMaterials();
    if (SurroundingStyleId >= 0) SetSurroundingBitmapsMaterials();
    // A selected button keeps its time, so its pulse carries on from where it was.
    if (!Selected) StateTime = 1000.0f;
    // Written directly into the current looks, so a dialog opens with its buttons fully shown;
    // eased from UpdateDrawedButton, they would fade in.
    GetStateColor(CurText, CurBox, CurBitmapColor, CurBitmap, CurSurrounding);
}
