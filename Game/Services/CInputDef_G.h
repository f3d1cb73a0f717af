// CInputDef_G: the game's input action map. It names every gameplay, mini-game and menu action the
// game reads from the controllers, gives each a fixed action id in one of three contexts of 32 ids,
// creates the actions in the engine's input manager at start-up (InitInputs, which binds nothing)
// and binds an action to one or two controls by name (the "InputDefAdd" lines of the binding
// scripts). It is the leading part of the game manager (HVBGameMgr_G). Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

class InputPlatForm_Z;

// Rows of the action table, markers included; the action id of a real row is 32 x context + place.
enum InputDefRow_G : s32 {
    INPUTDEF_LEFT_ACTION = 0,
    INPUTDEF_RIGHT_ACTION,
    INPUTDEF_UP_ACTION,
    INPUTDEF_DOWN_ACTION,
    INPUTDEF_CAMERA_LEFT_ACTION,
    INPUTDEF_CAMERA_RIGHT_ACTION,
    INPUTDEF_CAMERA_UP_ACTION,
    INPUTDEF_CAMERA_DOWN_ACTION,
    INPUTDEF_CAMERA_RESET,
    INPUTDEF_PAUSE_MODE,
    INPUTDEF_INFOS,
    INPUTDEF_CONTEXT,
    INPUTDEF_JUMP,
    INPUTDEF_FIGHT,
    INPUTDEF_DASH,
    INPUTDEF_SEARCH,
    INPUTDEF_HUD,
    INPUTDEF_CONTEXT_AGRIP,
    INPUTDEF_CONTEXT_USE,
    INPUTDEF_CONTEXT_UNUSE,
    INPUTDEF_NEXTCONTEXT1,
    INPUTDEF_MINIGAME_0,
    INPUTDEF_MINIGAME_7 = INPUTDEF_MINIGAME_0 + 7,
    INPUTDEF_WII_RACC_X,
    INPUTDEF_WII_RACC_Y,
    INPUTDEF_WII_RACC_Z,
    INPUTDEF_WII_RPOINT_X,
    INPUTDEF_WII_RPOINT_Y,
    INPUTDEF_WII_RDIST,
    INPUTDEF_WII_LACC_X,
    INPUTDEF_WII_LACC_Y,
    INPUTDEF_WII_LACC_Z,
    INPUTDEF_NEXTCONTEXT2,
    INPUTDEF_MENU_UP,
    INPUTDEF_MENU_DOWN,
    INPUTDEF_MENU_RIGHT,
    INPUTDEF_MENU_LEFT,
    INPUTDEF_MENU_VALID,
    INPUTDEF_MENU_CANCEL,
    INPUTDEF_MENU_BACK,
    INPUTDEF_MENU_VALI2,
    INPUTDEF_MENU_L1,
    INPUTDEF_MENU_R1,
    INPUTDEF_MENU_START,
    INPUTDEF_MENU_SELECT,
    INPUTDEF_END_CONTEXT,
    INPUTDEF_NB_ROWS,  // 52
};

constexpr s32 INPUTDEF_CONTEXT_SIZE = 32;

// The 52 row names, in row order.
extern const Name_Z ActionName[INPUTDEF_NB_ROWS];

class CInputDef_G {
public:
    // Takes an action context in the engine's input manager and adds the 52 actions with their
    // thresholds and control modes. Nothing is bound.
    void InitInputs();
    // The same on a given input manager (null: nothing happens).
    void InitInputs(InputPlatForm_Z* input);

    // The action id of a row name (case does not matter); -1 for a marker or an unknown name.
    static s32 GetActionId(const Name_Z& action);
    // The action id of a row; -1 for a marker row or a row out of range.
    static s32 GetRowActionId(s32 row);
    // Binds the named action to up to two controls by name ("" or an unknown name: no control);
    // false, and nothing changed, for a marker or an unknown action.
    static bool BindAction(InputPlatForm_Z* input, const char* action, const char* control1, const char* control2);

    // The handle of each row's action (context index << 16 | place in the context), in row order.
    s32 ActionHandle[INPUTDEF_NB_ROWS] = {};
    // The input manager's index of the context InitInputs took; -1 before.
    s32 ActionContext = -1;
};
