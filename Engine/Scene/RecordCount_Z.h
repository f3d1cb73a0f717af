// Counts read from resource records: every count is checked against what is left of the block
// before anything is sized from it, so a cut or corrupt record can neither allocate from a wild
// count nor read past its block.
#pragma once

#include <type_traits>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/DynArray_Z.h"

// True when `count` records of `bytes` bytes each are left in the block (and the count fits an
// array). Otherwise reports "<what>: count N beyond its block" through the assertion channel,
// fails the cursor and answers false. A cursor that failed earlier answers false at once.
bool CheckRecordCount(ReadCursor_Z& cursor, u32 count, u32 bytes, const char* what);
// Reads a u32 count, then checks it as above.
bool ReadRecordCount(ReadCursor_Z& cursor, u32& count, u32 bytes, const char* what);
// Reports a record whose contents do not hold together (an index out of range) and fails the cursor.
void RejectRecord(ReadCursor_Z& cursor, const char* what, u32 value, u32 limit);

// Resizes an array to exactly n elements (freeing the buffer at 0); false when the heap refused.
template <class A> bool SizeExactly(A& array, u32 n) {
    if (!array.SetSize(static_cast<int>(n), false)) return false;
    array.Minimize();
    return true;
}
// Reads a count and sizes the array exactly to it. False (nothing sized) on a bad count or when
// the heap refused; the cursor is failed then.
template <class A> bool ReadSizedArray(ReadCursor_Z& cursor, A& array, u32 bytes, const char* what) {
    u32 n = 0;
    if (!ReadRecordCount(cursor, n, bytes, what)) return false;
    if (SizeExactly(array, n)) return true;
    cursor.Fail();
    return false;
}
// Raw records stored as read: the count, then count x sizeof(T) bytes copied.
template <class A> bool ReadRawArray(ReadCursor_Z& cursor, A& array, const char* what) {
    using T = typename std::remove_reference<decltype(array[0])>::type;
    if (!ReadSizedArray(cursor, array, sizeof(T), what)) return false;
    return array.GetSize() == 0 || cursor.ReadBytes(array.GetArrayPtr(), sizeof(T) * static_cast<size_t>(array.GetSize()));
}
