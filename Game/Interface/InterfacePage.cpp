// The interface page: its items, its five states and their timings, the appear transitions, the
// border rule, the pick-up point and the segmented vertical gauge.
#include "Game/Interface/InterfacePage.h"

#include <algorithm>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/InGamePlayer_G.h"

// Runs a page's life on the screen: a state machine driven by UpdatePage, SetHided and TouchPage
// sets the appear factors, and these feed the page rectangle from which its items take their
// pixels. ChangeState is the common gate: it restarts StateTimer and refreshes the items, so a
// caller that wants another timer value must set it afterwards. GetMinAndMax and the CALC_MARGIN
// functions call each other, and the withMargins flag is what ends that recursion. The pick-up
// point and the gauge stand apart from the states.
f32 BorderMargin = 0.05f;

f32 InterfacePage::OwnerWidth() const { return Owner ? static_cast<f32>(Owner->VpW) : 640.0f; }
f32 InterfacePage::OwnerHeight() const { return Owner ? static_cast<f32>(Owner->VpH) : 480.0f; }

void InterfacePage::ResetPage() {
    if (State != PAGE_HIDDEN) ChangeState(PAGE_HIDDEN);
}

void InterfacePage::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    (void)layer;
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].DrawItem(vp);
}

void InterfacePage::ShutPage() {
    Items.Flush();
    CachedId = -1;
    CachedItem = nullptr;
}

s32 InterfacePage::AddItem(s32 id) {
    // The storage may move: the cache would point into the old one.
    CachedId = -1;
    // An id and pointer are dropped together, since GetItem trusts the pair without searching
    // again.
    CachedItem = nullptr;
    const s32 at = Items.Add();
    // When no slot could be added the count comes back unchanged, so a caller can detect failure
    // by comparing it with the count before.
    if (at < 0) return Items.GetSize();
    InterfaceItem& item = Items[at];
    item = InterfaceItem();
    item.Id = id;
    // Without this link the item's rectangle is all zeros and DrawItem returns at once.
    item.Page = this;
    return Items.GetSize();
}

InterfaceItem* InterfacePage::GetItem(s32 id) {
    if (CachedItem && id == CachedId) return CachedItem;
    // With duplicate ids the lowest index wins. A miss leaves the cache as it was, so the previous
    // item stays quick to find.
    for (s32 i = 0; i < Items.GetSize(); ++i)
        if (Items[i].Id == id) {
            CachedId = id;
            CachedItem = &Items[i];
            return CachedItem;
        }
    return nullptr;
}

void InterfacePage::ChangeState(INTERFACEPAGE_STATE state) {
    // Asking for the current state does not restart its timer, so repeated requests cannot hold a
    // transition at its start.
    if (state == State) return;
    if (state == PAGE_APPEARING || state == PAGE_SHOWN) ShownTime = 0.0f;
    // The factors go to their starting values before UpdateMinAndMax below, so the items' pixels
    // already match the start of the transition.
    if (state == PAGE_APPEARING) CalcAppearFactors(0.0f);
    State = state;
    StateTimer = 0.0f;
    UpdateMinAndMax();
}

void InterfacePage::CalcAppearFactors(f32 p) {
    // A type writes only its own factor and leaves the others alone. From the left with X 0.1 and
    // Width 0.2, p = 0 gives an offset of -0.3, which puts the right edge at 0 before margins; p =
    // 0.5 gives -0.15.
    switch (AppearType) {
        case APPEAR_FADE: AppearAlpha = p; break;
        // The floor keeps the page's scale above zero even at p = 0.
        case APPEAR_ZOOM: AppearScale = std::max(p, 0.05f); break;
        case APPEAR_FROM_LEFT: AppearOffsetX = -(1.0f - p) * (X + Width); break;
        case APPEAR_FROM_RIGHT: AppearOffsetX = (1.0f - p) * (1.0f - X); break;
        case APPEAR_FROM_TOP: AppearOffsetY = -(1.0f - p) * (Y + Height); break;
        case APPEAR_FROM_BOTTOM: AppearOffsetY = (1.0f - p) * (1.0f - Y); break;
        default: break;
    }
}

void InterfacePage::UpdateMinAndMax() {
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].UpdatePixelRect();
}

