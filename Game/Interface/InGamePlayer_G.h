// InGamePlayer_G: the HUD of one player, an overlay layer holding as members the 39 pages a player
// can see in play (health ring, collect counters, timers, detection meters, station and
// multiplayer pages) and the remote's pointer cursor, which also pans the camera from the screen
// edges and reports short taps of CAMERA_RESET.
//
// Its player creates it by class name when it registers with its game, binds it to its viewport,
// shows and hides it and asks it to refresh which pages are wanted (UpdateNeedToBeDrawn). The
// pages answer NeedToBeDrawn; the draw settles each page's state from the last answer and the
// in-game display flag, just before the pages are drawn.
//
// Files: InGamePlayer_G.cpp (life cycle, flags, frame, impacts and flashes), InGamePlayerPointer_G.cpp
// (the cursor), Game/Framework/InGamePlayerFramework_G.cpp (what it and its pages ask of the game:
// protected virtuals that tests override). Main thread only; nothing allocates per frame.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/HudStations_G.h"
#include "Game/Interface/PageCollect.h"
#include "Game/Interface/PageColony.h"
#include "Game/Interface/PageContainer.h"
#include "Game/Interface/PageContext.h"
#include "Game/Interface/PageDrawRadar.h"
#include "Game/Interface/PageHumanDanger.h"
#include "Game/Interface/PageHumanSight.h"
#include "Game/Interface/PageLife.h"
#include "Game/Interface/PageTutorial.h"
#include "Game/Interface/OtherPages_G.h"
#include "Game/Services/MissionEnum_G.h"

DECLARE_HDL_Z(InGamePlayer_G, BaseInGameDatas_GHdl);

// The bits of the display flags. Only HUD_SHOW_INGAME changes what is drawn.
constexpr u32 HUD_SHOW_RADAR = 0x1;
constexpr u32 HUD_SHOW_DIVERS = 0x4;
constexpr u32 HUD_SHOW_INGAME = 0x8;

constexpr s32 HUD_NB_PAGES = 39;
// The cursor's texture row ("INT_COLLECT").
constexpr s32 HUD_POINTER_TEXTURE = 27;

// "NOInterface": the per-player HUDs draw nothing.
extern u8 gNoInterface;

// A timed impact record (only the remaining time is read).
struct InGameImpact {
    u32 Word0 = 0, Word1 = 0, Word2 = 0;
    f32 Remaining = 0.0f;
    u32 Word4 = 0;
};
// A timed flash record (elapsed time and duration are read).
struct InGameFlash {
    u32 Word0 = 0;
    f32 Elapsed = 0.0f;
    f32 Duration = 0.0f;
};

// The pointer and CAMERA_RESET as the main player's pad reads them this frame.
struct HudPointerInput {
    f32 X = -1000.0f, Y = -1000.0f;  // screen units; -1000 or less: no pointer data
    f32 ResetValue = 0.0f;           // CAMERA_RESET's value (pressed from 0.5)
    bool ResetReleased = false;      // released this frame
    f32 SincePress = 0.0f, SinceRelease = 0.0f;
};

// What the sight and danger pages read of their player's movement object.
struct HudSightState {
    f32 Detection = 0.0f;
    bool Seen = false;
    bool Danger = false;
    bool SeenByHuman = false;  // the creature state SEENBYHUMAN
    Vec3f HeroPos{0.0f, 0.0f, 0.0f};
};

// One mission volume the radar would plot.
struct HudRadarTarget {
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    bool Won = false;
};
constexpr s32 HUD_MAX_WATCHERS = 32;
constexpr s32 HUD_MAX_RADAR_TARGETS = 32;

