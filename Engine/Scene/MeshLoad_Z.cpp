// Mesh_Z: reading the mesh record and the collision-primitive records.
#include <cstdio>
#include <cstring>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/RecordCount_Z.h"

namespace {
// Decodes a mesh's record from a cursor into the object's arrays, strictly in block order, since
// nothing in the data gives an offset to a later part. Sized arrays go through a count check
// before their elements are read, and the cursor's failed state is the signal the steps share:
// once it is set, the loaders stop at their next check. Strip indices and the face tree refer to
// data found at the end of the block, so they are checked last. Material and strip-name ids stay
// raw here, with pending flags telling the later load phases to convert them.
constexpr u32 kSphereColBytes = 24;
// Twelve axis floats, three extents and a radius make 64 bytes; the flag word and the name id
// bring the record to 72.
constexpr u32 kBoxColBytes = 72;
// The 36 geometry bytes plus the flag word and the name id.
constexpr u32 kCylindreColBytes = 44;
constexpr u32 kStripMinBytes = 12;  // count and two words
constexpr u32 kStripExtMinBytes = 4;

void ReadSphere(ReadCursor_Z& cursor, Sphere_Z& s) {
    s.Center.x = cursor.ReadF32();
    s.Center.y = cursor.ReadF32();
    s.Center.z = cursor.ReadF32();
    s.Radius = cursor.ReadF32();
}

void ReadBox(ReadCursor_Z& cursor, Box_Z& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) b.Axes.m[r][c] = cursor.ReadF32();
    b.Extents.x = cursor.ReadF32();
    b.Extents.y = cursor.ReadF32();
    b.Extents.z = cursor.ReadF32();
    b.Radius = cursor.ReadF32();
}

// Reads count records into an array sized exactly to the checked count.
template <class A, class F> void ReadPrimitiveArray(ReadCursor_Z& cursor, A& array, u32 bytes, const char* what, F&& one) {
    // When the count is refused no element is read; the callers see it through the cursor.
    if (!ReadSizedArray(cursor, array, bytes, what)) return;
    for (int i = 0; i < array.GetSize(); ++i) one(cursor, array[i]);
}
}  // namespace

Cylindre_Z CylindreCol_Z::GetCylindre() const {
    // Decodes the stored bytes afresh on each call. The field order, with the height between base
    // and axis, must match SetCylindre.
    ReadCursor_Z c(Geometry, GeometryBytes);
    Cylindre_Z out;
    out.Base.x = c.ReadF32();
    out.Base.y = c.ReadF32();
    out.Base.z = c.ReadF32();
    out.Height = c.ReadF32();
    out.Axis.x = c.ReadF32();
    out.Axis.y = c.ReadF32();
    out.Axis.z = c.ReadF32();
    out.Reserved = c.ReadF32();
    out.Radius = c.ReadF32();
    return out;
}

void CylindreCol_Z::SetCylindre(const Cylindre_Z& c) {
    const f32 v[9] = {c.Base.x, c.Base.y, c.Base.z, c.Height, c.Axis.x, c.Axis.y, c.Axis.z, c.Reserved, c.Radius};
    // Float k goes to byte 4 * k, so the last one (k = 8) fills bytes 32 to 35 and ends exactly at
    // GeometryBytes.
    for (int k = 0; k < 9; ++k) StoreBEF32(Geometry + 4 * k, v[k]);
}

void Mesh_Z::Load(ReadCursor_Z& cursor, SphereCol_Z& out) {
    ReadSphere(cursor, out.Sphere);
    out.Flag = cursor.ReadU32();
    out.Name = Name_Z(cursor.ReadName());
}

void Mesh_Z::Load(ReadCursor_Z& cursor, BoxCol_Z& out) {
    ReadBox(cursor, out.Box);
    out.Flag = cursor.ReadU32();
    out.Name = Name_Z(cursor.ReadName());
}

void Mesh_Z::Load(ReadCursor_Z& cursor, CylindreCol_Z& out) {
    // The geometry is kept in its big-endian form, so no float is converted until GetCylindre is
    // called.
    cursor.ReadBytes(out.Geometry, CylindreCol_Z::GeometryBytes);
    out.Flag = cursor.ReadU32();
    out.Name = Name_Z(cursor.ReadName());
}

void Mesh_Z::Load(ReadCursor_Z& cursor, SphereColArray_Z& out) {
    ReadPrimitiveArray(cursor, out, kSphereColBytes, "collision spheres",
                       [](ReadCursor_Z& c, SphereCol_Z& s) { Load(c, s); });
}

void Mesh_Z::Load(ReadCursor_Z& cursor, BoxColArray_Z& out) {
    ReadPrimitiveArray(cursor, out, kBoxColBytes, "collision boxes", [](ReadCursor_Z& c, BoxCol_Z& b) { Load(c, b); });
}

void Mesh_Z::Load(ReadCursor_Z& cursor, CylindreColArray_Z& out) {
    ReadPrimitiveArray(cursor, out, kCylindreColBytes, "collision cylinders",
                       [](ReadCursor_Z& c, CylindreCol_Z& k) { Load(c, k); });
}

void Mesh_Z::Load(ReadCursor_Z& cursor, SphereColNode_Z** out) {
    const u32 present = cursor.ReadU32();
    if (cursor.Failed() || present == 0 || !out) return;
    // Read into a local first: a cut record allocates nothing.
    SphereColNode_Z node;
    node.Index = cursor.ReadS32();
    ReadSphere(cursor, node.Sphere);
    node.Flag = cursor.ReadU32();
    node.Name = Name_Z(cursor.ReadName());
    if (cursor.Failed()) return;
    SphereColNode_Z* made = NEW_Z("SphereColNode_Z") SphereColNode_Z(node);
    // A failed allocation is passed on as a cursor failure, and the caller's pointer keeps its old
    // value.
    if (!made) {
        cursor.Fail();
        return;
    }
    *out = made;
}

