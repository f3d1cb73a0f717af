// The collect counter and its tutorial, container and colony variants: layout, the count and its
// animations, the fly-in of a picked-up object, and when each shows.
#include "Game/Interface/PageCollect.h"

#include <cstdio>

#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageColony.h"
#include "Game/Interface/PageContainer.h"
#include "Game/Interface/PageTutorial.h"

// Lays out and runs a mission counter whose variants change only its position, timing and show
// rules through virtual methods. InitPage must come first, since it creates the five items that
// the other methods look up by id. SetValCollected is the entry for news: it stores the numbers,
// starts the fly-in when given a node, touches the page on a changed count and writes CounterText,
// which item 3 shows. UpdatePage then handles the HUD action and moves item 4 according to
// PickupTimer. NeedToBeDrawn asks the HUD afresh about the running missions.
void PageCollect::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.025f, Y = GetPosPageY(), Width = 0.08f, Height = 0.11f;
    AppearType = APPEAR_FROM_LEFT;
    AppearTime = DisappearTime = 0.15f;
    MinimizeTime = GetMinimizeTime();
    Items.Flush();
    for (s32 id = 0; id < 5; ++id) AddItem(id);
    for (s32 id = 0; id < 5; ++id) {
        InterfaceItem* it = GetItem(id);
        it->X = 0.0f, it->Y = 0.0f, it->Width = 1.0f, it->Height = 1.0f;
        it->Angle = 0.0f;
        if (id != 3) it->TextureIndex = 27;
    }
    GetItem(0)->Hidden = 1;
    GetItem(2)->Hidden = 1;
    InterfaceItem* counter = GetItem(3);
    counter->Y = 0.6f, counter->Height = 0.6f;
    counter->TextId = -1;
    counter->Text = CounterText;
    counter->TextColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    counter->TextScale = 1.0f;
    counter->HAlign = 1;
    counter->SmallFont = 0;
    counter->Shadow = 1;
    InterfaceItem* fly = GetItem(4);
    fly->Hidden = 1;
    fly->IconColorA = fly->IconColorB = Color(0.5f, 0.5f, 0.5f, 0.75f);
    Collected = Total = 0;
    CounterText[0] = '\0';
    // No real count equals -1, so the first call of SetValCollected touches the page even with a
    // count of 0.
    LastShown = -1;
    UpdateMinAndMax();
}

void PageCollect::ResetPage() {
    InterfacePage::ResetPage();
    CounterText[0] = '\0';
}

bool PageCollect::PlayerCanReact() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudHasMainPlayer() && !hud->HudMainPlayerFenworth();
}

void PageCollect::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    // The base update has already run here, so only the HUD action and the fly-in depend on the
    // player.
    if (!PlayerCanReact()) return;
    InGamePlayer_G* hud = HudOf(Owner);
    if (hud->HudActionPressed() && TouchedWithPad() && CanBeTouched()) TouchPage(false);
    InterfaceItem* fly = GetItem(4);
    if (!fly) return;
    if (PickupTimer < COLLECT_FLYIN_TIME) {
        const f32 t = PickupTimer / COLLECT_FLYIN_TIME;
        fly->Hidden = 0;
        // The offset shrinks linearly to the icon's own place at 0, 0: after 0.075 s of the 0.15
        // s, t is 0.5 and half of PickupX and PickupY is left.
        fly->X = (1.0f - t) * PickupX, fly->Y = (1.0f - t) * PickupY;
        fly->Width = fly->Height = 1.0f;
        fly->UpdatePixelRect();
    } else {
        fly->Hidden = 1;
    }
}

void PageCollect::SetValCollected(s32 collected, s32 total, Node_Z* node) {
    Collected = collected;
    Total = total;
    ++Sets;
    if (node) ++PickUps, LastPickUp = node;
    // Without a node there is no position to fly in from.
    if (node) StartPickupAnim(node->GetWorldTranslation() + Vec3f(0.0f, 0.15f, 0.0f));
    // Only a changed count touches the page. Going from 3/10 to 3/12 rewrites the text below but
    // neither touches nor animates, and a change to 0 touches without animating.
    if (collected != LastShown) {
        LastShown = collected;
        TouchPage(false);
        if (collected != 0) {
            if (InterfaceItem* flash = GetItem(2)) flash->PlayAnimation(ITEMANIM_FLASH, 0.15f, 0.25f);
            if (InterfaceItem* icon = GetItem(1)) icon->PlayAnimation(ITEMANIM_BOUNCE, 0.15f, 0.25f);
            if (InterfaceItem* halo = GetItem(0)) halo->PlayAnimation(ITEMANIM_HALO, 0.15f, 0.5f);
        }
    }
    // Two 32-bit numbers take at most 11 characters each, so with the slash and the end mark 24 of
    // the 32 bytes are enough.
    std::snprintf(CounterText, sizeof(CounterText), "%d/%d", static_cast<int>(collected), static_cast<int>(total));
}

// This also overwrites the halo and flash items, so a separate picture for them has to be set with
// ChangeHalo or ChangeFlash afterwards.
void PageCollect::ChangeMaterial(const Material_ZHdl& material) {
    ++MaterialChanges;
    for (s32 id : {1, 4, 2, 0})
        if (InterfaceItem* it = GetItem(id)) it->Material = material, it->Angle = 0.0f;
}

void PageCollect::ChangeHalo(const Material_ZHdl& material) {
    ++HaloChanges;
    if (InterfaceItem* it = GetItem(0)) it->Material = material, it->Angle = 0.0f;
}

void PageCollect::ChangeFlash(const Material_ZHdl& material) {
    ++FlashChanges;
    if (InterfaceItem* it = GetItem(2)) it->Material = material, it->Angle = 0.0f;
}

Material_ZHdl PageCollect::GetMaterialForPage() {
    InterfaceItem* it = GetItem(4);
    return it ? it->GetBitmap() : Material_ZHdl();
}

// A total of 0 hides the page, so it stays away until SetValCollected has brought a total. The
// variants below do not look at Total.
bool PageCollect::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud || Total == 0) return false;
    if (hud->HudMissionStarted(MISSION_TYPE_HEIST)) return false;
    return hud->HudMissionStarted(MISSION_TYPE_COLLECT);
}

namespace {
// The station missions under which the objective counters step aside.
bool CounterStationRunning(InGamePlayer_G* hud) {
    for (MISSION_TYPE t : {MISSION_TYPE_WIRECONNECT, MISSION_TYPE_SHOOTTARGET, MISSION_TYPE_SEMAPHORE,
                           MISSION_TYPE_PUSHBUTTON})
        if (hud->HudMissionActive(t)) return true;
    return false;
}
}  // namespace

bool PageTutorial::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud || CounterStationRunning(hud)) return false;
    return hud->HudMissionActive(MISSION_TYPE_TUTORIAL);
}

bool PageContainer::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud || CounterStationRunning(hud)) return false;
    return hud->HudMissionActive(MISSION_TYPE_CONTAINER) && hud->HudContainerCounterOn();
}

// UpdatePage asks this only for the HUD action; a new count in SetValCollected touches the page
// without it.
bool PageContainer::CanBeTouched() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_CONTAINER) && hud->HudContainerCounterOn();
}

// Besides the station missions, an active heist hides this counter too.
bool PageColony::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    if (!hud || CounterStationRunning(hud) || hud->HudMissionActive(MISSION_TYPE_HEIST)) return false;
    return hud->HudMissionActive(MISSION_TYPE_COLONY);
}
