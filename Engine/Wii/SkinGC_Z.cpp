// SkinGC_Z: drawing a skin by software skinning, its shadow volumes and its bounding spheres.
#include "Engine/Wii/SkinGC_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/SkelGC_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

namespace {
// Rounds up to whole 32-byte cache lines, the unit Draw writes back to memory: 30 bytes become (30
// + 31) & ~31 = 32, and 64 stay 64.
u32 RoundUp32(u32 n) { return (n + 31u) & ~31u; }

// The largest z the clip sphere reaches, so a skin is ordered by the edge of its sphere and not by
// its centre: centre z 10 with radius 3 gives 13.
f32 SortDepth(const DrawInfo_Z& di) { return di.ClipSphere.Center.z + di.ClipSphere.Radius; }

// The instance data of mesh i: linked object i of the skeleton (null when there is none).
ObjectDatas_Z* Linked(SkelGC_Z* skel, s32 i) {
    // The linked list may be shorter than the skin's mesh list, so its size is tested. The cast
    // itself is unchecked; callers needing a console mesh's data use dynamic_cast on the result.
    DynArray_Z<PointsData_ZHdl, 8, 1, 1, 4>& linked = skel->GetLinkedObjects();
    return i < linked.GetSize() ? static_cast<ObjectDatas_Z*>(linked[i].GetPtr()) : nullptr;
}
// A mesh without instance data counts as visible, so Draw still draws it; DrawCastingShadow needs
// the data and tests for null itself.
bool Hidden(const ObjectDatas_Z* d) { return d && (d->GetFlags() & SKEL_OBJ_HIDDEN); }

// The union of two spheres.
Sphere_Z Unite(const Sphere_Z& a, const Sphere_Z& b) {
    // The general case spans both far edges. With a at 0, radius 1, and b at 5, radius 2, r is 0.5
    // * (1 + 5 + 2) = 4 and the centre moves (4 - 1) / 5 of the way, to 3: the sphere covers -1 to
    // 7.
    const Vec3f d = b.Center - a.Center;
    const f32 d2 = d * d;
    // Centres closer than about 1e-6 count as one point. This keeps the division by l below away
    // from zero.
    if (d2 <= 1e-12f) return Sphere_Z(a.Center, a.Radius > b.Radius ? a.Radius : b.Radius);
    const f32 l = std::sqrt(d2);
    if (a.Radius > l + b.Radius) return a;
    if (b.Radius > a.Radius + l) return b;
    const f32 r = 0.5f * (a.Radius + l + b.Radius);
    return Sphere_Z(a.Center + d * ((r - a.Radius) / l), r);
}
}  // namespace

SkinGC_Z::SkinGC_Z() { ObjFlags &= ~SKIN_CLASS_FLAG; }

// An index out of range gives null just as a mesh of another class does, so callers have a single
// test to make.
MeshGC_Z* SkinGC_Z::GetMeshGC(s32 i) {
    if (i < 0 || i >= Meshes.GetSize()) return nullptr;
    return dynamic_cast<MeshGC_Z*>(Meshes[i].GetPtr());
}

void SkinGC_Z::CheckBindings(s32 i, MeshGC_Z* mesh) {
    if (Checked.GetSize() < Meshes.GetSize() && !Checked.SetSize(Meshes.GetSize(), false)) return;
    Checked_Z& c = Checked[i];
    const u32 positions = u32(mesh->GetPackedVertices().GetSize());
    const u32 normals = u32(mesh->GetPackedNormals().GetSize()) / 3;
    // Checked_Z starts with ~0u in both counts, which differs from real counts, so a new entry
    // leads to a check. Later calls compare only the counts: other data of the same size is not
    // checked again.
    if (c.Positions == positions && c.Normals == normals) return;
    DropBadBlendIndices(i, positions, normals);
    c.Positions = positions;
    c.Normals = normals;
}

// Two lookups: the bone index selects a remap entry, and that entry is the palette slot. With
// remap[5] equal to 2, bone 5 uses palette entry 2. A negative entry or an index past the remap
// table means that the bone has no slot.
const f32 (*SkinGC_Z::PaletteEntry(SkelGC_Z* skel, u32 boneIndex))[4] {
    const DynArray_Z<s16, 32, 0, 0, 4>& remap = skel->GetRemap();
    const s32 slot = boneIndex < u32(remap.GetSize()) ? remap[int(boneIndex)] : -1;
    if (slot >= 0 && slot < skel->GetPalette().GetSize()) return skel->GetPalette()[slot].m;
    // The flag belongs to the skin and not to the bone, so further bones without a slot are
    // skipped silently.
    if (!SlotReported) {
        SlotReported = true;
        ExceptionFonc_Z("Remap>=0", "SkinGC_Z", __LINE__, "Skin binding to a bone without palette slot: skipped",
                        boneIndex, u32(remap.GetSize()));
    }
    return nullptr;
}

