// DisplayList_Z: a display list that owns its command bytes (32-byte aligned): built once by a
// writer and replayed many times (flare quads, warp faces, visibility squares), or read ready-made
// from a resource (mesh display lists).
//
// Recording: BeginRecord(capacity) allocates the bytes, invalidates the data cache over them and
// opens the graphics library's display list on them; the writer issues its commands; EndRecord
// closes the list, stores the size in use and flushes the data cache. A recording that needed more
// than its capacity is reported ("Display List Overflow.") and left empty: Call then sends nothing.
//
// Stored form (big-endian): capacity u32, size in use u32, then capacity bytes of commands, sent as
// stored. The owner keeps the list as long as it draws it; the destructor frees the bytes. A list
// owns memory but no pointer into itself: containers may move it. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/BaseDisplayList_Z.h"

class ReadCursor_Z;

class DisplayList_Z : public BaseDisplayList_Z {
public:
    RAW_MOVABLE_Z;

    DisplayList_Z() = default;
    ~DisplayList_Z() override { Free(); }
    DisplayList_Z(const DisplayList_Z&) = delete;
    DisplayList_Z& operator=(const DisplayList_Z&) = delete;

    u32 GetSize() const override { return Size; }
    u32 GetCurSize() const override { return CurSize; }
    const void* GetData() const override { return Data; }
    u8* GetBytes() { return Data; }

    // Reads the list from a resource's data block, replacing what it held. A capacity past the
    // block is reported and fails the cursor (nothing is allocated); a size in use above the
    // capacity is reported and clamped to it. False when the cursor failed or the heap refused.
    bool Load(ReadCursor_Z& cursor);

    // Starts recording into a fresh block of capacity bytes (what the list held is freed). False,
    // with nothing opened, when the capacity is 0 or the heap refuses it.
    bool BeginRecord(u32 capacity);
    // Ends the recording opened by BeginRecord.
    void EndRecord();
    // The size in use a recording ended with (what the graphics library answered): above the
    // capacity it is reported and the list is left empty.
    void SetRecordedSize(u32 used);

    // Frees the bytes; size and size in use become 0.
    void Free();
    // Replaces what the list held by capacity bytes of room (32-byte aligned), empty (size in use
    // 0): storage made ahead for a writer that records into it later. False when the heap refuses.
    bool Reserve(u32 capacity) { return Allocate(capacity); }
    // Starts recording again into the bytes the list has (false when it has none).
    bool BeginRecordInPlace();

private:
    bool Allocate(u32 capacity);

    u8* Data = nullptr;
    u32 Size = 0;
    u32 CurSize = 0;
};
