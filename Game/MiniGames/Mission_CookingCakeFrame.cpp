// Mission_CookingCake: one frame (the losing wait, the gauge, the cake's turn and the
// celebration, the keys and their judging, the steps, the score, the win and the time-out) and
// the cooking session's time-out.
#include "Game/MiniGames/Mission_CookingCake.h"

#include <cmath>

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
// Runs one frame of the cake game in a fixed order: the losing wait, the celebration, then play,
// where the first two return before any key is read. In play the earliest key around the running
// time is judged against the buttons, SettleStep turns its step's hits into a status and an
// animation, and the change of step, the gauge and the end tests follow. LooseByTime has to be
// called repeatedly: it starts the losing animation once, and Update raises the LoseAnimOver flag
// it returns.
InGamePlayer_G* CakeHud() {
    Player_G* p = MiniGameTools_G::MainPlayer();
    return MiniGameTools_G::HudOf(p);
}
}  // namespace

bool Mission_CookingCake::LooseByTime() {
    if (!Losing) {
        MiniGameTools_G::ShowTextInfo(CAKE_TEXT_TIMEOUT);
        Losing = true;
        LoseAnimOver = false;
        MiniGameTools_G::PlayStaticAction(CAKE_ANIM_LOSE, false);
    }
    return LoseAnimOver;
}

void Mission_CookingCake::SettleStep(const CakeKey& key) {
    const s32 si = key.StepIndex;
    if (si < 0 || si >= GetNbSteps()) return;
    CakeStep& s = Steps[si];
    const f32 t = RunningTime;
    s32 settled = 0, hits = 0;
    for (s32 j = 0; j < s.NbKeys; ++j) {
        const CakeKey& k = s.Keys[j];
        // A key counts as settled as soon as its window opens, not when it closes: with a window
        // of w, a key at 10 s counts once the time is past 10 - w. The step is judged while its
        // last key can still be hit, and again on the following frames.
        if (k.Hit || k.Missed || k.Time < t + CAKE_KEY_WINDOW) ++settled;
        if (k.Hit) ++hits;
    }
    if (settled != s.NbKeys) return;
    // The part a repair step replays, chosen once on the window's first key.
    s32 target = -1;
    if (si >= NbParts) {
        // The target is kept on the key because copyTo raises the part's status: asking again on
        // the next frame could name another part. Parts with status 0 are chosen before those with
        // status 1.
        CakeKey& k = const_cast<CakeKey&>(key);
        if (k.RepairTarget == -1) k.RepairTarget = GetFirstFailedStep();
        target = k.RepairTarget;
    }
    const bool targetIsPart = target >= 0 && target < NbParts;
    auto copyTo = [&](s32 status) {
        if (!targetIsPart) return;
        CakeStep& part = Steps[target];
        if (part.Status < status) part.Status = status;
        for (s32 j = 0; j < s.NbKeys; ++j) {
            part.Keys[j].Hit = s.Keys[j].Hit;
            part.Keys[j].Missed = s.Keys[j].Missed;
        }
    };
    CreaturesMove_G* move = MiniGameTools_G::MainMove();
    const bool acting = move && move->GetCurrentState() == STATIC_ACTION;
    if (hits == s.NbKeys) {
        s.Status = 2;
        copyTo(2);
        if (!RatMode) MiniGameTools_G::PlayStaticAction(CAKE_ANIM_GOOD + FenworthAnimIndexForPartNumber(si), false);
        else RatsCheer();
    } else if (hits >= s.NbKeys / 2) {
        // Half the keys, rounded down, are enough: 2 hits out of 4 or 5. A step already at 2 does
        // not fall back to 1.
        if (s.Status < 1) s.Status = 1;
        copyTo(1);
        if (!RatMode) {
            if (!acting)
                MiniGameTools_G::PlayStaticAction(CAKE_ANIM_GOOD + FenworthAnimIndexForPartNumber(targetIsPart ? target : si), false);
        } else {
            RatsCheer();
        }
    } else if (!acting) {
        MiniGameTools_G::PlayStaticAction(CAKE_ANIM_BAD + FenworthAnimIndexForPartNumber(si), false);
    }
    // The cake turns to the next part early. LastPartShown moves with it, so Update does not turn
    // the cake back while this step's keys are still in the window.
    SetCakeRotForPartNumber(si + 1);
    LastPartShown = si + 1;
}

