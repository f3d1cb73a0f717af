// ImpactVolumeAgent_G: a hurting area (a hot plate, a flame). The player's movement tests a point
// of the hero against every listed volume each frame and, inside one, takes an impact of its
// strength (its node's line "NRJLOST" n, 1 without one; a line "FIRE" makes it a burning impact) and
// starts the volume's animations (StartAnimations). Contacts start no animation. A hidden volume
// never hurts. The volume is listed when it registers with its game, removed by its destructor.
// Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ImpactVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(ImpactVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new ImpactVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~ImpactVolumeAgent_G() override { RemoveFromList(); }

    // Lists the volume and reads its "NRJLOST" and "FIRE" lines.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Contacts start nothing.
    void StartAnims() override {}
    // The volume's node and material animations (the base's StartAnims); the player's movement
    // calls it when the volume hurts.
    virtual void StartAnimations() { VolumeAgent_Z::StartAnims(); }

    // False when the node is hidden; else whether the point lies in the world box of the node's
    // collision volume (box 0), or in the box given by Place when the node carries none.
    virtual bool InsideVol(const Vec3f& p) const;
    // The box of a volume made by code without a collision volume (an axis-aligned world box).
    void Place(const Vec3f& min, const Vec3f& max);

    // The registered volumes, each once, in registration order.
    static inline DynPtrArray_Z<ImpactVolumeAgent_G*, 8, 4> instances;
    void AddToList();
    void RemoveFromList();
    static void FreeInstances() { instances.Flush(); }

    s32 NrjLost = 1;
    bool Fire = false;

private:
    Box_Z PlacedBox{};
    bool HasPlacedBox = false;
};
