// Mission_CookingCake: the cake station (kind 23, "COOKINGCAKE"), a rhythm game. Keys of two
// buttons come in small groups (steps) and scroll along the cake page towards its hit mark; the
// player presses the key's button when it is due (0.1 s either side, a fresh press). Step i of the
// first part-count steps decorates part i of the cake: all keys hit show its good decoration
// ("HIDE_OK_i" of the cake's skeleton), at least half its spoilt one ("HIDE_KO_i"), fewer nothing.
// The steps after them are repair steps, each replaying the first part that is not perfect. Every
// part perfect (and the gauge caught up) wins: the cake spins for 3 s while the hero plays 430,
// then MissionSuccess. The time limit is the last key's time.
// Alone it fails at its end time (a launch from a mini-game menu starts over instead); with the
// user-define line "MODE_FENWORTHMAKING" or "MODE_HEIST" it is a station of the cooking session or
// the heist, which decide the time-out, and it adds its volume's added time to them when won.
// "RAT_MODE": two rats (the first two node parameters of "DEF_VIZE") cheer instead of the hero and
// the cake faces the other way.
// Keys are made in increasing time order, so the window queries search the key times kept in one
// array at set-up and walk from the first key found (no allocation per frame). Main thread only.
#pragma once

#include "Engine/Includes/String_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/PageCookingCake.h"
#include "Game/Missions/MissionTemplate_G.h"

class Agent_Z;
class Skel_Z;

constexpr s32 CAKE_MAX_PARTS = 32;
constexpr s32 CAKE_REPAIR_STEPS = 292;
constexpr s32 CAKE_MAX_STEPS = CAKE_MAX_PARTS + CAKE_REPAIR_STEPS;
constexpr s32 CAKE_KEYS_PER_STEP = 4;
constexpr s32 CAKE_MAX_KEYS = CAKE_MAX_STEPS * CAKE_KEYS_PER_STEP;
constexpr s32 CAKE_BUTTON_FIRST = 400;
// A key counts from 0.1 s before to 0.1 s after its time; a press is fresh below 0.1 s held.
constexpr f32 CAKE_KEY_WINDOW = 0.1f;
constexpr f32 CAKE_FIRST_KEY = 2.5f;
constexpr f32 CAKE_STEP_PAUSE = 2.0f;
constexpr f32 CAKE_FIRST_TEMPO = 0.8f, CAKE_TEMPO_STEP = 0.05f, CAKE_MIN_TEMPO = 0.3f;
constexpr f32 CAKE_FLASH = 0.1f;
constexpr f32 CAKE_WIN_SCORE = 0.99f;
constexpr f32 CAKE_CELEBRATION = 3.0f;
// Per frame, not per second: the spin while celebrating and the turn towards a part.
constexpr f32 CAKE_SPIN_STEP = 0.01f, CAKE_TURN_STEP = 0.015f;
constexpr f32 CAKE_BASE_ANGLE = 1.556194543838501f;
// Static actions of the hero and the rats.
constexpr s32 CAKE_ANIM_RAT_IDLE = 322, CAKE_ANIM_GOOD = 323, CAKE_ANIM_RAT_GOOD2 = 324, CAKE_ANIM_BAD = 326;
constexpr s32 CAKE_ANIM_WIN = 430, CAKE_ANIM_LOSE = 431;
constexpr s32 CAKE_SOUND_RIGHT = 108, CAKE_SOUND_WRONG = 109, CAKE_SOUND_WIN = 110;
constexpr s32 CAKE_TEXT_WON = 3620, CAKE_TEXT_TIMEOUT = 3625;

struct CakeStep {
    s32 NbKeys = 2;  // 2, 3 or 4
    s32 Status = 0;  // 0 not done or failed, 1 half done, 2 done
    CakeKey Keys[CAKE_KEYS_PER_STEP];
};


class Mission_CookingCake : public MissionTemplate_G, public CakeGameView_G {
public:
    Mission_CookingCake() { Type = MISSION_TYPE_COOKINGCAKE; }
    ~Mission_CookingCake() override = default;

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void CleanMission() override { DestroySoundAgent(); }
    void GameActivated() override {}
    // While won (the celebration) or losing (the time-out animation).
    bool PauseTimerInHeistOrFenworth() override { return Won || Losing; }

    // The cooking session's time-out: the first call shows 3625 and starts the hero's 431; every
    // call answers whether that animation is over.
    bool LooseByTime();

    // ---- the keys (Mission_CookingCakeKeys.cpp) ----
    s32 GetNbKeysBetween(f32 from, f32 to) const override;
    const CakeKey* GetKeyNb(long n, f32 from, f32 to) const override;
    // 1 + the last step whose last key is below running time - 0.1; 0 when none.
    s32 GetCurrentStep() const;
    // The first part of status 0, else of status 1, else -1.
    s32 GetFirstFailedStep() const;
    // The steps of a game for the part count: one per part, then the repair steps, each key after
    // the previous one (the first at 2.5 s, tempo max(0.8 - 0.05 i, 0.3), 2 s after each step);
    // the end time and the key index with them.
    void GenerateSteps();
    // The gaps after the keys of a step of count keys at tempo (four entries written).
    void GeneratePattern(u8 count, f32* gaps, f32 tempo);
    void SetCakeRotForPartNumber(long part);
    static s32 FenworthAnimIndexForPartNumber(long part);
    void UpdateMissed();
    void DrawCake();
    // The step count of a game: the part count + 292.
    s32 GetNbSteps() const { return NbParts + CAKE_REPAIR_STEPS; }

    // ---- what the pages read ----
    f32 CakeRunningTime() const override { return RunningTime; }
    f32 CakeScore() const override { return Score; }
    bool CakeWon() const override { return Won; }
    Material_ZHdl CakeBitmap(s32 slot) const override;

    s32 StepInProgress = 0;
    s32 NbParts = 0;
    Skel_Z* CakeSkel = nullptr;
    CakeStep Steps[CAKE_MAX_STEPS];
    Name_Z GoodNames[CAKE_MAX_PARTS];
    Name_Z SpoiltNames[CAKE_MAX_PARTS];
    bool RatMode = false;
    bool SessionMode = false;
    bool HeistMode = false;
    Agent_ZHdl Rats[2];
    Node_ZHdl CakeNode;
    f32 Angle = 0.0f;
    f32 TargetAngle = 0.0f;
    s32 LastPartShown = -1;  // a step index (up to 323)
    f32 EndTime = 0.0f;
    f32 Score = 0.0f;
    f32 WinTimer = 0.0f;
    bool LoseAnimOver = false;
    bool Losing = false;
    s8 Ended = 0;
    Material_ZHdl Bitmaps[CAKE_BITMAPS];
    bool Won = false;

    // The key times in key order and each key's place (step * 4 + key), made at set-up.
    f32 KeyTimes[CAKE_MAX_KEYS];
    s16 KeyPlace[CAKE_MAX_KEYS];
    s32 NbKeys = 0;

private:
    f32 BaseAngle() const;
    void TurnCake();
    void IndexKeys();
    // The first key (in key order) whose time is at least from.
    s32 FirstKeyFrom(f32 from) const;
    void RatsCheer();
    void SettleStep(const CakeKey& key);
};
