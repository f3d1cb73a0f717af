// CameraEngine_Z: the viewport record a camera driver reaches.
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
// Looks up the world and camera node of the main renderer's viewport that a camera engine's index
// selects; without a renderer or a valid index, the getters return references to these constants,
// which outlive the call.
const World_ZHdl NoWorld;
const Node_ZHdl NoNode;

const Viewport_Z* ViewportOf(s32 index) {
    const Renderer_Z* r = gData.MainRdr;
    if (!r || index < 0 || index >= Renderer_Z::NbViewports) return nullptr;
    return &r->Viewports[index];
}
}  // namespace

const World_ZHdl& CameraEngine_Z::GetWorld() const {
    const Viewport_Z* vp = ViewportOf(Viewport);
    return vp ? vp->GetWorld() : NoWorld;
}

const Node_ZHdl& CameraEngine_Z::GetCameraNode() const {
    const Viewport_Z* vp = ViewportOf(Viewport);
    return vp ? vp->GetCamera() : NoNode;
}
