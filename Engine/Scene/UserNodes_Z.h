// UserNodes_Z: the list of the nodes that carry one shared light or fog, which keeps the
// per-instance data of every one of them up to date.
//
// The list holds handles: a node deleted since it was listed yields nothing and is skipped (its
// entry stays until the object's Clean). Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

typedef DynArray_Z<Node_ZHdl, 32, 1, 1, 4> UserNodeList_Z;

// Refreshes the pair (node, datas) given, then the pair of every listed node (the node and its own
// instance data) from the last entry to the first, and lists the given node when no entry yields
// it. A pair whose node or instance data is missing, or whose data is not a Data, is passed over.
// refresh(Node_Z&, Data&) writes one pair.
template <class Data, class Refresh>
void RefreshUserNodes(UserNodeList_Z& users, Node_Z* node, ObjectDatas_Z* datas, Refresh refresh) {
    if (!node) return;
    if (Data* d = dynamic_cast<Data*>(datas)) refresh(*node, *d);
    bool listed = false;
    for (int i = users.GetSize() - 1; i >= 0; --i) {
        Node_Z* user = users[i];
        if (!user) continue;
        if (user == node) listed = true;
        if (Data* d = dynamic_cast<Data*>(user->GetObjectDatas())) refresh(*user, *d);
    }
    if (!listed) users.Add(Node_ZHdl(node->GetHandle()));
}
