// Mission_Wii_Wash: set-up, the hand from the tilt or the directions, the plate's spots, the two
// plate-change actions and the end of the game.
#include "Game/MiniGames/Mission_Wii_Wash.h"

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
// Runs a timed dish-washing game: the remote or the directions turn one bone of the hero, while a
// stream node and a plate node are placed on two others. SetUpMission finds nodes and bones,
// counts the spots and lays the first dirt. Each Update turns the hand, places the stream and
// plate, fades spots and, once CheckClean sees none visible, counts the plate and starts a static
// action. StaticActionEnded then lays new dirt and closes the change. PlateDone and TakingPlate,
// shared by those two, keep one clean plate from being counted twice.
constexpr f32 kWashSpotFade = 0.3f;
constexpr f32 kWashHandReach = 1.7278761f;
constexpr f32 kWashPi = 3.14159265f;

// The normalised vector part of q times the angle, or the identity for a null axis.
Quat WashTurn(const Quat& q, f32 angle) {
    // Only the axis of q is used; its own angle is replaced. A q without rotation has a vector
    // part near zero, which cannot be normalised, hence the early identity.
    Vec3f axis(q.x, q.y, q.z);
    const f32 n2 = axis.GetNorm2();
    if (n2 <= 1e-12f) return QUAT_NULL;
    axis *= InvSqrt(1.0f, n2);
    return Quat(angle, axis);
}
}  // namespace

void Mission_Wii_Wash::SetUpMission(bool again) {
    MissionTemplate_G::SetUpMission(again);
    MiniGameTools_G::AddTextVariable("NBWASHPLATE", "10");
    MiniGameTools_G::AddTextVariable("NBWASHPUMPKIN", "10");
    PlatesWashed = 0;
    Result = 0;
    PlateDone = TakingPlate = false;
    StartSoundPending = true;
    LiquidNode = PlateNode = Node_ZHdl();
    TiltDirection = VEC3F_FRONT;
    SlotIcon = WashedIcon = CurrentIcon = BaseObject_ZHdl();
    SetFixCamera(0, 0.0f, 0.0f);
    if (MissionVolumeAgent_G* v = GetMissionVolume()) {
        const s32 n = v->GetNbMaterial();
        // The handles were emptied above, so with fewer than three materials the icons left over
        // stay null instead of keeping those of an earlier set-up.
        if (n > 0) SlotIcon = v->GetMaterial(0);
        if (n > 1) CurrentIcon = v->GetMaterial(1);
        if (n > 2) WashedIcon = v->GetMaterial(2);
    }
    TotalTime = GetEditedTotalTime();
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        if (son->GetName() == Name_Z("LIQUID_FLOW")) LiquidNode = Node_ZHdl(son->GetHandle());
        if (dynamic_cast<Lod_Z*>(son->GetObject())) PlateNode = Node_ZHdl(son->GetHandle());
    }
    JetBone = MiniGameTools_G::HeroBone("JET");
    PlateBone = MiniGameTools_G::HeroBone("ASSIETTE_MAIN");
    HandBone = MiniGameTools_G::HeroBone("RightHand");
    // Read only on a first set-up. By a repeat one the game may have turned this bone already, and
    // taking that pose as the rest would shift the results of HandFromRemote and HandFromPad,
    // which both start from RestRotation.
    if (HandBone && !again) RestRotation = *HandBone->GetRotation();
    DirtCount = 0;
    // Must be counted before DirtAssiette, which draws its indices from DirtCount; the cap keeps
    // them inside its array of flags.
    if (Node_Z* plate = static_cast<Node_Z*>(PlateNode.GetPtr()))
        for (Node_Z* spot = plate->GetHeadSon(); spot && DirtCount < WASH_MAX_SPOTS; spot = spot->GetNext()) ++DirtCount;
    DirtAssiette();
    SetScore();
    SetSoundNode("CAMERA_POS");
    CreateSoundAgent("SOUND_WIIWASH");
}

void Mission_Wii_Wash::RestartMission() {
    MiniGameTools_G::RestartFade();
    MissionTemplate_G::RestartMission();
}

