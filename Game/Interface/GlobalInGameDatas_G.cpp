// The shared HUD's life cycle and update, its countdown and its info-text page. What it asks of the
// main player, the level agent and the script manager, and its frame's draw, are in
// Game/Framework/GlobalInGameDatasFramework_G.cpp.
#include "Game/Interface/GlobalInGameDatas_G.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/Interface/InterfaceText_G.h"

// ---- the info-text page ----

void PageInfosText::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    Items.Flush();
    CachedId = -1;
    CachedItem = nullptr;
    // X 0.3 and Width 0.4 leave 0.3 on either side, and Y 0.8 with Height 0.2 ends at 1.0.
    X = 0.3f, Y = 0.8f, Width = 0.4f, Height = 0.2f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.5f;
    MinimizeTime = -1.0f;
    AddItem(1);
    AddItem(2);
    if (InterfaceItem* box = GetItem(1)) {
        box->X = 0.0f, box->Y = 0.0f, box->Width = 1.0f, box->Height = 1.0f;
        box->BoxStyle = 18;
        box->BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        box->Fill = 1.0f;
        box->CornerScale = 2.0f;
    }
    if (InterfaceItem* text = GetItem(2)) {
        text->X = 0.1f, text->Y = 0.22f, text->Width = 0.8f, text->Height = 0.6f;
        text->TextScale = 0.85f;
        text->HAlign = 1;
        text->TextColor = COLOR_WHITE;
    }
    TextId = -1;
    RemainingTime = -1.0f;
    PieceBuffer[0] = '\0';
    UpdateMinAndMax();
}

void PageInfosText::ResetPage() {
    InterfacePage::ResetPage();
    TextId = -1;
    // A negative remaining time marks the page as idle: NeedToBeDrawn then answers false, and
    // SetInfos accepts any id.
    RemainingTime = -1.0f;
}

void PageInfosText::ClearInfos() {
    TextId = -1;
    RemainingTime = -1.0f;
    SetHided(true, true);
}

void PageInfosText::ShowPiece(s32 piece) {
    CurPiece = piece;
    s32 n = PieceLengths[piece];
    // A piece of 300 bytes shows its first 255, which leaves room for the terminator. PieceLengths
    // keeps the full 300, so the timing of the pieces does not change.
    if (n > INFOS_PIECE_BUFFER - 1) n = INFOS_PIECE_BUFFER - 1;
    if (n < 0) n = 0;
    std::memcpy(PieceBuffer, Copy + PieceStarts[piece], static_cast<size_t>(n));
    PieceBuffer[n] = '\0';
}

void PageInfosText::SetInfos(s32 textId, f32 time, s32 unused) {
    (void)unused;
    // A time of 0 or less would divide by a zero duration in the piece step: nothing to show.
    if (!(time > 0.0f)) return;
    // The ids are compared only while time remains, so the same text can be shown again once it
    // has run out.
    if (RemainingTime > 0.0f) {
        if (TextId == textId) return;
        ClearInfos();
    }
    // A bounded copy: the table's text goes when the language changes while the box shows.
    const char* text = InterfaceText(textId);
    const size_t len = strnlen(text, INFOS_TEXT_COPY - 1);
    std::memcpy(Copy, text, len);
    Copy[len] = '\0';
    NbPieces = 1;
    PieceStarts[0] = 0;
    s32 start = 0;
    const s32 total = static_cast<s32>(len);
    // "AB*CDE" gives starts 0 and 3 and lengths 2 and 3. Once the eighth piece is opened the
    // search stops, and any further "*" stays in that piece as ordinary text.
    while (NbPieces < INFOS_MAX_PIECES) {
        const char* star = static_cast<const char*>(std::memchr(Copy + start, '*', static_cast<size_t>(total - start)));
        if (!star) break;
        const s32 at = static_cast<s32>(star - Copy);
        PieceLengths[NbPieces - 1] = at - start;
        start = at + 1;
        PieceStarts[NbPieces] = start;
        ++NbPieces;
    }
    // The last piece has no separator after it and takes the rest of the copy, which is empty when
    // the text ends in "*".
    PieceLengths[NbPieces - 1] = total - start;
    TotalLength = 0;
    for (s32 i = 0; i < NbPieces; ++i) {
        // Offsets leave the separators out, unlike PieceStarts: "AB*CDE" gives 0 and 2 with a
        // total of 5. UpdatePage compares against these, while ShowPiece copies from the starts.
        PieceOffsets[i] = TotalLength;
        TotalLength += PieceLengths[i];
    }
    TextId = textId;
    RemainingTime = time;
    Duration = time;
    if (InterfaceItem* item = GetItem(2)) {
        item->TextInWindow = 1;
        item->VCenter = 1;
        item->HAlign = 1;
        // The item is given the buffer once; ShowPiece then changes the text by rewriting the
        // buffer's contents.
        item->Text = PieceBuffer;
        item->TextId = -1;
    }
    ShowPiece(0);
    SetHided(false, true);
}