void Mission_CookingCake::Update(f32 dt, bool frozen) {
    // 1.
    MissionTemplate_G::Update(dt, frozen);
    if (!MiniGameTools_G::MainPlayer() || frozen || Ended != 0) return;
    const f32 t = RunningTime;
    InGamePlayer_G* hud = CakeHud();
    // 2. The session's time-out animation.
    if (Losing) {
        CreaturesMove_G* move = MiniGameTools_G::MainMove();
        if (move && move->CurrentAnim != CAKE_ANIM_LOSE && move->GetCurrentState() != STATIC_ACTION) LoseAnimOver = true;
        return;
    }
    if (LoseAnimOver) return;
    // 3. Alone: the mini-game gauge shows the time used.
    if (!SessionMode && !HeistMode && hud) hud->MGJauge.SetValue(EndTime > 0.0f ? (t / EndTime < 1.0f ? t / EndTime : 1.0f) : 0.0f);
    // 4. The cake's turn, or the celebration.
    if (Won) {
        Angle += CAKE_SPIN_STEP;
        TurnCake();
        WinTimer -= dt;
        if (WinTimer <= 0.0f) {
            MissionVolumeAgent_G* v = GetMissionVolume();
            CookingStation_G::GiveTime(this, SessionMode, HeistMode, v ? v->GetAddedTime() : 0.0f);
            MissionSuccess();
            Ended = 1;
        }
        return;
    }
    // Snapping within one step keeps the angle from swinging around its target. The step is per
    // frame and is not scaled by dt.
    if (std::fabs(TargetAngle - Angle) < CAKE_TURN_STEP) Angle = TargetAngle;
    else Angle += TargetAngle > Angle ? CAKE_TURN_STEP : -CAKE_TURN_STEP;
    TurnCake();
    // 5. The key in the window.
    if (GetNbKeysBetween(t - CAKE_KEY_WINDOW, t + CAKE_KEY_WINDOW) != 0) {
        // The earliest key in the window stays the judged one, hit or not, until its time drops
        // below t - CAKE_KEY_WINDOW. Only then does a later key get its turn.
        CakeKey* key = const_cast<CakeKey*>(GetKeyNb(0, t - CAKE_KEY_WINDOW, t + CAKE_KEY_WINDOW));
        if (key) {
            f32 noPage = 0.0f;
            f32& redFlash = hud ? hud->CookingCake.RedFlashTime : noPage;
            // 5.1 Late.
            if (t > key->Time + 0.05f && !key->Hit && redFlash <= 0.0f) {
                redFlash = CAKE_FLASH;
                if (!Won) MiniGameTools_G::PlaySound(this, CAKE_SOUND_WRONG);
            }
            // 5.2
            if (key->StepIndex > LastPartShown) {
                SetCakeRotForPartNumber(key->StepIndex);
                LastPartShown = key->StepIndex;
            }
            // 5.3 Another button on blocks the hit.
            const s32 e = key->Button - CAKE_BUTTON_FIRST;
            bool wrong = false;
            f32 held = 0.0f;
            for (s32 k = 0; k < 4; ++k) {
                if (k == e || !CookingStation_G::Button(k, held)) continue;
                wrong = true;
                redFlash = CAKE_FLASH;
                MiniGameTools_G::PlaySound(this, CAKE_SOUND_WRONG);
            }
            // 5.4 A fresh press of the right one.
            if (!wrong && CookingStation_G::Button(e, held) && held < CAKE_KEY_WINDOW) {
                key->Hit = true;
                if (hud) hud->CookingCake.GreenFlashTime = CAKE_FLASH;
                redFlash = -1.0f;
                MiniGameTools_G::PlaySound(this, CAKE_SOUND_RIGHT);
            }
            // 5.5
            SettleStep(*key);
        }
    }
    // 6. The step in progress.
    const s32 current = GetCurrentStep();
    if (current != StepInProgress) {
        StepInProgress = current;
        UpdateMissed();
        SetCakeRotForPartNumber(StepInProgress);
        LastPartShown = StepInProgress;
    }
    // 7. The score.
    if (hud) hud->JaugeVorsham.SetInterfaceValue(Score);
    DrawCake();
    // 8. The win, once the gauge shows it.
    const f32 shown = hud ? hud->CookingCakeJauge.ShownValue : Score;
    // The return below is taken even while the win sound delays the celebration, so a winning
    // score goes before a time-out falling on the same frame.
    if (Score >= CAKE_WIN_SCORE && shown >= CAKE_WIN_SCORE) {
        if (!Won && !MiniGameTools_G::IsSoundPlaying(this, CAKE_SOUND_WIN)) {
            Won = true;
            WinTimer = CAKE_CELEBRATION;
            MiniGameTools_G::PlayStaticAction(CAKE_ANIM_WIN, false);
            FreezeAllMissionsRunningTime(true);
            MiniGameTools_G::ShowTextInfo(CAKE_TEXT_WON);
        }
        return;
    }
    // 9. The end time.
    if (t >= EndTime) {
        // Outside the story the game starts over from zero. In the story a game played alone
        // fails, while a session or heist game is left running here.
        if (IsMissionLaunchedFrom() != LAUNCHER_STORY) {
            CookingStation_G::RunNow("StartFadeToBlack 0");
            CookingStation_G::RunNow("ResetGame 1");
            RunningTime = 0.0f;
            SetUpMission(false);
        } else if (!SessionMode && !HeistMode) {
            MissionFailure(true);
            Ended = -1;
        }
    }
}
