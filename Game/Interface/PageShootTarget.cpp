// The shooting station's slots and overlay.
#include "Game/Interface/PageShootTarget.h"

#include "Game/Interface/HudStations_G.h"
#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Shows the shooting station's row of targets and an optional overlay picture. Each slot is three
// stacked items: a frame, the target and a done mark. UpdatePage reads the station's target number
// and sets the materials, tints and hidden flags from it; the draw then walks the items itself
// instead of calling the base page's draw, so that it can leave some out. The overlay comes last,
// on top of the panel and slots.
constexpr Color kShootGrey(0.0f, 0.0f, 0.0f, 0.75f);
constexpr Color kShootPlain(1.0f, 1.0f, 1.0f, 1.0f);

void ShootPlace(InterfaceItem* it, f32 x, f32 y, f32 w, f32 h, bool hidden) {
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->TextureIndex = 0;
    it->Hidden = hidden ? 1 : 0;
}
}  // namespace

void PageShootTarget::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(6);
    AddItem(17);
    // The id ranges start at 18, 23 and 28, five apart, so more than five slots would make ids
    // collide. Within a slot the frame is added first and the done mark last, so the mark is drawn
    // over the target.
    for (s32 i = 0; i < SHOOTTARGET_NB_SLOTS; ++i) AddItem(18 + i), AddItem(23 + i), AddItem(28 + i);
    InterfaceItem* screen = GetItem(6);
    screen->X = screen->Y = 0.0f, screen->Width = screen->Height = 1.0f;
    InterfaceItem* panel = GetItem(17);
    panel->X = 0.235f, panel->Y = 0.8f, panel->Width = 0.53f, panel->Height = 0.16f;
    panel->BoxStyle = 16;
    panel->BoxColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
    panel->Fill = 1.0f;
    for (s32 i = 0; i < SHOOTTARGET_NB_SLOTS; ++i) {
        // Slots are 0.1008 apart: the first starts at 0.2608, the second at 0.3616. The frame
        // reaches 0.01 beyond the target on the left and right.
        const f32 x = 0.2608f + 0.1008f * static_cast<f32>(i);
        ShootPlace(GetItem(18 + i), x - 0.01f, 0.815f, 0.095f, 0.1267f, true);
        ShootPlace(GetItem(23 + i), x, 0.825f, 0.075f, 0.1f, false);
        ShootPlace(GetItem(28 + i), x, 0.825f, 0.075f, 0.1f, true);
    }
    Overlay = Material_ZHdl();
    OverlayX0 = OverlayY0 = 0.1f, OverlayX1 = OverlayY1 = 0.2f;
    UpdateMinAndMax();
}

void PageShootTarget::UpdatePage(f32 dt) {
    InGamePlayer_G* hud = HudOf(Owner);
    ShootTargetHudStation* m = hud && hud->HudMissionActive(MISSION_TYPE_SHOOTTARGET) ? hud->HudShootTarget() : nullptr;
    if (m) {
        // The number counts from 1. With n = 3, slots 0 and 1 are done, slot 2 is framed and later
        // ones are darkened; with n = 0 every slot is dark and none is framed.
        const s32 n = m->GetTargetNumber();
        for (s32 i = 0; i < SHOOTTARGET_NB_SLOTS; ++i) {
            InterfaceItem* target = GetItem(23 + i);
            InterfaceItem* frame = GetItem(18 + i);
            InterfaceItem* done = GetItem(28 + i);
            target->Material = m->GetListTargetMatByIndex(static_cast<u8>(i));
            target->Angle = 0.0f;
            target->IconColorA = target->IconColorB = i > n - 1 ? kShootGrey : kShootPlain;
            if (i == n - 1) {
                frame->Hidden = 0;
                frame->Material = m->GetFrameMaterial();
            } else if (i < n - 1) {
                frame->Hidden = 1;
                // This method never hides a done mark again; InitPage does that.
                done->Hidden = 0;
                done->Material = m->GetDoneMaterial();
            }
        }
    }
    InterfacePage::UpdatePage(dt);
}

void PageShootTarget::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    // A slot whose material does not resolve is not drawn (its texture row is only a placeholder).
    for (s32 i = 0; i < Items.GetSize(); ++i) {
        InterfaceItem& it = Items[i];
        // The screen and panel items have ids below 18 and are drawn without this check.
        if (it.Id >= 18 && !it.Material.GetPtr()) continue;
        it.DrawItem(vp);
    }
    (void)layer;
    InterfaceItem* screen = GetItem(6);
    InGamePlayer_G* hud = HudOf(Owner);
    if (!Overlay.GetPtr() || !screen || !hud) return;
    // The right and bottom edges serve as width and height, which holds because item 6 fills a
    // page that starts at 0. On a 640 wide screen the default overlay spans 64 to 128 across.
    const f32 w = screen->PixX2, h = screen->PixY2;
    ICONDRAW icon;
    icon.Vp = vp;
    icon.Material = Overlay;
    icon.X1 = OverlayX0 * w, icon.Y1 = OverlayY0 * h, icon.X2 = OverlayX1 * w, icon.Y2 = OverlayY1 * h;
    icon.IconColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    icon.Depth = CAKE_DEPTH;
    icon.UvTopLeft = Vec2f(0.0f, 0.0f), icon.UvBottomRight = Vec2f(1.0f, 1.0f);
    hud->HudDrawIcon(icon);
}

bool PageShootTarget::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_SHOOTTARGET);
}
