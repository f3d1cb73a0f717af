// Viewport_Z: the camera's frustum rebuilt from the viewport's size and the camera.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"

void Viewport_Z::UpdateFrustrum() {
    Node_Z* node = Camera;
    Camera_Z* cam = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
    if (!cam) return;
    const f32 t = O_Tan(0.5f * cam->GetFov());
    if (!(W > 0 && H > 0 && t > 0.0f)) {
        // No infinite tangent and no division by a zero size reaches the planes.
        ExceptionFonc_Z("Tang>0.f", __FILE__, __LINE__, "UpdateFrustrum: empty viewport or field of view");
        return;
    }
    const f32 ratio = (f32(W) / f32(H)) / (4.0f / 3.0f);
    const f32 tx = W > H ? t * ratio : 2.0f * t * ratio;
    const f32 ty = t / (4.0f / 3.0f);
    const f32 wtx = tx * 4000.0f / f32(W), wty = ty * 4000.0f / f32(W);

    Frustrum_Z& f = cam->Frustrum;
    f.WorldMatrix = node->GetWorldMatrix();
    f.Position = f.WorldMatrix.GetMatrixTrans();
    f.Dir = cam->GetDir();
    Vec3f side = f.Dir ^ VEC3F_UP;
    side.Normalize();
    f.Up = side ^ f.Dir;
    f.Up.Normalize();
    f.Planes.BuildFrustrum(f.WorldMatrix, f.Position, tx, ty, f.Near, f.Far);
    f.Planes2.BuildFrustrum(f.WorldMatrix, f.Position, wtx, wty, f.Near, f.Far);
    cam->SetOccludedFarClip(f.Far);

    const Vec3f dirs[4] = {Vec3f(-tx, ty, 1.0f), Vec3f(-tx, -ty, 1.0f), Vec3f(tx, -ty, 1.0f), Vec3f(tx, ty, 1.0f)};
    for (s32 i = 0; i < 4; ++i) {
        Vec3f c;
        f.WorldMatrix.MulWithoutTrans(dirs[i], c);
        f.Corners[i] = f.Position + c * f.Near;
        f.Corners[4 + i] = f.Position + c * f.Far;
    }
    f.FarHalfWidth = 0.5f * (f.Corners[4] - f.Corners[7]).GetNorm();
    f.FarHalfHeight = 0.5f * (f.Corners[5] - f.Corners[6]).GetNorm();
    f.BoxFar = f.Far;
    f.BoxMin = f.BoxMax = f.Corners[0];
    for (const Vec3f& c : f.Corners) {
        f.BoxMin = Vec3f(Min(f.BoxMin.x, c.x), Min(f.BoxMin.y, c.y), Min(f.BoxMin.z, c.z));
        f.BoxMax = Vec3f(Max(f.BoxMax.x, c.x), Max(f.BoxMax.y, c.y), Max(f.BoxMax.z, c.z));
    }
    f.Center = (f.BoxMin + f.BoxMax) * 0.5f;
    f.RadiusSq = 0.0f;
    for (const Vec3f& c : f.Corners) f.RadiusSq = Max(f.RadiusSq, (c - f.Center).GetNorm2());
    f.XZMin = Vec2f(f.BoxMin.x, f.BoxMin.z);
    f.XZMax = Vec2f(f.BoxMax.x, f.BoxMax.z);
}
