// Mission_ControlPanel: the row of standing positions and its step speed, the levers, the wanted
// positions and the flick detector.
#include "Game/MiniGames/Mission_ControlPanel.h"

#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Game/Items/IT_Switch.h"

namespace {
// The dynamic_cast turns an empty agent, or an agent of another type, into null, so callers have
// one pointer to test.
IT_Switch* PanelSwitchOf(const Node_ZHdl& h) {
    const Node_Z* node = static_cast<const Node_Z*>(h.GetPtr());
    return node ? dynamic_cast<IT_Switch*>(node->GetAgent().GetPtr()) : nullptr;
}
}  // namespace

Node_Z* Mission_ControlPanel::GetPositionNode(s32 position) {
    if (position < 0 || position >= PanelPosNodes.GetSize()) return nullptr;
    return static_cast<Node_Z*>(PanelPosNodes[position].GetPtr());
}

// Constant velocity along the straight line between the two positions: 3 units apart with a
// duration of 0.5 gives 6 units per second.
bool Mission_ControlPanel::GetStrafSpeed(u8 target, f32 duration, Vec3f* out) {
    const Node_Z* from = GetPositionNode(CurrentPanelIndex);
    const Node_Z* to = GetPositionNode(target);
    // Written as a negated comparison so a NaN duration is refused along with zero and negative
    // ones; out is left untouched on failure.
    if (!from || !to || !out || !(duration > 0.0f)) return false;
    Vec3f v = (to->GetWorldTranslation() - from->GetWorldTranslation()) * (1.0f / duration);
    v.y = 0.0f;
    *out = v;
    return true;
}

void Mission_ControlPanel::WorkSwitch(s32 position, bool right) {
    // Levers lie in pairs, left first: position 2 has levers 4 and 5.
    const s32 index = 2 * position + (right ? 1 : 0);
    if (position < 0 || index >= PanelSwitchNodes.GetSize()) return;
    const Node_Z* node = static_cast<const Node_Z*>(PanelSwitchNodes[index].GetPtr());
    if (!node) return;
    IT_Switch::SwitchAction(node->GetAgent().GetPtr());
}

u8 Mission_ControlPanel::LeverPos(s32 lever) const {
    if (lever < 0 || lever >= PanelSwitchNodes.GetSize()) return 0;
    const IT_Switch* s = PanelSwitchOf(PanelSwitchNodes[lever]);
    return s ? s->GetCurrentPos() : 0;
}

void Mission_ControlPanel::GenerateNextWantedPos() {
    for (s32 i = 0; i < LeverCount() && i < CONTROLPANEL_MAX_LEVERS; ++i) WantedPos[i] = static_cast<u8>(Alea(0, PositionRange));
}

bool Mission_ControlPanel::CheckAllSwitchWantedPos() {
    // Same two bounds as the draw, so a lever is compared only if a wanted position was drawn for
    // it.
    for (s32 i = 0; i < LeverCount() && i < CONTROLPANEL_MAX_LEVERS; ++i)
        if (LeverPos(i) != WantedPos[i]) return false;
    return true;
}

bool Mission_ControlPanel::Flick(s16& latch, f32 acc) {
    // From latch -1, acc -1.02 gives -0.02 and arms; a later acc 0.3 gives 1.3 and fires. The else
    // below keeps one call from doing both, and a new flick needs a return near rest first.
    const f32 a = 1.0f + acc;
    if (latch == -1 && std::fabs(a) < 0.05f) latch = 0;
    else if (latch == 0 && a > 1.2f) latch = 1;
    if (latch != 1) return false;
    latch = -1;
    return true;
}
