// Mission_PushButton: its set-up from the station volume, the button states frame by frame, the
// catch and the miss, the rope, the win test against the gauge on screen, and what it writes into
// the main player's dial and gauge pages.
#include "Game/MiniGames/Mission_PushButton.h"

#include <cmath>

#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Interface/PagePushButton.h"
#include "Game/Interface/PagePushButtonJauge.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/StationHero_G.h"
#include "Game/MiniGames/StationInput_G.h"

using namespace MissionObjective;

namespace {
// An index outside the table gives 0 instead of reading past its end.
f32 PushParam(s32 n) { return n >= 0 && n < PARAMETER_COUNT ? ParameterValues[n] : 0.0f; }
f32 PushClamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
PagePushButton* PushDial() {
    InGamePlayer_G* hud = MainHud();
    return hud ? &hud->PushButton : nullptr;
}
PagePushButtonJauge* PushGauge() {
    InGamePlayer_G* hud = MainHud();
    return hud ? &hud->PushButtonJauge : nullptr;
}
// The picture of a volume's material entry (a material animation), null when it has none.
Material_ZHdl MaterialOfAnim(const BaseObject_ZHdl& entry) {
    auto* anim = dynamic_cast<MaterialAnim_Z*>(entry.GetPtr());
    return anim && anim->GetMaterial() ? Material_ZHdl(*anim->GetMaterial()) : Material_ZHdl();
}
// The rope functions are pointers that may be unset. Then the length is 0 and nothing plays, and
// the mission runs on without a moving rope.
f32 RopeLength(Node_Z* rope, s32 anim) { return rope && gPushButtonRope.Length ? gPushButtonRope.Length(rope, anim) : 0.0f; }
void RopePlay(Node_Z* rope, s32 anim, f32 from, f32 speed, f32 blend) {
    if (rope && gPushButtonRope.Play) gPushButtonRope.Play(rope, anim, from, speed, blend);
}
}  // namespace

PushButtonInput Mission_PushButton::ReadInput() {
    PushButtonInput in;
    in.Pressed = StationInput::JustPressed(INPUTDEF_MINIGAME_0);
    return in;
}

f32 Mission_PushButton::ShownProgress() {
    PagePushButtonJauge* gauge = PushGauge();
    return gauge ? gauge->Displayed : 0.0f;
}

void Mission_PushButton::HeroAction(s32 anim, f32 speed) { StationHero::StaticAction(anim, speed); }

// Every change of state restarts StateTime, on which both the delay before a first press and the
// one-second hold after a catch are counted.
void Mission_PushButton::ChangeState(BUTTON_STATE state) {
    if (state == BUTTON_RISING) HeroAction(323, 1.0f);
    ButtonState = state;
    StateTime = 0.0f;
}

// Lets the rope slip back from one progress to a lower one. The back animation runs the other way,
// so its time is (1 - progress) * length: from 0.8 to 0.76 on a length of 2 it plays from 0.4 and
// stops at 0.48. With no progress there is nothing to lose.
void Mission_PushButton::PlayAnimMiss(f32 from, f32 to) {
    if (from == 0.0f) return;
    from = from > 1.0f ? 1.0f : from;
    to = PushClamp(to, 0.0f, 1.0f);
    const f32 length = RopeLength(Rope(), PUSHBUTTON_ROPE_BACK);
    const f32 stop = (1.0f - to) * length;
    // Kept at 0 or above because Update reads a negative stop time as no stop at all.
    RopeStopTime = stop > 0.0f ? stop : 0.0f;
    const f32 start = (1.0f - from) * length;
    RopePlay(Rope(), PUSHBUTTON_ROPE_BACK, start > 0.0f ? start : 0.0f, 1.0f, 0.1f);
    RopeTime = start > 0.0f ? start : 0.0f;
}

