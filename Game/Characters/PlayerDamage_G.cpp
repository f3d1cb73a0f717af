// Player_G: impacts, the life items' pick-up rule and the looping sounds (see the header).
#include "Game/Characters/Player_G.h"

namespace {
// The looping sounds a player stops, in order.
constexpr s32 kLoopingSounds[] = {91, 93, 92, 47, 42, 43, 44, 45, 46, 3, 35, 96, 8};
constexpr f32 LOW_HEALTH_RATIO = 0.25f;
}  // namespace

s32 Player_G::SetImpact(s32 amount) {
    if (gPlayerHooks.GetNbPlayer && gPlayerHooks.GetNbPlayer() > 1) return 0;
    if (HasFenworth()) return 0;
    if (gPlayerHooks.IsInvincible && gPlayerHooks.IsInvincible()) return 0;
    if (gPlayerHooks.InteractionsFrozen && gPlayerHooks.InteractionsFrozen()) return 0;
    if (!gPlayerHooks.DecreaseHealth || !gPlayerHooks.GetHealth || !gPlayerHooks.GetHealthMax) return 0;
    gPlayerHooks.DecreaseHealth(amount);
    const s32 max = gPlayerHooks.GetHealthMax();
    // A record without a positive maximum has no low-health ratio.
    if (max > 0 && static_cast<f32>(gPlayerHooks.GetHealth()) / static_cast<f32>(max) <= LOW_HEALTH_RATIO &&
        gPlayerHooks.WantGroupDialog)
        gPlayerHooks.WantGroupDialog(this, "NRJ_LOW");
    return 1;
}

bool Player_G::CantPickUpObject(const Name_Z& item) const {
    static constinit Name_Z kLife("IT_LIFE");
    static constinit Name_Z kLifeFull("IT_LIFEFULL");
    static constinit Name_Z kLifePipe("IT_LIFE_PIPE");
    if (!gPlayerHooks.GetHealth || !gPlayerHooks.GetHealthMax) return false;
    if (gPlayerHooks.GetHealth() < gPlayerHooks.GetHealthMax()) return false;
    return item == kLife || item == kLifeFull || item == kLifePipe;
}

void Player_G::StopLoopingSounds() {
    for (const s32 id : kLoopingSounds) StopSound(id);
}
