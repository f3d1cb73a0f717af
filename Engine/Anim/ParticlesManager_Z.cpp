// The particle element pool.
#include "Engine/Anim/ParticlesManager_Z.h"

#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"

ParticlesManager_Z::ParticlesManager_Z() { Reserve(2); }

ParticlesManager_Z::~ParticlesManager_Z() { Z_Free(m_Entries); }

bool ParticlesManager_Z::Reserve(s32 capacity) {
    if (capacity <= m_Capacity && m_Entries) return true;
    void* p = Z_Alloc(sizeof(_ParticleElement_Z) * static_cast<size_t>(capacity), "ParticlesManager", __FILE__, __LINE__, 4);
    if (!p) return false;
    auto* entries = static_cast<_ParticleElement_Z*>(p);
    for (s32 i = 0; i < capacity; ++i) entries[i] = i < m_Count ? m_Entries[i] : _ParticleElement_Z{};
    Z_Free(m_Entries);
    m_Entries = entries;
    m_Capacity = capacity;
    return true;
}

_ParticleElement_Z* ParticlesManager_Z::NewEntry() {
    if (m_Count == m_Capacity && !Reserve(m_Capacity + 2)) return nullptr;
    _ParticleElement_Z& e = m_Entries[m_Count++];
    e.TimeStamp = m_Clock;
    e.InUse = true;
    return &e;
}

void ParticlesManager_Z::Update(f32 dt) {
    m_Clock += dt;
    if (m_Clock > 10.0f) {
        m_Clock -= 10.0f;
        for (s32 i = 0; i < m_Count; ++i)
            if (!m_Entries[i].InUse) m_Entries[i].TimeStamp -= 10.0f;
    }
}

void ParticlesManager_Z::Minimize() {
    s32 wanted = m_Count + 2;
    if (wanted >= m_Capacity) return;
    void* p = Z_Alloc(sizeof(_ParticleElement_Z) * static_cast<size_t>(wanted), "ParticlesManager", __FILE__, __LINE__, 4);
    if (!p) return;
    std::memcpy(p, m_Entries, sizeof(_ParticleElement_Z) * static_cast<size_t>(m_Count));
    auto* entries = static_cast<_ParticleElement_Z*>(p);
    for (s32 i = m_Count; i < wanted; ++i) entries[i] = _ParticleElement_Z{};
    Z_Free(m_Entries);
    m_Entries = entries;
    m_Capacity = wanted;
}
