// InGamePlayer_G: the HUD of one player (its life page, radar and the other per-player pages).
// (Least form: the owner, player and game it serves, the show switches and flag word, the window
// and page state the player agent drives; the pages' drawing comes with the in-game interface.)
// Main thread only.
#pragma once

#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Interface/PageCollect.h"
#include "Game/Interface/PageTimeCount.h"
#include "Game/Interface/PageDrawTimer.h"
#include "Game/Interface/PageGlissade.h"
#include "Game/Interface/PageWrongWay.h"

DECLARE_HDL_Z(InGamePlayer_G, BaseInGameDatas_GHdl);

// The bits of the show-flag word.
constexpr u32 HUD_SHOW_RADAR = 0x1;
constexpr u32 HUD_SHOW_DIVERS = 0x2;
constexpr u32 HUD_SHOW_INGAME = 0x8;

// A page shown by its own rule (least form): the drawn flag its owner stores from the page's
// NeedToBeDrawn answer, and how often it was stored.
struct InterfaceShownPage {
    void SetDrawn(bool drawn) {
        Drawn = drawn;
        ++Refreshes;
    }
    bool Drawn = false;
    s32 Refreshes = 0;
};
// The detection meter: drawn for a single player being detected by a human, never while the
// close-up of the catch plays.
struct PageHumanSight : InterfaceShownPage {};
// The shake prompt: drawn for a single player held by a human.
struct PageShakePad : InterfaceShownPage {};

class InGamePlayer_G : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new InGamePlayer_G; }
    InGamePlayer_G() { PageSlide.InitPage(this); }

    void ShowInGameInt(bool on) { SetShow(HUD_SHOW_INGAME, on); }
    void ShowRadarInt(bool on) { SetShow(HUD_SHOW_RADAR, on); }
    void ShowDiversInt(bool on) { SetShow(HUD_SHOW_DIVERS, on); }
    // The viewport that shows the HUD (-1: none).
    void SetViewPort(s32 viewport) { ViewPort = viewport; }
    // The screen flash of the player's HUD stops.
    void ResetFlash() { ++FlashResets; }
    void Reset() override {
        BaseInGameDatas_G::Reset();
        ++Resets;
    }

    BaseObject_ZHdl Owner;  // the player agent
    s32 PlayerId = 0;
    Game_ZHdl Game;
    u32 ShowFlags = 0;
    s32 ViewPort = -1;
    InterfacePage PageLife;
    PageHumanSight PageSight;
    PageShakePad PageShake;
    // The course missions' pages: the countdown, the wrong-way warning and the slide's time.
    PageDrawTimer PageTimer;
    PageWrongWay PageWrong;
    PageGlissade PageSlide;
    s32 Resets = 0;
    s32 FlashResets = 0;
    // The missions' counters and the timed run's stopwatch.
    PageCollect* GetPageCollect() { return &PageCollectCounter; }
    PageColony* GetPageColony() { return &PageColonyCounter; }
    PageContainer* GetPageContainer() { return &PageContainerCounter; }
    PageTimeCount* GetPageTimeCount() { return &PageTimeCountClock; }
    PageCollect PageCollectCounter;
    PageColony PageColonyCounter;
    PageContainer PageContainerCounter;
    PageTimeCount PageTimeCountClock;

private:
    void SetShow(u32 bit, bool on) {
        if (on)
            ShowFlags |= bit;
        else
            ShowFlags &= ~bit;
    }
};
