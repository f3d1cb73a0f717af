// LodMoveZone_Z: the query zones the character mover opens for itself (the ledge climb, the
// volumes of a carried object, the throw's corrections). They use WORLD_QUERY_ZONE_FLAG, so a
// zone the move pass holds (flag 2) keeps its nodes and they are still found; and one is only
// opened while a zone is free: fewer than two live zones and none on that flag. A caller that
// finds none free leaves its queries out (and says so where it matters). Main thread only.
#pragma once

#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

// True when the mover may open a query zone of its own now.
inline bool LodMoveZoneFree() {
    if (SeadZone_Z::SeadZonesCount >= SeadZone_Z::SEAD_ZONES_MAX) return false;
    for (const SeadZone_Z* z : SeadZone_Z::LiveZones)
        if (z && !z->IsRefused() && z->ZoneFlag == WORLD_QUERY_ZONE_FLAG) return false;
    return true;
}

// A query zone on the stack over world (collidable nodes, the world's hidden ones left out); its
// queries grow it to what they need. Build one only after LodMoveZoneFree answered true.
struct LodMoveZone_Z {
    explicit LodMoveZone_Z(World_Z* world)
        : Zone(reinterpret_cast<SeadZoneData_Z*>(Raw), WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, world->GetHiddenMask()) {
        Zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
        Zone.SetWorld(world);
    }
    // Every entry is written when it is collected: the buffer is left unset.
    alignas(SeadZoneData_Z) unsigned char Raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    SeadZone_Z Zone;
};
