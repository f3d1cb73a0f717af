// The health ring: layout, unit colours, the change and low-health flashes, when it shows.
#include "Game/Interface/PageLife.h"

#include <algorithm>
#include <cmath>

#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Reads health and maximum from the HUD on each update, compares them with the last health seen
// and turns a difference into a timed flash. LayoutUnits first gives the segments their resting
// colours and BlendUnits then tints some of them, in that order, because the tint starts from the
// colour already in the item. LastHealth detects the change, while FlashedHealth remembers what to
// flash and also marks the low-health warning with -1. TouchPage is called whenever the ring
// should come into view.
constexpr f32 kLifePi = 3.14159265358979f;
constexpr Color kLifeGreen(0.2f, 0.55f, 0.2f, 1.0f);
constexpr Color kLifePlain(0.5f, 0.5f, 0.5f, 1.0f);
constexpr Color kLifeLost(0.15f, 0.15f, 0.15f, 1.0f);
constexpr Color kLifeLast(0.35f, 0.35f, 0.35f, 1.0f);
constexpr Color kFlashRed(0.75f, 0.0f, 0.0f, 1.0f);
constexpr Color kFlashWhite(1.0f, 1.0f, 1.0f, 1.0f);

void LifeSetIcon(InterfaceItem* item, s32 texture, const Color& c) {
    item->Hidden = 0;
    item->TextureIndex = texture;
    item->Angle = 0.0f;
    item->IconColorA = item->IconColorB = c;
}
}  // namespace

void PageLife::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.025f, Y = 0.81f, Width = 0.12f, Height = 0.165f;
    AppearType = APPEAR_FROM_LEFT;
    AppearTime = DisappearTime = 0.25f;
    MinimizeTime = 7.5f;
    Items.Flush();
    AddItem(0);
    for (s32 k = 1; k <= LIFE_NB_UNITS; ++k) AddItem(k);
    AddItem(9);
    InterfaceItem* bg = GetItem(0);
    bg->X = 0.0f, bg->Y = 0.0f, bg->Width = 1.0f, bg->Height = 1.0f;
    bg->TextureIndex = 12;
    for (s32 k = 1; k <= LIFE_NB_UNITS; ++k) {
        InterfaceItem* seg = GetItem(k);
        // Segments sit at the middle of their 45 degree slices, clockwise from the top. Segment 1
        // is at 22.5 degrees, which puts its corner at about (0.346, 0.019).
        const f32 a = (static_cast<f32>(k) - 0.5f) * 45.0f * kLifePi / 180.0f;
        seg->X = 0.25f + 0.25f * std::sin(a);
        seg->Y = 0.25f - 0.25f * std::cos(a);
        seg->Width = seg->Height = 0.5f;
        seg->TextureIndex = 3 + k;
    }
    InterfaceItem* portrait = GetItem(9);
    portrait->X = portrait->Y = 0.22f;
    portrait->Width = portrait->Height = 0.56f;
    portrait->TextureIndex = 3;
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].Page = this, Items[i].Angle = 0.0f;
    // No health has been seen yet, so the first update stores the value without flashing.
    LastHealth = -1;
    FlashActive = 0;
    FlashTimer = 0.0f;
    FlashedHealth = 0;
    UpdateMinAndMax();
}

// With health 2 and maximum 4, units 1 and 2 are plain, 3 and 4 dark, unit 5 holds the end cap and
// 6 to 8 are hidden. A maximum of 8 leaves no place for a cap.
void PageLife::LayoutUnits(s32 health, s32 maximum) {
    for (s32 u = 1; u <= LIFE_NB_UNITS; ++u) {
        const s32 k = ItemOfUnit(u);
        InterfaceItem* item = GetItem(k);
        if (!item) continue;
        if (u <= maximum && u <= health)
            LifeSetIcon(item, 3 + k, health >= 3 ? kLifeGreen : kLifePlain);
        else if (u <= maximum)
            LifeSetIcon(item, 3 + k, kLifeLost);
        else if (u == maximum + 1)
            LifeSetIcon(item, 12 + k, kLifePlain);
        else
            item->Hidden = 1;
    }
    // The last unit gets a darker grey as the base for its red pulse.
    if (health == 1)
        if (InterfaceItem* last = GetItem(ItemOfUnit(1))) last->IconColorA = last->IconColorB = kLifeLast;
}

