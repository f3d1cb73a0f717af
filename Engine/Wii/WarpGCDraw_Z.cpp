// The console warp's per-frame draw: the six faces of the box around the viewer, then its scene.
// The box has a projection of its own (near 1, far 300) and turns with the camera without moving
// with it; no depth is tested or written, so the faces lie behind everything drawn after them.
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/WarpGC_Z.h"
#include "Platform/GX/DC.h"

namespace {

// Colour and alpha writes, alpha test above 0, no depth test or write, no culling.
constexpr u16 kBoxDrawState = 0x0C;
// The scene's usual state: depth test and write, colour and alpha write, back faces culled.
constexpr u16 kSceneDrawState = 0x8F;
constexpr f32 kBoxNear = 1.0f;
constexpr f32 kBoxFar = 300.0f;

}  // namespace

void WarpGC_Z::Draw(DrawInfo_Z& di) {
    Camera_Z* cam = di.Cam;
    Node_Z* camNode = di.CamNode;
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(di.Vp ? di.Vp->GetRenderer() : gData.MainRdr);
    if (!r) r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    if (!cam || !camNode || !r || !(di.HRatio > 0.0f) || !(di.VRatio > 0.0f)) {
        DrawScene(di);
        return;
    }

    // 1. The box's projection.
    for (auto& row : Projection)
        for (f32& v : row) v = 0.0f;
    Projection[0][0] = 1.0f / di.HRatio;
    Projection[1][1] = 1.0f / di.VRatio;
    Projection[2][2] = 1.0f - kBoxFar / (kBoxFar - kBoxNear);
    Projection[2][3] = -kBoxFar / (kBoxFar - kBoxNear);
    Projection[3][2] = -1.0f;
    GXSetProjection(Projection, GX_PERSPECTIVE);

    // 2. The camera's rotation without its translation.
    const Mat4x4& view = cam->GetMatrixInv();
    di.ViewMatrix = view;
    di.ViewMatrix.m[3][0] = di.ViewMatrix.m[3][1] = di.ViewMatrix.m[3][2] = 0.0f;
    r->SetLocal2Cam(di.ViewMatrix, 0);

    // 3. The three indexed arrays. The corners are kept in host order for the frustum test; the
    // processor reads a big-endian image of them.
    for (int c = 0; c < 8; ++c) {
        StoreBEF32(GXCorners[c], Corners[c].x);
        StoreBEF32(GXCorners[c] + 4, Corners[c].y);
        StoreBEF32(GXCorners[c] + 8, Corners[c].z);
    }
    DCStoreRange(GXCorners, sizeof(GXCorners));
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_INDEX8);
    GXSetArray(GX_VA_POS, GXCorners, 12);
    GXSetArrayCount(GX_VA_POS, 8);
    GXSetArray(GX_VA_CLR0, FaceColors, 4);
    GXSetArrayCount(GX_VA_CLR0, 6);
    GXSetArray(GX_VA_TEX0, UVs, 8);
    GXSetArrayCount(GX_VA_TEX0, 4);
    r->DrawState(kBoxDrawState);

    // 4. The visible faces.
    if (!(Flags & WARP_NO_FACES)) {
        const Mat4x4& place = camNode->GetWorldMatrix();
        for (s32 k = 0; k < 6; ++k) {
            if (Flags & (1u << k)) continue;
            Material_Z* m = FaceMaterials[k];
            if (!m) continue;
            if (!TestFaceVsFrustrum(cam->Frustrum, place, view, k)) continue;
            r->SetActiveMaterial(m);
            FaceColors[k][0] = ColorByte(m->Diffuse.r + m->Combiner[0]);
            FaceColors[k][1] = ColorByte(m->Diffuse.g + m->Combiner[1]);
            FaceColors[k][2] = ColorByte(m->Diffuse.b + m->Combiner[2]);
            FaceColors[k][3] = 255;
            DCStoreRange(FaceColors[k], 4);
            r->DrawState(kBoxDrawState);
            r->SetRenderContext(RC_2D);
            FaceLists[k].Call();
        }
    }

    // 5. The scene, 6. the renderer's projection and state.
    DrawScene(di);
    GXSetProjection(r->Projection, GX_PERSPECTIVE);
    r->DrawState(kSceneDrawState);
}
