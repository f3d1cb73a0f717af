// CreaturesMove_G: the creature's frame. Update_Master refreshes the frame's bookkeeping, builds the
// pad, lets the speed update choose the mover's collisions and passes, runs the run force and the
// state dispatcher, limits the speed and moves the node against the animation's lock bone. The
// engine's move pass then collides the creature and calls back the contact hooks below and the
// light-volume update (its shadow slot); the states of the next frame read what they recorded.
// Also the skeleton budget the creature manager runs every frame, and the dead flag.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/StateToolsQueries_G.h"

CreatureFrameHooks_G gCreatureFrameHooks;
bool CreaturesMove_G::CostControls = true;

namespace {
constexpr f32 FRAME_ANIM_PERIOD = 0.03f;
constexpr f32 FRAME_ANIM_PERIOD_PER_UNIT = 0.015f;
constexpr f32 FRAME_ANIM_PERIOD_MAX = 0.1f;
constexpr f32 FRAME_MIN_VERTICAL_SPEED = -4.0f;
constexpr f32 FRAME_RAFT_EXIT_FALL = -0.05f;
constexpr f32 FRAME_WATER_FX_SPEED = 0.25f;
constexpr f32 FRAME_WATER_FX_HEIGHT = 0.05f;
constexpr s32 FRAME_BURN_BONE = 95;
constexpr f32 FRAME_JUMP_END_HEIGHT = 0.001f;
constexpr f32 FRAME_DASH_WALL_HEIGHT = 0.07f;
constexpr f32 FRAME_WALL_COSINE = 0.5f;
constexpr f32 FRAME_LANDING_BLEND = 0.1f;
constexpr s32 FRAME_SKELETON_RANKS = 20;
constexpr f32 FRAME_LIGHT_AT_ONCE = 1000.0f;
// The event flags the frame keeps: the others live one frame.
constexpr u32 FRAME_EVENTS_KEPT = 0x59E21;
constexpr u32 FRAME_EVENTS_HIGH_CLEARED = 0x20 | 0x80;
// The line-hit flag of a surface on which no landing animation is played.
constexpr u64 FRAME_SURFACE_NO_LANDING = 0x8;

const char* const FX_BURN_FRAME = "FX_Burn";
const char* const FX_BURN_STOP_FRAME = "FX_Burn_Stop";
const char* const FX_WATER_PLOUF = "FX_PWATER01";
const char* const FX_WATER_RIPPLE = "FX_RWATER01";

bool FrameScriptsPaused() { return gData.ScriptMgr && gData.ScriptMgr->Paused; }

// The level agent's freeze, through the call-back the AI commands share (null: not frozen).
bool FrameInteractionsFrozen() { return gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen(); }

void FramePlayFx(const char* name, Node_Z* node, bool restart, const Vec3f* pos, s32 bone) {
    if (gCreatureFrameHooks.PlayParticle) gCreatureFrameHooks.PlayParticle(name, node, restart, pos, bone);
}
void FrameStopFx(const char* name, Node_Z* node) {
    if (gCreatureFrameHooks.StopParticle) gCreatureFrameHooks.StopParticle(name, node);
}

// The camera position the animation interval is measured from: the creature game's first camera.
bool FrameCameraPosition(Creatures_G* agent, Vec3f& out) {
    const Game_Z* game = agent ? static_cast<Game_Z*>(agent->GetGame()) : nullptr;
    if (!game || game->CameraAgents.GetSize() <= 0) return false;
    const CameraAgent_Z* cam = game->CameraAgents[0];
    const Node_Z* n = cam ? static_cast<const Node_Z*>(cam->GetNode()) : nullptr;
    if (!n) return false;
    out = n->GetWorldTranslation();
    return true;
}
}  // namespace

// ---- the state tools the frame calls: a frame call-back stands in for one when installed ----

namespace {
s32 FrameAnimLockNode(CreaturesMove_G* c) {
    return gCreatureFrameHooks.GetAnimLockNode ? gCreatureFrameHooks.GetAnimLockNode(c) : PST_TOOLS_GetAnimLockNode(c);
}
f32 FrameWaterDepth(CreaturesMove_G* c) {
    return gCreatureFrameHooks.GetWaterDepth ? gCreatureFrameHooks.GetWaterDepth(c) : PST_TOOLS_GetWaterDepth(c);
}
f32 FrameRealWaterDepth(CreaturesMove_G* c) {
    return gCreatureFrameHooks.GetRealWaterDepth ? gCreatureFrameHooks.GetRealWaterDepth(c) : PST_TOOLS_GetRealWaterDepth(c);
}
void FrameSwitchAnimSmoothNoLag(CreaturesMove_G* c, s32 anim, f32 blend) {
    if (gCreatureFrameHooks.SwitchAnimSmoothNoLag)
        gCreatureFrameHooks.SwitchAnimSmoothNoLag(c, anim, blend);
    else
        PST_TOOLS_SwitchAnimSmoothNoLag(c, anim, blend);
}
}  // namespace