// A factor of 0 keeps the item's colour and 1 gives the target; alpha is forced to 1 either way.
// An empty range, first above last, changes nothing.
void PageLife::BlendUnits(s32 first, s32 last, const Color& target, f32 k) {
    // Only units 1 to 8 name segments: a health out of range flashes none beyond them.
    first = std::max(first, 1);
    last = std::min(last, LIFE_NB_UNITS);
    for (s32 u = first; u <= last; ++u) {
        InterfaceItem* item = GetItem(ItemOfUnit(u));
        if (!item) continue;
        Color c = item->IconColorA;
        c.r = c.r * (1.0f - k) + target.r * k;
        c.g = c.g * (1.0f - k) + target.g * k;
        c.b = c.b * (1.0f - k) + target.b * k;
        c.a = 1.0f;
        item->IconColorA = item->IconColorB = c;
    }
}

void PageLife::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud) return;
    s32 health = 0, maximum = 0;
    hud->HudHealth(health, maximum);
    if (health != LastHealth) {
        if (LastHealth >= 0) {
            FlashActive = 1;
            FlashTimer = LIFE_FLASH_TIME;
            FlashedHealth = LastHealth;
        }
        TouchPage(false);
        // Waits for the flash of the loss itself to finish, so a drop to 1 first shows the lost
        // units and then the warning.
        LastHealth = health;
    } else if (health == 1 && !FlashActive) {
        FlashActive = 1;
        FlashTimer = LIFE_FLASH_TIME;
        FlashedHealth = -1;
        TouchPage(false);
    }
    // Leaving here also stops the flash timer, which is lowered only at the end of this method.
    if (!hud->HudHasMainPlayer() || hud->HudMainPlayerFenworth()) return;
    if (hud->HudActionPressed()) TouchPage(false);
    // Resets the colours each frame; without it the blends would pile up on the previous frame's
    // result.
    LayoutUnits(health, maximum);
    const bool warning = health == 1 && FlashedHealth == -1;
    if (FlashActive) {
        const f32 period = warning ? 0.5f : 0.2f;
        const f32 x = FlashTimer / period;
        // Taking the fraction with floor keeps the wave valid for a negative timer, which the
        // endless warning reaches: -0.1 over 0.5 is -0.2, giving 0.8.
        const f32 f = x - std::floor(x);
        // A smooth pulse from 0 to 1 and back in each period; half a period gives k = 1.
        const f32 k = 0.5f - 0.5f * std::cos(2.0f * kLifePi * f);
        if (warning)
            BlendUnits(1, 1, kFlashRed, k);
        else if (health > FlashedHealth)
            BlendUnits(FlashedHealth + 1, health, kFlashWhite, k);
        else if (health < FlashedHealth)
            BlendUnits(health + 1, FlashedHealth, kFlashRed, k);
        FlashTimer -= dt;
        // The warning ignores the timer and ends when a health change replaces the -1 in
        // FlashedHealth.
        if (FlashTimer <= 0.0f && !warning) FlashActive = 0;
    }
}

void PageLife::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InGamePlayer_G* hud = HudOf(Owner);
    // A preload value other than -1 suppresses the ring during a chase.
    if (hud && hud->HudMissionActive(MISSION_TYPE_CHASE) && hud->HudChasePreload() != -1) return;
    InterfacePage::DrawInterfacePage(vp, layer);
}

bool PageLife::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud) return false;
    if (hud->HudNbPlayers() > 1) return false;
    static constexpr MISSION_TYPE off[] = {
        MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGSOUP,  MISSION_TYPE_COOKINGSOUPYESNO, MISSION_TYPE_COOKINGPLATE,
        MISSION_TYPE_FENWORTHMAKING, MISSION_TYPE_SEMAPHORE, MISSION_TYPE_MULTI_RACE,     MISSION_TYPE_WII_FISH,
        MISSION_TYPE_WII_CREPE,   MISSION_TYPE_WII_WASH,     MISSION_TYPE_CONTROLPANEL,     MISSION_TYPE_PUSHBUTTON,
        MISSION_TYPE_CUTTINGPOTATOES, MISSION_TYPE_WIRECONNECT, MISSION_TYPE_SHOOTTARGET};
    for (MISSION_TYPE t : off)
        if (hud->HudMissionActive(t)) return false;
    return true;
}
