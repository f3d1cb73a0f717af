// CameraEngine_Z: the viewport accessors, marking, activation and the camera's effects.
#include "Engine/Scene/CameraEngine_Z.h"

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CameraManips_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Resolves the driven viewport by index on each call and places the camera's particle effects in
// front of it. The accessors return references, so these static null handles stand in when there
// is no viewport. UpdateFX finds the camera through the same accessors and gives every particle
// effect of its agent one shared position and rotation.
const World_ZHdl s_NoWorld;
const Node_ZHdl s_NoNode;
}  // namespace

Viewport_Z* CameraEngine_Z::GetViewport() const { return GetCameraViewport(Viewport); }

const World_ZHdl& CameraEngine_Z::GetWorld() const {
    const Viewport_Z* vp = GetViewport();
    return vp ? vp->GetWorld() : s_NoWorld;
}

const Node_ZHdl& CameraEngine_Z::GetCameraNode() const {
    const Viewport_Z* vp = GetViewport();
    return vp ? vp->GetCamera() : s_NoNode;
}

bool CameraEngine_Z::MarkHandles() {
    // A false from the base ends the marking here, before Mover and Game are reached.
    if (!Manipulator_Z::MarkHandles()) return false;
    if (LodMove_Z* m = Mover) m->MarkHandles();
    if (Game_Z* g = Game) g->MarkHandles();
    return true;
}

void CameraEngine_Z::ActionOnActivate() {
    if (Viewport_Z* vp = GetViewport()) vp->UpdateFrustrum();
}

void CameraEngine_Z::UpdateFX(f32 dt) {
    if (dt == 0.0f) return;
    Node_Z* node = GetCameraNode();
    if (!node) return;
    const Camera_Z* cam = dynamic_cast<const Camera_Z*>(node->GetObject());
    CameraAgent_Z* agent = dynamic_cast<CameraAgent_Z*>(node->GetAgent().GetPtr());
    if (!cam || !agent) return;
    // A point above the line of sight, four units beyond the near plane: on the bottom plane of
    // the view, straight above the point 3 units past the near clip.
    const Vec3f v(0.0f, 0.0f, cam->GetNearClip() + 3.0f);
    const Vec3f u = VEC3F_FRONT;
    const Vec3f n(cam->Frustrum.Planes.CamPlanes[FRUSTRUM_BOTTOM]);
    const f32 un = u * n;
    // The normal is divided by un next, so a plane parallel to the front axis has to be left out.
    if (un == 0.0f) return;
    // n / un has a dot product of 1 with u whatever the slope of the plane. With u = (0, 0, 1) and
    // n = (0, 0.8, 0.6), v moves by (0, 1.33, 1).
    const Vec3f p = v + n / un;
    const Vec3f pos = node->GetWorldMatrix() * p + Vec3f(0.0f, 2.0f, 0.0f);
    Vec3f d = cam->GetPosition() - pos;
    // Within about 0.001 units of the camera there is no usable direction to turn toward.
    if (d.GetNorm2() <= 1e-6f) return;
    d.Normalize();
    // Height is left out, so the effects turn with the camera's heading but not with its pitch.
    const f32 yaw = O_Atan2(d.x, d.z);
    const Quat halfTurn(0.0f, 0.0f, 0.0f, 1.0f);
    const Quat rot = halfTurn * Quat(yaw, Vec3f(0.0f, -1.0f, 0.0f));
    const DynArray_Z<ParticlesAgent_ZHdl, 8, 1, 1, 4>& effects = agent->GetEffects();
    for (s32 i = 0; i < effects.GetSize(); ++i)
        if (ParticlesAgent_Z* fx = dynamic_cast<ParticlesAgent_Z*>(effects[i].GetPtr())) fx->SetPosAndRot(pos, rot);
}
