// The end of the stealth game, once a human has spotted the hero: the two-shot close-up while the
// catcher reaches for it (SEENBYHUMAN), the hero hanging in the catcher's hand and squeezed until
// the player shakes the remote free (CAUGHTBYHUMAN), and the hero flung out of a dog's mouth
// (RELEASEDBYDOG). The catcher is the watching guard while its handle resolves, else the watching
// creature; a dog is one whose node's settings carry "ISDOG". Player only: any other creature goes
// to WAIT at once.
#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureHurtTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
constexpr s32 CaughtParamImmuneTime = 226;
constexpr s32 CaughtParamShakes = 227;
constexpr s32 CaughtParamSqueeze = 228;
// SEENBYHUMAN's two camera phases: easing and hold times, distances, fields of view.
constexpr s32 CaughtParamEase1 = 240, CaughtParamHold1 = 241, CaughtParamDist1 = 242, CaughtParamFov1 = 244;
constexpr s32 CaughtParamEase2 = 246, CaughtParamHold2 = 247, CaughtParamDist2 = 248, CaughtParamFov2 = 250;

constexpr s32 CaughtAnimSeen = 103;
constexpr s32 CaughtAnimHeld = 104, CaughtAnimHeldDog = 106;
constexpr s32 CaughtAnimReleased = 107;
constexpr s32 CaughtSoundClose = 37;

// The camera commands (CameraMove_G::SendCAMCommand).
constexpr s32 CaughtCamSmoothing = 6;
constexpr s32 CaughtCamLockStick = 16;
constexpr s32 CaughtCamUnlockStick = 17;
constexpr s32 CaughtCamChase = 12;
constexpr s32 CaughtCamPlace = 21;
constexpr s32 CaughtCamFocus = 22;

constexpr f32 CaughtShakeLimit = 0.8f;
constexpr f32 CaughtReleasePush = 1.5f, CaughtReleasePushKiller = 3.0f;
constexpr f32 CaughtReleaseImmuneShare = 0.3f;
// The squeeze period's factor by difficulty, Baby to Nightmare.
constexpr f32 CaughtSqueezeFactor[5] = {8.0f, 4.0f, 1.0f, 0.66f, 0.33f};

constexpr const char* CaughtDogKey = "ISDOG";

f32 CaughtHeight(CreaturesMove_G* c) { return c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f; }

Vec3f CaughtNormalised(const Vec3f& v) {
    const f32 l2 = v * v;
    return l2 > 1e-6f ? v * (1.0f / std::sqrt(l2)) : v;
}

// The watching guard or creature (fresh every call: a stale guard handle gives the creature).
StateCatcher_G CaughtCatcher(CreaturesMove_G* c) {
    StateCatcher_G out;
    if (!gCreatureStateHooks.GetCatcher || !gCreatureStateHooks.GetCatcher(c, out)) out = StateCatcher_G{};
    return out;
}

// Only the presence of the key matters; its words go to buffers of the settings' word size.
bool CaughtIsDog(Node_Z* node) {
    if (!node) return false;
    char v1[EXT_WORD_SIZE], v2[EXT_WORD_SIZE], v3[EXT_WORD_SIZE];
    return EXT_Getparameter(node, CaughtDogKey, v1, -1, v2, v3) != 0;
}

// The world pose of the catcher's catch point: the guards' link bone, else the node's own pose.
void CaughtHand(Node_Z* catcher, Vec3f& pos, Quat& rot) {
    if (gCreatureStateHooks.GetCatchPoint && gCreatureStateHooks.GetCatchPoint(catcher, pos, rot)) return;
    pos = catcher->GetWorldTranslation();
    rot = catcher->GetRotInWorld();
}

// The fourth root of the share r of an easing time: an ease out.
f32 CaughtEase(f32 t, f32 start, f32 length) {
    f32 r = 1.0f;
    if (length > 1e-6f && !(t > start + length)) r = (t - start) / length;
    if (!(r > 0.0f)) r = 0.0f;
    return std::sqrt(std::sqrt(r));
}

void CaughtCamBack() {
    StateCamCommand_G restart;
    restart.Restart = true;
    StateHurt::Cam(CaughtCamUnlockStick, restart);
    StateHurt::Cam(CaughtCamChase, restart);
}

