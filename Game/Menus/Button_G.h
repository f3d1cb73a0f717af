// Button_G: every element of a menu dialog: a selectable button, a static text or picture, a box, a
// description area or an invisible ghost (a hit area that belongs to another button). A button has a
// rectangle inside its dialog (fractions of the dialog's rectangle), a text (a text id of the
// language tables or a text of its own), references by id to the menu manager's shared styles, a
// picture of its own, links to the buttons that show its descriptions, two user values and its flags.
// From its flags it picks one of six display states each frame, looks the state up in its styles,
// eases its current look towards it, pulses while selected, blinks when asked, and draws bitmap,
// box, text and side pictures in that order through the menu manager's overlay.
//
// Buttons live in their dialog's array (`Dialog_G::AddButton`), which moves them as raw bytes: a
// button owns its two added texts (engine heap) and keeps no pointer into itself. A copy copies the
// texts. Files: Button_G.cpp (accessors, flags, selection, blink, opening), ButtonLooks_G.cpp (the
// state choice, the pulse, the easing), ButtonDraw_G.cpp (the drawing, the case variants of a
// text), Game/Framework/ButtonFramework_G.cpp (the level's text variables). Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Menus/MenuStyle.h"

class Dialog_G;
class Viewport_Z;
struct DrawParam;
struct TEXTWINDOW;

// Which half of a dialog a button lies in: left when x + width is at most 0.5.
enum PAGE : s32 {
    PAGE_RIGHT = 0,
    PAGE_LEFT = 1,
};

// The display state numbers (they differ from the style indices for the two pushed states).
enum BUTTON_DISPLAY_STATE : s32 {
    BUTTON_DISPLAY_NORMAL = 0,
    BUTTON_DISPLAY_SELECTED = 1,
    BUTTON_DISPLAY_PUSHED_SELECTED = 2,
    BUTTON_DISPLAY_PUSHED = 3,
    BUTTON_DISPLAY_NOT_AVAILABLE = 4,
    BUTTON_DISPLAY_NOT_OWNED = 5,
};

// The fixed text buffers of the drawing (no allocation per frame).
constexpr s32 BUTTON_TEXT_SIZE = 1024;
using ButtonText = String_Z<BUTTON_TEXT_SIZE>;

// Seconds a selected button's step of easing is measured in, and the snap below which a value jumps.
constexpr f32 BUTTON_EASING_STEP = 0.033f;
constexpr f32 BUTTON_EASING_SNAP = 0.000001f;

class Button_G {
public:
    RAW_MOVABLE_Z;

    Button_G() = default;
    Button_G(s32 id, Dialog_G* dialog) : Id(id), Dialog(dialog) {}
    Button_G(const Button_G& o);
    Button_G& operator=(const Button_G& o);
    virtual ~Button_G();

    // ---- identity and rectangle ----
    s32 GetId() const { return Id; }
    Dialog_G* GetDialog() const { return Dialog; }
    void SetPosAndSize(f32 x, f32 y, f32 w, f32 h) { X = x, Y = y, W = w, H = h; }
    void GetPosAndSize(f32& x, f32& y, f32& w, f32& h) const { x = X, y = Y, w = W, h = H; }
    void SetXPos(f32 x) { X = x; }
    f32 GetXPos() const { return X; }
    f32 GetYPos() const { return Y; }
    f32 GetXSize() const { return W; }
    f32 GetYSize() const { return H; }
    void SetPage(PAGE page) { Page = page; }
    PAGE GetPage() const { return Page; }

    // ---- flags ----
    // Selectable, with the pointer and with the pad together.
    void SetSelectable(bool on) { Selectable = SelectableWithMouse = SelectableWithPad = on ? 1 : 0; }
    bool IsSelectable() const { return Selectable != 0; }
    void SetSelectableWithMouse(bool on) { SelectableWithMouse = on ? 1 : 0; }
    bool IsSelectableWithMouse() const { return SelectableWithMouse != 0; }
    void SetSelectableWithPad(bool on) { SelectableWithPad = on ? 1 : 0; }
    bool IsSelectableWithPad() const { return SelectableWithPad != 0; }
    bool IsSelected() const { return Selected != 0; }
    void SetAvailable(bool on) { Available = on ? 1 : 0; }
    bool IsAvailable() const { return Available != 0; }
    void SetOwned(bool on) { Owned = on ? 1 : 0; }
    bool IsOwned() const { return Owned != 0; }
    void SetPushed(bool on) { Pushed = on ? 1 : 0; }
    bool IsPushed() const { return Pushed != 0; }
    bool IsHidden() const { return Hidden != 0; }
    void SetBlink(bool on, f32 onTime, f32 offTime) {
        Blinking = on ? 1 : 0;
        BlinkOnTime = onTime;
        BlinkOffTime = offTime;
    }
    bool IsBlinkOff() const { return BlinkOff != 0; }
    void SetFullScreen(bool on) { FullScreen = on ? 1 : 0; }
    bool IsFullScreen() const { return FullScreen != 0; }
    void SetStableY(bool on) { StableY = on ? 1 : 0; }
    void SetTextVertAlign(bool on) { VertCentered = on ? 1 : 0; }
    void SetCyclicAnimated(bool on) { CyclicAnimated = on ? 1 : 0; }
    void SetAutoShrinkBox() { AutoShrinkBox = 1; }
    void SetScrollPos(f32 pos) { ScrollPos = pos; }
    // The flags the menu script sets, read back (its checks and the passes' comparisons).
    bool IsBlinking() const { return Blinking != 0; }
    f32 GetBlinkOnTime() const { return BlinkOnTime; }
    f32 GetBlinkOffTime() const { return BlinkOffTime; }
    bool IsStableY() const { return StableY != 0; }
    bool IsTextVertAlign() const { return VertCentered != 0; }
    bool IsCyclicAnimated() const { return CyclicAnimated != 0; }
    bool IsAutoShrinkBox() const { return AutoShrinkBox != 0; }
    s32 GetTextAlign() const { return TextAlign; }
    s32 GetBitmapStyle() const { return BitmapStyleId; }
    s32 GetBitmapColorStyle() const { return BitmapColorStyleId; }
    s32 GetSurroundingBitmapsStyle() const { return SurroundingStyleId; }
    s32 GetCyclicAnimStyle() const { return CyclicStyleId; }

