// AnimationManager_Z: the double-buffered arrays of the messages animations emit in a frame and
// the skeleton-contact records, their refusal past the capacity and the full-array report.
#include <new>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// Z_Alloc gives raw memory, so each record is constructed in place. The result is null when the
// allocation fails, and is given back through Z_Free.
template <class T> T* NewRecords(s32 n, const char* name) {
    void* p = Z_Alloc(sizeof(T) * static_cast<size_t>(n), name, __FILE__, __LINE__, Z_AlignFor<T>());
    if (!p) return nullptr;
    T* records = static_cast<T*>(p);
    for (s32 i = 0; i < n; ++i) ::new (static_cast<void*>(records + i)) T();
    return records;
}

}  // namespace

// Lets one call through per frame count until Reset. Done tells a gate not yet passed from one
// whose Frame happens to equal the current count.
bool AnimationManager_Z::FrameGate::Pass() {
    if (Done && Frame == gGlobals.FrameCount) return false;
    Done = true;
    Frame = gGlobals.FrameCount;
    return true;
}

void AnimationManager_Z::ReserveMsgArray() {
    ReleaseMsgArray();
    m_MsgMode = 0;
    m_EmptyMsg.Clear();
    m_SpareSkelMsg.Clear();
    for (int i = 0; i < 2; ++i) {
        m_RegArrays[i] = NewRecords<RegMessage_Z>(MAX_REGMSG_ARRAY_SIZE, "RegMessage_Z");
        m_SkelArrays[i] = NewRecords<SkelMessage_Z>(MAX_SKELMSG_ARRAY_SIZE, "SkelMessage_Z");
    }
    // All or nothing: one failed allocation frees the other arrays, and the read and write
    // pointers set below are then null.
    if (!m_RegArrays[0] || !m_RegArrays[1] || !m_SkelArrays[0] || !m_SkelArrays[1]) ReleaseMsgArray();
    m_RegWrite = m_RegArrays[0];
    m_RegRead = m_RegArrays[1];
    m_SkelWrite = m_SkelArrays[0];
    m_SkelRead = m_SkelArrays[1];
    m_RegReadNb = m_RegWriteNb = 0;
    m_SkelReadNb = m_SkelWriteNb = 0;
    m_RegFullGate.Reset();
    m_SkelFullGate.Reset();
    m_PrintGate.Reset();
}

void AnimationManager_Z::ReleaseMsgArray() {
    for (int i = 0; i < 2; ++i) {
        if (m_RegArrays[i]) Z_Free(m_RegArrays[i]);
        if (m_SkelArrays[i]) Z_Free(m_SkelArrays[i]);
        m_RegArrays[i] = nullptr;
        m_SkelArrays[i] = nullptr;
    }
    m_RegRead = m_RegWrite = nullptr;
    m_SkelRead = m_SkelWrite = nullptr;
    m_RegReadNb = m_RegWriteNb = 0;
    m_SkelReadNb = m_SkelWriteNb = 0;
}

void AnimationManager_Z::PrintfMsgAndCount() {
    // The null test comes first so that a call without arrays does not use up this frame's print.
    if (!m_RegWrite || !m_PrintGate.Pass()) return;
    // GetRegMessageNb hands out the count by reference, so it could be raised above the capacity;
    // the clamp keeps the loops inside the array.
    const s32 n = m_RegWriteNb < MAX_REGMSG_ARRAY_SIZE ? m_RegWriteNb : MAX_REGMSG_ARRAY_SIZE;
    // Each number once, at its first record, with the count of its records.
    for (s32 i = 0; i < n; ++i) {
        const s32 number = m_RegWrite[i].Number;
        bool seen = false;
        for (s32 j = 0; j < i && !seen; ++j) seen = m_RegWrite[j].Number == number;
        if (seen) continue;
        s32 count = 0;
        // Counting can start at i because no earlier record has this number: 17, 33, 17 prints 17
        // with 2, then 33 with 1.
        for (s32 j = i; j < n; ++j) count += m_RegWrite[j].Number == number;
        CoreConsole::PrintError(0, "Anim message %d: %d", static_cast<int>(number), static_cast<int>(count));
    }
}

// The gate limits this to one report per frame however many messages are refused; the numbers are
// listed first to show what filled the array.
void AnimationManager_Z::ReportRegFull() {
    if (!m_RegFullGate.Pass()) return;
    PrintfMsgAndCount();
    ExceptionFonc_Z("BufAnimMsgNb<MAX_REGMSG_ARRAY_SIZE", "AnimationManager_Z", __LINE__,
                    "Increase MAX_REGMSG_ARRAY_SIZE");
}

