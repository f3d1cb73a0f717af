// libFuzzer target of the particle effect's two data blocks. The first byte chooses the block:
// even, the object block (elements, planes): an object that loads gets its links resolved, its
// flags queried, its planes carried by a world matrix and an instance cloned from its elements
// (pool entries fetched, filled and walked); odd, the instance block (the 20-byte part, sphere,
// fades, capacities, planes): an instance that loads is reset and its entries fetched. Built and
// run by scripts/fuzz, with seeds written by ParticlesSeeds.cpp.
#include <cstdint>

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"

namespace {
void Setup() {
    MemHostUseHostAllocator(true);
    OSHostSetQuietReport(true);
    MathInitTables();
    gData.ClassMgr = new ClassManager_Z;
    gData.ParticlesMgr = new ParticlesManager_Z;
}

// Fetches every record's entry, fills it and walks its used list.
void Exercise(ParticlesData_Z& d) {
    ParticlesManager_Z& pool = *gData.ParticlesMgr;
    for (s32 i = 0; i < d.DataEles.GetSize(); ++i) {
        ParticlesManager_Z::Entry* e = pool.UpdateObjectEntry(d.DataEles[i].DataHdl);
        if (!e) continue;
        while (e->AllocEle() >= 0) {
        }
        s32 n = 0;
        for (s16 k = e->First; k >= 0 && n <= pool.Items.GetSize(); k = pool.Items[k].Next) ++n;
        while (e->First >= 0) e->ReleaseEle(e->First);
    }
    Sphere_Z s(Vec3f(0, 0, 0), 1.0f);
    for (s32 i = 0; i < d.DataEles.GetSize(); ++i) d.DataEles[i].GetBSphere(s);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    ReadCursor_Z cursor(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        Particles_Z o;
        o.Load(cursor);
        if (!cursor.Failed()) {
            o.EndLoad();
            o.AfterEndLoad();
            (void)o.HasEmittersFlag(0x100);
            Mat4x4 world;
            world.SetIdentity();
            ParticlesData_Z d;
            Particles_Z::UpdatePlane(world, o.PlaneMatrices, d.Planes);
            d.CloneEle(o.Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
            Exercise(d);
        }
    } else {
        ParticlesData_Z d;
        d.Load(cursor);
        if (!cursor.Failed()) {
            d.Reset();
            Exercise(d);
        }
    }
    gData.ParticlesMgr->Minimize();
    return 0;
}
