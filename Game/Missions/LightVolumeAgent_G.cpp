// LightVolumeAgent_G: the capacity, the smallest-volume query and the creatures' lighting requests.
#include "Game/Missions/LightVolumeAgent_G.h"

#include <cstdio>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
// Finds which light volume should light a sphere, and flags creatures for a new search when they
// touch a volume's border. The world form sets up a temporary query zone and passes it to the zone
// form, which collects the volumes around the sphere and keeps the one of least capacity. Capacity
// is measured again for each candidate. The flag raised here only asks for a search; the query
// itself runs elsewhere.
void RequestLighting(const Agent_ZHdl& agent) {
    if (CreaturesMove_G* move = ZoneCreatureMoveOf(ZoneAgentOf(agent))) move->LightVolumeSearch = true;
}
}  // namespace

void LightVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    VolumeAgent_Z::RegisterWithGame(game);
    // A level's light volumes register when it starts: its crowded queries are reported afresh, once
    // a level.
    QueryFullReported = false;
    // EmptyReported belongs to the volume and is not cleared here, so registering again does not
    // repeat the message.
    if (GetCapacity() <= 0.0f && !EmptyReported) {
        EmptyReported = true;
        const Node_Z* node = GetNode();
        std::fprintf(stderr, "LightVolumeAgent_G: light volume #%08X has no extent: it lights nothing\n",
                     node ? static_cast<unsigned>(node->GetName().ID) : 0u);
    }
}

void LightVolumeAgent_G::Entering(const Agent_ZHdl& agent) { RequestLighting(agent); }

void LightVolumeAgent_G::Exiting(const Agent_ZHdl& agent) { RequestLighting(agent); }

f32 LightVolumeAgent_G::GetCapacity() {
    // Zero comes first so that a volume lacking a node, a collision volume or boxes gives 0, which
    // the query skips.
    Capacity = 0.0f;
    CollisionVol_Z* vol = GetVolume();
    Node_Z* node = GetNode();
    if (!vol || !node) return Capacity;
    for (s32 i = 0; i < vol->GetVolumes().GetSize(); ++i) {
        Box_Z box;
        Capacity = vol->GetVolumeBox(node, i, box);
    }
    return Capacity;
}

bool LightVolumeAgent_G::GetSmallestLightVolume(SeadZone_Z& zone, LightVolumeAgent_G** best, const Sphere_Z& sphere) {
    if (!best) return false;
    World_Z* world = zone.GetWorld();
    if (!world) return *best != nullptr;
    // One slot more than the limit tells a full answer from an overflowing one: 32 hits pass
    // silently, 33 are reported and cut to 32.
    ColLineResult_Z results[LIGHT_VOLUME_QUERY_MAX + 1];
    s32 n = world->GetCollisions(zone, sphere, Vec3f(0, 0, 0), 0.0f, results, LIGHT_VOLUME_QUERY_MAX + 1,
                                 static_cast<u64>(COL_KIND_VOLUME) << 32, 0);
    if (n > LIGHT_VOLUME_QUERY_MAX) {
        n = LIGHT_VOLUME_QUERY_MAX;
        if (!QueryFullReported) {
            QueryFullReported = true;
            std::fprintf(stderr, "LightVolumeAgent_G: more than %d volumes around one light query\n", LIGHT_VOLUME_QUERY_MAX);
        }
    }
    // A volume the caller already holds in *best competes with its own capacity, and is replaced
    // only by a smaller one.
    f32 bestCapacity = *best ? (*best)->GetCapacity() : 0.0f;
    for (s32 i = 0; i < n; ++i) {
        Node_Z* node = results[i].Node;
        Agent_Z* a = node ? ZoneAgentOf(node->GetAgent()) : nullptr;
        // The kind flag must be tested before the cast below, since the query returns volumes of
        // other kinds too.
        if (!a || !a->HasFlag(KIND_LIGHT_VOLUME)) continue;
        auto* v = static_cast<LightVolumeAgent_G*>(a);
        const f32 c = v->GetCapacity();
        if (!(c > 0.0f)) continue;  // no extent: lights nothing
        // On a tie the earlier one stays: capacities 8, 3, 3 select the second volume.
        if (!*best || c < bestCapacity) {
            *best = v;
            bestCapacity = c;
        }
    }
    return *best != nullptr;
}

bool LightVolumeAgent_G::GetSmallestLightVolume(World_Z* world, LightVolumeAgent_G** best, const Sphere_Z& sphere) {
    ++Lookups;
    LastSphere = sphere;
    if (Smallest) {
        if (best) *best = Smallest;
        return true;
    }
    if (!world || !best) return false;
    // Tested before this function makes its own zone, so the count covers only the others.
    if (SeadZone_Z::SeadZonesCount > 1) {
        ExceptionFonc_Z("SeadZonesCount<=1", "LightVolumeAgent_G", __LINE__, "no query zone free for the light volumes");
        return false;
    }
    // The zone works in this stack buffer, so it must not outlive the call; alignas is needed
    // because a byte array alone does not guarantee the record's alignment.
    alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, world->GetHiddenMask());
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    zone.SetWorld(world);
    zone.Flush();
    const bool found = GetSmallestLightVolume(zone, best, sphere);
    zone.Flush();
    return found;
}

// Starting from null leaves no earlier choice to compete, and null still stands when nothing
// qualifies, so the result can be ignored.
LightVolumeAgent_G* LightVolumeAgent_G::SmallestInZone(SeadZone_Z& zone, const Sphere_Z& sphere) {
    LightVolumeAgent_G* best = nullptr;
    GetSmallestLightVolume(zone, &best, sphere);
    return best;
}
