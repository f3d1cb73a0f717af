// Counted arrays of scene records: a u32 count followed by count elements of a fixed stored size.
// The count is checked against the bytes left in the block and the array's capacity before the
// array is sized to it, so a corrupt count never allocates past the block. Header only.
#pragma once

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

// Reads the count and sizes array exactly to it; false (the cursor failed) when the count runs
// past the block, exceeds the array's capacity or the heap refuses the storage.
template <class A> bool ReadRecordCount_Z(ReadCursor_Z& cursor, u32 elementBytes, A& array) {
    const u32 n = cursor.ReadU32();
    if (cursor.Failed()) return false;
    if (u64(n) * elementBytes > cursor.Remaining() || n > DynArrayDetail_Z::MAX_COUNT ||
        !array.SetSize(s32(n), false)) {
        cursor.Fail();
        return false;
    }
    return true;
}

// The reason a record block is refused: the checks answer refuse("why"), which keeps the reason
// and answers false.
struct RecordRefusal_Z {
    const char* Why = "";
    bool operator()(const char* why) {
        Why = why;
        return false;
    }
};

inline Vec3f ReadRecordVec3_Z(ReadCursor_Z& cursor) {
    const f32 x = cursor.ReadF32(), y = cursor.ReadF32();
    return Vec3f(x, y, cursor.ReadF32());
}
