// RotShapeData_Z: reading, cloning and hiding sprites.
#include "Engine/Scene/RotShapeData_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Core/Globals_Z.h"

// Keeps two parallel arrays, flag words and records, where one index means the same sprite in
// both. Load sizes them together, Clone copies them together, and SetHidden changes flag words
// only. HideObject and UnHideObject both go through SetHidden.
RotShapeData_Z::~RotShapeData_Z() {
    Records.Flush();
    SpriteFlags.Flush();
}

void RotShapeData_Z::Load(ReadCursor_Z& cursor) {
    PointsData_Z::Load(cursor);
    u32 n = 0;
    // One count serves both arrays, so each sprite is checked at 2 + 28 = 30 bytes: 3 sprites need
    // 90 bytes left.
    if (!ReadRecordCount(cursor, n, 2 + sizeof(RotShapeData), "rot-shape sprites")) return;
    // If the heap refuses either array, both are emptied so that their counts still agree.
    if (!SizeExactly(SpriteFlags, n) || !SizeExactly(Records, n)) {
        SpriteFlags.Flush();
        Records.Flush();
        cursor.Fail();
        return;
    }
    for (u32 i = 0; i < n; ++i) SpriteFlags[static_cast<int>(i)] = cursor.ReadU16();
    if (n) cursor.ReadBytes(Records.GetArrayPtr(), sizeof(RotShapeData) * n);
}

void RotShapeData_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    result = gGlobals.ClassMgr ? gGlobals.ClassMgr->NewObject(Name_Z("RotShapeData_Z"), GetName()) : ObjectDatas_ZHdl();
    // Null when no object was made or when it is of another class; either way nothing is copied.
    RotShapeData_Z* copy = dynamic_cast<RotShapeData_Z*>(static_cast<ObjectDatas_Z*>(result));
    if (!copy) {
        ExceptionFonc_Z("_ObjectDatasHdl.IsValid()", "RotShapeData_Z", __LINE__, "Clone without a new rot-shape instance");
        return;
    }
    ObjectDatas_Z::Clone(result, object);
    copy->Flags = Flags;
    // Emptied first because the loops below append.
    copy->Records.Empty();
    copy->SpriteFlags.Empty();
    for (int i = 0; i < Records.GetSize(); ++i) copy->Records.Add(Records[i]);
    for (int i = 0; i < SpriteFlags.GetSize(); ++i) copy->SpriteFlags.Add(SpriteFlags[i]);
    // Runs last, once the copy holds its flags and records.
    copy->UpdatePointers(object, 0);
}

void RotShapeData_Z::SetHidden(s32 index, bool hidden) {
    const s32 n = SpriteFlags.GetSize();
    if (index >= n) {
        ExceptionFonc_Z("Index<NbSprites", "RotShapeData_Z", __LINE__, "Sprite index beyond the sprites: ignored");
        return;
    }
    // With 5 sprites, index 2 gives the range 2 to 3 and index -1 gives 0 to 5; with no sprites a
    // negative index does nothing.
    const s32 first = index < 0 ? 0 : index, last = index < 0 ? n : index + 1;
    for (s32 i = first; i < last; ++i) {
        // Only the hidden bit changes: unhiding 0x9 leaves 0x1.
        if (hidden) SpriteFlags[i] = static_cast<u16>(SpriteFlags[i] | ROTSHAPE_SPRITE_HIDDEN);
        else SpriteFlags[i] = static_cast<u16>(SpriteFlags[i] & ~ROTSHAPE_SPRITE_HIDDEN);
    }
}

void RotShapeData_Z::HideObject(s32 index) { SetHidden(index, true); }

void RotShapeData_Z::UnHideObject(s32 index) { SetHidden(index, false); }
