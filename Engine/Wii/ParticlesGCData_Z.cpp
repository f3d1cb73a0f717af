// The console particle instance: its pool entries and the quad tables.
#include "Engine/Wii/ParticlesGCData_Z.h"

#include "Engine/Anim/Particles_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCParticlesManager_Z.h"

const Vec2f ParticlesGCData_Z::ShapeXY[4] = {Vec2f(-0.5f, 0.5f), Vec2f(0.5f, 0.5f), Vec2f(0.5f, -0.5f), Vec2f(-0.5f, -0.5f)};
const Vec2f ParticlesGCData_Z::ShapeUV[4] = {Vec2f(0.0f, 0.0f), Vec2f(1.0f, 0.0f), Vec2f(1.0f, 1.0f), Vec2f(0.0f, 1.0f)};
ParticleStreamList_Z ParticlesGCData_Z::ParticleStreamList;

ParticlesGCData_Z::~ParticlesGCData_Z() {
    // An element whose handle is -1 holds no entry, so nothing is released for it. Without a pool
    // the handles are simply dropped.
    if (GCParticlesManager_Z* pool = gData.GCParticlesMgr)
        for (s32 i = 0; i < EleHandles.GetSize(); ++i)
            if (EleHandles[i] >= 0) pool->ReleaseObjectEntry(EleHandles[i]);
    for (s32 i = 0; i < EleHandles.GetSize(); ++i) EleHandles[i] = -1;
    EleHandles.Flush();
}

void ParticlesGCData_Z::EndLoad() {
    ParticlesData_Z::EndLoad();
    TakeEntries();
}

void ParticlesGCData_Z::CloneEle(const DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>& elements, const Sphere_Z& sphere) {
    // The base class goes first because TakeEntries sizes the handle array from DataEles.
    ParticlesData_Z::CloneEle(elements, sphere);
    TakeEntries();
}

void ParticlesGCData_Z::TakeEntries() {
    GCParticlesManager_Z* pool = gData.GCParticlesMgr;
    // Entries held from an earlier load or clone go back first.
    if (pool)
        for (s32 i = 0; i < EleHandles.GetSize(); ++i)
            if (EleHandles[i] >= 0) pool->ReleaseObjectEntry(EleHandles[i]);
    const s32 n = DataEles.GetSize();
    // When the array cannot be sized, no new entry is taken from the pool.
    if (!EleHandles.SetSize(n, false)) return;
    // Without a pool each handle becomes -1, the value that the release loop above and the
    // destructor both skip, so a later call or destruction stays valid.
    for (s32 i = 0; i < n; ++i) EleHandles[i] = pool ? pool->NewObjectEntry(1) : -1;
}
