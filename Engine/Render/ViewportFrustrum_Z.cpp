// Viewport_Z: the projection values and the camera's view volume, rebuilt each frame from the
// camera's field of view and the viewport's size.
#include <algorithm>
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
constexpr f32 kFourThirds = 4.0f / 3.0f;
// The wide plane set's tangents are the viewport's scaled by this many pixels over its width.
constexpr f32 kWideSpan = 4000.0f;
}  // namespace

void Viewport_Z::UpdateFrustrum() {
    Node_Z* node = Camera;
    Camera_Z* cam = GetCameraObject();
    if (!node || !cam) return;
    const f32 w = f32(W), h = f32(H);
    const f32 t = std::tan(0.5f * cam->GetFov());
    const f32 te = std::tan(0.5f * cam->GetFovEdition());
    // Every value below divides by the height or the tangent: keep the last good frustum instead.
    if (!(w > 0.0f) || !(h > 0.0f) || !(t > 0.0f) || !std::isfinite(t) || !std::isfinite(te)) {
        ExceptionFonc_Z("W>0&&H>0&&Tang>0.f", __FILE__, __LINE__, "Invalid viewport size or camera fov");
        return;
    }
    const f32 k = Rdr ? Rdr->GetScreenRatio() / Rdr->GetXScaleFactor() : Renderer_Z::ScreenRatio / kFourThirds;

    Tang = t;
    InvDTang = te / t;
    DFov = w / (2.0f * t);
    Ratio = (w / h) / kFourThirds;
    if (w > h) {
        HSize = DFov / (Ratio * k);
        VSize = DFov / Ratio;
        HRatio = k * t * Ratio;
        VRatio = t / kFourThirds;
    } else {
        HSize = 0.5f * DFov / Ratio;
        VSize = 0.5f * DFov * k / Ratio;
        HRatio = 2.0f * t * Ratio;
        VRatio = t * k / kFourThirds;
    }
    WideHRatio = HRatio * kWideSpan / w;
    WideVRatio = VRatio * kWideSpan / w;

    Frustrum_Z& f = cam->Frustrum;
    f.WorldMatrix = node->GetWorldMatrix();
    f.Position = f.WorldMatrix.GetMatrixTrans();
    f.Dir = cam->GetDir();
    Vec3f side = f.Dir ^ Vec3f(0.0f, 1.0f, 0.0f);
    side.CNormalize();
    f.Up = side ^ f.Dir;
    f.Up.CNormalize();
    f.Planes.BuildFrustrum(f.WorldMatrix, f.Position, HRatio, VRatio, f.Near, f.Far);
    f.Planes2.BuildFrustrum(f.WorldMatrix, f.Position, WideHRatio, WideVRatio, f.Near, f.Far);
    // The occluders shorten it again later in the frame.
    cam->SetOccludedFarClip(f.Far);
    for (s32 i = 0; i < 4; ++i) SideNormals[i] = Vec3f(f.Planes.WorldPlanes[i]);

    const Vec3f dirs[4] = {Vec3f(-HRatio, VRatio, 1.0f), Vec3f(-HRatio, -VRatio, 1.0f), Vec3f(HRatio, -VRatio, 1.0f),
                           Vec3f(HRatio, VRatio, 1.0f)};
    for (s32 i = 0; i < 4; ++i) {
        Vec3f c;
        f.WorldMatrix.MulWithoutTrans(dirs[i], c);
        f.Corners[i] = f.Position + c * f.Near;
        f.Corners[4 + i] = f.Position + c * f.Far;
    }
    f.FarHalfWidth = 0.5f * (f.Corners[4] - f.Corners[7]).GetNorm();
    f.FarHalfHeight = 0.5f * (f.Corners[5] - f.Corners[6]).GetNorm();
    f.BoxFar = f.Far;

    Vec3f lo = f.Corners[0], hi = f.Corners[0];
    for (const Vec3f& c : f.Corners) {
        lo = Vec3f(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
        hi = Vec3f(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
    }
    BoxMin = f.BoxMin = lo;
    BoxMax = f.BoxMax = hi;
    f.XZMin = Vec2f(lo.x, lo.z);
    f.XZMax = Vec2f(hi.x, hi.z);
    f.Center = (lo + hi) * 0.5f;
    f.RadiusSq = 0.0f;
    for (const Vec3f& c : f.Corners) f.RadiusSq = std::max(f.RadiusSq, (c - f.Center).GetNorm2());
}
