// Animation_Z: reading the data block, the end-of-load passes, marking and freeing.
#include "Engine/Anim/Animation_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/AnimationMaterial_Z.h"
#include "Engine/Anim/AnimationMesh_Z.h"
#include "Engine/Anim/AnimationMorph_Z.h"
#include "Engine/Anim/AnimationNode_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// The count, then the records; a count beyond the block fails the cursor and leaves the array
// empty. The array is fitted to the count (freed when 0).
template <class Array> void ReadRecords(ReadCursor_Z& c, Array& records, u32 size) {
    const u32 n = c.ReadU32();
    // The count is compared with a quotient, so a huge value cannot overflow a product: with 64
    // bytes left and 28-byte records, 2 passes and 3 fails. The test comes before SetSize, so a
    // corrupt count never asks for memory. A cursor that has already failed ends here too, leaving
    // the array empty.
    if (c.Failed() || n > c.Remaining() / size || !records.SetSize(static_cast<int>(n), false)) {
        c.Fail();
        records.Flush();
        return;
    }
    for (u32 i = 0; i < n; ++i) records[static_cast<int>(i)].Load(c);
}

// A slice [first, first + count) of a keyframer of n keys; an empty slice is always good.
bool SliceFits(s32 first, s32 count, s32 n) { return count == 0 || (first >= 0 && count > 0 && first <= n - count); }

}  // namespace

Animation_Z::~Animation_Z() { Clean(); }

// The reads follow the order of the block and cannot be rearranged. Failure is tested once, at the
// end: a partly read animation is then emptied, though Duration, BlendScale and Flags keep what
// was read.
void Animation_Z::Load(ReadCursor_Z& c) {
    Duration = c.ReadF32();
    BlendScale = c.ReadF32();
    Flags = c.ReadU16();
    AnimationNode_Z::Load(NodeData, c);
    AnimationMaterial_Z::Load(MtlData, c);
    AnimationMesh_Z::Load(MeshData, c);
    AnimationMorph_Z::Load(MorphData, c);
    ReadRecords(c, Nodes, AnimationConcatNode_Z::StoredSize);
    ReadRecords(c, Materials, AnimationConcatMtl_Z::StoredSize);
    ReadRecords(c, Meshes, AnimationConcat_Z::StoredSize);
    ReadRecords(c, Morphs, AnimationConcat_Z::StoredSize);
    if (c.Failed()) Clean();
}

void Animation_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    NodeData.Messages.EndLoad();
}

void Animation_Z::EndLoadLinks() { NodeData.Messages.EndLinks(Links); }

void Animation_Z::AfterEndLoad() {
    if (AnimationManager_Z* m = gGlobals.AnimationMgr) {
        for (int i = 0; i < Nodes.GetSize(); ++i) Nodes[i].BoneId = static_cast<s16>(m->GetNodeByName(Nodes[i].Name));
        for (int i = 0; i < Materials.GetSize(); ++i)
            Materials[i].MaterialId = static_cast<s16>(m->GetMaterialByName(Materials[i].Name));
        for (int i = 0; i < Meshes.GetSize(); ++i) Meshes[i].Id = static_cast<s16>(m->GetMeshByName(Meshes[i].Name));
        // Morph tracks are looked up among the mesh names, like the mesh tracks.
        for (int i = 0; i < Morphs.GetSize(); ++i) Morphs[i].Id = static_cast<s16>(m->GetMeshByName(Morphs[i].Name));
    }
    // Outside the manager test, so the slices are checked even when no ids could be resolved.
    CheckSlices();
}

void Animation_Z::CheckSlices() {
    bool bad = false;
    // Only the count is cleared, since an empty slice is accepted whatever its first key. A slice
    // with first 8 and count 5 in a keyframer of 10 keys fails (8 > 5) and becomes empty.
    auto fit = [&bad](auto& first, auto& count, s32 n) {
        if (SliceFits(first, count, n)) return;
        count = 0;
        bad = true;
    };
    const AnimationNodeData_Z& d = NodeData;
    for (int i = 0; i < Nodes.GetSize(); ++i) {
        AnimationConcatNode_Z& t = Nodes[i];
        fit(t.ScaleFirst, t.ScaleCount, d.Scale.GetNbKeys());
        fit(t.RotFirst, t.RotCount, d.Rotation.GetNbKeys());
        fit(t.BezierFirst, t.BezierCount, d.BezierRotation.GetNbKeys());
        fit(t.TransFirst, t.TransCount, d.Translation.GetNbKeys());
        fit(t.MsgFirst, t.MsgCount, d.Messages.GetNbKeys());
    }
    for (int i = 0; i < Materials.GetSize(); ++i) {
        AnimationConcatMtl_Z& t = Materials[i];
        fit(t.UFirst, t.UCount, MtlData.U.GetNbKeys());
        fit(t.VFirst, t.VCount, MtlData.V.GetNbKeys());
        fit(t.DiffuseFirst, t.DiffuseCount, MtlData.Diffuse.GetNbKeys());
        fit(t.EmissiveFirst, t.EmissiveCount, MtlData.Emissive.GetNbKeys());
        fit(t.RotFirst, t.RotCount, MtlData.Rotation.GetNbKeys());
    }
    for (int i = 0; i < Meshes.GetSize(); ++i) fit(Meshes[i].First, Meshes[i].Count, MeshData.Values.GetNbKeys());
    for (int i = 0; i < Morphs.GetSize(); ++i) fit(Morphs[i].First, Morphs[i].Count, MorphData.Values.GetNbKeys());
    // Raised after the loops, when every bad slice has already been emptied.
    if (bad) ExceptionFonc_Z("First+Count<=NbKeys", __FILE__, __LINE__, "Animation_Z: a track's keys lie outside its keyframer");
}

bool Animation_Z::MarkHandles() {
    // A false from the base goes straight back to the caller, and the messages are not marked.
    if (!ResourceObject_Z::MarkHandles()) return false;
    NodeData.Messages.MarkHandles();
    return true;
}

// Tracks and keyframers are emptied together, so no slice is left pointing into freed keys. Both
// the destructor and a failed Load come through here.
void Animation_Z::Clean() {
    Nodes.Flush();
    Materials.Flush();
    Meshes.Flush();
    Morphs.Flush();
    NodeData.Flush();
    MtlData.Flush();
    MeshData.Values.Flush();
    MorphData.Values.Flush();
}
