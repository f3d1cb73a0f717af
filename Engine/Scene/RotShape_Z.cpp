// RotShape_Z: reading the sprites, linking the material list, marking and the draw alpha.
#include "Engine/Scene/RotShape_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/DrawFade_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Core/Globals_Z.h"

// Loads a sprite set whose references are resolved in stages, tracked by three pending flags. Load
// stores ids, EndLoad turns the material ids into links, and AfterEndLoad swaps linked animations
// for their materials and name ids for material indices. Each stage clears its flag before
// working, so a repeated call does not convert the same entries twice. MarkHandles leaves the
// material list alone until EndLoad has run.
RotShape_Z::~RotShape_Z() {
    Materials.Flush();
    UVs.Flush();
    SpriteVectors.Flush();
    SpriteMaterials.Flush();
}

void RotShape_Z::Load(ReadCursor_Z& cursor) {
    // Cleared before anything is read, so a load that fails early leaves no stage pending from a
    // previous one.
    MaterialIdsPending = MaterialAnimsPending = SpriteNamesPending = false;
    Points_Z::Load(cursor);
    if (cursor.Failed()) return;
    if (!ReadSizedArray(cursor, SpriteMaterials, 4, "rot-shape sprite materials")) return;
    for (int i = 0; i < SpriteMaterials.GetSize(); ++i) SpriteMaterials[i] = cursor.ReadS32();
    if (ObjFlags & OBJ_FLAG_MATERIAL_NAMES) {
        // The name words carry no count of their own; they reuse the first array's count, which
        // has to be checked again against the bytes now left.
        if (!CheckRecordCount(cursor, static_cast<u32>(SpriteMaterials.GetSize()), 4, "rot-shape sprite material names"))
            return;
        for (int i = 0; i < SpriteMaterials.GetSize(); ++i) SpriteMaterials[i] = cursor.ReadS32();
        // Set as soon as the words are in, so AfterEndLoad still converts them if a later array
        // fails.
        SpriteNamesPending = true;
    }
    if (!ReadVec3fArray(cursor, SpriteVectors, "rot-shape sprite vectors")) return;
    if (!ReadSizedArray(cursor, UVs, 8, "rot-shape texture coordinates")) return;
    for (int i = 0; i < UVs.GetSize(); ++i) {
        UVs[i].x = cursor.ReadF32();
        UVs[i].y = cursor.ReadF32();
    }
    if (!ReadSizedArray(cursor, Materials, 4, "rot-shape materials")) return;
    for (int i = 0; i < Materials.GetSize(); ++i) ClassManager_Z::LoadLink(Materials[i], cursor);
    // Read into locals so that a block cut short here leaves the earlier distance and mode
    // untouched.
    const f32 nearDist = cursor.ReadF32();
    const u16 mode = cursor.ReadU16();
    if (cursor.Failed()) return;
    NearDist = nearDist;
    SpriteMode = mode;
    // Set last: EndLoad links the material list only after a complete read.
    MaterialIdsPending = true;
}

void RotShape_Z::EndLoad() {
    Points_Z::EndLoad();
    if (!MaterialIdsPending) return;
    MaterialIdsPending = false;
    MaterialAnimsPending = true;
    for (int i = 0; i < Materials.GetSize(); ++i) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(Materials[i]);
        else Materials[i] = Material_ZHdl();
    }
}

void RotShape_Z::AfterEndLoad() {
    Points_Z::AfterEndLoad();
    if (MaterialAnimsPending) {
        MaterialAnimsPending = false;
        // The list names material animations: each entry becomes the animation's material. An
        // entry naming a material itself is kept; anything else is no material.
        for (int i = 0; i < Materials.GetSize(); ++i) {
            BaseObject_Z* linked = Materials[i].GetPtr();
            // The cast also fails on a null link, which then falls to the branch below and stays
            // null.
            if (MaterialAnim_Z* anim = dynamic_cast<MaterialAnim_Z*>(linked)) Materials[i] = *anim->GetMaterial();
            else if (!dynamic_cast<Material_Z*>(linked)) Materials[i] = Material_ZHdl();
        }
    }
    if (!SpriteNamesPending) return;
    SpriteNamesPending = false;
    AnimationManager_Z* anims = gGlobals.AnimationMgr;
    // Without an animation manager the words keep their name ids, and no later call retries since
    // the flag is already cleared.
    if (!anims) return;
    for (int i = 0; i < SpriteMaterials.GetSize(); ++i) {
        Name_Z name;
        ClassManager_Z::GetNameFromId(static_cast<u32>(SpriteMaterials[i]), name);
        // Overwrites the id in place, so running this twice would look up an index as if it were
        // an id.
        SpriteMaterials[i] = anims->GetMaterialByName(name);
    }
}

bool RotShape_Z::MarkHandles() {
    if (!Points_Z::MarkHandles()) return false;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    // Before EndLoad the entries are still ids, not handles that can be marked.
    if (MaterialIdsPending || !registry) return true;
    for (int i = 0; i < Materials.GetSize(); ++i) {
        const Material_ZHdl material = Materials[i];
        if (material.IsValid()) registry->MarkHandles(material);
        if (!gGlobals.MaterialMgr) continue;
        // AfterEndLoad replaced the animations by their materials, so the list no longer refers to
        // them; they are found again from the material and marked too.
        const MaterialAnim_ZHdl anim = gGlobals.MaterialMgr->GetMaterialAnimFromMaterial(material);
        if (anim.IsValid()) registry->MarkHandles(anim);
    }
    return true;
}

void RotShape_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* data) { ComputeDrawAlpha(di, data, FadeDist, NearDist, 0.0f); }
