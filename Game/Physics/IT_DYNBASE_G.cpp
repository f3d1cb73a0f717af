// IT_DYNBASE_G: set-up, reset, the body's registration with the game's physics world and the item
// pool's sleep and wake-up.
#include "Game/Physics/IT_DYNBASE_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/ItemMgr_G.h"

// The body plays its impact and rolling sounds as sounds of this agent's sound class: the agent
// looks its object's class up when it takes its node, else it would have none and stay silent.
IT_DYNBASE_G::IT_DYNBASE_G() {
    AgentFlags &= ~AGENT_FLAG_LOD_MOVE;
    AgentFlags |= AGENT_FLAG_SOUND_CLASS;
}

void IT_DYNBASE_G::InitClass() {
    BaseAgent_G::InitClass();
    IT_DYNBASE_G temp;
}

void IT_DYNBASE_G::Init() {
    BaseAgent_G::Init();
    ImpactSound = 0;
    ImpactSoundOnCreature = 0;
    ReplaceItem = LodAgent_ZHdl();
    ReplaceFadeTimer = -1.0f;
    ReplaceFadeLast = -1.0f;
    SetSqrDistActive(User_MaxSqrDistActive, GetMinSqrDistActive());
}

LodAgent_Z* IT_DYNBASE_G::GetReplaceItem() { return static_cast<LodAgent_Z*>(ReplaceItem.GetPtr()); }

namespace {
// Gives the replacement back to the pool (under the body's replacement name when named).
void GiveBackReplacement(IT_DYNBASE_G& agent, bool named) {
    LodAgent_Z* item = agent.GetReplaceItem();
    if (!item) {
        agent.ReplaceItem = LodAgent_ZHdl();
        return;
    }
    if (ItemMgr_G* items = ItemMgr_G::Get()) {
        const Agent_ZHdl h(item->GetHandle());
        PhysicObj_G* body = agent.GetBody();
        if (named && body) items->LetItem(h, Name_Z(body->ReplaceName));
        else items->LetItem(h);
    }
    agent.ReplaceItem = LodAgent_ZHdl();
}
}  // namespace

void IT_DYNBASE_G::Reset() {
    BaseAgent_G::Reset();
    InterpCommands();
    ReplaceFadeTimer = -1.0f;
    ReplaceFadeLast = -1.0f;
    if (LodAgent_Z* item = GetReplaceItem())
        if (Node_Z* n = static_cast<Node_Z*>(item->GetNode().GetPtr())) n->Hide(true);
    if (Node_Z* n = static_cast<Node_Z*>(GetNode().GetPtr())) {
        if (ObjectDatas_Z* data = n->GetObjectDatas()) data->SetDfltColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
        n->EnableFlag(NODE_COLLIDES);
    }
    GiveBackReplacement(*this, true);
    SetSqrDistActive(User_MaxSqrDistActive, GetMinSqrDistActive());
}

void IT_DYNBASE_G::MakeBody(const char* className) {
    if (!gData.ClassMgr) return;
    const BaseObject_ZHdl move = gData.ClassMgr->NewObject(Name_Z(className));
    if (move.IsValid()) SetObjectMove(move);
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
    PhysicObj_G* body = GetBody();
    if (!body) return;
    InterpCommands();
    if (PhysicWorld_G* w = GetPhysicsWorld(game)) w->AddPWObj(body);
}

void IT_DYNBASE_G::UnRegisterFromGame(Game_ZHdl& game) {
    if (PhysicObj_G* body = GetBody()) {
        body->PhysSleep();
        if (body->World) body->World->RemovePWObj(body);
        GiveBackReplacement(*this, false);
        // Looked up again when the body next needs them.
        body->NodeCache = nullptr;
        body->AgentCache = nullptr;
    }
    BaseAgent_G::UnRegisterFromGame(game);
}

void IT_DYNBASE_G::Sleep() {
    PhysicObj_G* body = GetBody();
    if (!body) return;
    GiveBackReplacement(*this, true);
    body->PhysSleep();
}

void IT_DYNBASE_G::WakeUp() {
    PhysicObj_G* body = GetBody();
    if (!body) return;
    body->Reset();
    body->PhysWakeUp();
    body->SleepTimer = Min(body->SleepTimer, 1.5f);
}
