// HFogData_Z: the fog-data block and the clone.
#include "Engine/Scene/HFogData_Z.h"

#include "Engine/Scene/SceneRead_Z.h"

void HFogData_Z::Load(ReadCursor_Z& cursor) {
    ObjectDatas_Z::Load(cursor);
    const Mat4x4 box = ReadMat4x4(cursor);
    const Vec3f colour = ReadVec3f(cursor);
    const u8 mode = cursor.ReadU8();
    // Reported by the reader, which drops the resource.
    if (cursor.Failed()) return;
    WorldBox = box;
    FogColor = colour;
    Mode = mode;
}

void HFogData_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    HFogData_Z* copy = dynamic_cast<HFogData_Z*>(CloneOfClass(Name_Z("HFogData_Z"), result, object));
    if (!copy) return;
    copy->WorldBox = WorldBox;
    copy->FogColor = FogColor;
    copy->Mode = Mode;
}
