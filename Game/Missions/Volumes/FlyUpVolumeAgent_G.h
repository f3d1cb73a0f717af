// FlyUpVolumeAgent_G: an updraft. The gliding hero's flying states ask for the lifting force at his
// position: that of the first listed volume whose box holds the point, full at the box's bottom and
// falling linearly to 0 at its top; 0 outside every volume. A volume is listed when it registers
// with its game, which reads its box (the world box of its collision volume's box 0) and its force
// (float parameter 0; 2.0 when 0 or less). A box of no height gives the full force. Its contacts
// are the base's. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class FlyUpVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(FlyUpVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new FlyUpVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    FlyUpVolumeAgent_G() = default;
    ~FlyUpVolumeAgent_G() override;
    FlyUpVolumeAgent_G(const FlyUpVolumeAgent_G&) = delete;
    FlyUpVolumeAgent_G& operator=(const FlyUpVolumeAgent_G&) = delete;

    // Lists the volume and reads its box and force from its node's collision volume.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Lists the volume with that world box and force (a force of 0 or less: 2.0); for volumes
    // made by code rather than read from a level.
    void Place(const Box_Z& box, f32 force);
    // The same for an axis-aligned box given by its corners.
    void Place(const Vec3f& min, const Vec3f& max, f32 force);

    // This volume's force at the height (the point taken inside the box).
    f32 ForceAt(f32 y) const;
    // The upward force of the updrafts at the point.
    static f32 GetForceVolumes(const Vec3f& p);

    Box_Z Box{};
    f32 Force = 2.0f;
    f32 Bottom = 0.0f, Top = 0.0f;
    Vec3f Centre{0, 0, 0};
    bool Placed = false;  // a box was read (a volume without one holds nothing)

    static inline DynPtrArray_Z<FlyUpVolumeAgent_G*, 8, 4> instances;

private:
    void AddToList();
};