    // ---- texts ----
    void SetText(s32 textId, s32 alignment) { TextId = textId, TextAlign = alignment; }
    void SetTextId(s32 textId, s32 secondTextId) { TextId = textId, SecondTextId = secondTextId; }
    s32 GetTextId() const { return TextId; }
    s32 GetSecondTextId() const { return SecondTextId; }
    void SetTextAlign(s32 alignment) { TextAlign = alignment; }
    // A copy of the text, or none for a null pointer (the previous one is freed).
    void SetAddText(const char* text);
    const char* GetAddText() const { return AddText; }
    // The button has some text to show: a text id, or a non-empty added text.
    bool HasTextToShow() const { return TextId >= 0 || (AddText && AddText[0]); }

    // ---- styles ----
    void SetTextStyle(s32 id) { TextStyleId = id; }
    s32 GetTextStyle() const { return TextStyleId; }
    void SetBoxStyle(s32 id) { BoxStyleId = id; }
    s32 GetBoxStyle() const { return BoxStyleId; }
    void SetBitmapStyle(s32 id) { BitmapStyleId = id; }
    void SetBitmapColorStyle(s32 id) { BitmapColorStyleId = id; }
    void SetSurroundingBitmapsStyle(s32 id) { SurroundingStyleId = id; }
    void SetCyclicAnimStyle(s32 id) { CyclicStyleId = id; }
    // Writes the names into states 0, 1, 2, 4 and 5 of the button's bitmap style (state 3 is left).
    // The style is shared: every button that uses it changes. Nothing without a bitmap style.
    void SetBitmapNames(const Name_Z& byDefault, const Name_Z& selected, const Name_Z& pushed,
                        const Name_Z& notAvailable, const Name_Z& notOwned);
    void SetSpecificBitmap(const styleBitmap& style) { SpecificBitmap = style; }
    const styleBitmap& GetSpecificBitmap() const { return SpecificBitmap; }

    // ---- links and descriptions ----
    void SetLinkedButtonId(s32 id) { LinkedButtonId = id; }
    s32 GetLinkedButtonId() const { return LinkedButtonId; }
    void SetDescButtonId(s32 id) { DescButtonId = id; }
    s32 GetDescButtonId() const { return DescButtonId; }
    void SetPictDescButtonId(s32 id) { PictDescButtonId = id; }
    s32 GetPictDescButtonId() const { return PictDescButtonId; }
    // The description text id; the added description text is dropped.
    void SetDescTextId(s32 textId);
    void SetDescTextId(s32 textId, s32 buttonId);
    s32 GetDescTextId() const { return DescTextId; }
    void SetDescAddText(const char* text, s32 buttonId);
    const char* GetDescAddText() const { return DescAddText; }
    void SetPictDesc(const styleBitmap& style) { PictDesc = style; }
    // Nothing for -1; else the id, the picture and its materials resolved.
    void SetPictDesc(s32 buttonId, const styleBitmap& style);
    const styleBitmap& GetPictDesc() const { return PictDesc; }

    // ---- user values ----
    void SetUserValue1(s32 v) { UserValue1 = v; }
    s32 GetUserValue1() const { return UserValue1; }
    void SetUserValue2(s32 v) { UserValue2 = v; }
    s32 GetUserValue2() const { return UserValue2; }

