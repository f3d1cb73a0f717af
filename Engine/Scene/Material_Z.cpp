// Material_Z: loading, the derived flags, the texture transform, copies and the material user.
#include "Engine/Scene/Material_Z.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

// Reads a material record and keeps the values derived from it in step. Changed rebuilds the
// bitmap bits, transparency flags and material user from the bitmaps, opacity and render flags,
// and UpdateTMatrix rebuilds the texture transform from rotation, scale and translation. Code that
// writes those inputs directly has to call the matching method afterwards, as Clone does. The
// material owns its user, which Clean releases and deletes.
Material_Z::~Material_Z() { Material_Z::Clean(); }

void Material_Z::Clean() {
    if (User) {
        User->Release();
        delete User;
    }
    User = nullptr;
    // With the kind back at 0, the next Changed with a non-zero kind makes a new user.
    UserKind = 0;
}

void Material_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    // The whole size is checked before the first field is written. The values up to State take 145
    // bytes, which leaves 16 of the 161 for the four bitmap links.
    if (cursor.Failed() || cursor.Remaining() < MATERIAL_RECORD_SIZE) {
        OSReport("Material_Z: record runs past the block (size >= 161)\n");
        cursor.Fail();
        return;
    }
    Diffuse.r = cursor.ReadF32(); Diffuse.g = cursor.ReadF32(); Diffuse.b = cursor.ReadF32(); Diffuse.a = cursor.ReadF32();
    for (f32& c : Combiner) c = cursor.ReadF32();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) TMatrix.m[r][c] = cursor.ReadF32();
    UserParams1.x = cursor.ReadF32(); UserParams1.y = cursor.ReadF32(); UserParams1.z = cursor.ReadF32(); UserParams1.w = cursor.ReadF32();
    UserParams2.x = cursor.ReadF32(); UserParams2.y = cursor.ReadF32(); UserParams2.z = cursor.ReadF32(); UserParams2.w = cursor.ReadF32();
    TexRotation = cursor.ReadF32();
    TexTranslation.x = cursor.ReadF32(); TexTranslation.y = cursor.ReadF32();
    TexScale.x = cursor.ReadF32(); TexScale.y = cursor.ReadF32();
    CollisionFlags = cursor.ReadU32();
    RdrFlags = cursor.ReadU32();
    WordB = cursor.ReadU32();
    State = cursor.ReadU8();
    for (Bitmap_ZHdl& b : Bitmaps) ClassManager_Z::LoadLink(b, cursor);
}

void Material_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    for (Bitmap_ZHdl& b : Bitmaps) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(b);
        else b = Bitmap_ZHdl();
    }
    // Has to follow the link updates, because it tests the bitmap handles and reads the
    // transparency of slot 0.
    Changed();
}

bool Material_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    for (Bitmap_ZHdl& b : Bitmaps)
        if (BaseObject_Z* o = b.GetPtr()) o->MarkHandles();
    return true;
}

void Material_Z::Changed() {
    // The high bits, among them MAT_STATE_CENTRED, survive. Bitmaps in slots 0 and 2 with the
    // centred bit set give 0x15.
    State &= 0xF0;
    for (int k = 0; k < 4; ++k)
        if (Bitmaps[k].IsValid()) State |= u8(1 << k);
    // Both flags are derived, so they are cleared first; otherwise a material faded back to alpha
    // 1 would stay blended. The bitmap's own transparency counts only when neither opacity nor the
    // blend modes decide.
    RdrFlags &= ~(MAT_BLENDED | MAT_CUTOUT);
    if (Diffuse.a < 1.0f || (RdrFlags & (MAT_ADD_SRCALPHA | MAT_SUBTRACT))) {
        RdrFlags |= MAT_BLENDED;
    } else if (Bitmap_Z* b = Bitmaps[0]) {
        if (b->Transparency == 2) RdrFlags |= MAT_BLENDED;
        else if (b->Transparency == 1) RdrFlags |= MAT_CUTOUT;
    }
    const u32 k = RdrFlags & MAT_KIND_MASK;
    // An unchanged kind keeps its user, so repeated calls from an animation do not rebuild it.
    // Kind 0 also leaves the present user in place.
    if (k != 0 && k != UserKind) {
        Clean();
        // Set after Clean, which zeroes it, and even when no factory exists, so the lookup is not
        // repeated on each call.
        UserKind = k;
        User = gGlobals.MaterialMgr ? gGlobals.MaterialMgr->GetMaterialUser(s32(k)) : nullptr;
    }
}

void Material_Z::UpdateTMatrix() {
    Vec2f sc;
    O_SinCos(sc, TexRotation);
    const f32 s = sc.x, c = sc.y;
    f32(&m)[3][4] = TMatrix.m;
    m[0][0] = c * TexScale.x;
    m[0][1] = -s * TexScale.y;
    m[1][0] = s * TexScale.x;
    m[1][1] = c * TexScale.y;
    if (State & MAT_STATE_CENTRED) {
        // Maps the texture centre (0.5, 0.5) to 0.5 plus the translation. With scale 2, no
        // rotation and no translation the offset is -0.5, and u = 0.5 stays at 0.5.
        m[2][0] = TexTranslation.x - 0.5f * (m[0][0] + m[1][0]) + 0.5f;
        m[2][1] = TexTranslation.y - 0.5f * (m[0][1] + m[1][1]) + 0.5f;
    } else {
        // Here the translation is multiplied by the matrix sums and subtracted. Without rotation,
        // a translation of 0.25 gives -1.25 at scale 1 and -2 at scale 2.
        m[2][0] = -(0.5f + TexTranslation.x) * (m[0][0] + m[1][0]) - 0.5f;
        m[2][1] = -(0.5f + TexTranslation.y) * (m[0][1] + m[1][1]) - 0.5f;
    }
}

void Material_Z::Clone(Material_ZHdl& out) {
    if (!gGlobals.ClassMgr) return;
    char name[256];
    std::snprintf(name, sizeof name, "%s_CL", GetDebugRscName());
    out = gGlobals.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z(name));
    Material_Z* m = out;
    if (!m) return;
    m->SetName(GetName(), false);
    m->TexTranslation = TexTranslation;
    m->TexScale = TexScale;
    m->TexRotation = TexRotation;
    m->Diffuse = Diffuse;
    m->Combiner[0] = Combiner[0];
    m->Combiner[1] = Combiner[1];
    m->Combiner[2] = Combiner[2];
    m->UserParams1 = UserParams1;
    m->UserParams2 = UserParams2;
    m->CollisionFlags = CollisionFlags;
    m->WordB = WordB;
    m->State = State;
    m->RdrFlags = RdrFlags;
    for (int k = 0; k < 4; ++k) m->Bitmaps[k] = Bitmaps[k];
    // User is not copied, since each material deletes its own; Changed makes one for the copy from
    // the copied kind bits. The bitmaps are shared by handle.
    m->Changed();
    m->UpdateTMatrix();
}
