// The distance fade shared by the generic Draw of meshes and rot-shapes.
#include "Engine/Scene/DrawFade_Z.h"

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

namespace {
f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

void ComputeDrawAlpha(DrawInfo_Z& di, const ObjectDatas_Z* data, f32 fade, f32 nearDist, f32 farDist) {
    const f32 instanceAlpha = data ? data->GetDfltColor().a : 1.0f;
    if (fade == 0.0f && farDist == 0.0f && nearDist == 0.0f && instanceAlpha >= 1.0f) return;
    const Node_Z* node = di.CurNode;
    const Vec3f pos = node ? node->GetWorldTranslation() : Vec3f(0, 0, 0);
    const f32 dx = pos.x - di.CamPos.x, dy = pos.y - di.CamPos.y, dz = pos.z - di.CamPos.z;
    const f32 dist = Sqrt(dx * dx + dy * dy + dz * dz);
    const f32 k = di.DistScale * (node ? node->GetWorldScale() : 1.0f);
    const f32 f = di.DistFactor;
    // The cut-off uses the distance factor alone: neither the distance scale nor the node's scale
    // moves it.
    if (farDist != 0.0f && f * farDist < dist) {
        di.Alpha = 0.0f;
        return;
    }
    // With a fade distance of 50 and k * f equal to 1, a distance of 50.25 gives 0.75 and 51 gives
    // 0.
    f32 a = fade == 0.0f ? 1.0f : Clamp01(1.0f - (dist - fade * k * f));
    // The near fade applies only where the far fade is still full. With k = 1 and nearDist = 2, a
    // distance of 2.4 gives 0.4.
    if (a >= 1.0f) a = nearDist == 0.0f ? 1.0f : Clamp01(dist - k * nearDist);
    di.Alpha = a * instanceAlpha;
}