bool SkinGC_Z::CalcSkin(DrawInfo_Z&, SkelGC_Z* skel, s32 i, void* positions, void* normals, s32 stride) {
    MeshGC_Z* mesh = GetMeshGC(i);
    if (!mesh || !skel || !positions) return false;
    const s32 v = mesh->GetPackedVertices().GetSize();
    // Without normals the blend goes straight to the caller's floats through TransformVertices,
    // which writes 16 bytes a vertex; another stride would not match the clear below.
    if (v > SKIN_MAX_VERTICES || (!normals && stride != 16)) return false;
    CheckBindings(i, mesh);
    const Vec3f_S16_Z* src = v ? mesh->GetPackedVertices().GetArrayPtr() : nullptr;
    const s8* srcNormals = mesh->GetPackedNormals().GetSize() ? mesh->GetPackedNormals().GetArrayPtr() : nullptr;
    // With normals, positions are summed as floats in this shared buffer and quantised once at the
    // end, so rounding does not build up from bone to bone. The buffer serves one mesh at a time.
    f32* scratch = &gVertexSkinning[0].x;
    if (normals) {
        // Each bone adds its weighted share to the targets, so they must start at zero or the
        // previous contents would be blended in.
        ClearArray(scratch, 12u * u32(v));
        // (The block holds three times the normals' bytes; the bytes in use are cleared.)
        ClearArray(normals, u32(mesh->GetPackedNormals().GetSize()));
    } else {
        ClearArray(positions, u32(v) * u32(stride));
    }
    for (int b = 0; b < Bones.GetSize(); ++b) {
        const Bone_Z& bone = Bones[b];
        const ObjectBlend* part = nullptr;
        // The search stops at the first part that names mesh i, so a bone's bindings to one mesh
        // belong in a single part.
        for (int p = 0; p < bone.Parts.GetSize() && !part; ++p)
            if (bone.Parts[p].MeshIndex == i) part = &bone.Parts[p];
        if (!part) continue;
        const f32(*m)[4] = PaletteEntry(skel, bone.BoneIndex);
        if (!m) continue;
        const BlendVtx_Z* vb = part->Vertices.GetSize() ? part->Vertices.GetArrayPtr() : nullptr;
        if (normals) {
            const BlendVtx_Z* nb = part->Normals.GetSize() ? part->Normals.GetArrayPtr() : nullptr;
            TransformVerticesAndNormals(m, vb, src, scratch, part->Vertices.GetSize(), nb, srcNormals,
                                        static_cast<s8*>(normals), part->Normals.GetSize());
        } else {
            TransformVertices(m, vb, src, static_cast<f32*>(positions), part->Vertices.GetSize());
        }
    }
    // Packing has to wait until the last bone has added its share. A coordinate of 1.5 is stored
    // as 1.5 * 4096 = 6144.
    if (normals) PackVertex(scratch, static_cast<u8*>(positions), v);
    return true;
}

