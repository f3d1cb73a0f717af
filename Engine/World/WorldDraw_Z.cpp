// World_Z: drawing a world in one viewport. The warp is drawn first around the viewer, then the two
// extra objects, then the nodes of the display-grid cells the camera sees, each culled by the view
// frustum (refined by its box where it crosses), skipped in occluded zones, lit by the omni lights
// that touch it, drawn and marked as seen; then the two exception lists (drawn without frustum
// test, or without occluder culling) and the debug overlays.
#include <algorithm>
#include <cstdio>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/OmniFrust_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"

namespace {

constexpr s32 kListCapacity = 3072;
constexpr s32 kReleaseCapacity = 4096;
constexpr u32 kDrawInclude = 0x4000000;
constexpr u32 kDrawExclude = 0x40000;
constexpr u32 NODE_DRAWN = 0x02000000;
constexpr u32 NODE_NO_OMNI = 0x400;
constexpr u32 ODATA_DRAWS = 0x100;
constexpr u32 OBJ_DRAWS = 0x20;
constexpr u32 OBJ_HAS_BOX = 0x10;
constexpr u32 DEBUG_OCCLUDER_ON = 0x4000;
constexpr u32 DEBUG_STREAM_ZONE = 0x20000;
constexpr u32 PLATFORM_FROM_DISC = 0x800;

// The node exclusion mask of a world shown in n viewports.
u32 NodeMask(s32 n) { return NODE_HIDDEN | (n >= 1 && n <= 12 ? (NODE_HIDDEN_VP1 << (n - 1)) : 0u); }

}  // namespace

struct World_Z::DrawScratch_Z : Alloc_Z {
    SeadZoneData_Z DrawBuffer[kListCapacity];
    SeadZoneData_Z HiddenBuffer[kListCapacity];
    OccludedSeadHandle_Z::OmniArray_Z Omnis;
    // The nodes the walk leaves to release after the flushes (when a list fills).
    Node_Z* Released[kReleaseCapacity];
};

void World_Z::EndDraw() {
    DebugLines.Empty();
    DebugTriangles.Empty();
    DebugTexts3D.Empty();
    DebugTexts2D.Empty();
}

void World_Z::FreeDrawState() {
    delete Scratch;
    Scratch = nullptr;
    for (Camera_Z*& c : LockCameras) {
        delete c;
        c = nullptr;
    }
}

namespace {

// The omni lights of the frame that reach the drawn node's view-space sphere (at most 64).
void GatherOmnis(DrawInfo_Z& di, Node_Z* node, OccludedSeadHandle_Z::OmniArray_Z& omnis) {
    if (omnis.GetSize() == 0) return;
    di.OmniFrusts.Empty();
    if (node->GetFlag() & NODE_NO_OMNI) return;
    for (s32 i = 0; i < omnis.GetSize() && di.OmniFrusts.GetSize() < 64; ++i) {
        const Sphere_Z& s = omnis[i].Sphere;
        const Vec3f d = di.ClipSphere.Center - s.Center;
        const f32 r = di.ClipSphere.Radius + s.Radius;
        if (d.GetNorm2() < r * r) di.OmniFrusts.Add(&omnis[i]);
    }
}

// Steps 4.4 to 4.6 of a node that passed its tests: current node, light, fog, fade; the object's
// draw with its omni lights, then the data's.
void DrawNode(DrawInfo_Z& di, const SeadZoneData_Z& rec, bool objectDraws, bool dataDraws,
              OccludedSeadHandle_Z::OmniArray_Z& omnis) {
    Node_Z* node = rec.Node;
    di.CurNode = node;
    di.Light = node->GetLight();
    di.HFog = node->GetHFog();
    di.Alpha = 1.0f;
    if (objectDraws) {
        GatherOmnis(di, node, omnis);
        rec.Object->Draw(di, rec.ObjectDatas);
    }
    if (dataDraws) rec.ObjectDatas->Draw(di);
}

// The per-instance test of a record: false when the node is not to be drawn in this viewport. A
// node without an object is never drawn, not even by per-instance data that draws itself.
bool Draws(const SeadZoneData_Z& rec, u32 dataMask, bool& objectDraws, bool& dataDraws) {
    if (!rec.Object) return false;
    if (rec.ObjectDatas && (rec.ObjectDatas->GetFlags() & dataMask)) return false;
    dataDraws = rec.ObjectDatas && (rec.ObjectDatas->GetFlags() & ODATA_DRAWS);
    objectDraws = rec.Object && (rec.Object->GetFlags() & OBJ_DRAWS);
    return dataDraws || objectDraws;
}

SeadZoneData_Z RecordOf(Node_Z* node) {
    SeadZoneData_Z r;
    r.Node = node;
    r.ObjectDatas = node->GetObjectDatas();
    r.Object = node->GetObject(true);
    return r;
}

}  // namespace

