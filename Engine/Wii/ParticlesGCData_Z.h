// ParticlesGCData_Z: the console particle instance. Each element's live particles (the items of
// its entry in the particle pool, gData.ParticlesMgr, walked cluster by cluster along their Next
// links) become quads written straight into one display list in vertex format 4 (camera-space
// positions, colour and texture coordinates inline), kept across frames in the particle
// display-list cache (gData.GCParticlesMgr): one cache entry per element, taken at load or clone
// and given back by the destructor. The particle pool's entry is fetched without allocation (only
// an entry in use draws), which refreshes its time: a drawn effect is never idle for the pool.
// Opaque elements at full alpha draw at once, the others go to the deferred list. Main thread only.
#pragma once

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Wii/DataManager_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class ParticlesGCData_Z : public ParticlesData_Z {
public:
    static BaseObject_Z* NewObject() { return new ParticlesGCData_Z; }
    ParticlesGCData_Z() = default;
    // Gives every entry back to the pool.
    ~ParticlesGCData_Z() override;

    // The resource links, then one pool entry per element.
    void EndLoad() override;
    void CloneEle(const DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4>& elements, const Sphere_Z& sphere) override;
    void Draw(DrawInfo_Z& di) override;

    // One pool entry per element (new handles -1 before they are taken).
    void TakeEntries();
    // Bytes of a display list made for capacity particles: (96 capacity + 0x42) rounded down to 32.
    static u32 ListBytes(s32 capacity) { return u32(96 * capacity + 0x42) & ~31u; }

    // Quad corners (x, y) and texture coordinates (s, t), in strip order round the quad.
    static const Vec2f ShapeXY[4];
    static const Vec2f ShapeUV[4];
    static ParticleStreamList_Z ParticleStreamList;

    DynArray_Z<DataManager_Z<ParticlesGDL_Z>::Hdl, 8, 1, 1, 4> EleHandles;
    // Particles written by the last Draw, and those dropped at or behind the camera plane.
    s32 WrittenParticles = 0;
    s32 DroppedParticles = 0;
};
