// NodeWalk_Z: visits every node below a top node (not the top itself), depth first, with an
// explicit stack of pending sibling chains, so that deep or bushy trees never recurse. A node's
// sons are queued before the node is visited, so the visit may read but must not unlink them.
// Answers false when the stack could not grow (out of memory): the nodes visited so far stay
// visited, the rest are left. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

template <typename Visit>
bool NodeWalkBelow_Z(const Node_Z* top, Visit&& visit) {
    if (!top) return true;
    DynPtrArray_Z<Node_Z*, 64, 4> chains;
    Node_Z* cur = top->GetHeadSon();
    while (cur || chains.GetSize() > 0) {
        if (!cur) {
            const u32 last = chains.GetSize() - 1;
            cur = chains[last];
            chains.SetSize(last, true);
            continue;
        }
        if (Node_Z* son = cur->GetHeadSon())
            if (chains.Add(son) == ~0u) return false;
        visit(cur);
        cur = cur->GetNext();
    }
    return true;
}