class InGamePlayer_G : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new InGamePlayer_G; }
    InGamePlayer_G();
    ~InGamePlayer_G() override;

    // The pages, the base Init (InitPage on each), group 19, flags 0 then radar and divers on
    // (5), player index -1, the windows shown.
    void Init() override;
    // Adds the 39 pages in table order.
    void InitAllPages();
    void Reset() override;
    bool MarkHandles() override;
    // A negative index deactivates the HUD; otherwise it is activated there.
    void SetViewPort(s32 viewport);
    void ShowRadarInt(bool on) { SetShow(HUD_SHOW_RADAR, on); }
    void ShowDiversInt(bool on) { SetShow(HUD_SHOW_DIVERS, on); }
    void ShowInGameInt(bool on) { SetShow(HUD_SHOW_INGAME, on); }
    void ShowFlecheInt(bool, bool) {}
    void InitInGame3D() {}
    void Update(f32 dt) override;
    using BaseInGameDatas_G::Draw;
    void Draw(const Viewport_Z* vp) override;
    // False under the mission kinds that draw their own pointer feedback.
    bool NeedWiiPointer();
    // The main player's cursor, and the camera's pointer input.
    void DrawWiiPointer(const Viewport_Z* vp);
    void ResetImpact() { Impacts.Flush(); }
    void UpdateImpact(f32 dt);
    void ResetFlash() { Flashes.Flush(); }
    void UpdateFlash(f32 dt);

    // ---- what the HUD and its pages ask of the game (Game/Framework; tests override) ----
    // The level agent freezes the player's interactions.
    virtual bool HudInteractionsFrozen();
    virtual bool HudHasMainPlayer();
    // The main player plays a kitchen-boy character.
    virtual bool HudMainPlayerFenworth();
    virtual s32 HudNbPlayers();
    virtual bool HudMissionActive(MISSION_TYPE type);
    // A mission of that kind is active and its started flag is set.
    virtual bool HudMissionStarted(MISSION_TYPE type);
    // A CONTAINER mission runs with its counter switched on.
    virtual bool HudContainerCounterOn();
    // The chase mission's preload counter (-1: not loading, or no chase).
    virtual s32 HudChasePreload();
    virtual void HudHealth(s32& health, s32& maximum);
    // The HUD action of the main player's pad was pressed this frame.
    virtual bool HudActionPressed();
    // The pointer of the main player's pad; false without a main player.
    virtual bool HudReadPointer(HudPointerInput& in);
    // The main player's game's first camera agent has a current camera manipulator.
    virtual bool HudHasPointerCamera();
    // That camera's pointer input: its tap flag and its pan, read at its next update.
    virtual void HudSetPointerInput(u8 tap, f32 panX, f32 panY);
    virtual void HudEcoMode(s32 device, bool on);
    // The sight state of the owner's player (false: no player agent or movement object).
    virtual bool HudSight(HudSightState& out);
    // The positions of those who currently see the player; at most max.
    virtual s32 HudWatchers(Vec3f* out, s32 max);
    // The viewing direction of the camera of the player's viewport; false without one.
    virtual bool HudCameraDirection(Vec3f& dir);
    // Sound 29 of the player's sound class (play parameter 15) unless it plays, and the rumble.
    virtual void HudSightAlarm();
    // The mission volumes the radar plots (opened, shown on the radar, not hidden once won).
    virtual s32 HudRadarTargets(HudRadarTarget* out, s32 max);
    // The primitives the pages and the cursor draw with (tests record them).
    virtual void HudDrawIcon(ICONDRAW& icon) { DrawIconInVp(icon); }
    virtual void HudDrawPie(CAKEPARTDRAW& pie) { DrawCakePart(pie); }
    virtual void HudDrawTextWindow(const Viewport_Z* vp, TEXTWINDOW& w) { DrawTextInWindow(vp, w); }
    // ---- what the timer, race, station and gauge pages ask ----
    // The script manager holds a level agent.
    virtual bool HudLevelAgentFound();
    // The owner's bonus times (turbo, magnet, inverted controls); false without a player agent.
    virtual bool HudBonusTimes(f32& turbo, f32& magnet, f32& invert);
    // The owner's movement-object position; false without one.
    virtual bool HudOwnerPosition(Vec3f& pos);
    // A world point through the first camera of the main player's game, in screen units; false
    // when it lies behind that camera or there is none.
    virtual bool HudProjectMain(const Vec3f& world, f32& sx, f32& sy);
    virtual bool HudHasPlayerAgent();
    // The owner's hero is held by a human (creature state CAUGHTBYHUMAN).
    virtual bool HudCaughtByHuman();
    // The active station of that kind as its page sees it; null without one (or when the station
    // keeps nothing for its page).
    virtual SemaphoreHudStation* HudSemaphore();
    virtual ShootTargetHudStation* HudShootTarget();
    virtual ControlPanelHudStation* HudControlPanel();
    virtual WireConnectHudStation* HudWireConnect();

    BaseObject_ZHdl Owner;  // the player agent
    s32 PlayerId = -1;
    Game_ZHdl Game;
    u32 ShowFlags = 0;
    s32 ViewPort = -1;
    DynArray_Z<InGameImpact, 4, 1, 1, 4> Impacts;
    DynArray_Z<InGameFlash, 4, 1, 1, 4> Flashes;

    // The missions' counters and the timed run's stopwatch, as the missions reach them.
    PageCollect* GetPageCollect() { return &Collect; }
    PageColony* GetPageColony() { return &Colony; }
    PageContainer* GetPageContainer() { return &Container; }
    PageTimeCount* GetPageTimeCount() { return &TimeCount; }
    PageDrawTimer* GetPageDrawTimer() { return &DrawTimer; }
    PageHeist* GetPageHeist() { return &Heist; }
    PageSemaphore* GetPageSemaphore() { return &Semaphore; }
    PageWireConnect* GetPageWireConnect() { return &WireConnect; }
    PageShootTarget* GetPageShootTarget() { return &ShootTarget; }
    PageControlPanel* GetPageControlPanel() { return &ControlPanel; }
    PageMGJauge* GetPageMGJauge() { return &MGJauge; }
    PageJaugeVorsham* GetPageJaugeVorsham() { return &JaugeVorsham; }

    // The 39 pages, in table order.
    PageContext Context;
    PageLife Life;
    PageDrawTimer DrawTimer;
    PageDrawRadar Radar;
    PageHumanSight HumanSight;
    PageHumanDanger HumanDanger;
    PageShakePad ShakePad;
    PageTutorial Tutorial;
    PageCollect Collect;
    PageTimeCount TimeCount;
    PageGlissade Glissade;
    PageColony Colony;
    PagePushButton PushButton;
    PagePushButtonJauge PushButtonJauge;
    PageWrongWay WrongWay;
    PageContainer Container;
    PageHeist Heist;
    PageSemaphore Semaphore;
    PageShootTarget ShootTarget;
    PageControlPanel ControlPanel;
    PageMultiRace MultiRace;
    PageMultiCollect MultiCollect;
    PageMultiBall MultiBall;
    PageMultiRope MultiRope;
    PageCookingCake CookingCake;
    PageCookingCakeJauge CookingCakeJauge;
    PageCookingSoup CookingSoup;
    PageCookingSoupYesNo CookingSoupYesNo;
    PageWireConnect WireConnect;
    PageJaugeVorsham JaugeVorsham;
    PageMGJauge MGJauge;
    PageCookingFenworth CookingFenworth;
    PageFenworthMaking FenworthMaking;
    PageCuttingPotatoes CuttingPotatoes;
    PageCookingPlate CookingPlate;
    PageWiiFish WiiFish;
    PageWiiWash WiiWash;
    PageWiiCrepe WiiCrepe;
    PageMultiRaft MultiRaft;

    // The cursor of the last draw (for the tests and the trace).
    bool PointerVisible = false;
    bool PointerHeld = false;
    bool PointerTap = false;
    Color PointerColor = COLOR_WHITE;
    f32 PointerPanX = 0.0f, PointerPanY = 0.0f;

private:
    void SetShow(u32 bit, bool on) {
        if (on)
            ShowFlags |= bit;
        else
            ShowFlags &= ~bit;
    }
    // No cursor this frame: the camera's pending tap and pan are cleared.
    void ClearPointerInput();
};

// The HUD a page belongs to (null for a page of another layer).
inline InGamePlayer_G* HudOf(BaseInGameDatas_G* owner) { return dynamic_cast<InGamePlayer_G*>(owner); }
