// ActionHelper_G: the prompt list's life cycle, its additions and de-duplication, the hidden
// flags and the walk of a hierarchy's "ACTIONHELPER" nodes.
#include "Game/Interface/ActionHelper_G.h"

#include <cmath>

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Keeps one flat array of prompts, filled by a walk that finds nodes by name and by callers that
// add their own. Both ways end in AddActionHelper, which merges prompts of equal node and offset.
// Streaming a hierarchy out runs the same walk in removal mode, then sweeps the array by ancestry.
// Update drops the prompts with lost nodes before it advances the others. The record pointers
// handed out point into the array, so a later addition or removal can make them stale.
const Name_Z& ActionHelperNodeName() {
    static const Name_Z name("ACTIONHELPER");
    return name;
}

bool ActionHelperSameOffset(const Vec3f& a, const Vec3f& b) {
    return std::fabs(a.x - b.x) < 0.000001f && std::fabs(a.y - b.y) < 0.000001f && std::fabs(a.z - b.z) < 0.000001f;
}

// The node is root or lies below it.
bool ActionHelperBelow(const Node_Z* node, const Node_Z* root) {
    for (const Node_Z* n = node; n; n = n->GetParent())
        if (n == root) return true;
    return false;
}
}  // namespace

ActionHelper_G::ActionHelper_G() { Current = this; }

ActionHelper_G::~ActionHelper_G() {
    // A manager made later may already have taken Current, so only the one still registered clears
    // it.
    if (Current == this) Current = nullptr;
    ArrayInfos.Flush();
    ParseStack.Flush();
}

void ActionHelper_G::Reset() {
    ArrayInfos.Flush();
    ParseStack.Flush();
}

bool ActionHelper_G::Minimize() {
    Reset();
    return true;
}

void ActionHelper_G::SharedDataInit(const Game_ZHdl& game) {
    GameHdl = game;
    const Game_Z* g = game;
    const World_Z* world = g ? static_cast<const World_Z*>(g->World) : nullptr;
    if (world) ParseHierarchy(world->Root, false);
}

void ActionHelper_G::StreamDone(const Game_ZHdl&, const Node_ZHdl& node) { ParseHierarchy(node, false); }

void ActionHelper_G::StreamRemoving(const Game_ZHdl&, const Node_ZHdl& node) {
    ParseHierarchy(node, true);
    // Every other prompt on a node of the hierarchy (an item's) goes too: its node is about to be
    // freed.
    const Node_Z* root = node;
    if (!root) return;
    // Goes backwards so that a removal disturbs only slots already visited. A prompt whose node no
    // longer resolves goes as well, since it has no parents left to climb.
    for (s32 i = ArrayInfos.GetSize() - 1; i >= 0; --i) {
        const Node_Z* n = ArrayInfos[i].GetNode();
        if (!n || ActionHelperBelow(n, root)) ArrayInfos.Remove(i);
    }
}

ActionHelperInfos* ActionHelper_G::GetActionHelper(const Node_Z* node, const Vec3f& offset) {
    if (!node) return nullptr;
    for (s32 i = 0; i < ArrayInfos.GetSize(); ++i)
        if (ArrayInfos[i].GetNode() == node && ActionHelperSameOffset(ArrayInfos[i].Offset, offset)) return &ArrayInfos[i];
    return nullptr;
}

ActionHelperInfos* ActionHelper_G::AddActionHelper(const ActionHelperInfos& info) {
    const Node_Z* node = info.GetNode();
    if (!node) return nullptr;
    if (ActionHelperInfos* same = GetActionHelper(node, info.Offset)) {
        // Only the button flag is taken over. The kept prompt retains its timers, Hidden flag,
        // bone and mission, so parsing a hierarchy twice neither doubles a prompt nor restarts its
        // sparkles.
        same->ShowButton = info.ShowButton;
        return same;
    }
    const s32 at = ArrayInfos.Add(info);
    return at >= 0 ? &ArrayInfos[at] : nullptr;
}

ActionHelperInfos* ActionHelper_G::GetActionHelper(const Node_Z* node) {
    if (!node) return nullptr;
    for (s32 i = 0; i < ArrayInfos.GetSize(); ++i)
        if (ArrayInfos[i].GetNode() == node) return &ArrayInfos[i];
    return nullptr;
}

void ActionHelper_G::HideAllHelpersOnNode(Node_Z* node, BoneNode_Z* bone, bool hide) {
    ++Calls;
    if (!node) return;
    for (s32 i = 0; i < ArrayInfos.GetSize(); ++i) {
        ActionHelperInfos& p = ArrayInfos[i];
        if (p.GetNode() != node || (bone && p.Bone != bone)) continue;
        p.Hidden = hide ? 1 : 0;
    }
}

bool ActionHelper_G::AreHelpersHidden(const Node_Z* node, const BoneNode_Z* bone) const {
    bool found = false;
    for (s32 i = 0; i < ArrayInfos.GetSize(); ++i) {
        const ActionHelperInfos& p = ArrayInfos[i];
        if (!node || p.GetNode() != node || (bone && p.Bone != bone)) continue;
        if (!p.Hidden) return false;
        found = true;
    }
    // Without a matching prompt the answer is false, so a node that has no prompt does not count
    // as hidden.
    return found;
}

// Each stack entry is the first node of a sibling list still to be walked. The inner loop follows
// GetNext along the list and pushes each node's first son. With sons A and B under root and C
// under A, the walk pops A, pushes C, visits B, then pops C. The root's own name is not tested,
// only those of the nodes below it.
void ActionHelper_G::ParseHierarchy(const Node_ZHdl& rootHdl, bool removing) {
    const Node_Z* root = rootHdl;
    if (!root || !root->GetHeadSon()) return;
    ParseStack.Empty();
    if (ParseStack.Add(root->GetHeadSon()) < 0) return;
    while (ParseStack.GetSize() > 0) {
        Node_Z* first = ParseStack[ParseStack.GetSize() - 1];
        ParseStack.Remove(ParseStack.GetSize() - 1);
        for (Node_Z* node = first; node; node = node->GetNext()) {
            if (Node_Z* son = node->GetHeadSon())
                if (ParseStack.Add(son) < 0) {
                    // No memory for the walk: what is left of the hierarchy is not visited.
                    ExceptionFonc_Z("ParseStack", __FILE__, __LINE__, "ActionHelper: no memory to walk the hierarchy");
                    ParseStack.Empty();
                    return;
                }
            if (!(node->GetName() == ActionHelperNodeName())) continue;
            if (removing) {
                for (s32 i = 0; i < ArrayInfos.GetSize(); ++i)
                    if (ArrayInfos[i].GetNode() == node) {
                        // Takes out the node's first prompt only; others at different offsets are
                        // left to the sweep in StreamRemoving.
                        ArrayInfos.Remove(i);
                        break;
                    }
                continue;
            }
            ActionHelperInfos info;
            info.Node = Node_ZHdl(node->GetHandle());
            info.ShowButton = EXT_Getparameter(node, "WITHACTION", nullptr, -1, nullptr, nullptr) ? 1u : 0u;
            AddActionHelper(info);
        }
    }
    ParseStack.Empty();
}

void ActionHelper_G::DropLostNodes() {
    for (s32 i = ArrayInfos.GetSize() - 1; i >= 0; --i)
        if (!ArrayInfos[i].GetNode()) ArrayInfos.Remove(i);
}

void ActionHelper_G::Update(f32 dt) {
    DropLostNodes();
    for (s32 i = 0; i < ArrayInfos.GetSize(); ++i) ArrayInfos[i].Update(dt);
}
