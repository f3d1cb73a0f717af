// What happens to an enemy the hero or the level strikes: the hit test every state of an enemy
// asks, the blow (its damage by the kind of hit), the throw through the air with the damage taken
// on landing, the daze, and the death with its dropped collectable and the shrinking, fading spin
// (traps, hiders and chargers skip the spin). Also the standing hit of a creature that drops what
// it carries (entered only by name). The states read the enemy's settings through the owner only
// after it answered IsEnemy: a creature that is no enemy returns to WAIT.
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
constexpr s32 BlowAnimHit = 61;
constexpr s32 BlowAnimDeath = 84;
constexpr s32 BlowAnimDazed = 108;
constexpr s32 BlowAnimLand = 225;
constexpr s32 BlowAnimFly = 226;
constexpr s32 BlowAnimHide = 1;
constexpr s32 BlowSoundHit = 6;
constexpr s32 BlowSoundDeath = 113;
// The bone the "IMPACT_FX" effect follows.
constexpr s32 BlowFxBone = 83;
// The throw's damping and the least flight before a landing counts.
constexpr f32 BlowThrowDamping = 0.1f;
constexpr f32 BlowLandAfter = 0.1f;
// Compared with the horizontal speed alone, so a thrown body that still falls along a wall counts
// as stopped.
constexpr f32 BlowStopSpeed = 0.01f;
constexpr f32 BlowLandSink = 3.0f;
// A dazed enemy with "DAZED_IMPACT" takes a new hit after this long.
constexpr f32 BlowDazedGuard = 0.1f;
// The vanish: the sink speed, the collision's end and the kill, the swelling's phase (3 pi / 2).
constexpr f32 BlowSinkSpeed = 0.1f;
constexpr f32 BlowVanishNoCollision = 0.5f;
constexpr f32 BlowVanishEnd = 1.0f;
constexpr f32 BlowSwellPhase = 4.712389f;
constexpr f32 BlowLeastScale = 1e-6f;
constexpr f32 BlowTwoPi = 6.2831853f;
// IMPACTHIDE: the dropped item sits this much above the point, the state lasts 2 s.
constexpr f32 BlowHideRise = 0.1f;
constexpr f32 BlowHideTime = 2.0f;

// Gives -1 when CommandIndex lies outside the stack, as with an empty one, so callers can compare
// the result with a command type without checking first.
s32 BlowRunningCommand(const CreaturesMove_G* c) {
    return c->CommandIndex >= 0 && c->CommandIndex < c->CommandStack.GetSize() ? c->CommandStack[c->CommandIndex].Type : -1;
}

// Refreshes the fast pointers before it looks, and a true answer also means FastAgent is set. The
// states below rely on that when they use FastAgent without a null test.
bool BlowIsEnemy(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent && c->FastAgent->IsEnemy();
}

// The settings of an enemy owner (the defaults when its class gives none).
EnemyFight_G BlowFight(CreaturesMove_G* c) {
    EnemyFight_G f;
    // The result is ignored on purpose: when it is false, f is still usable with the values its
    // constructor gave it.
    PST_TOOLS_GetEnemyFight(c, f);
    return f;
}

// Life is kept between 0 and 1, so a damage of 1.0 kills from any value: 0.6 - 1.0 gives -0.4,
// stored as 0. The negated comparison also turns a NaN into 0, which a plain "less than 0" test
// would let through. FastAgent must be set.
void BlowTakeLife(CreaturesMove_G* c, f32 damage) {
    f32 life = c->FastAgent->Life - damage;
    if (!(life >= 0.0f)) life = 0.0f;
    if (life > 1.0f) life = 1.0f;
    c->FastAgent->Life = life;
}

// Common way out of the blow and of the landing: a DazedTime of 0 or less means this enemy is
// never dazed and goes straight to WAIT.
s32 BlowAfter(CreaturesMove_G* c, const EnemyFight_G& f) {
    return PST_TOOLS_ChangeState(c, f.DazedTime > 0.0f ? DAZED : WAIT);
}

// The node's "IMPACT_FX" effect started anew on the blow; an empty value starts nothing.
void BlowImpactFx(CreaturesMove_G* c) {
    Node_Z* node = c->FastNode;
    char fx[EXT_WORD_SIZE] = {};
    if (!node || !EXT_Getparameter(node, "IMPACT_FX", fx, -1, nullptr, nullptr) || !fx[0]) return;
    GameParticleMgr_G* particles = GameParticleMgr_G::Get();
    if (!particles) return;
    // The skeleton is optional here: without an agent or an animation player the effect is still
    // started, with a null skeleton.
    PlayAnim_Z* anim = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    particles->PlayParticle(Name_Z(fx), node, true, nullptr, BlowFxBone, anim ? anim->GetSkel() : nullptr);
}

