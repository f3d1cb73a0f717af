// LightVolumeAgent_G: a lighting zone. Objects and characters take their lighting from the
// smallest light volume that holds them (GetSmallestLightVolume); the volume itself only answers
// that query and asks the creatures crossing its border to look their lighting up again. Its
// kind flag 0x4000 is how the queries recognise it. Its capacity, the measure volumes are compared
// by, is the product of the half extents of its last box; a volume of no extent (capacity 0) would
// win every query and lights nothing: it is reported once and left out of the answers. Main thread
// only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Sphere_Z.h"

class SeadZone_Z;
class World_Z;

constexpr u32 KIND_LIGHT_VOLUME = 0x4000;
// The most volumes one query looks at (more are reported once per level).
constexpr s32 LIGHT_VOLUME_QUERY_MAX = 32;

class LightVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(LightVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new LightVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    LightVolumeAgent_G() { EnableKindFlag(KIND_LIGHT_VOLUME); }
    ~LightVolumeAgent_G() override = default;

    // Reports once a volume of no extent.
    void RegisterWithGame(Game_ZHdl& game) override;
    // A creature with a mover: its lighting is looked up again.
    void Entering(const Agent_ZHdl& agent) override;
    void Inside(const Agent_ZHdl& agent) override { Entering(agent); }
    void Exiting(const Agent_ZHdl& agent) override;

    // Recomputes the capacity: the half-extent product of each box in turn, the last one kept; 0
    // without a box.
    f32 GetCapacity();

    // The smallest light volume touching the sphere among the zone's collision volumes (at most
    // LIGHT_VOLUME_QUERY_MAX of them), into *best: the first found when *best is null, a later one
    // only when strictly smaller. True when *best is set.
    static bool GetSmallestLightVolume(SeadZone_Z& zone, LightVolumeAgent_G** best, const Sphere_Z& sphere);
    // The same on a query zone of its own over the world (at most one other zone may be alive).
    static bool GetSmallestLightVolume(World_Z* world, LightVolumeAgent_G** best, const Sphere_Z& sphere);
    // The zone form as the creatures' frame takes it (null: none).
    static LightVolumeAgent_G* SmallestInZone(SeadZone_Z& zone, const Sphere_Z& sphere);

    f32 Capacity = -1.0f;

    // An answer fixed by code that has no level volumes (tools, tests): when set, the world form
    // answers it without a query. The world form counts its calls and keeps the last sphere.
    static inline LightVolumeAgent_G* Smallest = nullptr;
    static inline s32 Lookups = 0;
    static inline Sphere_Z LastSphere;
    // A query met more than LIGHT_VOLUME_QUERY_MAX volumes (reported once a level: a light volume
    // registering clears it).
    static inline bool QueryFullReported = false;

private:
    bool EmptyReported = false;
};
