// Warp_Z: the scene's update and animations, the faces' visibility test and the scene's drawing.
#include "Engine/Scene/Warp_Z.h"

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

// Updates and draws a separate scene hung under Root, using the host camera with clip distances of
// its own. Update rebuilds SceneNodes, the list DrawScene walks, so a change under Root shows up
// only after an Update that finds NODE_SON_CHANGED. DrawScene borrows the caller's camera and draw
// info, and puts the pass, clips and frustum bounds back before it returns. Each row of this table
// gives the four Corners indices of one face, for the visibility test.
const s32 Warp_Z::Faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {1, 2, 5, 6}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 3, 4, 7}};

namespace {
// The scene's draw pass, and its clips.
constexpr s32 kScenePass = 8;
constexpr f32 kSceneNear = 1.0f;
constexpr f32 kSceneFar = 300.0f;
constexpr u32 ODATA_DRAWS = 0x100;
constexpr u32 OBJ_DRAWS = 0x20;
// Hidden while the world shows in one viewport; << (n - 1) for n viewports.
constexpr u32 kHiddenInViewports = 0x100000;
}  // namespace

Warp_Z::~Warp_Z() {
    Anims.Flush();
    SceneNodes.Flush();
}

void Warp_Z::Update() {
    Node_Z* root = Root;
    if (!root) return;
    if (root->GetFlag() & NODE_LIGHTING_CHANGED) {
        root->DisableFlag(NODE_LIGHTING_CHANGED);
        // Without system datas the light is null, and SetLighting is still called with it.
        LightData_Z* light = gGlobals.SystemDatas ? static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight()) : nullptr;
        root->SetLighting(light, nullptr, false);
    }
    if (root->GetFlag() & NODE_SON_CHANGED) {
        root->Update();
        // Emptied before collecting, so nodes no longer under Root drop out of the list.
        SceneNodes.Empty();
        root->GetAllNodes(SceneNodes);
    }
}

void Warp_Z::UpdateAnims(f32 dt) {
    // Two passes: every animation gets its UpdateMessage before the first Update runs.
    for (int i = 0; i < Anims.GetSize(); ++i)
        if (AnimFrame_Z* a = Anims[i]) a->UpdateMessage(dt);
    for (int i = 0; i < Anims.GetSize(); ++i)
        if (AnimFrame_Z* a = Anims[i]) a->Update();
}

void Warp_Z::ResetAnimFrames() {
    for (int i = 0; i < Anims.GetSize(); ++i)
        if (AnimFrame_Z* a = Anims[i]) a->ResetAnim();
}

bool Warp_Z::TestFaceVsFrustrum(const Frustrum_Z& frustum, const Mat4x4& place, const Mat4x4& view, s32 face) const {
    if (face < 0 || face >= 6) return false;
    const Vec3f at = place.GetMatrixTrans();
    Vec3f q[4];
    // Only the translation of place is applied; a rotation or scale in it has no effect on the
    // corners.
    for (int c = 0; c < 4; ++c) q[c] = view * (Corners[Faces[face][c]] + at);
    for (int p = 0; p < 4; ++p) {
        const Vec4f& n = frustum.Planes.CamPlanes[p];
        bool allOut = true;
        // A face is rejected only when all four corners lie behind the same plane. For a normal
        // (1, 0, 0), x values -1, -2, -3, -1 reject it, while a single 0.5 keeps it. A face
        // outside the frustum but not wholly behind one plane is therefore kept.
        for (int c = 0; c < 4 && allOut; ++c) allOut = n.x * q[c].x + n.y * q[c].y + n.z * q[c].z < 0.0f;
        if (allOut) return false;
    }
    bool allNear = true;
    // The same rule holds for the near distance: with Near at 1, depths 0.2, 0.5, 0.9 and 3 still
    // pass. The far distance is not tested.
    for (int c = 0; c < 4 && allNear; ++c) allNear = q[c].z < frustum.Near;
    return !allNear;
}

