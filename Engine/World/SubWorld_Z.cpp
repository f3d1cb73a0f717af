// SubWorld_Z: making a sub-world live in a game's world, and taking it out again.
#include "Engine/World/SubWorld_Z.h"

#include <cstdio>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

f32 SubWorld_Z::SubWorldDisplayScale = 0.5f;
s32 SubWorld_Z::SubWorldDisplayID = 0;
bool SubWorld_Z::SubWorldDisplaySelection = false;

namespace {
// The leaf's node when the leaf can live in the world: its node resolves and is in a tree, or its
// parent resolves to hang it under. A leaf whose parent is missing is reported once and left out
// (its node stays hidden).
Node_Z* LiveNode(SubWorldLeaf_Z& leaf, const char* name) {
    Node_Z* node = leaf.Node;
    if (!node) return nullptr;
    if (node->GetParent() || leaf.Parent.IsValid()) return node;
    if (!leaf.ParentReported) {
        leaf.ParentReported = true;
        char message[160];
        std::snprintf(message, sizeof message, "SubWorld %s: a leaf's parent node does not resolve, the leaf stays out",
                      name);
        ExceptionFonc_Z("Parent.IsValid()", "SubWorld_Z", __LINE__, message);
    }
    return nullptr;
}
}  // namespace

void SubWorld_Z::UnHide(const Game_ZHdl& gameHdl) {
    Game_Z* game = gameHdl;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    for (s32 i = 0; i < Animations.GetSize(); ++i) world->AddAnimation(Animations[i]);
    for (s32 i = 0; i < Leaves.GetSize(); ++i) {
        SubWorldLeaf_Z& leaf = Leaves[i];
        Node_Z* node = LiveNode(leaf, GetDebugName());
        if (!node) continue;
        if (!node->GetParent()) {
            static_cast<Node_Z*>(leaf.Parent)->AddSon(leaf.Node, true, false);
            if (!node->GetParent()) continue;  // refused (and reported) by the tree
            node->UnHide(true);
            node->DisableFlag(NODE_SUBWORLD_REMOVED, true);
        } else {
            node->DisableFlag(NODE_HIDDEN | NODE_SUBWORLD_REMOVED, true);
        }
        world->NoClippingRoot(leaf.Node, true);
    }
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (AnimFrame_Z* a = Animations[i]) a->ResetAnim();
    for (s32 i = 0; i < Leaves.GetSize(); ++i)
        if (Node_Z* node = Leaves[i].Node; node && node->GetParent())
            node->SetLighting(node->GetUpperDLight(), node->GetUpperHFog(), true);
    for (s32 i = 0; i < Leaves.GetSize(); ++i) {
        Node_Z* node = Leaves[i].Node;
        if (!node || !node->GetParent()) continue;
        game->InitAgent(node, true, false);
        if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->StreamDone(gameHdl, Leaves[i].Node);
    }
}

void SubWorld_Z::Remove(const Game_ZHdl& gameHdl) {
    Game_Z* game = gameHdl;
    const bool packed = gGlobals.ClassMgr && gGlobals.ClassMgr->IsBigFileRead();
    for (s32 i = 0; i < Leaves.GetSize(); ++i) {
        Node_Z* node = Leaves[i].Node;
        if (!node) continue;
        if (game) game->ReleaseAgent(node, true, false);
        node->EnableFlag(NODE_SUBWORLD_REMOVED, true);
        if (packed) {
            node->Remove(true, true);
            Leaves[i].Node = Node_ZHdl();
        }
    }
    if (packed) Animations.Empty();
}