void AnimationManager_Z::ReportSkelFull() {
    if (!m_SkelFullGate.Pass()) return;
    ExceptionFonc_Z("BufSkelMsgNb<MAX_SKELMSG_ARRAY_SIZE", "AnimationManager_Z", __LINE__,
                    "Increase MAX_SKELMSG_ARRAY_SIZE");
}

// Counts the array being written, not the one GetRegMessage reads. A full array is reported but
// the reference is still returned, so the caller has to check the room before appending.
s32& AnimationManager_Z::GetRegMessageNb() {
    if (GetRegMessageRoom() <= 0) ReportRegFull();
    return m_RegWriteNb;
}

const RegMessage_Z& AnimationManager_Z::GetRegMessage(s32 index) const {
    if (!m_RegRead || index < 0 || index >= MAX_REGMSG_ARRAY_SIZE || index >= m_RegReadNb) return m_EmptyMsg;
    return m_RegRead[index];
}

RegMessage_Z* AnimationManager_Z::AddRegMessage() {
    if (GetRegMessageRoom() <= 0) {
        ReportRegFull();
        return nullptr;
    }
    RegMessage_Z* r = &m_RegWrite[m_RegWriteNb++];
    // Swapping does not wipe records, so this one may still hold a message from an earlier frame.
    r->Clear();
    return r;
}

// With 10 records already written and 3 added, first is 10 and the result is 3, so the caller can
// complete records 10 to 12. Messages that did not fit are not counted in the result.
s32 AnimationManager_Z::CollectRegMessages(const KeyframerMessage_Z& k, f32 from, f32 to, f32 length, s32 number,
                                           s32& first) {
    first = m_RegWriteNb;
    const s32 dropped = k.GetValue(from, to, length, m_RegWrite, m_RegWriteNb, m_RegWrite ? MAX_REGMSG_ARRAY_SIZE : 0,
                                   number);
    if (dropped > 0) ReportRegFull();
    return m_RegWriteNb - first;
}

s32 AnimationManager_Z::CollectCctRegMessages(const KeyframerMessage_Z& k, s32 firstKey, s32 keyCount, f32 from,
                                              f32 to, f32 length, s32& first) {
    first = m_RegWriteNb;
    const s32 dropped = k.GetCctValue(firstKey, keyCount, from, to, length, m_RegWrite, m_RegWriteNb,
                                      m_RegWrite ? MAX_REGMSG_ARRAY_SIZE : 0);
    if (dropped > 0) ReportRegFull();
    return m_RegWriteNb - first;
}

s32& AnimationManager_Z::GetSkelMessageNb() {
    if (GetSkelMessageRoom() <= 0) ReportSkelFull();
    return m_SkelWriteNb;
}

// A bad index or an absent array answers the spare record, so the caller gets a valid reference
// without testing for null.
const SkelMessage_Z& AnimationManager_Z::GetSkelMessage(s32 index) const {
    if (!m_SkelRead || index < 0 || index >= MAX_SKELMSG_ARRAY_SIZE || index >= m_SkelReadNb) return m_SpareSkelMsg;
    return m_SkelRead[index];
}

SkelMessage_Z* AnimationManager_Z::AddSkelMessage() {
    if (GetSkelMessageRoom() <= 0) {
        ReportSkelFull();
        return nullptr;
    }
    SkelMessage_Z* r = &m_SkelWrite[m_SkelWriteNb++];
    r->Clear();
    return r;
}

// Hands the records written since the last swap to the readers and reuses the old read array for
// writing, without copying. References to the old read records must not be kept past this call, as
// new messages overwrite them.
void AnimationManager_Z::SwapMsgArray() {
    RegMessage_Z* reg = m_RegRead;
    m_RegRead = m_RegWrite;
    m_RegWrite = reg;
    m_RegReadNb = m_RegWriteNb;
    m_RegWriteNb = 0;
    SkelMessage_Z* skel = m_SkelRead;
    m_SkelRead = m_SkelWrite;
    m_SkelWrite = skel;
    m_SkelReadNb = m_SkelWriteNb;
    m_SkelWriteNb = 0;
    // The gates reopen along with the emptied write arrays, so a new overflow is reported even if
    // the frame count has not changed.
    m_RegFullGate.Reset();
    m_SkelFullGate.Reset();
    m_PrintGate.Reset();
}
