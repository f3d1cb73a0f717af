// World_Z: node lookup by name.
#include "Engine/World/World_Z.h"

Node_ZHdl World_Z::GetNodeByName(const Name_Z& name) {
    Node_ZHdl result;
    if (Node_Z* root = Root) root->GetByName(name, result, false);
    return result;
}
