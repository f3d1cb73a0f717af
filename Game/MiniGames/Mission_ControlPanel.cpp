// Mission_ControlPanel: the row of positions and its step speed, and the switches.
#include "Game/MiniGames/Mission_ControlPanel.h"

#include "Engine/Agents/Agent_Z.h"
#include "Game/Items/IT_Switch.h"

Node_Z* Mission_ControlPanel::GetPositionNode(s32 position) {
    if (position < 0 || position >= PanelPosNodes.GetSize()) return nullptr;
    return static_cast<Node_Z*>(PanelPosNodes[position].GetPtr());
}

bool Mission_ControlPanel::GetStrafSpeed(u8 target, f32 duration, Vec3f* out) {
    const Node_Z* from = GetPositionNode(CurrentPanelIndex);
    const Node_Z* to = GetPositionNode(target);
    if (!from || !to || !out || !(duration > 0.0f)) return false;
    Vec3f v = (to->GetWorldTranslation() - from->GetWorldTranslation()) * (1.0f / duration);
    v.y = 0.0f;
    *out = v;
    return true;
}

void Mission_ControlPanel::WorkSwitch(s32 position, bool right) {
    const s32 index = 2 * position + (right ? 1 : 0);
    if (position < 0 || index >= PanelSwitchNodes.GetSize()) return;
    const Node_Z* node = static_cast<const Node_Z*>(PanelSwitchNodes[index].GetPtr());
    if (!node) return;
    IT_Switch::SwitchAction(node->GetAgent().GetPtr());
}