void Mesh_Z::LoadStrips(ReadCursor_Z& cursor) {
    // The minimum is what an empty strip takes: with 120 bytes left, no more than 10 strips can
    // fit.
    if (!ReadSizedArray(cursor, Strips, kStripMinBytes, "mesh strips")) return;
    for (int i = 0; i < Strips.GetSize(); ++i) {
        Strip_Z& s = Strips[i];
        if (!ReadSizedArray(cursor, s.Indices, 2, "mesh strip indices")) return;
        // Indices are stored unchecked here, because the packed vertices that help set their limit
        // come much later in the block.
        for (int k = 0; k < s.Indices.GetSize(); ++k) s.Indices[k] = cursor.ReadS16();
        s.Words[0] = cursor.ReadU32();
        s.Words[1] = cursor.ReadU32();
    }
    if (cursor.Failed() || !(ObjFlags & OBJ_FLAG_MATERIAL_NAMES)) return;
    // One material-name id per strip, over its first word.
    if (!CheckRecordCount(cursor, static_cast<u32>(Strips.GetSize()), 4, "mesh strip material names")) return;
    for (int i = 0; i < Strips.GetSize(); ++i) Strips[i].Words[0] = cursor.ReadU32();
    // Set only when every id was read, so AfterEndLoad never looks up names from a cut list.
    StripNamesPending = !cursor.Failed();
}

bool Mesh_Z::CheckStripIndices(ReadCursor_Z& cursor) {
    // An index must name a vertex: a position or a packed vertex.
    const u32 positions = static_cast<u32>(Positions.GetSize()), packed = static_cast<u32>(PackedVertices.GetSize());
    // The larger count is the limit: with 100 positions and 250 packed vertices, index 249 passes
    // and 250 fails. With neither array filled, any index is rejected.
    const u32 limit = positions > packed ? positions : packed;
    for (int i = 0; i < Strips.GetSize(); ++i) {
        const Strip_Z& s = Strips[i];
        for (int k = 0; k < s.Indices.GetSize(); ++k) {
            const s32 v = s.Indices[k];
            // The sign is tested before the cast, which would turn -1 into 4294967295.
            if (v < 0 || static_cast<u32>(v) >= limit) {
                RejectRecord(cursor, "mesh strip vertex", static_cast<u32>(v), limit);
                return false;
            }
        }
    }
    return true;
}

void Mesh_Z::Load(ReadCursor_Z& cursor) {
    // Both flags are cleared before anything is read, so a reading that stops early leaves no
    // conversion pending from an earlier one.
    MaterialIdsPending = false;
    StripNamesPending = false;
    Points_Z::Load(cursor);
    if (cursor.Failed()) return;
    if (!ReadSizedArray(cursor, UVs, 8, "mesh texture coordinates")) return;
    for (int i = 0; i < UVs.GetSize(); ++i) {
        UVs[i].x = cursor.ReadF32();
        UVs[i].y = cursor.ReadF32();
    }
    if (!ReadVec3fArray(cursor, Normals, "mesh normals")) return;
    LoadStrips(cursor);
    if (cursor.Failed()) return;
    if (!ReadSizedArray(cursor, StripExts, kStripExtMinBytes, "mesh strip extensions")) return;
    for (int i = 0; i < StripExts.GetSize(); ++i)
        if (!ReadRawArray(cursor, StripExts[i].Vertices, "mesh strip extension records")) return;
    if (!ReadSizedArray(cursor, Materials, 4, "mesh materials")) return;
    for (int i = 0; i < Materials.GetSize(); ++i) ClassManager_Z::LoadLink(Materials[i], cursor);
    // From here the array holds ids, not handles: MarkHandles skips it until EndLoad or
    // EndLoadLinks has converted them and cleared the flag.
    MaterialIdsPending = true;
    // The fixed block is read into locals and stored only after the failure check, so a cut block
    // leaves the previous distances, shadow size and extra words in place.
    const f32 nearDist = cursor.ReadF32();
    const f32 farDist = cursor.ReadF32();
    const s32 shadow = cursor.ReadS32();
    u8 extra[sizeof Extra];
    cursor.ReadBytes(extra, sizeof extra);
    if (cursor.Failed()) return;
    NearDist = nearDist;
    FarDist = farDist;
    ShadowSize = shadow;
    std::memcpy(Extra, extra, sizeof Extra);
    Load(cursor, Spheres);
    Load(cursor, Boxes);
    Load(cursor, Cylindres);
    // One check covers the three primitive lists, as a failure in one of them is still set on the
    // cursor here.
    if (cursor.Failed()) return;
    char name[24];
    // Eight hex digits and the terminator fit the buffer; the text serves as the tree's label in
    // both its loading and its validation.
    std::snprintf(name, sizeof name, "%08x", GetName().ID);
    FaceTree.Load(cursor, name);
    if (cursor.Failed()) return;
    if (!ReadSizedArray(cursor, PackedVertices, 6, "mesh packed vertices")) return;
    for (int i = 0; i < PackedVertices.GetSize(); ++i) {
        Vec3f_S16_Z& v = PackedVertices[i];
        v.X = cursor.ReadS16();
        v.Y = cursor.ReadS16();
        v.Z = cursor.ReadS16();
    }
    // This is the first point where both vertex arrays are filled, so the strip indices can be
    // checked against them.
    if (cursor.Failed() || !CheckStripIndices(cursor)) return;
    // The tree is validated against the final packed-vertex and material counts, so it must stay
    // after both arrays are read.
    FaceTree.Validate(PackedVertices.GetSize(), Materials.GetSize(), name);
}
