// MeshGC_Z: the console part of the mesh record, its checks, the end of load and the freeing.
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

namespace {
constexpr u32 kListHeaderBytes = 8;  // capacity and size in use

// The low three bits of a command byte hold the vertex format, so only the upper five are
// compared; CheckDisplayList tests the format by itself.
bool IsPrimitive(u8 op) {
    switch (op & 0xF8) {
    case GX_QUADS:
    case GX_TRIANGLES:
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS:
        return true;
    default:
        return false;
    }
}
}  // namespace

MeshGC_Z::~MeshGC_Z() { FreeConsole(); }

// Runs from the destructor, Clean, the start of Load and a failed Load, so it must cope with a
// mesh that is empty or only partly read. StreamList points into the arrays freed here and is
// cleared with them, or it would keep pointers to freed memory.
void MeshGC_Z::FreeConsole() {
    for (int i = DisplayLists.GetSize() - 1; i >= 0; --i) DisplayLists[i].Free();
    DisplayLists.Flush();
    MaterialWords.Flush();
    PackedUVs.Flush();
    GXPositions.Flush();
    PackedNormals.Flush();
    for (u32& c : StreamList.Count) c = 0;
    for (const void*& s : StreamList.Stream) s = nullptr;
}

void MeshGC_Z::Clean() {
    Mesh_Z::Clean();
    FreeConsole();
}

// The generic block comes first because LoadConsole checks against its packed vertices and
// materials. When the console part fails, all of it is dropped, so no half-read lists stay behind.
void MeshGC_Z::Load(ReadCursor_Z& cursor) {
    WordNamesPending = false;
    MaterialReported = false;
    FreeConsole();
    Mesh_Z::Load(cursor);
    if (cursor.Failed()) return;
    LoadConsole(cursor);
    if (cursor.Failed()) FreeConsole();
}

// Texture coordinates and normals are read before the display lists, since CheckDisplayList takes
// its index limits from their sizes.
void MeshGC_Z::LoadConsole(ReadCursor_Z& cursor) {
    if (!ReadSizedArray(cursor, PackedUVs, 2, "console mesh texture coordinates")) return;
    if (PackedUVs.GetSize()) cursor.ReadBytes(PackedUVs.GetArrayPtr(), 2u * u32(PackedUVs.GetSize()));
    if (!ReadSizedArray(cursor, PackedNormals, 1, "console mesh normals")) return;
    if (PackedNormals.GetSize()) cursor.ReadBytes(PackedNormals.GetArrayPtr(), u32(PackedNormals.GetSize()));
    if (!ReadSizedArray(cursor, DisplayLists, kListHeaderBytes, "console mesh display lists")) return;
    for (int i = 0; i < DisplayLists.GetSize(); ++i) {
        DisplayList_Z& list = DisplayLists[i];
        // The size in use is checked before the list is read: above the capacity the record is bad.
        if (!cursor.Failed() && cursor.Remaining() >= kListHeaderBytes) {
            // Both words are peeked without moving the cursor. The subtraction below cannot wrap,
            // as at least 8 bytes remain, and a capacity larger than the record is left to
            // list.Load. A capacity of 64 with 96 in use is rejected here.
            const u32 capacity = LoadBE32(cursor.Current()), used = LoadBE32(cursor.Current() + 4);
            if (capacity <= cursor.Remaining() - kListHeaderBytes && used > capacity) {
                RejectRecord(cursor, "console mesh display list size in use", used, capacity);
                return;
            }
        }
        if (!list.Load(cursor)) {
            cursor.Fail();
            return;
        }
        if (!CheckDisplayList(cursor, list)) return;
    }
    if (!ReadSizedArray(cursor, MaterialWords, 4, "console mesh material words")) return;
    for (int i = 0; i < MaterialWords.GetSize(); ++i) MaterialWords[i] = cursor.ReadS32();
    if (cursor.Failed()) return;
    // DrawWithMaterials pairs list i with word i, so the counts must agree.
    if (MaterialWords.GetSize() != DisplayLists.GetSize()) {
        RejectRecord(cursor, "console mesh material word count", u32(MaterialWords.GetSize()),
                     u32(DisplayLists.GetSize()));
        return;
    }
    if (ObjFlags & OBJ_FLAG_MATERIAL_NAMES) {
        // Name ids of the animation manager's material table, translated at AfterEndLoad.
        WordNamesPending = true;
        // Leaves before the range check below, which only suits words that are already material
        // indexes; DrawWithMaterials tests the translated ones when it draws.
        return;
    }
    for (int i = 0; i < MaterialWords.GetSize(); ++i) {
        const s32 w = MaterialWords[i];
        if (w < 0 || w >= Materials.GetSize()) {
            RejectRecord(cursor, "console mesh material word", u32(w), u32(Materials.GetSize()));
            return;
        }
    }
}

