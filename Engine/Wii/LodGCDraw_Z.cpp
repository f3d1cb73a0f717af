// The console Lod drawing: the chosen level of an instance, and the shadow caster of its data.
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/LodGCData_Z.h"
#include "Engine/Wii/LodGC_Z.h"

namespace {
// Object flag: the skin drawing defers every display list (a Lod passes it on to its level).
constexpr u32 OBJ_DEFER_LISTS = 0x100;
// Instance flag: the shadow object is not drawn.
constexpr u32 LODDATA_NO_SHADOW_CASTER = 0x20000;
constexpr f32 kMinAlpha = 0.01f;
}  // namespace

void LodGC_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* data) {
    if (GetNbLevels() <= 0) return;
    Lod_Z::Draw(di, data);
    if (!(di.Alpha >= kMinAlpha)) return;
    Object_Z* level = GetLevel(di.LodIndex);
    if (!level || level == this) return;
    const LodData_Z* inst = dynamic_cast<LodData_Z*>(data);
    ObjectDatas_Z* levelData = inst ? inst->GetLevelData(di.LodIndex) : nullptr;
    if (GetFlags() & OBJ_DEFER_LISTS) level->EnableFlag(OBJ_DEFER_LISTS);
    level->Draw(di, levelData);
    level->DisableFlag(OBJ_DEFER_LISTS);
}

void LodGCData_Z::Draw(DrawInfo_Z& di) {
    ObjectDatas_Z* shadowData = GetShadowData();
    if (!shadowData || (GetFlags() & LODDATA_NO_SHADOW_CASTER)) return;
    Node_Z* node = di.CurNode;
    const Lod_Z* lod = node ? dynamic_cast<const Lod_Z*>(node->GetObject()) : nullptr;
    Object_Z* caster = lod ? static_cast<Object_Z*>(lod->GetShadowObject()) : nullptr;
    if (caster) caster->DrawCastingShadow(di, shadowData);
}
