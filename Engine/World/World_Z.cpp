// World_Z: node lookup by name.
#include "Engine/World/World_Z.h"

static Node_ZHdl FindNode(const Node_ZHdl& from, const Name_Z& name) {
    for (Node_ZHdl n = from; n.IsValid(); n = n->NextBrother) {
        if (n->GetName() == name) return n;
        Node_ZHdl found = FindNode(n->FirstSon, name);
        if (found.IsValid()) return found;
    }
    return Node_ZHdl();
}

Node_ZHdl World_Z::GetNodeByName(const Name_Z& name) {
    Node_Z* root = Root;
    if (!root) return Node_ZHdl();
    if (root->GetName() == name) return Root;
    return FindNode(root->FirstSon, name);
}