// Holds the creature in place for the frame (the death's frames).
void BlowHoldStill(CreaturesMove_G* c, f32 dt, const Vec3f& speed) {
    c->SetTotalSpeed(speed);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    c->SetWatchTotalSpeed(VEC3F_NULL);
    c->SetRunForce(VEC3F_NULL);
}

void BlowKill(CreaturesMove_G* c) {
    // The bit is set before the hook is called, so a second call, or one made from inside the
    // hook, does nothing. It is set even when no hook is installed, and the death state then
    // treats the body as killed all the same.
    if (c->EnemyDeathDone & ENEMY_DEATH_KILLED) return;
    c->EnemyDeathDone |= ENEMY_DEATH_KILLED;
    if (gCreatureStateHooks.KillEnemy && c->FastAgent) gCreatureStateHooks.KillEnemy(c->FastAgent);
}
}  // namespace

// Only answers whether a hit counts; it changes no state and clears no event bit, so the caller
// has to make the transition. The bomb has a bit in each of the two event words, and either one is
// enough.
bool PST_DoesImpactEnemy(CreaturesMove_G* c) {
    if (!c || !BlowIsEnemy(c)) return false;
    if (!(c->EventFlags & FIGHT_HIT_ENEMY_MASK) && !(c->EventFlagsHigh & FIGHT_HIT_HIGH_BOMB)) return false;
    if (BlowRunningCommand(c) == COMMAND_WANDERING_SPLINE) return false;
    const EnemyFight_G f = BlowFight(c);
    // A negative impact makes the enemy immune to that kind of hit, while 0 lets the hit through
    // without damage. The refusal covers the whole frame: with PunchImpact at -1, a punch arriving
    // together with a ball hit makes the test answer false for both.
    if ((c->EventFlags & FIGHT_HIT_PUNCH) && f.PunchImpact < 0.0f) return false;
    if ((c->EventFlags & FIGHT_HIT_STICK) && f.StickImpact < 0.0f) return false;
    return true;
}

