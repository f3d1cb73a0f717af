// Lod_Z: the per-frame draw set-up of one instance: the draw alpha from the fade distances, the
// level of detail from the distance, the fog drop and the actor's light.
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
// Clamped to [0, 1]; NaN reads as 0 (not drawn).
inline f32 Clamp01(f32 v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

void Lod_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* data) {
    const Node_Z* node = di.CurNode;
    Vec3f pos(0.0f, 0.0f, 0.0f);
    f32 scale = 1.0f;
    if (node && node->GetWorldMatrixPtr()) {
        pos = node->GetWorldTranslation();
        scale = node->GetWorldScale();
    }
    const f32 dx = pos.x - di.CamPos.x, dy = pos.y - di.CamPos.y, dz = pos.z - di.CamPos.z;
    const f32 dist = Sqrt(dx * dx + dy * dy + dz * dz);
    const f32 s = di.InvDTang * scale;
    const f32 m = di.LodFadeDist;
    const u32 flags = data ? data->GetFlags() : 0u;
    const f32 instanceAlpha = data ? data->GetDfltColor().a : 1.0f;

    // Alpha: nothing written for an opaque instance without fades.
    if (FadeDist != 0.0f || FarCutDist != 0.0f || NearFadeDist != 0.0f || !(instanceAlpha >= 1.0f)) {
        if (FarCutDist != 0.0f && FarCutDist * m < dist) {
            di.Alpha = 0.0f;
        } else {
            f32 a = FadeDist == 0.0f ? 1.0f : Clamp01(1.0f - (dist - FadeDist * s * m));
            // The near fade only where the far fade leaves the instance whole.
            if (a == 1.0f) a = NearFadeDist == 0.0f ? 1.0f : Clamp01(dist - NearFadeDist * s);
            di.Alpha = a * instanceAlpha;
        }
    }

    // Level: each covers twice the range of the one before, level 1 from the level distance.
    const s32 n = Levels.GetSize();
    if (n <= 1 || (flags & LODDATA_LEVEL0)) di.LodIndex = 0;
    else di.LodIndex = LevelOfRatio(dist / (di.LodDist * LodDistFactor * s), n);

    if (flags & LODDATA_NO_FOG) di.HFog = nullptr;

    if (data)
        if (LodData_Z* inst = dynamic_cast<LodData_Z*>(data))
            if (ActorData_Z* actor = inst->GetActorData()) actor->Lightning(di);
}
