// BaseInGameDatas_G: the game's 2D overlay layer, a draw manipulator on the engine's HUD class
// InGameDatas_Z. It updates and draws a list of interface pages, carries the screen fades (to and
// from black or white, with the message owed to the agent that asked and the music volume they
// set), the cinema strips and the sepia tint, and the drawing primitives every screen uses: icons,
// the 34 nine-slice box kinds and pie parts. It also holds the 96 interface textures and the 12
// interface sounds, and the rectangle of the viewport it is active on.
//
// It is never made alone: the shared HUD, the per-player HUD and the menu manager derive from it
// (the class name "BaseInGameDatas_G" creates a plain InGameDatas_Z). Derived classes add their
// pages and then call Init. Pages are owned by the derived class; the layer never deletes one.
// Agents are held by handle: a message owed to an agent that is gone is skipped.
//
// Files: Game/Framework/BaseInGameDatasFramework_G.cpp (life cycle, update, draw, pages, sounds),
// Game/Framework/BaseInGameDatasFadeFramework_G.cpp (fades, strips, sepia), BaseInGameDatasDraw_G.cpp (primitives),
// BaseInGameDatasTables_G.cpp (the name and box tables), BaseInGameDatasText_G.cpp (text windows,
// the layout cache, the dialogue subtitle, times as text). Main thread only; nothing allocates per
// frame (draw records and layouts live on the caller's stack or in the four-entry cache).
#pragma once

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Interface/InterfacePage.h"
#include "Game/Interface/TEXTWINDOW.h"

class Fonts_Z;
class Renderer_Z;
class Viewport_Z;

DECLARE_HDL_Z(BaseInGameDatas_G, BaseObject_ZHdl);

// The layer's global flags: in-game windows shown (written by HideInGameWindows, read by no
// drawing of the layer).
extern u8 InterfaceWindowDraw;

constexpr s32 NB_INTERFACE_TEXTURES = 96;
constexpr s32 NB_INTERFACE_SOUNDS = 12;
constexpr s32 NB_BOX_KINDS = 34;
constexpr s32 NB_LAYOUT_CACHE = 4;

// The interface texture names (row = index used by the box kinds and the pages) and their ids.
extern const char* const STC_TextureNames[NB_INTERFACE_TEXTURES];
extern const Name_Z STC_TextureIds[NB_INTERFACE_TEXTURES];
// The interface sound names (row = sound id of ScriptManager_G::PlayMenuSound) and their folder.
extern const char* const arraySoundsName[NB_INTERFACE_SOUNDS];
constexpr const char* INTERFACE_SOUND_FOLDER = "DB:>SOUNDS>SFX>MENU>";

// Fade kinds.
constexpr u32 FADE_NONE = 0;
constexpr u32 FADE_FROM_BLACK = 1;
constexpr u32 FADE_TO_BLACK = 2;
constexpr u32 FADE_BLACK = 3;
constexpr u32 FADE_FROM_WHITE = 5;
constexpr u32 FADE_TO_WHITE = 6;
constexpr u32 FADE_WHITE = 7;
// Strip states.
constexpr u32 STRIP_CLOSED = 0;
constexpr u32 STRIP_OPENING = 1;
constexpr u32 STRIP_CLOSING = 2;
constexpr u32 STRIP_OPEN = 3;
// The fade delay while the fader is blocked.
constexpr f32 FADE_BLOCKED_DELAY = 1e12f;

// One textured icon.
struct ICONDRAW : COMMON_INFOS {
    const Viewport_Z* Vp = nullptr;
    Material_ZHdl Material;  // null: an untextured quad
    u32 Word = 0;            // not read by the drawing
    f32 Angle = 0.0f;        // radians; not 0: a rotated icon (no gradient, fill nor mirror)
    Color IconColor = Color(0.5f, 0.5f, 0.5f, 1.0f);  // the vertices' colour; its alpha is the icon's
    f32 UScale = 1.0f, VScale = 1.0f, UOffset = 0.0f, VOffset = 0.0f;
    u8 RotateTexture = 0, MirrorU = 0, MirrorV = 0, Gradient = 0, VerticalGradient = 0;
    Color GradientA = Color(0.5f, 0.5f, 0.5f, 1.0f), GradientB = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // Visible fraction of the width and height; outside [0, 1) the whole icon.
    f32 FillX = 1.1f, FillY = 1.1f;
    Vec2f UvTopLeft = Vec2f(0.0f, 0.0f), UvBottomRight = Vec2f(1.0f, 1.0f);
};