void Warp_Z::DrawScene(DrawInfo_Z& di) {
    Camera_Z* cam = di.Cam;
    Viewport_Z* vp = di.Vp;
    if (!cam || !vp) return;
    const s32 pass = di.Pass;
    di.Pass = kScenePass;
    // The warp's scene takes no omni light.
    if (di.OmniFrusts.GetSize() > 0) di.OmniFrusts.Empty();
    di.NbSelOmnis = 0;

    Frustrum_Z& f = cam->Frustrum;
    // Taken as copies, because f refers to the live frustum that is about to be recomputed.
    const Vec2f xzMin = f.XZMin, xzMax = f.XZMax;
    const f32 nearClip = cam->GetNearClip(), farClip = cam->GetFarClip(), occludedFar = cam->GetOccludedFarClip();
    cam->SetNearClip(kSceneNear);
    cam->SetFarClip(kSceneFar);
    vp->UpdateFrustrum();

    // With n = 2 the extra hidden bit is 0x200000; n = 12 reaches the top bit, 0x80000000.
    // Viewport k = 3 gives the data bit 0x8000.
    const s32 k = di.VpIndex, n = di.NbVp;
    // (No per-count bit for a count the flag word cannot hold, rather than a shift past its width.)
    const u32 nodeMask = NODE_HIDDEN | (n >= 1 && n <= 12 ? (kHiddenInViewports << (n - 1)) : 0u);
    const u32 dataMask = (k >= 0 && k < 4 ? (0x1000u << k) : 0u) | 0x2u;
    if (!(Flags & WARP_NO_SCENE)) {
        for (int i = 0; i < SceneNodes.GetSize(); ++i) {
            Node_Z* node = SceneNodes[i];
            if (!node || (node->GetFlag() & nodeMask)) continue;
            Object_Z* object = node->GetObject();
            if (!object) continue;
            ObjectDatas_Z* data = node->GetObjectDatas();
            if (data && (data->GetFlags() & dataMask)) continue;
            const bool dataDraws = data && (data->GetFlags() & ODATA_DRAWS);
            const bool objectDraws = (object->GetFlags() & OBJ_DRAWS) != 0;
            if (!dataDraws && !objectDraws) continue;
            // Set before the sphere test, which needs it, and then reused by the draw calls.
            di.ModelView = di.ViewMatrix * node->GetWorldMatrix();
            if (!SphereVsFrustrum(cam->Frustrum, di.ModelView, object->GetBSphere(), di.ClipSphere, node->GetWorldScale()))
                continue;
            di.CurNode = node;
            di.Light = node->GetLight();
            di.HFog = node->GetHFog();
            // Reset for each node so that a value left by an earlier draw does not carry over.
            di.Alpha = 1.0f;
            if (objectDraws) object->Draw(di, data);
            if (dataDraws) data->Draw(di);
        }
    }
    // Outside the WARP_NO_SCENE test, so the user's drawing happens even when the nodes are
    // skipped.
    if (WarpUser3D_Z* user = GetUser3D(u32(k))) user->Draw(u32(k));
    // Set again because the draws above receive di and could have changed the pass. The
    // transparent drawing must come before the clips are restored, to use the scene's own range.
    di.Pass = kScenePass;
    if (Renderer_Z* rdr = vp->GetRenderer()) rdr->DrawTransparent(di);

    // Of di only the pass is put back; the omni selection, matrix, light and current node keep
    // what this call left.
    di.Pass = pass;
    cam->SetNearClip(nearClip);
    cam->SetFarClip(farClip);
    vp->UpdateFrustrum();
    // Written after UpdateFrustrum so that the saved values, not recomputed ones, are what the
    // caller finds.
    cam->SetOccludedFarClip(occludedFar);
    f.XZMin = xzMin;
    f.XZMax = xzMax;
}
