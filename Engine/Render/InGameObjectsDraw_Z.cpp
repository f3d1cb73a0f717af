// InGameObjects_Z: the pixel rectangle and projection values in a viewport, and the drawing of
// the node tree with the object's camera and lights.
#include <cmath>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/InGameObjects_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// The edition field of view the HUD's zoom ratio refers to: 40 degrees, tan(20 degrees).
constexpr f32 HalfEditionFov = 0.3490658f;
}  // namespace

bool InGameObjects_Z::GetInGameVpDrawParams(const Viewport_Z* vp, s32& x, s32& y, s32& w, s32& h, f32& hratio,
                                            f32& vratio, f32& xscale, f32& yscale) {
    if (!vp) return false;
    // Written positively so that a NaN fraction is refused too.
    if (!(Pos[0] >= 0.0f && Pos[1] >= 0.0f && Pos[0] + Size[0] <= 1.0f && Pos[1] + Size[1] <= 1.0f)) return false;
    const Camera_Z* cam = GetCamera();
    if (!cam) return false;
    s32 vx, vy, vw, vh;
    vp->GetPosAndSize(vx, vy, vw, vh);
    x = TruncToS32(f32(vx) + Pos[0] * f32(vw));
    y = TruncToS32(f32(vy) + Pos[1] * f32(vh));
    w = TruncToS32(Size[0] * f32(vw));
    h = TruncToS32(Size[1] * f32(vh));
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    Fov = cam->GetFov();
    Tang = std::tan(Fov * 0.5f);
    Ratio = (f32(w) / f32(h)) / (4.0f / 3.0f);
    const Renderer_Z* r = vp->GetRenderer();
    const f32 xScaleFactor = r && r->GetXScaleFactor() > 0.0f ? r->GetXScaleFactor() : 1.0f;
    const f32 k = Renderer_Z::GetScreenRatio() / xScaleFactor;
    const f32 t = Tang, a = Ratio;
    const f32 d = f32(w) / (2.0f * t);
    if (w > h) {
        VRatio = t / (4.0f / 3.0f);
        HRatio = k * t * a;
        XScale = d / (a * k);
        YScale = d / a;
    } else {
        VRatio = t * k / (4.0f / 3.0f);
        HRatio = 2.0f * t * a;
        XScale = (d / 2.0f) / a;
        YScale = (d / 2.0f) * k / a;
    }
    hratio = HRatio;
    vratio = VRatio;
    xscale = XScale;
    yscale = YScale;
    return true;
}

