// FallVolumeAgent_G: what a fall does to the player (the hit, the character's abilities and the
// difficulty), to an enemy (its CHARGE_ATTACK setting) and to a physics ball.
#include "Game/Missions/Volumes/FallVolumeAgent_G.h"

#include <cstdio>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/States/CreatureHurtTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"
#include "Game/Physics/IT_BALL.h"
#include "Game/Services/NodeSettings_G.h"

// The kind flags are tried in order, player, enemy, then ball, and the first match ends the call.
// The base class's Entering runs for players only.
void FallVolumeAgent_G::Entering(const Agent_ZHdl& agent) {
    Agent_Z* a = ZoneAgentOf(agent);
    if (!a) return;
    if (a->HasFlag(KIND_PLAYER)) {
        VolumeAgent_Z::Entering(agent);
        CreaturesMove_G* move = ZonePlayerMoveOf(a);
        auto* player = dynamic_cast<Player_G*>(a);
        if (!move || !player) return;
        // Set before the branches below, so the throw back and the ordinary fall both carry this
        // volume's kind of death.
        move->DeathType = DeathKind();
        char name[16];
        const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
        // The name is traced as its id in hexadecimal, 9 characters plus the terminator; a volume
        // without a node gives "#00000000".
        std::snprintf(name, sizeof name, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
        // With this ability the player is thrown back and returns before SetImpact and FallBack. A
        // mover of another type passes as not immune, with no damage field.
        if (player->HasFenworth()) {
            auto* pm = dynamic_cast<PlayerMove_G*>(move);
            if (ThrowBack(move, pm && pm->CatchImmune, pm ? &pm->ImpactDamage : nullptr))
                MissionManager_G::TraceVolume("FALLTHROWBACK", name);
            return;
        }
        MissionManager_G::TraceVolume("FALL", name);
        // 0 points on the easiest level, up to 4 on the hardest.
        player->SetImpact(StateHurt::Difficulty());
        // Only the presence of the PIPE setting matters, so no value is read from it.
        const bool pipe = EXT_Getparameter(static_cast<Node_Z*>(GetNode().GetPtr()), "PIPE", nullptr, -1, nullptr, nullptr) != 0;
        FallBack(move, pipe);
        return;
    }
    if (a->HasFlag(KIND_ENEMY)) {
        const auto* enemy = dynamic_cast<Enemies_G*>(a);
        CreaturesMove_G* move = ZoneCreatureMoveOf(a);
        if (!enemy || !enemy->ChargeAttack || !move) return;
        // Raised before the state is forced, so the flag is already set when IMPACTENEMIES begins.
        move->EventFlags |= FALL_VOLUME_HIT_ENEMY;
        move->ForceCurrentState(IMPACTENEMIES);
        return;
    }
    if (a->HasFlag(KIND_PHYSICS_BALL)) {
        StartAnims();
        if (auto* ball = dynamic_cast<IT_BALL*>(a)) ball->Teleport();
    }
}
