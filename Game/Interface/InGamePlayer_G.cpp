// The per-player HUD: its pages, life cycle, display flags, frame and timed records.
#include "Game/Interface/InGamePlayer_G.h"

// Runs one player's HUD from setup to drawing. Init fills the page list before the base class sets
// the pages up, Update ages the impact and flash records, and Draw decides on the cursor and on
// each page's visibility before the base class draws. The list points at members of this object,
// so the pages live exactly as long as the HUD.
u8 gNoInterface = 0;

InGamePlayer_G::InGamePlayer_G() = default;

InGamePlayer_G::~InGamePlayer_G() {
    // The destructor body runs before the members are destroyed, so each page is still whole when
    // it is shut.
    for (s32 i = 0; i < GetNbPages(); ++i) GetPage(i)->ShutPage();
    ResetImpact();
    ResetFlash();
}

void InGamePlayer_G::InitAllPages() {
    // The array size is fixed: an extra entry fails to compile, but a missing one leaves a null
    // pointer that goes to AddPage.
    InterfacePage* const pages[HUD_NB_PAGES] = {
        &Context,       &Life,         &DrawTimer,        &Radar,        &HumanSight,      &HumanDanger,
        &ShakePad,      &Tutorial,     &Collect,          &TimeCount,    &Glissade,        &Colony,
        &PushButton,    &PushButtonJauge, &WrongWay,      &Container,    &Heist,           &Semaphore,
        &ShootTarget,   &ControlPanel, &MultiRace,        &MultiCollect, &MultiBall,       &MultiRope,
        &CookingCake,   &CookingCakeJauge, &CookingSoup,  &CookingSoupYesNo, &WireConnect, &JaugeVorsham,
        &MGJauge,       &CookingFenworth, &FenworthMaking, &CuttingPotatoes, &CookingPlate, &WiiFish,
        &WiiWash,       &WiiCrepe,     &MultiRaft};
    // Emptying the list first keeps a second Init from adding every page twice.
    Pages.Flush();
    for (InterfacePage* p : pages) AddPage(p);
}

void InGamePlayer_G::Init() {
    InitAllPages();
    BaseInGameDatas_G::Init();
    SetGroup(19);
    // Must precede the Show calls, which set single bits. HUD_SHOW_INGAME stays off, so Draw hides
    // the pages until ShowInGameInt(true).
    ShowFlags = 0;
    PlayerId = -1;
    ShowRadarInt(true);
    ShowDiversInt(true);
    HideInGameWindows(false);
    InitInGame3D();
}

void InGamePlayer_G::Reset() {
    BaseInGameDatas_G::Reset();
    ResetImpact();
    ResetFlash();
}

bool InGamePlayer_G::MarkHandles() { return BaseObject_Z::MarkHandles(); }

void InGamePlayer_G::SetViewPort(s32 viewport) {
    ViewPort = viewport;
    if (viewport < 0) {
        InGameDatas_Z::DeactivateDatas();
        return;
    }
    ActivateDatas(viewport);
}

void InGamePlayer_G::UpdateImpact(f32 dt) {
    // The loop header does not step i: after a removal another record sits at i and still has to
    // be aged in this pass.
    for (s32 i = 0; i < Impacts.GetSize();) {
        Impacts[i].Remaining -= dt;
        if (Impacts[i].Remaining < 0.0f)
            Impacts.Remove(i);
        else
            ++i;
    }
}

void InGamePlayer_G::UpdateFlash(f32 dt) {
    for (s32 i = 0; i < Flashes.GetSize();) {
        Flashes[i].Elapsed += dt;
        // The test is strict: with a Duration of 0.5 and steps of 0.25 from zero, the record goes
        // on the third update, at 0.75.
        if (Flashes[i].Elapsed > Flashes[i].Duration)
            Flashes.Remove(i);
        else
            ++i;
    }
}

void InGamePlayer_G::Update(f32 dt) {
    BaseInGameDatas_G::Update(dt);
    UpdateImpact(dt);
    UpdateFlash(dt);
}

bool InGamePlayer_G::NeedWiiPointer() {
    static constexpr MISSION_TYPE own[] = {
        MISSION_TYPE_MULTI_RACE,      MISSION_TYPE_MULTI_COLLECT,   MISSION_TYPE_MULTI_BALL,  MISSION_TYPE_MULTI_ROPE,
        MISSION_TYPE_WII_FISH,        MISSION_TYPE_WII_WASH,        MISSION_TYPE_WII_CREPE,   MISSION_TYPE_HEIST,
        MISSION_TYPE_COOKINGCAKE,     MISSION_TYPE_COOKINGSOUP,     MISSION_TYPE_COOKINGSOUPYESNO, MISSION_TYPE_PUSHLIFT,
        MISSION_TYPE_PUSHBUTTON,      MISSION_TYPE_SEMAPHORE,       MISSION_TYPE_SHOOTTARGET, MISSION_TYPE_CONTROLPANEL,
        MISSION_TYPE_WIRECONNECT,     MISSION_TYPE_CUTTINGPOTATOES, MISSION_TYPE_COOKINGFENWORTH,
        MISSION_TYPE_PREFENWORTHMAKING, MISSION_TYPE_COOKINGPLATE};
    for (MISSION_TYPE t : own)
        if (HudMissionActive(t)) return false;
    return true;
}

void InGamePlayer_G::Draw(const Viewport_Z* vp) {
    // Returning here also skips the page loop, so page states stay as they were.
    if (HudInteractionsFrozen() || gNoInterface) {
        // The camera must not take a tap raised on an earlier frame again.
        ClearPointerInput();
        PointerVisible = false;
        return;
    }
    if (NeedWiiPointer())
        DrawWiiPointer(vp);
    else {
        // This resets the tap and held flags but not PointerVisible, hence the separate line after
        // it.
        ClearPointerInput();
        PointerVisible = false;
    }
    for (s32 i = 0; i < GetNbPages(); ++i) {
        InterfacePage* p = GetPage(i);
        // With only radar and divers on, 5 & 8 is 0 and every page is hidden, even one with
        // NeedDraw set. With the in-game bit added, 13 & 8 is 8 and NeedDraw decides; an unwanted
        // page is then told to hide only from the three states listed.
        if ((ShowFlags & HUD_SHOW_INGAME) == 0)
            p->SetHided(true, true);
        else if (p->NeedDraw)
            p->SetHided(false, false);
        else if (p->State == PAGE_APPEARING || p->State == PAGE_SHOWN || p->State == PAGE_MINIMIZING)
            p->SetHided(true, false);
    }
    BaseInGameDatas_G::Draw(vp);
}