// ---- the frame ----

void CreaturesMove_G::Update(f32 dt) {
    if (FrameScriptsPaused()) return;
    Update_Master(dt);
}

void CreaturesMove_G::SetDead(bool dead) {
    Dead = dead;
    if (dead) GetIsPlayerFlag();
}

void CreaturesMove_G::Update_Master(f32 dt) {
#ifndef NDEBUG
    EXCEPTION_Z(dt > 0.0f, "creature frame with a null frame time");
#endif
    PCommand_Z cmd;
    // 1. Fast pointers.
    UpdateFastPtrs();
    if (!FastAgent || !FastNode) return;
    Node_Z* node = FastNode;
    // 2.
    FramePos = node->GetWorldTranslation();
    SpeedBytes[0] = false;
    // 3. Per-state timers: the time since each state last ran (-1 never).
    // (Written without a branch so that the 147 entries are updated in vector steps.)
    for (f32& t : TimeSinceState) t += t >= 0.0f ? dt : 0.0f;
    if (CurrentState >= 0 && CurrentState < MOVE_STATE_COUNT) TimeSinceState[CurrentState] = 0.0f;
    // 4. A CollisionOff lasts until this frame.
    if (!CollisionEnabled) CollisionOn();
    // 5. A hidden creature keeps its state and only stops moving.
    if (node->GetFlag() & CREATURE_NODE_HIDDEN) {
        DisableMoveFlagsLow(CMOVE_LOW_HIDDEN_CLEARED);
        TotalSpeed = VEC3F_NULL;
        Speed = VEC3F_NULL;
        RunForce = VEC3F_NULL;
        DashRunForce = VEC3F_NULL;
        return;
    }
    // 6.
    InputDirection = VEC3F_NULL;
    const bool player = GetIsPlayerFlag();
    // 7. Dialogs.
    if (player && !FrameInteractionsFrozen()) {
        DialogCooldown = DialogCooldown - dt > 0.0f ? DialogCooldown - dt : 0.0f;
        if (DialogDelay > 0.0f) {
            DialogDelay -= dt;
            const bool group = gCreatureFrameHooks.HasDialogGroup && gCreatureFrameHooks.HasDialogGroup(this);
            if (DialogDelay <= 0.0f && group && gCreatureFrameHooks.PlayDialog) gCreatureFrameHooks.PlayDialog(this);
        }
    }
    // 8. Burning.
    if (FireRunTime > 0.0f) {
        FireRunTime -= dt;
        if (player) FramePlayFx(FX_BURN_FRAME, node, false, nullptr, FRAME_BURN_BONE);
        if (FireRunTime < 0.0f) {
            FireRunTime = 0.0f;
            if (player) {
                FrameStopFx(FX_BURN_FRAME, node);
                FramePlayFx(FX_BURN_STOP_FRAME, node, true, nullptr, FRAME_BURN_BONE);
            }
        }
    }
    // 9.-11. Timers.
    SurprisedTime = StateHasFlag(CurrentState, STATE_FLAG_SURPRISED) ? SurprisedTime + dt : 0.0f;
    RaftImmobileTime = RaftImmobileTime - dt > 0.0f ? RaftImmobileTime - dt : 0.0f;
    WatchTime += dt;
    if (CurrentState != NOTICE) PerceptionTimer -= dt;
    NoticeTimer -= dt;
    AttackTimer -= dt;
    // 12. The player's pad; the others' animation interval.
    if (player) {
        if (!Dead) GetCurrentCommand(dt, cmd);
        cmd.DeriveEdges(Command, dt);
        Command = cmd;
        if (FrameScriptsPaused()) return;
    } else if (PlayAnim_Z* anim = FastAgent->GetAnimPlayer()) {
        anim->UpdatePeriod = FRAME_ANIM_PERIOD;
        Vec3f cam;
        if (FrameCameraPosition(FastAgent, cam)) {
            const f32 p = FRAME_ANIM_PERIOD_PER_UNIT * Sqrt((FramePos - cam).GetNorm2());
            anim->UpdatePeriod = p < FRAME_ANIM_PERIOD_MAX ? p : FRAME_ANIM_PERIOD_MAX;
        }
    }
    // 13.-14.
    if (player) {
        if (gCreatureFrameHooks.UpdateRat) gCreatureFrameHooks.UpdateRat(this, dt, cmd);
        else Update_Rat(dt, cmd);
    }
    if (gCreatureFrameHooks.SoundUpdateAgent) gCreatureFrameHooks.SoundUpdateAgent(FastAgent);
    // 15. A lost water surface skips the pad, the run force, the dispatch and the water test.
    if (UpdateMovingObjectParams(dt)) {
        // 16.
        if (!player) {
            if (!Dead) GetCurrentCommand(dt, cmd);
            cmd.DeriveEdges(Command, dt);
            Command = cmd;
        }
        // 17.-18.
        ComputeRunForce(dt, cmd);
        ManageStates(dt, cmd);
        // 19. The additional speed.
        if (GetMoveFlagsHigh() & CMOVE_HIGH_ADD_SPEED) {
            Vec3f v = TotalSpeed + Vec3f(AddSpeed.x, 0.0f, AddSpeed.z);
            if (v.y < FRAME_MIN_VERTICAL_SPEED) v.y = FRAME_MIN_VERTICAL_SPEED;
            TotalSpeed = v;
            Speed = v;
        }
        // 20. The water impact.
        if (player) {
            const MOVE_STATES s = CurrentState;
            const bool raftRising = (s == RAFTEXITJUMP || s == RAFTEXITDOUBLEJUMP) && TotalSpeed.y >= FRAME_RAFT_EXIT_FALL;
            if ((GroundFlags & GROUND_CODE_IMPACT_MASK) == GROUND_CODE_IMPACT_WATER && !FrameInteractionsFrozen() &&
                s != CAUGHTBYHUMAN && s != SEENBYHUMAN && !raftRising && GetDepthValue() > 0.0f && s != DROWN &&
                !StateHasFlag(s, STATE_FLAG_OUT_OF_CONTROL) && s != RAFT_FRAPPE && s != RAFT &&
                (s != IMPACTWATER || JumpFlag))
                ForceCurrentState(IMPACTWATER);
        }
    }
    // 21.
    LimitTotalSpeed();
    // 22. The states have seen this frame's events.
    EventFlagsHigh &= ~FRAME_EVENTS_HIGH_CLEARED;
    EventFlags &= FRAME_EVENTS_KEPT;
    // 23.
    MoveNodeFromAnim(dt);
    // 24. Water effects.
    if (player) {
        if (VerySmoothSpeedLength > FRAME_WATER_FX_SPEED) {
            Vec3f at = node->GetWorldTranslation();
            at.y += FRAME_WATER_FX_HEIGHT + FrameRealWaterDepth(this);
            if (FrameWaterDepth(this) > 0.0f) {
                FramePlayFx(FX_WATER_PLOUF, node, false, &at, -1);
                FrameStopFx(FX_WATER_RIPPLE, node);
            } else if ((GroundFlags & GROUND_CODE_KIND_MASK) == GROUND_CODE_KIND_WATER) {
                FrameStopFx(FX_WATER_PLOUF, node);
                FramePlayFx(FX_WATER_RIPPLE, node, false, &at, -1);
            } else {
                FrameStopFx(FX_WATER_PLOUF, node);
                FrameStopFx(FX_WATER_RIPPLE, node);
            }
        } else {
            FrameStopFx(FX_WATER_PLOUF, node);
            FrameStopFx(FX_WATER_RIPPLE, node);
        }
    }
    // 25. The jump-length measurement.
    if (player && DebugJumpMeasuring) {
        const f32 rise = node->GetWorldTranslation().y - DebugJumpStart.y;
        if (!DebugJumpRising && rise < FRAME_JUMP_END_HEIGHT) DebugJumpMeasuring = false;
        if (DebugJumpRising && TotalSpeed.y < 0.0f) DebugJumpRising = false;
    }
    // 26. The collision pass fills them again for the next frame's states.
    LineHitObject = nullptr;
    LineHitNormal = VEC3F_NULL;
    WallHit = false;
    // 27. The player agent's countdowns, unclamped.
    if (player && gCreatureFrameHooks.PlayerCountdowns)
        if (f32* c = gCreatureFrameHooks.PlayerCountdowns(FastAgent))
            for (s32 i = 0; i < 3; ++i) c[i] -= dt;
}

