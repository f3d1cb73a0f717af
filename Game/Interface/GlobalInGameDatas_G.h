// The HUD data objects: BaseInGameDatas_G (the HUD data with its screen fade) and
// GlobalInGameDatas_G (the game-wide one: fades, menu sounds). (Least forms: the fade state and the
// menu sounds the game framework reads; the HUD's own drawing comes with the in-game interface.)
// Main thread only.
#pragma once

#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Interface/TEXTWINDOW.h"

DECLARE_HDL_Z(BaseInGameDatas_G, BaseObject_ZHdl);
DECLARE_HDL_Z(GlobalInGameDatas_G, BaseInGameDatas_GHdl);

class BaseInGameDatas_G : public InGameDatas_Z {
public:
    // 0 while no fade is shown.
    s32 GetFadeState() const { return FadeState; }
    // Takes the fade away; at once when instant.
    virtual void DisableFade(bool instant) { (void)instant; FadeState = 0; }
    // A fade from or to black over time seconds; the agent, when given, gets the message msg with
    // param at its end.
    // (Least form: the call is recorded and its message goes out when its time is over.)
    virtual void StartFadeFromBlack(f32 time, const BaseObject_ZHdl& agent, s32 msg, f32 param, bool a, bool b, bool c) {
        RecordFade(false, time, agent, msg, param, a, b, c);
    }
    virtual void StartFadeToBlack(f32 time, const BaseObject_ZHdl& agent, s32 msg, f32 param, bool a, bool b, bool c) {
        RecordFade(true, time, agent, msg, param, a, b, c);
    }
    // The last fade asked for.
    struct FadeCall {
        bool ToBlack = false;
        f32 Time = 0.0f;
        BaseObject_ZHdl Agent;
        s32 Msg = 0;
        bool A = false, B = false, C = false;
    };
    FadeCall LastFade;
    s32 FadeCalls = 0;
    void RecordFade(bool toBlack, f32 time, const BaseObject_ZHdl& agent, s32 msg, f32 param, bool a, bool b, bool c) {
        LastFade.ToBlack = toBlack, LastFade.Time = time, LastFade.Agent = agent, LastFade.Msg = msg;
        LastFade.A = a, LastFade.B = b, LastFade.C = c;
        ++FadeCalls;
        FadeState = toBlack ? 1 : 0;
        ABC_Agent* to = dynamic_cast<ABC_Agent*>(agent.GetPtr());
        if (to && msg != 0) SendTimed(msg, to, time, param);
    }

    // The dialogue box: shown while DialogShown; the text and its display time.
    bool DialogShown = false;
    String_Z<256> DialogText;
    f32 DialogTime = 0.0f;
    s32 DialogStarts = 0;
    virtual void StartDialog() { ++DialogStarts; }
    // The dialogue box's text window and its set-up with a line of text.
    TEXTWINDOW DialogWindow;
    virtual void InitTextWindowForDialog(TEXTWINDOW* window, const char* text) {
        if (!window) return;
        window->Text.StrCpy(text ? text : "");
        ++window->Inits;
    }
    // The automatic play-through tool is active (it skips what it can, cutscenes among them).
    bool AutoCompletionActive = false;
    // The countdown: running, its total and the time left.
    bool CountDownRunning = false;
    f32 CountDownTotal = 0.0f;
    f32 CountDownLeft = 0.0f;

    // Once the shared resources are loaded: finds its sounds and pages.
    virtual void InitAfterSharedLoad() {}
    // The sepia filter stops (mode and time as the filter takes them).
    virtual void StopSepiaFilter(s32 mode, s32 time) { (void)mode, (void)time; ++SepiaStops; }
    // The fader is held where it is, or released.
    virtual void SetBlockFader(bool block) { FaderBlocked = block; }
    // The in-game windows hidden or shown.
    virtual void HideInGameWindows(bool hide) { WindowsHidden = hide; }
    // Works out which pages need drawing.
    virtual void UpdateNeedToBeDrawn() { ++NeedToBeDrawnUpdates; }
    // The cinema strips come over time seconds to size (a share of the screen's height), or go.
    virtual void StartStripOn(f32 time, f32 size) { (void)time, (void)size; StripState = 1; }
    // The cinema strips go away over time seconds.
    virtual void StartStripOff(s32 mode, f32 time, const BaseObject_ZHdl& agent, s32 msg, f32 param) {
        (void)mode, (void)time, (void)agent, (void)msg, (void)param;
        StripState = 0;
    }
    // The screen goes black at once.
    virtual void SetBlackScreen() { FadeState = 1, FadeLevel = 1.0f; }

    s32 FadeState = 0;
    f32 FadeLevel = 0.0f;     // how dark the fade is, 0 clear
    f32 FadeHoldTime = 0.0f;  // how long a finished fade stays before it lifts
    s32 StripState = 0;       // the cinema strips: 0 hidden and still
    BaseObject_ZHdl OwnerAgent;  // the logic agent it serves
    bool FaderBlocked = false;
    bool WindowsHidden = false;
    s32 SepiaStops = 0, NeedToBeDrawnUpdates = 0;
};

// The number of menu sounds of the HUD data.
constexpr s32 NB_MENU_SOUNDS = 16;

class GlobalInGameDatas_G : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new GlobalInGameDatas_G; }
    // The 3D parts of the HUD belong to this game.
    virtual void InitInGame3D(const Game_ZHdl& game) { Game = game; }
    // The game became active.
    virtual void GameActivated() { ++Activations; }
    // Menu sound n, null when out of range.
    Sound_ZHdl* GetMenuSound(s32 n) { return n >= 0 && n < NB_MENU_SOUNDS ? &MenuSounds[n] : nullptr; }

    Sound_ZHdl MenuSounds[NB_MENU_SOUNDS];
    Game_ZHdl Game;
    // Set once the front-end menu was started from the menu level.
    u8 MenuStarted = 0;
    s32 Activations = 0;
};
