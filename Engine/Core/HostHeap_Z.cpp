// The host allocator path of the memory manager.
#include "Engine/Core/HostHeap_Z.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Wraps the host's allocation calls, placing a small record straight before each user area. The
// other calls step back from the user pointer to that record to recognise a block and to find its
// size and true start. Two running totals follow each allocation, resize and release.
constexpr u32 kLive = 0x5A4C4956u;

struct Record {
    u32 magic;
    u32 size;
    u32 offset;  // from the host allocation to the user area
    u32 alignment;
};
// The smallest prefix is 16 bytes, so a larger record would start before the host allocation.
static_assert(sizeof(Record) == 16);

u32 g_Blocks = 0;
u32 g_Bytes = 0;

Record* RecordOf(const void* p) {
    return reinterpret_cast<Record*>(const_cast<u8*>(static_cast<const u8*>(p)) - sizeof(Record));
}

// Must round as the manager's limit test does: 10 bytes count as 12 in both.
u32 Rounded(u32 size) { return static_cast<u32>((static_cast<u64>(size) + 3) & ~static_cast<u64>(3)); }

}  // namespace

void* HostHeap_Z::Alloc(u32 size, u32 alignment) {
    u32 align = alignment < 16 ? 16 : alignment;
    u32 room = align;  // the record sits at the end of an aligned prefix
    void* base = nullptr;
    if (posix_memalign(&base, align, static_cast<size_t>(room) + size) != 0) return nullptr;
    // Skipping one whole alignment unit keeps the user area aligned: for 64, the record lies at
    // base + 48 and the user area at base + 64.
    u8* user = static_cast<u8*>(base) + room;
    Record* r = RecordOf(user);
    *r = Record{kLive, size, room, alignment};
    ++g_Blocks;
    g_Bytes += Rounded(size);
    return user;
}

bool HostHeap_Z::IsLive(const void* p) {
    return p && !(reinterpret_cast<uintptr_t>(p) & 15) && RecordOf(p)->magic == kLive;
}

bool HostHeap_Z::Free(void* p) {
    if (!IsLive(p)) return false;
    Record* r = RecordOf(p);
    --g_Blocks;
    g_Bytes -= Rounded(r->size);
    r->magic = 0;
    std::free(static_cast<u8*>(p) - r->offset);
    return true;
}

void* HostHeap_Z::Resize(void* p, u32 size) {
    if (!IsLive(p)) return nullptr;
    Record* r = RecordOf(p);
    // Copied because realloc may release the memory the record lies in.
    const Record old = *r;
    if (old.offset != 16) return nullptr;  // only blocks whose record ends the host's own alignment
    void* base = std::realloc(static_cast<u8*>(p) - old.offset, static_cast<size_t>(old.offset) + size);
    if (!base) return nullptr;
    u8* user = static_cast<u8*>(base) + old.offset;
    // realloc carried the other fields over with the data.
    RecordOf(user)->size = size;
    g_Bytes = g_Bytes - Rounded(old.size) + Rounded(size);
    return user;
}

u32 HostHeap_Z::GetSize(const void* p) { return IsLive(p) ? RecordOf(p)->size : 0; }
u32 HostHeap_Z::GetAlignment(const void* p) { return IsLive(p) ? RecordOf(p)->alignment : 0; }
u32 HostHeap_Z::GetNbBlocks() { return g_Blocks; }
u32 HostHeap_Z::GetBytes() { return g_Bytes; }
