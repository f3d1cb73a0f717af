// Warp_Z: reading the warp's record, resolving its links and marking what it keeps alive.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/Scene/Warp_Z.h"

// Brings a warp from its record to a drawable state in steps that depend on each other. Load reads
// the plain values and leaves the links as ids, EndLoad resolves them, AfterEndLoad derives the
// face materials from the resolved links, and LoadDone prepares the scene under Root.
void Warp_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    Flags = cursor.ReadU32();
    for (Vec3f& c : Corners) {
        c.x = cursor.ReadF32();
        c.y = cursor.ReadF32();
        c.z = cursor.ReadF32();
    }
    for (f32& v : Values) v = cursor.ReadF32();
    for (BaseObject_ZHdl& f : FaceLinks) ClassManager_Z::LoadLink(f, cursor);
    ClassManager_Z::LoadLink(Root, cursor);
    if (!ReadSizedArray(cursor, Anims, 4, "warp animations")) return;
    for (int i = 0; i < Anims.GetSize(); ++i) ClassManager_Z::LoadLink(Anims[i], cursor);
}

void Warp_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    ClassManager_Z* registry = gGlobals.ClassMgr;
    // Face links stay untyped because a face may name a material or a material animation;
    // AfterEndLoad tells them apart. Root and Anims are used through typed handles, so their class
    // is checked here.
    for (BaseObject_ZHdl& f : FaceLinks)
        if (!registry || !registry->UpdateLink(f)) f = BaseObject_ZHdl();
    UpdateTypedLink<Node_Z>(Root);
    for (int i = 0; i < Anims.GetSize(); ++i) UpdateTypedLink<AnimFrame_Z>(Anims[i]);
}

void Warp_Z::AfterEndLoad() {
    ResourceObject_Z::AfterEndLoad();
    for (int k = 0; k < 6; ++k) {
        BaseObject_Z* face = FaceLinks[k].GetPtr();
        // Cleared first, so a face whose link is neither kind ends with a null material.
        FaceMaterials[k] = Material_ZHdl();
        if (MaterialAnim_Z* anim = dynamic_cast<MaterialAnim_Z*>(face)) FaceMaterials[k] = *anim->GetMaterial();
        else if (Material_Z* m = dynamic_cast<Material_Z*>(face)) FaceMaterials[k] = Material_ZHdl(m->GetHandle());
    }
}

void Warp_Z::LoadDone() {
    ResourceObject_Z::LoadDone();
    // Update does its lighting and node-list work only when these flags are set, so raising both
    // forces a full first pass.
    if (Node_Z* root = Root) root->EnableFlag(NODE_LIGHTING_CHANGED | NODE_SON_CHANGED);
    Update();
}

bool Warp_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    for (BaseObject_ZHdl& f : FaceLinks)
        if (BaseObject_Z* o = f.GetPtr()) o->MarkHandles();
    for (int i = 0; i < Anims.GetSize(); ++i)
        if (AnimFrame_Z* a = Anims[i]) a->MarkHandles();
    if (Node_Z* root = Root) root->MarkHandles();
    return true;
}