void Mission_PushButton::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    if (Player_G* p = MainPlayer())
        if (gData.InputMgr) gData.InputMgr->Vibration(p->GetPlayerPad(), 0, 0);
    // The -1 stands for no press yet; Catch raises a negative value to 0 before it is used as the
    // base of a power.
    Progress = 0.0f, PressedValue = -1.0f, ButtonState = BUTTON_READY, StateTime = 0.0f, Needle = 0.0f;
    PreviousNeedle = 0.0f;
    NeedleSpeed = PushParam(PUSHBUTTON_PARAM_SPEED);
    FirstPressDelay = 0.0f, ZoneAlpha = 0.2f, WonFlag = 0, RopeNode = Node_ZHdl();
    LastTier = -1, Misses = 0;
    Node_Z* node = VolumeNode(*this);
    char word[EXT_WORD_SIZE] = {};
    if (node && EXT_Getparameter(node, "DEF_ROPE", word, -1, nullptr, nullptr)) {
        RopeNode = node->FindNodeByName(word);
        if (Node_Z* rope = Rope()) rope->UnHide(false);
    }
    for (Material_ZHdl& m : Materials) m = Material_ZHdl();
    if (MissionVolumeAgent_G* volume = GetMissionVolume())
        for (s32 i = 0; i < PUSHBUTTON_MATERIALS && i < volume->GetNbMaterial(); ++i) {
            Material_ZHdl m = MaterialOfAnim(volume->GetMaterial(i));
            // The first entry without a material ends the filling, so the slots after it stay null
            // as cleared above.
            if (!m.GetPtr()) break;
            Materials[i] = m;
        }
    RopeStopTime = -1.0f, RopeTime = 0.0f;
    // Started at time 0 with speed 0, so the rope holds its first pose until a catch pulls it.
    if (Rope()) RopePlay(Rope(), PUSHBUTTON_ROPE_PULL, 0.0f, 0.0f, 0.0f);
    SetFixCamera(0, 0.0f, 0.0f);
}

void Mission_PushButton::StartMission() {
    MissionTemplate_G::StartMission();
    CreateSoundAgentOnPlayer("SOUND_SOUP");
}

bool Mission_PushButton::WinTest() {
    // Both the real progress and the one shown must reach the goal, so the win waits until the
    // gauge on screen has caught up. With no gauge page the shown value is 0.
    if (!(Progress >= PUSHBUTTON_WIN) || !(ShownProgress() >= PUSHBUTTON_WIN)) return false;
    // The time is added only when a heist is active, and before the success is reported.
    if (Mission_Heist* heist = Mission_Heist::Active())
        if (MissionVolumeAgent_G* volume = GetMissionVolume()) heist->AddTime(volume->GetAddedTime());
    MissionSuccess();
    WonFlag = 1;
    return true;
}

void Mission_PushButton::Miss(s32 sound, bool resetNeedle) {
    // Called before Progress is lowered because it needs both values: a progress of 0.60 falls to
    // 0.57 and the rope slips between the two.
    PlayAnimMiss(Progress, 0.95f * Progress);
    Progress *= 0.95f;
    HeroAction(326, 1.0f);
    StopSound(sound);
    PlaySound(109);
    if (PagePushButton* dial = PushDial()) dial->SetColorjauge(Color(1.0f, 0.0f, 0.0f, 1.0f));
    if (resetNeedle) Needle = 0.0f;
    // Presses in the next half second are ignored, so one made just after the miss starts no new
    // rise.
    FirstPressDelay = 0.5f;
    ++Misses;
    ChangeState(BUTTON_READY);
}

