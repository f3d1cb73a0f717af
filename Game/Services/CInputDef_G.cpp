// CInputDef_G: the action table, the actions' creation and their binding by name.
#include "Game/Services/CInputDef_G.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"

const Name_Z ActionName[INPUTDEF_NB_ROWS] = {
    "LEFT_ACTION", "RIGHT_ACTION", "UP_ACTION", "DOWN_ACTION",
    "CAMERA_LEFT_ACTION", "CAMERA_RIGHT_ACTION", "CAMERA_UP_ACTION", "CAMERA_DOWN_ACTION",
    "CAMERA_RESET", "PAUSE_MODE", "INFOS", "CONTEXT", "JUMP", "FIGHT", "DASH", "SEARCH", "HUD",
    "CONTEXT_AGRIP", "CONTEXT_USE", "CONTEXT_UNUSE",
    "NEXTCONTEXT1",
    "MINIGAME_0", "MINIGAME_1", "MINIGAME_2", "MINIGAME_3", "MINIGAME_4", "MINIGAME_5", "MINIGAME_6",
    "MINIGAME_7", "WII_RACC_X", "WII_RACC_Y", "WII_RACC_Z", "WII_RPOINT_X", "WII_RPOINT_Y", "WII_RDIST",
    "WII_LACC_X", "WII_LACC_Y", "WII_LACC_Z",
    "NEXTCONTEXT2",
    "MENU_UP", "MENU_DOWN", "MENU_RIGHT", "MENU_LEFT", "MENU_VALID", "MENU_CANCEL", "MENU_BACK",
    "MENU_VALI2", "MENU_L1", "MENU_R1", "MENU_START", "MENU_SELECT",
    "END_CONTEXT",
};

namespace {
const Name_Z NextContext1("NEXTCONTEXT1");
const Name_Z NextContext2("NEXTCONTEXT2");
const Name_Z NextContext3("NEXTCONTEXT3");
const Name_Z EndContext("END_CONTEXT");

bool IsContextMarker(const Name_Z& n) { return n == NextContext1 || n == NextContext2 || n == NextContext3; }

// The rows whose control mode is set: the moves and searches of play, the mini-game buttons and
// the menu's cross, validate and back.
// The remotes' raw motion rows: accelerations (g), pointer (0.5 x (1 + p), about -49,999.5 off
// screen) and distance.
bool IsRawMotion(s32 row) { return row >= INPUTDEF_WII_RACC_X && row <= INPUTDEF_WII_LACC_Z; }

bool HasControlMode(s32 row) {
    switch (row) {
    case INPUTDEF_DASH:
    case INPUTDEF_SEARCH:
    case INPUTDEF_MENU_UP:
    case INPUTDEF_MENU_DOWN:
    case INPUTDEF_MENU_RIGHT:
    case INPUTDEF_MENU_LEFT:
    case INPUTDEF_MENU_VALID:
    case INPUTDEF_MENU_BACK:
        return true;
    default:
        return row >= INPUTDEF_MINIGAME_0 && row <= INPUTDEF_MINIGAME_7;
    }
}

// Row ids: the ids of the real rows run on within a context; a marker row takes the id after the
// last of the context it closes.
s32 RowId(s32 row) {
    if (row <= INPUTDEF_NEXTCONTEXT1) return row;
    if (row <= INPUTDEF_NEXTCONTEXT2) return INPUTDEF_CONTEXT_SIZE + (row - INPUTDEF_MINIGAME_0);
    return 2 * INPUTDEF_CONTEXT_SIZE + (row - INPUTDEF_MENU_UP);
}
}  // namespace

s32 CInputDef_G::GetRowActionId(s32 row) {
    if (row < 0 || row >= INPUTDEF_NB_ROWS) return -1;
    if (row == INPUTDEF_NEXTCONTEXT1 || row == INPUTDEF_NEXTCONTEXT2 || row == INPUTDEF_END_CONTEXT) return -1;
    return RowId(row);
}

s32 CInputDef_G::GetActionId(const Name_Z& action) {
    s32 id = 0;
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        const Name_Z& n = ActionName[row];
        if (n == EndContext) return -1;
        if (IsContextMarker(n)) {
            id = (id + INPUTDEF_CONTEXT_SIZE - 1) / INPUTDEF_CONTEXT_SIZE * INPUTDEF_CONTEXT_SIZE;
            continue;
        }
        if (n == action) return id;
        ++id;
    }
    return -1;
}

bool CInputDef_G::BindAction(InputPlatForm_Z* input, const char* action, const char* control1, const char* control2) {
    if (!input || !action) return false;
    const s32 id = GetActionId(Name_Z(action));
    if (id < 0) return false;
    input->SetControl(id, Name_Z(control1 ? control1 : ""), Name_Z(control2 ? control2 : ""));
    return true;
}

void CInputDef_G::InitInputs() { InitInputs(gGlobals.InputMgr); }

void CInputDef_G::InitInputs(InputPlatForm_Z* input) {
    if (!input) return;
    const s32 slot = input->AddContextTemplate(0, false);
    InputActionContext_Z* context = input->GetContextTemplate(slot);
    if (!context) return;
    ActionContext = slot;
    context->ActionIdBase = static_cast<u32>(slot) << 16;
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        ActionHandle[row] = context->AddAction(RowId(row));
        if (ActionHandle[row] < 0) continue;
        InputAction_Z* a = context->GetAction(static_cast<u32>(ActionHandle[row]));
        const bool stick = row <= INPUTDEF_CAMERA_DOWN_ACTION;
        a->Threshold = stick ? 0.2f : 0.0f;
        a->LowBound = stick ? 0.2f : 0.0f;
        a->HighBound = 0.9f;
        // The remotes' motion values are raw (a punch is the remote swung below -0.6 along x, a
        // pointer off screen reads below -100): scaling into 0..1 would blind every detector, so
        // they keep the control's value (their thresholds stay as set).
        if (IsRawMotion(row)) a->Normalise = false;
    }
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row)
        if (HasControlMode(row)) input->SetControlMode(RowId(row), true);
}
