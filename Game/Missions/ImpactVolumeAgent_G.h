// ImpactVolumeAgent_G: a trigger volume that hurts the player inside it (a fire volume sets the
// burning impact). (Least form: the class-wide list of registered volumes, a box the containment test
// reads, its "FIRE" and "NRJLOST" settings and its animations counted; the volume's settings are
// read from its node with the trigger volumes.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ImpactVolumeAgent_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new ImpactVolumeAgent_G; }
    ~ImpactVolumeAgent_G() override { RemoveFromList(); }

    // The registered volumes, each once, in registration order.
    static inline DynPtrArray_Z<ImpactVolumeAgent_G*, 8, 4> instances;
    void AddToList() {
        for (u32 i = 0; i < instances.GetSize(); ++i)
            if (instances[i] == this) return;
        instances.Add(this);
    }
    void RemoveFromList() {
        const u32 n = instances.GetSize();
        for (u32 i = 0; i < n; ++i) {
            if (instances[i] != this) continue;
            for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
            instances.SetSize(n - 1, false);
            return;
        }
    }
    static void FreeInstances() { instances.Flush(); }

    // The point lies in the volume (the box, bounds included).
    virtual bool InsideVol(const Vec3f& p) const {
        return p.x >= BoxMin.x && p.x <= BoxMax.x && p.y >= BoxMin.y && p.y <= BoxMax.y && p.z >= BoxMin.z &&
               p.z <= BoxMax.z;
    }
    virtual void StartAnimations() { ++AnimationStarts; }

    Vec3f BoxMin{0, 0, 0}, BoxMax{0, 0, 0};
    bool Fire = false;
    s32 NrjLost = 1;
    s32 AnimationStarts = 0;
};