void Mission_Wii_Wash::DirtAssiette() {
    Node_Z* plate = static_cast<Node_Z*>(PlateNode.GetPtr());
    s32 n = Alea(2, 5);
    // With 3 spots and a draw of 5, n becomes 3. Without the cap the loop below would look for
    // more distinct spots than exist and never end. With no spots it is not entered.
    if (n > static_cast<s32>(DirtCount)) n = static_cast<s32>(DirtCount);
    bool chosen[WASH_MAX_SPOTS] = {};
    for (s32 k = 0; k < n;) {
        const s32 i = Alea(0, static_cast<s32>(DirtCount) - 1);
        // A spot already chosen is drawn again without being counted, so n different spots come
        // out.
        if (i < 0 || i >= static_cast<s32>(DirtCount) || chosen[i]) continue;
        chosen[i] = true;
        ++k;
    }
    u32 i = 0;
    for (Node_Z* spot = plate ? plate->GetHeadSon() : nullptr; spot; spot = spot->GetNext(), ++i) {
        const bool dirty = i < WASH_MAX_SPOTS && chosen[i];
        if (dirty) spot->UnHide(false);
        else spot->Hide(false);
        MiniGameTools_G::SetAlpha(spot, dirty ? 1.0f : 0.0f);
    }
    MiniGameTools_G::ClearWashed();
}

void Mission_Wii_Wash::SetScore() {
    MiniGameTools_G::ScoreText(Score, sizeof Score, TT(WASH_TEXT_SCORE), PlatesWashed, WASH_PLATES_TO_WIN);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(p)) hud->WiiWash.SetText(Score);
}

// Eases TiltDirection towards the measured direction and builds the hand's turn from it. That
// state lives from frame to frame, so a second call in one frame would smooth twice.
Quat Mission_Wii_Wash::HandFromRemote(f32 dt, f32 gx, f32 gy, f32 gz) {
    Vec3f g(gx, -gz, -gy);
    if (g.GetNorm2() > 1e-6f) g.Normalize();
    const Vec3f d = g - TiltDirection;
    if (d.GetNorm2() < 1e-6f) TiltDirection = g;
    else TiltDirection += d * MiniGameTools_G::SmoothFactor(WASH_REMOTE_BASE, dt);
    if (TiltDirection.GetNorm2() > 1e-6f) TiltDirection.Normalize();
    const Quat q(VEC3F_FRONT, TiltDirection);
    // Rounding can push w just past 1, where acos gives NaN and would spoil the bone's rotation.
    const f32 w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    const f32 half = std::acos(w);
    const f32 s = std::sin(half);
    // The square root strengthens small tilts: w = 0.995 gives half and its sine near 0.1 and phi
    // near 0.55, while w = 0.707 gives phi near 1.45. The sine is tested because it can round to
    // just below zero near pi.
    const f32 phi = kWashHandReach * std::sqrt(s > 0.0f ? s : 0.0f);
    const Quat bend(-kWashPi / 10.0f, VEC3F_LEFT);
    return RestRotation * bend * WashTurn(q, phi);
}

Quat Mission_Wii_Wash::HandFromPad(f32 dt, const Quat& current, f32 left, f32 right, f32 up, f32 down) const {
    // Full right alone gives (-0.4, 0, 1) before normalising, about 22 degrees off the front;
    // opposite directions cancel out.
    Vec3f v(-0.4f * (right - left), 0.4f * (up - down), 1.0f);
    if (v.GetNorm2() > 1e-6f) v.Normalize();
    Quat target = RestRotation * Quat(VEC3F_FRONT, v);
    // A quaternion and its negative are the same rotation; flipping the target when the dot
    // product is negative makes the hand take the short way round.
    if (target.x * current.x + target.y * current.y + target.z * current.z + target.w * current.w < 0.0f)
        target = Quat(-target.w, -target.x, -target.y, -target.z);
    const f32 t = MiniGameTools_G::SmoothFactor(WASH_PAD_BASE, dt);
    return ((target * -current) * t) * current;
}

bool Mission_Wii_Wash::CheckClean(f32 dt) {
    Node_Z* plate = static_cast<Node_Z*>(PlateNode.GetPtr());
    if (!plate) return false;  // broken data: never clean
    bool clean = true;
    for (Node_Z* spot = plate->GetHeadSon(); spot; spot = spot->GetNext()) {
        if (spot->GetFlag() & NODE_HIDDEN) continue;
        // Set before the fade, so a spot that vanishes in this pass still gives false and the
        // plate is reported clean on the next call.
        clean = false;
        f32 a = MiniGameTools_G::GetAlpha(spot);
        // The constant serves as threshold and as speed per second: a spot at 0.3 or more is left
        // alone, one at 0.29 goes on fading by itself and is gone in just under a second.
        if (a >= kWashSpotFade) continue;
        a -= kWashSpotFade * dt;
        if (a < 0.0f) {
            a = 0.0f;
            spot->Hide(false);
        }
        MiniGameTools_G::SetAlpha(spot, a);
    }
    return clean;
}

