// Morpher_Z: reading the morph block and freeing it.
#include "Engine/Scene/Morpher_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
constexpr u32 kValueBytes = 16;
constexpr u32 kTargetMinBytes = 8;  // name and count
}  // namespace

void Morpher_Z::Load(ReadCursor_Z& cursor) {
    if (!ReadRawArray(cursor, Values, "morph values")) return;
    u32 nbTargets = 0;
    if (!ReadRecordCount(cursor, nbTargets, kTargetMinBytes, "morph targets")) return;
    // Shrinking: the targets' destructors free the dropped value lists, the last first.
    if (!SizeExactly(Targets, nbTargets)) {
        cursor.Fail();
        return;
    }
    for (u32 i = 0; i < nbTargets; ++i) {
        MorphTargetDesc_Z& t = Targets[static_cast<int>(i)];
        t.Name = Name_Z(cursor.ReadName());
        if (cursor.Failed()) return;
        t.MorphId = gGlobals.AnimationMgr ? static_cast<u16>(gGlobals.AnimationMgr->GetMeshByName(t.Name)) : 0;
        if (!ReadRawArray(cursor, t.Values, "morph target values")) return;
    }
}

void Morpher_Z::Free() {
    for (int i = Targets.GetSize(); i > 0; --i) Targets[i - 1].Values.Flush();
    Targets.Flush();
    Values.Flush();
}
