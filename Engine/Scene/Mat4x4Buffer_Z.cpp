// Mat4x4Buffer_Z: the matrix pool's stacks, its exhaustion stop and its usage command.
#include "Engine/Scene/Mat4x4Buffer_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
const char kExhausted[] = "Increase User_NbMatrix in your Config_Z";
}

Mat4x4Buffer_Z::Mat4x4Buffer_Z() {
    // One id for every three entries: 14000 / 3 gives 4666 ids. More are added on demand.
    const s32 ids = User_NbMatrix / 3;
    if (!m_Entries.SetSize(User_NbMatrix, false) || !m_FreeEntryStack.SetSize(User_NbMatrix, false) ||
        !m_Ids.SetSize(ids, false) || !m_FreeIdStack.SetSize(ids, false)) {
        // Without its block the pool has nothing to hand out: every request is an exhaustion.
        m_Entries.Flush();
        m_FreeEntryStack.Flush();
        m_Ids.Flush();
        m_FreeIdStack.Flush();
        // The counts keep their initial 0, which sends every GetNewMatrix to the slow path.
        return;
    }
    for (s32 i = 0; i < User_NbMatrix; ++i) {
        m_Entries[i].SetIdentity();
        // Entry i at place i puts 0 at the bottom of the stack and hands out 13999 first.
        m_FreeEntryStack[i] = static_cast<u16>(i);
    }
    m_Total = m_FreeEntries = static_cast<u16>(User_NbMatrix);
    for (s32 i = 0; i < ids; ++i) {
        m_Ids[i].Entry[0] = m_Ids[i].Entry[1] = 0;
        // Reversed, so that id 0 lies on top: place 0 holds 4665, place 4665 holds 0. The first
        // pop, made by the constructor itself, therefore takes id 0.
        m_FreeIdStack[i] = static_cast<u16>(ids - 1 - i);
    }
    m_FreeIds = static_cast<u16>(ids);
    // The pool holds id 0, so that no owner ever gets it.
    GetNewMatrix();
    if (gGlobals.Cons) gGlobals.Cons->AddCommand("GetMatrixUsage", GetMatrixUsage_Command, "No Comment");
}

void Mat4x4Buffer_Z::Exhausted() {
    // The usage is printed first, since FatalStop may end the program. If it returns, the callers
    // carry on with entry 0.
    GetMatrixUsage_Command();
    ExceptionFonc_Z("FreeMatNb", "MatrixCache_Z", __LINE__, kExhausted);
    FatalStop(kExhausted);
}

bool Mat4x4Buffer_Z::TakeEntry(u16& entry) {
    // Entry 0 lies at the bottom of the stack: the last free entry is never handed out.
    if (m_FreeEntries <= 1) {
        Exhausted();
        entry = 0;
        return false;
    }
    entry = PopEntry();
    return true;
}

u16 Mat4x4Buffer_Z::GetAMatrix() {
    u16 entry = 0;
    TakeEntry(entry);
    return entry;
}

u16 Mat4x4Buffer_Z::GetNewMatrixSlow() {
    u16 entry = 0;
    // The entry is taken before the id, so a failure to find an id must put it back.
    if (!TakeEntry(entry)) return 0;
    if (m_FreeIds == 0) {
        // Every id is in use: 1,024 more, the highest handed out first. The free stack keeps room
        // for every id, so that giving them all back never overflows it.
        const s32 old = m_Ids.GetSize();
        // Ids are u16, so the table has to stay below 65536.
        const bool grown = old + IdGrowth < 0x10000 && m_Ids.SetSize(old + IdGrowth, true) &&
                           (m_FreeIdStack.GetSize() >= old + IdGrowth || m_FreeIdStack.SetSize(old + IdGrowth, true));
        if (!grown) {
            // The id table may have grown before the stack failed; it goes back to its old size,
            // so that no id exists without room on the stack.
            if (m_Ids.GetSize() > old) m_Ids.SetSize(old, true);
            m_FreeEntryStack[m_FreeEntries++] = entry;
            ExceptionFonc_Z("FreeIdNb", "MatrixCache_Z", __LINE__, "No more matrix ids");
            return 0;
        }
        for (s32 i = 0; i < IdGrowth; ++i) {
            m_Ids[old + i].Entry[0] = m_Ids[old + i].Entry[1] = 0;
            // The stack is empty here, so filling starts at place 0. After the first growth the
            // places hold 4666 to 5689.
            m_FreeIdStack[i] = static_cast<u16>(old + i);
        }
        m_FreeIds = static_cast<u16>(IdGrowth);
    }
    --m_FreeIds;
    const u16 id = m_FreeIdStack[m_FreeIds];
    m_Ids[id].Entry[CurrentBuffer & 1] = entry;
    return id;
}

Mat4x4* Mat4x4Buffer_Z::GetMatrix(u16 id, s16 frame) {
    // An id beyond the table gets entry 0's matrix, which all such callers share.
    if (id >= m_Ids.GetSize() || m_Entries.GetSize() == 0) return m_Entries.GetSize() ? &m_Entries[0] : nullptr;
    u16& slot = m_Ids[id].Entry[frame & 1];
    // slot refers into the pair, so the entry taken is remembered for the next call. On exhaustion
    // it stays 0 and the matrix of entry 0 is returned, where GetValidMatrix returns null.
    if (slot == 0) TakeEntry(slot);
    return &m_Entries[slot];
}

Mat4x4* Mat4x4Buffer_Z::GetValidMatrix(u16 id) {
    if (id == 0 || id >= m_Ids.GetSize() || m_Entries.GetSize() == 0) return nullptr;
    u16& slot = m_Ids[id].Entry[CurrentBuffer & 1];
    if (slot == 0 && !TakeEntry(slot)) return nullptr;
    return &m_Entries[slot];
}

s32 Mat4x4Buffer_Z::GetMatrixEntryNb(u16 id) const {
    if (id >= m_Ids.GetSize()) return 1;
    return m_Ids[id].Entry[0] && m_Ids[id].Entry[1] ? 2 : 1;
}

void Mat4x4Buffer_Z::GetState(CacheState_Z& state) const {
    state.Total = m_Total;
    // Includes the entry the pool took for id 0, so a fresh pool shows 1 used of 14000.
    state.Used = m_Total - m_FreeEntries;
    state.Peak = m_Peak;
}

bool GetMatrixUsage_Command() {
    Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer;
    if (!pool) return true;
    s32 nodeEntries = 0;
    if (gGlobals.ClassMgr) {
        DynArray_Z<BaseObject_ZHdl, 32, 1, 1, 4> nodes;
        gGlobals.ClassMgr->GetClassHdls(Name_Z("Node_Z"), nodes);
        for (int i = 0; i < nodes.GetSize(); ++i)
            if (const Node_Z* n = static_cast<const Node_Z*>(nodes[i].GetPtr())) nodeEntries += pool->GetMatrixEntryNb(n->GetMatrixId());
    }
    CacheState_Z s;
    pool->GetState(s);
    Console_Z::PrintErrorString(0, "Matrix usage: %d total, %d used, %d peak (%d held by nodes)\n", s.Total, s.Used, s.Peak,
                                nodeEntries);
    return true;
}
