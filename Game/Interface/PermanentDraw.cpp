// The permanent overlay's frame: the ban icon, the error watch with its pause, mute and retries,
// the error screens (the game's box and text, or the ROM font), the subtitles and the logo; and
// the disc watch of the game's frame.
#include "Game/Interface/PermanentDraw.h"

#include <cstdio>
#include <cstring>

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/MovieManipulator_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXScreenQuad.h"
#include "Platform/OS/OSFont.h"

// The program's pause (Engine/Runtime/Program, which binds the game).
bool ProgramPause();
void ProgramUnPause();

// Frames for which a code 4 has been held back, at most 60; a more precise code or an error-free
// frame sets it back to 0.
u32 NbFrameWaitingError = 0;
// The last precise code (2, 3, 5 or 6), shown in place of a code 4 during the hold; 0 when there
// was none since the last error-free frame.
s32 PreviousError = 0;
// Calls to DrawDefaultError that have been let pass undrawn since the last error-free frame, up to
// 4.
u32 BlankFrameProtect = 0;
// Set just for the length of one DrawDefaultError call, which allocates and frees it; DrawCell
// reads its cell and sheet sizes.
OSFontHeader* FontData = nullptr;

namespace {
constexpr const char* kPermanentTitle = "TAMBOURELLE";
constexpr s32 kSubtitleMessage = 25, kLogoOn = 237, kLogoOff = 238;
constexpr s32 kMessageRoom = 200;
constexpr GXVtxFmt kRomFormat = GX_VTXFMT0;

// Code 4, into which Draw folds unknown codes, takes the default text 423.
s32 ErrorTextId(s32 code) {
    switch (code) {
        case 2:
        case 3: return 421;
        case 5: return 420;
        case 6: return 424;
        default: return 423;
    }
}

bool HasInk(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p != ' ') return true;
    return false;
}
}  // namespace

void PermanentDrawWatchDisc() {
    StreamManager_Z* streams = gData.StreamMgr;
    // A retry is requested only for a stream error that isn't already cleared for a retry, which
    // also spares the drive a check in normal frames.
    if (!streams || streams->GetError() == 0 || streams->IsRetryAllowed()) return;
    // The quick check only asks the drive; it answers 0 when the disc is in place and readable.
    if (FileHdl_Z::CheckDisk(true) == 0) streams->RequestRetry();
}

void PermanentDraw::Init() {
    ManipulatorDraw_Z::Init();
    SetGroup(27);
    ActivateDatas(6);
    DialogShown = false;
    // ErrorRetryTime is also the state: negative means no error is being handled, 0 means retry
    // now, and positive is the wait before the next retry.
    ErrorRetryTime = -1.0f;
    ShowLogo = 0;
}

// Puts the title in place of the first "%s". The text is searched rather than used as a format, so
// other percent signs are copied as they are. Example: "Insert %s now" with "X" splits into the 7
// characters before the mark and " now" after it, giving "Insert X now". The result is cut to
// capacity, and a null text gives an empty string.
void PermanentDraw::ReplaceTitle(const char* text, const char* with, char* out, s32 capacity) {
    if (!out || capacity <= 0) return;
    out[0] = '\0';
    if (!text) return;
    const char* at = std::strstr(text, "%s");
    if (!at) {
        std::snprintf(out, static_cast<size_t>(capacity), "%s", text);
        return;
    }
    std::snprintf(out, static_cast<size_t>(capacity), "%.*s%s%s", static_cast<int>(at - text), text, with ? with : "",
                  at + 2);
}

void PermanentDraw::ErrorText(s32 code, char* out, s32 capacity) {
    char game[PERMANENT_TEXT_BUFFER];
    std::snprintf(game, sizeof game, "%s", GameText(ErrorTextId(code)));
    // The game's text needs a usable drawing path and real content; an empty entry or one starting
    // with "Empty" falls back to the built-in text. It was copied first, so the lookup of the
    // title can't change it.
    if (game[0] != '\0' && std::strncmp(game, "Empty", 5) != 0 && SmartDraw()) {
        char title[PERMANENT_TEXT_BUFFER];
        std::snprintf(title, sizeof title, "%s", GameText(1));
        ReplaceTitle(game, title[0] ? title : kPermanentTitle, out, capacity);
        return;
    }
    ReplaceTitle(BuiltInText(code), kPermanentTitle, out, capacity);
}

