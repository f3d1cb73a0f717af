// Points_Z: reading the positions, vertex records and morpher, and emptying them.
#include "Engine/Scene/Points_Z.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/RecordCount_Z.h"

// Reads the points part of an object in block order: positions, raw vertex records, then the
// morpher, stopping at the first array that fails. ReadVec3fArray checks the count at 12 bytes an
// element, decodes each float through the cursor, and tests the cursor once after the loop.
bool Points_Z::ReadVec3fArray(ReadCursor_Z& cursor, DynArray_Z<Vec3f, 32, 0, 0, 32>& array, const char* what) {
    if (!ReadSizedArray(cursor, array, 12, what)) return false;
    for (int i = 0; i < array.GetSize(); ++i) {
        Vec3f& v = array[i];
        v.x = cursor.ReadF32();
        v.y = cursor.ReadF32();
        v.z = cursor.ReadF32();
    }
    return !cursor.Failed();
}

void Points_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    if (!ReadVec3fArray(cursor, Positions, "points positions")) return;
    if (!ReadRawArray(cursor, Vertices, "points vertex records")) return;
    Morpher.Load(cursor);
}

void Points_Z::Clean() {
    Object_Z::Clean();
    Positions.Flush();
    Vertices.Flush();
}
