// ARamXAllocator_Z: the engine's block allocator over one memory range, on the number of block
// records, the block alignment and the size of the pool it allocates when it owns one.
//
// Blocks are handed out by a small handle (the record index, -1 for none), first fit in address
// order; the used records form a list sorted by address, the others a free list. The second memory
// bank's manager uses it over the bank; the renderer's transient pool owns a pool of its own.
// Block addresses are console addresses (bank base + offset) when the range lies in a bank;
// GetBlockPtr gives the host pointer, GetBlockAddr the stored address.
// Main thread only; no allocation of its own beyond an owned pool.
#pragma once

#include <cstdint>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/MemAssert_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Platform/OS/OS.h"

constexpr const char* ARAMX_HANDLE_CHECK = "BlockHdl<NbAllocMax && _block[BlockHdl].flags&Block::BLOCK_USED";

template <s32 NbAllocMax, u32 Alignment, u32 PoolSize>
class ARamXAllocator_Z {
    static_assert(NbAllocMax > 0 && NbAllocMax < 32768, "handles are 16-bit record indices");
    static_assert(Alignment >= 4 && (Alignment & (Alignment - 1)) == 0, "alignment is a power of two");

public:
    static constexpr u32 NONE = 0xFFFFFFFFu;

    struct Block {
        enum { BLOCK_USED = 1, BLOCK_CONTIGUOUS = 2 };
        s32 lockFrame;  // frame of the last access, -1 when not locked
        u32 owner;      // raw resource handle, NONE when the block belongs to no resource
        s32 value;      // user value given at allocation
        u32 address;    // start of the block
        u32 size;       // a multiple of Alignment
        u32 flags;
        s16 prev;  // used list: neighbours in address order; free list: next free record in `next`
        s16 next;
    };

    // Over [start, start + size); the start is raised to the alignment. Reports and answers false
    // when already initialised or when the range is missing or empty.
    bool Init(void* start, u32 size) {
        if (m_Valid) {
            MemAssert_Z("!_bStart&&!_bEnd", "ARamXAllocator_Z", 52, "ARamXAllocator_Z already initialised");
            return false;
        }
        u8* s = static_cast<u8*>(start);
        u32 skip = s ? static_cast<u32>((Alignment - (reinterpret_cast<uintptr_t>(s) & (Alignment - 1))) & (Alignment - 1)) : 0;
        if (!s || size <= skip) {
            MemAssert_Z("BStart&&BSize", "ARamXAllocator_Z", 53, "Invalid Init Parameters ARamXAllocator_Z");
            return false;
        }
        m_Host = s + skip;
        u32 console = OSAddrToConsole(m_Host);
        m_Start = console;  // 0 outside the banks: addresses are then offsets into the range
        m_End = console + (size - skip);
        m_Valid = true;
        Reset();
        return true;
    }

    // Allocates a pool of PoolSize bytes from the engine heap and works over it.
    bool InitPool() {
        if (m_Valid) {
            MemAssert_Z("!_bStart&&!_bEnd", "ARamXAllocator_Z", 52, "ARamXAllocator_Z already initialised");
            return false;
        }
        void* p = Z_Alloc(PoolSize, "ARamXAllocator_Z", __FILE__, __LINE__, Alignment);
        if (!p) return false;
        if (!Init(p, PoolSize)) {
            Z_Free(p);
            return false;
        }
        m_Owned = p;
        return true;
    }

    // Frees the pool when owned; forgets the range.
    void Shut() {
        if (m_Owned) Z_Free(m_Owned);
        m_Owned = nullptr;
        m_Host = nullptr;
        m_Start = m_End = 0;
        m_Valid = false;
        m_InUse = 0;
        m_UsedHead = -1;
        m_FreeHead = -1;
    }

    // Every record free, chained 0, 1, ..., NbAllocMax - 1.
    void Reset() {
        for (s32 i = 0; i < NbAllocMax; ++i) {
            Block& b = m_Block[i];
            b = Block{-1, NONE, -1, 0, 0, 0, -1, static_cast<s16>(i + 1 < NbAllocMax ? i + 1 : -1)};
        }
        m_UsedHead = -1;
        m_FreeHead = 0;
        m_InUse = 0;
    }

