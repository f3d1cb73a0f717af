// CameraQueryZone: the collision query zone of one camera call, on the caller's stack: 1,024
// entries bound to the camera's world, with the flag words of the world's own gatherings and zone
// flag 2. Emptied when it goes out of scope. The chase frame, the scripted shots and the effect
// probe each hold one for the length of their call (the world allows one zone at a time).
#pragma once

#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"

struct CameraQueryZone {
    alignas(SeadZoneData_Z) unsigned char Raw[sizeof(SeadZoneData_Z) * CAM_CHASE_ZONE_SIZE];
    SeadZone_Z Zone;
    explicit CameraQueryZone(World_Z* world)
        : Zone(reinterpret_cast<SeadZoneData_Z*>(Raw), CAM_CHASE_ZONE_SIZE, NODE_COLLIDES, world ? world->GetHiddenMask() : 0) {
        Zone.SetSeadFlag(CAM_CHASE_ZONE_FLAG);
        Zone.SetWorld(world);
    }
    ~CameraQueryZone() { Zone.Flush(); }
    CameraQueryZone(const CameraQueryZone&) = delete;
    CameraQueryZone& operator=(const CameraQueryZone&) = delete;
};
