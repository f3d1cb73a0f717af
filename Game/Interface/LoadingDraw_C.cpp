// The loading screen: its icon picture, life cycle, update and drawing. What it asks of the game
// script manager (the shared HUD, the languages, the level's title) is in
// Game/Framework/LoadingDrawFramework_C.cpp.
#include "Game/Interface/LoadingDraw_C.h"

#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

// Draws the loading screen in two layers: a full-screen picture with a title that fades in and
// out, and a small turning icon with a text. Init builds the icon's material from generated
// pixels, Update advances the clocks, and Draw turns them into alpha, width and brightness. A
// negative fade clock means not started: StartDrawLoadingBitmap and EndDrawLoadingBitmap reset the
// clocks, Draw sets the needed one to 0, and only then does Update advance it. The icon follows
// its own delay, independent of the picture's fades.
u8 imageTGA[LOADING_ICON_SIZE * LOADING_ICON_SIZE * 4];
bool DrawLoadingText = false;

namespace {
constexpr Name_Z LoadingBitmapName("LOADING_BITMAP");
constexpr Name_Z LoadingFontName("BIG_FONT");
constexpr Name_Z LoadingFontPath("DB:>BIG_FONT.VFONT");
constexpr f32 LoadingTurn = 0.7f;
constexpr f32 LoadingTextDelay = 0.2f;
constexpr f32 LoadingFadeOutStep = 0.016f;

// The chef's hat: a puffed crown of three discs over a band, white on transparent.
void DrawChefHat(u8* out) {
    // Compares squared distances, so no square root is needed; points on the rim count as inside.
    auto in = [](f32 x, f32 y, f32 cx, f32 cy, f32 r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    for (s32 y = 0; y < LOADING_ICON_SIZE; ++y) {
        for (s32 x = 0; x < LOADING_ICON_SIZE; ++x) {
            // Shapes are tested at the pixel's centre, so pixel 0 stands for 0.5.
            const f32 px = static_cast<f32>(x) + 0.5f, py = static_cast<f32>(y) + 0.5f;
            const bool crown = in(px, py, 9.5f, 13.0f, 7.0f) || in(px, py, 16.0f, 9.5f, 8.0f) ||
                               in(px, py, 22.5f, 13.0f, 7.0f) || (px >= 6.0f && px <= 26.0f && py >= 12.0f && py <= 21.0f);
            const bool band = px >= 7.0f && px <= 25.0f && py > 21.0f && py <= 28.0f;
            // Rows run from the top with four bytes per pixel, so out must hold LOADING_ICON_SIZE
            // squared times 4 bytes.
            u8* p = out + (y * LOADING_ICON_SIZE + x) * 4;
            const bool on = crown || band;
            // A grey line between the crown and the band.
            const u8 c = on && py > 21.0f && py <= 22.5f ? 170 : 255;
            p[0] = p[1] = p[2] = on ? c : 0;
            p[3] = on ? 255 : 0;
        }
    }
}

const Fonts_Z* LoadingFont(s32& index) {
    SystemDatas_Z* sys = gData.SystemDatas;
    index = sys ? sys->GetFontId(LoadingFontName) : -1;
    // The path is a second try for a font not found under its short name. An index still negative
    // or past the list gives null, which callers must test.
    if (sys && index < 0) index = sys->GetFontId(LoadingFontPath);
    if (!sys || index < 0 || index >= sys->Fonts.GetSize()) return nullptr;
    return sys->Fonts[index];
}

MaterialAnim_Z* LoadingPicture() {
    SystemDatas_Z* sys = gData.SystemDatas;
    // The cast gives null both for a missing material and for one of another type, so callers need
    // a single test.
    return sys ? dynamic_cast<MaterialAnim_Z*>(sys->GetMaterialByName(LoadingBitmapName).GetPtr()) : nullptr;
}
}  // namespace

LoadingDraw_C::~LoadingDraw_C() = default;

void LoadingDraw_C::Init() {
    ManipulatorDraw_Z::Init();
    SetGroup(24);
    if (gData.ClassMgr) {
        IconMat = Material_ZHdl(gData.ClassMgr->NewObject("Material_Z"));
        Material_Z* m = IconMat;
        if (m) {
            m->RdrFlags |= MAT_CLAMP_S;
            m->Changed();
            m->RdrFlags |= MAT_CLAMP_T;
            m->Changed();
        }
        // The pixels must be complete before InitBmap is handed the buffer.
        DrawChefHat(imageTGA);
        const Bitmap_ZHdl bitmap(gData.ClassMgr->NewObject("Bitmap_Z"));
        if (Bitmap_Z* b = bitmap) {
            b->InitBmap(LOADING_ICON_SIZE, LOADING_ICON_SIZE, BM_RGBA8, imageTGA, nullptr);
            b->EnableFlag(8);
            b->SetTransp(1);
        }
        if (m) {
            m->Bitmaps[0] = bitmap;
            m->Changed();
        }
    }
    BitmapShown = 1;
    // All three clocks start idle; the first Draw that needs one sets it.
    TextDelay = FadeOutTime = FadeInTime = -1.0f;
    // Draw keeps the icon and text hidden while this is nonzero; it does not hold back the
    // picture.
    StopAnim = 1;
    Activate();
    VpRegister();
}

bool LoadingDraw_C::MarkHandles() {
    if (!ManipulatorDraw_Z::MarkHandles()) return false;
    // The icon's material is held by this object's handle, so marking is passed on to it here.
    if (Material_Z* m = IconMat) m->MarkHandles();
    return true;
}

void LoadingDraw_C::StartDrawLoadingBitmap() {
    BitmapActive = 1;
    BitmapShown = 1;
    // Restarting while a picture is up also restarts its fade-in from zero alpha.
    FadeInTime = FadeOutTime = -1.0f;
    ++Starts;
}

void LoadingDraw_C::EndDrawLoadingBitmap() {
    // An end without a start changes nothing, so Ends counts only the ends that closed an active
    // picture.
    if (!BitmapActive) return;
    BitmapShown = 0;
    FadeInTime = FadeOutTime = -1.0f;
    BitmapActive = 0;
    ++Ends;
}

void LoadingDraw_C::Update(f32 dt) {
    TurnTime += dt;
    if (TurnTime > LoadingTurn) {
        // Subtracting instead of zeroing keeps the excess: 0.69 + 0.03 becomes 0.02 of the next
        // turn, so the rotation does not drift.
        TurnTime -= LoadingTurn;
        ++NbTurns;
    }
    if (TextDelay >= 0.0f) TextDelay -= dt;
    if (FadeInTime >= 0.0f) FadeInTime += dt;
    // At most 0.016 s a frame: a long loading frame cannot skip the fade-out.
    if (FadeOutTime >= 0.0f) FadeOutTime += dt < LoadingFadeOutStep ? dt : LoadingFadeOutStep;
}

void LoadingDraw_C::IconQuad(f32 h, f32& x0, f32& x1, f32& grey) const {
    (void)h;
    const f32 p = TurnTime / LoadingTurn;
    // Narrows the quad to suggest a turn: s runs 0, 15, 0, so the width goes from 32 to 2 at half
    // a turn and back.
    const f32 s = 15.0f * O_Sin(3.14159f * p);
    x0 = 32.0f + s;
    x1 = 64.0f - s;
    const bool odd = (NbTurns & 1) != 0;
    // The brightness changes at half a turn, when the quad is thinnest. An even turn ends at 0.5
    // and the following odd one begins at 0.5, so there is no jump between turns.
    grey = (odd && p < 0.5f) || (!odd && p > 0.5f) ? 0.5f : 0.15f;
}

void LoadingDraw_C::Draw(const DrawInfo_Z& di) {
    IconDrawn = false;
    bool hidden = StopAnim != 0 || PermanentDrawCurError != 0;
    bool covered = false;
    const bool hud = SharedHudState(covered);
    // While a file is open, the HUD is absent or it is covered, the delay is held at 0.2 s.
    // Afterwards it runs down in Update, so the icon stays briefly and does not flicker between
    // short reads.
    if (IsReadingBigFile() || !hud || covered) TextDelay = LoadingTextDelay;
    else if (TextDelay <= 0.0f) hidden = true;

    const Viewport_Z* vp = di.Vp;
    s32 vx = 0, vy = 0, vw = 640, vh = 480;
    if (vp) vp->GetPosAndSize(vx, vy, vw, vh);
    const f32 h = static_cast<f32>(vh);

    if (BitmapShown) {
        if (LoadingPicture()) {
            // The fade-in starts at the first frame the picture can be drawn.
            if (FadeInTime < 0.0f) FadeInTime = 0.0f;
            // Full alpha is reached after 0.5 s; at 0.1 s it is 0.2.
            const f32 a = 2.0f * FadeInTime;
            DrawLoadingBitmap(vp, a < 1.0f ? a : 1.0f);
        }
    } else {
        if (FadeOutTime < 0.0f) FadeOutTime = 0.0f;
        // After 0.1 s the alpha is 0.6. With Update's step limit the 0.25 s takes at least 16
        // updates.
        if (FadeOutTime < 0.25f) DrawLoadingBitmap(vp, 1.0f - FadeOutTime / 0.25f);
    }
    // Tested after the picture, so a movie or a hidden icon does not stop the fades from starting
    // or being drawn.
    if (IsMoviePlaying() || hidden) return;

    Renderer_Z* rdr = gData.MainRdr;
    if (!rdr) return;
    rdr->SetActiveMaterial(IconMat);
    f32 x0 = 0.0f, x1 = 0.0f, g = 0.0f;
    IconQuad(h, x0, x1, g);
    const Color grey(g, g, g, 1.0f);
    // The icon's bottom edge sits at 92.5% of the height: for 480 it spans 412 to 444.
    rdr->Draw2DQuad(Vec2f(x0, 0.925f * h - 32.0f), Vec2f(x1, 0.925f * h), Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), grey, grey,
                    0.05f);
    IconDrawn = true;

