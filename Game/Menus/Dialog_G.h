// Dialog_G: the base of every menu dialog. The menu manager makes the 72 dialogs (one fixed class
// per dialog id, `Dialog_` followed by the dialog's name) at each menu activation, calls `Init` then
// `SetMenuManager`, and the menu script names them, sets their rectangles and fills them with
// buttons and frames. A dialog runs the open/close machine `DIAL_STATE` (0.2 s transitions: fading,
// sliding, or only waiting), takes the menu keys and the pointer while focused, moves the selection
// between its buttons (nearest by geometry, linked fallback, wrap-around; the pointer), keeps its
// description buttons in step with the selection, hands its input to its class's `DispatchMessages`,
// draws itself, and opens the shared message box and alert over itself.
//
// The dialog owns its buttons and frames in arrays that move them: a button or frame pointer is
// valid until the next `AddButton`, `PushButton` or `AddFrame` on the same dialog. The manager owns
// the dialogs: `Remove`, then delete. Files: Dialog_G.cpp (states, update, buttons, selection, keys),
// DialogNavigation_G.cpp (keys and pointer between buttons), DialogDraw_G.cpp (drawing and the
// screen geometry of buttons), DialogMsgBox_G.cpp (message boxes, alert, second pad, voices),
// Game/Framework/DialogFramework_G.cpp (menu sounds, the second player's pad). Main thread only,
// inside the manager's update and draw.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Frame_G.h"
#include "Game/Menus/MsgBoxParam.h"
#include "Game/Menus/DialogIds.h"

class MenuManager_G;
class Viewport_Z;
struct COMMON_INFOS;

// What a dialog's drawing hands down to its buttons: the opacity (the dialog's own).
struct DrawParam {
    f32 Opacity = 1.0f;
};

enum DIAL_STATE : s32 {
    DIAL_HIDDEN = 0,     // not updated (but for the timer), not drawn
    DIAL_OPENING = 1,    // the opening transition runs
    DIAL_CLOSING = 2,    // the closing transition runs
    DIAL_SHOWN = 3,      // drawn and animated, no input (under a message box)
    DIAL_FOCUSED = 4,    // takes the menu keys and the pointer
};

// Seconds of the opening and closing transitions.
constexpr f32 DIAL_TRANSITION_TIME = 0.2f;
constexpr s32 DIAL_NAME_SIZE = 33;
// The second-controller messages (a first remote without its nunchuk gets the second one).
constexpr s32 TEXT_SECOND_PAD = 441;
constexpr s32 TEXT_SECOND_PAD_NO_NUNCHUK = 462;
// The menu keys the dialogs read (the menu manager's numbering).
constexpr s32 MENU_KEY_UP = 2;
constexpr s32 MENU_KEY_RIGHT = 3;
constexpr s32 MENU_KEY_DOWN = 4;
constexpr s32 MENU_KEY_LEFT = 5;
constexpr s32 MENU_KEY_VALID = 6;
constexpr s32 MENU_KEY_BACK = 9;
constexpr s32 MENU_KEY_POINTER_VALID = 12;
constexpr s32 NB_MENU_KEYS = 14;

class Dialog_G : public Alloc_Z {
public:
    Dialog_G() = default;
    // Virtual: the manager deletes its dialogs through this base (after Remove).
    virtual ~Dialog_G();
    Dialog_G(const Dialog_G&) = delete;
    Dialog_G& operator=(const Dialog_G&) = delete;

    // ---- the virtual slots ----
    // Before a two-player dialog: true with a second controller; otherwise opens the controller box
    // over this dialog and answers false (the caller stops its dispatch).
    virtual bool CheckPad2();
    // Frees buttons and frames.
    virtual void Remove();
    // The state machine: the transitions, then the focused dialog's reaction and the animation.
    virtual void Update(f32 dt);
    // The selected button's description text into its description button.
    virtual void UpdateDescription();
    // The selected button's picture into its picture description button.
    virtual void UpdatePictureDescription();
    // Each dialog's reaction to the keys and its validated buttons.
    virtual void DispatchMessages() = 0;
    // Navigation, pointer, buttons' blink, descriptions.
    virtual void UpdateFocusedDialog(f32 dt);
    // Every button's looks eased.
    virtual void UpdateDrawedDialog(f32 dt);
    // Called once the script has filled the dialog.
    virtual void InitDialog() {}
    // The menu that holds the dialog was activated.
    virtual void MenuActivated() {}
    // The dialog starts opening: selects the default button.
    virtual void BeforeDialog();
    // The dialog is hidden after its closing.
    virtual void AfterDialog() {}
    // Menu key 9 (back) while focused.
    virtual void BackPressed() {}
    virtual void DrawDialog(const Viewport_Z* vp, DrawParam& param);

