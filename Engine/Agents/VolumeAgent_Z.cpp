// VolumeAgent_Z: the volume's animations, the hooks, the reset behaviour and the accessors.
#include "Engine/Agents/VolumeAgent_Z.h"

#include "Engine/Scene/CollisionVol_Z.h"

namespace {
// The accessors return references, so their empty answers need objects that outlive the call; a
// local handle would dangle.
const Node_ZHdl s_NoNode;
const AnimFrame_ZHdl s_NoAnim;
}  // namespace

void VolumeAgent_Z::InitClass() {
    Agent_Z::InitClass();
    VolumeAgent_Z temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(VolumeAgent_Z::VolumeAnimReset));
}

// The other methods reach the volume only through here. The result is null when the agent has no
// node, the node has no object, or the object is of another type, so each caller tests it.
CollisionVol_Z* VolumeAgent_Z::GetVolume() const {
    const Node_Z* n = Node;
    if (!n) return nullptr;
    Object_Z* obj = n->GetObject();
    if (!obj || obj->GetType() != OBJ_COLLISIONVOL) return nullptr;
    return dynamic_cast<CollisionVol_Z*>(obj);
}

void VolumeAgent_Z::StartAnims() {
    CollisionVol_Z* v = GetVolume();
    if (!v) return;
    v->StartNodeAnims();
    v->StartMatAnims();
}

void VolumeAgent_Z::ResetAnims() {
    CollisionVol_Z* v = GetVolume();
    if (!v) return;
    v->ResetNodeAnims();
    v->ResetMatAnims();
}

// The agent is ignored: whoever enters starts the animations, and each further entry calls
// StartAnims again.
void VolumeAgent_Z::Entering(const Agent_ZHdl&) { StartAnims(); }
void VolumeAgent_Z::Inside(const Agent_ZHdl&) {}
void VolumeAgent_Z::Exiting(const Agent_ZHdl&) {}
void VolumeAgent_Z::Staying(const Agent_ZHdl&) {}

f32 VolumeAgent_Z::GetFloatParam(s32 i) {
    const CollisionVol_Z* v = GetVolume();
    // A missing volume and a bad index both give 0.0, so a caller can't tell them from a stored
    // 0.0.
    if (!v || i < 0 || i >= CollisionVol_Z::NbParams) return 0.0f;
    return v->GetFloatParam(i);
}

const Node_ZHdl& VolumeAgent_Z::GetNodeParam(s32 i) const {
    CollisionVol_Z* v = GetVolume();
    if (!v || i < 0 || i >= CollisionVol_Z::NbParams) return s_NoNode;
    return v->GetNodeParam(i);
}

// This is the bound for GetNodeAnim: with 3 animations the indexes 0 to 2 are valid, while -1 or 3
// gives the null handle.
s32 VolumeAgent_Z::GetNbNodeAnim() const {
    CollisionVol_Z* v = GetVolume();
    return v ? v->GetNodeAnims().GetSize() : 0;
}

const AnimFrame_ZHdl& VolumeAgent_Z::GetNodeAnim(s32 i) const {
    CollisionVol_Z* v = GetVolume();
    if (!v || i < 0 || i >= v->GetNodeAnims().GetSize()) return s_NoAnim;
    return v->GetNodeAnims()[i];
}

int VolumeAgent_Z::VolumeAnimReset(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(VolumeAgent_Z::VolumeAnimReset),
        [](ABC_Behavior* r) { r->AddPublicCategory(CAT_DEFAULT, "cat_default"); },
        [this](int code) {
            switch (code) {
            case BHV_STEP_CONDITION(0):
                // The start and end codes fall through to the default answer, so the message is
                // tested only as the condition of step 0. ResetAnims is virtual, so a derived
                // class's version runs.
                return Message(MSG_VOLUME_ANIM_RESET);
            case BHV_STEP_ACTION(0):
                ResetAnims();
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}
