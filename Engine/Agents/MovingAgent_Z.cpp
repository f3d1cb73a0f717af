// MovingAgent_Z: creating the mover, binding it to the node, suspension and marking.
#include "Engine/Agents/MovingAgent_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void MovingAgent_Z::InitClass() {
    AnimatedAgent_Z::InitClass();
    MovingAgent_Z temporary;
    (void)temporary;
}

void MovingAgent_Z::Init() {
    AnimatedAgent_Z::Init();
    // The constructor sets this flag, so a subclass that clears it before Init gets no default
    // mover and has to call SetObjectMove itself.
    if (AgentFlags & AGENT_FLAG_OBJECT_MOVE) CreateObjectMove("ObjectMove_Z");
}

void MovingAgent_Z::CreateObjectMove(const char* className) {
    if (!gGlobals.ClassMgr) return;
    // The result is not tested here: an object that is no mover ends in the report of
    // SetObjectMove.
    SetObjectMove(gGlobals.ClassMgr->NewObject(className));
}

void MovingAgent_Z::SetObjectMove(const BaseObject_ZHdl& mover) {
    ObjectMove_Z* m = dynamic_cast<ObjectMove_Z*>(mover.GetPtr());
    if (!m) {
        ExceptionFonc_Z("mover.IsValid()", __FILE__, __LINE__, "SetObjectMove: the handle is no mover", mover.GetValue());
        return;
    }
    Move = ObjectMove_ZHdl(mover);
    // The link back is needed because the mover sends its messages through its own Agent handle.
    m->Agent = Agent_ZHdl(GetHandle());
    AgentFlags |= AGENT_FLAG_MOVE_SET;
}

void MovingAgent_Z::UseNode(Node_ZHdl& node) {
    AnimatedAgent_Z::UseNode(node);
    if (ObjectMove_Z* m = GetMover()) m->SetNodeObject(node, 0);
}

void MovingAgent_Z::Suspend() {
    // This return skips the base as well, so the agent as a whole keeps running, not just its
    // mover.
    if (AgentFlags & (AGENT_FLAG_THROWN | AGENT_FLAG_SUSPEND_KEEPS)) return;
    if (ObjectMove_Z* m = GetMover()) m->Deactivate();
    AnimatedAgent_Z::Suspend();
}

void MovingAgent_Z::Restore() {
    if (AgentFlags & AGENT_FLAG_RESTORE_KEEPS) return;
    if (ObjectMove_Z* m = GetMover()) m->Activate();
    AnimatedAgent_Z::Restore();
}

bool MovingAgent_Z::MarkHandles() {
    // The base's answer decides: on false the mover is not marked from here.
    if (!AnimatedAgent_Z::MarkHandles()) return false;
    if (gGlobals.ClassMgr && Move.IsValid()) gGlobals.ClassMgr->MarkHandles(Move);
    return true;
}