// Runs one overlay frame: find the error, advance the pause and retry state, then draw either the
// error screen or the subtitles and logo. The state step comes before the drawing returns, so
// retries go on while an error screen is up.
void PermanentDraw::Draw(const DrawInfo_Z& di) {
    DrawBan(di);
    // The first source with an error wins: disc, then movie, then stream.
    s32 code = DiscError();
    if (code == 0) code = MovieError();
    if (code == 0) code = StreamError();
    PermanentDrawCurError = code;

    // Runs once per error, because the time is no longer negative afterwards. The mute state has
    // to be read before 15 is set, or the recovery would restore the muted state.
    if (ErrorRetryTime < 0.0f && code != 0) {
        ErrorRetryTime = 0.0f;
        SavedMuteState = MuteState();
        WasPaused = PauseProgram() ? 1 : 0;
        SetMuteState(15);
    }
    // Reached in the same frame as a new error, so the first retry is immediate. The movie is
    // retried only when the disc reports no error.
    if (ErrorRetryTime == 0.0f) {
        if (!StreamRetryAccepted()) RequestStreamRetry();
        if (DiscError() == 0) RetryMovie();
        // The recovery is noticed here alone. If the error goes during the wait, its screen
        // disappears at once, but the sound and the pause are restored when the wait has run out.
        if (code == 0) {
            SetMuteState(SavedMuteState);
            // A nonzero result from PauseProgram at the start keeps the program paused after the
            // error.
            if (!WasPaused) UnPauseProgram();
            ErrorRetryTime = -1.0f;
        } else {
            ErrorRetryTime = PERMANENT_RETRY_PERIOD;
        }
    } else if (ErrorRetryTime > 0.0f) {
        ErrorRetryTime -= di.DTime;
        // Clamped to exactly 0, which the test above compares with. A negative value would read as
        // no error being handled, and the next error frame would save the muted state as the one
        // to restore.
        if (ErrorRetryTime < 0.0f) ErrorRetryTime = 0.0f;
    }

    if (code != 0) {
        // Codes outside 2 to 6, such as 1 or 7, are treated as 4.
        if (code < 2 || code > 6) code = 4;
        // Code 4 is held back for 60 frames to give a more precise code time to arrive. After a
        // code 2, for instance, 60 frames of code 4 still show the text for 2, and the 61st shows
        // the text for 4.
        if (code == 4) {
            if (NbFrameWaitingError < 60) {
                ++NbFrameWaitingError;
                code = PreviousError;
                if (code == 0) {
                    // A single space rather than an empty string: DrawErrorLoading returns at once
                    // on an empty one, whereas the space still gives the black screen and the box
                    // without text.
                    char blank[2] = " ";
                    DrawErrorLoading(blank, di);
                    return;
                }
            }
        } else {
            PreviousError = code;
            NbFrameWaitingError = 0;
        }
        char text[PERMANENT_TEXT_BUFFER];
        ErrorText(code, text, sizeof text);
        DrawErrorLoading(text, di);
        return;
    }

    NbFrameWaitingError = 0;
    BlankFrameProtect = 0;
    PreviousError = 0;
    SubtitlesAndLogo(di);
    // A dialog whose time is up is dropped before the draw, so it isn't shown for one more frame.
    if (DialogShown && !UpdateDialogText(di.DTime)) DialogShown = false;
    if (DialogShown) DrawDialogText(di.Vp);
}

