// The overlay layer's life cycle, its frame (update and draw order), its pages and its interface
// sounds and textures.
#include "Game/Interface/BaseInGameDatas_G.h"

#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Framework/ScriptManager_G.h"

namespace {
// Sets up the overlay layer and runs its frame. Init clears the transition state, finds the font
// and textures and reads the default viewport's rectangle before the pages are initialised. Update
// then advances the dialog, the pages and the fade, sepia and strip timers, and Draw paints from
// the state they leave. Activating the layer on a viewport reads the rectangle again, since the
// overlay quads are laid out from it.
constexpr Name_Z BigFontName("BIG_FONT");
// The same font registered by "LoadFOnt BIG_FONT", under the path that command loads.
constexpr Name_Z BigFontPath("DB:>BIG_FONT.VFONT");
}  // namespace

BaseInGameDatas_G::BaseInGameDatas_G() {
    // 255 means no font. BigFontID is static, so constructing another overlay clears it for all of
    // them until InitAfterSharedLoad runs again.
    BigFontID = 255;
    SmallFontID = 255;
}

BaseInGameDatas_G::~BaseInGameDatas_G() {
    // The pages belong to the derived class; only the list goes.
    Pages.Flush();
}

void BaseInGameDatas_G::Init() {
    ManipulatorDraw_Z::Init();
    InitAfterSharedLoad();
    SetGroup(23);
    ApplyBoxMarginOverrides();
    FadeState = FADE_NONE;
    FadeHoldTime = FadeElapsed = FadeDuration = FadeLevel = 0.0f;
    FadeSkipNext = 1;
    FaderBlocked = false;
    FadeAgent = BaseObject_ZHdl();
    FadeMsg = 0;
    FadeMsgValue = 0.0f;
    FadeBetweenStrips = 0;
    SepiaAmount = SepiaTarget = 0.0f;
    StripState = STRIP_CLOSED;
    StripSize = StripTarget = StripTimer = StripDuration = 0.0f;
    StripSkipNext = 1;
    StripAgent = BaseObject_ZHdl();
    StripMsg = 0;
    StripMsgValue = 0;
    DialogShown = false;
    LastFrameTime = 0.0f;
    ReadViewportRect(DefaultViewport);
    Clock = 0.0f;
    DrawRatio = 1.0f;
    LayoutCacheIndex = -1;
    for (TEXTWINDOWSIZE& e : LayoutCache) e.Key = -1;
    // Last, so that each page's InitPage finds the font, the viewport rectangle and the cleared
    // state in place.
    for (s32 i = 0; i < GetNbPages(); ++i) Pages[i]->InitPage(this);
}

// Lighter than Init: the fade's state and level and the strips are left alone, so a transition
// under way goes on.
void BaseInGameDatas_G::Reset() {
    LastFrameTime = 0.0f;
    Clock = 0.0f;
    SepiaAmount = SepiaTarget = 0.0f;
    FadeBetweenStrips = 0;
    for (s32 i = 0; i < GetNbPages(); ++i) Pages[i]->ResetPage();
}

// When the base returns false the sounds are not marked either.
bool BaseInGameDatas_G::MarkHandles() {
    if (!InGameDatas_Z::MarkHandles()) return false;
    MarkHandleSounds();
    return true;
}

void BaseInGameDatas_G::InitAfterSharedLoad() {
    SystemDatas_Z* sys = gData.SystemDatas;
    s32 font = sys ? sys->GetFontId(BigFontName) : -1;
    if (sys && font < 0) font = sys->GetFontId(BigFontPath);
    // The id must fit a u8 with 255 kept free: 254 is stored as it is, while -1 or 300 becomes
    // 255.
    BigFontID = font < 0 || font > 254 ? 255 : static_cast<u8>(font);
    if (!sys) return;
    for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i) {
        // Entries already valid are kept, so a repeated call only fills those still missing.
        if (InterfaceTextures[i].IsValid()) continue;
        MaterialAnim_ZHdl anim = sys->GetMaterialByName(STC_TextureIds[i]);
        if (MaterialAnim_Z* a = dynamic_cast<MaterialAnim_Z*>(anim.GetPtr())) InterfaceTextures[i] = *a->GetMaterial();
    }
}

