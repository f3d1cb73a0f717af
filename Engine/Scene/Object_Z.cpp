// Object_Z: defaults, the copy, the link block with its image, and the base queries.
#include "Engine/Scene/Object_Z.h"

#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"

Object_Z::Object_Z() {
    std::memset(static_cast<void*>(&BBox), 0, sizeof BBox);
    // Inside the constructor this runs Object_Z's own Clean, even when a subclass overrides it.
    Clean();
}

Object_Z& Object_Z::operator=(const Object_Z& o) {
    if (this == &o) return *this;
    Name = o.Name;
    Handle = o.Handle;
    if (Links.SetSize(o.Links.GetSize(), false))
        for (int i = 0; i < o.Links.GetSize(); ++i) Links[i] = o.Links[i];
    BSphere = o.BSphere;
    BBox = o.BBox;
    FadeDist = o.FadeDist;
    ObjFlags = o.ObjFlags;
    Type = o.Type;
    // Only the handle is copied, so both objects share one template.
    NonShared = o.NonShared;
    return *this;
}

void Object_Z::LoadLinks(ReadCursor_Z& cursor) {
    ResourceObject_Z::LoadLinks(cursor);
    // The template's identifier comes before the image in the block, so this read must stay ahead
    // of the float reads. It is stored directly in NonShared, outside the protection the locals
    // give the image.
    ClassManager_Z::LoadLink(NonShared, cursor);
    // The image is read field by field into locals: a block cut short changes none of the fields.
    Sphere_Z sphere;
    sphere.Center.x = cursor.ReadF32();
    sphere.Center.y = cursor.ReadF32();
    sphere.Center.z = cursor.ReadF32();
    sphere.Radius = cursor.ReadF32();
    Box_Z box;
    // Each row gives three axis components and then one centre coordinate. The 12 floats here and
    // the 4 after them make the box's 64 bytes; with 16 for the sphere, 4 for the fade, 4 for the
    // flags and 2 for the type, that is the 90 of ImageSize.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) box.Axes.m[r][c] = cursor.ReadF32();
    box.Extents.x = cursor.ReadF32();
    box.Extents.y = cursor.ReadF32();
    box.Extents.z = cursor.ReadF32();
    box.Radius = cursor.ReadF32();
    const f32 fade = cursor.ReadF32();
    const u32 flags = cursor.ReadU32();
    const u16 type = cursor.ReadU16();
    if (cursor.Failed()) return;
    BSphere = sphere;
    BBox = box;
    FadeDist = fade;
    ObjFlags = flags;
    Type = type;
}

void Object_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    // Until this step NonShared holds what LoadLinks read. With no class manager to resolve it, it
    // is reset so that no unresolved identifier remains.
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(NonShared);
    else NonShared = ObjectDatas_ZHdl();
}

bool Object_Z::MarkHandles() {
    // The mark passes on to the template only when the base step answers true.
    if (!ResourceObject_Z::MarkHandles()) return false;
    if (gGlobals.ClassMgr && NonShared.IsValid()) gGlobals.ClassMgr->MarkHandles(NonShared);
    return true;
}

void Object_Z::UpdateObject(Node_Z* node, ObjectDatas_Z*) {
    // BSphere stays in object space, so repeated updates do not accumulate transforms.
    if (node) node->SetWorldBSphere(node->GetWorldMatrix() * BSphere);
}

bool Object_Z::GetCollisionVLines(Node_Z* node, ObjectDatas_Z* data, const Vec4f& v, ColLineResult_Z& result, u64 include,
                                  u64 exclude) {
    const Segment_Z down(Vec3f(v.x, v.y, v.z), VEC3F_DOWN, v.w);
    // The call is virtual, so a subclass that overrides GetCollisionLines answers vertical queries
    // too. With v = (2, 10, 3, 4) the segment runs from height 10 down to height 6.
    return GetCollisionLines(node, data, down, result, include, exclude);
}
