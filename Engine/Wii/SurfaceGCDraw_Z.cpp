// The console patch surface's draw: per-patch culling, the cache entry of each visible patch, the
// water heights and the routing of opaque, cut-out and blended patches.
#include <algorithm>

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/PrimitiveBuffer_Z.h"
#include "Engine/Render/WaterHeightMap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/SurfaceCache_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/SurfaceGC_Z.h"
#include "Platform/GX/DC.h"

namespace {

// Draws a surface patch by patch, putting the cheap rejections first so that culled patches never
// ask the cache for an entry and their old ones age out. A surviving patch gets its entry, is
// tessellated if the entry is new, and has its heights updated if it is water. Changed vertices
// are written back to memory before the graphics processor reads them. Opaque patches are then
// drawn at once, while cut-out and blended ones are pushed with a depth order and draw states.
constexpr u32 MAT_KIND_CUTOUT = 1;
constexpr u32 MAT_KIND_WATER = 7;
constexpr u32 MAT_LAYER_FIRST = 0x100000;

// Whether every zone of the patch's zone list is in the hidden set.
bool AllZonesHidden(const Surface_Z& s, const Surface_Z::Patch& p, const BitArray_Z& hidden) {
    // Offset 0 means the patch has no zone list, so it cannot be hidden by zones. Otherwise the
    // list is a count followed by that many zone numbers.
    if (p.ZoneList == 0) return false;
    const s32 count = s.ZoneLists[p.ZoneList];
    // Without this an empty list would pass the loop and count as hidden.
    if (count == 0) return false;
    for (s32 k = 0; k < count; ++k) {
        const s32 z = s.ZoneLists[p.ZoneList + 1 + k];
        // A zone beyond the end of the set counts as visible, and one visible zone is enough to
        // keep the patch.
        if (z >= hidden.GetSize() || !hidden.GetBit(z)) return false;
    }
    return true;
}

}  // namespace

