// ParticlesManager_Z: the particle element pool ("ParticlesManager").
//
// Entries carry a time stamp on the pool's clock; the clock is kept below 10 s so that single
// precision keeps its resolution: past 10 s, 10 s come off the clock and off every free entry.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

// One particle's record, as the drawing reads it.
struct ParticleRecord_Z {
    f32 DirX = 0.0f, DirZ = 0.0f;  // horizontal direction
    f32 Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // colour factors R, G, B, A
    f32 Angle = 0.0f;  // rotation, radians
    Vec3f Pos{0.0f, 0.0f, 0.0f};  // world position
    f32 SizeX = 1.0f, SizeY = 1.0f;
    s16 Next = -1;  // next particle of its emitter
};

struct _ParticleElement_Z {
    f32 TimeStamp = 0.0f;
    bool InUse = false;
    // The base of the particle records at its last use (null until used).
    ParticleRecord_Z* Records = nullptr;
};

class ParticlesManager_Z {
public:
    ParticlesManager_Z();
    virtual ~ParticlesManager_Z();

    void Update(f32 dt);
    // Trims the pool to its entries plus two spare.
    void Minimize();
    // A new entry stamped with the pool's clock; null when memory runs out.
    _ParticleElement_Z* NewEntry();

    const char* GetName() const { return "ParticlesManager"; }
    f32 GetClock() const { return m_Clock; }
    s32 GetCount() const { return m_Count; }
    s32 GetCapacity() const { return m_Capacity; }
    _ParticleElement_Z& GetEntry(s32 i) { return m_Entries[i]; }
    // The particle records of an element's block when its entry is in use (stamped with the
    // clock, its array word refreshed); null for -1, an index past the entries or an entry not
    // in use.
    ParticleRecord_Z* UseBlock(s32 handle) {
        if (handle < 0 || handle >= m_Count || !m_Entries[handle].InUse) return nullptr;
        m_Entries[handle].TimeStamp = m_Clock;
        m_Entries[handle].Records = Records.GetArrayPtr();
        return m_Entries[handle].Records;
    }
    s32 GetNbRecords() const { return Records.GetSize(); }

    // The particle records of every element; particle indices and next links index it.
    DynArray_Z<ParticleRecord_Z, 64, 0, 0, 4> Records;

private:
    bool Reserve(s32 capacity);

    _ParticleElement_Z* m_Entries = nullptr;
    s32 m_Count = 0;
    s32 m_Capacity = 0;
    f32 m_Clock = 0.0f;
};
