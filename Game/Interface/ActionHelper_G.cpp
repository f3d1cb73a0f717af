// ActionHelper_G: the hidden prompts by node and bone.
#include "Game/Interface/ActionHelper_G.h"

#include "Engine/Scene/Node_Z.h"

DynArray_Z<ActionHelper_G::Hidden, 4, 0, 0, 4> ActionHelper_G::HiddenOn;

namespace {
bool HelperSame(const Node_ZHdl& a, const Node_Z* node) { return static_cast<const BaseObject_Z*>(a.GetPtr()) == node; }
}  // namespace

void ActionHelper_G::HideAllHelpersOnNode(Node_Z* node, BoneNode_Z* bone, bool hide) {
    ++Calls;
    if (!node) return;
    for (s32 i = 0; i < HiddenOn.GetSize(); ++i) {
        if (!HelperSame(HiddenOn[i].Node, node) || HiddenOn[i].Bone != bone) continue;
        if (!hide) HiddenOn.Remove(i);
        return;
    }
    if (hide) HiddenOn.Add({Node_ZHdl(node->GetHandle()), bone});
}

bool ActionHelper_G::AreHelpersHidden(const Node_Z* node, const BoneNode_Z* bone) {
    for (s32 i = 0; i < HiddenOn.GetSize(); ++i)
        if (HelperSame(HiddenOn[i].Node, node) && HiddenOn[i].Bone == bone) return true;
    return false;
}

void ActionHelper_G::ShowAll() { HiddenOn.Flush(); }

void ActionHelper_G::AddActionHelper(const ActionHelperRecord_G& record) {
    if (!record.Node.IsValid()) return;
    for (s32 i = 0; i < Placed.GetSize(); ++i)
        if (Placed[i].Node == record.Node && Placed[i].Bone == record.Bone && Placed[i].HasOffset == record.HasOffset &&
            (!record.HasOffset || (Placed[i].Offset - record.Offset).GetNorm2() == 0.0f)) {
            Placed[i].Mission = record.Mission;
            return;
        }
    // Records of nodes that have gone make room first.
    for (s32 i = Placed.GetSize() - 1; i >= 0; --i)
        if (!Placed[i].Node.GetPtr()) Placed.Remove(i);
    if (Placed.GetSize() < 64) Placed.Add(record);
}
