// LodAgent_Z: the character's mover.
#include "Engine/Agents/LodAgent_Z.h"

void LodAgent_Z::InitClass() {
    Throwable_Z::InitClass();
    LodAgent_Z temporary;
    (void)temporary;
}

void LodAgent_Z::Init() {
    Throwable_Z::Init();
    // The constructor sets the move flag, so clearing it before Init skips this; the vehicle flag
    // alone creates nothing.
    if (AgentFlags & AGENT_FLAG_LOD_MOVE)
        CreateObjectMove((AgentFlags & AGENT_FLAG_VEHICULE_MOVE) ? "VehiculeMove_Z" : "LodMove_Z");
}
