// Game_Z: the script agents of a game (created per node in batches, system objects, release),
// script messages to groups of agents, and the manipulators declared to the game's containers.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// An agent of the class through the script manager, null when it is none or not an engine agent.
Agent_ZHdl TryAgent(const Name_Z& className) {
    // A zero ID stands for no class given, so callers may pass an empty name.
    if (!gGlobals.ScriptMgr || !className.ID) return Agent_ZHdl();
    ABC_AgentHdl h = gGlobals.ScriptMgr->NewAgent(className, nullptr);
    if (!h.IsValid()) return Agent_ZHdl();
    // The script manager can build agents that are not an Agent_Z. Such an agent is deleted here,
    // since the null result gives the caller nothing to delete it by.
    if (!dynamic_cast<Agent_Z*>(h.GetPtr())) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->DeleteHandle(h);
        return Agent_ZHdl();
    }
    return Agent_ZHdl(h);
}

// The name of the object's handle record (its resource name).
Name_Z ResourceName(const BaseObject_Z* obj) {
    // An object without a valid handle has no record to read, so it gets an empty name.
    if (!gGlobals.ClassMgr || !obj->GetHandle().IsValid()) return Name_Z();
    return gGlobals.ClassMgr->GetRecord(obj->GetHandle().GetIndex()).Name;
}

}  // namespace

// Works in two phases: the recursion creates the agents of the whole branch, then the outermost
// call registers them. An agent that joins the game can therefore already find the rest of its
// batch in Agents.
void Game_Z::InitAgent(Node_Z* node, bool sons, bool brothers) {
    // Depth is 0 only in the outermost call, so nested calls leave the start of the batch alone.
    // With 5 agents present and 3 created, the batch is entries 5 to 7.
    if (Depth == 0) BatchStart = Agents.GetSize();
    // Leaves before Depth is raised, which keeps the count balanced when the recursion runs off
    // the end of a branch.
    if (!node) return;
    ++Depth;
    CreateAgentForNode(node, Name_Z());
    // The brothers of the first node are visited only when sons is set as well; below it, sons and
    // brothers are both followed.
    if (sons) {
        InitAgent(node->GetHeadSon(), true, true);
        if (brothers) InitAgent(node->GetNext(), true, true);
    }
    --Depth;
    if (Depth == 0) {
        // While this is set, CreateAgentForSystemObject leaves registration to the loop below. The
        // loop reads the size again on each turn, so agents appended by a joining agent, such as a
        // camera's viewport effects, are registered in the same pass.
        Registering = true;
        Game_ZHdl self(GetHandle());
        for (int i = BatchStart; i < Agents.GetSize(); ++i)
            if (Agent_Z* a = Agents[i]) a->RegisterWithGame(self);
        Registering = false;
    }
}

// Takes the agents off a branch, parent before sons. Nodes without an agent need no test, because
// UnRegisterFromGame accepts a null agent. Unlike in InitAgent, brothers works without sons.
void Game_Z::ReleaseAgent(Node_Z* node, bool sons, bool brothers) {
    if (!node) return;
    UnRegisterFromGame(node->GetAgent());
    if (sons) ReleaseAgent(node->GetHeadSon(), true, true);
    if (brothers) ReleaseAgent(node->GetNext(), true, true);
}