    // A handle, or -1 for size 0, no free record, or no gap large enough.
    s16 AllocBlock(u32 size, u32 owner = NONE, s32 value = -1, u32 extraFlags = 0) {
        if (!size || m_FreeHead < 0 || !m_Valid) return -1;
        if (size > m_End - m_Start) return -1;
        size = (size + Alignment - 1) & ~(Alignment - 1);
        s16 h = static_cast<s16>(m_FreeHead);
        s16 before = -1, after = -1;
        u32 at;
        if (m_UsedHead < 0) {
            if (size > m_End - m_Start) return -1;
            at = m_Start;
        } else {
            u32 gapStart = m_Start;
            s16 c = static_cast<s16>(m_UsedHead);
            for (;;) {
                const Block& b = m_Block[c];
                if (b.address - gapStart >= size) {
                    at = gapStart;
                    before = b.prev;
                    after = c;
                    break;
                }
                gapStart = b.address + b.size;
                if (b.next < 0) {
                    if (m_End - gapStart < size) return -1;
                    at = gapStart;
                    before = c;
                    break;
                }
                c = b.next;
            }
        }
        Block& r = m_Block[h];
        m_FreeHead = r.next;
        r = Block{-1, owner, value, at, size, Block::BLOCK_USED | extraFlags, before, after};
        if (before >= 0)
            m_Block[before].next = h;
        else
            m_UsedHead = h;
        if (after >= 0) m_Block[after].prev = h;
        m_InUse += size;
        return h;
    }

    void FreeBlock(s32 h) {
        if (h == -1 || m_UsedHead < 0) return;
        if (!Check(h)) return;
        Block& r = m_Block[h];
        m_InUse -= r.size;
        if (r.prev >= 0)
            m_Block[r.prev].next = r.next;
        else
            m_UsedHead = r.next;
        if (r.next >= 0) m_Block[r.next].prev = r.prev;
        r.flags = 0;
        r.prev = -1;
        r.next = static_cast<s16>(m_FreeHead);
        m_FreeHead = h;
    }

    // Frees the used block that starts at the pointer; reports and ignores any other pointer.
    bool FreeAddress(const void* p) {
        for (s32 c = m_UsedHead; c >= 0; c = m_Block[c].next)
            if (HostOf(m_Block[c].address) == p) {
                FreeBlock(c);
                return true;
            }
        MemAssert_Z("FALSE", "ARamXAllocator_Z", 262, "ARAM Block Not Found : Moved or Released.");
        return false;
    }

    // Host pointer of a block; null for a negative handle or an unused one.
    void* GetBlockPtr(s32 h) const {
        if (h < 0 || !Check(h)) return nullptr;
        return HostOf(m_Block[h].address);
    }
    // Stored address of a block; -1 for a negative handle, 0 for an unused one.
    u32 GetBlockAddr(s32 h) const {
        if (h < 0) return NONE;
        return Check(h) ? m_Block[h].address : 0;
    }
    u32 GetBlockSize(s32 h) const {
        if (h < 0) return NONE;
        return Check(h) ? m_Block[h].size : 0;
    }
    void LockBlockAt(s32 h, s32 frame) {
        if (h < 0 || !Check(h)) return;
        m_Block[h].lockFrame = frame;
    }

    bool Contains(const void* p, u32 size) const {
        auto* b = static_cast<const u8*>(p);
        // The distance is taken whole: a host pointer far above the bank must not wrap into it.
        return m_Valid && b >= m_Host && size <= m_End - m_Start &&
               static_cast<size_t>(b - m_Host) <= static_cast<size_t>((m_End - m_Start) - size);
    }

    // Handles 0 .. NbAllocMax - 1 whose record is in use; a report for any other.
    bool Check(s32 h) const {
        if (h >= 0 && h < NbAllocMax && (m_Block[h].flags & Block::BLOCK_USED)) return true;
        MemAssert_Z(ARAMX_HANDLE_CHECK, "ARamXAllocator_Z", 0, "");
        return false;
    }

    s32 GetUsedHead() const { return m_UsedHead; }
    s32 GetFreeHead() const { return m_FreeHead; }
    Block& GetBlock(s32 h) { return m_Block[h]; }
    const Block& GetBlock(s32 h) const { return m_Block[h]; }
    u32 GetInUse() const { return m_InUse; }
    u32 GetStart() const { return m_Start; }
    u32 GetEnd() const { return m_End; }
    void* GetHostStart() const { return m_Host; }
    bool IsInitialised() const { return m_Valid; }

private:
    void* HostOf(u32 address) const { return m_Host + (address - m_Start); }

    Block m_Block[NbAllocMax] = {};
    s32 m_UsedHead = -1;
    s32 m_FreeHead = -1;
    u32 m_Start = 0;
    u32 m_End = 0;
    u32 m_InUse = 0;
    u8* m_Host = nullptr;
    void* m_Owned = nullptr;
    bool m_Valid = false;
};