// One nine-slice box of a box kind.
struct BOXDRAW : COMMON_INFOS {
    const Viewport_Z* Vp = nullptr;
    s32 Kind = 4;  // row of ArrayBox; 0 no box
    u8 Flag1 = 0, Flag2 = 0, Flag3 = 0;  // choose the texture column
    f32 Fill = 1.0f;     // visible fraction of the width from the left
    f32 TopCut = 0.0f;   // fraction of the height, from the top, not drawn
    Color BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    f32 CornerScale = 1.0f;
};

// One part of a round gauge.
struct CAKEPARTDRAW {
    const Viewport_Z* Vp = nullptr;
    f32 CentreX = 0.0f, CentreY = 0.0f;
    f32 InnerRadius = 0.0f, OuterRadius = 0.0f;
    f32 YScale = 1.0f;  // multiplies every vertical offset from the centre
    s32 NbSegments = 0;
    f32 StartAngle = 0.0f, EndAngle = 0.0f;  // radians; 0 right, positive clockwise on the screen
    Color ColorA = Color(0.5f, 0.5f, 0.5f, 1.0f), ColorB = Color(0.5f, 0.5f, 0.5f, 1.0f);
    Material_ZHdl Material;
    f32 UvCentreU = 0.5f, UvCentreV = 0.5f, UvInnerRadius = 0.0f, UvOuterRadius = 0.5f;
    u8 RepeatTexture = 0, ParallelBand = 0, PolarMapping = 0;
};

// One box kind: the texture of each state column (-1 none), single-row (two caps and a middle),
// the texture's v extent, the corner factors and the text margins (pixels of a 640-wide screen).
struct BoxKind {
    s32 Textures[6];
    u8 SingleRow;
    f32 VExtent;
    f32 CornerW, CornerH;
    f32 MargeLeft, MargeRight, MargeTop, MargeBottom;
};
extern BoxKind ArrayBox[NB_BOX_KINDS];
extern const Name_Z BoxNames[NB_BOX_KINDS];
extern const char* const BoxNameTexts[NB_BOX_KINDS];
// The margin overrides the layer's Init applies to the box table.
void ApplyBoxMarginOverrides();

class BaseInGameDatas_G : public InGameDatas_Z {
public:
    BaseInGameDatas_G();
    ~BaseInGameDatas_G() override;

    // ---- life cycle ----
    // Registration, the shared resources, group 23, the box margins, fades and strips at rest, the
    // full-screen rectangle, clock 0, draw ratio 1, and InitPage on every page in list order.
    void Init() override;
    // Clock, sepia and the strip-bounded fade to rest, ResetPage on every page; a running fade and
    // the strips keep their state.
    void Reset() override;
    bool MarkHandles() override;
    // Resolves BigFontID and the interface textures still missing (rows found are kept).
    virtual void InitAfterSharedLoad();
    // Activates the layer on that renderer viewport (deactivating it first when it is active on
    // another one) and re-reads the viewport rectangle.
    virtual void ActivateDatas(s32 viewport);
    void Update(f32 dt) override;
    using InGameDatas_Z::Draw;
    void Draw(const Viewport_Z* vp) override;
    // True: the strips belong to the base drawing (the shared HUD draws them itself).
    virtual bool MustDrawStripInBaseClass() { return true; }

    // ---- pages ----
    void AddPage(InterfacePage* page);
    virtual void UpdateNeedToBeDrawn();
    s32 GetNbPages() const { return static_cast<s32>(Pages.GetSize()); }
    InterfacePage* GetPage(s32 i) const { return Pages[i]; }
    virtual void HideInGameWindows(bool hide);

    // ---- sounds ----
    void InitSounds();
    void MarkHandleSounds();
    // Interface sound n, null when out of range.
    Sound_ZHdl* GetMenuSound(s32 n) { return n >= 0 && n < NB_INTERFACE_SOUNDS ? &InterfaceSounds[n] : nullptr; }

