// World_Z: node lookup by name.
#include "Engine/World/World_Z.h"

Node_ZHdl World_Z::GetNodeByName(const Name_Z& name) {
    Node_ZHdl result;
    if (Node_Z* root = Root) root->GetByName(name, result, false);
    return result;
}

Node_ZHdl World_Z::GetNodeByObjectName(const Name_Z& name) {
    Node_ZHdl result;
    if (Node_Z* root = Root) root->GetByObjectName(name, result, false);
    return result;
}

void World_Z::AddManipulatorSceneDraw(const ManipulatorSceneDraw_ZHdl& manip) {
    for (s32 i = 0; i < SceneDraws.GetSize(); ++i)
        if (SceneDraws[i] == manip) return;
    SceneDraws.Add(manip);
}