void InterfacePage::UpdatePage(f32 dt) {
    StateTimer += dt;
    ShownTime += dt;
    switch (State) {
        case PAGE_APPEARING:
            if (AppearTime > 0.0f) {
                // The clamp yields exactly 1 once the time is up, which is why the equality test
                // below works and the last step lands on the final placement.
                const f32 p = std::min(StateTimer / AppearTime, 1.0f);
                CalcAppearFactors(p);
                UpdateMinAndMax();
                if (p == 1.0f) ChangeState(PAGE_SHOWN);
            } else {
                // With no appear time the page jumps to its final factors; ChangeState then
                // refreshes the item pixels, so no separate call is needed.
                CalcAppearFactors(1.0f);
                ChangeState(PAGE_SHOWN);
            }
            break;
        case PAGE_SHOWN:
            // ShownTime counts from the last touch or the start of the appearance, not from
            // reaching this state. A MinimizeTime of 0 or less keeps the page up.
            if (MinimizeTime > 0.0f && ShownTime > MinimizeTime) ChangeState(PAGE_MINIMIZING);
            break;
        case PAGE_MINIMIZING:
            if (DisappearTime > 0.0f) {
                const f32 q = std::min(StateTimer / DisappearTime, 1.0f);
                // Disappearing plays the appear curve backwards: a quarter of the way through, the
                // factors are those of p = 0.75.
                CalcAppearFactors(1.0f - q);
                UpdateMinAndMax();
                if (q == 1.0f) ChangeState(PAGE_MINIMIZED);
            } else {
                ChangeState(PAGE_MINIMIZED);
            }
            break;
        default: break;
    }
    // Items advance after the state step, so an animation that rewrites an item's rectangle uses
    // this update's page placement.
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].UpdateItem(dt);
    PickupTimer += dt;
}

void InterfacePage::SetHided(bool hide, bool instant) {
    // A page without a minimize time has no minimizing phase here: hiding is immediate whatever
    // instant says, and showing works only from hidden.
    if (MinimizeTime <= 0.0f) {
        if (hide) {
            if (State != PAGE_HIDDEN) ChangeState(PAGE_HIDDEN);
        } else if (State == PAGE_HIDDEN) {
            ChangeState(PAGE_APPEARING);
        }
        return;
    }
    if (instant) {
        if (hide) {
            if (State == PAGE_APPEARING || State == PAGE_SHOWN || State == PAGE_MINIMIZING) ChangeState(PAGE_HIDDEN);
        } else if (State == PAGE_HIDDEN || State == PAGE_MINIMIZED) {
            ChangeState(PAGE_APPEARING);
        }
        return;
    }
    if (hide) {
        // The gradual hide ends in PAGE_MINIMIZED, not PAGE_HIDDEN. A gradual show does not wake a
        // minimized page; TouchPage or an instant show does.
        if (State == PAGE_APPEARING || State == PAGE_SHOWN) ChangeState(PAGE_MINIMIZING);
    } else if (State == PAGE_HIDDEN) {
        ChangeState(PAGE_APPEARING);
    }
}

void InterfacePage::TouchPage(bool wakeHidden) {
    ShownTime = 0.0f;
    if (State == PAGE_MINIMIZED || (State == PAGE_HIDDEN && wakeHidden)) {
        ChangeState(PAGE_APPEARING);
    } else if (State == PAGE_MINIMIZING) {
        if (DisappearTime > 0.0f && AppearTime > 0.0f) {
            const f32 q = StateTimer / DisappearTime;
            ChangeState(PAGE_APPEARING);
            // Turns round from the same point of the curve. With both times 0.25 and 0.1 elapsed,
            // q = 0.4 and the timer becomes 0.15, so p = 0.6 matches 1 - q. It must follow
            // ChangeState, which zeroes the timer.
            StateTimer = (1.0f - q) * AppearTime;
        } else {
            ChangeState(PAGE_SHOWN);
        }
    }
}

void InterfacePage::GetMinAndMax(f32& x1, f32& x2, f32& y1, f32& y2, bool screenUnits, bool withMargins) {
    // Scaling is about the centre of the offset rectangle, so a zooming page grows evenly on both
    // sides.
    const f32 cx = X + AppearOffsetX + Width / 2.0f, cy = Y + AppearOffsetY + Height / 2.0f;
    const f32 hw = AppearScale * Width / 2.0f, hh = AppearScale * Height / 2.0f;
    x1 = cx - hw, x2 = cx + hw, y1 = cy - hh, y2 = cy + hh;
    if (withMargins) {
        // The shift is worked out on the unmoved rectangle, so all four values move alike.
        const f32 l = x1, r = x2, t = y1, b = y2;
        x1 = CALC_MARGIN_POS_X(l), x2 = CALC_MARGIN_POS_X(r);
        y1 = CALC_MARGIN_POS_Y(t), y2 = CALC_MARGIN_POS_Y(b);
    }
    if (!screenUnits) {
        x1 *= OwnerWidth(), x2 *= OwnerWidth();
        y1 *= OwnerHeight(), y2 *= OwnerHeight();
    }
}