    // ---- set-up ----
    // Hidden, transparent, in place, no default button, no callbacks, fading transitions.
    virtual void Init();
    void SetId(s32 id) { Id = id; }
    s32 GetId() const { return Id; }
    void SetNameDialog(const Name_Z& name) { Name = name; }
    const Name_Z& GetNameDialog() const { return Name; }
    // Keeps at most 32 characters of the script's spelling.
    void SetDebugDialogName(const char* name);
    const char* GetDebugDialogName() const { return DebugName; }
    void SetMenuManager(MenuManager_G* manager) { Manager = manager; }
    MenuManager_G* GetMenuManager() const { return Manager; }
    void SetPosAndSize(f32 x, f32 y, f32 w, f32 h) { X = x, Y = y, W = w, H = h; }
    void GetPosAndSize(f32& x, f32& y, f32& w, f32& h) const { x = X, y = Y, w = W, h = H; }
    void SetPreviousDialog(s32 id) { PreviousDialog = id; }
    s32 GetPreviousDialog() const { return PreviousDialog; }
    void SetTransitionFlags(u32 flags) { TransitionFlags = flags; }
    void BlockSelection(bool on) { SelectionBlocked = on ? 1 : 0; }
    bool IsSelectionBlocked() const { return SelectionBlocked != 0; }
    void SetDefaultButtonId(s32 id) { DefaultButtonId = id; }

    // ---- buttons and frames ----
    // A default button of that id owned by this dialog; null when the heap refuses.
    Button_G* AddButton(s32 id);
    // AddButton with one more than the largest id, counting from 0 (the first of an empty dialog: 1).
    Button_G* PushButton();
    Frame_G* AddFrame(s32 id);
    void AddMenuRandomSound(s32 voiceIndex) { RandomVoices.Add(voiceIndex); }
    s32 GetNbButtons() const { return Buttons.GetSize(); }
    Button_G* GetButtonAt(s32 i) { return i >= 0 && i < Buttons.GetSize() ? &Buttons[i] : nullptr; }
    s32 GetNbFrames() const { return Frames.GetSize(); }
    Frame_G* GetFrameAt(s32 i) { return i >= 0 && i < Frames.GetSize() ? &Frames[i] : nullptr; }
    s32 GetNbRandomVoices() const { return RandomVoices.GetSize(); }
    // First match in array order; null for none.
    Button_G* GetButton(s32 id);
    Frame_G* GetFrame(s32 id);
    Frame_G* FrameForButtonId(s32 buttonId);
    Button_G* GetSelectedButton();

    // ---- selection and keys ----
    void SelectButton(Button_G* button);
    // An id that names no button leaves every button deselected.
    void SelectButton(s32 id);
    bool GetKey(s32 key, bool held) const;
    // The lowest key 0 to 13 down (held) or pressed; -1 none.
    s32 GetFirstKey(bool held) const;
    // The selected button when key 6 or key 12 is pressed this frame.
    Button_G* GetButtonClicked();
    bool ClickedOn(s32 id);
    void SoundKey(s32 key);
    void FinishMenu();

    // ---- navigation (DialogNavigation_G.cpp) ----
    void SelectNextButton(f32 dx, f32 dy);
    Button_G* GetNearestSelectableButton(Button_G* from, f32 dx, f32 dy);
    // b lies in a's row or column: its centre offset (0 along the overlapping axis).
    static bool GetDeltaBetweenItems(const Button_G& a, const Button_G& b, f32& dx, f32& dy);
    // A unit delta (ux, uy) lies in the key's direction (dx, dy): within about 8 degrees for left
    // and right, 78 for up and down; the wrap's reversed direction within about 11.
    static bool IsInDirection(f32 dx, f32 dy, f32 ux, f32 uy);
    static bool IsWrapDirection(f32 rx, f32 ry, f32 ux, f32 uy);
    bool SelectWithMouse(bool force);
    Button_G* GetSelectableButtonUnderMouse(const Vec2f& pos, Vec2f& rel);
    bool MouseDownOn(s32 id, Vec2f& rel);

