// The radar (switched off) and its map plotting.
#include "Game/Interface/PageDrawRadar.h"

#include <cmath>

#include "Game/Interface/InGamePlayer_G.h"

// Plots the radar targets as icons around the hero. DrawInterfacePage collects the hero's
// position, the camera's heading and the targets from the player's HUD, draws the background over
// item 0's pixel rectangle, then passes each target to DrawIconOnMap. That method turns a world
// offset into map pixels and either holds it at the rim or rejects it. InitPage has to run first,
// because the map rectangle comes from the item it adds.
void PageDrawRadar::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.8f, Y = 0.01f, Width = 0.16f, Height = 0.22f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(0);
    InterfaceItem* map = GetItem(0);
    map->X = map->Y = 0.0f, map->Width = map->Height = 1.0f;
    map->Angle = 0.0f;
    UpdateMinAndMax();
}

// The offset from the centre is turned first, then its x becomes screen x and its z screen y;
// height plays no part in the position.
bool PageDrawRadar::DrawIconOnMap(const Viewport_Z* vp, Vec4f& map, s32 icon, const Vec3f& world, f32 size,
                                  const Color& colour, Vec3f& centre, Quat& rotation, f32 scale, f32 depth, bool clamp) {
    const Vec3f d = rotation * (world - centre);
    const f32 cx = (map.x + map.y) / 2.0f, cy = (map.z + map.w) / 2.0f;
    const f32 hx = (map.y - map.x) / 2.0f, hy = (map.w - map.z) / 2.0f;
    f32 ox = scale * d.x, oy = scale * d.z;
    Color c = colour;
    if (clamp) {
        // A flat map has no ellipse to measure against, and the next line would divide by zero.
        if (hx <= 0.0f || hy <= 0.0f) return false;
        // With half sizes of 100 and an offset of 200 to the right, n is 2.1: the icon moves to
        // about 95 and its alpha becomes about 0.48. The 1.05 holds icons just inside the edge,
        // and the new alpha replaces the caller's.
        const f32 n = 1.05f * std::sqrt((ox / hx) * (ox / hx) + (oy / hy) * (oy / hy));
        if (n > 1.0f) {
            ox /= n, oy /= n;
            c.a = 1.0f / n;
        }
    }
    const f32 x = cx + ox, y = cy + oy, half = size / 2.0f;
    // The whole icon must fit, not just its centre.
    if (!clamp && !(x - half > map.x && x + half < map.y && y - half > map.z && y + half < map.w)) return false;
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud) return false;
    ICONDRAW draw;
    draw.Vp = vp;
    draw.X1 = x - half, draw.X2 = x + half, draw.Y1 = y - half, draw.Y2 = y + half;
    draw.Depth = depth;
    // An index outside the texture table draws with an empty material and still returns true.
    draw.Material = icon >= 0 && icon < NB_INTERFACE_TEXTURES ? hud->InterfaceTextures[icon] : Material_ZHdl();
    draw.IconColor = c;
    hud->HudDrawIcon(draw);
    return true;
}

void PageDrawRadar::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    InGamePlayer_G* hud = HudOf(Owner);
    InterfaceItem* item = GetItem(0);
    HudSightState s;
    if (!hud || !item || !hud->HudSight(s)) return;
    Vec4f map(item->PixX1, item->PixX2, item->PixY1, item->PixY2);
    Vec3f dir(0.0f, 0.0f, 0.0f);
    // A camera looking straight up or down has no heading on the ground, so nothing is drawn.
    if (!hud->HudCameraDirection(dir) || std::sqrt(dir.x * dir.x + dir.z * dir.z) < 0.000001f) return;
    // Looking along -z gives angle 0, so the map is not turned; looking along +x gives a quarter
    // turn.
    Quat q(std::atan2(dir.x, -dir.z), Vec3f(0.0f, 1.0f, 0.0f));
    ICONDRAW bg;
    bg.Vp = vp;
    bg.X1 = map.x, bg.X2 = map.y, bg.Y1 = map.z, bg.Y2 = map.w;
    bg.Depth = 0.0505f;
    bg.Material = hud->InterfaceTextures[39];
    bg.IconColor = Color(0.5f, 0.5f, 0.5f, AppearAlpha);
    hud->HudDrawIcon(bg);
    HudRadarTarget targets[HUD_MAX_RADAR_TARGETS];
    const s32 n = hud->HudRadarTargets(targets, HUD_MAX_RADAR_TARGETS);
    Vec3f hero = s.HeroPos;
    for (s32 i = 0; i < n; ++i) {
        Color c = targets[i].Won ? COLOR_GREY : COLOR_GREEN;
        c.a = AppearAlpha;
        // At 5 pixels per world unit, a target 10 units away sits 50 pixels from the centre.
        DrawIconOnMap(vp, map, 40, targets[i].Pos, 7.5f, c, hero, q, 5.0f, 0.0505f, true);
    }
}
