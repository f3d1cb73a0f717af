// InGameObjectsGC_Z: the console's drawing of a HUD 3D object in its own piece of the screen.
#include "Engine/Wii/InGameObjectsGC_Z.h"

#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GX.h"

void InGameObjectsGC_Z::Draw(const Viewport_Z* vp) {
    if (!IsActive() || !vp) return;
    auto* r = dynamic_cast<GCRenderer_Z*>(vp->GetRenderer());
    Camera_Z* cam = GetCamera();
    Node_Z* camNode = CameraNode;
    if (!r || !cam || !camNode) return;
    s32 x, y, w, h;
    f32 hratio, vratio, xscale, yscale;
    if (!GetInGameVpDrawParams(vp, x, y, w, h, hratio, vratio, xscale, yscale)) return;
    // Near and far come from the camera, whose setters keep them positive and ordered.
    const f32 nearDist = cam->GetNearClip(), farDist = cam->GetFarClip();
    if (!(farDist > nearDist) || !(hratio > 0.0f) || !(vratio > 0.0f)) return;

    GXDrawDone();
    r->ClearZBuffer(x, y, w, h);
    cam->UpdateObject(camNode, nullptr);
    r->SetWorldToCam(cam->GetInvMatrix(gData.MatrixBuffer ? gData.MatrixBuffer->CurrentBuffer : 0));
    Mtx44 p = {};
    p[0][0] = 1.0f / hratio;
    p[1][1] = 1.0f / vratio;
    p[2][2] = -nearDist / (farDist - nearDist);
    p[2][3] = -(farDist * nearDist) / (farDist - nearDist);
    p[3][2] = -1.0f;
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetViewport(f32(x), f32(y), f32(w), f32(h), 0.0f, 1.0f);
    GXSetScissor(u32(x), u32(y), u32(w), u32(h));
    r->DrawState(DS_DEFAULT);

    InGameObjects_Z::Draw(vp);

    GXSetProjection(r->Projection, GX_PERSPECTIVE);
    r->RestoreViewport();
}
