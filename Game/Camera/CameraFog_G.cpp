// CameraMove_G: the fog and the camera effects of the frame. The fog follows the camera through
// its controller (CamFog_C); the particle effects attached to the camera agent (rain and the like)
// pause while the camera looks into a camera-effect volume.
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"
#include "Game/Camera/CameraQueryZone.h"

using namespace CameraMath;

namespace {

// The agent flag of a camera-effect volume, and the surface mask of its volume test.
constexpr u32 kFxVolumeAgentFlag = 0x10000;
constexpr u64 kFxVolumeMask = 0x0000000400000000ull;
constexpr s32 kFxMaxHits = 8;

}  // namespace

void CameraMove_G::UpdateFog(f32 dt) { Fog.UpdateRay(GetWorld(), GetCameraNode(), dt); }

void CameraMove_G::UpdateFX(f32 dt) {
    CameraEngine_Z::UpdateFX(dt);
    FxTimer -= dt;
    Node_Z* node = GetCameraNode();
    if (!node) return;
    const Object_Z* o = node->GetObject();
    const Camera_Z* cam = o && o->GetType() == OBJ_CAMERA ? static_cast<const Camera_Z*>(o) : nullptr;
    const Vec3f eye = node->GetWorldTranslation();
    const Vec3f view = Unit((cam ? cam->GetTarget() : eye) - eye);
    const Vec3f probe = eye + view * 3.0f;
    if (!gCamFogHooks.CameraFxVolumeCount || gCamFogHooks.CameraFxVolumeCount() <= 0) return;
    if (FxTimer > 0.0f && (probe - FxProbePos).GetNorm2() <= 4.0f) return;
    FxProbePos = probe;
    FxTimer = 0.5f;
    bool inside = false;
    if (World_Z* world = GetWorld()) {
        CameraQueryZone q(world);
        ColLineResult_Z hits[kFxMaxHits];
        const s32 n = world->GetCollisions(q.Zone, Sphere_Z(probe, 1.0f), view, 0.0f, hits, kFxMaxHits, kFxVolumeMask, 0);
        for (s32 i = 0; i < n && !inside; ++i) {
            const Node_Z* hit = hits[i].Node;
            const Agent_Z* agent = hit ? static_cast<const Agent_Z*>(hit->GetAgent().GetPtr()) : nullptr;
            inside = agent && agent->HasFlag(kFxVolumeAgentFlag);
        }
    }
    FxInVolume = inside ? 1 : 0;
    CameraAgent_Z* agent = dynamic_cast<CameraAgent_Z*>(node->GetAgent().GetPtr());
    if (!agent) return;
    if (inside) agent->FxPause();
    else agent->FxResume();
}