    // ---- fades (Game/Framework/BaseInGameDatasFadeFramework_G.cpp) ----
    // Fades to black (to white with the white flag) over duration seconds; the agent, when it
    // resolves, gets msg with value as a timed message when the picture is expected covered.
    virtual void StartFadeToBlack(f32 duration, const BaseObject_ZHdl& agent, s32 msg, f32 value, bool restart,
                                  bool white, bool betweenStrips);
    // Reveals the picture from black (from white); the agent gets msg when the fade completes.
    virtual void StartFadeFromBlack(f32 duration, const BaseObject_ZHdl& agent, s32 msg, f32 value, bool restart,
                                    bool white, bool betweenStrips);
    virtual void SetBlackScreen();
    virtual void SetWhiteScreen();
    // No fade at once; sendPending delivers the message still owed.
    virtual void DisableFade(bool sendPending);
    virtual void SetBlockFader(bool block);
    bool IsBlackScreen() const { return FadeState != FADE_NONE && FadeLevel == 1.0f; }
    s32 GetFadeState() const { return static_cast<s32>(FadeState); }

    // ---- strips ----
    // Slides the strips in to size (a share of the viewport height each) over duration seconds;
    // ignored while opening or open. The agent gets msg when they are in place.
    virtual void StartStripOn(f32 duration, f32 size, const BaseObject_ZHdl& agent, s32 msg, u32 value);
    virtual void StartStripOn(f32 duration, f32 size) { StartStripOn(duration, size, BaseObject_ZHdl(), 0, 0); }
    // Slides them out from size over duration seconds.
    virtual void StartStripOff(f32 duration, f32 size, const BaseObject_ZHdl& agent, s32 msg, u32 value);
    // The framework's short form: duration time, from size (the present size when 0 or less).
    virtual void StartStripOff(s32 mode, f32 time, const BaseObject_ZHdl& agent, s32 msg, f32 size);
    void DrawStrip(const Viewport_Z* vp);

    // ---- sepia ----
    virtual void DrawSepiaFilter(const Viewport_Z* vp);
    virtual void StartSepiaFilter(f32 amount, f32 target);
    virtual void StopSepiaFilter(f32 amount, f32 target);
    // The logic agent's form: the same with whole numbers.
    virtual void StopSepiaFilter(s32 amount, s32 target) { StopSepiaFilter(f32(amount), f32(target)); }

    // ---- primitives (BaseInGameDatasDraw_G.cpp) ----
    void DrawIconInVp(ICONDRAW& icon);
    void DrawBox(BOXDRAW& box);
    void DrawOneBox(BOXDRAW& box);
    void GetBoxMargeText(BOXDRAW& box, f32& left, f32& right, f32& top, f32& bottom);
    void DrawCakePart(CAKEPARTDRAW& part);
    void DrawDebugWindow(Renderer_Z*, COMMON_INFOS&) {}
    // The column of a box kind the three state flags choose (with the -1 fallbacks).
    static s32 BoxTextureColumn(s32 kind, bool flag1, bool flag2, bool flag3);

    // ---- text windows and the dialogue subtitle (BaseInGameDatasText_G.cpp) ----
    // Lays out (or finds in the cache) and draws the window's text; a box kind draws the box and
    // moves the window's rectangle inwards by the kind's text margins. Sets drawn left and right.
    void DrawTextInWindow(const Viewport_Z* vp, TEXTWINDOW& window);
    // The layout of the window's text.
    void CalcSizeForTextInWindow(TEXTWINDOW& window, TEXTWINDOWSIZE& size);
    // Fits one line of text starting at byte start into maxWidth pixels: answers its width, sets
    // next (start when nothing fits), the size factor in effect at its end and the largest factor
    // of the line.
    s32 GetSubStringInfos(const char* text, u8 font, f32 scale, f32& sizeFactor, s32 maxWidth, s32 start, s32& next,
                          f32& lineSizeFactor);
    // The subtitle's window: 0.6 scale, centred both ways, the band 0.07-0.93 x 0.825-0.93 of the
    // viewport, the big font, white, no shadow, no scrolling.
    virtual void InitTextWindowForDialog(TEXTWINDOW* window, const char* text);
    // Shows the subtitle of Dialog's buffer from its start (the caller set the buffer and duration).
    virtual void StartDialog();
    // A time in seconds as text ("01:02:25", "2H#02:#02", ...) into out (capacity bytes with the
    // terminator); the seconds are clamped to [0, 359999.99], NaN counting as 0.
    static void GetTimeFromFloat(char* out, s32 capacity, f32 seconds, bool marks, bool colon, bool hundredths);
    // The loaded font of that index of the system data; null for 255 or an index past the list.
    static const Fonts_Z* FontOf(u8 id);