// Chooses a class by object kind, creates the agent and ties it to the node. The given class is
// tried first, then the kind's own choices, then the candidate left over. On success the new agent
// is the last entry of Agents, which CreateAgentForSystemObject relies on.
bool Game_Z::CreateAgentForNode(Node_Z* node, Name_Z className) {
    // A node that already has an agent is refused, so walking the same branch twice does not give
    // it a second one.
    if (!node || (node->GetFlag() & NODE_NO_AGENT) || node->GetAgent().IsValid()) return false;
    Object_Z* obj = node->GetObject();
    if (!obj) return false;
    const s32 kind = obj->GetType();
    if (kind != OBJ_ROTSHAPE && kind != OBJ_LOD && kind != OBJ_COLLISIONVOL && kind != OBJ_PARTICLES) return false;

    Agent_ZHdl agent;
    if (className.ID) agent = TryAgent(className);
    Name_Z candidate = obj->GetName();
    if (!agent.IsValid()) {
        if (kind == OBJ_LOD) {
            Lod_Z* lod = dynamic_cast<Lod_Z*>(obj);
            const u32 flags = lod ? lod->GetFlags() : 0;
            // The class named after the object is tried early only for a LOD that has levels and
            // carries the flag.
            if (lod && lod->GetNbLevels() > 0 && (flags & LOD_HAS_ANIM_CLASS)) agent = TryAgent(obj->GetName());
            if (!agent.IsValid()) {
                // Without this flag a LOD gets no generic agent, and the node is left without one.
                if (!(flags & LOD_GENERIC_AGENT)) return false;
                // Receives the animation class number, which is not used here; only the found or
                // not found result matters. NODE_LOD_AGENT takes precedence over that lookup, and
                // if neither applies the object's name stays the candidate.
                s32 id = -1;
                if (node->GetFlag() & NODE_LOD_AGENT)
                    candidate = Name_Z("LodAgent_Z");
                else if (gGlobals.AnimationMgr && gGlobals.AnimationMgr->GetClassID(obj->GetName(), ResourceName(obj), id, false))
                    candidate = Name_Z("AnimatedAgent_Z");
            }
        } else if (kind == OBJ_COLLISIONVOL) {
            CollisionVol_Z* vol = dynamic_cast<CollisionVol_Z*>(obj);
            Name_Z named;
            // A class named by the volume wins over the generic one.
            candidate = vol && vol->HasAgentClass(named) ? named : Name_Z("VolumeAgent_Z");
            agent = TryAgent(candidate);
            // When the named class yields no agent, the generic class is left for the last attempt
            // below.
            if (!agent.IsValid()) candidate = Name_Z("VolumeAgent_Z");
        } else {
            // A rotshape or a particle object may have a class of its own name; only particles
            // have a generic class to fall back on.
            agent = TryAgent(obj->GetName());
            if (!agent.IsValid() && kind == OBJ_PARTICLES) candidate = Name_Z("ParticlesAgent_Z");
        }
    }
    if (!agent.IsValid()) agent = TryAgent(candidate);
    if (!agent.IsValid()) return false;
    Node_ZHdl nodeHdl(node->GetHandle());
    agent->UseNode(nodeHdl);
    Agents.Add(agent);
    return true;
}

// Clones the named system object, hangs the clone in the scene and gives it an agent. It returns a
// null handle when the object, the clone or the agent cannot be had.
Agent_ZHdl Game_Z::CreateAgentForSystemObject(const Name_Z& name, Name_Z className, Node_ZHdl parent, u32 setFlags, u32 clearFlags) {
    if (!gGlobals.SystemDatas) return Agent_ZHdl();
    Node_Z* tmpl = gGlobals.SystemDatas->GetObjectByName(name, 0);
    if (!tmpl) return Agent_ZHdl();
    Node_ZHdl clone;
    // The game works on a clone, so the template stays in the system data for further calls.
    tmpl->Clone(clone, true);
    Node_Z* c = clone;
    if (!c) return Agent_ZHdl();
    Node_Z* father = parent;
    // The father is the given parent, else SubRoot, else the world's root. With none of them the
    // clone stays unattached but can still get an agent.
    if (!father) father = SubRoot;
    if (!father) {
        World_Z* w = GetWorld();
        father = w ? static_cast<Node_Z*>(w->Root) : nullptr;
    }
    if (father) {
        father->AddSon(clone, false, true);
        // The clone takes over its father's light and fog settings.
        c->SetLight(father->GetLight());
        c->SetHFog(father->GetHFog());
    }
    // Set before clear: a bit present in both masks ends up clear.
    c->EnableFlag(setFlags);
    c->DisableFlag(clearFlags);
    c->Changed();
    c->Update();
    if (!CreateAgentForNode(c, className)) return Agent_ZHdl();
    // Valid because CreateAgentForNode has just appended the agent at the end.
    Agent_ZHdl agent = Agents[Agents.GetSize() - 1];
    // During InitAgent's registration loop the new entry is reached by that loop; registering it
    // here too would make it join twice.
    if (!Registering) {
        Game_ZHdl self(GetHandle());
        agent->RegisterWithGame(self);
    }
    return agent;
}

