// SASVolumeAgent_G: which agents open the airlock (the enemies' OPEN_SAS setting).
#include "Game/Missions/Volumes/SASVolumeAgent_G.h"

#include "Game/Characters/Enemies_G.h"
#include "Game/Creatures/BaseAgent_G.h"

bool SASVolumeAgent_G::OpensSas(Agent_Z* agent) {
    if (!agent || !agent->HasFlag(KIND_ENEMY)) return false;
    const auto* enemy = dynamic_cast<Enemies_G*>(agent);
    return enemy && enemy->OpenSas;
}
