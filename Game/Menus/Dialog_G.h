// Dialog_G: the base of every menu dialog. The menu manager makes the 72 dialogs (one fixed class
// per dialog id, `Dialog_` followed by the dialog's name) at each menu activation, calls `Init` then
// `SetMenuManager`, and the menu script names them and sets their rectangles. A dialog runs the
// open/close machine `DIAL_STATE` (0.2 s transitions) and hands its input to its class's
// `DispatchMessages`.
//
// (Least form: identity, rectangle, state machine and opacity; the buttons, frames, navigation,
// message boxes and voices come with the dialogs' own subsystem.) The manager owns the dialogs:
// `Remove`, then delete. Main thread only, inside the manager's update and draw.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

class MenuManager_G;
class Viewport_Z;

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

class Dialog_G : public Alloc_Z {
public:
    Dialog_G() = default;
    // Virtual: the manager deletes its dialogs through this base.
    virtual ~Dialog_G() = default;
    Dialog_G(const Dialog_G&) = delete;
    Dialog_G& operator=(const Dialog_G&) = delete;

    // Hidden, transparent, in place, no default button, fading transitions.
    virtual void Init();
    // Frees what the script gave the dialog.
    virtual void Remove() {}
    // The state machine: the transitions, then the focused dialog's reaction.
    virtual void Update(f32 dt);
    // Each dialog's reaction to the keys and its validated buttons.
    virtual void DispatchMessages() = 0;
    // Called once the script has filled the dialog.
    virtual void InitDialog() {}
    // The menu that holds the dialog was activated.
    virtual void MenuActivated() {}
    // The dialog starts opening.
    virtual void BeforeDialog() {}
    // The dialog is hidden after its closing.
    virtual void AfterDialog() {}
    // Menu key 9 (back) while focused.
    virtual void BackPressed() {}
    virtual void DrawDialog(const Viewport_Z* vp, DrawParam& param);

    // Stores the state and restarts the timer; opening clears the opacity, states 3 and 4 show the
    // dialog in place at full opacity.
    void ChangeState(s32 state);
    s32 GetState() const { return State; }
    bool IsToBeDrawn() const { return State != DIAL_HIDDEN; }
    f32 GetStateTimer() const { return StateTimer; }
    f32 GetOpacity() const { return Opacity; }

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
    void FinishMenu();

protected:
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
};
