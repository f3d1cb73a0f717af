// PhysicObj_G: what a body does besides moving: its impact and rolling sounds after each step,
// the touch bookkeeping, the force fields' damage and the explosion timer, the explosion (an
// effect, a blast field, a replacement or nothing), and the lighting refresh that keeps the owner
// agent awake while the body's surroundings are unknown and wakes it now and then afterwards.
#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/Game_SoundMgr.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The sound throttle's floor, and how much louder than the last a new impact must be.
constexpr f32 DestroySoundFloor = 0.1f;
constexpr f32 DestroyLouder = 1.1f;
constexpr f32 DestroyImpactLeast = 0.5f;
constexpr u32 DestroySoundFlags = 15;
constexpr f32 DestroyRollLeast = 0.5f;
constexpr f32 DestroyRollGain = 0.15f;
constexpr f32 DestroyCreatureRange = 150.0f;
// Untouched this long, the body is no longer touched.
constexpr f32 DestroyUntouchedTime = 1.0f;
// The blast: strength per unit of damage, duration, radius per square root of damage and at most,
// flags.
constexpr f32 DestroyBlastPower = 50000.0f;
constexpr f32 DestroyBlastDuration = 0.1f;
constexpr f32 DestroyBlastRadius = 7.5f;
constexpr f32 DestroyBlastRadiusMax = 15.0f;
constexpr u32 DestroyBlastFlags = 0x4A;
// The mover bits the explosion clears when it plays its effect.
constexpr u64 DestroyFxClearedFlags = 0x76000ull;
// The refresh's mover bits: kept awake, the depth, near, and the two of RefreshFlagsA.
constexpr u64 RefreshKeepAwakeBit = 0x2000ull;
constexpr u64 RefreshDepthBit = 0x40000ull;
constexpr u64 RefreshNearBit = 0x4000ull;
constexpr u64 RefreshABits = 0x30000ull;
// The per-instance data flag that asks for one refresh.
constexpr u32 RefreshInstanceFlag = 0x400;
constexpr f32 RefreshNearDistance = 15.0f;
}  // namespace

// ---- sounds ----

f32 PhysCreatureImpactPitch(s32 draw, f32 mass, bool ownSound) {
    const f32 pitch = 0.85f + 0.03f * static_cast<f32>(draw);
    return ownSound ? pitch : Clamp(pitch / (0.2f * std::sqrt(mass)), 0.5f, 2.0f);
}

void PhysicObj_G::PlayDynamicsSound(f32 dt) {
    SoundLevel = Max(SoundLevel - dt, DestroySoundFloor);
    IT_DYNBASE_G* agent = GetAgentPtr();
    if (ImpactPower > DestroyImpactLeast) {
        const f32 volume = std::sqrt(Min(ImpactPower - DestroyImpactLeast, 1.0f));
        if (volume > DestroyLouder * SoundLevel) {
            if (agent) {
                u32 id = agent->GetImpactSound();
                if (!id) id = PHYS_SOUND_IMPACT;
                agent->SetSound(static_cast<s32>(id), DestroySoundFlags);
                agent->SetSoundVolumeFactor(static_cast<s32>(id), volume);
            }
            SoundLevel = volume;
        }
    }
    const f32 spin = std::sqrt(State.AngVel.x * State.AngVel.x + State.AngVel.y * State.AngVel.y +
                               State.AngVel.z * State.AngVel.z);
    if (agent) {
        if (ContactNow && spin > DestroyRollLeast) {
            const f32 vol = Min(DestroyRollGain * spin, 1.0f);
            if (!agent->GetSoundIsPlaying(PHYS_SOUND_ROLLING)) agent->SetSound(PHYS_SOUND_ROLLING, DestroySoundFlags);
            agent->SetSoundVolumeFactor(PHYS_SOUND_ROLLING, vol);
        } else {
            agent->StopSound(PHYS_SOUND_ROLLING);
        }
    }
    if (CreatureImpactPower > DestroyImpactLeast) {
        const f32 volume = std::sqrt(Min(0.1f * (CreatureImpactPower - DestroyImpactLeast), 1.0f));
        if (volume > DestroyLouder * SoundLevel) {
            const u32 id = agent ? agent->GetImpactSoundOnCreature() : 0u;
            const f32 pitch = PhysCreatureImpactPitch(Alea(0, 10), Mass, id != 0);
            if (agent)
                if (Game_SoundMgr* sounds = Game_SoundMgr::Get())
                    sounds->PlaySoundWithAgent(Agent_ZHdl(agent->GetHandle()), static_cast<s32>(id), volume, pitch, false,
                                               true, DestroyCreatureRange);
            SoundLevel = volume;
        }
    }
}

// ---- touch, damage and explosion (steps of ExitIntegrator) ----

void PhysicObj_G::UpdateTouchState(f32 dt) {
    if (!TouchedNow) {
        UntouchedTime += dt;
        if (UntouchedTime > DestroyUntouchedTime) Touched = 0;
    } else {
        UntouchedTime = 0.0f;
        if (ExplodeOnTouch) ExplodeNow = 1;
    }
    if (HitNow && ExplodeOnTouch) ExplodeNow = 1;
}

