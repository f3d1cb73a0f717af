// Renderer_Z: the frame: the player viewport layouts, the active viewport and the viewport draws in
// their order, with the full-screen viewport's debug draws.
#include <algorithm>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

// Draws a frame one viewport after another and sets the split-screen rectangles. Draw(dt) takes
// the player viewports in index order and the full-screen one last; each is made active, which
// flushes the one before, then drawn with a DrawInfo_Z filled from the renderer's settings. No
// later activation flushes the last viewport, so EndRender does it and must follow the draws; with
// a zero dt it skips the worlds' EndDraw.
void Renderer_Z::EndRender(f32 dt) {
    FlushActiveViewport();
    if (dt == 0.0f) return;
    for (s32 i = 0; i < GetNbViewport() && i < NbPlayerViewports; ++i)
        if (World_Z* world = Viewports[i].GetWorld()) world->EndDraw();
}

void Renderer_Z::Draw(f32 dt) {
    for (s32 i = 0; i < GetNbViewport() && i < NbPlayerViewports; ++i) Draw(i, dt);
    Draw(FullScreenViewport, dt);
}

void Renderer_Z::Draw(s32 viewport, f32 dt) {
    // The bound is NbViewports, not the split-screen count, so the full-screen index passes too.
    if (viewport < 0 || viewport >= NbViewports) return;
    SetActiveViewport(viewport);
    DrawInfo_Z di;
    di.VpIndex = viewport;
    di.FirstVp = -1;
    di.NbVp = -1;
    di.DrawFlag = DrawFlag;
    di.DTime = dt;
    di.LodFadeDist = LodFadeDist;
    di.LodShadowFadeDist = LodShadowFadeDist;
    di.ParticlesFadeDist = ParticlesFadeDist;
    di.LodDist = LodDist;
    di.LodPatchMin = f32(LodPatchMin);
    di.LodPatchMax = f32(LodPatchMax);
    di.LodPatchDist = LodPatchDist;
    Viewports[viewport].Draw(di);
    // Player viewports stop here, so the debug draws run once per frame, after every viewport.
    if (viewport != FullScreenViewport) return;
    // Keeps the debug draws from starting with the material the viewport left active.
    SetActiveMaterial(nullptr);
    if (gGlobals.GameMgr) gGlobals.GameMgr->DebugDisplay(&Viewports[viewport]);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->Draw(di);
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->Draw(di);
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->Draw(di);
    DrawDebugOverlay(di);
}

void Renderer_Z::SetActiveViewport(s32 viewport) {
    SetCurrentFogColor(Vec3f(0.0f, 0.0f, 0.0f));
    // Must come before ActiveViewport changes, since the flush concerns the viewport being left.
    FlushActiveViewport();
    ActiveViewport = viewport;
    // An index such as -1 is still stored, after the flush, but Params and the camera matrix keep
    // their earlier values.
    if (viewport < 0 || viewport >= NbViewports) return;
    const Viewport_Z& vp = Viewports[viewport];
    Params[0] = vp.GetHSize();
    Params[1] = vp.GetVSize();
    Params[3] = vp.GetHCenter();
    Params[4] = vp.GetVCenter();
    if (Node_Z* node = vp.GetCamera())
        if (Camera_Z* cam = vp.GetCameraObject()) cam->UpdateInverseWorldMatrix(node);
}

void Renderer_Z::InitViewport(u32 n) {
    const s32 w = ScreenWidth, h = ScreenHeight, hw = w / 2, hh = h / 2;
    switch (n) {
    case 1: Viewports[0].SetPosAndSize(0, 0, w, h); break;
    case 2:
        // The comparison is exact: a ratio of 1.78 gets the stacked layout.
        if (ScreenRatio == 16.0f / 9.0f) {
            Viewports[0].SetPosAndSize(0, 0, hw - 1, h);
            Viewports[1].SetPosAndSize(hw + 1, 0, hw - 1, h);
        } else {
            // At 640 x 480, hh is 240: the top view covers rows 0 to 238 and the bottom one 241 to
            // 479, leaving a two-row gap.
            Viewports[0].SetPosAndSize(0, 0, w, hh - 1);
            Viewports[1].SetPosAndSize(0, hh + 1, w, hh - 1);
        }
        break;
    case 3:
    case 4:
        Viewports[0].SetPosAndSize(0, 0, hw - 1, hh - 1);
        Viewports[1].SetPosAndSize(hw + 1, 0, hw - 1, hh - 1);
        Viewports[2].SetPosAndSize(0, hh + 1, hw - 1, hh - 1);
        // With three players the bottom right quarter is given to no viewport.
        if (n == 4) Viewports[3].SetPosAndSize(hw + 1, hh + 1, hw - 1, hh - 1);
        break;
    default: break;
    }
    // A count of 0 changes neither rectangles nor ViewportCount, and the loop below runs over the
    // old count.
    if (n >= 1 && n <= u32(NbPlayerViewports)) ViewportCount = s8(n);
    for (s32 i = 0; i < ViewportCount; ++i) Viewports[i].SetRenderer(this);
}

