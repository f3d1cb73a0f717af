// MeshVolume_Z: reading the hull, copying it and the extrusion direction.
#include "Engine/Scene/MeshVolume_Z.h"

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/RecordCount_Z.h"

namespace {
// Reads a shadow hull into four arrays, copies it for another instance, and works out from the
// selected lights which way to extrude it. Points are read before faces and faces before edges,
// because each stage's indices are checked against the counts already read. Copying needs no index
// fix-up, only a reset of the per-face facing values.
bool ReadVec4fArray(ReadCursor_Z& cursor, DynArray_Z<Vec4f, 32, 0, 0, 32>& array, const char* what) {
    if (!ReadSizedArray(cursor, array, 16, what)) return false;
    for (int i = 0; i < array.GetSize(); ++i) {
        Vec4f& v = array[i];
        v.x = cursor.ReadF32();
        v.y = cursor.ReadF32();
        v.z = cursor.ReadF32();
        v.w = cursor.ReadF32();
    }
    return !cursor.Failed();
}

// Copies an array's elements into another sized exactly like it.
template <class A> bool CopyArray(A& to, const A& from) {
    if (!SizeExactly(to, static_cast<u32>(from.GetSize()))) return false;
    for (int i = 0; i < from.GetSize(); ++i) to[i] = from[i];
    return true;
}

}  // namespace

void MeshVolume_Z::Clear() {
    Points.Flush();
    Faces.Flush();
    Edges.Flush();
    Vectors.Flush();
}

void MeshVolume_Z::Load(ReadCursor_Z& cursor) {
    if (!ReadVec4fArray(cursor, Points, "volume points")) return;
    if (!ReadVec4fArray(cursor, Vectors, "volume vectors")) return;
    // Each face is 32 bytes: three indices, one word, three floats and the facing value.
    if (!ReadSizedArray(cursor, Faces, 32, "volume faces")) return;
    const u32 nbPoints = static_cast<u32>(Points.GetSize());
    for (int i = 0; i < Faces.GetSize(); ++i) {
        FaceVolume_Z& f = Faces[i];
        for (u32& p : f.Points) p = cursor.ReadU32();
        f.Word = cursor.ReadU32();
        for (f32& v : f.Values) v = cursor.ReadF32();
        f.Facing = cursor.ReadF32();
        for (u32 p : f.Points)
            if (p >= nbPoints && !cursor.Failed()) return RejectRecord(cursor, "volume face point", p, nbPoints);
    }
    if (!ReadSizedArray(cursor, Edges, 16, "volume edges")) return;
    const u32 nbFaces = static_cast<u32>(Faces.GetSize());
    for (int i = 0; i < Edges.GetSize(); ++i) {
        EdgeVolume_Z& e = Edges[i];
        for (u32& f : e.Faces) f = cursor.ReadU32();
        for (u32& p : e.Points) p = cursor.ReadU32();
        // Values from a failed read are not record data, so they are dropped before the index
        // tests could report them.
        if (cursor.Failed()) return;
        for (u32 f : e.Faces)
            if (f >= nbFaces) return RejectRecord(cursor, "volume edge face", f, nbFaces);
        for (u32 p : e.Points)
            if (p >= nbPoints) return RejectRecord(cursor, "volume edge point", p, nbPoints);
    }
}

void MeshVolume_Z::Clone(const MeshVolume_Z& source) {
    // Without this test, cloning a volume onto itself would reset its own facing values below.
    if (this == &source) return;
    // Indices are relative to the arrays, so the copy's elements refer to the copy's own arrays.
    if (!CopyArray(Points, source.Points) || !CopyArray(Faces, source.Faces) || !CopyArray(Edges, source.Edges) ||
        !CopyArray(Vectors, source.Vectors)) {
        // A partial copy could hold faces or edges whose indices point past the arrays that were
        // not copied, so everything is emptied.
        Clear();
        return;
    }
    for (int i = 0; i < Faces.GetSize(); ++i) Faces[i].Facing = 0.0f;
}

Vec4f MeshVolume_Z::GetExtrusionDir(DrawInfo_Z& info) {
    Vec4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    s32 n = info.NbSelOmnis;
    if (n > Omni_Z::MaxRecords) n = Omni_Z::MaxRecords;
    for (s32 i = 0; i < n; ++i) {
        const OmniStruct_Z* o = info.SelOmnis[i];
        if (!o) continue;
        const Vec3f& p = o->Sphere.Center;
        // The centre is used as the offset from the object's origin, so this is the squared
        // distance to the light.
        const f32 d2 = p.x * p.x + p.y * p.y + p.z * p.z;
        // A light at the object's origin gives no direction.
        if (!(d2 > 0.0f)) continue;
        const f32 w = o->Weight(d2);
        // Dividing by the distance makes the offset a unit vector, and the minus sign turns it
        // away from the light. For a light at (0, 10, 0) with weight 0.5, k is -0.05 and the sum
        // gains (0, -0.5, 0).
        const f32 k = -w / Sqrt(d2);
        sum.x += k * p.x;
        sum.y += k * p.y;
        sum.z += k * p.z;
    }
    const f32 len2 = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
    // The limit is on the squared length, so a sum shorter than 0.01 counts as no direction; this
    // also avoids dividing by zero below.
    if (len2 < 0.0001f) {
        const Vec4f down(0.0f, -1.0f, 0.0f, 1.0f);
        // With no current node there is no rotation to apply, and the world's down vector is
        // returned as it is.
        if (!info.CurNode) return down;
        return info.CurNode->GetInverseMatRotInWorld() * down;
    }
    const f32 inv = 1.0f / Sqrt(len2);
    // Only x, y and z are normalised; w is still the 0 it started with, unlike the down vector,
    // which is built with w = 1.
    return Vec4f(sum.x * inv, sum.y * inv, sum.z * inv, sum.w);
}