// Without a renderer or that viewport, the previous rectangle stays in force.
void BaseInGameDatas_G::ReadViewportRect(s32 viewport) {
    Renderer_Z* rdr = gData.MainRdr;
    if (!rdr) return;
    if (Viewport_Z* vp = rdr->GetViewport(viewport)) vp->GetPosAndSize(VpX, VpY, VpW, VpH);
}

void BaseInGameDatas_G::ActivateDatas(s32 viewport) {
    // Moving to another viewport first deactivates the old one; activating again on the same
    // viewport skips that.
    if (IsActive() && ViewportIndex != viewport) InGameDatas_Z::DeactivateDatas();
    InGameDatas_Z::ActivateDatas(viewport);
    ReadViewportRect(viewport);
}

void BaseInGameDatas_G::AddPage(InterfacePage* page) { Pages.Add(page); }

void BaseInGameDatas_G::UpdateNeedToBeDrawn() {
    for (s32 i = 0; i < GetNbPages(); ++i) Pages[i]->NeedDraw = Pages[i]->NeedToBeDrawn();
}

void BaseInGameDatas_G::HideInGameWindows(bool hide) { InterfaceWindowDraw = hide ? 0 : 1; }

bool BaseInGameDatas_G::UpdateDialogText(f32 dt) { return Dialog.UpdateText(dt); }

bool BaseInGameDatas_G::HasMainPlayer() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts && scripts->GetMainPlayer(0);
}

bool BaseInGameDatas_G::IsStreaming() { return IsStreamActive(); }

bool BaseInGameDatas_G::IsMoviePlaying() { return gData.MovieMgr && gData.MovieMgr->IsPlaying(); }

void BaseInGameDatas_G::Update(f32 dt) {
    // While PermanentDrawCurError is non-zero the text is not advanced, so the dialog stays shown.
    if (DialogShown && PermanentDrawCurError == 0 && !UpdateDialogText(dt)) DialogShown = false;
    // Pages wait for a main player, but the clock and the transitions below run regardless, so a
    // fade can finish without one.
    if (HasMainPlayer()) {
        for (s32 i = 0; i < GetNbPages(); ++i)
            if (Pages[i]->State != PAGE_HIDDEN) Pages[i]->UpdatePage(dt);
    }
    LastFrameTime = dt;
    Clock += dt;
    FadeStep(dt);
    SepiaStep(dt);
    StripStep(dt);
}

void BaseInGameDatas_G::Draw(const Viewport_Z* vp) {
    if (!IsActive()) return;
    InGameDatas_Z::Draw(vp);
    if (Renderer_Z* rdr = gData.MainRdr) {
        s32 w = 0, h = 0;
        rdr->GetSize(w, h);
        // Scale against a 640-wide screen: a width of 640 gives 1.0, 1280 gives 2.0.
        DrawRatio = static_cast<f32>(w) / 640.0f;
    }
    if (DialogShown) DrawDialogText(vp);
    // The dialog is drawn before this test, so it stays visible over a movie, while pages, sepia
    // and fade are left out.
    if (IsMoviePlaying()) return;
    for (s32 i = 0; i < GetNbPages(); ++i)
        if (Pages[i]->State != PAGE_HIDDEN && Pages[i]->State != PAGE_MINIMIZED) Pages[i]->DrawInterfacePage(vp, this);
    // The fade follows the pages and the sepia tint so that it can cover both.
    DrawSepiaFilter(vp);
    DrawFadeQuad(vp);
}

void BaseInGameDatas_G::InitSounds() {
    if (!gData.ClassMgr) return;
    for (s32 i = 0; i < NB_INTERFACE_SOUNDS; ++i) {
        char name[96];
        std::snprintf(name, sizeof(name), "%s%s.WAV", INTERFACE_SOUND_FOLDER, arraySoundsName[i]);
        InterfaceSounds[i] = gData.ClassMgr->AssumeGetResourceObject(name);
    }
    // A disc without the interface sounds leaves every row silent.
}

// Sounds that were not found have a null pointer and are skipped.
void BaseInGameDatas_G::MarkHandleSounds() {
    for (Sound_ZHdl& s : InterfaceSounds)
        if (BaseObject_Z* o = s.GetPtr()) o->MarkHandles();
}
