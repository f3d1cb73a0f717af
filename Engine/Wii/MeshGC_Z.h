// MeshGC_Z: the console mesh, made for the class name "Mesh_Z". Beside the generic mesh it keeps
// what the graphics processor reads directly: packed normals (three signed bytes, 6 fraction
// bits), packed texture coordinates (two s16 a vertex, 10 fraction bits), the display lists built
// off line (one per material batch, in drawing order) with the material word of each, and the
// stream list that points the vertex arrays at them. The positions are the generic mesh's packed
// vertices (three s16: 10 fraction bits for meshes, 12 for the meshes of skins). The graphics
// processor reads its arrays big-endian: the texture coordinates are kept as read (big-endian
// s16), and the positions, which the collision code reads in the host's order, get a big-endian
// image of their own at AfterEndLoad.
//
// Console record, after the generic block (big-endian): u32 T, T s16 texture values; u32 N, N s8
// normal components; u32 D, D display lists (u32 capacity S, u32 size in use, S command bytes);
// u32 M, M s32 material words. Every display list is checked at load: only primitive commands
// and no-ops in the size in use, vertex format 1 (2 for a mesh of a skin, object flag 2), whole
// vertices, every 16-bit index inside the positions, normals and texture coordinates it names;
// one material word per list, and without flag 2 each inside the mesh's materials. A record that
// fails a check is reported once and not loaded.
//
// Drawing: Draw for a node of its own (fade, lights, the lit mesh context), DrawWithMaterials for
// the display lists (each drawn at once or pushed to the renderer's deferred list; the skin drawing
// calls it with its own stream list and the skeleton's materials), DrawCastingShadow for the
// stencil volume of the instance data (a MeshDataGC_Z). The mesh owns its arrays and the lists'
// buffers. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Wii/StreamList_Z.h"

// Object flag set by the Lod drawing for the duration of a level's draw: every display list goes
// to the deferred list.
constexpr u32 OBJ_FLAG_DEFER_ALL = 0x100;
// Material render flags read by the mesh routing beside the Material_Z ones.
constexpr u32 MAT_HIDDEN = 0x80;
constexpr u32 MAT_LATE_BLEND = 0x100000;

class MeshGC_Z : public Mesh_Z {
public:
    static BaseObject_Z* NewObject() { return new MeshGC_Z; }
    MeshGC_Z() = default;
    ~MeshGC_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    void AfterEndLoad() override;
    void Clean() override;
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) override;
    void DrawReceiveShadow(DrawInfo_Z&, ObjectDatas_Z*, s32) override {}
    void DrawCastingShadow(DrawInfo_Z& di, ObjectDatas_Z* datas) override;
    // Sets the streams, then draws or defers each display list with the material its word selects
    // in materials (the material is set up again only when the word changes). A word outside
    // materials, or a missing entry, skips its lists (reported once per mesh). True when at least
    // one list went to the deferred list: a caller whose arrays are frame blocks keeps them.
    virtual bool DrawWithMaterials(DrawInfo_Z& di, StreamList_Z& streams, DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& materials,
                                   u32 flags, bool translucent);

    // The quad and cap capacities (vertices) of the mesh's shadow volume.
    static s32 QuadCapacity(s32 shadowSize) { return 4 * s32(0.7f * f32(shadowSize)); }
    static s32 CapCapacity(s32 shadowSize) { return 6 * s32(0.8f * f32(shadowSize)); }

    const DynArray_Z<s8, 32, 0, 0, 4>& GetPackedNormals() const { return PackedNormals; }
    // Big-endian s16 values, as read.
    const DynArray_Z<s16, 32, 0, 0, 4>& GetPackedUVs() const { return PackedUVs; }
    // The packed positions as the processor reads them (6 big-endian bytes a vertex).
    const DynArray_Z<u8, 32, 0, 0, 32>& GetGXPositions() const { return GXPositions; }
    const DynArray_Z<s32, 32, 0, 0, 4>& GetMaterialWords() const { return MaterialWords; }
    const DynArray_Z<DisplayList_Z, 64, 1, 1, 4>& GetDisplayLists() const { return DisplayLists; }
    // Vertex format the mesh's display lists must name.
    u8 GetVertexFormat() const { return (ObjFlags & OBJ_FLAG_MATERIAL_NAMES) ? 2 : 1; }

    // The vertex arrays its display lists index.
    MeshStreamList_Z StreamList;

private:
    void LoadConsole(ReadCursor_Z& cursor);
    bool CheckDisplayList(ReadCursor_Z& cursor, const DisplayList_Z& list) const;
    void FreeConsole();
    void BindStreams();
    void ReportMaterial(s32 word, s32 count);

    DynArray_Z<s8, 32, 0, 0, 4> PackedNormals;
    DynArray_Z<s16, 32, 0, 0, 4> PackedUVs;
    DynArray_Z<u8, 32, 0, 0, 32> GXPositions;
    DynArray_Z<s32, 32, 0, 0, 4> MaterialWords;
    DynArray_Z<DisplayList_Z, 64, 1, 1, 4> DisplayLists;
    // With object flag 2: the material words hold name ids until AfterEndLoad.
    bool WordNamesPending = false;
    bool MaterialReported = false;
};
