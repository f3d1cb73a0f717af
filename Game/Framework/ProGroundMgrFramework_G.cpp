// ProGroundMgr_G: a placed object lit by the smallest light volume around it, and the frame's trace
// line (see Game/Services/ProGroundMgr_G.h).
#include <cmath>
#include <cstdio>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Services/ProGroundMgr_G.h"
#include "Platform/VI/VI.h"

// Takes the light from the parent of the volume's node, not from the volume itself. Any missing
// link in that chain returns early and leaves the object's present light as it was.
void ProGroundMgr_G::LightObject(ProGroundObject_G& o, const Vec3f& p) {
    Node_Z* node = o.Node;
    if (!node) return;
    LightVolumeAgent_G* volume = nullptr;
    if (!LightVolumeAgent_G::GetSmallestLightVolume(World, &volume, Sphere_Z(p, 0.5f)) || !volume) return;
    const Node_Z* volumeNode = volume->GetNode();
    const Node_Z* parent = volumeNode ? volumeNode->GetParent() : nullptr;
    LightData_Z* light = parent ? dynamic_cast<LightData_Z*>(parent->GetObjectDatas()) : nullptr;
    if (!light) return;
    // Level-of-detail data keeps its own light handle, so it is set besides the node's light.
    if (LodData_Z* data = dynamic_cast<LodData_Z*>(node->GetObjectDatas())) data->SetLightingData(LightData_ZHdl(light->GetHandle()));
    node->SetLight(light);
}

// Counts the placed objects and finds the farthest from the camera. With none placed the line
// reports 0 and 0.0000.
void ProGroundMgr_G::TraceStep() const {
    if (!gFrameTraceSink) return;
    s32 placed = 0;
    f32 farthest2 = 0.0f;
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        const ProGroundObject_G& o = LinkedObjects[i];
        if (!o.Placed) continue;
        ++placed;
        // Distances are compared squared, which leaves one square root for the end: an offset of
        // (3, 0, 4) gives 25 and prints as 5.0000.
        const Vec3f d = o.Pos - CameraPos;
        const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (d2 > farthest2) farthest2 = d2;
    }
    char line[FRAME_TRACE_LINE_MAX];
    std::snprintf(line, sizeof line, "%u GROUND %d %.4f", static_cast<unsigned>(VIGetRetraceCount()), static_cast<int>(placed),
                  static_cast<double>(std::sqrt(farthest2)));
    gFrameTraceSink(line);
}
