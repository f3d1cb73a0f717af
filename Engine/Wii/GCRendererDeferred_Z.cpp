// The console renderer's deferred draw list: recording draws with a snapshot of their render
// state, the visibility queries of lens flares, the radix sort by layer and depth, and the
// transparent flush that replays the records between the layer steps.
#include <algorithm>
#include <cmath>

#include "Engine/Render/BaseDisplayList_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/StreamList_Z.h"

namespace {
// Every visibility query's vertex description.
VizQueryStreamList_Z g_VizQueryStreams;
// The sort group every record carries (the renderer keeps no other).
constexpr u8 kSortGroup = 0;
constexpr u16 kEnd = 0xFFFF;
}  // namespace

u32 GCRenderer_Z::DepthKey(f32 depth) {
    const f32 d = 1.0f + depth;
    if (d == 0.0f) return 0xFFFFFFFFu;  // 65535 / +0
    const f32 v = 65535.0f / d;
    if (!(v > 0.0f)) return 0;  // NaN and negatives
    if (v >= 4294967296.0f) return 0xFFFFFFFFu;
    return u32(v);
}

s32 GCRenderer_Z::PushADraw(StreamList_Z* streams, BaseDisplayList_Z* list, s32 context) {
    const s32 index = PrimList.Add();
    if (index < 0) return -1;
    if (PushedDo < NbLayers) ++DeferredWords[PushedDo];
    ExtPrimitiveInfo_Z& r = PrimList[index];
    r = ExtPrimitiveInfo_Z{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.PosMtx[i][j] = PosMtx[i][j], r.NrmMtx[i][j] = NrmMtx[i][j];
    r.MatrixSlot = MatrixId;
    r.MatrixSerial = MatrixLoadCount;
    r.Context = context == -1 ? (ContextKey & ~0xFFu) : u32(context);
    r.BlendOp = BlendKey;
    r.DepthKey = DepthKey(PushedOrder);
    r.Do = PushedDo;
    r.Ds = PushedDs;
    r.So = kSortGroup;
    r.Streams = streams;
    r.List = list;
    r.Mat = CurMaterial;
    r.MainLight = DirLight;
    r.Ambient = GXColor{Ambient[0], Ambient[1], Ambient[2], Ambient[3]};
    for (int i = 0; i < 4; ++i) r.LightColor[i] = LightColorFactor[i];
    r.OmniCount = OmniCount < 3 ? OmniCount : 3;
    r.OmniMask = OmniMask;
    for (u32 i = 0; i < r.OmniCount; ++i) r.Omnis[i] = OmniLights[i];
    r.FogId = FogSource;
    r.FogOn = FogApplied ? 1 : 0;
    r.Fog[0] = FogNear, r.Fog[1] = FogFar, r.Fog[2] = FogStart, r.Fog[3] = FogEnd;
    r.LightTexture = ActiveBitmap[1];
    r.ChainPrev = r.ChainNext = -1;
    return index;
}

s32 GCRenderer_Z::PushLinkedDraw(s32 after, StreamList_Z* streams, BaseDisplayList_Z* list) {
    const s32 count = PrimList.GetSize();
    const s32 index = PushADraw(streams, list, -1);
    // Only a record of this flush can lead a chain: an index kept from an earlier flush is stale.
    if (index >= 0 && after >= 0 && after < count) {
        PrimList[index].ChainPrev = after;
        PrimList[after].ChainNext = index;
    }
    return index;
}

s32 GCRenderer_Z::PushVizQuery(DrawInfo_Z& info, const Vec3f& p) {
    if (VizQueryCount >= u32(NbVizLists) || !info.Vp) return -1;
    const f32 scale = info.Vp->GetHSize();
    if (!(scale > 0.0f)) return -1;
    DisplayList_Z& list = VizLists[VizQueryCount];
    const f32 s = 0.5f * 16.0f * p.z / scale;
    if (list.BeginRecordInPlace()) {
        // (The list's vertices are sized by the description in force while it is written.)
        g_VizQueryStreams.SetVtxDesc();
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT7, 4);
        GXPosition3f32(p.x - s, p.y - s, -p.z);
        GXPosition3f32(p.x + s, p.y - s, -p.z);
        GXPosition3f32(p.x - s, p.y + s, -p.z);
        GXPosition3f32(p.x + s, p.y + s, -p.z);
        GXEnd();
        list.EndRecord();
    }
    const s32 index = PushADraw(&g_VizQueryStreams, &list, -1);
    if (index < 0) return -1;
    ++VizQueryCount;
    PrimList[index].Context = RC_FLAT;
    return index;
}