void SkinGC_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) {
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    SkelGC_Z* skel = dynamic_cast<SkelGC_Z*>(datas);
    if (!r || !skel) return;
    skel->Draw(di);
    r->SetLocal2Cam(di.ModelView, 0);
    Omni_Z::SetOmnis(BBox, di, true, false, 0xFFFFFFFFu, 0);
    const bool translucent = r->SetLights(di, skel->GetDfltColor());
    r->PushOrder(SortDepth(di));
    // The description is set once for the whole skin, as every mesh uses the same three indexed
    // attributes. It must agree with SkinStreamList_Z::SetVtxDesc.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    r->SetRenderContext(RC_MESH);
    DynArray_Z<SkinStreamList_Z, 64, 1, 1, 4>& lists = skel->GetStreamLists();
    for (int i = 0; i < Meshes.GetSize(); ++i) {
        // The same index selects the mesh, its instance data and its stream list, so the three
        // lists must keep the same order.
        if (Hidden(Linked(skel, i)) || i >= lists.GetSize()) continue;
        MeshGC_Z* mesh = GetMeshGC(i);
        if (!mesh) continue;
        const s32 v = mesh->GetPackedVertices().GetSize();
        if (v == 0 || v > SKIN_MAX_VERTICES) continue;
        const u32 normalBytes = u32(mesh->GetPackedNormals().GetSize());
        const s16 pb = r->AllocBlock(6 * v);
        // (A mesh without normals still gets a block the clear may cover.)
        const s16 nb = r->AllocBlock(s32(normalBytes ? 3 * normalBytes : 32));
        // If only one of the two blocks was had, it must go back, or it would stay taken with
        // nothing to draw from it.
        if (pb < 0 || nb < 0) {
            r->FreeBlock(pb);
            r->FreeBlock(nb);
            ++r->BlockSkipCount;
            continue;
        }
        void* positions = r->GetBlockPtr(pb);
        void* normals = r->GetBlockPtr(nb);
        SkinStreamList_Z& s = lists[i];
        // The slots are those SkinStreamList_Z::SetStream reads: 0 positions, 1 normals, 2 texture
        // coordinates. Counts are in elements, hence the division by 3 for normals and by 2 for
        // coordinate pairs.
        s.Stream[0] = positions;
        s.Stream[1] = normals;
        s.Stream[2] = mesh->GetPackedUVs().GetSize() ? mesh->GetPackedUVs().GetArrayPtr() : nullptr;
        s.Count[0] = u32(v);
        s.Count[1] = normalBytes / 3;
        s.Count[2] = u32(mesh->GetPackedUVs().GetSize()) / 2;
        CalcSkin(di, skel, i, positions, normals, 6);
        // The graphics processor reads main memory and not the CPU cache, so the blended data must
        // be written back before the draw. For 1000 vertices, 6000 bytes round up to 6016. One
        // PPCSync then waits for both ranges.
        DCStoreRangeNoSync(positions, RoundUp32(6u * u32(v)));
        DCStoreRangeNoSync(normals, RoundUp32(3u * normalBytes));
        PPCSync();
        const bool deferred = mesh->DrawWithMaterials(di, s, skel->GetMaterials(), ObjFlags, translucent);
        // A deferred mesh keeps its blocks, since freeing them here would let another allocation
        // overwrite vertices still to be read.
        if (!deferred) {
            // The processor has read the blocks once the draws are done.
            GXDrawDone();
            r->FreeBlock(pb);
            r->FreeBlock(nb);
        }
    }
}

void SkinGC_Z::DrawCastingShadow(DrawInfo_Z& di, ObjectDatas_Z* datas) {
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    SkelGC_Z* skel = dynamic_cast<SkelGC_Z*>(datas);
    if (!r || !skel) return;
    skel->Draw(di);
    r->SetLocal2Cam(di.ModelView, 0);
    Omni_Z::SetOmnis(BBox, di, true, false, 0x400000, 0);
    if (!di.ShadowLight) return;
    const Vec4f e = MeshVolume_Z::GetExtrusionDir(di);
    const Vec3f offset(-e.x, -e.y, -e.z);
    r->PushOrder(SortDepth(di));
    r->PushDo(9);
    r->SetActiveMaterial(nullptr);
    r->DisableFog();
    r->NoOmnis();
    r->SetRenderContext(RC_SHADOW);
    // Each DrawVolume call receives the handle the previous one returned; -1 marks that there is
    // none yet.
    s32 handle = -1;
    for (int i = 0; i < Meshes.GetSize(); ++i) {
        MeshDataGC_Z* data = dynamic_cast<MeshDataGC_Z*>(Linked(skel, i));
        if (!data || Hidden(data)) continue;
        DynArray_Z<Vec4f, 32, 0, 0, 32>& points = data->GetVolume().EditPoints();
        MeshGC_Z* mesh = GetMeshGC(i);
        if (!points.GetSize() || !mesh) continue;
        const s32 v = mesh->GetPackedVertices().GetSize();
        // The blend writes point k for vertex k: a volume of fewer points casts nothing.
        if (v > SKIN_MAX_VERTICES || points.GetSize() < v) continue;
        // The 32-byte clear covers 16 v bytes rounded up: the points must hold that much.
        const s32 room = (v + 1) & ~1;
        // For 5 vertices the clear covers 80 bytes rounded up to 96, which is 6 points, and room
        // is (5 + 1) & ~1 = 6.
        if (points.GetSize() + points.GetSpare() < room && !points.SetReserve(room)) continue;
        // Capacities are in vertices of 12 bytes. A shadow size of 101 gives 70 after truncation,
        // so 280 quad and 420 cap vertices, in blocks of 3360 and 5040 bytes.
        const s32 q = QuadCapacity(mesh->GetShadowSize()), c = CapCapacity(mesh->GetShadowSize());
        const s16 qb = r->AllocBlock(12 * q), cb = r->AllocBlock(12 * c);
        if (qb < 0 || cb < 0) {
            r->FreeBlock(qb);
            r->FreeBlock(cb);
            ++r->BlockSkipCount;
            continue;
        }
        // Null normals and stride 16 make CalcSkin write floats directly into the volume's points,
        // without the packing step.
        CalcSkin(di, skel, i, points.GetArrayPtr(), nullptr, 16);
        handle = data->DrawVolume(di, offset, handle, qb, q, cb, c);
    }
}

