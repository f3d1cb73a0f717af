// The wire-connect page: prompts beside the buttons, the pointer test and the cursor.
#include "Game/Interface/PageWireConnect.h"

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/HudStations_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PagePointer_G.h"

namespace {
// Draws the button prompts, the ring round the expected button and the pointer's cursor, and tells
// the station which button is pointed at. The station supplies actions, materials and the pointer
// on each draw, while the page keeps the world positions and the flash after a press.
// DrawInterfacePage projects PromptPos for the prompts and passes KeyPos to the shared hit test,
// so the two arrays can differ. The flash needs UpdateWIICursor to be called with the elapsed
// time, since UpdatePage doesn't do it.
constexpr Color kWireExpected(0.0f, 0.75f, 0.0f, 1.0f);
constexpr Color kWireCursor(0.5f, 0.5f, 0.5f, 1.0f);
constexpr Color kWireWrong(0.5f, 0.0f, 0.0f, 1.0f);
constexpr Color kWireRight(0.0f, 0.5f, 0.0f, 1.0f);
constexpr f32 kWireUvEnd = 0.99999f;

// The page's projection for the shared hit test (a test may replace it).
bool WireProject(void* page, const Vec3f& world, f32& x, f32& y) {
    if (gPagePointerHooks.Project) return gPagePointerHooks.Project(page, world, x, y);
    // The void pointer must come from a PageWireConnect pointer, as it does in DrawInterfacePage,
    // for this cast back to be valid.
    InGamePlayer_G* hud = page ? HudOf(static_cast<PageWireConnect*>(page)->Owner) : nullptr;
    return hud && hud->HudProjectMain(world, x, y);
}
}  // namespace

void PageWireConnect::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    // Nothing but the base page is drawn until Enabled is set from outside.
    Enabled = false;
    for (s32 i = 0; i < WIRECONNECT_NB_KEYS; ++i) PromptPos[i] = KeyPos[i] = VEC3F_NULL, DrawnPrompt[i] = -1;
    WrongChoice = RightChoice = false;
    FlashTimer = 0.0f;
    UpdateMinAndMax();
}

bool PageWireConnect::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_WIRECONNECT);
}

void PageWireConnect::SetKey3DMousePos(long i, const Vec3f& position) {
    // Stores into KeyPos alone, the array behind the pointer test; prompts are placed from
    // PromptPos.
    if (i >= 0 && i < WIRECONNECT_NB_KEYS) KeyPos[i] = position;
}

void PageWireConnect::SetWIICursorWrongChoice() {
    // Each setter clears the other flag, so at most one colour applies, and a new press restarts
    // the full flash time.
    WrongChoice = true, RightChoice = false;
    FlashTimer = WIRECONNECT_FLASH_TIME;
}

void PageWireConnect::SetWIICursorCorrectChoice() {
    RightChoice = true, WrongChoice = false;
    FlashTimer = WIRECONNECT_FLASH_TIME;
}

void PageWireConnect::UpdateWIICursor(f32 dt) {
    if (!WrongChoice && !RightChoice) return;
    FlashTimer -= dt;
    // With steps of 1/60 s the 0.25 s flash lasts about 15 updates.
    if (FlashTimer <= 0.0f) WrongChoice = RightChoice = false;
}

void PageWireConnect::DrawCursor(const Viewport_Z* vp, WireConnectHudStation& station, f32 x, f32 y, bool hovered) {
    // Half the side in pixels: on a 640 by 480 screen a hovering pointer at (0.5, 0.5) gives a
    // square from (304, 224) to (336, 256).
    const f32 half = hovered ? 16.0f : 8.0f;
    const f32 cx = x * OwnerWidth(), cy = y * OwnerHeight();
    ICONDRAW icon;
    icon.Vp = vp;
    icon.Material = station.GetCursorMaterial();
    icon.X1 = cx - half, icon.Y1 = cy - half, icon.X2 = cx + half, icon.Y2 = cy + half;
    icon.IconColor = WrongChoice ? kWireWrong : (RightChoice ? kWireRight : kWireCursor);
    icon.UvTopLeft = Vec2f(0.0f, 0.0f), icon.UvBottomRight = Vec2f(kWireUvEnd, kWireUvEnd);
    icon.Depth = CAKE_DEPTH;
    if (icon.Material.GetPtr()) HudOf(Owner)->HudDrawIcon(icon);
}

void PageWireConnect::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    // Cleared before the early returns, so an inactive or disabled page reports no prompts from an
    // earlier draw.
    for (s32& d : DrawnPrompt) d = -1;
    InGamePlayer_G* hud = HudOf(Owner);
    WireConnectHudStation* station = hud && hud->HudMissionActive(MISSION_TYPE_WIRECONNECT) ? hud->HudWireConnect() : nullptr;
    if (!station) return;
    // Also reset before the Enabled test, so a disabled page leaves no button hovered.
    station->SetHoveredButton(-1);
    // These values lie outside the 0 to 1 range, so the cursor stays hidden if the station leaves
    // them unchanged.
    f32 px = -1.0f, py = -1.0f;
    station->GetPointer(px, py);
    if (!Enabled) return;
    const f32 w = OwnerWidth(), h = OwnerHeight();
    bool hovered = false;
    for (s32 i = 0; i < WIRECONNECT_NB_KEYS; ++i) {
        const s32 action = station->GetWantedAction(i);
        f32 sx = 0.0f, sy = 0.0f;
        // An action of -1 means no prompt, and a button whose position can't be projected is
        // skipped too, along with its ring.
        if (action != -1 && hud->HudProjectMain(PromptPos[i], sx, sy)) {
            const f32 cx = sx * w, cy = sy * h;
            TEXTWINDOW t;
            t.X1 = cx - 32.0f, t.Y1 = cy - 32.0f, t.X2 = cx + 32.0f, t.Y2 = cy + 32.0f;
            t.Text = TT(WIRECONNECT_PROMPT_TEXT + action);
            t.Scale = 1.0f;
            t.HAlign = 1, t.VCenter = 1;
            t.TopColor = t.BottomColor = COLOR_WHITE;
            hud->HudDrawTextWindow(vp, t);
            DrawnPrompt[i] = WIRECONNECT_PROMPT_TEXT + action;
            if (i == station->GetExpectedButton()) {
                ICONDRAW icon;
                icon.Vp = vp;
                icon.Material = station->GetExpectedMaterial();
                icon.X1 = cx - 48.0f, icon.Y1 = cy - 48.0f, icon.X2 = cx + 48.0f, icon.Y2 = cy + 48.0f;
                icon.IconColor = kWireExpected;
                icon.UvTopLeft = Vec2f(0.0f, 0.0f), icon.UvBottomRight = Vec2f(kWireUvEnd, kWireUvEnd);
                icon.Depth = CAKE_DEPTH;
                if (icon.Material.GetPtr()) hud->HudDrawIcon(icon);
            }
        }
    }
    // The pointer test: the later button within reach of the pointer wins.
    const s32 pointed = gPagePointerHooks.HitTest
                            ? gPagePointerHooks.HitTest(KeyPos, KeyPos, WIRECONNECT_NB_KEYS, px, py, false, &WireProject, this)
                            : -1;
    if (pointed >= 0) {
        station->SetHoveredButton(pointed);
        hovered = true;
    }
    // The cursor is drawn last, over the prompts, and after the hit test because its size depends
    // on the result.
    if (px >= 0.0f && px <= 1.0f && py >= 0.0f && py <= 1.0f) DrawCursor(vp, *station, px, py, hovered);
}
