// LodData_Z: reading the instance record (with the actor record) and resolving its links.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/Core/Globals_Z.h"

void LodData_Z::Load(ReadCursor_Z& cursor) {
    ObjectDatas_Z::Load(cursor);
    if (cursor.Failed()) return;
    if (!ReadSizedArray(cursor, LevelDatas, 4, "Lod level data")) return;
    for (int i = 0; i < LevelDatas.GetSize(); ++i) ClassManager_Z::LoadLink(LevelDatas[i], cursor);
    ClassManager_Z::LoadLink(ShadowData, cursor);
    const u8 actor = cursor.ReadU8();
    SetActorData(nullptr);
    if (cursor.Failed() || actor == 0) return;
    // The fixed part must be there before the record is allocated.
    if (!CheckRecordCount(cursor, 1, ActorData_Z::FixedBytes, "Lod actor record")) return;
    ActorData_Z* a = NEW_Z("ActorData_Z") ActorData_Z;
    if (!a) {
        cursor.Fail();
        return;
    }
    SetActorData(a);
    a->Load(cursor);
}

void LodData_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    if (Actor) Actor->EndLoad();
    for (int i = 0; i < LevelDatas.GetSize(); ++i) UpdateTypedLink<ObjectDatas_Z>(LevelDatas[i]);
    UpdateTypedLink<ObjectDatas_Z>(ShadowData);
}
