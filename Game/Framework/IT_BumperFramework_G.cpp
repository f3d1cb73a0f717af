// IT_Bumper: the ejection's moment, read from the animation's action marker (the framework's
// script tools).
#include "Game/Items/IT_Bumper.h"

#include "Engine/Anim/Animation_Z.h"
#include "Game/Framework/GameScriptTools_G.h"

bool IT_Bumper::IsPlayerEjected() {
    PlayAnim_Z* player = GetAnimPlayer();
    const Animation_Z* ejection = GetAnimation(BUMPER_ANIM_EJECTION);
    if (!player || !ejection) return false;
    const Animation_Z* playing = player->GetLayer(0).Anim;
    if (playing != ejection) return false;
    const f32 mark = GetAnimationActionTime(ejection, player, EJECTION_MARKER);
    return mark >= 0.0f && player->GetCurTime(0) > mark;
}