// The node is removed while the agent can still name it; the agent leaves the game afterwards. A
// null agent does nothing.
void Game_Z::DeleteAgentOfSystemObject(const Agent_ZHdl& agent) {
    if (Agent_Z* a = agent) {
        if (Node_Z* n = a->GetNode()) n->Remove(false, false);
    }
    UnRegisterFromGame(agent);
}

// Adds an agent made elsewhere, once at most. It does not call RegisterWithGame.
void Game_Z::DeclareOtherAgent(const Agent_ZHdl& agent) {
    for (int i = 0; i < Agents.GetSize(); ++i)
        if (Agents[i] == agent) return;
    Agents.Add(agent);
}

// Returns true for a null agent and false for one found in none of the three arrays. The agent
// leaves first, then the object containers are told, and its array entry goes last.
bool Game_Z::UnRegisterFromGame(Agent_ZHdl agent) {
    Agent_Z* a = agent;
    if (!a) return true;
    // where records the array: 0 for Agents, 1 for PlayerAgents, 2 for RtcAgents. The first match
    // ends the search.
    int where = -1, index = -1;
    for (int i = 0; i < Agents.GetSize() && where < 0; ++i)
        if (Agents[i] == agent) where = 0, index = i;
    for (int i = 0; i < PlayerAgents.GetSize() && where < 0; ++i)
        if (PlayerAgents[i] == agent) where = 1, index = i;
    for (int i = 0; i < RtcAgents.GetSize() && where < 0; ++i)
        if (RtcAgents[i] == agent) where = 2, index = i;
    if (where < 0) return false;
    Game_ZHdl self(GetHandle());
    a->UnRegisterFromGame(self);
    if (ObjectsGame_Z* o = Objects) o->UnregistredFromGame(agent);
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGame_Z* og = ObjectGames[i]) og->UnregistredFromGame(agent);
    // The arrays may have changed during the notifications: find the entry again.
    if (where == 0) {
        for (int i = 0; i < Agents.GetSize(); ++i)
            if (Agents[i] == agent) {
                // Agents has no fixed positions, so the entry is taken out. In the player and
                // cutscene arrays the index is the slot number, so there the handle is cleared and
                // the others keep their places.
                Agents.Remove(i);
                break;
            }
    } else if (where == 1) {
        if (index < PlayerAgents.GetSize() && PlayerAgents[index] == agent) PlayerAgents[index] = LodAgent_ZHdl();
    } else if (index < RtcAgents.GetSize() && RtcAgents[index] == agent) {
        RtcAgents[index] = RtcAgent_ZHdl();
    }
    return true;
}

// The mask picks the receiving groups, and more than one may be set. An agent held by two chosen
// arrays is sent the message twice.
void Game_Z::SendMessage(u32 mask, const BaseObject_ZHdl& sender, int message, f32 value) {
    BaseObject_Z* from = sender;
    // Without a live sender the game itself sends.
    if (!from) from = this;
    if (mask & GAME_MSG_PLAYERS)
        for (int i = 0; i < PlayerAgents.GetSize(); ++i)
            if (LodAgent_Z* a = PlayerAgents[i]) from->Send(message, a, value);
    if (mask & GAME_MSG_CAMERAS)
        for (int i = 0; i < CameraAgents.GetSize(); ++i)
            if (CameraAgent_Z* a = CameraAgents[i]) from->Send(message, a, value);
    // Cutscene agents take part only while their player is active; FlushMessage applies the same
    // test.
    if (mask & GAME_MSG_RTC)
        for (int i = 0; i < RtcAgents.GetSize(); ++i)
            if (RtcAgent_Z* a = RtcAgents[i])
                if (a->IsPlayerActive()) from->Send(message, a, value);
    if (mask & GAME_MSG_AGENTS)
        for (int i = 0; i < Agents.GetSize(); ++i)
            if (Agent_Z* a = Agents[i]) from->Send(message, a, value);
}