void PageInfosText::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    RemainingTime -= dt;
    if (RemainingTime <= 0.0f) {
        ClearInfos();
        return;
    }
    if (Duration <= 0.0f) return;
    // k is the number of characters whose time has passed, rounded down. With pieces of 2 and 3
    // characters over 10 seconds, k reaches 3 at about 6 seconds, passes the offset 2 and brings
    // up the second piece. An update moves on by one piece at most, so after a long frame the
    // following updates catch up.
    const s32 k = static_cast<s32>((1.0f - RemainingTime / Duration) * static_cast<f32>(TotalLength));
    const s32 next = CurPiece + 1;
    if (next < NbPieces && k > PieceOffsets[next]) ShowPiece(next);
}

bool PageInfosText::NeedToBeDrawn() {
    // With an owner of another type the cast gives null, and the remaining time alone decides.
    GlobalInGameDatas_G* hud = dynamic_cast<GlobalInGameDatas_G*>(Owner);
    if (hud && hud->MainPlayerInterfaceOff()) return false;
    return RemainingTime > 0.0f && !(hud && hud->PlayerInteractionsFrozen());
}

// ---- the HUD ----

GlobalInGameDatas_G::~GlobalInGameDatas_G() = default;

void GlobalInGameDatas_G::Init() {
    // Emptied first, so that running Init again does not list InfosText twice. The page is a
    // member of this object, and Pages only points to it.
    Pages.Flush();
    AddPage(&InfosText);
    BaseInGameDatas_G::Init();
    FadeLevel = 1.0f;
    SetGroup(22);
    HoldFadeWhileStreaming = 1;
    InitSounds();
    CountDownRunning = false;
    AutoCompletion.Init(this);
    // The layer's own covering (not a fade a level or cutscene asked for).
    BaseInGameDatas_G::StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    // A fade of no duration is black at once: held black (no fade is running toward it).
    FadeState = FADE_BLACK;
}

bool GlobalInGameDatas_G::MarkHandles() { return BaseInGameDatas_G::MarkHandles(); }

void GlobalInGameDatas_G::ActivateDatas(s32 viewport) {
    BaseInGameDatas_G::ActivateDatas(viewport);
    ReadViewportRect(viewport);
}

void GlobalInGameDatas_G::StartCountDown(f32 duration) {
    if (CountDownRunning) return;
    CountDownRunning = true;
    CountDownLeft = duration;
    CountDownTotal = duration;
    // One above, so that the first whole second already counts as a change.
    CountDownPrevious = duration + 1.0f;
}

void GlobalInGameDatas_G::Update(f32 dt) {
    AutoCompletion.Update(dt);
    if (CountDownRunning) {
        // A countdown of 4 seconds plays sounds 6, 7, 8 and 9 as the whole part becomes 3, 2, 1
        // and 0. One of 3 seconds starts at sound 7, because its first update already leaves less
        // than 3. The cast rounds toward zero, so ending slightly below 0 still reads as 0 and
        // plays nothing more.
        CountDownLeft -= dt;
        if (CountDownLeft < 0.0f) CountDownRunning = false;
        const s32 before = static_cast<s32>(CountDownPrevious);
        const s32 now = static_cast<s32>(CountDownLeft);
        if (before != now && now <= 3) PlayInterfaceSound(9 - now);
        CountDownPrevious = CountDownLeft;
    }
    BaseInGameDatas_G::Update(dt);
}

