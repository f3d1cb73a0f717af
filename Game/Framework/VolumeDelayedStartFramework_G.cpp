// VolumeDelayedStart_G and VolumeDelayedStartMove_G: what they ask of the players and the game
// script manager (the player ids, the main players, the saved health, the state of a waiting
// player).
#include "Game/Missions/Volumes/VolumeDelayedStartMove_G.h"

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Framework/ScriptManager_G.h"

s32 VolumeDelayedStart_G::PlayerIdOf(const Agent_ZHdl& agent) {
    auto* player = dynamic_cast<Player_G*>(agent.GetPtr());
    if (!player || !player->HasFlag(KIND_PLAYER)) return -1;
    if (!dynamic_cast<CreaturesMove_G*>(player->GetObjectMove().GetPtr())) return -1;
    const s32 id = player->GetPlayerId();
    if (id >= 0 && id < VOLUME_MAX_PLAYERS) return id;
    ReportBadPlayerId(id);
    return -1;
}

void VolumeDelayedStartMove_G::Update(f32) {
    VolumeDelayedStart_G* owner = GetOwner();
    if (!owner || !owner->AnyInside()) {
        Deactivate();
        return;
    }
    ScriptManager_G* scripts = ScriptManager_G::Get();
    for (s32 id = 0; id < VOLUME_MAX_PLAYERS; ++id) {
        // A served entry may remove the volume (a mission that unloads it): look again each time.
        owner = GetOwner();
        if (!owner) return;
        if (!owner->IsInside(id)) continue;
        Player_G* player = scripts ? scripts->GetMainPlayer(id) : nullptr;
        if (!player) {
            owner->ClearInside(id);
            continue;
        }
        TestDelayedStart(player);
    }
}

void VolumeDelayedStartMove_G::TestDelayedStart(Player_G* player) {
    VolumeDelayedStart_G* owner = GetOwner();
    auto* move = player ? dynamic_cast<CreaturesMove_G*>(player->GetObjectMove().GetPtr()) : nullptr;
    if (!owner || !move) return;
    const MOVE_STATES state = move->GetCurrentState();
    const u32 flags = state >= 0 && state < MOVE_STATE_COUNT ? g_StateInfos[state].Flags : 0u;
    if (flags & STATE_FLAG_HURT) return;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (scripts && scripts->GetPlayerSave().IsPlayerDead()) return;
    if (state == CHECKPOINT) return;
    if (!owner->IsInactiveWhileJumping()) return;
    if (flags & STATE_FLAG_JUMP) {
        if (PST_DoesImpactHeight(move)) return;  // this jump ends in a fall impact
        if (move->GroundWork2 >= 0.5f * player->GetPersoHeight()) return;
    }
    const s32 id = player->GetPlayerId();
    owner->DelayedEntering(Agent_ZHdl(player->GetHandle()));
    // The reaction may have removed the volume.
    if (VolumeDelayedStart_G* still = GetOwner()) still->ClearInside(id);
}