void Mission_Wii_Wash::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (Result != 0) return;
    Player_G* player = MiniGameTools_G::MainPlayer();
    if (!player) return;

    // The hand.
    if (HandBone) {
        Quat turn;
        if (MiniGameTools_G::RemoteInUse()) {
            MiniGameTools_G::PointerOnlyForFirstPad();
            turn = HandFromRemote(dt, MiniGameTools_G::ActionValue("WII_RACC_X"), MiniGameTools_G::ActionValue("WII_RACC_Y"),
                                  MiniGameTools_G::ActionValue("WII_RACC_Z"));
        } else {
            turn = HandFromPad(dt, *HandBone->GetRotation(), MiniGameTools_G::ActionValue("LEFT_ACTION"),
                               MiniGameTools_G::ActionValue("RIGHT_ACTION"), MiniGameTools_G::ActionValue("UP_ACTION"),
                               MiniGameTools_G::ActionValue("DOWN_ACTION"));
        }
        // The hand is turned before the jet and plate bones are read below, so the stream and
        // plate are placed after this frame's turn.
        HandBone->SetRotation(turn);
        if (HandBone->GetParent()) HandBone->Update(HandBone->GetParent());
    }
    if (StartSoundPending) {
        StartSoundPending = false;
        MiniGameTools_G::PlaySound(this, WASH_SOUND_LOOP);
    }
    // The stream and the plate follow their bones.
    Vec3f pos;
    Quat rot;
    if (JetBone && LiquidNode.GetPtr() && MiniGameTools_G::BoneInWorld(JetBone, pos, rot))
        MiniGameTools_G::PlaceNode(static_cast<Node_Z*>(LiquidNode.GetPtr()), pos, rot);
    if (PlateBone && PlateNode.GetPtr() && MiniGameTools_G::BoneInWorld(PlateBone, pos, rot))
        MiniGameTools_G::PlaceNode(static_cast<Node_Z*>(PlateNode.GetPtr()), pos, rot);

    // The clean check and the plate change.
    if (CheckClean(dt) && !PlateDone && !TakingPlate) {
        // CheckClean comes first in the condition so that fading runs even during a plate change;
        // the flags are tested only afterwards.
        ++PlatesWashed;
        MiniGameTools_G::PlayStaticAction(WASH_ANIM_CLEAN, false);
        PlateDone = true;
        SetScore();
        MiniGameTools_G::PlaySound(this, WASH_SOUND_CLEAN);
        if (PlatesWashed >= WASH_PLATES_TO_WIN) {
            MiniGameTools_G::StopSound(this, WASH_SOUND_LOOP);
            Result = 1;
            MissionSuccess();
        }
    }
    // Testing Result lets a tenth plate finished on the very frame the time runs out count as a
    // win.
    if (Result == 0 && RunningTime > TotalTime) {
        MiniGameTools_G::StopSound(this, WASH_SOUND_LOOP);
        Result = -1;
        MissionFailure(true);
        return;
    }
    MiniGameTools_G::SetGaugeRatio(RunningTime, TotalTime);
    if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(player))
        hud->WiiWash.SetGame(SlotIcon, WashedIcon, CurrentIcon, PlatesWashed);
}

void Mission_Wii_Wash::StaticActionEnded(Creatures_G*) {
    // The end of the first action lays new dirt before PlateDone falls, or the still clean plate
    // would count again; the end of the second returns the hero to waiting. With neither flag set,
    // the ended action is ignored.
    if (PlateDone) {
        DirtAssiette();
        PlateDone = false;
        MiniGameTools_G::PlayStaticAction(WASH_ANIM_NEW_PLATE, false);
        TakingPlate = true;
    } else if (TakingPlate) {
        if (CreaturesMove_G* m = MiniGameTools_G::MainMove()) m->SetCurrentState(STATIC_WAIT);
        TakingPlate = false;
    }
}
