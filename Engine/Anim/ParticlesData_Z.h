// ParticlesData_Z: the per-instance data of a particle system (the console builds its own
// subclass): one ParticlesDataEle_Z per element of its Particles_Z, naming the element's block of
// particle records in the particle element pool (gGlobals.ParticlesMgr) and up to eight emitter slots
// of live particles. (Least form: the particle system completes it.)
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

struct ParticlesEle_Z;
class Particles_Z;

// One emitter's live particles: a chain of count records from First along their Next links.
struct ParticlesSlot_Z {
    Sphere_Z BSphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    s16 First = -1;  // negative: this slot and the following ones are unused
    s16 Count = 0;
};

struct ParticlesDataEle_Z {
    static constexpr s32 NbSlots = 8;
    // Entry of the element's particle block in the particle element pool (-1: none).
    s32 Block = -1;
    ParticlesSlot_Z Slots[NbSlots];
    // The particles the element holds at most.
    s16 Capacity = 0;
};

class ParticlesData_Z : public ObjectDatas_Z {
public:
    // The distance fade into the draw alpha (as meshes do, over the draw's particle fade
    // distance); draws nothing.
    void Draw(DrawInfo_Z& di) override;
    // One element record per element of the object (no block, slots unused).
    virtual void CloneEle(const DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>& elements, const Sphere_Z& sphere);

    DynArray_Z<ParticlesDataEle_Z, 1, 1, 1, 4> Elements;
    // The object drawn when the draw's node gives none (data drawn without a node).
    Particles_Z* Particles = nullptr;
};
