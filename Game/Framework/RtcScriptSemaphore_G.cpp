// RtcScriptAgent_G: the node messages 218, 219, 222 and 223, hooks of the semaphore mini-game into
// its running mission: the ring of shown nodes, the dummy enemy, the placed nodes and values.
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/RtcScriptTools_G.h"
#include "Game/MiniGames/Mission_Semaphore.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
const Name_Z RtcSemaphorePos("POS");
const Name_Z RtcSemaphoreTarget("TARGET");
const Name_Z RtcSemaphoreFocal("FOCAL");

// The first animation of the dummy's numbered actions.
constexpr s32 RtcSemaphoreActionAnims = 271;

// The node moved to a world position, its rotation kept.
void RtcSemaphorePlace(const Node_ZHdl& node, const Vec3f& pos) {
    Node_Z* n = node;
    if (!n) return;
    n->SetFromWorldTransRot(pos, n->GetRotInWorld());
    n->Changed();
    n->Update();
}
}  // namespace

void RtcScriptAgent_G::SemaphoreMessage(const RegMessage_Z& msg) {
    ScriptManager_G* sm = GameCmd::Scripts();
    MissionManager_G* missions = sm ? sm->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* running = nullptr;
    if (!missions || !missions->IsMissionActive(MISSION_TYPE_SEMAPHORE, &running)) return;
    Mission_Semaphore* mission = dynamic_cast<Mission_Semaphore*>(running);
    if (!mission) return;
    Node_Z* emitter = msg.NodeHdl.GetPtr() ? msg.Node : nullptr;
    const Vec3f at = emitter ? emitter->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
    switch (msg.Number) {
    case 218: {
        // An empty ring has nothing to advance through.
        const s32 size = mission->ShownNodes.GetSize();
        if (size > 0 && mission->Counter >= mission->CounterLimit) {
            const s32 current = mission->ShownIndex >= 0 && mission->ShownIndex < size ? mission->ShownIndex : 0;
            if (Node_Z* n = mission->ShownNodes[current]) n->Hide(true);
            mission->ShownIndex = (current + 1) % size;
            if (Node_Z* n = mission->ShownNodes[mission->ShownIndex]) n->UnHide(true);
            mission->Cycle = (mission->Cycle + 1) % 3;
            mission->Advanced = true;
        }
        // Once per set-up, and never while the station's carrier still stands under the same key.
        if (mission->DummyMade || mission->Carrier || !emitter) return;
        mission->DummyMade = true;
        EnemyGenerator_G* generator = sm->GetEnemyGenerator();
        if (!generator) return;
        const s32 index = generator->CreateDummy(DUMMY_GEN_ENEMY, mission->GeneratorKey, msg.NodeHdl, msg.Name);
        const Agent_ZHdl dummy = generator->GetDummyAgent(index);
        Node_Z* dummyNode = dummy.GetPtr() ? static_cast<Node_Z*>(static_cast<Agent_Z*>(dummy)->GetNode()) : nullptr;
        CreaturesMove_G* move = dummyNode ? RtcScriptTools::MoveOf(Node_ZHdl(dummyNode->GetHandle())) : nullptr;
        if (!move) return;
        PST_TOOLS_ResetSpeed(move);
        move->SetMyFuturePosAndRot(at, emitter->GetRotInWorld(), true);
        move->SetCurrentState(STATIC_ACTION);
        const s32 action = static_cast<s32>(msg.Flags);
        PST_TOOLS_SetAnim(move, action != 0 ? RtcSemaphoreActionAnims + action : 1);
        return;
    }
    case 219:
        if (!emitter) return;
        if (msg.Name == RtcSemaphorePos) RtcSemaphorePlace(mission->PositionNode, at);
        else if (msg.Name == RtcSemaphoreTarget) RtcSemaphorePlace(mission->TargetNode, at);
        else if (msg.Name == RtcSemaphoreFocal) mission->Focal = msg.Value;
        return;
    case 222:
        if (emitter) mission->WorldPos = at;
        return;
    default: return;
    }
}
