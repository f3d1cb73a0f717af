// VolumeDelayedStartMove_G: the waiting of one VolumeDelayedStart_G. Once a frame while active, it
// tests each waiting player of its volume (ids 0 to 3, in order) and serves the ones now in an
// allowed state; it stops on the first update that finds nobody waiting, or its volume gone.
//
// Holds its volume by handle, resolved at each update: a volume unloaded or destroyed stops it.
// Made by the volume's Init through the class manager; main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"
#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

class Player_G;

class VolumeDelayedStartMove_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new VolumeDelayedStartMove_G; }
    VolumeDelayedStartMove_G() = default;
    ~VolumeDelayedStartMove_G() override = default;

    void Reset() override {}
    // Game/Framework/VolumeDelayedStartFramework_G.cpp.
    void Update(f32 dt) override;
    // Serves the player when it is in an allowed state (the owner's DelayedEntering, then its flag
    // cleared); otherwise it keeps waiting.
    void TestDelayedStart(Player_G* player);

    void SetOwner(VolumeDelayedStart_G* owner);
    VolumeDelayedStart_G* GetOwner() const { return static_cast<VolumeDelayedStart_G*>(Owner.GetPtr()); }

private:
    VolumeDelayedStart_GHdl Owner;
};
