// Mat4x4Buffer_Z: the pool of world matrices shared by nodes, bones and viewport cameras
// (gGlobals.MatrixBuffer, made once at start-up).
//
// The pool holds User_NbMatrix matrices in one contiguous block allocated by the constructor.
// An owner holds a 16-bit matrix id; each id has one entry per frame index (0 or 1), taken on
// first use. Ids and entries are kept on u16 stacks: taking and giving back are a pop and a push,
// and nothing is allocated per frame (the id table only grows, by 1,024 ids, when every id is in
// use). Entry 0 and id 0 mean "none": the pool takes id 0 itself, and entry 0 is never handed
// out, so the moment it would be is exhaustion: the pool then stops the program with "Increase
// User_NbMatrix in your Config_Z". Main thread only.
#pragma once

#include <cstring>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

// The number of matrices of the pool.
constexpr s32 User_NbMatrix = 14000;

// Total entries, entries in use and the peak of entries in use, in that order.
struct CacheState_Z {
    s32 Total = 0;
    s32 Used = 0;
    s32 Peak = 0;
    void Reset() { Total = Used = Peak = 0; }
};

class Mat4x4Buffer_Z {
public:
    // Ids added at a time when every id is in use.
    static constexpr s32 IdGrowth = 1024;

    Mat4x4Buffer_Z();
    ~Mat4x4Buffer_Z() = default;
    Mat4x4Buffer_Z(const Mat4x4Buffer_Z&) = delete;
    Mat4x4Buffer_Z& operator=(const Mat4x4Buffer_Z&) = delete;

    // A free entry set to identity (0 after an exhaustion stop that returned).
    u16 GetAMatrix();
    // A free id with an entry for the current frame index. (The common case, a free entry and a
    // free id, is inline: a pop from each stack.)
    u16 GetNewMatrix() {
        if (m_FreeEntries > 1 && m_FreeIds > 0) {
            const u16 entry = PopEntry();
            const u16 id = m_FreeIdStack[--m_FreeIds];
            m_Ids[id].Entry[CurrentBuffer & 1] = entry;
            return id;
        }
        return GetNewMatrixSlow();
    }
    // The id's entry for that frame index, taken on first use.
    Mat4x4* GetMatrix(u16 id, s16 frame);
    // (The common case, an id whose entry is taken, is inline: every node's update asks it.)
    Mat4x4* GetMatrix(u16 id) {
        if (id < m_Ids.GetSize() && m_Entries.GetSize() != 0)
            if (const u16 slot = m_Ids[id].Entry[CurrentBuffer & 1]) return &m_Entries[slot];
        return GetMatrix(id, static_cast<s16>(CurrentBuffer));
    }
    // The id's entry for the current frame index, taken on first use; null for id 0, an id the
    // pool never gave, or a pool without its block.
    Mat4x4* GetValidMatrix(u16 id);
    // The matrix of an entry.
    Mat4x4* GetEntry(u16 entry) { return &m_Entries[entry]; }
    // 2 when both halves of the id's pair hold an entry, else 1.
    s32 GetMatrixEntryNb(u16 id) const;
    // Gives the id and its entries back.
    void RemoveMatrix(u16 id) {
        if (id == 0 || id >= m_Ids.GetSize()) return;
        Pair_Z& pair = m_Ids[id];
        if (pair.Entry[0]) m_FreeEntryStack[m_FreeEntries++] = pair.Entry[0];
        if (pair.Entry[1]) m_FreeEntryStack[m_FreeEntries++] = pair.Entry[1];
        pair.Entry[0] = pair.Entry[1] = 0;
        if (m_FreeIds < m_FreeIdStack.GetSize()) m_FreeIdStack[m_FreeIds++] = id;
    }
    void GetState(CacheState_Z& state) const;
    s32 GetNbIds() const { return m_Ids.GetSize(); }

    // Which half of each pair is in use; nothing changes it, so it stays 0.
    u32 CurrentBuffer = 0;

private:
    struct Pair_Z {
        u16 Entry[2];
    };
    // Pops an entry; false (entry 0) on exhaustion.
    bool TakeEntry(u16& entry);
    // Pops an entry set to identity, counting the peak; the caller has checked that more than
    // entry 0 is left.
    u16 PopEntry() {
        const u16 entry = m_FreeEntryStack[--m_FreeEntries];
        static_assert(sizeof(Mat4x4) == sizeof(kIdentity), "a matrix is 16 floats");
        std::memcpy(static_cast<void*>(&m_Entries[entry]), kIdentity, sizeof kIdentity);
        const u16 used = static_cast<u16>(m_Total - m_FreeEntries);
        if (used > m_Peak) m_Peak = used;
        return entry;
    }
    u16 GetNewMatrixSlow();
    // SetIdentity's values, constant-initialised (usable by a pool made during static start-up).
    static constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    void Exhausted();

    DynArray_Z<Mat4x4, 1, 0, 0, 16> m_Entries;
    DynArray_Z<Pair_Z, IdGrowth, 0, 0, 4> m_Ids;
    u16 m_Total = 0;
    u16 m_Peak = 0;
    u16 m_FreeEntries = 0;
    DynArray_Z<u16, 1, 0, 0, 4> m_FreeEntryStack;
    u16 m_FreeIds = 0;
    DynArray_Z<u16, IdGrowth, 0, 0, 4> m_FreeIdStack;
};

// Console command "GetMatrixUsage": prints the pool's three counts and the entries the nodes hold.
bool GetMatrixUsage_Command();