void InGameObjects_Z::Draw(const Viewport_Z* constVp) {
    if (!IsActive() || !constVp) return;
    Node_Z* camNode = CameraNode;
    Camera_Z* cam = GetCamera();
    if (!camNode || !cam) return;
    // The viewport lends its camera slot for the draw and gets its own camera back at the end.
    Viewport_Z* vp = const_cast<Viewport_Z*>(constVp);
    Renderer_Z* rdr = vp->GetRenderer();

    // 1. Camera.
    camNode->Changed();
    camNode->Update();
    const Node_ZHdl savedCamera = vp->GetCamera();
    vp->SetCamera(CameraNode);
    vp->UpdateFrustrum();

    // 2. Draw context.
    DrawInfo_Z di;
    di.Vp = vp;
    di.VpIndex = ViewportIndex;
    const u32 vpMask = (ViewportIndex >= 0 && ViewportIndex < 16 ? 4096u << ViewportIndex : 0u) | 2u;
    di.Cam = cam;
    di.CamNode = camNode;
    di.CamPos = Vec4f(camNode->GetWorldTranslation());
    di.CamDir = Vec4f(cam->GetDir());
    di.ViewMatrix = cam->GetInvMatrix(gGlobals.MatrixBuffer ? gGlobals.MatrixBuffer->CurrentBuffer : 0);
    di.HasViewMatrix = 1;
    di.Tang = Tang;
    di.DFov = Fov;
    di.InvDTang = Tang > 0.0f ? std::tan(HalfEditionFov) / Tang : 0.0f;
    di.Ratio = vp->GetRatio();
    di.HRatio = HRatio;
    di.VRatio = VRatio;
    di.X = Pos[0], di.Y = Pos[1], di.W = Size[0], di.H = Size[1];
    di.LodDist = di.LodFadeDist = di.LodShadowFadeDist = di.ParticlesFadeDist = 1000.0f;
    if (rdr) {
        di.LodPatchMin = f32(rdr->LodPatchMin);
        di.LodPatchMax = f32(rdr->LodPatchMax);
        di.LodPatchDist = rdr->LodPatchDist;
        di.DrawFlag = rdr->DrawFlag;
    }

    // 3. Lights.
    LightData_Z* defaultLight = gGlobals.SystemDatas ? static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight()) : nullptr;
    di.Light = defaultLight;
    if (const Node_Z* l0 = Lights[0])
        if (auto* light = dynamic_cast<LightData_Z*>(l0->GetObjectDatas())) di.Light = light;
    OmniFrust_Z omnis[3];
    for (s32 i = 1; i < 4; ++i) {
        Node_Z* n = Lights[i];
        Omni_Z* omni = n ? dynamic_cast<Omni_Z*>(n->GetObject()) : nullptr;
        if (!omni || di.OmniFrusts.GetSize() >= di.OmniFrusts.GetCapacity()) continue;
        OmniFrust_Z& rec = omnis[i - 1];
        rec.Sphere = n->GetWorldBSphere();
        rec.ViewDir = Vec3f(0.0f, 0.0f, 0.0f);
        rec.InvSin = rec.Sin2 = rec.Cos2 = 0.0f;
        rec.Pos = Vec4f(n->GetWorldTranslation());
        rec.Axis = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
        const f32 start = n->GetWorldScale() * omni->GetStart();
        rec.Start2 = start * start;
        rec.Node = n;
        rec.Omni = omni;
        rec.Index = static_cast<u8>(di.OmniFrusts.GetSize());
        di.OmniFrusts.Add(&rec);
    }

    // 4. The tree's transforms.
    if (Node_Z* root = Root) root->Update();

    // 5. The nodes. The context is one record (it holds the omni arrays and is not copied): the
    // fields a node's draw reads or writes are set afresh for each node, which gives each node the
    // copy of the context the tree's draw expects.
    LightData_Z* light = di.Light;
    for (s32 i = 0; i < Nodes.GetSize(); ++i) {
        Node_Z* n = Nodes[i];
        if (!n) continue;
        di.CurNode = n;
        di.ModelView = di.ViewMatrix * n->GetWorldMatrix();
        di.HFog = n->GetHFog();
        di.Light = light;
        di.Alpha = 1.0f;
        di.Flags = 0;
        di.LodIndex = 0;
        di.DistScale = di.DistFactor = 1.0f;
        di.NbSelOmnis = 0;
        di.SelOmniFlags = 0;
        di.Omnis.Empty();
        // A node's own light lights the nodes after it (this node's context was set before).
        if (LightData_Z* own = n->GetLight(); own && own != defaultLight) light = own;
        if (n->GetFlag() & NODE_HIDDEN) continue;
        ObjectDatas_Z* datas = n->GetObjectDatas();
        if (datas && (datas->GetFlags() & vpMask)) continue;
        if (Object_Z* object = n->GetObject()) {
            const Sphere_Z& s = n->GetWorldBSphere();
            di.ClipSphere.Center = di.ViewMatrix * s.Center;
            di.ClipSphere.Radius = s.Radius;
            di.ClipSphere.Flags = 0;
            object->Draw(di, datas);
        }
        if (datas) datas->Draw(di);
    }
    di.CurNode = nullptr;
    di.Light = light;

    // 6. The transparent objects gathered, 7. the viewport's own camera back.
    if (rdr) rdr->DrawTransparent(di);
    vp->SetCamera(savedCamera);
}