    // ---- state ----
    // Stores the state and restarts the timer; opening readies the buttons, 3 and 4 show in place.
    void ChangeState(s32 state);
    s32 GetState() const { return State; }
    bool IsToBeDrawn() const { return State != DIAL_HIDDEN; }
    f32 GetStateTimer() const { return StateTimer; }
    f32 GetOpacity() const { return Opacity; }
    f32 GetOffsetX() const { return OffsetX; }
    f32 GetOffsetY() const { return OffsetY; }

    // ---- message boxes and alerts (DialogMsgBox_G.cpp) ----
    void StartMsgBox(MsgBoxParam& param);
    void StartShopMsgBox(MsgBoxParam& param);
    void StopMsgBox();
    void StartAlert(s32 textId, bool immediate);
    void StopAlert();
    void SetMsgBoxYes(DialogCallback cb) { YesCallback = cb; }
    void SetMsgBoxNo(DialogCallback cb) { NoCallback = cb; }
    void SetMsgBoxContinue(DialogCallback cb) { ContinueCallback = cb; }
    void SetMsgBoxUpdate(DialogUpdateCallback cb) { UpdateCallback = cb; }
    void CallMsgBoxYes();
    void CallMsgBoxNo();
    void CallMsgBoxContinue();
    void CallMsgBoxUpdate(f32 dt);
    // The controller box's per-frame handler: it closes once the second player has a pad.
    void UpdatePad2(f32 dt);

    // ---- voices ----
    void PlayRandomSound(f32 dt);
    void StopCurrentSound();

    // ---- geometry of the drawing (DialogDraw_G.cpp) ----
    void GetButtonDrawInfos(const Viewport_Z* vp, const DrawParam& param, COMMON_INFOS* infos, Button_G* button);
    void GetBitmapDrawInfos(const Viewport_Z* vp, const DrawParam& param, COMMON_INFOS* infos, Button_G* button,
                            MenuBitmap* bitmap);
    void GetTextButtonDrawInfos(const Viewport_Z* vp, const DrawParam& param, COMMON_INFOS* infos, Button_G* button,
                                FontStyle* text);
    // The screen size in pixels the geometry uses (the manager's viewport; 640 x 480 without one).
    void GetScreenSize(s32& w, s32& h) const;

    // ---- what the base asks of the program (tests record them) ----
    // A menu sound (the interface sounds); a negative id plays nothing.
    virtual void PlayMenuSound(s32 sound);
    // Pads connected, the second player's pad (-1 none) and the device kind of the first player's.
    virtual s32 GetNbPadConnected();
    virtual s32 GetSecondPlayerPad();
    virtual u32 GetFirstPlayerPadKind();

protected:
    DynArray_Z<Button_G, 8, 1, 1, 4> Buttons;
    DynArray_Z<Frame_G, 8, 1, 1, 4> Frames;
    s32 State = DIAL_HIDDEN;
    u32 TransitionFlags = 1;  // bit 0 fade, bit 1 slide
    f32 StateTimer = 0.0f;
    u8 SelectionBlocked = 0;
    char DebugName[DIAL_NAME_SIZE] = {};
    s32 Id = -1;
    s32 DefaultButtonId = -1;
    Name_Z Name;
    f32 X = 0.0f, Y = 0.0f, W = 1.0f, H = 1.0f;
    MenuManager_G* Manager = nullptr;
    f32 Opacity = 0.0f;
    f32 OffsetX = 0.0f, OffsetY = 0.0f;
    s32 PreviousDialog = -1;
    DialogCallback YesCallback = nullptr;
    DialogCallback NoCallback = nullptr;
    DialogCallback ContinueCallback = nullptr;
    DialogUpdateCallback UpdateCallback = nullptr;
    DynArray_Z<s32, 32, 0, 0, 4> RandomVoices;
    // The stream track of the last voice started (the sound manager stops tracks).
    s32 VoiceTrack = -1;

private:
    // The first stage from one button: the nearest in the direction, and the button linked to it.
    Button_G* NearestInDirection(Button_G* from, f32 dx, f32 dy, Button_G*& fallback);
    Button_G* WrapAround(Button_G* from, f32 dx, f32 dy);
    void OpenMsgBox(s32 boxId, MsgBoxParam& param);
};
