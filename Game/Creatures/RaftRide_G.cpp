// RaftRide_G: the raft list's call-backs, and the handle's resolution.
#include "Game/Creatures/RaftRide_G.h"

#include "Engine/Core/BaseObject_Z.h"

RaftRideList_G gRaftRides;

RaftRide_G* RaftRide_G::Of(const BaseObject_ZHdl& handle) { return dynamic_cast<RaftRide_G*>(handle.GetPtr()); }
