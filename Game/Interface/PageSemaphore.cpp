// The semaphore page: layout, keys, the cursor's flashes, the hit test and the signal.
#include "Game/Interface/PageSemaphore.h"

#include <cmath>
#include <cstdio>

#include "Game/Interface/HudStations_G.h"
#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Shows the semaphore station's signal and arm icons, and works out which key the pointer is over.
// The station fills the key positions, text and arms through the setters; the draw projects the
// keys with the main camera, writes the hovered key back to the station and then draws the cursor.
// Hit testing therefore happens only when the page is drawn. Pointer and projected keys are
// compared in fractions of the viewport and turned into pixels only for drawing. The choice flags
// and CursorTimer decide the cursor's colour.
constexpr Color kSemaSignal(0.0f, 0.75f, 0.0f, 1.0f);
constexpr Color kSemaCursor(0.5f, 0.5f, 0.5f, 1.0f);
constexpr Color kSemaWrong(0.5f, 0.0f, 0.0f, 1.0f);
constexpr Color kSemaRight(0.0f, 0.5f, 0.0f, 1.0f);
constexpr f32 kSemaUvEnd = 0.99999f;

// A key at the world origin counts as unset, which is the value InitPage gives them all, so a real
// key placed there could not be hovered.
bool SemaKeySet(const Vec3f& k) {
    return std::fabs(k.x) >= 0.000001f || std::fabs(k.y) >= 0.000001f || std::fabs(k.z) >= 0.000001f;
}
}  // namespace

void PageSemaphore::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    struct Slot {
        s32 id;
        f32 x, y, w, h;
    } const slots[] = {{1, 0.75f, 0.075f, 0.1f, 0.15f}, {2, 0.85f, 0.075f, 0.1f, 0.15f}, {4, 0.775f, 0.085f, 0.15f, 0.17f}};
    for (const Slot& s : slots) {
        AddItem(s.id);
        InterfaceItem* it = GetItem(s.id);
        it->X = s.x, it->Y = s.y, it->Width = s.w, it->Height = s.h;
    }
    // Item 4 shows the signal text the station writes; items 1 and 2 its arm icons.
    if (InterfaceItem* text = GetItem(4)) text->Text = SignalText, text->TextScale = 1.0f, text->HAlign = 1;
    NextSignalA = NextSignalB = 0;
    RemainingTime = 0.0f;
    SignalText[0] = '\0';
    Ready = 0;
    for (Vec3f& k : Keys) k = VEC3F_NULL;
    WrongChoice = RightChoice = 0;
    CursorTimer = 0.0f;
    // Null handles clear the arms and hide items 1 and 2; this has to come after the items are
    // added.
    SetArms(Material_ZHdl(), Material_ZHdl());
    UpdateMinAndMax();
}

void PageSemaphore::SetArms(const Material_ZHdl& armA, const Material_ZHdl& armB) {
    ArmA = armA, ArmB = armB;
    const Material_ZHdl* arms[2] = {&ArmA, &ArmB};
    for (s32 i = 0; i < 2; ++i)
        if (InterfaceItem* it = GetItem(1 + i)) {
            it->Material = *arms[i];
            it->Hidden = arms[i]->GetPtr() ? 0 : 1;
        }
}

void PageSemaphore::SetSignalText(const char* text) { std::snprintf(SignalText, sizeof SignalText, "%s", text ? text : ""); }

void PageSemaphore::SetKey3DMousePos(long key, const Vec3f& position) {
    if (key >= 0 && key < SEMAPHORE_NB_KEYS) Keys[key] = position;
}

void PageSemaphore::SetWIICursorWrongChoice() {
    // The two flags exclude each other: the latest choice replaces the other and restarts the
    // timer.
    WrongChoice = 1, RightChoice = 0;
    CursorTimer = SEMAPHORE_FLASH_TIME;
}

void PageSemaphore::SetWIICursorCorrectChoice() {
    RightChoice = 1, WrongChoice = 0;
    CursorTimer = SEMAPHORE_FLASH_TIME;
}

// UpdatePage does not call this, so whoever sets a choice must also step the flash, or the cursor
// keeps its colour.
void PageSemaphore::UpdateWIICursor(f32 dt) {
    if (!WrongChoice && !RightChoice) return;
    CursorTimer -= dt;
    if (CursorTimer <= 0.0f) WrongChoice = RightChoice = 0;
}

void PageSemaphore::UpdatePage(f32 dt) { InterfacePage::UpdatePage(dt); }

bool PageSemaphore::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud || !hud->HudMissionActive(MISSION_TYPE_SEMAPHORE)) return false;
    SemaphoreHudStation* station = hud->HudSemaphore();
    // With the mission active but no station to ask, the page is shown; with one, it waits until
    // the preload value is -1.
    return !station || station->GetPreloadWait() == -1;
}