s32 PST_Func_ImpactEnemies(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (!BlowIsEnemy(c)) return PST_TOOLS_ChangeState(c, WAIT);
    const EnemyFight_G f = BlowFight(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->SetFireRunTime(0.0f);
        CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c);
        if (p && gCreatureStateHooks.SetEnemyDropPos) gCreatureStateHooks.SetEnemyDropPos(c->FastAgent, c->FramePos);
        BlowImpactFx(c);
        PST_TOOLS_PlaySound(c, BlowSoundHit);
        // Several bits can be set at once and the order of the tests decides which one counts:
        // trap, stick, punch, ball, bomb. A trap hit together with a punch therefore costs 1.0,
        // not PunchImpact, and never leads to the throw.
        const u32 hit = c->EventFlags;
        f32 damage = 0.0f;
        if (hit & FIGHT_HIT_TRAP) {
            damage = 1.0f;
        } else if (hit & FIGHT_HIT_STICK) {
            // Leaves before any life is taken, because the throw state takes StickImpact itself on
            // landing; taking it here too would count the blow twice. The punch below works the
            // same way.
            if (f.StickEject) return PST_TOOLS_ChangeState(c, IMPACTEJECTENEMIES);
            damage = f.StickImpact;
        } else if (hit & FIGHT_HIT_PUNCH) {
            if (f.PunchEject) return PST_TOOLS_ChangeState(c, IMPACTEJECTENEMIES);
            damage = f.PunchImpact;
        } else if (hit & FIGHT_HIT_BALL) {
            damage = c->FastAgent->HasBallImpactable() ? 1.0f : 0.0f;
        } else if ((hit & FIGHT_HIT_BOMB) || (c->EventFlagsHigh & FIGHT_HIT_HIGH_BOMB)) {
            damage = f.BombImpact;
        }
        BlowTakeLife(c, damage);
        // Tested before the hit animation is set, so a deadly blow goes directly to the death
        // state.
        if (c->FastAgent->Life <= 0.0f) return PST_TOOLS_ChangeState(c, DEATHENEMIES);
        PST_TOOLS_SetAnim(c, BlowAnimHit);
        // Read after the animation is set, since it measures the current one; the state ends once
        // TimeInState passes it.
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        if (p) p->WantGroupDialog(HIT_NMYName);
    }
    // Stands outside the first-frame block, so an item is let go in whichever frame of the state
    // the creature is found carrying.
    if (PST_TOOLS_IsCarrying(c) && gCreatureHooks.StopCarry) gCreatureHooks.StopCarry(c, true, false, -1.0f);
    if (c->TimeInState > c->StateWorkTimer1) return BlowAfter(c, f);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_ImpactEjectEnemies(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // The leaving call comes before the enemy test, so the settings are fetched with their own
        // check. The effect is requested in every frame of the throw and has to be stopped here,
        // whichever way the state ends.
        EnemyFight_G f;
        if (PST_TOOLS_GetEnemyFight(c, f) && f.EjectFx.GetID() != 0)
            if (GameParticleMgr_G* particles = GameParticleMgr_G::Get()) particles->StopParticle(f.EjectFx, c->FastNode, nullptr, -1);
        return 0;
    }
    if (!BlowIsEnemy(c)) return PST_TOOLS_ChangeState(c, WAIT);
    const EnemyFight_G f = BlowFight(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->SetRunForce(VEC3F_NULL);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_TOOLS_SetAnim(c, BlowAnimFly);
        c->DynJumpTarget = c->ImpactVector;
        // Remembers which blow started the throw. The landing comes many frames later and picks
        // StickImpact or PunchImpact from this flag, not from event bits that may have changed by
        // then.
        c->StateWorkFlag = (c->EventFlags & FIGHT_HIT_STICK) != 0;
        const Vec3f& shape = c->StateWorkFlag ? f.StickEjectJump : f.PunchEjectJump;
        PST_TOOLS_DynamicJump(c, shape.y, shape.x, shape.z, BlowThrowDamping, 0.0f);
    }
    c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    // The creature looks against the vector that was given to the jump as its target, so it flies
    // backwards, facing where the blow came from.
    c->SetWatchTotalSpeed(-c->ImpactVector);
    if (c->CurrentAnim == BlowAnimLand)
        c->SetTotalSpeed(VEC3F_DOWN * BlowLandSink);
    else
        PST_TOOLS_UpdateDynamicConstraintJumpSpeed(c, dt, false, true, 0.0f, 0.0f);
    if (f.EjectFx.GetID() != 0)
        if (GameParticleMgr_G* particles = GameParticleMgr_G::Get()) particles->PlayParticle(f.EjectFx, c->FastNode, false, nullptr, -1, nullptr);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    const Vec3f& e = c->EffectiveSpeed;
    // Height is left out of the speed. A body held by an obstacle never touches the ground, and
    // this lets its throw end too: 0.006 along x and z gives about 0.0085, below 0.01, so it
    // counts as stopped.
    const bool stopped = std::sqrt(e.x * e.x + e.z * e.z) < BlowStopSpeed;
    const bool ground = (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0;
    // The delay is needed because the creature may still touch the ground, or not yet move, in the
    // first frames and would land at once. The test on CurrentAnim keeps the landing and its
    // damage from being repeated while the landing animation is on.
    if (c->TimeInState > BlowLandAfter && c->CurrentAnim != BlowAnimLand && (ground || stopped)) {
        PST_TOOLS_SetAnim(c, BlowAnimLand);
        BlowTakeLife(c, c->StateWorkFlag ? f.StickImpact : f.PunchImpact);
        if (c->FastAgent->Life <= 0.0f) return PST_TOOLS_ChangeState(c, DEATHENEMIES);
        return 0;
    }
    if (c->CurrentAnim == BlowAnimLand) {
        PlayAnim_Z* anim = c->FastAgent->GetAnimPlayer();
        // Uses the player's own time because TimeInState also contains the flight, whose length
        // varies.
        if (anim && anim->GetCurTime(0) >= PST_TOOLS_GetAnimLength(c, BlowAnimLand, 0.0f)) return BlowAfter(c, f);
    }
    return 0;
}