f32 InterfacePage::CALC_MARGIN_POS_X(f32 x) {
    f32 l, r, t, b;
    // The unmargined rectangle decides the shift, so a point moves with its page whatever its own
    // position. A left edge at 0 adds 0.05; a page from 0 to 1 meets both tests and stays in
    // place.
    GetMinAndMax(l, r, t, b, true, false);
    if (l < BorderMargin) x += BorderMargin;
    if (r > 1.0f - BorderMargin) x -= BorderMargin;
    return x;
}

f32 InterfacePage::CALC_MARGIN_POS_Y(f32 y) {
    f32 l, r, t, b;
    GetMinAndMax(l, r, t, b, true, false);
    if (t < BorderMargin) y += BorderMargin;
    if (b > 1.0f - BorderMargin) y -= BorderMargin;
    return y;
}

bool InterfacePage::ProjectToScreen(const Vec3f& worldPos, f32& sx, f32& sy) {
    InGamePlayer_G* hud = dynamic_cast<InGamePlayer_G*>(Owner);
    Player_G* player = hud ? dynamic_cast<Player_G*>(hud->Owner.GetPtr()) : nullptr;
    if (!player) return false;
    Game_Z* game = player->GetGame();
    // The player id selects the camera agent, while the viewport comes from a separate id; the two
    // need not be equal.
    const s32 cam = player->GetPlayerId();
    if (!game || cam < 0 || cam >= game->CameraAgents.GetSize()) return false;
    CameraAgent_Z* agent = game->CameraAgents[cam];
    CameraMove_G* move = agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    Renderer_Z* rdr = gData.MainRdr;
    const Viewport_Z* vp = rdr ? rdr->GetViewport(player->GetViewportId()) : nullptr;
    if (!move || !vp) return false;
    Vec2f screen(0.0f, 0.0f);
    f32 depth = 0.0f;
    if (!move->CAM_Get2DPos(vp, worldPos, screen, depth)) return false;
    sx = screen.x, sy = screen.y;
    return true;
}

void InterfacePage::StartPickupAnim(const Vec3f& worldPos) {
    f32 sx = 0.0f, sy = 0.0f;
    if (!ProjectToScreen(worldPos, sx, sy)) return;
    // Relative to the page's resting rectangle, without appear offset or scale: X 0.2, Width 0.4
    // and sx 0.3 give 0.25. A zero size gives 0 instead of a division by zero.
    PickupX = Width != 0.0f ? (sx - X) / Width : 0.0f;
    PickupY = Height != 0.0f ? (sy - Y) / Height : 0.0f;
    PickupTimer = 0.0f;
}

void InterfacePage::DrawVerticalJauge(Jauge_Parameter* g) {
    // A count below 1 draws nothing (and no share of it is worked out).
    if (!g || !g->Layer || g->NbSegments < 1 || !g->Materials) return;
    const f32 W = static_cast<f32>(g->Layer->VpW), H = static_cast<f32>(g->Layer->VpH);
    const f32 f = 1.0f / static_cast<f32>(g->NbSegments);
    f32 remaining = g->Value;
    // The strip starts at the top of the filled part and runs down. With 4 segments and Value 0.6
    // it starts at 0.4 of the height; two segments are full and the third gets FillY 0.1 / 0.25 =
    // 0.4.
    f32 top = g->Y + (1.0f - g->Value) * g->Height;
    remaining = std::min(remaining, 0.9999999f);
    for (s32 i = 0; remaining > 0.0f && i < g->NbSegments; ++i) {
        ICONDRAW icon;
        icon.X1 = g->X * W, icon.Y1 = top * H;
        icon.X2 = (g->X + g->Width) * W, icon.Y2 = (top + f * g->Height) * H;
        icon.Depth = 0.0505f;
        icon.Vp = g->Vp;
        icon.Material = g->Materials[i];
        icon.IconColor = COLOR_WHITE;
        icon.UvTopLeft = Vec2f(0.0f, 0.0f);
        icon.UvBottomRight = Vec2f(0.99999f, 0.99999f);
        icon.FillX = 1.1f;
        icon.FillY = remaining >= f ? 1.1f : remaining / f;
        g->Layer->DrawIconInVp(icon);
        remaining -= f;
        top += f * g->Height;
    }
}
