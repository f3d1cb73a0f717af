// LightVolAnimatedAgent_Z: the registration that lights the node from its light volume.
#include "Game/Creatures/LightVolAnimatedAgent_Z.h"

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Creatures/GuardHooks_G.h"

namespace {
constexpr f32 LightVolRadius = 0.3f;
constexpr f32 LightVolRaise = 0.15f;
constexpr f32 LightVolBlend = 10.0f;
}  // namespace

void LightVolAnimatedAgent_Z::RegisterWithGame(Game_ZHdl& game) {
    AnimatedAgent_Z::RegisterWithGame(game);
    TakeLightFromVolume();
}

void LightVolAnimatedAgent_Z::TakeLightFromVolume() {
    // Cleared first, so that a registration without a node, game or volume does not keep the
    // pointer chosen last time.
    LightVolume = nullptr;
    Node_Z* node = GetNode();
    Game_Z* g = static_cast<Game_Z*>(GetGame());
    if (node && g && gGuardHooks.GetSmallestLightVolume) {
        // Raised by 0.15 with a radius of 0.3, the sphere reaches from 0.15 below the node's
        // origin to 0.45 above it.
        const Sphere_Z sphere(node->GetWorldTranslation() + Vec3f(0, LightVolRaise, 0), LightVolRadius);
        LightVolume = gGuardHooks.GetSmallestLightVolume(static_cast<World_Z*>(g->World), sphere);
    }
    // Cleared whether or not a volume was found, so the request does not outlast this one attempt.
    DisableKindFlag(KIND_LIGHT_REQUEST);
    if (LightVolume && node && gGuardHooks.SetVolumeLight) gGuardHooks.SetVolumeLight(node, LightVolume, LightVolBlend);
}
