// CameraAgent_G: the game camera's agent: its manipulator, its restore guard and its behaviour.
#include "Game/Camera/CameraAgent_G.h"

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Game/Camera/CameraGame_G.h"

namespace {
// Builds a camera agent around a game camera and runs one behaviour on it. InitClass declares the
// behaviour, Init creates the manipulator, and Restore and the behaviour's action fetch it again
// through the same checked cast.
void DeclareDefaultCategory(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_CAMERA_DEFAULT, "cat_default"); }

// Null when the handle is empty or holds another kind of manipulator, so callers test the result.
CameraMove_G* GameCamera(const Manipulator_ZHdl& h) { return dynamic_cast<CameraMove_G*>(h.GetPtr()); }
}  // namespace

void CameraAgent_G::InitClass() {
    CameraAgent_Z::InitClass();
    CameraAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(CameraAgent_G::CameraAgentQuartier));
}

void CameraAgent_G::Init() {
    CameraAgent_Z::Init();
    // Without a class manager no manipulator can be created, and the handle is left as it was.
    if (!gGlobals.ClassMgr) return;
    CameraManipulator = Manipulator_ZHdl(gGlobals.ClassMgr->NewObject("CameraMove_G"));
    if (CameraMove_G* cam = GameCamera(CameraManipulator)) cam->Init();
}

void CameraAgent_G::Restore() {
    const CameraMove_G* cam = GameCamera(CameraManipulator);
    if (!cam || !static_cast<LodMove_Z*>(cam->Mover)) return;
    CameraAgent_Z::Restore();
}

int CameraAgent_G::CameraAgentQuartier(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(CameraAgent_G::CameraAgentQuartier), DeclareDefaultCategory,
                       [this](int code) {
                           if (code == BHV_STEP_CONDITION(0)) return Message(CAMERA_AGENT_MSG_QUARTIER);
                           if (code == BHV_STEP_ACTION(0)) {
                               // A missing camera skips the scan, yet the step still returns 1.
                               if (CameraMove_G* cam = GameCamera(CameraManipulator))
                                   cam->ScanFog(static_cast<s32>(GetLastMessageParam()));
                               return 1;
                           }
                           return BHV_DEFAULT;
                       });
}