// Draws a 96 pixel icon inside a 128 pixel text window, both centred on the point. A null material
// drops the icon but not the text. The HUD is used unchecked, so the caller must have tested it.
void PageSemaphore::DrawSignal(const Viewport_Z* vp, SemaphoreHudStation& station, f32 px, f32 py) {
    InGamePlayer_G* hud = HudOf(Owner);
    if (SignalText[0]) {
        ICONDRAW icon;
        icon.Vp = vp;
        icon.Material = station.GetSignalMaterial();
        icon.X1 = px - 48.0f, icon.Y1 = py - 48.0f, icon.X2 = px + 48.0f, icon.Y2 = py + 48.0f;
        icon.IconColor = kSemaSignal;
        icon.UvTopLeft = Vec2f(0.0f, 0.0f), icon.UvBottomRight = Vec2f(kSemaUvEnd, kSemaUvEnd);
        icon.Depth = CAKE_DEPTH;
        if (icon.Material.GetPtr()) hud->HudDrawIcon(icon);
    }
    TEXTWINDOW w;
    w.X1 = px - 64.0f, w.Y1 = py - 64.0f, w.X2 = px + 64.0f, w.Y2 = py + 64.0f;
    w.Text = SignalText;
    w.Scale = 1.5f;
    w.HAlign = 1, w.VCenter = 1;
    w.TopColor = w.BottomColor = COLOR_WHITE;
    w.Shadow = 0;
    hud->HudDrawTextWindow(vp, w);
}

void PageSemaphore::DrawCursor(const Viewport_Z* vp, SemaphoreHudStation& station, f32 x, f32 y, bool hovered) {
    const f32 half = hovered ? 16.0f : 8.0f;
    // The pointer fraction becomes pixels here: 0.5 on a 640 wide owner is 320, and a hovered
    // cursor then spans 304 to 336.
    const f32 cx = x * OwnerWidth(), cy = y * OwnerHeight();
    ICONDRAW icon;
    icon.Vp = vp;
    icon.Material = station.GetCursorMaterial();
    icon.X1 = cx - half, icon.Y1 = cy - half, icon.X2 = cx + half, icon.Y2 = cy + half;
    icon.IconColor = RightChoice ? kSemaRight : (WrongChoice ? kSemaWrong : kSemaCursor);
    icon.UvTopLeft = Vec2f(0.0f, 0.0f), icon.UvBottomRight = Vec2f(kSemaUvEnd, kSemaUvEnd);
    icon.Depth = CAKE_DEPTH;
    HudOf(Owner)->HudDrawIcon(icon);
}

void PageSemaphore::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    InGamePlayer_G* hud = HudOf(Owner);
    SemaphoreHudStation* station = hud && hud->HudMissionActive(MISSION_TYPE_SEMAPHORE) ? hud->HudSemaphore() : nullptr;
    if (!station) return;
    // Cleared before the test, so a key hovered in the last draw does not linger once the pointer
    // leaves it.
    station->SetHoveredKey(-1);
    f32 px = -1.0f, py = -1.0f;
    station->GetPointer(px, py);
    // The signal: only where the station gives a key of 0 to 7 that projects in front of the camera.
    s32 signal = -1;
    f32 sx = 0.0f, sy = 0.0f;
    // The range check must stay ahead of the projection, which indexes Keys with the signal.
    if (station->GetSignalKey(signal) && signal >= 0 && signal < SEMAPHORE_NB_KEYS && hud->HudProjectMain(Keys[signal], sx, sy))
        DrawSignal(vp, *station, sx * OwnerWidth(), sy * OwnerHeight());
    // The hit test does not clip to the screen: an off-screen pointer still hovers a key near it.
    bool hovered = false;
    for (s32 k = 0; k < SEMAPHORE_NB_KEYS; ++k) {
        if (!SemaKeySet(Keys[k])) continue;
        f32 kx = 0.0f, ky = 0.0f;
        if (!hud->HudProjectMain(Keys[k], kx, ky)) continue;
        // The box is inclusive and measured per axis. With the pointer at (0.50, 0.50), a key at
        // (0.55, 0.46) is hit and one at (0.57, 0.50) is not. An empty signal text disables
        // hovering altogether.
        if (std::fabs(px - kx) <= SEMAPHORE_HOVER_RANGE && std::fabs(py - ky) <= SEMAPHORE_HOVER_RANGE && SignalText[0]) {
            station->SetHoveredKey(k);
            hovered = true;
        }
    }
    // The starting value of -1 lies outside this range, so no cursor is drawn unless the station
    // supplies a point on the screen.
    if (px >= 0.0f && px <= 1.0f && py >= 0.0f && py <= 1.0f) DrawCursor(vp, *station, px, py, hovered);
}
