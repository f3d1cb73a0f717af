// Mission_PushButton: the push-button heist station (kind 27, "PUSHBUTTON"). A first press of
// MINIGAME_0 sets the dial's needle rising faster and faster; a second press past 0.2 makes it fall
// back; a third press must catch it in the green zone near the bottom. A catch raises the progress
// by the gain of the tier its score reaches (score from how high the needle rose and how near the
// zone's centre it was caught); an overshoot, a needle below 0 or a press outside the zone is a
// miss and takes 5 % off. A rope in the level follows the progress (animation 323 forwards, 324
// back on a miss). Won once the progress and the gauge on screen both reach 0.99; then it pauses
// the heist's countdown. Rules here (Mission_PushButton.cpp); the frame, set-up and what it writes
// into its pages in Game/Framework/Mission_PushButtonFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

enum BUTTON_STATE : s32 {
    BUTTON_RISING = 0,
    BUTTON_FALLING = 1,
    BUTTON_CAUGHT = 2,
    BUTTON_READY = 3,
};

// The tuning values of the station (numbers of the tuning-value table).
constexpr s32 PUSHBUTTON_PARAM_SPEED = 100;         // needle speed at the first press
constexpr s32 PUSHBUTTON_PARAM_ACCEL = 101;         // needle acceleration while rising
constexpr s32 PUSHBUTTON_PARAM_FALL_FACTOR = 102;   // speed factor at the second press
constexpr s32 PUSHBUTTON_PARAM_PRESSED_EXP = 103;   // exponent on the pressed value in the score
constexpr s32 PUSHBUTTON_PARAM_ACCURACY_EXP = 104;  // exponent on the catch accuracy in the score
constexpr s32 PUSHBUTTON_PARAM_TIER_GAIN = 105;     // + 2k: progress gain of tier k (k 0 to 4)
constexpr s32 PUSHBUTTON_PARAM_TIER_SCORE = 106;    // + 2k: score threshold of tier k (descending)
constexpr s32 PUSHBUTTON_PARAM_NO_TIER_GAIN = 113;  // gain below every threshold
constexpr s32 PUSHBUTTON_TIERS = 5;
// The first text of the tiers' words (the disc's texts 670 to 674); tier k shows text 670 + k.
constexpr s32 PUSHBUTTON_TIER_TEXT = 670;
// The green zone: centre and half width on the needle's 0-to-1 scale.
constexpr f32 PUSHBUTTON_ZONE_CENTRE = 0.2067398f;
constexpr f32 PUSHBUTTON_ZONE_HALF = 0.1229801f;
constexpr f32 PUSHBUTTON_WIN = 0.99f;
constexpr s32 PUSHBUTTON_MATERIALS = 8;
// The rope's animations: forwards with the progress, back on a miss.
constexpr s32 PUSHBUTTON_ROPE_PULL = 323;
constexpr s32 PUSHBUTTON_ROPE_BACK = 324;

// The rope in the level: a node whose agent plays numbered animations. The station works it through
// this table; the framework installs the real one, tests their own. Null entries: nothing moves.
struct PushButtonRopeHooks_G {
    // The length in seconds of the agent's animation number (0 when it has none).
    f32 (*Length)(Node_Z* rope, s32 anim) = nullptr;
    // Plays the animation from a time at a speed with a blend; speed 0 freezes it.
    void (*Play)(Node_Z* rope, s32 anim, f32 from, f32 speed, f32 blend) = nullptr;
    // The current time of the playing animation.
    f32 (*Time)(Node_Z* rope) = nullptr;
    // Freezes the playing animation where it stands.
    void (*Freeze)(Node_Z* rope) = nullptr;
};
inline PushButtonRopeHooks_G gPushButtonRope;

// What one frame of the station reads of the pad.
struct PushButtonInput {
    bool Pressed = false;  // MINIGAME_0 just pressed
};

class Mission_PushButton : public MissionTemplate_G {
public:
    Mission_PushButton() { Type = MISSION_TYPE_PUSHBUTTON; }

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    bool DelayedSuccess() override { return true; }
    void CleanMission() override { MissionTemplate_G::CleanMission(); }
    bool PauseTimerInHeistOrFenworth() override { return WonFlag != 0; }

    // Stores the state and restarts its clock; entering RISING makes the hero pull (animation 323).
    void ChangeState(BUTTON_STATE state);
    // The rope runs back from progress from to progress to (animation 324).
    void PlayAnimMiss(f32 from, f32 to);
    // The progress, clamped (and stored) to at most 1.
    f32 GetReussitePercent();

    // ---- the rules (Mission_PushButton.cpp) ----
    // 1 at the zone's centre, falling to 0 at its edges, negative beyond.
    static f32 CatchAccuracy(f32 needle);
    // The tier whose threshold the score passes first (thresholds descending), -1 for none; gain
    // gets its gain (value 113 for none).
    static s32 TierOf(f32 score, f32& gain);
    // The hero's reaction to a gain: animation and speed.
    static void ReactionOf(f32 gain, s32& anim, f32& speed);
    // The dial's angle of a needle value, radians.
    static f32 NeedleAngle(f32 needle) { return 0.8353982f + 4.612389f * needle; }

    // What the frame reads of the pad; the framework's reads the main player's, tests give theirs.
    virtual PushButtonInput ReadInput();
    // The gauge on screen: the displayed progress of the main player's PagePushButtonJauge (0
    // without a HUD).
    virtual f32 ShownProgress();

    f32 StateTime = 0.0f;
    f32 PressedValue = -1.0f;
    f32 NeedleSpeed = 0.0f;
    f32 PreviousNeedle = 0.0f;
    f32 Needle = 0.0f;
    f32 Progress = 0.0f;
    BUTTON_STATE ButtonState = BUTTON_READY;
    f32 FirstPressDelay = 0.0f;
    f32 ZoneAlpha = 0.2f;
    Node_ZHdl RopeNode;
    f32 RopeStopTime = -1.0f;
    f32 RopeTime = 0.0f;
    Material_ZHdl Materials[PUSHBUTTON_MATERIALS];
    s8 WonFlag = 0;
    // The last catch's tier (-1 none) and the misses so far (diagnostics, tests).
    s32 LastTier = -1;
    s32 Misses = 0;

private:
    void Catch(f32 accuracy);
    // sound: the running sound to stop (106 overshoot, 107 otherwise); resetNeedle for the overshoot and no-catch cases.
    void Miss(s32 sound, bool resetNeedle);
    // The win test: the progress and the gauge on screen at 0.99; true once won.
    bool WinTest();
    void HeroAction(s32 anim, f32 speed);
    Node_Z* Rope() const { return static_cast<Node_Z*>(RopeNode.GetPtr()); }
};
