// CameraStream_Z: streaming around a player viewport's camera.
#include "Engine/Scene/CameraManips_Z.h"

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/GameManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void CameraStream_Z::Update(f32) {
    if (!gData.MainRdr || !gData.GameMgr || Viewport < 0 || Viewport >= Renderer_Z::NbViewports) return;
    const Viewport_Z& vp = gData.MainRdr->Viewports[Viewport];
    const Node_Z* cam = vp.GetCamera();
    if (!cam || !vp.GetWorld().IsValid()) return;
    if (Game_Z* g = gData.GameMgr->GetGame(gData.GameMgr->GetGameIdByWorld(vp.GetWorld())))
        g->Stream(cam->GetWorldTranslation(), Agent_ZHdl(), 0);
}
