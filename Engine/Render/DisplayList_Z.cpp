// Display lists: replay, loading from a resource, and the recording protocol of the writers.
#include "Engine/Render/DisplayList_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

namespace {
constexpr const char* kFile = "DisplayList_Z";
}

// The getters are virtual, so a derived list sends its own bytes; only the size in use goes out,
// not the capacity.
void BaseDisplayList_Z::Call() const { GXCallDisplayList(GetData(), GetCurSize()); }

void DisplayList_Z::Free() {
    if (Data) Z_Free(Data);
    Data = nullptr;
    Size = CurSize = 0;
}

// Frees first, so a refused allocation leaves an empty list, not the old one. A capacity of 0
// succeeds with no data.
bool DisplayList_Z::Allocate(u32 capacity) {
    Free();
    if (!capacity) return true;
    Data = static_cast<u8*>(Z_Alloc(capacity, "Anonymous Alloc", kFile, __LINE__, 32));
    if (!Data) return false;
    Size = capacity;
    return true;
}

bool DisplayList_Z::Load(ReadCursor_Z& cursor) {
    const u32 capacity = cursor.ReadU32();
    u32 used = cursor.ReadU32();
    Free();
    if (cursor.Failed()) return false;
    // Tested before allocating, so a damaged capacity never reaches the heap.
    if (capacity > cursor.Remaining()) {
        ExceptionFonc_Z("Size<=Remaining", kFile, __LINE__, "Display list runs past its block", capacity);
        cursor.Fail();
        return false;
    }
    if (used > capacity) {
        ExceptionFonc_Z("CurrSize<=Size", kFile, __LINE__, "Display list size in use above its capacity", used,
                        capacity);
        used = capacity;
    }
    if (!Allocate(capacity)) {
        // Steps over the commands, so the cursor still stands where the next record begins.
        cursor.Skip(capacity);
        return false;
    }
    if (capacity) {
        cursor.ReadBytes(Data, capacity);
        // The graphics processor reads main memory, not the CPU's data cache.
        DCFlushRange(Data, capacity);
    }
    CurSize = used;
    return true;
}

bool DisplayList_Z::BeginRecord(u32 capacity) {
    Free();
    if (!capacity || !Allocate(capacity)) return false;
    DCInvalidateRange(Data, Size);
    GXBeginDisplayList(Data, Size);
    return true;
}

bool DisplayList_Z::BeginRecordInPlace() {
    if (!Data || !Size) return false;
    // Until EndRecord stores a new size, Call sends nothing.
    CurSize = 0;
    DCInvalidateRange(Data, Size);
    GXBeginDisplayList(Data, Size);
    return true;
}

void DisplayList_Z::EndRecord() {
    SetRecordedSize(GXEndDisplayList());
    if (Data) DCFlushRange(Data, Size);
}

void DisplayList_Z::SetRecordedSize(u32 used) {
    // With a capacity of 64, a size of 96 leaves 0 in use, so no list that breaks off inside a
    // command is replayed.
    if (used > Size) {
        ExceptionFonc_Z("CurrSize<=Size", kFile, __LINE__, "Display List Overflow.", used, Size);
        used = 0;
    }
    CurSize = used;
}