    s32 index = -1;
    const Fonts_Z* font = LoadingFont(index);
    // With several languages the text waits for DrawLoadingText; with one it needs no permission.
    // The icon is already drawn either way.
    if (LanguageCount() > 1 && !DrawLoadingText) return;
    if (!font) return;
    char text[256];
    // The explicit format keeps a percent sign in the text from being read as a directive, and the
    // size cuts long texts.
    std::snprintf(text, sizeof text, "%s", TT(300));
    const Color half(0.5f, 0.5f, 0.5f, 1.0f);
    font->DrawString(text, 72, static_cast<s32>(0.925f * h - 32.0f), half, half, 1.0f, 0.05f);
}

bool LoadingDraw_C::DrawLoadingBitmap(const Viewport_Z* vp, f32 alpha) {
    s32 x = 0, y = 0, w = 640, h = 480;
    if (vp) vp->GetPosAndSize(x, y, w, h);
    MaterialAnim_Z* picture = LoadingPicture();
    Material_Z* material = picture ? static_cast<Material_Z*>(picture->GetMaterial()->GetPtr()) : nullptr;
    // False means only that there is no picture material; a missing renderer, title or font still
    // answers true.
    if (!material) return false;
    Renderer_Z* rdr = gData.MainRdr;
    if (!rdr) return true;
    rdr->SetActiveMaterial(material);
    // The same colour serves picture and title, so both fade together.
    const Color c(0.5f, 0.5f, 0.5f, alpha);
    rdr->Draw2DQuad(Vec2f(0.0f, 0.0f), Vec2f(static_cast<f32>(w), static_cast<f32>(h)), Vec2f(0.0f, 0.0f),
                    Vec2f(1.0f, 1.0f), c, c, 0.05f);
    const s32 title = LoadingTitleId();
    if (title < 0) return true;
    s32 index = -1;
    const Fonts_Z* font = LoadingFont(index);
    if (!font) return true;
    const char* text = TT(title);
    FontParam_Z p;
    p.Text = text;
    p.Outline = 1;
    p.OutlineOffset = 2.0f;
    p.OutlineColor = COLOR_BLACK;
    p.TopColor = p.BottomColor = c;
    p.Scale = 1.0f;
    p.SizeFactor = 1.0f;
    p.Depth = 0.05f;
    // Cutting to whole pixels keeps the title off half positions: a width of 205 in 640 gives
    // 217.5, drawn at 217.
    p.X = static_cast<f32>(static_cast<s32>((static_cast<f32>(w) - static_cast<f32>(font->GetSizeStr(text))) / 2.0f));
    p.Y = static_cast<f32>(static_cast<s32>(0.06f * static_cast<f32>(h)));
    font->DrawString(p);
    return true;
}

// An open big file counts as reading, whether or not data is moving; without a class manager the
// answer is false.
bool LoadingDraw_C::IsReadingBigFile() { return gData.ClassMgr && gData.ClassMgr->IsBigFileOpened(); }

bool LoadingDraw_C::IsMoviePlaying() { return gData.MovieMgr && gData.MovieMgr->IsPlaying(); }