s32 GCRenderer_Z::DrawExtPrimitive(ExtPrimitiveInfo_Z* r) {
    ++ReplayCount;
    // Consecutive records of one object share one matrix load.
    if (r->MatrixSerial != MatrixLoadCount) {
        MatrixLoadCount = r->MatrixSerial;
        MatrixId = r->MatrixSlot;
        if (r->MatrixSlot != GX_IDENTITY) {
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j) PosMtx[i][j] = r->PosMtx[i][j], NrmMtx[i][j] = r->NrmMtx[i][j];
            GXLoadPosMtxImm(PosMtx, GX_PNMTX0);
            GXLoadTexMtxImm(PosMtx, GX_TEXMTX1, GX_MTX2x4);
            GXLoadNrmMtxImm(NrmMtx, GX_PNMTX0);
        }
        GXSetCurrentMtx(r->MatrixSlot);
    }
    if (r->Streams) {
        r->Streams->SetVtxDesc();
        r->Streams->SetStream();
    }
    for (int i = 0; i < 4; ++i) LightColorFactor[i] = r->LightColor[i];
    DirLight = r->MainLight;
    GXLoadLightObjImm(&DirLight, GX_LIGHT0);
    Ambient[0] = r->Ambient.r, Ambient[1] = r->Ambient.g, Ambient[2] = r->Ambient.b, Ambient[3] = r->Ambient.a;
    GXSetChanAmbColor(GX_COLOR1A1, r->Ambient);
    // Not skipped as the current material: its colours use the restored light colour.
    CurMaterial = nullptr;
    if (r->Mat) SetMaterial(r->Mat, GX_COLOR1A1);
    else SetActiveMaterial(nullptr);
    if (r->Do == 9 && r->BlendOp == 0x1000) {
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        BlendKey = ~0u;
    } else {
        SetRenderBlendOp(r->BlendOp);
    }
    DrawState(r->Ds);
    ActiveBitmap[1] = r->LightTexture;
    if (r->LightTexture) SetTexture(r->LightTexture, GX_CLAMP, GX_CLAMP, GX_TEXMAP1);
    OmniMask = r->OmniMask;
    OmniCount = r->OmniCount;
    for (u32 i = 0; i < r->OmniCount && i < 3; ++i) {
        OmniLights[i] = r->Omnis[i];
        GXLoadLightObjImm(&OmniLights[i], GXLightID(GX_LIGHT1 << i));
    }
    const HFogData_Z* fog = static_cast<const HFogData_Z*>(r->FogId);
    if (fog != FogSource) {
        FogNear = r->Fog[0], FogFar = r->Fog[1], FogStart = r->Fog[2], FogEnd = r->Fog[3];
        FogSource = fog;
        DisableFog();
    }
    if ((r->FogOn != 0) != (FogApplied != nullptr)) {
        if (r->FogOn) EnableFog();
        else DisableFog();
    }
    SetRenderContext(r->Context);
    if (r->Context != RC_FLAT) {
        if (r->List) r->List->Call();
        return 1;
    }

    // Visibility query: where the square reaches the screen (first pass, depth ignored), then
    // which of those pixels pass the depth test (second pass, alpha 128 written).
    SetLocal2Cam(WorldToCam, GX_IDENTITY);
    MatrixLoadCount = MatrixSerialNone;
    DisableFog();
    SetRenderBlendOp(0x40);
    DrawState(0x828);
    GXSetTevColor(GX_TEVREG1, GXColor{255, 255, 0, 0});
    GXSetDstAlpha(GX_TRUE, 0);
    u16 left, top, right, bottom;
    GXClearBoundingBox();
    if (r->List) r->List->Call();
    GXDrawDone();
    GXReadBoundingBox(&left, &top, &right, &bottom);
    if (left > right) {
        GXSetDstAlpha(GX_FALSE, 0);
        return 0;
    }
    DrawState(0x829);
    GXSetTevColor(GX_TEVREG1, GXColor{255, 0, 0, 128});
    GXSetDstAlpha(GX_TRUE, 128);
    GXClearBoundingBox();
    if (r->List) r->List->Call();
    GXDrawDone();
    GXReadBoundingBox(&left, &top, &right, &bottom);
    GXSetDstAlpha(GX_FALSE, 0);
    GXPokeAlphaRead(GX_READ_NONE);
    u32 count = 0;
    for (u32 y = top; y < bottom; ++y)
        for (u32 x = left; x < right; ++x) {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            const u32 a = argb >> 24;
            if (a > 128 && a < 255) ++count;
        }
    const f32 ratio = std::min(f32(count) / 256.0f, 1.0f);
    if (ratio <= 0.0f) return 0;
    GXSetTevColor(GX_TEVREG1, GXColor{255, 0, 0, u8(255.0f * ratio)});
    return 1;
}

