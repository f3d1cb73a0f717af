// CameraOccluder_Z, CameraStream_Z, CameraUser_Z: occlusion, streaming and the far clip wheel.
#include "Engine/Scene/CameraManips_Z.h"

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

// Looks up a viewport by index and lets three small manipulators act on its camera: one refreshes
// the occlusion, one streams the world around it, one moves the far clip. Each update fetches the
// viewport again and gives up quietly when the viewport, its world or its camera is absent.
Viewport_Z* GetCameraViewport(s32 index) {
    Renderer_Z* r = gGlobals.MainRdr;
    // The index has to be below both the renderer's current count and the fixed size of the
    // Viewports table.
    if (!r || index < 0 || index >= r->GetNbViewport() || index >= Renderer_Z::NbViewports) return nullptr;
    return &r->Viewports[index];
}

void CameraOccluder_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(13);
    Viewport = -1;
}

void CameraOccluder_Z::Update(f32) {
    Viewport_Z* vp = GetCameraViewport(Viewport);
    if (!vp) return;
    // Has to come first: DoOcclusion compares the occluder's distance with the frustum's far value
    // and then narrows that frustum.
    vp->UpdateFrustrum();
    World_Z* world = vp->GetWorld();
    Node_Z* node = vp->GetCamera();
    if (!world || !node) return;
    Camera_Z* cam = dynamic_cast<Camera_Z*>(node->GetObject());
    if (!cam) return;
    if (world->HasOccluders) cam->DoOcclusion(world->ZoneOccluder);
    else cam->NoOcclusion();
}

void CameraStream_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(14);
    Viewport = -1;
}

void CameraStream_Z::Update(f32) {
    const Viewport_Z* vp = GetCameraViewport(Viewport);
    if (!vp || !gGlobals.GameMgr) return;
    const Node_Z* cam = vp->GetCamera();
    if (!cam || !vp->GetWorld().IsValid()) return;
    if (Game_Z* g = gGlobals.GameMgr->GetGame(gGlobals.GameMgr->GetGameIdByWorld(vp->GetWorld())))
        g->Stream(cam->GetWorldTranslation(), Agent_ZHdl(), 0);
}

void CameraUser_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(12);
    Pad = 0;
    Viewport = 0;
    Spare = 0;
}

void CameraUser_Z::Wheel(f32 delta) {
    const Viewport_Z* vp = GetCameraViewport(Viewport);
    if (!vp || !gGlobals.InputMgr || Pad < 0 || Pad >= gGlobals.InputMgr->GetNbDevices()) return;
    Node_Z* node = vp->GetCamera();
    Camera_Z* cam = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
    if (!cam) return;
    const f32 farDist = cam->GetFarClip() - delta / 10.0f;
    // A step that would reach 10 or less is dropped, not clamped. With delta 120, a far clip of
    // 100 becomes 88, while one of 20 stays at 20.
    if (farDist > 10.0f) cam->SetFarClip(farDist);
}
