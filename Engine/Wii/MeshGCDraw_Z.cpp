// MeshGC_Z: drawing a mesh for one node, routing its display lists, and casting its shadow volume.
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"

namespace {
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The sort depth of the node being drawn: the view depth of its sphere's centre plus its radius.
f32 SortDepth(const DrawInfo_Z& di) { return di.ClipSphere.Center.z + di.ClipSphere.Radius; }
}  // namespace

void MeshGC_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) {
    // A mesh drawn for a node of its own fades here; as a level of a Lod the fade is done.
    if (di.CurNode && di.CurNode->GetObject() == this) {
        Mesh_Z::Draw(di, datas);
        if (!(di.Alpha >= 0.01f)) return;
    }
    // A skin's mesh is drawn only by its skin.
    if (ObjFlags & OBJ_FLAG_MATERIAL_NAMES) return;
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    if (!r) return;
    r->SetLocal2Cam(di.ModelView, 0);
    Omni_Z::SetOmnis(BBox, di, true, false, 0xFFFFFFFFu, 0);
    const bool translucent = r->SetLights(di, datas ? datas->GetDfltColor() : kWhite);
    r->PushOrder(SortDepth(di));
    StreamList.SetVtxDesc();
    r->SetRenderContext(RC_MESH);
    DrawWithMaterials(di, StreamList, Materials, 0, translucent);
}

bool MeshGC_Z::DrawWithMaterials(DrawInfo_Z& di, StreamList_Z& streams, DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& materials,
                                 u32 flags, bool translucent) {
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    if (!r) return false;
    streams.SetStream();
    // The override route: special vision on and the node asks for it.
    Material_Z* override = nullptr;
    if (r->IsEffectFlag(RENDERER_SPECIAL_VISION2) && di.CurNode && (di.CurNode->GetFlag() & NODE_SPECIAL_VISION) &&
        gData.SystemDatas)
        override = static_cast<Material_Z*>(gData.SystemDatas->GetOverrideMaterial());
    s32 previous = -1;
    bool first = true, missing = false;
    u32 mflags = 0;
    bool result = false;
    const int n = DisplayLists.GetSize() < MaterialWords.GetSize() ? DisplayLists.GetSize() : MaterialWords.GetSize();
    for (int i = 0; i < n; ++i) {
        const s32 w = MaterialWords[i];
        if (first || w != previous) {
            first = false;
            previous = w;
            Material_Z* m = w >= 0 && w < materials.GetSize() ? static_cast<Material_Z*>(materials[w]) : nullptr;
            // (An empty override slot draws the mesh's own material.)
            if (override) m = override;
            missing = !m;
            if (missing) {
                ReportMaterial(w, materials.GetSize());
                continue;
            }
            mflags = m->RdrFlags;
            r->SetMaterial(m, GX_COLOR1A1);
        }
        if (missing || (mflags & MAT_HIDDEN)) continue;
        DisplayList_Z* list = &DisplayLists[i];
        const u16 sided = (mflags & MAT_DOUBLE_SIDED) ? DS_DEFAULT_NO_CULL : DS_DEFAULT;
        if ((mflags & MAT_KIND_MASK) == 1) {
            r->SetRenderBlendOp(0x40);
            r->PushDo(2);
            r->PushDs(sided);
            r->PushADraw(&streams, list, s32(RC_MESH_CUTOUT));
            result = true;
        } else if (translucent || (mflags & MAT_BLENDED)) {
            r->PushDo((mflags & MAT_LATE_BLEND) ? 0x0B : 0x0C);
            s32 handle = -1;
            if (translucent && !(mflags & (MAT_ADD_SRCALPHA | MAT_SUBTRACT))) {
                // Depth only first, so the blended pass shows the nearest surface only.
                r->PushDs(0x83);
                handle = r->PushADraw(&streams, list, -1);
            }
            r->SetRenderBlendOp(r->GetBlendKey() | MAT_BLENDED);
            r->PushDs(0x15);
            r->PushLinkedDraw(handle, &streams, list);
            result = true;
        } else if (flags & OBJ_FLAG_DEFER_ALL) {
            r->PushDo(0x0A);
            r->PushDs(sided);
            r->PushADraw(&streams, list, -1);
            result = true;
        } else {
            list->Call();
        }
    }
    return result;
}

void MeshGC_Z::DrawCastingShadow(DrawInfo_Z& di, ObjectDatas_Z* datas) {
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    MeshDataGC_Z* data = dynamic_cast<MeshDataGC_Z*>(datas);
    if (!r) return;
    r->SetLocal2Cam(di.ModelView, 0);
    Omni_Z::SetOmnis(BBox, di, true, false, 0x400000, 0);
    const Vec4f e = MeshVolume_Z::GetExtrusionDir(di);
    const Vec3f offset(-e.x, -e.y, -e.z);
    r->PushOrder(SortDepth(di));
    r->PushDo(9);
    r->SetActiveMaterial(nullptr);
    r->DisableFog();
    r->NoOmnis();
    r->SetRenderContext(RC_SHADOW);
    if (!data || data->GetVolume().GetPoints().GetSize() == 0) return;
    const s32 q = QuadCapacity(ShadowSize), c = CapCapacity(ShadowSize);
    const s16 quads = r->AllocBlock(12 * q), caps = r->AllocBlock(12 * c);
    if (quads < 0 || caps < 0) {
        r->FreeBlock(quads);
        r->FreeBlock(caps);
        ++r->BlockSkipCount;
        return;
    }
    data->DrawVolume(di, offset, -1, quads, q, caps, c);
}