// Reads the messages the movie's Rtc_Z holds between the last frame's time and this one, and
// starts a subtitle or switches the logo. The logo stays on across frames until an off message or
// the end of the movie.
void PermanentDraw::SubtitlesAndLogo(const DrawInfo_Z& di) {
    f32 t = 0.0f, length = 0.0f;
    const Rtc_Z* rtc = nullptr;
    // Clearing LastMovieTime makes the next movie's first search start from 0.
    if (!PlayingMovie(t, length, rtc) || !SubtitlesOn()) {
        DialogShown = false;
        LastMovieTime = 0.0f;
        ShowLogo = 0;
        return;
    }
    if (rtc && t >= 0.0f && length >= 0.0f) {
        RegMessage_Z messages[kMessageRoom];
        // Off is handled before on, so when both fall within one frame's span the logo ends up
        // shown.
        const s32 kinds[3] = {kSubtitleMessage, kLogoOff, kLogoOn};
        for (const s32 kind : kinds) {
            s32 count = 0;
            rtc->Messages.GetValue(LastMovieTime, t, length, messages, count, kMessageRoom, kind);
            if (count <= 0) continue;
            if (kind == kSubtitleMessage) {
                const char* text = GameText(static_cast<s32>(messages[0].Param));
                // The time on screen grows with the text's length in bytes. If the parameter were
                // 0.05, a 20-byte text would stay for 1 + 2 * 0.05 * 20 = 3 seconds.
                const f32 shown = 1.0f + 2.0f * SubtitleTimeParam() * static_cast<f32>(std::strlen(text));
                InitTextWindowForDialog(&Dialog.Window, text);
                // Bounded: at most 1,023 bytes and the terminator.
                Dialog.SetText(text);
                Dialog.Duration = shown;
                DialogShown = true;
                StartDialog();
            } else {
                ShowLogo = kind == kLogoOn ? 1 : 0;
            }
        }
    }
    if (ShowLogo) {
        // A draw size that isn't positive is replaced by the page's own viewport size.
        const f32 W = di.W > 0.0f ? di.W : static_cast<f32>(VpW), H = di.H > 0.0f ? di.H : static_cast<f32>(VpH);
        const f32 r = DrawRatioOfFirstViewport();
        char name[32];
        std::snprintf(name, sizeof name, "TAM_LOGO_%d", GetLanguage(false));
        SystemDatas_Z* sys = gData.SystemDatas;
        MaterialAnim_Z* logo = sys ? dynamic_cast<MaterialAnim_Z*>(sys->GetMaterialByName(Name_Z(name)).GetPtr()) : nullptr;
        Renderer_Z* rdr = gData.MainRdr;
        // A missing material or renderer just skips the draw; ShowLogo stays set, so the logo is
        // tried again next frame. The ratio must be positive because it divides below.
        if (logo && rdr && r > 0.0f) {
            rdr->SetActiveMaterial(static_cast<Material_Z*>(logo->GetMaterial()->GetPtr()));
            const Color c(0.5f, 0.5f, 0.5f, 1.0f);
            // Dividing by the ratio narrows the logo about the centre: a ratio of 1 spans 0.18 to
            // 0.82 of the width, a ratio of 4/3 spans 0.26 to 0.74.
            rdr->Draw2DQuad(Vec2f((0.5f - 0.32f / r) * W, 0.43f * H), Vec2f((0.5f + 0.32f / r) * W, 0.83f * H),
                            Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), c, c, 0.05f);
            ++LogoDraws;
        }
    }
    // Stored after the search, so the next one starts where this one ended.
    LastMovieTime = t;
}

