// Record counts: the check against the rest of the block and the reports of bad records.
#include "Engine/Scene/RecordCount_Z.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"

// Guards array sizing against bad counts: ReadRecordCount reads a count and hands it to
// CheckRecordCount, while RejectRecord handles bad indices. Both kinds of refusal report first and
// then fail the cursor, which later checks see.
bool CheckRecordCount(ReadCursor_Z& cursor, u32 count, u32 bytes, const char* what) {
    if (cursor.Failed()) return false;
    // The product is formed in 64 bits: 0x40000000 records of 4 bytes would wrap to 0 in 32.
    if (count <= DynArrayDetail_Z::MAX_COUNT && static_cast<u64>(count) * bytes <= cursor.Remaining()) return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s: count %u beyond its block (%u bytes left)", what, count,
                  static_cast<u32>(cursor.Remaining()));
    ExceptionFonc_Z("Count*Size<=RscDataSize", __FILE__, __LINE__, text);
    cursor.Fail();
    return false;
}

bool ReadRecordCount(ReadCursor_Z& cursor, u32& count, u32 bytes, const char* what) {
    count = cursor.ReadU32();
    return CheckRecordCount(cursor, count, bytes, what);
}

void RejectRecord(ReadCursor_Z& cursor, const char* what, u32 value, u32 limit) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: index %u out of range (%u entries)", what, value, limit);
    ExceptionFonc_Z("Index<Count", __FILE__, __LINE__, text);
    cursor.Fail();
}
