// The detection meter: layout, the intro curves, the alarm, the red pie and the watcher pointers.
#include "Game/Interface/PageHumanSight.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Quat.h"
#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Runs a short animation clock, SightTimer, from the moment the hero is detected and derives the
// whole meter from it and the current detection level. UpdatePage starts the clock and sounds the
// alarm, NeedToBeDrawn keeps the page up or rewinds the clock, and DrawInterfacePage computes
// sizes and opacities from the clock's time. The pies and pointers are drawn directly through the
// HUD, before the base page draws the items. Since a visibility query can reset the clock,
// NeedToBeDrawn is not a plain getter.
constexpr f32 kSightPi = 3.14159265358979f;
constexpr f32 kSightDeg = kSightPi / 180.0f;

// Centres a square of side s in the page: s = 0.6 gives a corner at 0.2, and s above 1 gives a
// negative corner, so the item overhangs the page evenly.
void SightSquare(InterfaceItem* item, f32 s) {
    item->X = item->Y = (1.0f - s) / 2.0f;
    item->Width = item->Height = s;
}

void SightPlace(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h, s32 icon) {
    page.AddItem(id);
    InterfaceItem* it = page.GetItem(id);
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->TextureIndex = icon;
    it->Angle = 0.0f;
}
}  // namespace

// Finds the first key later than t and interpolates from the one before it. At t = 0.3 that is
// halfway from 0.9 to 0.6, so 0.75; from 0.65 on the size rests at 0.37.
f32 PageHumanSight::ExclamationSize(f32 t) {
    static constexpr f32 keys[][2] = {{0.0f, 0.5f},  {0.2f, 0.9f}, {0.4f, 0.6f},
                                      {0.45f, 0.55f}, {0.5f, 0.7f}, {0.65f, 0.37f}};
    if (t <= 0.0f) return keys[0][1];
    for (u32 i = 1; i < sizeof(keys) / sizeof(keys[0]); ++i)
        if (t < keys[i][0]) {
            const f32 f = (t - keys[i - 1][0]) / (keys[i][0] - keys[i - 1][0]);
            return keys[i - 1][1] + f * (keys[i][1] - keys[i - 1][1]);
        }
    return 0.37f;
}

void PageHumanSight::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.8f, Y = 0.75f, Width = 0.2f, Height = 0.275f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    SightPlace(*this, 1, 0.2f, 0.2f, 0.6f, 0.6f, 83);
    SightPlace(*this, 2, 0.1f, 0.1f, 0.8f, 0.8f, 85);
    SightPlace(*this, 3, 0.1f, 0.1f, 0.8f, 0.8f, 84);
    SightPlace(*this, 4, 0.1f, 0.1f, 0.8f, 0.8f, 85);
    SightPlace(*this, 0, 0.27f, 0.27f, 0.46f, 0.46f, 84);
    SightTimer = 0.0f;
    LastDetection = 0.0f;
    UpdateMinAndMax();
}

void PageHumanSight::ChangeMaterial(const Material_ZHdl& material) {
    if (!material.IsValid()) return;
    if (InterfaceItem* it = GetItem(0)) it->Material = material, it->Angle = 0.0f;
}

void PageHumanSight::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState s;
    if (!hud || !hud->HudSight(s)) return;
    // With the clock at rest and nobody detecting the hero, the clock must not advance, or the
    // alarm would sound with nothing to report.
    if (SightTimer <= 0.0f && s.Detection <= 0.0f && !s.Seen) {
        NeedDraw = NeedToBeDrawn();
        return;
    }
    // Tested before dt is added, so the alarm goes with the start of the clock and stays silent
    // once the clock has moved on.
    if (SightTimer < 0.000001f) hud->HudSightAlarm();
    SightTimer += dt;
    NeedDraw = NeedToBeDrawn();
}

bool PageHumanSight::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState s;
    if (hud && hud->HudSight(s) && hud->HudNbPlayers() == 1) {
        // Leaves before the reset below, so the clock keeps its time while the page is hidden for
        // this reason.
        if (s.SeenByHuman) return false;
        // A sighting that ends at once still shows for the first 0.2 s of the intro.
        if (SightTimer > 0.0f && SightTimer < 0.2f) return true;
        if (s.Detection > 0.0f || s.Seen) return true;
    }
    // Rewinding here lets the next sighting play the intro and the alarm again.
    SightTimer = 0.0f;
    LastDetection = 0.0f;
    return false;
}