// Keeps a copy of the text, then draws it with the game's box and font, or hands it to
// DrawDefaultError when SmartDraw answers false.
void PermanentDraw::DrawErrorLoading(char* text, const DrawInfo_Z& di) {
    if (!text || text[0] == '\0') return;
    std::snprintf(LastErrorText, sizeof LastErrorText, "%s", text);
    Renderer_Z* rdr = gData.MainRdr;
    if (rdr) rdr->SetActiveMaterial(nullptr);
    if (!SmartDraw()) {
        DrawDefaultError(text, di);
        return;
    }
    s32 vx = 0, vy = 0, vw = VpW, vh = VpH;
    if (di.Vp) di.Vp->GetPosAndSize(vx, vy, vw, vh);
    const f32 W = static_cast<f32>(vw), H = static_cast<f32>(vh);
    if (rdr)
        rdr->Draw2DQuad(Vec2f(0.0f, 0.0f), Vec2f(W, H), Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), COLOR_BLACK, COLOR_BLACK,
                        0.05f);
    BaseInGameDatas_G* layer = SharedLayer();
    if (!layer) return;
    const f32 cx = static_cast<f32>(vw / 2), cy = static_cast<f32>(vh / 2);
    BOXDRAW box;
    // A box of 384 by 240 pixels about the centre: on a 640 by 480 view it runs from (128, 120) to
    // (512, 360). The text window below is 320 by 132, inside it.
    box.X1 = cx - 192.0f, box.X2 = cx + 192.0f, box.Y1 = cy - 120.0f, box.Y2 = cy + 120.0f;
    box.OnPlane = 0;
    box.Depth = 0.05f;
    box.Vp = di.Vp;
    box.Kind = 18;
    box.Flag1 = box.Flag2 = box.Flag3 = 0;
    box.Fill = 1.0f;
    box.TopCut = 0.0f;
    box.BoxColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    box.CornerScale = 3.0f;
    layer->DrawOneBox(box);
    LastBox = box;
    ++ErrorBoxes;
    // The blank text of the hold stops here, with the box drawn but no window.
    if (!HasInk(text)) return;
    char local[SUBTITLE_BUFFER];
    std::snprintf(local, sizeof local, "%s", text);
    TEXTWINDOW w;
    w.X1 = cx - 160.0f, w.X2 = cx + 160.0f, w.Y1 = cy - 66.0f, w.Y2 = cy + 66.0f;
    w.OnPlane = 0;
    w.Depth = 0.05f;
    w.Id = -1;
    w.Text = local;
    w.Scale = 1.0f;
    w.TopColor = w.BottomColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    w.SmallFont = 0;
    w.HAlign = 1;
    w.VCenter = 1;
    w.OverflowFromStart = 0;
    w.ScrollWhenTooLong = 0;
    w.ScrollPos = 0.0f;
    w.ContinuousScroll = 0;
    w.ColorTags = 1;
    w.BoxKind = 0;
    w.BoxColor = COLOR_WHITE;
    w.FixedLineHeight = 0;
    w.MaxChars = -1;
    w.Shadow = 0;
    w.ShadowColor = COLOR_BLACK;
    layer->DrawTextInWindow(di.Vp, w);
    w.ReleaseBuffers();
    LastWindow[0] = w.X1, LastWindow[1] = w.Y1, LastWindow[2] = w.X2, LastWindow[3] = w.Y2;
    ++ErrorWindows;
}