    // ---- the layer's state ----
    static u8 BigFontID;
    static u8 SmallFontID;

    DynPtrArray_Z<InterfacePage*, 4, 4> Pages;
    s32 LayoutCacheIndex = -1;
    TEXTWINDOWSIZE LayoutCache[NB_LAYOUT_CACHE];
    u8 HoldFadeWhileStreaming = 0;
    Material_ZHdl InterfaceTextures[NB_INTERFACE_TEXTURES];

    u32 FadeState = FADE_NONE;  // the fade kind
    f32 FadeHoldTime = 0.0f;    // the fade delay: counts down instead of the elapsed time; 1e12 blocked
    f32 FadeElapsed = 0.0f;
    f32 FadeDuration = 0.0f;
    f32 FadeLevel = 0.0f;       // 0 clear, 1 covered
    u8 FadeSkipNext = 1;
    bool FaderBlocked = false;
    u8 FadeBetweenStrips = 0;
    BaseObject_ZHdl FadeAgent;
    s32 FadeMsg = 0;
    f32 FadeMsgValue = 0.0f;

    f32 SepiaAmount = 0.0f;
    f32 SepiaTarget = 0.0f;

    u32 StripState = STRIP_CLOSED;
    f32 StripSize = 0.0f;  // share of the viewport height of each bar
    f32 StripTarget = 0.0f, StripTimer = 0.0f, StripDuration = 0.0f;
    u8 StripSkipNext = 1;
    BaseObject_ZHdl StripAgent;
    s32 StripMsg = 0;
    u32 StripMsgValue = 0;

    f32 Clock = 0.0f;
    f32 LastFrameTime = 0.0f;
    f32 DrawRatio = 1.0f;
    s32 VpX = 0, VpY = 0, VpW = 640, VpH = 480;
    Sound_ZHdl InterfaceSounds[NB_INTERFACE_SOUNDS];

    // The dialogue subtitle: shown while DialogShown; how many were started.
    bool DialogShown = false;
    Text_G Dialog;
    s32 DialogStarts = 0;

    // The automatic play-through is active (the shared HUD's tool keeps its state here).
    bool AutoCompletionActive = false;
    BaseObject_ZHdl OwnerAgent;  // the logic agent it serves

protected:
    // The game manager's fade volume (the music rule of the fades); tests record it.
    virtual void ApplyFadeVolume(f32 factor);
    // SetBlackScreen and SetWhiteScreen: the screen covered at once (fadingTo: the fade that owed a message).
    void SettleCoveredScreen(u32 fadingTo, u32 covered);
    // A streamed part of the level is loading.
    virtual bool IsStreaming();
    // The script manager has a main player (pages are updated only then).
    virtual bool HasMainPlayer();
    // The strips hide the interface of the logic agent's players.
    virtual void HideGameInterface();
    // A movie is playing.
    virtual bool IsMoviePlaying();
    // Advances the dialogue text; false when it is over.
    virtual bool UpdateDialogText(f32 dt);
    // Draws the dialogue subtitle's window.
    virtual void DrawDialogText(const Viewport_Z* vp) { DrawTextInWindow(vp, Dialog.Window); }
    // The volume follows the level when the rectangle is large and no cutscene plays.
    void FadeVolumeFollows();
    void ReadViewportRect(s32 viewport);
    void FadeStep(f32 dt);
    void StripStep(f32 dt);
    void SepiaStep(f32 dt);
    void DrawFadeQuad(const Viewport_Z* vp);
    // The renderer of a record's viewport (the main renderer when the record names none).
    static Renderer_Z* RendererOf(const Viewport_Z* vp);
    // A point of the viewport placed on the record's plane, in view space; false without the
    // first viewport's camera.
    bool PlaceOnPlane(const COMMON_INFOS& info, f32 x, f32 y, Vec3f& out) const;
    static void DeliverTo(BaseObject_Z* from, const BaseObject_ZHdl& agent, s32 msg, f32 value);
};
