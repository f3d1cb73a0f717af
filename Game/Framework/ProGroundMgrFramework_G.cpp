// ProGroundMgr_G: a placed object lit by the smallest light volume around it (see
// Game/Services/ProGroundMgr_G.h).
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Services/ProGroundMgr_G.h"

void ProGroundMgr_G::LightObject(ProGroundObject_G& o, const Vec3f& p) {
    Node_Z* node = o.Node;
    if (!node) return;
    LightVolumeAgent_G* volume = nullptr;
    if (!LightVolumeAgent_G::GetSmallestLightVolume(World, &volume, Sphere_Z(p, 0.5f)) || !volume) return;
    const Node_Z* volumeNode = volume->GetNode();
    const Node_Z* parent = volumeNode ? volumeNode->GetParent() : nullptr;
    LightData_Z* light = parent ? dynamic_cast<LightData_Z*>(parent->GetObjectDatas()) : nullptr;
    if (!light) return;
    if (LodData_Z* data = dynamic_cast<LodData_Z*>(node->GetObjectDatas())) data->SetLightingData(LightData_ZHdl(light->GetHandle()));
    node->SetLight(light);
}
