// CameraAgent_Z: the camera manipulator, suspension and restoring with the viewport effects, and
// the behaviour of message 43.
#include "Engine/Agents/CameraAgent_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

void CameraAgent_Z::InitClass() {
    Agent_Z::InitClass();
    // DeclareBehavior is called on an object, so a short-lived agent is built just to declare the
    // behaviour.
    CameraAgent_Z temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(CameraAgent_Z::CameraAgentSuspend));
}

void CameraAgent_Z::Init() {
    Agent_Z::Init();
    if (!(AgentFlags & AGENT_FLAG_CAMERA) || !gGlobals.ClassMgr) return;
    CameraManipulator = Manipulator_ZHdl(gGlobals.ClassMgr->NewObject("CameraEngineZone_Z"));
}

CameraEngine_Z* CameraAgent_Z::GetCameraEngine() const {
    return dynamic_cast<CameraEngine_Z*>(CameraManipulator.GetPtr());
}

bool CameraAgent_Z::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    // The effects and the camera are held through this agent's handles, so they are marked here.
    // Without a class manager there is nothing to mark them with, and the result is still true.
    ClassManager_Z* reg = gGlobals.ClassMgr;
    if (!reg) return true;
    for (s32 i = 0; i < Effects.GetSize(); ++i)
        if (Effects[i].GetPtr()) reg->MarkHandles(Effects[i]);
    if (CameraManipulator.GetPtr()) reg->MarkHandles(CameraManipulator);
    return true;
}

void CameraAgent_Z::SetViewport(s32 viewport) {
    Viewport = viewport;
    // The camera is fetched through the virtual getter, so a derived agent that returns another
    // manipulator has that one updated, whereas GetCameraEngine looks only at this class's own
    // handle. The agent keeps the viewport even when no camera resolves.
    if (CameraEngine_Z* cam = dynamic_cast<CameraEngine_Z*>(GetCameraManipulator(-1).GetPtr())) cam->Viewport = viewport;
}

void CameraAgent_Z::InterpMessage(int msg, f32 param) {
    if (CameraEngine_Z* cam = GetCameraEngine()) cam->InterpMessage(msg, param);
}

void CameraAgent_Z::SetLodMove(LodMove_ZHdl& move) {
    if (CameraEngine_Z* cam = GetCameraEngine()) cam->GetLodMove() = move;
}

void CameraAgent_Z::Reset() {
    if (Manipulator_Z* cam = CameraManipulator) cam->Reset();
}

void CameraAgent_Z::Suspend() {
    if (AgentFlags & AGENT_FLAG_SUSPEND_KEEPS) return;
    if (Manipulator_Z* cam = CameraManipulator) cam->Deactivate();
    for (s32 i = 0; i < Effects.GetSize(); ++i) {
        ParticlesAgent_Z* fx = Effects[i];
        if (!fx) continue;
        // The two flags are swapped before the call, so the effect's Suspend already sees
        // AGENT_FLAG_SUSPEND_KEEPS clear. FxRestore does the reverse before its Restore.
        fx->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        fx->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        fx->Suspend();
        if (Node_Z* n = fx->GetNode()) n->Hide(false);
    }
    Deactivate();
}

void CameraAgent_Z::Restore() {
    if (AgentFlags & AGENT_FLAG_RESTORE_KEEPS) return;
    if (Manipulator_Z* cam = CameraManipulator) cam->Activate();
    FxRestore(true);
    Activate();
}

// The agent's own flags are not consulted here, unlike in Restore. With unhide false the effects
// run again but their nodes keep their present visibility.
void CameraAgent_Z::FxRestore(bool unhide) {
    for (s32 i = 0; i < Effects.GetSize(); ++i) {
        ParticlesAgent_Z* fx = Effects[i];
        if (!fx) continue;
        fx->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        fx->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        fx->Restore();
        fx->Resume();
        Node_Z* n = fx->GetNode();
        if (!n) continue;
        if (ObjectDatas_Z* data = n->GetObjectDatas()) {
            // All four bits are set first so that a bit cleared for a former viewport does not
            // stay clear. For viewport 2, 0xF000 is set and 0x1000 << 2 = 0x4000 is cleared, which
            // leaves 0xB000.
            data->EnableFlag(CAMERA_FX_VP_BITS);
            // Only viewports 0 to 3 have a bit: another viewport (-1 before SetViewport) clears none.
            if (Viewport >= 0 && Viewport < CAMERA_FX_VIEWPORTS) data->DisableFlag(CAMERA_FX_VP_BIT << Viewport);
        }
        if (unhide) n->UnHide(false);
    }
}

// Pausing leaves the suspend and restore flags and the node's visibility alone, so it does not
// change what a later Suspend or Restore will do.
void CameraAgent_Z::FxPause() {
    for (s32 i = 0; i < Effects.GetSize(); ++i)
        if (ParticlesAgent_Z* fx = Effects[i]) fx->Pause();
}

void CameraAgent_Z::FxResume() {
    for (s32 i = 0; i < Effects.GetSize(); ++i)
        if (ParticlesAgent_Z* fx = Effects[i]) fx->Resume();
}

int CameraAgent_Z::CameraAgentSuspend(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(CameraAgent_Z::CameraAgentSuspend),
        [](ABC_Behavior* r) { r->AddPublicCategory(CAT_DEFAULT, "cat_default"); },
        [this](int code) {
            switch (code) {
            case BHV_STEP_CONDITION(0):
                return Message(MSG_CAMERA_SUSPEND);
            case BHV_STEP_ACTION(0): {
                // The message value is a float, cut to an integer before the comparison: 2.0 and
                // 2.7 both name viewport 2. An agent whose viewport is still -1 answers to -1.0.
                if (TruncToS32(GetLastMessageParam()) != Viewport) return BHV_DEFAULT;
                // A cutscene without a camera of its own leaves the viewport's camera running.
                const ABC_Agent* sender = dynamic_cast<const ABC_Agent*>(GetLastMessageSender().GetPtr());
                // A sender that is gone or is not an agent gives null here, and the camera is then
                // suspended as usual.
                if (sender && (sender->AgentFlags & AGENT_FLAG_RTC_NO_CAMERA)) return BHV_DEFAULT;
                // The call is still subject to AGENT_FLAG_SUSPEND_KEEPS, so the message does
                // nothing while that flag is set.
                Suspend();
                return BHV_DEFAULT;
            }
            default:
                return BHV_DEFAULT;
            }
        });
}