void World_Z::DrawObjects(DrawInfo_Z& di) {
    Camera_Z* cam = di.Cam;
    if (!cam) return;
    if (!Scratch) Scratch = new DrawScratch_Z;
    if (!Scratch) return;
    const s32 k = di.VpIndex >= 0 && di.VpIndex < 4 ? di.VpIndex : 0;
    const u32 nodeMask = NodeMask(di.NbVp);
    const u32 dataMask = (0x1000u << k) | 0x2u;
    SeadZone_Z drawList(Scratch->DrawBuffer, kListCapacity, kDrawInclude, kDrawExclude);
    SeadZone_Z hiddenList(Scratch->HiddenBuffer, kListCapacity, kDrawInclude, kDrawExclude);
    OccludedSeadHandle_Z::OmniArray_Z& omnis = Scratch->Omnis;
    omnis.Empty();
    const bool lockView = (gGlobals.DebugFlags & DEBUG_LOCK_VIEW) != 0;
    DynArray_Z<SeadZoneData_Z, 32, 0, 0, 4>& saved = VpZoneData[k];
    Camera_Z* drawCam = cam;
    OccludedSeadHandle_Z::ZoneFlagRelease_Z release;
    release.Nodes = Scratch->Released;
    release.Capacity = kReleaseCapacity;
    if (lockView && saved.GetSize() > 0 && LockCameras[k]) {
        for (s32 i = 0; i < saved.GetSize() && i < kListCapacity; ++i) drawList.AddNode(saved[i].Node);
        drawCam = LockCameras[k];
        di.Cam = drawCam;
        drawCam->GetOccluded(di);
    } else {
        cam->GetOccluded(di);
        DisplayGrid.SetFrustrum(omnis, drawList, hiddenList, di, 0, nodeMask, VpCells[k], Crossings, release);
        saved.Empty();
        if (lockView)
            for (s32 i = 0; i < drawList.GetCount(); ++i)
                if (Node_Z* n = drawList[i].Node) n->DisableFlag(NODE_DRAWN);
    }
    di.FogOverride = dynamic_cast<HFogData_Z*>(FogOverride.GetPtr());
    const Frustrum_Z& frustum = drawCam->Frustrum;
    const s32 nRecords = drawList.GetCount();
    // The records' nodes are asked of the memory a few records ahead (their fields, then the
    // world matrix once its address is there), so that the misses over the list overlap.
    constexpr s32 kAhead = 16;
    for (s32 i = 0; i < std::min(nRecords, kAhead); ++i)
        if (Node_Z* n = drawList[i].Node) n->PrefetchDrawFields();
    for (s32 i = 0; i < nRecords; ++i) {
        if (i + kAhead < nRecords)
            if (Node_Z* n = drawList[i + kAhead].Node) n->PrefetchDrawFields();
        if (i + kAhead / 2 < nRecords)
            if (Node_Z* n = drawList[i + kAhead / 2].Node) n->PrefetchWorldMatrix();
        SeadZoneData_Z& rec = drawList[i];
        Node_Z* node = rec.Node;
        if (!node) continue;
        bool objectDraws = false, dataDraws = false;
        if (!Draws(rec, dataMask, objectDraws, dataDraws)) continue;
        if (!SphereVsFrustrum(frustum, di, node)) continue;
        if ((di.ClipSphere.Flags & (CLIP_NEAR | CLIP_SIDE)) && rec.Object && (rec.Object->GetFlags() & OBJ_HAS_BOX)) {
            unsigned long flags = 0;
            if (!BoxVsFrustrumAndFlags(frustum, di.ModelView, rec.Object->GetBBox(), flags, node->GetWorldScale()))
                continue;
            if (!(flags & 0x7)) di.ClipSphere.Flags = 0;
        }
        DrawNode(di, rec, objectDraws, dataDraws, omnis);
        node->EnableFlag(NODE_DRAWN);
    }
    if (lockView && saved.GetSize() == 0) {
        for (s32 i = 0; i < drawList.GetCount(); ++i)
            if (drawList[i].Node && (drawList[i].Node->GetFlag() & NODE_DRAWN)) saved.Add(drawList[i]);
        if (!LockCameras[k]) LockCameras[k] = new Camera_Z;
        if (LockCameras[k]) LockCameras[k]->CopyView(*cam);
    }
    // Nodes drawn without frustum clipping: even behind the camera, without the drawn marker.
    for (s32 i = 0; i < UnclippedNodes.GetSize(); ++i) {
        Node_Z* node = UnclippedNodes[i];
        if (!node || (node->GetFlag() & nodeMask)) continue;
        const SeadZoneData_Z rec = RecordOf(node);
        bool objectDraws = false, dataDraws = false;
        if (!Draws(rec, dataMask, objectDraws, dataDraws)) continue;
        const Sphere_Z& ws = node->GetWorldBSphere();
        di.ClipSphere.Center = di.ViewMatrix * ws.Center;
        di.ClipSphere.Radius = ws.Radius;
        DrawNode(di, rec, objectDraws, dataDraws, omnis);
    }
    // Nodes never culled by occluders: tested against the full far clip.
    const f32 occludedFar = drawCam->GetOccludedFarClip();
    drawCam->SetOccludedFarClip(drawCam->GetFarClip());
    for (s32 i = 0; i < UnoccludedNodes.GetSize(); ++i) {
        Node_Z* node = UnoccludedNodes[i];
        if (!node || (node->GetFlag() & nodeMask)) continue;
        const SeadZoneData_Z rec = RecordOf(node);
        bool objectDraws = false, dataDraws = false;
        if (!Draws(rec, dataMask, objectDraws, dataDraws)) continue;
        if (!SphereVsFrustrum(drawCam->Frustrum, di, node)) continue;
        DrawNode(di, rec, objectDraws, dataDraws, omnis);
    }
    drawCam->SetOccludedFarClip(occludedFar);
    hiddenList.Flush();
    drawList.Flush();
    // A full list drops nodes that may keep the zone flag; they are in no list, so the flush does
    // not release them: they are released as the walk listed them (or from the cells that may hold
    // them), or no later frame would draw them.
    DisplayGrid.ReleaseZoneFlag(release, drawList.ZoneFlag);
    di.Cam = cam;
}

