// ParticlesManager_Z: the particle element pool ("ParticlesManager").
//
// Entries carry a time stamp on the pool's clock; the clock is kept below 10 s so that single
// precision keeps its resolution: past 10 s, 10 s come off the clock and off every free entry.
#pragma once

#include "Engine/Includes/Types_Z.h"

struct _ParticleElement_Z {
    f32 TimeStamp = 0.0f;
    bool InUse = false;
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

private:
    bool Reserve(s32 capacity);

    _ParticleElement_Z* m_Entries = nullptr;
    s32 m_Count = 0;
    s32 m_Capacity = 0;
    f32 m_Clock = 0.0f;
};
