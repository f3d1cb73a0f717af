// ParticlesData_Z: the per-instance data of a particle effect on one node: one ParticlesDataEle_Z
// per element of its Particles_Z (the element's entry in the particle pool, gData.ParticlesMgr,
// its clusters of live particles and its capacity), the instance's bounding sphere, the two fade
// distances and the collision planes in world space. The console makes its own subclass
// (ParticlesGCData_Z, registered as "ParticlesData_Z").
//
// Data block (big-endian): the 20-byte instance block; the sphere (centre, radius), FarFade,
// NearFade; u32 n then n s16 capacities (no pool entry is taken: entries are taken by CloneEle
// and Reset); u32 m then m world-space vectors (x, y, z). Counts are checked against the block: a
// short block or an impossible count fails the cursor (the class manager reports it once).
//
// Pool entries: a record's entry has the record's capacity; the record keeps its handle until a
// reset, a clone or the destructor gives it back. Without the pool every handle stays -1 and the
// instance shows nothing. Main thread only.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/ObjectDatas_Z.h"

struct ParticlesEle_Z;
class Particles_Z;

// Instance flags: set by the construction; stops the per-frame plane update.
constexpr u32 PARTICLESDATA_FLAG = 0x100;
constexpr u32 PARTICLESDATA_NO_PLANE_UPDATE = 0x10000;

// A cluster of live particles: its sphere, and Nb particles from First along the items' Next
// links (a negative First ends the list).
struct ParticlesSphList_Z {
    Sphere_Z Sph{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    s16 First = -1;
    s16 Nb = 0;
};

struct ParticlesDataEle_Z {
    static constexpr s32 NbSphList = 8;

    // The element's entry in the particle pool (-1: none).
    s32 DataHdl = -1;
    ParticlesSphList_Z SphList[NbSphList];
    // The entry's capacity (0 or less: no entry).
    s16 MaxQuantity = 0;

    s32 GetDataHdl() const { return DataHdl; }
    static s32 GetSphListNb() { return NbSphList; }
    ParticlesSphList_Z* GetSphList() { return SphList; }
    // Grows io to enclose the clusters, in order up to the first with a negative First.
    void GetBSphere(Sphere_Z& io) const;
};

class ParticlesData_Z : public ObjectDatas_Z {
public:
    // Flag 0x100 on.
    ParticlesData_Z();
    // Gives the records' entries back (while the pool exists).
    ~ParticlesData_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    // A new instance of the registered class "ParticlesData_Z" (the console's), its records cloned
    // from the object's elements, FarFade from the object's fade distance, NearFade from this one.
    void Clone(ObjectDatas_ZHdl& out, Object_ZHdl& object) override;
    // The distance fade into the draw context's object alpha; draws nothing.
    void Draw(DrawInfo_Z& di) override;
    // One record per element with an entry of the element's capacity (none for 0); BSphere = sphere.
    virtual void CloneEle(const DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>& elements, const Sphere_Z& sphere);
    // Fresh entries for every record (live particles dropped, clusters left as they are).
    void Reset();

    Sphere_Z BSphere{Vec3f(0.0f, 0.0f, 0.0f), 1.0f};
    // 0: no far fade / no near fade.
    f32 FarFade = 0.0f;
    f32 NearFade = 0.0f;
    DynArray_Z<ParticlesDataEle_Z, 1, 1, 1, 4> DataEles;
    // Two vectors a plane: the world-space point, then the unit normal.
    DynArray_Z<Vec3f, 8, 0, 0, 4> Planes;
    // The object drawn when the draw context names no node (instances drawn on their own, as the
    // tools and tests do); not owned.
    Particles_Z* Particles = nullptr;

private:
    // Sizes DataEles, giving back the entries of the records removed.
    bool ResizeEles(s32 n);
};
