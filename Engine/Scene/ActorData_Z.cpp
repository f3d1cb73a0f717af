// ActorData_Z: reading the actor record and resolving its links.
#include "Engine/Scene/ActorData_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SceneRead_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/Core/Globals_Z.h"

void ActorData_Z::Load(ReadCursor_Z& cursor) {
    ShadowPoint = ReadVec3f(cursor);
    ShadowRadius = cursor.ReadF32();
    GroundPoint = ReadVec3f(cursor);
    LightBlendTime = cursor.ReadF32();
    GroundNormal = ReadVec3f(cursor);
    LodFlags = cursor.ReadU32();
    ShadowCenter = ReadVec3f(cursor);
    ShadowSize = cursor.ReadF32();
    const u32 lightFlags = cursor.ReadU32();
    Light.DisableFlag(~0u);
    Light.EnableFlag(lightFlags);
    Light.Dir = ReadVec3f(cursor);
    Light.LightColor = ReadVec3f(cursor);
    Light.Pos = ReadVec3f(cursor);
    Light.LightFlags = cursor.ReadU32();
    Light.Ambiant = ReadVec3f(cursor);
    ClassManager_Z::LoadLink(LightData, cursor);
    if (!ReadSizedArray(cursor, Receivers, ReceiverBytes, "Lod actor shadow receivers")) return;
    for (int i = 0; i < Receivers.GetSize(); ++i) {
        ShadowReceiver_Z& r = Receivers[i];
        ClassManager_Z::LoadLink(r.Node, cursor);
        ClassManager_Z::LoadLink(r.Object, cursor);
        ClassManager_Z::LoadLink(r.ObjectDatas, cursor);
        if (!ReadSizedArray(cursor, r.Indices, 4, "Lod shadow receiver indices")) return;
        for (int k = 0; k < r.Indices.GetSize(); ++k) r.Indices[k] = cursor.ReadS32();
    }
}

void ActorData_Z::EndLoad() {
    UpdateTypedLink<LightData_Z>(LightData);
    for (int i = 0; i < Receivers.GetSize(); ++i) {
        UpdateTypedLink<Node_Z>(Receivers[i].Node);
        UpdateTypedLink<Object_Z>(Receivers[i].Object);
        UpdateTypedLink<ObjectDatas_Z>(Receivers[i].ObjectDatas);
    }
}