void SurfaceGC_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* od) {
    auto* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    SurfaceCache_Z* cache = gData.SurfaceCache;
    if (!r || !cache || GetNbPatches() == 0) return;
    // The loop passes EntryIds[k] by reference for each patch, so the array must match the patch
    // count; if resizing failed, nothing is drawn.
    SyncEntryIds();
    if (EntryIds.GetSize() != GetNbPatches()) return;

    // The camera in the surface's local space.
    Node_Z* node = di.CurNode;
    Vec4f cam = di.CamPos;
    f32 s = 1.0f;
    if (node) {
        // The cull cones are tested in local space; w = 1 makes the inverse matrix apply its
        // translation too.
        cam = node->GetInverseWorldMatrix() * Vec4f(di.CamPos.x, di.CamPos.y, di.CamPos.z, 1.0f);
        s = node->GetWorldScale();
    }

    di.NbSelOmnis = 0;
    r->SetLocal2Cam(di.ModelView, 0);
    r->SetLights(di, od ? od->GetDfltColor() : Color(1.0f, 1.0f, 1.0f, 1.0f));
    Omni_Z::SetOmnis(GetBBox(), di, true, true, ~0u, 0);
    const bool omnis = di.Omnis.GetSize() > 0;

    GXClearVtxDesc();
    // Must match the five one-byte indices per vertex recorded by BuildDisplayList, since opaque
    // patches call that list under this descriptor.
    for (GXAttr a : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1}) GXSetVtxDesc(a, GX_INDEX8);
    r->SetRenderContext(RC_PATCH);

    const Frustrum_Z* frustum = di.Cam ? &di.Cam->Frustrum : nullptr;
    // When the whole surface crosses no clip plane, or there is no camera, the patches skip their
    // frustum tests.
    const bool inside = di.ClipSphere.Flags == 0 || !frustum;
    Material_Z* last = nullptr;
    bool haveLast = false;
    u32 f = 0;
    for (s32 k = 0; k < GetNbPatches(); ++k) {
        const Patch& p = Patches[k];
        if (di.HiddenZones && AllZonesHidden(*this, p, *di.HiddenZones)) continue;

        ClipSphere_Z clip;
        if (!inside) {
            if (!SphereVsFrustrum(*frustum, di.ModelView, p.BSphere, clip, s)) continue;
            // The box is tested only when the sphere touches a plane; it can reject the patch or
            // show that it crosses none.
            if (clip.Flags) {
                unsigned long flags = 0;
                if (!BoxVsFrustrumAndFlags(*frustum, di.ModelView, p.BBox, flags, s)) continue;
                if (!flags) clip.Flags = 0;
            }
        } else {
            // Filled even without a test, because the deferred branches take their order from the
            // centre and radius.
            const Vec3f c = di.ModelView * p.BSphere.Center;
            clip.Center = c;
            clip.Radius = p.BSphere.Radius * s;
            clip.Flags = 0;
        }
        if (p.CullCone.IsCulled(cam)) continue;

        if (!p.Material) continue;
        // The flags in f stay valid across a run of patches sharing a material, including a hidden
        // one.
        if (!haveLast || p.Material != last) {
            r->SetMaterial(p.Material, GX_COLOR1A1);
            f = p.Material->RdrFlags;
            last = p.Material;
            haveLast = true;
        }
        if (f & MAT_HIDDEN) continue;
        if (omnis) {
            Omni_Z::SubOmnis(p.BSphere, p.BBox, di, 0x1F00000, 0);
            r->SetOmnis(di);
            r->SetRenderContext(RC_PATCH);
        }
        const u32 kind = f & MAT_KIND_MASK;
        const s32 level = kind == MAT_KIND_WATER ? 8 : 3;
        SurfaceCacheGCEntry_Z* e = nullptr;
        // Asking resets the entry's age, and the cache may rewrite EntryIds[k]. Without an entry
        // the patch is skipped for this draw and tried again at the next.
        const s32 got = cache->GetEntry(this, EntryIds[k], u16(k), level, &e);
        if (got < 0 || !e) continue;
        if (got == 1) FillCache(e, p);
        const bool water = kind == MAT_KIND_WATER;
        if (water) {
            auto* map = dynamic_cast<WaterHeightMap_Z*>(p.Material->User);
            VertexBuffer_Z* vb = map ? map->GetVertexBuffer() : nullptr;
            void* data = nullptr;
            if (vb) vb->Lock(0, 0, &data, 0);
            if (data) {
                const f32* h = static_cast<const f32*>(data);
                const s32 n = std::min(e->GetNbVertices(), WaterHeightMap_Z::NbVertices);
                SurfacePatchVertex_Z* v = e->GetVerticesPtr();
                // The height is the fourth float of each group of four, so vertex 2 reads h[11].
                // It is added to the rest height: rest 2.0 with 0.5 gives 2.5, and a later 0.25
                // gives 2.25, not 2.75.
                for (s32 i = 0; i < n; ++i) v[i].SetY(v[i].GetRest() + h[4 * i + 3]);
            }
            // Pairs with the Lock above even when it gave no data.
            if (vb) vb->Unlock();
        }
        // The graphics processor reads main memory, not the CPU's data cache. A reused entry that
        // is not water was stored when it was filled. The sync waits for the store to finish.
        if (got == 1 || water) {
            DCStoreRangeNoSync(e->GetVerticesPtr(), u32(e->GetNbVertices()) * 32u);
            PPCSync();
        }
        DisplayList_Z& list = SurfaceCacheGCEntry_Z::ListOfLevel(e->GetLod());
        if (kind == MAT_KIND_CUTOUT) {
            // The order value is the sphere's centre depth plus its radius: -20 with radius 3
            // gives -17.
            r->PushOrder(clip.Center.z + clip.Radius);
            r->SetRenderBlendOp(0x40);
            r->PushDo(2);
            r->PushDs((f & MAT_DOUBLE_SIDED) ? 0x2F : 0xAF);
            // Entry and list are passed by pointer, so the entry must outlive the deferred draw;
            // its age was just set to 0.
            r->PushADraw(e, &list, s32(RC_PATCH_CUTOUT));
        } else if (f & MAT_BLENDED) {
            r->PushOrder(clip.Center.z + clip.Radius);
            r->PushDo((f & MAT_LAYER_FIRST) ? 0x0B : 0x0C);
            r->PushDs(0x1D);
            r->PushADraw(e, &list, -1);
        } else {
            // The shared list holds only indices, so the arrays must point at this entry before
            // the call.
            e->SetStream();
            list.Call();
        }
        ++DrawnPatches;
    }
}