// Turns the height of the first press and the accuracy of the second into a score, the score into
// a tier with its gain, and the gain into progress. With exponents 1 and 2, a press of 0.8 and an
// accuracy of 0.5 give 0.8 * 0.25 = 0.2.
void Mission_PushButton::Catch(f32 accuracy) {
    StopSound(107);
    PlaySound(110);
    ChangeState(BUTTON_CAUGHT);
    const f32 pressed = PressedValue > 0.0f ? PressedValue : 0.0f;
    const f32 score = std::pow(pressed, PushParam(PUSHBUTTON_PARAM_PRESSED_EXP)) *
                      std::pow(accuracy, PushParam(PUSHBUTTON_PARAM_ACCURACY_EXP));
    f32 gain = 0.0f;
    LastTier = TierOf(score, gain);
    PagePushButton* dial = PushDial();
    if (dial && LastTier >= 0) dial->SetTextState(PUSHBUTTON_TIER_TEXT + LastTier);
    if (dial) dial->SetColorjauge(Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Kept from before the gain because the rope is pulled from the old progress to the new.
    const f32 before = Progress;
    Progress += gain;
    if (WinTest()) return;
    s32 anim = 324;
    f32 speed = 1.0f;
    ReactionOf(gain, anim, speed);
    HeroAction(anim, speed);
    if (Rope()) {
        if (Progress > 1.0f) Progress = 1.0f;
        const f32 length = RopeLength(Rope(), PUSHBUTTON_ROPE_PULL);
        // Progress is at most 1 here, so the stop lies within the animation. From 0.5 with a gain
        // of 0.2 on a length of 2, the rope plays from 1.0 and stops at 1.4.
        RopeStopTime = Progress * length;
        RopeTime = PushClamp(before, 0.0f, 1.0f) * length;
        RopePlay(Rope(), PUSHBUTTON_ROPE_PULL, RopeTime, speed, 0.1f);
    }
}

void Mission_PushButton::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen || WonFlag) return;
    // The animation has no end of its own at the wanted progress, so its time is read each frame
    // and the rope is frozen once it reaches the stop.
    if (RopeStopTime >= 0.0f && Rope()) {
        RopeTime = gPushButtonRope.Time ? gPushButtonRope.Time(Rope()) : RopeTime;
        if (RopeTime >= RopeStopTime && gPushButtonRope.Freeze) gPushButtonRope.Freeze(Rope());
    }
    PagePushButton* dial = PushDial();
    // The volume's eighth material is the dial's background; the first seven go to the gauge
    // below.
    if (dial) dial->Progress = Progress, dial->Background = Materials[7];
    if (PagePushButtonJauge* gauge = PushGauge()) {
        gauge->Target = Progress > 1.0f ? 1.0f : Progress;
        gauge->StationTime = RunningTime;
        for (s32 i = 0; i < 7; ++i) gauge->Materials[i] = Materials[i];
    }
    // Tested every frame, not just after a catch, because the shown progress can reach the goal
    // later than the real one.
    if (WinTest()) return;
    StateTime += dt;
    PreviousNeedle = Needle;
    const PushButtonInput in = ReadInput();
    switch (ButtonState) {
        case BUTTON_READY:
            // The valid zone fades at 3 per second down to 0.2, about 0.27 seconds from full;
            // BUTTON_FALLING brings it up at the same rate.
            if (ZoneAlpha > 0.2f) ZoneAlpha = ZoneAlpha - 3.0f * dt > 0.2f ? ZoneAlpha - 3.0f * dt : 0.2f;
            if (dial) dial->SetColorZoneValid(Color(1.0f, 1.0f, 1.0f, ZoneAlpha));
            Needle = 0.0f;
            NeedleSpeed = PushParam(PUSHBUTTON_PARAM_SPEED);
            if (dial) dial->Needle = 0.0f, dial->PressedMarker = 0.0f;
            if (StateTime >= FirstPressDelay && in.Pressed) {
                ChangeState(BUTTON_RISING);
                PlaySound(102);
                PlaySound(106);
            }
            break;
        case BUTTON_RISING:
            // A press at 0.2 or below is ignored and the needle goes on rising. A valid one fixes
            // PressedValue and scales the speed reached so far for the fall.
            if (Needle > 0.2f && in.Pressed) {
                PressedValue = Needle;
                if (dial) dial->PressedMarker = Needle;
                NeedleSpeed *= PushParam(PUSHBUTTON_PARAM_FALL_FACTOR);
                ChangeState(BUTTON_FALLING);
                StopSound(106);
                PlaySound(108);
                PlaySound(107);
                break;
            }
            NeedleSpeed += PushParam(PUSHBUTTON_PARAM_ACCEL) * dt;
            Needle += NeedleSpeed * dt;
            if (Needle > 1.0f) {
                // The needle is held at 1 for one frame before the rise counts as missed: the
                // frame that passes 1 sets it to 1, and only the next finds PreviousNeedle at 1. A
                // press on that frame still counts, with the full value.
                if (PreviousNeedle >= 1.0f) {
                    Miss(106, true);
                    break;
                }
                Needle = 1.0f;
            }
            if (dial) dial->Needle = Needle;
            break;
        case BUTTON_FALLING:
            if (ZoneAlpha < 1.0f) ZoneAlpha = ZoneAlpha + 3.0f * dt < 1.0f ? ZoneAlpha + 3.0f * dt : 1.0f;
            if (dial) dial->SetColorZoneValid(Color(1.0f, 1.0f, 1.0f, ZoneAlpha));
            Needle -= NeedleSpeed * dt;
            // Reaching the bottom without a second press is a miss.
            if (Needle < 0.0f) {
                Miss(107, true);
                break;
            }
            if (dial) dial->Needle = Needle;
            if (in.Pressed) {
                const f32 accuracy = CatchAccuracy(Needle);
                // An accuracy of 0 is a miss. The needle is not reset here, so it stays where it
                // was pressed until BUTTON_READY sets it to 0 on the next update.
                if (!(accuracy > 0.0f)) Miss(107, false);
                else Catch(accuracy);
            }
            break;
        case BUTTON_CAUGHT:
            Needle = 0.0f;
            // The catch is held for a second; the next press is then accepted without the delay
            // that follows a miss.
            if (StateTime > 1.0f) {
                FirstPressDelay = 0.0f;
                ChangeState(BUTTON_READY);
            }
            break;
    }
}
