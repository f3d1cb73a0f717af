// LightData_Z: the light-data block and the clone.
#include "Engine/Scene/LightData_Z.h"

#include "Engine/Scene/SceneRead_Z.h"

// Reads a light's stored values and copies them to clones. Load takes the values in block order
// into locals and assigns them after the failure test, so a short block never leaves these fields
// half updated.
void LightData_Z::Load(ReadCursor_Z& cursor) {
    ObjectDatas_Z::Load(cursor);
    const Vec3f dir = ReadVec3f(cursor);
    const Vec3f colour = ReadVec3f(cursor);
    const Vec3f pos = ReadVec3f(cursor);
    const u32 flags = cursor.ReadU32();
    const Vec3f ambient = ReadVec3f(cursor);
    // Reported by the reader, which drops the resource.
    if (cursor.Failed()) return;
    Dir = dir;
    LightColor = colour;
    Pos = pos;
    LightFlags = flags;
    Ambiant = ambient;
}

void LightData_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    LightData_Z* copy = dynamic_cast<LightData_Z*>(CloneOfClass(Name_Z("LightData_Z"), result, object));
    // The cast gives null when no LightData_Z came back, and nothing is copied.
    if (!copy) return;
    copy->Dir = Dir;
    copy->LightColor = LightColor;
    copy->Pos = Pos;
    copy->LightFlags = LightFlags;
    copy->Ambiant = Ambiant;
}