// Blends the float positions with the bones' world matrices on the CPU, apart from the palette and
// packed data used for drawing, then bounds the result mesh by mesh.
void SkinGC_Z::UpdateBSphere(const ObjectDatas_ZHdl& skeleton) {
    Skel_Z* skel = dynamic_cast<Skel_Z*>(skeleton.GetPtr());
    if (!skel) return;
    DynArray_Z<Vec3f, 32, 0, 0, 32> temp;
    for (int i = 0; i < Meshes.GetSize(); ++i) {
        Points_Z* mesh = Meshes[i].GetPtr() ? static_cast<Points_Z*>(Meshes[i].GetPtr()) : nullptr;
        if (!mesh) continue;
        const DynArray_Z<Vec3f, 32, 0, 0, 32>& positions = mesh->GetPositions();
        const int n = positions.GetSize();
        if (!temp.SetSize(n, true)) continue;
        // The array is reused from mesh to mesh and summed into below, so it is zeroed each time.
        for (int k = 0; k < n; ++k) temp[k] = Vec3f(0.0f, 0.0f, 0.0f);
        for (int b = 0; b < Bones.GetSize(); ++b) {
            const Bone_Z& bone = Bones[b];
            const ObjectBlend* part = nullptr;
            for (int p = 0; p < bone.Parts.GetSize() && !part; ++p)
                if (bone.Parts[p].MeshIndex == i) part = &bone.Parts[p];
            if (!part) continue;
            BoneNode_Z* node = skel->GetBoneNode(int(bone.BoneIndex));
            BoneNode_Z* original = skel->GetOrgBoneNode(s32(bone.BoneIndex));
            if (!node || !original || !node->GetWorldMatrixPtr() || !original->GetWorldMatrixPtr()) continue;
            // The bind pose's inverse first, then the bone's current pose.
            const Mat4x4 m = *node->GetWorldMatrixPtr() * original->GetInvWorldMatrix();
            for (int k = 0; k < part->Vertices.GetSize(); ++k) {
                const BlendVtx_Z& bv = part->Vertices[k];
                // Indices are tested here because CheckBindings runs only from CalcSkin. Weighted
                // results add up: 4 at weight 0.75 and 8 at weight 0.25 give 5.
                if (bv.Index < u32(n)) temp[int(bv.Index)] += (m * positions[int(bv.Index)]) * bv.Weight;
            }
        }
        if (n == 0) continue;
        Sphere_Z s(Vec3f(0.0f, 0.0f, 0.0f), 0.0f);
        s.Set(temp.GetArrayPtr(), n);
        // While the flag is set the new sphere replaces the old one; afterwards it is united with
        // it, so repeated calls only widen the sphere to cover the poses seen. The skin's own
        // sphere follows the same rule.
        mesh->SetBSphere((mesh->GetFlags() & OBJ_FLAG_SPHERE_UNSET) ? s : Unite(mesh->GetBSphere(), s));
        mesh->DisableFlag(OBJ_FLAG_SPHERE_UNSET);
        BSphere = (ObjFlags & OBJ_FLAG_SPHERE_UNSET) ? s : Unite(BSphere, s);
        ObjFlags &= ~OBJ_FLAG_SPHERE_UNSET;
    }
    if (skel->UpdateBSphere()) BSphere = Unite(BSphere, skel->GetBSphere());
}
