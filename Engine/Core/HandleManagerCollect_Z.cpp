// HandleManager_Z: marking from the managers, the full and the time-sliced collection, and the
// memory trimming that ends every collection.
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/MemoryManager_Z.h"

// Finds the objects that no manager reaches and deletes them. Both collections work on the marks
// in the records: ClearMark resets them, the hook stages walk the managers, and what is still
// UNMARKED goes to DeleteHandle. CheckHandles does this in one call, while AsynchCheckHandles only
// prepares the state that Update advances through AsynchStep, with m_Stage and m_SweepPos holding
// the place between calls. A record marked CREATED is passed over by both sweeps, so an object
// born after ClearMark survives that round.
bool HandleManager_Z::MarkHandle(const BaseObject_ZHdl& handle) {
    const u32 index = handle.GetIndex();
    if (index >= m_Capacity) return false;
    HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
    const bool was = rec.Mark == HandleRec_Z::MARKED;
    rec.Mark = HandleRec_Z::MARKED;
    return !was;
}

// The mark is only read here; setting it is left to the object's own MarkHandles. Stopping on
// MARKED keeps objects already walked from being walked again.
void HandleManager_Z::MarkHandles(const BaseObject_ZHdl& handle) {
    if (!IsValidHandle(handle)) return;
    const HandleRec_Z& rec = m_Recs[static_cast<int>(handle.GetIndex())];
    if (rec.Mark == HandleRec_Z::MARKED || !rec.ObjPtr) return;
    rec.ObjPtr->MarkHandles();
}

void HandleManager_Z::MarkU32Handle(u32 value) {
    const BaseObject_ZHdl handle = U32ToHandle(value);
    if (!IsValidHandle(handle)) return;
    BaseObject_Z* object = m_Recs[static_cast<int>(handle.GetIndex())].ObjPtr;
    if (object) object->MarkHandles();
}

s8 HandleManager_Z::IsMarked(const BaseObject_ZHdl& handle) const {
    const u32 index = handle.GetIndex();
    return index < m_Capacity ? m_Recs[static_cast<int>(index)].Mark : HandleRec_Z::UNMARKED;
}

// CREATED falls back to UNMARKED too, so an object made since the last collection must now be
// reached by a stage to survive.
void HandleManager_Z::ClearMark() {
    for (u32 i = 0; i < m_Capacity; ++i) {
        HandleRec_Z& rec = m_Recs[static_cast<int>(i)];
        if (rec.ObjPtr) rec.Mark = HandleRec_Z::UNMARKED;
    }
}

void HandleManager_Z::MarkStage(s32 stage) {
    if (stage < 0 || stage >= NbMarkStages || !s_Hooks) return;
    if (void (*mark)() = s_Hooks->Mark[stage]) mark();
}

// Stage 11 answers 12, and passing 12 back answers -1, which tells AsynchStep that marking is
// over.
s32 HandleManager_Z::MarkHandles(s32 stage) {
    if (stage >= NbMarkStages) return -1;
    if (stage >= 0) {
        MarkStage(stage);
        return stage + 1;
    }
    for (s32 s = 0; s < NbMarkStages; ++s) MarkStage(s);
    return stage + 1;
}

s32 HandleManager_Z::CheckHandles() {
    if (m_AsynchRunning || m_Collecting) return 0;
    if (m_Forbidden) {
        m_Requested = true;
        return 0;
    }
    m_Requested = false;
    m_Collecting = true;
    s32 total = 0;
    bool cleaned = false;
    for (;;) {
        ClearMark();
        MarkHandles(-1);
        s32 deleted = 0;
        // The capacity is read again each step: a destructor may create objects.
        for (u32 i = 0; i < m_Capacity; ++i) {
            const HandleRec_Z& rec = m_Recs[static_cast<int>(i)];
            if (!rec.ObjPtr || rec.Mark != HandleRec_Z::UNMARKED) continue;
            if (!cleaned) {
                // Nothing the renderer caches may outlive its object.
                if (s_Hooks && s_Hooks->CleanCaches) s_Hooks->CleanCaches();
                cleaned = true;
            }
            DeleteHandle(GetRecordHandle(i));
            ++deleted;
        }
        // The last pass always deletes nothing: if 5 objects go in the first pass and 2 in the
        // second, a third finds none and the answer is 7.
        total += deleted;
        // Deleting an object can leave others unreferenced: repeat until nothing goes.
        if (deleted == 0) break;
    }
    if (total) {
        m_LastCollectFrame = s_Hooks && s_Hooks->FrameCount ? static_cast<s32>(s_Hooks->FrameCount()) : 0;
        MemManager.GetFreeMem();
    }
    Minimize();
    m_CollectionRan = true;
    m_Collecting = false;
    return total;
}