// Walks the list command by command: one command byte, a 16-bit vertex count, then the indexes.
// Lengths are compared with used - at, which cannot wrap because at never passes used.
bool MeshGC_Z::CheckDisplayList(ReadCursor_Z& cursor, const DisplayList_Z& list) const {
    const u8 format = GetVertexFormat();
    // Attributes of one vertex: position, normal, texture 0 (and texture 1 for static meshes), each
    // a 16-bit index.
    const u32 nbAttr = format == 2 ? 3 : 4;
    // Array sizes become element counts, in the order of the attributes in a vertex. 300 normal
    // components make 100 normals, so index 99 passes and 100 is rejected.
    const u32 limits[4] = {u32(PackedVertices.GetSize()), u32(PackedNormals.GetSize()) / 3,
                           u32(PackedUVs.GetSize()) / 2, u32(PackedUVs.GetSize()) / 2};
    const u8* p = static_cast<const u8*>(list.GetData());
    const u32 used = list.GetCurSize();
    u32 at = 0;
    while (at < used) {
        const u8 op = p[at++];
        if (op == GX_NOP) continue;
        if (!IsPrimitive(op)) {
            RejectRecord(cursor, "console mesh display list command", op, GX_QUADS);
            return false;
        }
        if ((op & 7) != format) {
            RejectRecord(cursor, "console mesh display list vertex format", op & 7u, format);
            return false;
        }
        if (used - at < 2) {
            RejectRecord(cursor, "console mesh display list primitive", used - at, 2);
            return false;
        }
        const u32 count = (u32(p[at]) << 8) | p[at + 1];
        at += 2;
        // Four vertices of format 1 take 4 * 4 * 2 = 32 bytes. The largest count, 65535, gives
        // 524280, so the product cannot overflow.
        const u32 bytes = count * nbAttr * 2;
        if (bytes > used - at) {
            RejectRecord(cursor, "console mesh display list vertices", bytes, used - at);
            return false;
        }
        // The inner loop moves at past the indexes and so leaves it on the next command byte.
        for (u32 v = 0; v < count; ++v)
            for (u32 a = 0; a < nbAttr; ++a, at += 2) {
                const u32 index = (u32(p[at]) << 8) | p[at + 1];
                if (index >= limits[a]) {
                    RejectRecord(cursor, "console mesh display list index", index, limits[a]);
                    return false;
                }
            }
    }
    return true;
}

void MeshGC_Z::BindStreams() {
    const int n = PackedVertices.GetSize();
    // When the sizing fails the array is emptied: the loop below does nothing and stream 0 becomes
    // null with a count of zero.
    if (!GXPositions.SetSize(6 * n, false)) GXPositions.Flush();
    for (int i = 0; i < GXPositions.GetSize() / 6; ++i) {
        u8* p = &GXPositions[6 * i];
        StoreBE16(p, u16(PackedVertices[i].X));
        StoreBE16(p + 2, u16(PackedVertices[i].Y));
        StoreBE16(p + 4, u16(PackedVertices[i].Z));
    }
    // Pointers are taken only after GXPositions has its final size, since sizing may move the
    // buffer.
    StreamList.Stream[0] = GXPositions.GetSize() ? GXPositions.GetArrayPtr() : nullptr;
    StreamList.Stream[1] = PackedNormals.GetSize() ? PackedNormals.GetArrayPtr() : nullptr;
    StreamList.Stream[3] = StreamList.Stream[4] = PackedUVs.GetSize() ? PackedUVs.GetArrayPtr() : nullptr;
    StreamList.Count[0] = u32(GXPositions.GetSize()) / 6;
    StreamList.Count[1] = u32(PackedNormals.GetSize()) / 3;
    StreamList.Count[3] = StreamList.Count[4] = u32(PackedUVs.GetSize()) / 2;
}

void MeshGC_Z::AfterEndLoad() {
    Mesh_Z::AfterEndLoad();
    if (WordNamesPending) {
        // Cleared so that a second call does not take translated indexes for name ids.
        WordNamesPending = false;
        if (AnimationManager_Z* anims = gData.AnimationMgr)
            for (int i = 0; i < MaterialWords.GetSize(); ++i) {
                Name_Z name;
                ClassManager_Z::GetNameFromId(u32(MaterialWords[i]), name);
                MaterialWords[i] = anims->GetMaterialByName(name);
            }
    }
    BindStreams();
    // The graphics processor reads main memory, not the CPU's data cache, so the arrays are
    // written back once BindStreams has filled the positions. The NoSync stores do not wait; the
    // single PPCSync waits for all of them.
    if (GXPositions.GetSize()) DCStoreRangeNoSync(GXPositions.GetArrayPtr(), u32(GXPositions.GetSize()));
    if (PackedNormals.GetSize()) DCStoreRangeNoSync(PackedNormals.GetArrayPtr(), u32(PackedNormals.GetSize()));
    if (PackedUVs.GetSize()) DCStoreRangeNoSync(PackedUVs.GetArrayPtr(), 2u * u32(PackedUVs.GetSize()));
    PPCSync();
}

// A bad word comes back at each draw, so only the first is reported until Load clears the flag.
void MeshGC_Z::ReportMaterial(s32 word, s32 count) {
    if (MaterialReported) return;
    MaterialReported = true;
    ExceptionFonc_Z("Material", "MeshGC_Z", __LINE__, "Mesh display list without material: skipped", u32(word),
                    u32(count));
}
