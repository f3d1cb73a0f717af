// Skin_Z: the skin record, its end of load, marking, clean-up and the blend-index check.
#include "Engine/Scene/Skin_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Reads a count and checks that count records of `bytes` each fit in what is left.
bool ReadCount(ReadCursor_Z& c, u32 bytes, u32& n, const char* what) {
    n = c.ReadU32();
    if (c.Failed()) return false;
    // The product is taken in 64 bits because in 32 it could wrap: 536870913 records of 8 bytes
    // would come out as 8 and pass. The second bound keeps the count within what the arrays
    // accept.
    if (static_cast<u64>(n) * bytes > c.Remaining() || n > DynArrayDetail_Z::MAX_COUNT) {
        ExceptionFonc_Z("Count<=RscDataSize", "Skin_Z", __LINE__, what);
        c.Fail();
        return false;
    }
    return true;
}

bool ReadBlend(ReadCursor_Z& c, DynArray_Z<BlendVtx_Z, 32, 0, 1, 4>& out, bool keep) {
    u32 n;
    if (!ReadCount(c, 8, n, "Blend count beyond the data")) return false;
    // An unwanted list is still stepped over by its full length, so that the cursor stands at the
    // next field.
    if (!keep) return c.Skip(static_cast<size_t>(n) * 8);
    if (!out.SetSize(static_cast<int>(n), false)) {
        c.Fail();
        return false;
    }
    for (u32 i = 0; i < n; ++i) {
        // The index is taken as read, since the mesh's vertex count is not known here;
        // DropBadBlendIndices checks it later.
        out[static_cast<int>(i)].Index = c.ReadU32();
        out[static_cast<int>(i)].Weight = c.ReadF32();
    }
    return !c.Failed();
}

// A dictionary block the manager that would take it does not exist for: passed over.
void SkipDictionary(ReadCursor_Z& c) {
    u32 n;
    // The block is a count followed by records of 8 bytes, which is enough to pass it without
    // knowing the contents.
    if (ReadCount(c, 8, n, "Dictionary count beyond the data")) c.Skip(static_cast<size_t>(n) * 8);
}
}  // namespace

Skin_Z::Skin_Z() {
    ObjFlags |= SKIN_CLASS_FLAG;
    Type = OBJ_SKIN;
}

Skin_Z::~Skin_Z() {
    // The managers file the dictionaries under the skin's name together with its handle's name.
    // Load, EndLoad and MarkHandles use the same pair, so it must be formed alike everywhere.
    const Name_Z handle = HandleName();
    if (gGlobals.AnimationMgr) gGlobals.AnimationMgr->RemoveClassId(GetName(), handle);
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->RemoveClassId(GetName(), handle);
}

Name_Z Skin_Z::HandleName() const { return gGlobals.ClassMgr ? gGlobals.ClassMgr->GetHandleName(GetHandle()) : Name_Z(); }

void Skin_Z::ReportBadBlend() {
    // One report is made per load; Load clears the flag again.
    if (BlendReported) return;
    BlendReported = true;
    ExceptionFonc_Z("Index<NbVtx", "Skin_Z", __LINE__, "Skin blend entries outside their mesh: dropped");
}

void Skin_Z::Load(ReadCursor_Z& c) {
    Object_Z::Load(c);
    BlendReported = false;
    u32 meshes;
    if (!ReadCount(c, 4, meshes, "Mesh count beyond the data")) return;
    if (!Meshes.SetSize(static_cast<int>(meshes), false)) return c.Fail();
    for (u32 i = 0; i < meshes; ++i) ClassManager_Z::LoadLink(Meshes[static_cast<int>(i)], c);

    u32 extras;
    if (!ReadCount(c, 8, extras, "Extra record count beyond the data")) return;
    if (!Extras.SetSize(static_cast<int>(extras), false)) return c.Fail();
    for (u32 i = 0; i < extras; ++i) c.ReadBytes(Extras[static_cast<int>(i)].Raw, 8);

    u32 bindings;
    // A binding is at least its name and its part count.
    if (!ReadCount(c, 8, bindings, "Binding count beyond the data")) return;
    // Parts are appended with Add below, so bindings left from an earlier load are cleared out
    // first.
    Bones.SetSize(0, true);
    if (!Bones.SetSize(static_cast<int>(bindings), false)) return c.Fail();
    for (u32 b = 0; b < bindings; ++b) {
        Bone_Z& bone = Bones[static_cast<int>(b)];
        bone.BoneName = Name_Z(c.ReadName());
        bone.BoneIndex = bone.BoneName.ID;
        u32 parts;
        // A part is at least its mesh index and its two counts.
        if (!ReadCount(c, 10, parts, "Part count beyond the data")) return;
        if (!bone.Parts.SetReserve(static_cast<int>(parts))) return c.Fail();
        for (u32 p = 0; p < parts; ++p) {
            const u16 mesh = c.ReadU16();
            const bool keep = mesh < meshes;
            // After a failed read the mesh number does not come from the data, so it is not
            // reported as a bad one.
            if (!keep && !c.Failed()) ReportBadBlend();
            ObjectBlend scratch;
            // A part for a mesh the skin lacks is read through this scratch object and forgotten.
            // Its bytes must still be consumed or the next part would start in the wrong place.
            ObjectBlend* part = &scratch;
            if (keep) {
                const int at = bone.Parts.Add();
                if (at < 0) return c.Fail();
                part = &bone.Parts[at];
                part->MeshIndex = mesh;
            }
            if (!ReadBlend(c, part->Vertices, keep) || !ReadBlend(c, part->Normals, keep)) return;
        }
    }

    const u8 classResources = c.ReadU8();
    if (c.Failed() || classResources == 0) return;
    const Name_Z handle = HandleName();
    // The animation block comes before the sound block, so it has to be consumed even when no
    // manager takes it.
    if (gGlobals.AnimationMgr) gGlobals.AnimationMgr->Load(GetName(), handle, c);
    else SkipDictionary(c);
    if (c.Failed()) return;
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->Load(GetName(), handle, c);
    else SkipDictionary(c);
}