    // ---- behaviour ----
    // A change restarts the state time; selecting also selects the linked button (a ghost's owner).
    virtual void SetSelected(bool on);
    // The frame that holds the button lays its buttons out again.
    void SetHidden(bool on);
    // Every focused frame: the blink and the state time.
    void UpdateButton(f32 dt);
    // The dialog opens: materials resolved, the target looks taken at once.
    void BeforeDialog();
    void SetBitmapsMaterial();
    void SetSurroundingBitmapsMaterials();
    // The targets of this frame from the flags and the styles, with the pulse.
    void GetStateColor(FontStyle& text, BoxStyle& box, MenuBitmapColor& bitmapColor, MenuBitmap& bitmap,
                       SurroundingBitmap& surrounding);
    void AnimateCyclic(f32 c, FontStyle& text, BoxStyle& box, MenuBitmap& bitmap, MenuBitmapColor& bitmapColor);
    static void AnimateTextCyclic(f32 c, const FontStyle& a, const FontStyle& b, FontStyle& text);
    static void AnimateBoxCyclic(f32 c, BoxStyle& box);
    static void AnimateBitmapCyclic(f32 c, MenuBitmap& bitmap, MenuBitmapColor& color);
    // Every frame of a drawn dialog: the current looks eased towards the targets.
    void UpdateDrawedButton(f32 dt);
    // The easing factor of a frame: 1 - 1 / base^(dt / 0.033).
    static f32 EasingFactor(f32 base, f32 dt);
    // One value towards its target (snapped below 0.000001).
    static void SmoothValue(f32& v, f32 target, f32 k);
    // Red, green, blue and alpha eased.
    static void SmoothColors(Color& c, const Color& target, f32 base, f32 dt);
    void DrawButton(const Viewport_Z* vp, const DrawParam& param);
    // Fills the window from the look and the button, lays the text out and draws it.
    void DrawTextButton(TEXTWINDOW& window, FontStyle& text, const Viewport_Z* vp, const DrawParam& param);
    void DrawSurroundingBitmaps(TEXTWINDOW* window, const Viewport_Z* vp, const DrawParam& param,
                                SurroundingBitmap& s);
    // The text of an id in one of its variants: "ordinary{CAPITALS"; a text holding "}" whole.
    static void TTMINMAJ(ButtonText& out, s32 textId, s32 capitals);
    // The text the button shows into out (the added text, else the ids' texts in the look's case).
    void GetDisplayText(ButtonText& out, const FontStyle& look) const;
    // Frees both added texts.
    void Remove();

    // ---- the current looks, for the drawing and its checks ----
    s32 GetDisplayState() const { return DisplayState; }
    s32 GetPreviousDisplayState() const { return PreviousDisplayState; }
    // The style index of the flags (0 to 5) and its display state number.
    void ChooseState(s32& index, s32& number) const;
    f32 GetStateTime() const { return StateTime; }
    f32 GetBlinkTimer() const { return BlinkTimer; }
    const FontStyle& GetCurrentText() const { return CurText; }
    const BoxStyle& GetCurrentBox() const { return CurBox; }
    const MenuBitmap& GetCurrentBitmap() const { return CurBitmap; }
    const MenuBitmapColor& GetCurrentBitmapColor() const { return CurBitmapColor; }
    const SurroundingBitmap& GetCurrentSurrounding() const { return CurSurrounding; }
    // Laid out at every draw because a level variable was substituted (the last draw).
    bool WasTextSubstituted() const { return TextSubstituted != 0; }

    f32 EasingBase = 1.8f;
    u8 Pulse = 1;
    f32 PulseSpeed = 6.0f;

protected:
    // The level's text variables substituted into dest; false when none was.
    static bool SubstituteLevelVariables(const char* source, char* dest, s32 capacity);
    void CopyFrom(const Button_G& o);

    s32 Id = -1;
    FontStyle CurText;
    BoxStyle CurBox;
    SurroundingBitmap CurSurrounding;
    MenuBitmap CurBitmap;
    MenuBitmapColor CurBitmapColor = MenuBitmapColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    u8 Selectable = 0;
    u8 SelectableWithMouse = 0;
    u8 SelectableWithPad = 0;
    u8 Selected = 0;
    u8 Available = 1;
    u8 Owned = 1;
    u8 Hidden = 0;
    u8 Pushed = 0;
    u8 Blinking = 0;
    u8 BlinkOff = 0;
    f32 BlinkOffTime = 1.0f;
    f32 BlinkOnTime = 1.0f;
    f32 BlinkTimer = 0.0f;
    f32 StateTime = 1000.0f;
    u8 FullScreen = 0;
    s32 PreviousDisplayState = 0;
    s32 DisplayState = 0;
    u8 CyclicAnimated = 0;
    f32 X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
    u8 StableY = 0;
    PAGE Page = PAGE_RIGHT;
    s32 TextId = -1;
    s32 SecondTextId = -1;
    char* AddText = nullptr;
    s32 TextAlign = 1;
    u8 VertCentered = 1;
    s32 TextStyleId = -1;
    f32 ScrollPos = 0.0f;
    s32 DescTextId = -1;
    char* DescAddText = nullptr;
    s32 DescButtonId = -1;
    s32 PictDescButtonId = -1;
    styleBitmap PictDesc;
    s32 LinkedButtonId = -1;
    s32 BoxStyleId = -1;
    u8 AutoShrinkBox = 0;
    s32 SurroundingStyleId = -1;
    s32 BitmapStyleId = -1;
    s32 BitmapColorStyleId = -1;
    styleBitmap SpecificBitmap;
    s32 CyclicStyleId = -1;
    s32 UserValue1 = -1, UserValue2 = -1;
    Dialog_G* Dialog = nullptr;
    u8 TextSubstituted = 0;
};
