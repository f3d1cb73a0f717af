// ObjectMove_Z: the trigger volumes a mover enters, stays in and leaves, told to their agents.
//
// The memory holds the volumes the mover is in, in the order it entered them (8 at most: a ninth
// replaces the last). Each reaction of a volume agent may delete that agent, the mover's agent,
// other volumes' nodes or this mover itself: everything is looked up again through its handle after
// each one, and the test ends at once when the mover is gone.
#include "Engine/Agents/ObjectMove_Z.h"

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/World/World_Z.h"

namespace {
constexpr s32 MsgEntering = 55;
constexpr s32 MsgLeaving = 56;
constexpr s32 MsgInside = 57;
constexpr f32 MsgValue = 0.0f;
// The query: volumes only, every volume a sphere touches while it moves 1 m down.
constexpr u64 VolumeInclude = static_cast<u64>(COL_KIND_VOLUME) << 32;
constexpr s32 MaxVolumes = 8;
// RecurseMsg leaves out the agents of volume nodes (the volume agent has its message already).
constexpr u32 SkipVolumeAgents = 1u << OBJ_COLLISIONVOL;

Agent_Z* AgentOf(const Node_ZHdl& node) {
    const Node_Z* n = node;
    return n ? static_cast<Agent_Z*>(n->GetAgent()) : nullptr;
}

const CollisionVol_Z* VolumeOf(const Node_ZHdl& node) {
    const Node_Z* n = node;
    const Object_Z* o = n ? n->GetObject() : nullptr;
    return o && o->GetType() == OBJ_COLLISIONVOL ? static_cast<const CollisionVol_Z*>(o) : nullptr;
}
}  // namespace

void ObjectMove_Z::UpdateVolume(SeadZone_Z& zone, bool first) {
    Sphere_Z sphere;
    if (!GetSphere(sphere, MOVE_SPHERE_COLLECT, 0)) return;
    const Agent_ZHdl mine = Agent;
    if (!mine.IsValid()) return;
    World_Z* world = zone.GetWorld();
    if (!world) return;

    ColLineResult_Z results[MaxVolumes];
    s32 n = world->GetCollisions(zone, sphere, Vec3f(0.0f, -1.0f, 0.0f), 1.0f, results, MaxVolumes, VolumeInclude, 0);
    if (n < 0) n = 0;
    Node_ZHdl found[MaxVolumes];
    bool inside[MaxVolumes] = {};
    for (s32 i = 0; i < n; ++i) found[i] = results[i].Node ? Node_ZHdl(results[i].Node->GetHandle()) : Node_ZHdl();

    const BaseObject_ZHdl self = GetHandle();
    auto gone = [&] { return self.GetPtr() != this; };

    // The volumes remembered: stayed in when found again, left otherwise.
    for (s32 k = VolumeMemory.GetSize() - 1; k >= 0; --k) {
        if (k >= VolumeMemory.GetSize()) continue;
        const Node_ZHdl vol = VolumeMemory[k];
        s32 hit = -1;
        for (s32 i = 0; i < n; ++i)
            if (found[i] == vol) {
                hit = i;
                break;
            }
        if (hit >= 0) {
            inside[hit] = true;
            if (VolumeAgent_Z* va = dynamic_cast<VolumeAgent_Z*>(AgentOf(vol))) va->Staying(mine);
            if (gone()) return;
            continue;
        }
        for (s32 j = k + 1; j < VolumeMemory.GetSize(); ++j) VolumeMemory[j - 1] = VolumeMemory[j];
        VolumeMemory.RemoveLast();
        if (!AgentOf(vol)) continue;
        if (VolumeAgent_Z* va = dynamic_cast<VolumeAgent_Z*>(AgentOf(vol))) va->Exiting(mine);
        if (gone()) return;
        if (Agent_Z* va = AgentOf(vol)) {
            s32 out = MsgLeaving;
            if (const CollisionVol_Z* cv = VolumeOf(vol)) cv->GetOutMessage(out);
            va->Send(out, mine, MsgValue);
        }
        Agent_Z* a = mine;
        int own = 0;
        if (a && a->GetCollisionMessageOut(own)) {
            if (Agent_Z* va = AgentOf(vol)) a->Send(own, va, MsgValue);
            if (Node_Z* vn = vol) a->RecurseMsg(vn, own, MsgValue, SkipVolumeAgents, false);
            if (gone()) return;
        }
    }

    // The volumes found: entered (or, at a first test, inside).
    for (s32 i = 0; i < n; ++i) {
        if (inside[i] && !first) continue;
        const Node_ZHdl vol = found[i];
        if (!vol.IsValid()) continue;
        if (!inside[i]) VolumeMemory.Add(vol);
        if (!AgentOf(vol)) continue;
        VolumeAgent_Z* hooks = dynamic_cast<VolumeAgent_Z*>(AgentOf(vol));
        s32 in = 0;
        const CollisionVol_Z* cv = VolumeOf(vol);
        const bool ownIn = cv && cv->GetInMessage(in);
        if (first) {
            if (hooks) hooks->Inside(mine);
            if (gone()) return;
            Agent_Z* va = AgentOf(vol);
            if (!va) continue;
            if (ownIn) {
                va->Send(in, mine, MsgValue);
                Agent_Z* a = mine;
                int own = 0;
                if (a && a->GetCollisionMessageIn(own)) a->Send(own, va, MsgValue);
            } else {
                va->Send(MsgInside, mine, MsgValue);
            }
            continue;
        }
        if (hooks) hooks->Entering(mine);
        if (gone()) return;
        if (Agent_Z* va = AgentOf(vol)) va->Send(ownIn ? in : MsgEntering, mine, MsgValue);
        Agent_Z* a = mine;
        int own = 0;
        if (a && a->GetCollisionMessageIn(own)) {
            if (Agent_Z* va = AgentOf(vol)) a->Send(own, va, MsgValue);
            if (Node_Z* vn = vol) a->RecurseMsg(vn, own, MsgValue, SkipVolumeAgents, false);
            if (gone()) return;
        }
    }
}

void ObjectMove_Z::UpdateCollisionVolume(World_Z* world, bool first) {
    if (!world) return;
    // Every entry is written when it is collected: the buffer is left unset.
    alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    u32 exclude = NODE_HIDDEN;
    // A world other than the first leaves out the nodes hidden for it (its id's bit from 0x100000).
    const Node_Z* root = world->Root;
    const s32 id = root ? root->GetWorldId() : 0;
    if (id > 0 && id <= 12) exclude |= NODE_HIDDEN_VP1 << (id - 1);
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, exclude);
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    zone.SetWorld(world);
    UpdateVolume(zone, first);
}
