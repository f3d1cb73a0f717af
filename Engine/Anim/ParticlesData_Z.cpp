// ParticlesData_Z: construction, the pool entries of its records (clone, reset, destructor), the
// instance clone and the clusters' bounding sphere.
#include "Engine/Anim/ParticlesData_Z.h"

#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Includes/Scalar_Z.h"

// Ties each record of an instance to an entry in the shared particle pool through DataHdl, where
// -1 means no entry. Cloning sizes the records from the source elements and takes entries, a reset
// swaps them for new ones, and shrinking or destruction gives them back. Separately, the cluster
// spheres of a record can be merged into a caller's bounding sphere.
ParticlesData_Z::ParticlesData_Z() { Flags |= PARTICLESDATA_FLAG; }

ParticlesData_Z::~ParticlesData_Z() {
    Planes.Flush();
    for (s32 i = 0; i < DataEles.GetSize(); ++i) {
        ParticlesDataEle_Z& de = DataEles[i];
        if (de.DataHdl >= 0 && gGlobals.ParticlesMgr) gGlobals.ParticlesMgr->ReleaseObjectEntry(de.DataHdl);
        de.DataHdl = -1;
    }
    DataEles.Flush();
}

bool ParticlesData_Z::ResizeEles(s32 n) {
    ParticlesManager_Z* pool = gGlobals.ParticlesMgr;
    // The records past n hold the handles to their entries, so these go back to the pool before
    // the array is cut.
    if (pool)
        for (s32 i = n; i < DataEles.GetSize(); ++i) pool->ReleaseObjectEntry(DataEles[i].DataHdl);
    return DataEles.SetSize(n, false);
}

void ParticlesData_Z::CloneEle(const DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>& elements, const Sphere_Z& sphere) {
    BSphere = sphere;
    if (!ResizeEles(elements.GetSize())) return;
    ParticlesManager_Z* pool = gGlobals.ParticlesMgr;
    for (s32 i = 0; i < DataEles.GetSize(); ++i) {
        ParticlesDataEle_Z& de = DataEles[i];
        de.MaxQuantity = elements[i].MaxQuantity;
        if (!pool) {
            de.DataHdl = -1;
            continue;
        }
        // The old entry goes back first, since the next assignment overwrites its handle.
        pool->ReleaseObjectEntry(de.DataHdl);
        // (A negative capacity from a file takes no entry, like 0.)
        de.DataHdl = de.MaxQuantity > 0 ? pool->NewObjectEntry(de.MaxQuantity) : -1;
    }
}

void ParticlesData_Z::Reset() {
    ParticlesManager_Z* pool = gGlobals.ParticlesMgr;
    for (s32 i = 0; i < DataEles.GetSize(); ++i) {
        ParticlesDataEle_Z& de = DataEles[i];
        if (!pool) {
            de.DataHdl = -1;
            continue;
        }
        pool->ReleaseObjectEntry(de.DataHdl);
        de.DataHdl = pool->NewObjectEntry(de.MaxQuantity);
    }
}

void ParticlesData_Z::Clone(ObjectDatas_ZHdl& out, Object_ZHdl& object) {
    ParticlesData_Z* copy = dynamic_cast<ParticlesData_Z*>(CloneOfClass(Name_Z("ParticlesData_Z"), out, object));
    if (!copy) return;
    const Particles_Z* particles = dynamic_cast<const Particles_Z*>(object.GetPtr());
    if (particles) copy->CloneEle(particles->Elements, BSphere);
    else copy->BSphere = BSphere;
    // The far fade comes from the particles object, not from this instance; any other object type
    // gives 0.
    copy->FarFade = particles ? particles->GetFadeDist() : 0.0f;
    copy->NearFade = NearFade;
}

void ParticlesDataEle_Z::GetBSphere(Sphere_Z& io) const {
    // The list ends at NbSphList or at the first negative First, whichever comes first.
    for (s32 k = 0; k < NbSphList && SphList[k].First >= 0; ++k) {
        const Sphere_Z& c = SphList[k].Sph;
        const Vec3f d = c.Center - io.Center;
        const f32 s = d.x * d.x + d.y * d.y + d.z * d.z;
        // Nearly coincident centres skip the division by dist and just keep the larger radius.
        if (s > 1e-12f) {
            const f32 dist = Sqrt(s);
            if (io.Radius > dist + c.Radius) continue;
            if (c.Radius > io.Radius + dist) {
                io = c;
                continue;
            }
            // The smallest sphere around both: radii 1 and 1 with centres 4 apart give R = 3, and
            // the centre moves (3 - 1) / 4 of the way, 2 units. The move needs the old radius, so
            // Radius is set last.
            const f32 R = 0.5f * (io.Radius + dist + c.Radius);
            io.Center = io.Center + d * ((R - io.Radius) / dist);
            io.Radius = R;
        } else if (c.Radius > io.Radius) {
            io.Radius = c.Radius;
        }
    }
}