void World_Z::Draw(DrawInfo_Z& di) {
    Viewport_Z* vp = di.Vp;
    Renderer_Z* rdr = vp ? vp->GetRenderer() : nullptr;
    if (!(WorldFlags & 1)) {
        if (rdr) rdr->PushSo(0);
        di.CamPos = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
        if (Warp_Z* warp = Warp) warp->Draw(di);
        if (Node_Z* camNode = di.CamNode) {
            const Vec3f p = camNode->GetWorldTranslation();
            di.CamPos = Vec4f(p.x, p.y, p.z, 1.0f);
        }
        if (di.Cam) di.ViewMatrix = di.Cam->GetMatrixInv();
        if (rdr) rdr->PushSo(1);
        if (Object_Z* o = ExtraObject1) o->Draw(di, nullptr);
        if (Object_Z* o = ExtraObject2) o->Draw(di, nullptr);
        DrawObjects(di);
    }
    if (!rdr) return;
    if (!di.Occluded && !(gGlobals.PlatformFlags & PLATFORM_FROM_DISC) && (gGlobals.DebugFlags & DEBUG_OCCLUDER_ON))
        rdr->DrawString(Vec2f(di.X + 0.25f * di.W, di.Y + 10.0f), "No Occlusion", Color(1.0f, 1.0f, 0.0f, 1.0f), 2.0f,
                        1.0f);
    // The debug primitives, through the camera matrix of the viewport.
    const Mat4x4* view = vp->GetCamera().IsValid() ? vp->GetMatrixInv() : nullptr;
    if (view) {
        for (s32 i = 0; i < DebugTriangles.GetSize(); ++i) {
            const DebugTriangle_Z& t = DebugTriangles[i];
            const Vec3f a = *view * t.P[0], b = *view * t.P[1], c = *view * t.P[2];
            rdr->DrawLine(a, b, t.C, false, false);
            rdr->DrawLine(b, c, t.C, false, false);
            rdr->DrawLine(c, a, t.C, false, false);
        }
        for (s32 i = 0; i < DebugLines.GetSize(); ++i)
            rdr->DrawLine(*view * DebugLines[i].A, *view * DebugLines[i].B, DebugLines[i].C, false, false);
        for (s32 i = 0; i < DebugTexts3D.GetSize(); ++i)
            rdr->DrawString(*view * DebugTexts3D[i].Pos, DebugTexts3D[i].Text, DebugTexts3D[i].C, false);
    }
    if ((gGlobals.DebugFlags & DEBUG_STREAM_ZONE) && di.Cam) DrawSubWorldMap(di);
    for (s32 i = 0; i < DebugTexts2D.GetSize(); ++i)
        rdr->DrawString(DebugTexts2D[i].Pos, DebugTexts2D[i].Text, DebugTexts2D[i].C, 0.1f, 1.0f);
}
