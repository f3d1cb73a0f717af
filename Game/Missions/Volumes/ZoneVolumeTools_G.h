// The look-ups the zone volumes share: the agent of a volume-pass handle, its creature mover, its
// physics body. Header only; main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

class Node_Z;

// Writes "FRAME VOLUME EVENT #NODEID" to the program's trace (nothing without one): what a zone
// did, for the node it did it for (the zone's own node, or a body it woke). The scripted runs read
// these lines to follow the hero and the bodies through the level's zones.
void ZoneTrace(const Node_Z* node, const char* event);

// The agent of a handle the volume pass gives (null: gone).
inline Agent_Z* ZoneAgentOf(const Agent_ZHdl& agent) { return dynamic_cast<Agent_Z*>(agent.GetPtr()); }

// The movement object of an agent that moves (null otherwise).
inline ObjectMove_Z* ZoneMoveOf(Agent_Z* agent) {
    auto* moving = dynamic_cast<MovingAgent_Z*>(agent);
    return moving ? static_cast<ObjectMove_Z*>(moving->GetObjectMove().GetPtr()) : nullptr;
}

// A creature's mover (null for any other agent).
inline CreaturesMove_G* ZoneCreatureMoveOf(Agent_Z* agent) {
    return agent && agent->HasFlag(KIND_CREATURE) ? dynamic_cast<CreaturesMove_G*>(ZoneMoveOf(agent)) : nullptr;
}

// A player's mover (null for any other agent).
inline CreaturesMove_G* ZonePlayerMoveOf(Agent_Z* agent) {
    return agent && agent->HasFlag(KIND_PLAYER) ? dynamic_cast<CreaturesMove_G*>(ZoneMoveOf(agent)) : nullptr;
}

// The body of a physics object (an agent whose body joined the physics world; null otherwise). The
// physics world marks the agent in its script flag word when the body joins it.
inline PhysicObj_G* ZoneBodyOf(Agent_Z* agent) {
    return agent && (agent->ScriptFlags() & AGENT_FLAG_PHYSICS_BODY) ? dynamic_cast<PhysicObj_G*>(ZoneMoveOf(agent)) : nullptr;
}

// The body of a raft (a physics body of kind 1; null otherwise).
inline PhysicObj_G* ZoneRaftBodyOf(Agent_Z* agent) {
    PhysicObj_G* body = ZoneBodyOf(agent);
    return body && body->BodyKind == 1 ? body : nullptr;
}

// The axis-aligned world box between two corners (for volumes placed by code).
inline Box_Z ZoneAxisBox(const Vec3f& min, const Vec3f& max) {
    Box_Z box;
    box.Axes.SetRow(0, Vec3f(1, 0, 0));
    box.Axes.SetRow(1, Vec3f(0, 1, 0));
    box.Axes.SetRow(2, Vec3f(0, 0, 1));
    box.SetCenter((min + max) * 0.5f);
    box.Extents = (max - min) * 0.5f;
    box.Radius = box.Extents.GetNorm();
    return box;
}