u16 GCRenderer_Z::SortRendererDatas(SortElem_Z* elems) {
    u16 head = 0;
    u16 heads[256];
    // Each bucket's tail is the link to write its next element into (the bucket head itself
    // while it is empty), so appending takes no test.
    u16* tails[256];
    u32 allOr = 0, allAnd = 0xFFFFFFFFu;
    for (int pass = 0; pass < 4; ++pass) {
        const int shift = pass * 8;
        // A byte that is the same in every key leaves the order as it is: no pass for it.
        if (pass > 0 && !(((allOr ^ allAnd) >> shift) & 0xFF)) continue;
        for (int b = 0; b < 256; ++b) heads[b] = kEnd, tails[b] = &heads[b];
        for (u16 e = head; e != kEnd;) {
            SortElem_Z& el = elems[e];
            const u16 next = el.Next;
            if (pass == 0) allOr |= el.Key, allAnd &= el.Key;
            const u8 digit = u8(el.Key >> shift);
            *tails[digit] = e;
            tails[digit] = &el.Next;
            e = next;
        }
        // Buckets 255 down to 0, each linked in front of the list built so far.
        head = kEnd;
        for (int b = 255; b >= 0; --b) {
            if (heads[b] == kEnd) continue;
            *tails[b] = head;
            head = heads[b];
        }
    }
    return head;
}

void GCRenderer_Z::DrawOrder(DrawInfo_Z& info, u8 target) {
    if (target == CurrentLayer) return;
    if (target < CurrentLayer) CurrentLayer = u8(target - 1);
    while (CurrentLayer < target) {
        CurMaterial = nullptr;
        ++CurrentLayer;
        LayerStep(info, CurrentLayer);
    }
}

void GCRenderer_Z::DrawTransparent(DrawInfo_Z& info) {
    Vtx3D.End();
    CurrentLayer = 1;
    MatrixLoadCount = MatrixSerialNone;
    const bool scene = (info.Pass & 4) != 0;
    for (u8& e : LayerEnabled) e = 1;
    LayerEnabled[9] = LayerEnabled[16] = info.VpIndex < 6 && scene && !Black;
    LayerEnabled[19] = scene && !Black;
    LayerEnabled[13] = LayerEnabled[14] = 0;
    const s32 count = PrimList.GetSize();
    const u32 replayedBefore = ReplayCount;
    // The frames of the start-up black-out draw nothing (frame index 3: two frames complete).
    if (count > 0 && FrameIndex >= 3) {
        const s32 n = std::min(count, MaxSorted);
        SortElem_Z elems[MaxSorted];
        for (s32 i = 0; i < n; ++i) {
            const ExtPrimitiveInfo_Z& r = PrimList[i];
            elems[i].Key = u32(r.Do) << 24 | u32(r.So) << 16 | (r.DepthKey & 0xFFFF);
            elems[i].Next = i + 1 < n ? u16(i + 1) : kEnd;
        }
        for (u16 e = SortRendererDatas(elems); e != kEnd; e = elems[e].Next) {
            ExtPrimitiveInfo_Z* r = &PrimList[e];
            if (r->ChainPrev >= 0) continue;
            if (r->Do >= NbLayers || !LayerEnabled[r->Do]) continue;
            DrawOrder(info, r->Do);
            s32 at = e;
            // Chains run forward (a member is recorded after its head): no loop can form.
            while (DrawExtPrimitive(&PrimList[at]) && PrimList[at].ChainNext > at && PrimList[at].ChainNext < count)
                at = PrimList[at].ChainNext;
        }
    }
    DrawOrder(info, u8(NbLayers));
    DrawState(DS_DEFAULT);
    NoFog();
    NoOmnis();
    // Waiting for the processor only matters after replayed draws (a read-back waits by itself);
    // an empty flush, as after most draw manipulators, does not stall the pipeline.
    if (ReplayCount != replayedBefore) GXDrawDone();
    // 2D primitives submitted before the flush land over it.
    Vtx2D.End();
    PrimList.Empty();
    VizQueryCount = 0;
    for (u32& w : DeferredWords) w = 0;
    if (info.VpIndex == 0 && scene) PoolStats[1] = 0;
    PoolStats[1] = std::max(PoolStats[1], BlockPool.GetInUse() / 1024);
    PoolStats[2] = std::max(PoolStats[2], PoolStats[1]);
    PoolStats[0] = 262144 / 1024;  // the pool's size
    ResetBlockPool();
}
