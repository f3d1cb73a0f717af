// CreaturesMove_G: the state requests, the dispatcher and the shared state-function tables.
#include <algorithm>

#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

// Runs the creature's state machine. A request only stores CurrentState; the next dispatcher pass
// finds it different from RunningState, calls the old state's function to leave and then the new
// one's to enter. The functions come from tables shared by creatures with equal function sets,
// each table counted by its users and freed with the last one. A creature without a table runs no
// state.
DynPtrArray_Z<StateFuncSharedTab*, 1, 4> CreaturesMove_G::StateFuncTabs;

namespace {
// A chain of switches enters at most this many states in one frame.
constexpr s32 MAX_DISPATCH_PASSES = 9;
}  // namespace

void CreaturesMove_G::SetExtCurrentState(MOVE_STATES s) {
    if (StateHasFlag(CurrentState, STATE_FLAG_PROTECTED)) return;
    SetCurrentState(s);
}

void CreaturesMove_G::ForceCurrentState(MOVE_STATES s) {
    if (gCreatureHooks.IsCarrying && gCreatureHooks.StopCarry && gCreatureHooks.IsCarrying(this))
        gCreatureHooks.StopCarry(this, true, false, -1.0f);
    StateLeaving = false;
    PreviousState = INVALIDSTATE;
    // Re-entering s needs RunningState to differ from it, else the dispatcher would take s as
    // already running and call it without StateFirstFrame.
    RunningState = s == CurrentState ? INVALIDSTATE : CurrentState;
    SetCurrentState(s);
    CurrentRope = nullptr;
    RopeWork[0] = 1.0f;
    RopeWork[3] = -1.0f;
    CurrentPointJump = ObjPointJump_GHdl();
    PointJumpTime = -1.0f;
}

void CreaturesMove_G::ResetStates() {
    SetCurrentState(INIT);
    PreviousState = INVALIDSTATE;
    RunningState = INVALIDSTATE;
}

void CreaturesMove_G::ManageStates(f32 dt, PCommand_Z& pad) {
    for (s32 pass = 0; pass < MAX_DISPATCH_PASSES; ++pass) {
        if (RunningState != CurrentState) {
            // The leaving call; a state outside the table is never called, neither left nor entered.
            StateFirstFrame = false;
            // The same function serves leaving and running: StateLeaving tells it which.
            // TimeInState still holds the old state's time during this call, and a request made in
            // it is the state entered below.
            StateLeaving = true;
            if (IsStateInTable(RunningState) && StateFuncs) {
                if (StateFunc_G leave = StateFuncs->Funcs[RunningState]) leave(this, dt, pad);
            }
            StateFirstFrame = true;
            TimeInState = 0.0f;
            PreviousState = IsStateInTable(RunningState) ? RunningState : INVALIDSTATE;
            RunningState = CurrentState;
        } else {
            StateFirstFrame = false;
        }
        if (!IsStateInTable(CurrentState)) {
            SetCurrentState(INVALIDSTATE);
            RunningState = INVALIDSTATE;
        }
        StateFunc_G run = StateFuncs ? StateFuncs->Funcs[CurrentState] : nullptr;
        if (!run) break;
        StateLeaving = false;
        run(this, dt, pad);
        // A state that switched gets another pass at once: A asks for B, then A is left and B
        // entered in the same frame. After the last pass a pending switch waits for the next
        // frame.
        if (CurrentState == RunningState) break;
    }
    TimeInState += dt;
}

// ---- the shared tables ----

void CreaturesMove_G::InitStateFuncs(const StateFunc_G* funcs) {
    // May free the creature's present table, so funcs must not point into it.
    ReleaseStateFuncs();
    for (u32 i = 0; i < StateFuncTabs.GetSize(); ++i) {
        StateFuncSharedTab* t = StateFuncTabs[i];
        if (std::equal(funcs, funcs + MOVE_STATE_COUNT, t->Funcs)) {
            ++t->Count;
            StateFuncs = t;
            return;
        }
    }
    StateFuncSharedTab* t = static_cast<StateFuncSharedTab*>(Z_ALLOC(sizeof(StateFuncSharedTab), "StateFuncSharedTab"));
    if (!t) return;
    std::copy(funcs, funcs + MOVE_STATE_COUNT, t->Funcs);
    t->Count = 1;
    if (StateFuncTabs.Add(t) == ~0u) {
        Z_Free(t);
        return;
    }
    StateFuncs = t;
}

void CreaturesMove_G::ReleaseStateFuncs() {
    if (!StateFuncs) return;
    const u32 n = StateFuncTabs.GetSize();
    for (u32 i = 0; i < n; ++i) {
        StateFuncSharedTab* t = StateFuncTabs[i];
        if (t != StateFuncs) continue;
        if (--t->Count <= 0) {
            // Only the pointers close up; the tables themselves stay put, so the StateFuncs of
            // other creatures remain valid.
            for (u32 j = i + 1; j < n; ++j) StateFuncTabs[j - 1] = StateFuncTabs[j];
            StateFuncTabs.SetSize(n - 1, false);
            Z_Free(t);
        }
        break;
    }
    StateFuncs = nullptr;
}

s32 CreaturesMove_G::GetSharedStateTableCount() { return static_cast<s32>(StateFuncTabs.GetSize()); }
s32 CreaturesMove_G::GetStateTableUsers() const { return StateFuncs ? StateFuncs->Count : 0; }
