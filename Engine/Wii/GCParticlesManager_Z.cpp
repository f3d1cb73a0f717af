// The particle display-list cache: the pool code instantiated for its items, the lists' deletion
// and the tie to the console renderer's deferred list.
#include "Engine/Wii/GCParticlesManager_Z.h"

#include "Engine/Anim/DataManagerCode_Z.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

template class DataManager_Z<ParticlesGDL_Z>;

GCParticlesManager_Z::~GCParticlesManager_Z() {
    for (int i = 0; i < Items.GetSize(); ++i) {
        delete Items[i].List;
        Items[i].List = nullptr;
    }
}

bool GCParticlesManager_Z::DeferredDrawsPending() const {
    const GCRenderer_Z* r = dynamic_cast<const GCRenderer_Z*>(gData.MainRdr);
    return r && r->GetPendingDrawCount() > 0;
}

s32 GCParticlesManager_Z::Minimize() {
    m_KeepCurrent = DeferredDrawsPending();
    const u64 limit = u64(gData.FrameCount) + 2;
    for (int i = 0; i < Items.GetSize(); ++i) {
        Item& it = Items[i];
        if (!it.List || u64(it.FrameStamp) >= limit) continue;
        if (m_KeepCurrent && it.FrameStamp >= gData.FrameCount) continue;
        delete it.List;
        it.List = nullptr;
    }
    const s32 result = DataManager_Z<ParticlesGDL_Z>::Minimize();
    m_KeepCurrent = false;
    return result;
}

bool GCParticlesManager_Z::TrimItem(Item& it) {
    if (m_KeepCurrent && it.List && it.FrameStamp >= gData.FrameCount) return false;  // replayed later this frame
    delete it.List;
    it.List = nullptr;
    return true;
}