void CreaturesMove_G::MoveNodeFromAnim(f32 dt) {
    UpdateFastPtrs();
    const s32 bone = FrameAnimLockNode(this);
    Vec3f offset = VEC3F_NULL;
    if (bone >= 0 && FastNode) {
        PlayAnim_Z* player = FastAgent ? FastAgent->GetAnimPlayer() : nullptr;
        Skel_Z* skel = player ? player->GetSkel() : nullptr;
        BoneNode_Z* b = skel ? skel->GetBoneNode(bone) : nullptr;
        if (b && b->GetWorldMatrixPtr()) offset = FastNode->GetRotInWorld() * b->GetWorldTranslation();
    }
    // The node moves against the bone's animated motion, so that the bone stays in the world.
    if (bone == LockBone && dt > 0.0f) Speed += (LockBonePos - offset) * (1.0f / dt);
    LockBonePos = offset;
    LockBone = bone;
}

// ---- the collision pass's hooks ----

void CreaturesMove_G::UpdateShadow(SeadZone_Z& zone, f32 dt, s32) {
    UpdateFastPtrs();
    if (LightVolumeSearch) {
        LightVolumeSearch = false;
        LightVolume = nullptr;
        DisableMoveFlagsLow(CMOVE_LOW_LIGHTING);
        Sphere_Z sphere;
        if (GetSphere(sphere, MOVE_SPHERE_COLLECT, 0) && gCreatureFrameHooks.GetSmallestLightVolume)
            LightVolume = gCreatureFrameHooks.GetSmallestLightVolume(zone, sphere);
    }
    if (LightVolume) {
        f32 factor = dt;
        if (LightVolumeAtOnce) {
            factor = FRAME_LIGHT_AT_ONCE;
            LightVolumeAtOnce = false;
        }
        if (FastNode && gCreatureFrameHooks.SetVolumeLight) gCreatureFrameHooks.SetVolumeLight(FastNode, LightVolume, factor);
    }
    ColLineResult.Reset();
}

