// Agent_Z: creation, reset, the node binding, the game bracket and the messages to a node tree.
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/ABC_ScriptManager.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"

// Ties a script agent to a scene node and a game, and undoes both again. UseNode stores the node
// and sets the link back from it, which RecurseMsg later follows to find receivers;
// UnRegisterFromGame clears both directions. Init and Reset both end with the default category
// switched on. The collision, object-move and display methods are neutral answers for derived
// classes to override.
BaseObject_Z* Agent_Z::NewObject() { return new Agent_Z; }

void Agent_Z::InitClass() {
    ABC_Agent::InitClass();
    Agent_Z temporary;
    (void)temporary;
}

void Agent_Z::Init() { ActivateCategory(CAT_DEFAULT); }

void Agent_Z::Reset() {
    // Messages are dropped before the behaviours are reset, so none from before the reset is left
    // for the state after it.
    FlushAllMessages(true);
    ResetAllBehaviorsExceptCategories(KeptCategories);
    AgentFlags &= ~AGENT_FLAG_THROWN;
    ActivateCategory(CAT_DEFAULT);
}

void Agent_Z::UseNode(Node_ZHdl& node) {
    Node = node;
    Node_Z* n = node;
    // The test follows the assignment, so a null handle still replaces the former node.
    if (!n) return;
    n->SetAgent(Agent_ZHdl(GetHandle()));
    if (!(AgentFlags & AGENT_FLAG_SOUND_CLASS)) return;
    const Object_Z* obj = n->GetObject();
    if (!obj || !gGlobals.SoundMgr || !gGlobals.ClassMgr || !obj->GetHandle().IsValid()) return;
    const Name_Z resource = gGlobals.ClassMgr->GetRecord(obj->GetHandle().GetIndex()).Name;
    // Starts as -1 so that a lookup that writes nothing leaves the agent without a sound class.
    s32 id = -1;
    gGlobals.SoundMgr->GetClassID(obj->GetName(), resource, id, false);
    SoundClass = id;
}

void Agent_Z::RegisterWithGame(Game_ZHdl& game) {
    Game = game;
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->AgentRegistered(*this);
}

void Agent_Z::UnRegisterFromGame(Game_ZHdl&) {
    // Sounds and the node's link are dealt with while Node still names the node; forgetting it
    // first would leave both steps without a target.
    StopSoundOnNode(Node, false);
    if (Node_Z* n = Node) n->SetAgent(Agent_ZHdl());
    Node = Node_ZHdl();
    Game = Game_ZHdl();
    FlushAllMessages(true);
}

u64 Agent_Z::AuthorizeInteractionWith(Agent_ZHdl&, u64) { return 2; }

int Agent_Z::GetCollisionMessageIn(int&) { return 0; }
int Agent_Z::GetCollisionMessageOut(int&) { return 0; }
int Agent_Z::GetCollisionMessageContactActive(int&) { return 0; }
int Agent_Z::GetCollisionMessageContactPassive(int&) { return 0; }
void Agent_Z::SetCollisionMessageContactActive(int) {}
void Agent_Z::SetCollisionMessageContactPassive(int) {}
int Agent_Z::GetCollisionMessageAction(int&) { return 0; }
void Agent_Z::SetCollisionMessageAction(int) {}
void Agent_Z::RemoveObjectMove(s32) {}
void Agent_Z::AddObjectMove(s32) {}

s32 Agent_Z::GetDisplayValue(const Name_Z&, const Name_Z&) { return 65535; }

void Agent_Z::RecurseMsg(Node_Z* node, int msg, f32 param, u32 typeMask, bool siblings) {
    for (Node_Z* n = node; n; n = siblings ? n->GetNext() : nullptr) {
        if (Agent_Z* agent = n->GetAgent()) {
            const Object_Z* obj = n->GetObject();
            // Type 0 also stands for a node without an object, but obj is tested again below, so
            // bit 0 of the mask does not leave such a node out. With typeMask 0x4000 only type 14
            // is left out, since 0x4000 >> 14 is 1.
            const u32 type = obj ? obj->GetType() : 0;
            // A type beyond the mask's 32 bits is never left out.
            const bool leftOut = obj && type < 32 && ((typeMask >> type) & 1u) != 0;
            if (!leftOut) Send(msg, agent, param);
        }
        // Sons are walked with siblings true whatever the caller passed, so the argument limits
        // the top level only.
        if (Node_Z* son = n->GetHeadSon()) RecurseMsg(son, msg, param, typeMask, true);
    }
}