void PageHumanSight::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState s;
    if (!hud || !hud->HudSight(s)) return;
    const f32 t = SightTimer, L = s.Detection;
    const f32 size = ExclamationSize(t);
    if (InterfaceItem* pic = GetItem(0)) {
        if (t < 0.5f) {
            pic->Hidden = 1;
        } else {
            // The picture stays hidden for the first half second, then fades in over 0.15 s: t =
            // 0.575 gives an alpha of 0.5.
            const f32 alpha = t < 0.65f ? (t - 0.5f) / 0.15f : 1.0f;
            pic->Hidden = 0;
            pic->IconColorA = pic->IconColorB = Color(0.5f, 0.5f, 0.5f, alpha);
        }
    }
    InterfaceItem* ring = GetItem(1);
    if (ring && t > 0.0f) {
        // The ring swells with the mark but never shrinks below its resting 0.6: a mark of 0.9
        // gives 1.05, while the final 0.37 would give only 0.52.
        SightSquare(ring, std::max(size + 0.15f, 0.6f));
        ring->Hidden = 0;
        ring->UpdatePixelRect();
        const f32 w = ring->PixX2 - ring->PixX1, h = ring->PixY2 - ring->PixY1;
        CAKEPARTDRAW pie;
        pie.Vp = vp;
        pie.CentreX = (ring->PixX1 + ring->PixX2) / 2.0f, pie.CentreY = (ring->PixY1 + ring->PixY2) / 2.0f;
        pie.InnerRadius = 0.0f;
        pie.OuterRadius = w / 2.0f - 3.0f;
        pie.YScale = w != 0.0f ? h / w : 1.0f;
        pie.NbSegments = 32;
        pie.Material = layer ? layer->InterfaceTextures[1] : Material_ZHdl();
        // The factor 1.1 closes the red circle slightly before full detection, at about 0.91; a
        // level of 0.5 gives 198 degrees.
        const f32 red = 360.0f * std::min(1.1f * L, 1.0f);
        pie.StartAngle = -90.0f * kSightDeg, pie.EndAngle = (-90.0f + red) * kSightDeg;
        pie.ColorA = pie.ColorB = Color(0.3f, 0.0f, 0.0f, AppearAlpha);
        hud->HudDrawPie(pie);
        // The green pie starts where the red one ended and completes the turn, so the order of
        // these two assignments matters.
        pie.StartAngle = pie.EndAngle, pie.EndAngle = 270.0f * kSightDeg;
        pie.ColorA = pie.ColorB = Color(0.0f, 0.3f, 0.0f, AppearAlpha);
        hud->HudDrawPie(pie);
        Vec3f watchers[HUD_MAX_WATCHERS];
        const s32 n = hud->HudWatchers(watchers, HUD_MAX_WATCHERS);
        if (n > 0) {
            Vec3f dir(0.0f, 0.0f, 0.0f);
            // No camera, or one looking straight down: no heading, and none of the items.
            if (!hud->HudCameraDirection(dir) || std::sqrt(dir.x * dir.x + dir.z * dir.z) < 0.000001f) return;
            // Heading and watcher bearing both use atan2(x, -z), which is 0 along -z. Turning the
            // offsets by the heading makes the bearings relative to the camera.
            const f32 yaw = std::atan2(dir.x, -dir.z);
            const Quat q(yaw, Vec3f(0.0f, 1.0f, 0.0f));
            // The copy keeps the viewport, centre and segment count of the pie; the fields that
            // differ are replaced below.
            CAKEPARTDRAW arrow = pie;
            arrow.Material = layer ? layer->InterfaceTextures[86] : Material_ZHdl();
            arrow.ColorA = arrow.ColorB = Color(COLOR_WHITE.r, COLOR_WHITE.g, COLOR_WHITE.b, COLOR_WHITE.a * AppearAlpha);
            // The ring's edge lies at 0.5 w, so an inner radius of 0.54 w keeps the pointers
            // outside it.
            arrow.InnerRadius = 0.54f * w;
            arrow.OuterRadius = 0.74f * w - 2.0f;
            arrow.YScale = 1.0f;
            for (s32 i = 0; i < n; ++i) {
                const Vec3f d = q * (watchers[i] - s.HeroPos);
                const f32 a = std::atan2(d.x, -d.z);
                // Bearing 0 maps to -90 degrees, the pie's own starting direction, and 0.15
                // radians on either side make a pointer about 17 degrees wide.
                arrow.StartAngle = a - 90.0f * kSightDeg - 0.15f;
                arrow.EndAngle = a - 90.0f * kSightDeg + 0.15f;
                hud->HudDrawPie(arrow);
            }
        }
    } else if (ring) {
        ring->Hidden = 1;
    }
    if (InterfaceItem* mark = GetItem(3)) SightSquare(mark, size);
    if (InterfaceItem* flash = GetItem(4)) {
        // The flash rises to 0.8 between 0.15 and 0.2 s and falls back to 0 by 0.25 s; t = 0.175
        // gives 0.4.
        f32 a = 0.0f;
        if (t >= 0.15f && t < 0.2f)
            a = 0.8f * (t - 0.15f) / 0.05f;
        else if (t >= 0.2f && t < 0.25f)
            a = 0.8f * (0.25f - t) / 0.05f;
        flash->Hidden = a > 0.0f ? 0 : 1;
        if (a > 0.0f) {
            SightSquare(flash, 0.9f);
            flash->IconColorA = flash->IconColorB = Color(1.0f, 1.0f, 1.0f, a);
        }
    }
    if (InterfaceItem* wave = GetItem(2)) {
        // The wave reaches full opacity at 0.2 s, drops to half by 0.25 s and fades out by 0.55 s.
        // The pieces meet at the same values, so there is no jump.
        f32 a = 0.0f;
        if (t >= 0.15f && t < 0.2f)
            a = (t - 0.15f) / 0.05f;
        else if (t >= 0.2f && t < 0.25f)
            a = 1.0f - 0.5f * (t - 0.2f) / 0.05f;
        else if (t >= 0.25f && t < 0.55f)
            a = 0.5f - 0.5f * (t - 0.25f) / 0.3f;
        // Growth slows after 0.25 s: the side goes from 0 to 0.8 by then, and takes another 0.3 s
        // to reach 1.
        const f32 sz = t < 0.25f ? 0.8f * t / 0.25f : 0.8f + 0.2f * (t - 0.25f) / 0.3f;
        wave->Hidden = a > 0.0f ? 0 : 1;
        if (a > 0.0f) {
            SightSquare(wave, sz);
            wave->IconColorA = wave->IconColorB = Color(1.0f, 1.0f, 1.0f, a);
        }
    }
    LastDetection = L;
    // The items were resized above, so the bounds are refreshed before the base page draws them.
    UpdateMinAndMax();
    InterfacePage::DrawInterfacePage(vp, layer);
}