// Draws the text from the console's ROM font straight through GX, so it needs no game font or box.
// The whole screen is set up, drawn and torn down within one call, including the font buffer.
void PermanentDraw::DrawDefaultError(char* text, const DrawInfo_Z& di) {
    Renderer_Z* rdr = gData.MainRdr;
    if (!rdr || !text) return;
    // The first four calls of an error draw nothing and the fifth is the first to show. Blank
    // texts count as well, since this comes before the trimming.
    if (BlankFrameProtect < 4) {
        ++BlankFrameProtect;
        return;
    }
    while (*text == ' ' || *text == '~' || *text == '\n') ++text;
    // A text made up of separators ends here, before a font is allocated.
    if (*text == '\0') return;
    if (!FontData) {
        const u32 bytes = OSGetFontEncode() == OS_FONT_ENCODE_SJIS ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
        FontData = static_cast<OSFontHeader*>(AllocFontBuffer(bytes));
        // Memory short: nothing this frame (the screen stays as it is).
        RomFontFailed = FontData == nullptr;
        if (!FontData) return;
        OSInitFont(FontData);
    }
    s32 vx = 0, vy = 0, vw = 640, vh = 480;
    if (di.Vp) di.Vp->GetPosAndSize(vx, vy, vw, vh);
    const f32 W = di.W > 0.0f ? di.W : static_cast<f32>(vw), H = di.H > 0.0f ? di.H : static_cast<f32>(vh);
    // The quantisation registers' fast-cast set-up has no equivalent on this host: nothing to do.

    // The lines: split at line feeds and "~"; empty lines take no room.
    const s32 cellW = FontData->cellWidth, cellH = FontData->cellHeight;
    // This split must match the drawing loop's, or the block is no longer centred. Example: "A~~B"
    // has 2 lines; with cells 24 high and H at 480 they take 2 * 36 = 72 pixels, so top is 204.
    s32 nbLines = 0;
    for (const char* p = text; *p;) {
        const char* e = p;
        while (*e && *e != '~' && *e != '\n') ++e;
        if (e > p) ++nbLines;
        p = *e ? e + 1 : e;
    }
    f32 top = H / 2.0f - (static_cast<f32>(nbLines) * 1.5f * static_cast<f32>(cellH)) / 2.0f;

    rdr->SetActiveMaterial(nullptr);
    if (GCRenderer_Z* gc = dynamic_cast<GCRenderer_Z*>(rdr)) {
        gc->SetRenderContext(0x2000);
        gc->SetRenderBlendOp(0x20000);
    }
    ++RomScreens;

    Mtx44 ortho;
    // Gives pixel coordinates with y running down from the top; the quads' z of -0.05 lies between
    // the near and far planes at 0 and 1.
    C_MTXOrtho(ortho, 0.0f, H, 0.0f, W, 0.0f, 1.0f);
    GXScreenQuadsBegin(static_cast<u32>(W), static_cast<u32>(H), ortho, kRomFormat, true);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXInvalidateVtxCache();
    // The font's memory is allocated anew on each call, so the texture cache could hold texels
    // from what was there before.
    GXInvalidateTexAll();
    // The black screen, drawn with the graphics library like the cells (the renderer's own quads
    // may reach the picture after them): the vertex colour alone.
    // No texture map: the one last loaded may be a sheet of an earlier frame's font, freed since.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // With the first three inputs zero, the stage outputs the fourth, the vertex colour.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXBegin(GX_QUADS, kRomFormat, 4);
    GXPosition3f32(0.0f, 0.0f, -0.05f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(W, 0.0f, -0.05f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(W, H, -0.05f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(0.0f, H, -0.05f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // The stage now multiplies the texture by the vertex colour, as the glyphs need; DrawCell's
    // 128 dims a white texel to about half.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);

    for (const char* p = text; *p;) {
        const char* e = p;
        while (*e && *e != '~' && *e != '\n') ++e;
        if (e > p) {
            char line[PERMANENT_TEXT_BUFFER];
            // A line longer than the buffer is cut to leave room for the terminator.
            const s32 n = static_cast<s32>(e - p) < PERMANENT_TEXT_BUFFER - 1 ? static_cast<s32>(e - p) : PERMANENT_TEXT_BUFFER - 1;
            std::memcpy(line, p, static_cast<size_t>(n));
            line[n] = '\0';
            s32 width = 0;
            // The line is measured before it is drawn because centring needs its full width. A
            // null or unmoved pointer from the font call ends the loop, which would otherwise
            // never finish.
            for (const char* q = line; *q;) {
                int32_t adv = 0;
                const char* next = OSGetFontWidth(q, &adv);
                if (!next || next == q) break;
                width += adv;
                q = next;
            }
            s32 penX = static_cast<s32>(W / 2.0f - static_cast<f32>(width) / 2.0f);
            for (const char* q = line; *q;) {
                void* image = nullptr;
                int32_t sx = 0, sy = 0, adv = 0;
                const char* next = OSGetFontTexture(q, &image, &sx, &sy, &adv);
                if (!next || next == q) break;
                // Set up for each character, since the font call gives the sheet image anew each
                // time and two characters may lie on different sheets.
                GXTexObj tex;
                GXInitTexObj(&tex, image, FontData->sheetWidth, FontData->sheetHeight, static_cast<GXTexFmt>(FontData->sheetFormat),
                             GX_CLAMP, GX_CLAMP, GX_FALSE);
                GXInitTexObjLOD(&tex, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
                GXLoadTexObj(&tex, GX_TEXMAP0);
                DrawCell(penX, static_cast<s32>(top), sx, sy);
                penX += adv;
                q = next;
            }
            top += 1.5f * static_cast<f32>(cellH);
        }
        p = *e ? e + 1 : e;
    }
    (void)cellW;
    GXScreenQuadsEnd();
    // Waits until the graphics processor has finished. It reads the glyph sheets from the font
    // buffer, so freeing the buffer earlier could spoil the picture.
    GXDrawDone();
    // The renderer's remembered states no longer match the graphics library's.
    if (GCRenderer_Z* gc = dynamic_cast<GCRenderer_Z*>(rdr)) gc->ForgetStates();
    FreeFontBuffer(FontData);
    // Cleared so that the next call allocates and initialises the font again.
    FontData = nullptr;
}

// Draws one glyph cell with its top left corner at (x, y), using the texture and stage set up by
// DrawDefaultError. s and t are texel positions, divided by the sheet size: a cell 24 wide at s 48
// on a 512-wide sheet spans u from 0.09375 to 0.140625.
void PermanentDraw::DrawCell(int x, int y, int s, int t) {
    if (!FontData) return;
    const f32 cw = FontData->cellWidth, ch = FontData->cellHeight;
    const f32 sw = FontData->sheetWidth, sh = FontData->sheetHeight;
    const f32 u0 = static_cast<f32>(s) / sw, v0 = static_cast<f32>(t) / sh;
    const f32 u1 = (static_cast<f32>(s) + cw) / sw, v1 = (static_cast<f32>(t) + ch) / sh;
    const f32 x0 = static_cast<f32>(x), y0 = static_cast<f32>(y);
    GXBegin(GX_QUADS, kRomFormat, 4);
    GXPosition3f32(x0, y0, -0.05f), GXColor4u8(128, 128, 128, 255), GXTexCoord2f32(u0, v0);
    GXPosition3f32(x0 + cw, y0, -0.05f), GXColor4u8(128, 128, 128, 255), GXTexCoord2f32(u1, v0);
    GXPosition3f32(x0 + cw, y0 + ch, -0.05f), GXColor4u8(128, 128, 128, 255), GXTexCoord2f32(u1, v1);
    GXPosition3f32(x0, y0 + ch, -0.05f), GXColor4u8(128, 128, 128, 255), GXTexCoord2f32(u0, v1);
    GXEnd();
    ++RomCells;
}

// ---- what the frame asks of the system ----

void PermanentDraw::DrawBan(const DrawInfo_Z& di) { DrawBanIcon(const_cast<DrawInfo_Z*>(&di)); }

s32 PermanentDraw::DiscError() { return GetHomeButtonMgrDiskError(); }

s32 PermanentDraw::MovieError() { return gData.MovieMgr ? static_cast<s32>(gData.MovieMgr->GetLastError()) : 0; }

s32 PermanentDraw::StreamError() { return gData.StreamMgr ? static_cast<s32>(gData.StreamMgr->GetError()) : 0; }

// Without a stream manager the answer is true, so Draw requests no retry.
bool PermanentDraw::StreamRetryAccepted() { return !gData.StreamMgr || gData.StreamMgr->IsRetryAllowed(); }

void PermanentDraw::RequestStreamRetry() {
    if (gData.StreamMgr) gData.StreamMgr->RequestRetry();
}

void PermanentDraw::RetryMovie() {
    if (gData.MovieMgr) gData.MovieMgr->Retry();
}

bool PermanentDraw::PauseProgram() { return ProgramPause(); }

void PermanentDraw::UnPauseProgram() { ProgramUnPause(); }

u32 PermanentDraw::MuteState() { return gData.SoundMgr ? gData.SoundMgr->GetMuteState() : 0; }

void PermanentDraw::SetMuteState(u32 bits) {
    if (gData.SoundMgr) gData.SoundMgr->SetMuteState(bits);
}

// Turns a missing text into an empty string, because callers pass the result to strlen and "%s".
const char* PermanentDraw::GameText(s32 id) {
    const char* t = TT(id);
    return t ? t : "";
}

// On false, time and length keep the caller's values. It can answer true with a null rtc; the
// caller then reads no messages but still advances its time.
bool PermanentDraw::PlayingMovie(f32& time, f32& length, const Rtc_Z*& rtc) {
    rtc = nullptr;
    Movie_Z* movies = gData.MovieMgr;
    if (!movies || !movies->IsPlaying()) return false;
    MovieManipulator_Z* movie = movies->GetMovie(nullptr);
    if (!movie) return false;
    time = movie->GetCurTime();
    length = movie->GetMaxTime();
    if (SystemDatas_Z* sys = gData.SystemDatas) rtc = dynamic_cast<const Rtc_Z*>(sys->GetSysRtcByObjectName(movie->GetObjectName()).GetPtr());
    return true;
}

f32 PermanentDraw::SubtitleTimeParam() { return ParameterValues[20]; }

// The 32-byte alignment is what GX requires of texture images, and the glyph sheets lie inside
// this buffer.
void* PermanentDraw::AllocFontBuffer(u32 bytes) { return Z_ALLOC_ALIGN(bytes, "ROM_FONT", 32); }

void PermanentDraw::FreeFontBuffer(void* p) {
    if (p) Z_Free(p);
}
