// Lod_Z: the per-frame draw set-up of one instance: the draw alpha from the fade distances, the
// level of detail from the distance, the fog drop and the actor's light.
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
// Clamped to [0, 1]; NaN reads as 0 (not drawn). Without branches where the processor has scalar
// maximum and minimum instructions: the distances of a frame's instances come in no order a
// branch predictor could follow.
inline f32 Clamp01(f32 v) {
#if defined(__SSE__)
    // maxss answers its second operand when either is NaN.
    const __m128 p = _mm_max_ss(_mm_set_ss(v), _mm_setzero_ps());
    return _mm_cvtss_f32(_mm_min_ss(p, _mm_set_ss(1.0f)));
#else
    const f32 p = v > 0.0f ? v : 0.0f;
    return p < 1.0f ? p : 1.0f;
#endif
}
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

    // Alpha: nothing written for an opaque instance without fades. Written as selects rather than
    // branches: the distances of a frame's instances come in no order.
    if (FadeDist != 0.0f || FarCutDist != 0.0f || NearFadeDist != 0.0f || !(instanceAlpha >= 1.0f)) {
        const f32 farAlpha = FadeDist == 0.0f ? 1.0f : Clamp01(1.0f - (dist - FadeDist * s * m));
        const f32 nearAlpha = NearFadeDist == 0.0f ? 1.0f : Clamp01(dist - NearFadeDist * s);
        // The near fade only where the far fade leaves the instance whole.
        const f32 a = farAlpha >= 1.0f ? nearAlpha : farAlpha;
        const bool cut = (FarCutDist != 0.0f) & (FarCutDist * m < dist);
        di.Alpha = cut ? 0.0f : a * instanceAlpha;
    }

    // Level: each covers twice the range of the one before, level 1 from the level distance.
    const s32 n = Levels.GetSize();
    if (n <= 1 || (flags & LODDATA_LEVEL0)) di.LodIndex = 0;
    else di.LodIndex = LevelOfRatio(dist / (di.LodDist * LodDistFactor * s), n);

    if (flags & LODDATA_NO_FOG) di.HFog = nullptr;

    // Every instance with actor data carries instance flag 0x100 (LodData_Z::SetActorData): the
    // type is checked only for those.
    if (data && (flags & LODDATA_ACTOR))
        if (LodData_Z* inst = dynamic_cast<LodData_Z*>(data))
            if (ActorData_Z* actor = inst->GetActorData()) actor->Lightning(di);
}