// Commands 6 (jump to the targets), 22 (look at focus), the stick lock when asked, 21 (stand at
// pos with the field of view).
void CaughtCamShot(const Vec3f& focus, const Vec3f& pos, f32 fov, bool lock) {
    StateCamCommand_G smooth;
    smooth.PosSmooth = 0.0f;
    smooth.FocusSmooth = 0.0f;
    StateHurt::Cam(CaughtCamSmoothing, smooth);
    StateCamCommand_G look;
    look.Point = focus;
    StateHurt::Cam(CaughtCamFocus, look);
    if (lock) StateHurt::Cam(CaughtCamLockStick);
    StateCamCommand_G place;
    place.Point = pos;
    place.Fov = fov;
    place.Restart = true;
    StateHurt::Cam(CaughtCamPlace, place);
}

void CaughtRefresh(void (*page)()) {
    if (page) page();
}

s32 CaughtDifficultyIndex() {
    const s32 d = StateHurt::Difficulty();
    return d < 0 ? 0 : (d > 4 ? 4 : d);
}
}  // namespace

s32 PST_Func_SeenByHuman(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (!c->GetIsPlayerFlag()) return PST_TOOLS_ChangeState(c, WAIT);
    Node_Z* catcher = static_cast<Node_Z*>(c->StateWorkNode.GetPtr());
    if (c->StateLeaving) {
        c->GroundFlags = 0;
        c->GroundFlagsHigh = 0;
        c->IgnoredNode = Node_ZHdl();
        // Without a catcher the close-up never started: the camera is left alone.
        if (catcher && c->CurrentState != CAUGHTBYHUMAN) CaughtCamBack();
        c->SetFireRunTime(0.0f);
        StateHurt::ShowCharacter(c->FastNode, true);
        StateHurt::ShowCharacter(catcher, true);
        return 0;
    }
    const StatePlayerMove_G p = StateHurt::Player(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (gCreatureHooks.IsCarrying && gCreatureHooks.StopCarry && gCreatureHooks.IsCarrying(c))
            gCreatureHooks.StopCarry(c, true, false, -1.0f);
        PST_TOOLS_SetAnim(c, CaughtAnimSeen);
        const StateCatcher_G who = CaughtCatcher(c);
        if (who.Guard) {
            c->StateWorkNode = Node_ZHdl(who.Node->GetHandle());
            if (gCreatureStateHooks.CatchRat) gCreatureStateHooks.CatchRat(who.Guard);
        } else if (who.Creature) {
            c->StateWorkNode = Node_ZHdl(who.Node->GetHandle());
            if (CreaturesMove_G* m = who.Creature->GetCreatureMove()) m->ForceCurrentState(SURPRISEDBYRATCAUGHT);
        } else {
            c->StateWorkNode = Node_ZHdl();
            return PST_TOOLS_ChangeState(c, WAIT);
        }
        if (p.SightWatched) *p.SightWatched = 0;
        c->IgnoredNode = c->StateWorkNode;
        if (p.SightLevel) *p.SightLevel = 0.0f;
        if (p.SightHold) *p.SightHold = 0.0f;
        c->StateWorkFlag = false;
        CaughtRefresh(gCreatureStateHooks.RefreshSightPage);
        StateHurt::Rumble(c, 1, 255);
        return 0;
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    // A catcher gone meanwhile: nothing holds the hero any more.
    if (!catcher) return PST_TOOLS_ChangeState(c, WAIT);
    Vec3f hand;
    Quat handRot;
    CaughtHand(catcher, hand, handRot);
    const f32 height = CaughtHeight(c);
    const Vec3f head = c->FramePos + Vec3f(0.0f, 0.8f * height, 0.0f);
    c->StateWorkDir = CaughtNormalised(head - hand);
    const Vec3f front = catcher->GetRotInWorld() * VEC3F_FRONT;
    if (front * c->StateWorkDir < 0.0f || PST_Tools_GroundSurfaceKind(c) == SURFACE_KIND_WATER) {
        c->StateWorkDir = front;
        return PST_TOOLS_ChangeState(c, CAUGHTBYHUMAN);
    }
    c->SetMyPositionToFaceNow(catcher->GetWorldTranslation(), true, true);
    const f32 t = c->TimeInState;
    const f32 ease1 = PST_TOOLS_GetParam(c, CaughtParamEase1), hold1 = PST_TOOLS_GetParam(c, CaughtParamHold1);
    const f32 ease2 = PST_TOOLS_GetParam(c, CaughtParamEase2), hold2 = PST_TOOLS_GetParam(c, CaughtParamHold2);
    const f32 floor = c->FramePos.y + 0.5f * height;
    if (t < ease1 + hold1) {
        // Over the hero's shoulder at the catcher's hand; the hero hidden.
        StateHurt::ShowCharacter(c->FastNode, false);
        StateHurt::ShowCharacter(catcher, true);
        const f32 e = CaughtEase(t, 0.0f, ease1);
        const f32 d0 = PST_TOOLS_GetParam(c, CaughtParamDist1), d1 = PST_TOOLS_GetParam(c, CaughtParamDist1 + 1);
        const f32 f0 = PST_TOOLS_GetParam(c, CaughtParamFov1), f1 = PST_TOOLS_GetParam(c, CaughtParamFov1 + 1);
        const StateCatcher_G who = CaughtCatcher(c);
        const Vec3f offset = who.Guard && who.Kills ? c->StateWorkDir * 0.15f : VEC3F_NULL;
        Vec3f cam = hand + c->StateWorkDir * (d0 + e * (d1 - d0)) + offset;
        if (cam.y < floor) cam.y = floor;
        CaughtCamShot(hand, cam, f0 + e * (f1 - f0), true);
        return 0;
    }
    if (t < ease1 + hold1 + ease2 + hold2) {
        // From the catcher's side at the hero's head; the catcher hidden.
        StateHurt::ShowCharacter(c->FastNode, true);
        StateHurt::ShowCharacter(catcher, false);
        if (!c->StateWorkFlag) {
            c->StateWorkFlag = true;
            PST_TOOLS_PlaySound(c, CaughtSoundClose);
        }
        const f32 e = CaughtEase(t, ease1 + hold1, ease2);
        const f32 d0 = PST_TOOLS_GetParam(c, CaughtParamDist2), d1 = PST_TOOLS_GetParam(c, CaughtParamDist2 + 1);
        const f32 f0 = PST_TOOLS_GetParam(c, CaughtParamFov2), f1 = PST_TOOLS_GetParam(c, CaughtParamFov2 + 1);
        Vec3f cam = head - c->StateWorkDir * (d0 + e * (d1 - d0));
        if (cam.y < floor) cam.y = floor;
        CaughtCamShot(head, cam, f0 + e * (f1 - f0), false);
        return 0;
    }
    return PST_TOOLS_ChangeState(c, CAUGHTBYHUMAN);
}

s32 PST_Func_CaughtByHuman(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (!c->GetIsPlayerFlag()) return PST_TOOLS_ChangeState(c, WAIT);
    Node_Z* catcher = static_cast<Node_Z*>(c->StateWorkNode.GetPtr());
    const StateCatcher_G who = CaughtCatcher(c);
    const bool killer = who.Guard && who.Kills;
    const StatePlayerMove_G p = StateHurt::Player(c);
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        c->GroundFlags = 0;
        c->GroundFlagsHigh = 0;
        if (!killer) {
            if (p.CatchImmuneTime) *p.CatchImmuneTime = PST_TOOLS_GetParam(c, CaughtParamImmuneTime);
            if (p.CatchImmune) *p.CatchImmune = 1;
        }
        CaughtRefresh(gCreatureStateHooks.RefreshShakePage);
        // A killing squeeze leaves the camera scripted for the death.
        if (c->CurrentState != DEATHBLUR) CaughtCamBack();
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        CaughtRefresh(gCreatureStateHooks.RefreshSightPage);
        c->StateWorkInt = 0;
        c->StateWorkFlag = false;
        c->IgnoredNode = c->StateWorkNode;
        c->StateWorkTimer1 = 0.0f;
        CaughtRefresh(gCreatureStateHooks.RefreshShakePage);
        Vec3f d(c->StateWorkDir.x, 0.0f, c->StateWorkDir.z);
        if (d.x * d.x + d.z * d.z > 1e-6f) d = d * (1.0f / std::sqrt(d.x * d.x + d.z * d.z));
        c->StateWorkDir = CaughtNormalised(d + VEC3F_DOWN);
        return 0;
    }
    const bool dog = CaughtIsDog(who.Node);
    if (who.Guard) c->StateWorkDir = who.Node->GetRotInWorld() * VEC3F_FRONT;
    PST_TOOLS_SwitchAnimNoSmooth(c, dog ? CaughtAnimHeldDog : CaughtAnimHeld);
    if (catcher) {
        Vec3f hand;
        Quat handRot;
        CaughtHand(catcher, hand, handRot);
        Vec3f cam = hand + c->StateWorkDir * 0.5f;
        const f32 floor = hand.y + 0.5f * CaughtHeight(c);
        if (cam.y < floor) cam.y = floor;
        CaughtCamShot(hand, cam, 0.0f, true);
        // Half a turn about the vertical: the hero hangs facing out of the hand.
        const Quat half(std::cos(1.57f), VEC3F_UP.x * std::sin(1.57f), VEC3F_UP.y * std::sin(1.57f),
                        VEC3F_UP.z * std::sin(1.57f));
        c->SetMyFuturePosAndRot(hand, handRot * half, true);
    }
    c->SetTotalSpeed(VEC3F_NULL);
    c->SetWatchTotalSpeed(VEC3F_NULL);
    c->SkipGroundUpdate = true;
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    // Only alternating swings count: a remote held to one side counts once.
    const f32 a = PST_TOOLS_GetInputAnalog(c, "WII_RACC_X");
    if (c->StateWorkFlag && a < -CaughtShakeLimit) {
        c->StateWorkFlag = false;
        ++c->StateWorkInt;
    } else if (!c->StateWorkFlag && a > CaughtShakeLimit) {
        c->StateWorkFlag = true;
        ++c->StateWorkInt;
    }
    if (static_cast<f32>(c->StateWorkInt) > PST_TOOLS_GetParam(c, CaughtParamShakes)) {
        if (dog) return PST_TOOLS_ChangeState(c, RELEASEDBYDOG);
        c->WantGroupDialog(AFTER_HUMANName);
        return PST_TOOLS_ChangeState(c, WAIT);
    }
    c->StateWorkTimer1 += dt;
    if (c->StateWorkTimer1 >= CaughtSqueezeFactor[CaughtDifficultyIndex()] * PST_TOOLS_GetParam(c, CaughtParamSqueeze)) {
        c->StateWorkTimer1 = 0.0f;
        if (!StateHurt::Cheat(CHEAT_NO_DAMAGE) && !StateHurt::Cheat(CHEAT_SHIELDED)) {
            StateHurt::Impact(c, 1);
            StateHurt::Rumble(c, 1, 255);
        }
        c->DeathType = dog ? StateHurt::CAUSE_DOG : StateHurt::CAUSE_HUMAN;
        StateHurt::DifficultyEvent(0, 20.0f, 180.0f);
        if (StateHurt::IsDead(c)) return PST_TOOLS_ChangeState(c, DEATHBLUR);
    }
    return 0;
}

s32 PST_Func_ReleasedByDog(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->WantGroupDialog(AFTER_DOGName);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->SetFireRunTime(0.0f);
        PST_TOOLS_SetAnim(c, CaughtAnimReleased);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        Vec3f dir(0.0f, 0.0f, 1.0f);
        c->GetPersoHDir(dir);
        c->StateWorkDir = dir;
    }
    const StateCatcher_G who = CaughtCatcher(c);
    const bool killer = who.Guard && who.Kills;
    const f32 push = killer ? CaughtReleasePushKiller : CaughtReleasePush;
    // The push covers its distance over the animation (a release without one is not pushed).
    const f32 length = c->StateWorkTimer1;
    PST_TOOLS_ForceHSpeed(c, dt, length > 1e-6f ? c->StateWorkDir * (push / length) : VEC3F_NULL, false);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    const StatePlayerMove_G p = StateHurt::Player(c);
    if (p.CatchImmune) *p.CatchImmune = 1;
    if (p.CatchImmuneTime) *p.CatchImmuneTime = CaughtReleaseImmuneShare * PST_TOOLS_GetParam(c, CaughtParamImmuneTime);
    if (!killer && PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, RUN);
    return 0;
}