void GlobalInGameDatas_G::CountDownText(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    // Tested before the whole seconds are printed, so "0" never appears; 3.7 left prints "3".
    if (CountDownLeft < 1.0f) std::snprintf(out, static_cast<size_t>(capacity), "Go !");
    else std::snprintf(out, static_cast<size_t>(capacity), "%d", static_cast<s32>(CountDownLeft));
}

f32 GlobalInGameDatas_G::CountDownSwell() const {
    // With 2.5 seconds left the fraction is 0.5 and the swell is 1; with 2.1 or 2.9 left it is
    // about 0.56. The root makes the number grow fast and stay large for most of the second. A
    // negative fraction gives 0 instead of reaching the root.
    const f32 fr = CountDownLeft - static_cast<f32>(static_cast<s32>(CountDownLeft));
    const f32 s = std::sin(3.14159265f * fr);
    return s > 0.0f ? std::sqrt(s) : 0.0f;
}

void GlobalInGameDatas_G::Draw(const Viewport_Z* vp) {
    if (!IsActive()) {
        DrawAutoCompletion(vp);
        return;
    }
    // During a movie the base alone (the engine items and the dialogue text).
    if (IsMoviePlaying()) {
        DrawBase(vp);
        return;
    }
    DrawSpeedText(vp);
    // Visibility is decided anew on each full draw and must be settled before DrawBase. During a
    // movie or while inactive this loop is not reached, and the pages keep their last state.
    for (s32 i = 0; i < GetNbPages(); ++i) Pages[i]->SetHided(!Pages[i]->NeedToBeDrawn(), false);
    // The strips are drawn from here because MustDrawStripInBaseClass answers false; this is what
    // lets the debug flag keep them out.
    if (!NoStripsDebug()) DrawStrips(vp);
    DrawBase(vp);
    if (CountDownRunning) DrawCountDown(vp);
    DrawAutoCompletion(vp);
}

void GlobalInGameDatas_G::DrawStrips(const Viewport_Z* vp) { DrawStrip(vp); }

void GlobalInGameDatas_G::DrawSpeedText(const Viewport_Z* vp) {
    f32 speed = 0.0f;
    Vec3f pos(0.0f, 0.0f, 0.0f);
    if (!MainPlayerSpeed(speed, pos)) return;
    char text[128];
    // The buffer bounds the line: very large values are cut at 127 characters.
    std::snprintf(text, sizeof text, "Spd %f~Pos %0.1f %0.1f %0.1f", static_cast<double>(speed),
                  static_cast<double>(pos.x), static_cast<double>(pos.y), static_cast<double>(pos.z));
    TEXTWINDOW w;
    const f32 W = static_cast<f32>(VpW), H = static_cast<f32>(VpH);
    // For a viewport of 640 by 480 the window spans 64 to 576 across and 24 to 144 down.
    w.X1 = 0.1f * W, w.X2 = 0.9f * W, w.Y1 = 0.05f * H, w.Y2 = 0.3f * H;
    w.Depth = OVERLAY_DEPTH;
    w.Id = -1;
    w.Text = text;
    w.Scale = 1.0f;
    w.HAlign = 1;
    w.TopColor = w.BottomColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    w.Shadow = 1;
    w.ShadowColor = COLOR_BLACK;
    DrawTextInWindow(vp, w);
}

void GlobalInGameDatas_G::DrawCountDown(const Viewport_Z* vp) {
    const f32 k = CountDownSwell();
    // At a second's edge the number has no size: nothing to lay out.
    if (!(k > 0.0f)) return;
    char text[16];
    CountDownText(text, sizeof text);
    TEXTWINDOW w;
    const f32 W = static_cast<f32>(VpW), H = static_cast<f32>(VpH);
    // The top edge rises as the number grows: at a height of 480 it goes from 192 near no swell to
    // 156 at full swell, where the scale reaches 3. The other three edges stay put.
    w.X1 = 0.3f * W, w.X2 = 0.7f * W, w.Y1 = (0.4f - 0.075f * k) * H, w.Y2 = 0.8f * H;
    w.Depth = OVERLAY_DEPTH;
    w.Id = -1;
    w.Text = text;
    w.Scale = 3.0f * k;
    w.HAlign = 1;
    w.TopColor = w.BottomColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    w.Shadow = 1;
    w.ShadowColor = COLOR_BLACK;
    DrawTextInWindow(vp, w);
}
