// ParticlesData_Z: the distance fade of an instance into the draw context's object alpha.
#include "Engine/Anim/ParticlesData_Z.h"

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Node_Z.h"

// Full up to the far distance (FarFade x distance scale x node scale x the renderer's particle
// fade distance), gone one unit further; invisible nearer than the near distance (NearFade x the
// scales), whole one unit further. The near test runs only when the far fade left it whole. An
// instance drawn without a node has no distance: only its colour's alpha counts.
void ParticlesData_Z::Draw(DrawInfo_Z& di) {
    const f32 alpha = DfltColor.a;
    if (FarFade == 0.0f && NearFade == 0.0f && alpha >= 1.0f) return;
    f32 f = 1.0f;
    const Node_Z* node = di.CurNode;
    if (node && node->GetWorldMatrixPtr()) {
        const Vec3f t = node->GetWorldMatrix().GetMatrixTrans();
        const f32 dx = di.CamPos.x - t.x, dy = di.CamPos.y - t.y, dz = di.CamPos.z - t.z;
        const f32 dist = Sqrt(dx * dx + dy * dy + dz * dz);
        const f32 k = di.DistScale * node->GetWorldScale();
        if (FarFade != 0.0f) f = Clamp(1.0f - (dist - FarFade * k * di.ParticlesFadeDist), 0.0f, 1.0f);
        if (f >= 1.0f && NearFade != 0.0f) f = Clamp(dist - NearFade * k, 0.0f, 1.0f);
    }
    di.Alpha = f * alpha;
}