s32 PST_Func_Dazed(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (!BlowIsEnemy(c)) return PST_TOOLS_ChangeState(c, WAIT);
    const EnemyFight_G f = BlowFight(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, BlowAnimDazed);
        c->StateWorkTimer1 = f.DazedTime;
        c->SetFireRunTime(0.0f);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    // Without the guard, a hit bit still set from the blow that led here would send the enemy
    // straight back to IMPACTENEMIES. The time-out above is tested first, so in the frame where
    // the daze ends WAIT wins over a new hit.
    if (f.DazedImpact && c->TimeInState > BlowDazedGuard && PST_DoesImpactEnemy(c))
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_DeathEnemies(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    Node_Z* node = c->FastNode;
    if (c->StateLeaving) {
        if (node) node->DisableFlag(NODE_COLLIDES);
        return 0;
    }
    if (!BlowIsEnemy(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, BlowAnimDeath);
        PST_TOOLS_PlaySound(c, BlowSoundDeath);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->SetDead(true);
        // Progress of the vanish, from 0 to 1; it only starts to grow after the death animation
        // has ended.
        c->StateWorkValue2 = 0.0f;
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    }
    if (c->TimeInState <= c->StateWorkTimer1) {
        BlowHoldStill(c, dt, VEC3F_NULL);
        return 0;
    }
    // Once killed the body stays where it is until its spawn point takes it back.
    if (c->EnemyDeathDone & ENEMY_DEATH_KILLED) {
        BlowHoldStill(c, dt, VEC3F_NULL);
        return 0;
    }
    const EnemyFight_G f = BlowFight(c);
    // The bit makes the drop happen once, although this part runs in every frame of the vanish.
    // None of these states clears EnemyDeathDone.
    if (!(c->EnemyDeathDone & ENEMY_DEATH_DROPPED)) {
        c->EnemyDeathDone |= ENEMY_DEATH_DROPPED;
        if (gCreatureStateHooks.DropEnemyCollect) gCreatureStateHooks.DropEnemyCollect(c->FastAgent, f.DropPos, c->FramePos);
        const s32 running = BlowRunningCommand(c);
        if (running == COMMAND_TAPETTE || running == COMMAND_HIDE || f.ChargeAttack) {
            BlowKill(c);
            BlowHoldStill(c, dt, VEC3F_NULL);
            return 0;
        }
    }
    // The vanish: its time grows to 1.0 and stays there, so the body never comes back.
    const f32 t = c->StateWorkValue2 + dt;
    c->StateWorkValue2 = t < BlowVanishEnd ? t : BlowVanishEnd;
    const f32 u = 1.0f - c->StateWorkValue2;
    // k falls from 1 to 0, quickly at first: at progress 0.5 it is already 0.25. It drives the
    // alpha, the scale and, through 1 - k, the spin, which therefore starts slowly and speeds up.
    const f32 k = u * u;
    if (node) {
        Vec2f sc;
        O_SinCos(sc, BlowTwoPi * (1.0f - k) * dt);
        Quat rot = Quat(sc.y, VEC3F_UP.x * sc.x, VEC3F_UP.y * sc.x, VEC3F_UP.z * sc.x) * node->GetRotation();
        // The rotation is built up by one product per frame, so it is brought back to unit length
        // before rounding errors add up.
        rot.Normalize();
        node->SetRotation(rot);
        if (ObjectDatas_Z* data = node->GetObjectDatas()) data->SetDfltColorAlpha(k);
        // The sine makes the body swell before it shrinks: at progress 0.1, k is 0.81 and the
        // scale about 1.13; at 0.5, k is 0.25 and the scale about 0.2.
        const f32 scale = k * (1.0f + 0.5f * O_Sin(BlowSwellPhase * (1.0f - k)));
        // Keeps the scale above zero, since a matrix scaled by zero has no inverse.
        node->SetScale(scale > BlowLeastScale ? scale : BlowLeastScale);
        node->Changed();
        node->Update();
        if (c->StateWorkValue2 > BlowVanishNoCollision) node->DisableFlag(NODE_COLLIDES);
    }
    if (t > BlowVanishEnd) {
        BlowKill(c);
        BlowHoldStill(c, dt, VEC3F_NULL);
        return 0;
    }
    BlowHoldStill(c, dt, VEC3F_DOWN * BlowSinkSpeed);
    return 0;
}

// Unlike the other states here, it asks for no enemy and reads no enemy settings, so any creature
// can go through it.
s32 PST_Func_ImpactHide(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, BlowAnimHide);
        c->SetFireRunTime(0.0f);
        PST_TOOLS_PlaySound(c, BlowSoundHit);
        u32 flags = 0;
        if (PST_TOOLS_GetCarryFlags(c, flags) && gCreatureHooks.StopCarry) {
            if (flags & CARRY_FLAG_CHILI) {
                gCreatureHooks.StopCarry(c, false, true, -1.0f);
            } else {
                // The item has to be fetched before StopCarry, because afterwards the creature may
                // no longer know what it carried.
                Agent_Z* item = gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
                Node_Z* itemNode = item ? static_cast<Node_Z*>(item->GetNode().GetPtr()) : nullptr;
                gCreatureHooks.StopCarry(c, true, false, -1.0f);
                if (itemNode) {
                    // ImpactVector is used as a point in the world here, whereas the throw state
                    // uses it as a direction.
                    itemNode->SetFromWorldTrans(c->ImpactVector + VEC3F_UP * BlowHideRise);
                    itemNode->Changed();
                    itemNode->Update();
                }
            }
        }
    }
    if (c->TimeInState > BlowHideTime) return PST_TOOLS_ChangeState(c, WAIT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}