void HandleManager_Z::ForbidCheckHandles(bool forbid) {
    if (forbid) {
        // A second call that forbids must leave here, or it would drop a request remembered since
        // the first.
        if (m_Forbidden) return;
        m_Forbidden = true;
        m_Requested = false;
        return;
    }
    // Cleared before the call, since CheckHandles would otherwise only record the request again.
    m_Forbidden = false;
    if (m_Requested) CheckHandles();
}

bool HandleManager_Z::AsynchCheckHandles() {
    if (s_Hooks && s_Hooks->IsBusy && s_Hooks->IsBusy()) return false;
    m_AsynchRunning = true;
    m_SweepPos = -1;
    m_Stage = 0;
    ClearMark();
    if (s_Hooks && s_Hooks->SetBusy) s_Hooks->SetBusy(true);
    return true;
}

void HandleManager_Z::Update(f32 dt) {
    if (!m_AsynchRunning) {
        HandleStream.Update(dt);
        return;
    }
    AsynchStep(dt);
}

// A finished sweep leaves m_SweepPos at -1 and m_Stage still negative, so the next call searches
// once more and ends the collection when no unmarked object is left.
void HandleManager_Z::AsynchStep(f32 dt) {
    if (m_SweepPos < 0) {
        // Marking: one manager a frame.
        if (m_Stage >= 0) {
            // m_Stage runs one ahead of the stage to mark: the first call only moves 0 to 1, then
            // 1 marks stage 0 and becomes 2, up to 12, which marks stage 11 and becomes 13. At 13
            // the answer is -1, and the next call starts the search.
            if (m_Stage > 0) m_Stage = MarkHandles(m_Stage - 1);
            if (m_Stage >= 0) ++m_Stage;
            return;
        }
        s32 found = -1;
        for (s32 i = static_cast<s32>(m_Capacity) - 1; i >= 0; --i) {
            const HandleRec_Z& rec = m_Recs[i];
            if (rec.ObjPtr && rec.Mark == HandleRec_Z::UNMARKED) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            m_AsynchRunning = false;
            Minimize();
            if (s_Hooks && s_Hooks->SetBusy) s_Hooks->SetBusy(false);
            return;
        }
        m_SweepPos = found;
        return;
    }
    // Sweep within the frame time; the clock is read every sixth deletion.
    f32 budget = dt;
    f32 last = GetAbsoluteTime();
    s32 deletions = 0;
    while (budget > 0.0f && m_SweepPos >= 0) {
        if (static_cast<u32>(m_SweepPos) < m_Capacity) {
            const HandleRec_Z& rec = m_Recs[m_SweepPos];
            if (rec.ObjPtr && rec.Mark == HandleRec_Z::UNMARKED) {
                DeleteHandle(GetRecordHandle(static_cast<u32>(m_SweepPos)));
                // With a dt of 0.016 s and 0.010 s spent per six deletions, 0.006 s is left after
                // six and the loop stops after twelve, so a frame can overrun its budget.
                if (++deletions % 6 == 0) {
                    const f32 now = GetAbsoluteTime();
                    f32 spent = now - last;
                    // The tick clock wraps: a negative time would let one frame sweep everything.
                    if (spent < 0.0f) spent = 0.0f;
                    budget -= spent;
                    last = now;
                }
            }
        }
        --m_SweepPos;
    }
}

void HandleManager_Z::Minimize() {
    m_NameIndex.Minimize();
    if (s_Hooks && s_Hooks->Minimize) s_Hooks->Minimize();
    MemManager.GetFreeMem();
}
