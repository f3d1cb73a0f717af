// Lod_Z: reading the Lod record and resolving its links.
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Bytes of a dictionary entry: name id and resource id.
constexpr u32 kDictionaryEntryBytes = 8;

// A dictionary block read by `manager`, or checked and passed over when there is none.
void ReadDictionary(ClassNameResManager_Z* manager, const Name_Z& owner, const Name_Z& handle, ReadCursor_Z& cursor,
                    const char* what) {
    if (cursor.Failed()) return;
    if (manager) {
        manager->Load(owner, handle, cursor);
        return;
    }
    // The block is in the record whether or not a manager exists, so it must be passed over, or
    // the next link would be read from its first bytes. A count of 3 skips 24 bytes; a count the
    // reader refuses skips nothing.
    u32 n = 0;
    if (ReadRecordCount(cursor, n, kDictionaryEntryBytes, what)) cursor.Skip(static_cast<size_t>(n) * kDictionaryEntryBytes);
}
}  // namespace

void Lod_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    if (cursor.Failed()) return;
    // The Lod owns this sphere, so an old one is deleted and the pointer nulled before its address
    // goes to the reader below.
    SetShadowSphere(nullptr);
    Mesh_Z::Load(cursor, &ShadowSphere);
    Mesh_Z::Load(cursor, Spheres);
    Mesh_Z::Load(cursor, Boxes);
    Mesh_Z::Load(cursor, Cylindres);
    if (cursor.Failed()) return;
    // Read into locals and stored only after the check, so that a block cut short here leaves the
    // three members as they were.
    const f32 nearFade = cursor.ReadF32();
    const f32 farCut = cursor.ReadF32();
    const f32 factor = cursor.ReadF32();
    if (cursor.Failed()) return;
    NearFadeDist = nearFade;
    FarCutDist = farCut;
    LodDistFactor = factor;
    if (!ReadSizedArray(cursor, Levels, 4, "Lod levels")) return;
    for (int i = 0; i < Levels.GetSize(); ++i) ClassManager_Z::LoadLink(Levels[i], cursor);
    ClassManager_Z::LoadLink(ShadowObject, cursor);
    if (cursor.Failed()) return;
    const Name_Z handle = HandleName();
    // The flag decides whether the record holds this block at all; the sound block has no such
    // condition.
    if (ObjFlags & LOD_HAS_ANIM_CLASS) ReadDictionary(gGlobals.AnimationMgr, GetName(), handle, cursor, "Lod animation dictionary");
    ReadDictionary(gGlobals.SoundMgr, GetName(), handle, cursor, "Lod sound dictionary");
    // From here to EndLoad the pointer member carries an id, not an address, and must not be
    // followed.
    ClassManager_Z::LoadLinkId(UserDefine, cursor);
}

void Lod_Z::EndLoad() {
    Object_Z::EndLoad();
    ClassManager_Z* registry = gGlobals.ClassMgr;
    for (int i = 0; i < Levels.GetSize(); ++i) UpdateTypedLink<Object_Z>(Levels[i]);
    UpdateTypedLink<Object_Z>(ShadowObject);
    const Name_Z handle = HandleName();
    if ((ObjFlags & LOD_HAS_ANIM_CLASS) && gGlobals.AnimationMgr) gGlobals.AnimationMgr->UpdateLinks(GetName(), handle);
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->UpdateLinks(GetName(), handle);
    // The identifier must name an editor text: anything else leaves the Lod without one.
    void* raw = reinterpret_cast<void*>(UserDefine);
    if (!registry || !registry->UpdateLinkPtr(raw)) raw = nullptr;
    // A void pointer cannot be dynamic_cast, hence the step through BaseObject_Z; an object of
    // another class gives null.
    UserDefine = raw ? dynamic_cast<UserDefine_Z*>(static_cast<BaseObject_Z*>(raw)) : nullptr;
}