void Skin_Z::EndLoad() {
    Object_Z::EndLoad();
    if (ClassManager_Z* registry = gGlobals.ClassMgr) {
        for (int i = 0; i < Meshes.GetSize(); ++i) {
            registry->UpdateLink(Meshes[i]);
            // A link to something other than a Points_Z becomes an empty handle but keeps its
            // slot, because the parts refer to meshes by position.
            if (!dynamic_cast<Points_Z*>(Meshes[i].GetPtr())) Meshes[i] = Points_ZHdl();
        }
    }
    const Name_Z handle = HandleName();
    s32 id;
    // The sound links are updated under this same test, so only when the animation manager finds
    // the class.
    if (gGlobals.AnimationMgr && gGlobals.AnimationMgr->GetClassID(GetName(), handle, id, false)) {
        gGlobals.AnimationMgr->UpdateLinks(GetName(), handle);
        if (gGlobals.SoundMgr) gGlobals.SoundMgr->UpdateLinks(GetName(), handle);
    }
    // Parts are matched to skeleton bones by standard index, which is looked up by name here.
    // Without an animation manager the index becomes ~0u.
    for (int i = 0; i < Bones.GetSize(); ++i)
        Bones[i].BoneIndex = gGlobals.AnimationMgr ? static_cast<u32>(gGlobals.AnimationMgr->GetNodeByName(Bones[i].BoneName)) : ~0u;
}

bool Skin_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    if (ClassManager_Z* registry = gGlobals.ClassMgr)
        for (int i = 0; i < Meshes.GetSize(); ++i)
            if (Meshes[i].IsValid()) registry->MarkHandles(Meshes[i]);
    const Name_Z handle = HandleName();
    if (gGlobals.AnimationMgr) gGlobals.AnimationMgr->MarkHandlesFromClass(GetName(), handle);
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->MarkHandlesFromClass(GetName(), handle);
    return true;
}

void Skin_Z::Clean() {
    Object_Z::Clean();
    // Only the skin's own arrays go here; the class dictionaries remain with the managers until
    // the destructor removes them.
    Bones.Empty();
    Meshes.Empty();
    Extras.Empty();
}

s32 Skin_Z::DropBadBlendIndices(s32 mesh, u32 nbPositions, u32 nbNormals) {
    s32 dropped = 0;
    auto sweep = [&dropped](DynArray_Z<BlendVtx_Z, 32, 0, 1, 4>& list, u32 limit) {
        // The list is packed in place and keeps its order; k never passes i, so no unread entry is
        // overwritten. Indices 2, 9, 4 with limit 5 leave 2, 4 and count one dropped. The
        // remaining weights are not adjusted.
        int k = 0;
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i].Index < limit) list[k++] = list[i];
        // The count is taken before SetSize, while the list still has its old length.
        dropped += list.GetSize() - k;
        list.SetSize(k, true);
    };
    for (int b = 0; b < Bones.GetSize(); ++b) {
        DynArray_Z<ObjectBlend, 32, 1, 1, 4>& parts = Bones[b].Parts;
        for (int p = 0; p < parts.GetSize(); ++p) {
            // Several bones can move the same mesh, so the parts of every binding are searched.
            if (parts[p].MeshIndex != mesh) continue;
            sweep(parts[p].Vertices, nbPositions);
            sweep(parts[p].Normals, nbNormals);
        }
    }
    if (dropped) ReportBadBlend();
    return dropped;
}