// Picks receivers as SendMessage does, but from the arrays as they are now, not as they were when
// a message was sent.
void Game_Z::FlushMessage(u32 mask, int message) {
    if (mask & GAME_MSG_PLAYERS)
        for (int i = 0; i < PlayerAgents.GetSize(); ++i)
            if (LodAgent_Z* a = PlayerAgents[i]) a->FlushMessage(message);
    if (mask & GAME_MSG_CAMERAS)
        for (int i = 0; i < CameraAgents.GetSize(); ++i)
            if (CameraAgent_Z* a = CameraAgents[i]) a->FlushMessage(message);
    if (mask & GAME_MSG_RTC)
        for (int i = 0; i < RtcAgents.GetSize(); ++i)
            if (RtcAgent_Z* a = RtcAgents[i])
                if (a->IsPlayerActive()) a->FlushMessage(message);
    if (mask & GAME_MSG_AGENTS)
        for (int i = 0; i < Agents.GetSize(); ++i)
            if (Agent_Z* a = Agents[i]) a->FlushMessage(message);
}

// The slot counts from 0. A slot outside PlayerMoves declares nothing at all, neither the move nor
// the animation.
void Game_Z::DeclarePlayerManipulators(s32 slot, const PlayAnim_ZHdl& anim, const LodMove_ZHdl& move) {
    if (slot < 0 || slot >= PlayerMoves.GetSize()) return;
    PlayerMoves[slot] = move;
    if (ObjectsGame_Z* o = Objects) {
        o->AddGamePlayerObject(move);
        o->AddGamePlayAnim(anim);
    }
}

// Object moves go to the shared container and to each object game; nodes, animations and particles
// go to the shared container alone.
void Game_Z::DeclareObjectManipulator(const ObjectMove_ZHdl& m) {
    if (ObjectsGame_Z* o = Objects) o->AddGameObject(m);
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGame_Z* og = ObjectGames[i]) og->AddGameObject(m);
}

void Game_Z::UnDeclareObjectManipulator(const ObjectMove_ZHdl& m) {
    if (ObjectsGame_Z* o = Objects) o->RemoveGameObject(m);
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGame_Z* og = ObjectGames[i]) og->RemoveGameObject(m);
}

// Without an Objects container this and the declarations below do nothing.
void Game_Z::DeclareNodeManipulator(const Node_ZHdl& n) {
    if (ObjectsGame_Z* o = Objects) o->AddGameNode(n);
}
void Game_Z::UnDeclareNodeManipulator(const Node_ZHdl& n) {
    if (ObjectsGame_Z* o = Objects) o->RemoveGameNode(n);
}
void Game_Z::DeclareSkelManipulator(const PlayAnim_ZHdl& a) {
    if (ObjectsGame_Z* o = Objects) o->AddGamePlayAnim(a);
}
void Game_Z::UnDeclareSkelManipulator(const PlayAnim_ZHdl& a) {
    if (ObjectsGame_Z* o = Objects) o->RemoveGamePlayAnim(a);
}
void Game_Z::DeclareParticlesManipulator(const PlayParticles_ZHdl& p) {
    if (ObjectsGame_Z* o = Objects) o->AddGamePlayParticles(p);
}
void Game_Z::UnDeclareParticlesManipulator(const PlayParticles_ZHdl& p) {
    if (ObjectsGame_Z* o = Objects) o->RemoveGamePlayParticles(p);
}

void Game_Z::DeclareObjectGame(const ObjectGame_ZHdl& og) {
    for (int i = 0; i < ObjectGames.GetSize(); ++i)
        if (ObjectGames[i] == og) return;
    // The object game is given its game only once it is in the list, so a failed add leaves it
    // unlinked.
    if (ObjectGames.Add(og) < 0) return;
    if (ObjectGame_Z* o = og) o->SetGame(GetHandle());
}
