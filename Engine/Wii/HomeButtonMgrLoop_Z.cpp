// The Home Button Menu's modal loop: its own frames until the overlay gives its choice.
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"

// Runs the overlay on frames of its own and returns once HBMCalc gives a result of zero or more.
// Each pass turns the remote samples of four channels into one pad record per channel, steps the
// overlay with them, then draws between the renderer's BeginRender and EndRender. The pad records
// outlive a pass, so the cross and stick move a cursor from where it last stood. The manager's
// data files, sound memory and library info must be in place before the loop is entered.
void DrawHomeMenuLoop(bool wide);

namespace {

constexpr s32 kChannels = 4;
constexpr s32 kMaxSamples = 16;
constexpr s32 kDiscCheckFrames = 31;
constexpr s32 kSoundFile = 4;
constexpr f32 kStickScale = 28.444445f;  // 256 / 9

HomeButtonRemotes_Z g_NoRemotes;
HomeButtonRemotes_Z* g_Remotes = &g_NoRemotes;

f32 Clamp1(f32 v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// Probe results on which a read is still tried, although only 0 means connected. With -1 (no
// remote) the channel counts as silent for the frame.
bool TakesSamples(s32 probe) { return probe == 0 || probe == -2 || probe == -3 || probe == -4 || probe == -7; }

// The overlay's projection: 456 units high, 608 wide (832 on a wide screen), centred.
void LoadProjection(bool wide) {
    const f32 w = wide ? 416.0f : 304.0f;
    Mtx44 ortho;
    C_MTXOrtho(ortho, 228.0f, -228.0f, -w, w, 0.0f, 500.0f);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
}

// The graphics state the overlay library expects before it draws.
void SetLibraryGraphics(bool wide) {
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    Mtx id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    LoadProjection(wide);
    HBMSetAdjustFlag(wide);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}

}  // namespace

// Null goes back to the default without remotes, so g_Remotes is never null and the loop calls it
// unchecked. The object is not copied and must outlive its use here.
void SetHomeButtonRemotes(HomeButtonRemotes_Z* remotes) { g_Remotes = remotes ? remotes : &g_NoRemotes; }

// Picks one step by the exact pattern of the four cross bits. Opposite directions held together
// match no case, so they return 0 and leave pos alone.
s32 calcDigitalCursorPos(u32 buttons, Vec2f& pos) {
    constexpr u32 kUp = 0x0001, kLeft = 0x0002, kDown = 0x4000, kRight = 0x8000;
    // kStep is 9 / 256, and kDiag is that over the square root of two, so a diagonal covers the
    // same distance. From the centre, an edge is reached on the 29th step.
    constexpr f32 kStep = 0.03515625f, kDiag = 0.024858983f;
    switch (buttons & (kUp | kLeft | kDown | kRight)) {
        case kUp: pos.y -= kStep; break;
        case kLeft: pos.x -= kStep; break;
        case kUp | kLeft:
            pos.x -= kDiag;
            pos.y -= kDiag;
            break;
        case kDown: pos.y += kStep; break;
        case kDown | kLeft:
            pos.y += kDiag;
            pos.x -= kDiag;
            break;
        case kRight: pos.x += kStep; break;
        case kUp | kRight:
            pos.y -= kDiag;
            pos.x += kDiag;
            break;
        case kDown | kRight:
            pos.x += kDiag;
            pos.y += kDiag;
            break;
        default: return 0;
    }
    // A press against the edge still returns 1, which keeps the pointer from taking the cursor
    // over.
    pos.x = Clamp1(pos.x);
    pos.y = Clamp1(pos.y);
    return 1;
}

void DrawHomeMenuLoop(bool wide) {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    HBMKPadData pads[kChannels] = {};

    g_Remotes->SetEco();
    for (s32 c = 0; c < kChannels; ++c) {
        g_Remotes->EnablePointer(c);
        g_Remotes->MotorOff(c);
        pads[c].pos = {0.0f, 0.0f};
        pads[c].useDevType = HBM_DEV_CORE;
    }

    // Must come before HBMCreate, which is given this info. CreateLibrary sets the flag to 0, so
    // successive openings pass 1, 2, 3, 0.
    m.HBMInfo.messageFlag = (m.HBMInfo.messageFlag + 1) % 4;
    HBMDelete();
    HBMCreate(&m.HBMInfo);
    HBMInit();
    HBMSetAdjustFlag(true);
    HBMCreateMemorySound(m.TabDatas[kSoundFile].Buffer, m.SoundDatas, kHBMSoundMemory);

    LoadProjection(wide);
    HBMSetAdjustFlag(wide);
    GXSetCullMode(GX_CULL_NONE);
    HBMInit();
    // Only the vsync bit is remembered, so changes to the other flags survive the restoring at the
    // exit.
    const u32 vsyncWas = gData.MainRdr ? gData.MainRdr->Flags & RENDERER_VSYNC : 0;
    if (gData.MainRdr) gData.MainRdr->Flags |= RENDERER_VSYNC;

    // Lets HBMStartBlackOut be called once, though its conditions may hold for many frames. The
    // loop then goes on until HBMCalc gives a result.
    bool blackOut = false;
    for (s32 frame = 0;; ++frame) {
        // The console's reset button (or its press noted by the reset callback) and the power
        // button close the overlay with a black-out.
        if (!blackOut && (OSGetResetButtonState() || ResetPressed || WiiShutDownPressed)) {
            HBMStartBlackOut();
            blackOut = true;
        }

        for (s32 c = 0; c < kChannels; ++c) {
            HBMKPadData& pad = pads[c];
            const s32 probe = g_Remotes->Probe(c);
            HomeButtonSample_Z samples[kMaxSamples];
            s32 n = TakesSamples(probe) ? g_Remotes->Read(c, samples, kMaxSamples) : 0;
            if (n < 0) n = 0;
            if (n > kMaxSamples) n = kMaxSamples;
            pad.hasSamples = n > 0;
            pad.hold = 0;
            pad.trigger = 0;
            // A silent channel keeps its last position, but its buttons were released above so
            // that no press sticks.
            if (!pad.hasSamples) continue;
            const HomeButtonSample_Z& newest = samples[0];
            pad.hold = newest.hold;
            // A press that came and went between two frames shows only in an older sample, so
            // triggers are joined over all of them. Hold is the newest state alone.
            for (s32 i = 0; i < n; ++i) pad.trigger |= samples[i].trigger;
            Vec2f pos(pad.pos.x, pad.pos.y);
            bool moved = calcDigitalCursorPos(newest.classicHold, pos) != 0;
            const f32 sx = Clamp1(newest.classicStick.x / kStickScale);
            const f32 sy = Clamp1(newest.classicStick.y / kStickScale);
            if (sx != 0.0f || sy != 0.0f) {
                pos.x = Clamp1(pos.x + sx);
                // Stick y grows upwards and cursor y downwards, hence the minus.
                pos.y = Clamp1(pos.y - sy);
                moved = true;
            }
            // The pointer replaces the position outright, so it is used only when neither cross
            // nor stick moved the cursor.
            if (!moved && newest.pointerValid) pos = newest.pointer;
            pad.pos = {pos.x, pos.y};
            if (probe == 0 && pad.useDevType == HBM_DEV_CLASSIC && newest.devType != HBM_DEV_CLASSIC)
                pad.useDevType = HBM_DEV_CORE;
        }

        if (frame % kDiscCheckFrames == kDiscCheckFrames - 1) FileHdl_Z::CheckDisk(false);

        const s32 result = HBMCalc(pads);
        if (result >= 0) {
            OSReport("Home Button Menu: choice %d\n", static_cast<int>(result));
            // A power-off asked while the overlay ran outranks whatever was chosen.
            if (WiiShutDownPressed) {
                // Set before EndFrame, since a call that ends the program need not return.
                m.EndedProgram = true;
                EndFrame();
            } else if (result == HBM_SELECT_MENU) {
                CallBack_WiiReturnToMenu();
                m.EndedProgram = true;
                EndFrame();
            } else if (result == HBM_SELECT_RESET) {
                CallBack_ResetPressed();
                m.EndedProgram = true;
                EndFrame();
            }
            HBMDeleteSound();
            HBMUpdateSound();
            if (gData.MainRdr) gData.MainRdr->Flags = (gData.MainRdr->Flags & ~RENDERER_VSYNC) | vsyncWas;
            return;
        }

        HBMUpdateSound();
        if (gData.MainRdr) gData.MainRdr->BeginRender();
        SetLibraryGraphics(wide);
        HBMDraw();
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetColorUpdate(GX_TRUE);
        GXDrawDone();
        if (gData.MainRdr) {
            // Each menu frame is a video frame, counted by the host like any other: the renderer's
            // end of frame paces it (the retrace wait is kept on for the menu, above).
            gData.MainRdr->EndRender(1.0f / 60.0f);
        }
    }
}