bool CreaturesMove_G::UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) {
    LodMove_Z::UpdateCollisionLineFlag(hit, pos, index);
    GroundFlagsHigh = static_cast<u32>(hit.Flags >> 32);
    GroundFlags = static_cast<u32>(hit.Flags);
    // The ground's node: the states ask its agent (repulsive and carried objects, bumpers).
    LineHitObject = hit.Node;
    LineHitNormal = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
    if (!(hit.Flags & FRAME_SURFACE_NO_LANDING) && LandingAnim != 0) {
        FrameSwitchAnimSmoothNoLag(this, LandingAnim, FRAME_LANDING_BLEND);
        LandingAnim = 0;
    }
    return true;
}

bool CreaturesMove_G::UpdateCollisionSphereFlag(const ColSphereResult_Z& contact, const Vec3f& pos) {
    LodMove_Z::UpdateCollisionSphereFlag(contact, pos);
    if (!WallHit && EffectiveSpeed * contact.Normal < 0.0f) {
        bool wall;
        if (CurrentState == DASH) {
            const u32 code = static_cast<u32>(contact.Flags) & GROUND_CODE_IMPACT_MASK;
            // A dash bumps only against the walls made for it, and not with its feet.
            wall = code == GROUND_CODE_IMPACT_DASH_WALL && contact.Pos.y - FramePos.y > FRAME_DASH_WALL_HEIGHT;
        } else {
            const f32 c = contact.Normal * DownVec;
            wall = (c < 0.0f ? -c : c) < FRAME_WALL_COSINE;
        }
        if (wall) {
            WallHit = true;
            WallHitNormal = contact.Normal;
        }
    }
    SphereHitObject = contact.Node;
    SphereHitFlags[0] = static_cast<u32>(contact.Flags >> 32);
    SphereHitFlags[1] = static_cast<u32>(contact.Flags);
    return true;
}

// ---- the skeleton budget ----

void CreaturesMove_G::PermanentUpdate(f32 dt) { ManageMaxSkelToDraw(dt); }

void CreaturesMove_G::ManageMaxSkelToDraw(f32 dt) {
    UpdateFastPtrs();
    if (!FastAgent || GetIsPlayerFlag()) return;
    SkelCheckTimer -= dt;
    if (SkelCheckTimer >= 0.0f) return;
    // 0.1 s to 1.1 s: the checks of many creatures spread over frames.
    SkelCheckTimer = 0.1f * static_cast<f32>(Alea(0, 10) + 1);
    ObjectDatas_Z* data = FastNode ? FastNode->GetObjectDatas() : nullptr;
    if (PST_TOOLS_IsCloseEnemyNb(this, FRAME_SKELETON_RANKS)) {
        if (data) data->DisableFlag(CREATURE_ODATA_HIDDEN);
        FastAgent->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    } else {
        if (data) data->EnableFlag(CREATURE_ODATA_HIDDEN);
        FastAgent->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        FastAgent->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        FastAgent->Suspend();
    }
}
