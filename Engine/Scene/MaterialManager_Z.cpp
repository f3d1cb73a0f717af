// MaterialManager_Z: registration, stepping, lookups, material users and pruning.
#include "Engine/Scene/MaterialManager_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Render/WaterHeightMap_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Shared by both lists. The count stops at MaxAnims, which keeps the loops over the arrays in
// bounds.
void Append(MaterialAnim_ZHdl* list, s32& count, const MaterialAnim_ZHdl& h) {
    if (count < MaterialManager_Z::MaxAnims) list[count++] = h;
    else list[MaterialManager_Z::MaxAnims - 1] = h;
}

// Compacts in place and keeps the order. The write index never passes the read index, so no unread
// entry is lost: A, dead, C becomes A, C, null with a count of 2. Without a class manager no entry
// counts as alive and the list empties.
void Prune(MaterialAnim_ZHdl* list, s32& count) {
    s32 kept = 0;
    for (s32 i = 0; i < count; ++i) {
        const bool alive = list[i].IsValid() && gGlobals.ClassMgr && gGlobals.ClassMgr->IsMarked(list[i]) == HandleRec_Z::MARKED;
        if (alive) list[kept++] = list[i];
    }
    for (s32 i = kept; i < count; ++i) list[i] = MaterialAnim_ZHdl();
    count = kept;
}
}  // namespace

MaterialManager_Z::MaterialManager_Z() {
    for (s32 kind : {5, 8, 7}) {
        bool present = false;
        // A kind that already has a factory keeps it, so the lookup by kind stays unambiguous.
        for (int i = 0; i < Factories.GetSize(); ++i) present |= Factories[i].Kind == kind;
        if (!present) Factories.Add(MaterialUserDesc_Z{kind, &WaterHeightMap_Z::NewObject});
    }
}

void MaterialManager_Z::AddMaterialAnim(const MaterialAnim_ZHdl& h) {
    MaterialAnim_Z* a = h;
    if (!a) return;
    for (s32 i = 0; i < NbAnims; ++i)
        if (Anims[i] == h) return;
    Append(Anims, NbAnims, h);
    // The flag is read only here; changing it later does not move the animation in or out of the
    // updated list.
    if (!(a->StateFlags & MATANIM_NOT_UPDATED)) Append(Updated, NbUpdated, h);
}

void MaterialManager_Z::Update(f32 dt) {
    if (Paused) return;
    for (s32 i = 0; i < NbUpdated; ++i)
        if (MaterialAnim_Z* a = Updated[i]) a->Update(dt);
}

// Works on the updated list only and, unlike Update, also while paused.
void MaterialManager_Z::Reset() {
    for (s32 i = 0; i < NbUpdated; ++i)
        if (MaterialAnim_Z* a = Updated[i]) a->Reset();
}

void MaterialManager_Z::GetMaterialByName(const Name_Z& name, MaterialAnim_ZHdl& out) const {
    // Cleared first so that a failed search does not leave the caller's old handle in place. The
    // first match in list order wins.
    out = MaterialAnim_ZHdl();
    for (s32 i = 0; i < NbAnims; ++i)
        if (MaterialAnim_Z* a = Anims[i])
            if (a->GetName() == name) {
                out = Anims[i];
                return;
            }
}

MaterialAnim_ZHdl MaterialManager_Z::GetMaterialAnimFromMaterial(const Material_ZHdl& m) const {
    for (s32 i = 0; i < NbAnims; ++i)
        if (MaterialAnim_Z* a = Anims[i])
            if (a->Material == m) return Anims[i];
    return MaterialAnim_ZHdl();
}

MaterialUser_Z* MaterialManager_Z::GetMaterialUser(s32 kind) const {
    if (kind == 0) return nullptr;
    // Each call makes a new object. Material_Z::Changed stores it as the material's user, and
    // Material_Z::Clean deletes it.
    for (int i = 0; i < Factories.GetSize(); ++i)
        if (Factories[i].Kind == kind) return Factories[i].Factory();
    return nullptr;
}

void MaterialManager_Z::MarkHandles() {
    Prune(Anims, NbAnims);
    Prune(Updated, NbUpdated);
}