void PhysicObj_G::UpdateForceFieldDamage(f32 dt) {
    PhysicWorld_G* w = CurrentWorld ? CurrentWorld : World;
    if (Resistance >= 0.0f && w && w->CanLooseEnergy()) {
        Resistance -= ForceFieldPower * dt;
        if (Resistance < 0.0f) {
            if (ExplodeDelay >= 0.0f)
                ExplodeTimer = 0.0f;
            else
                ExplodeNow = 1;
        }
    }
    if (ExplodeTimer >= 0.0f) {
        ExplodeTimer += dt;
        if (ExplodeTimer >= ExplodeDelay) ExplodeNow = 1;
    }
    ForceFieldPower = 0.0f;
}

void PhysicObj_G::ExplodeIfRequested() {
    if (!ExplodeNow || Destroyed) return;
    ExplodeNow = 0;
    UponExplode();
    ExplodeTimer = -1.0f;
    Node_Z* node = GetNodePtr();
    PhysicItemTrace("EXPLODED", node);
    const Vec3f at(State.Pos.x, State.Pos.y, State.Pos.z);
    if (ExplodeFx.GetID()) {
        Flags &= ~DestroyFxClearedFlags;
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(ExplodeFx, node, true, &at, -1, nullptr);
    }
    if (ExplodeDamage != 0.0f)
        if (PhysicWorld_G* w = GetCurrentPhysicsWorldPtr()) {
            const f32 radius = Min(DestroyBlastRadius * std::sqrt(ExplodeDamage), DestroyBlastRadiusMax);
            w->AddForceField(node, at, Vec3f(0.0f, 0.0f, 0.0f), DestroyBlastPower * ExplodeDamage, DestroyBlastDuration,
                             radius, DestroyBlastFlags);
        }
    SetDestructState(false);
}

void PhysicObj_G::SetDestructState(bool keep) {
    Destroyed = 1;
    SleepTimer = 0.0f;
    IT_DYNBASE_G* agent = GetAgentPtr();
    const bool replaced = agent && agent->ReplaceObject(keep);
    Node_Z* node = GetNodePtr();
    if (!replaced && !ReplaceName) {
        if (node) node->Hide(false);
        NeverSleep = 0;
        ForceSleep = 1;
        State.LinVel = State.AngVel = Vec4f(0.0f, 0.0f, 0.0f, 0.0f);
        SleepAgent();
    }
    if (node && EXT_Getparameter(node, "HIDESONS", nullptr, -1, nullptr, nullptr)) node->HideSons();
}

// ---- the lighting refresh ----

namespace {
// The player's presence and distance (only once the body is placed).
void RefreshPlayer(PhysicObj_G& b) {
    Vec3f p(0.0f, 0.0f, 0.0f);
    b.PlayerKnown = PhysicWorld_G::PlayerPos && PhysicWorld_G::PlayerPos(p) ? 1 : 0;
    if (b.PlayerKnown) b.PlayerDistance = (p - Vec3f(b.State.Pos.x, b.State.Pos.y, b.State.Pos.z)).GetNorm();
}

void RefreshWake(PhysicObj_G& b, bool near) {
    if (b.RefreshDepth) b.Flags |= RefreshDepthBit;
    if (b.RefreshFlagsNear && near) b.Flags |= RefreshNearBit;
    if (b.RefreshFlagsA) b.Flags |= RefreshABits;
    b.WakeAgent();
    b.AgentAwake = 1;
}
}  // namespace

void PhysicObj_G::UpdateLighting(f32 dt) {
    Node_Z* node = GetNodePtr();
    if (node && (node->GetFlag() & NODE_HIDDEN)) return;
    if (AgentAwake)
        if (IT_DYNBASE_G* agent = GetAgentPtr()) agent->UpdateReplaceObject();
    if (RefreshKeepAwake) Flags |= RefreshKeepAwakeBit;
    if (!RefreshStarted || (RefreshDepth && !DepthKnown)) {
        if (PositionReady) RefreshPlayer(*this);
        RefreshWake(*this, true);
        RefreshStarted = 1;
        if (NeverSleep || !RefreshDepth) return;
        if (!TestStreamGroundUnderFeed()) DepthKnown = 1;
        return;
    }
    if (ObjectDatas_Z* d = node ? node->GetObjectDatas() : nullptr)
        if (d->GetFlags() & RefreshInstanceFlag) {
            d->DisableFlag(RefreshInstanceFlag);
            if (!AgentAwake) RefreshWake(*this, true);
            return;
        }
    RefreshTimer -= dt;
    if (RefreshTimer <= 0.0f) {
        RefreshTimer = 1.0f + 0.1f * static_cast<f32>(Alea(0, 10));
        if (PositionReady) RefreshPlayer(*this);
        if (!AgentAwake) RefreshWake(*this, PlayerDistance < RefreshNearDistance);
        return;
    }
    if (AgentAwake) {
        AgentAwake = 0;
        Flags &= ~PHYS_MOVE_FLAGS_SET;
        if (!RefreshKeepAwake) SleepAgent();
    }
}
