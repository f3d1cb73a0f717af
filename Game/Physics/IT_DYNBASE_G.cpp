// IT_DYNBASE_G: set-up, reset and the body's registration with the game's physics world.
#include "Game/Physics/IT_DYNBASE_G.h"

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

IT_DYNBASE_G::IT_DYNBASE_G() { AgentFlags &= ~AGENT_FLAG_LOD_MOVE; }

void IT_DYNBASE_G::InitClass() {
    BaseAgent_G::InitClass();
    IT_DYNBASE_G temp;
}

void IT_DYNBASE_G::Init() {
    BaseAgent_G::Init();
    ImpactSound = 0;
    ImpactSoundOnCreature = 0;
    ReplaceFadeTimer = -1.0f;
    ReplaceFadeLast = -1.0f;
    SetSqrDistActive(User_MaxSqrDistActive, GetMinSqrDistActive());
}

void IT_DYNBASE_G::Reset() {
    BaseAgent_G::Reset();
    SetSqrDistActive(User_MaxSqrDistActive, GetMinSqrDistActive());
    ReplaceFadeTimer = -1.0f;
    ReplaceFadeLast = -1.0f;
    if (Node_Z* n = static_cast<Node_Z*>(GetNode().GetPtr())) n->EnableFlag(NODE_COLLIDES);
}

PhysicObj_G* IT_DYNBASE_G::GetBody() { return dynamic_cast<PhysicObj_G*>(GetObjectMove().GetPtr()); }

PhysicWorld_G* IT_DYNBASE_G::GetPhysicsWorld(Game_Z* game) {
    if (!game) return nullptr;
    for (int i = 0; i < game->ObjectGames.GetSize(); ++i)
        if (PhysicWorld_G* w = dynamic_cast<PhysicWorld_G*>(game->ObjectGames[i].GetPtr())) return w;
    return nullptr;
}

void IT_DYNBASE_G::RegisterWithGame(Game_ZHdl& game) {
    BaseAgent_G::RegisterWithGame(game);
    if (PhysicWorld_G* w = GetPhysicsWorld(game))
        if (PhysicObj_G* body = GetBody()) w->AddPWObj(body);
}

void IT_DYNBASE_G::UnRegisterFromGame(Game_ZHdl& game) {
    if (PhysicObj_G* body = GetBody()) {
        if (body->World) body->World->RemovePWObj(body);
        // Looked up again when the body next needs them.
        body->NodeCache = nullptr;
        body->AgentCache = nullptr;
    }
    BaseAgent_G::UnRegisterFromGame(game);
}
