// PersoLight_G: the players lit by their level's sun (see the header).
#include "Game/Services/PersoLight_G.h"

#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/World/World_Z.h"

void PersoLight_G::LightPlayers(const Game_ZHdl& game) {
    Game_Z* g = game;
    World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr;
    Node_Z* root = w ? static_cast<Node_Z*>(w->Root) : nullptr;
    if (!root) return;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> lights;
    root->GetByObjectType(lights, OBJ_LIGHT, false);
    LightData_Z* sun = nullptr;
    for (s32 i = 0; i < lights.GetSize() && !sun; ++i)
        if (const Node_Z* n = lights[i]) sun = dynamic_cast<LightData_Z*>(n->GetObjectDatas());
    lights.Flush();
    if (!sun) return;
    for (s32 i = 0; i < g->PlayerAgents.GetSize(); ++i)
        if (LodAgent_Z* a = g->PlayerAgents[i])
            if (Node_Z* n = a->GetNode()) n->SetLighting(sun, n->GetHFog(), false);
}
