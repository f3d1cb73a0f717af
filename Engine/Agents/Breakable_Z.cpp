// Breakable_Z: the piece mover: creation, binding to the thrown-object mover, reset, suspension
// and marking.
#include "Engine/Agents/Breakable_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void Breakable_Z::InitClass() {
    Throwable_Z::InitClass();
    Breakable_Z temporary;
    (void)temporary;
}

// BreakMove is set only when the new object really is an ObjectsBreak_Z. Without the flag, the
// class manager or that type it keeps its former value, and while that is empty GetBreaker gives
// null and the other methods skip the piece mover.
void Breakable_Z::Init() {
    Throwable_Z::Init();
    if (!(AgentFlags & AGENT_FLAG_BREAK_MOVE) || !gGlobals.ClassMgr) return;
    const BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject("ObjectsBreak_Z");
    if (dynamic_cast<ObjectsBreak_Z*>(h.GetPtr())) BreakMove = h;
}

void Breakable_Z::UseNode(Node_ZHdl& node) {
    MovingAgent_Z::UseNode(node);
    ObjectsBreak_Z* breaker = GetBreaker();
    if (!breaker) return;
    // A mover that is not an ObjectThrow_Z is handed over as an empty handle, so the pieces are
    // still initialised, only without a thrown object.
    ObjectThrow_Z* thrown = dynamic_cast<ObjectThrow_Z*>(GetMover());
    breaker->InitObjectBreak(thrown ? ObjectThrow_ZHdl(Move) : ObjectThrow_ZHdl());
}

void Breakable_Z::Reset() {
    Throwable_Z::Reset();
    // With the flag cleared, the next Restore takes the intact branch again.
    AgentFlags &= ~AGENT_FLAG_BROKEN;
    if (ObjectsBreak_Z* breaker = GetBreaker()) {
        breaker->Reset();
        breaker->Deactivate();
    }
}

void Breakable_Z::UpdateBreaker() {
    ObjectsBreak_Z* breaker = GetBreaker();
    if (!breaker) return;
    if (breaker->IsVisible())
        breaker->Activate();
    else
        breaker->Deactivate();
}

void Breakable_Z::Suspend() {
    // A thrown agent returns before either mover is touched, even when it is broken.
    if (AgentFlags & AGENT_FLAG_THROWN) return;
    MovingAgent_Z::Suspend();
    if (AgentFlags & AGENT_FLAG_BROKEN) UpdateBreaker();
}

void Breakable_Z::Restore() {
    // This calls the base Suspend directly, so the thrown test in this class's own Suspend does
    // not apply here.
    if (AgentFlags & AGENT_FLAG_BROKEN) {
        // The intact object stays off.
        MovingAgent_Z::Suspend();
        UpdateBreaker();
    } else {
        MovingAgent_Z::Restore();
    }
}

bool Breakable_Z::MarkHandles() {
    if (!MovingAgent_Z::MarkHandles()) return false;
    if (gGlobals.ClassMgr && BreakMove.GetPtr()) gGlobals.ClassMgr->MarkHandles(BreakMove);
    return true;
}
