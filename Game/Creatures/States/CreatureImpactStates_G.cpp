// How the hero is hurt by everything but a human's grip: the hit test every player state asks
// (PST_DoesImpactPlayer), the landing test of the falls and jumps (PST_DoesImpactHeight), the blow
// that knocks the hero away on a ballistic arc (IMPACT), the landing from too high (IMPACTFALL),
// the landing in water that bounces the hero out (IMPACTWATER), the fall into a pit or the chase's
// catch that takes the hero back to its checkpoint (TELEPORTFALL) and the panicked run of a
// burning hero (FIRERUN).
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureHurtTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The hit request bits of EventFlags (low word) and EventFlagsHigh.
constexpr u32 ImpactBitCatchProof = 0x80000000u;  // hurts a hero with the after-catch immunity
constexpr u32 ImpactBitFenworth = 0x20000000u;    // the only hit that hurts a hero with Fenworth
constexpr u32 ImpactBitBurning = 0x10000000u;
constexpr u32 ImpactBitsEnemies = 0x07100000u;    // near, bounce and charge attacks (and 0x100000)
constexpr u32 ImpactBitsAny = 0xFFF80008u;
constexpr u32 ImpactBitHighAny = 0x20u;           // 0x0000002000000000
constexpr u32 ImpactBitThrown = 0x00200000u;      // thrown to the point ImpactVector
constexpr u32 ImpactBitChase = 0x00800000u;
// The classification of a hit: the first row whose mask meets the request applies.
constexpr u32 ImpactClassEvent0 = 0x27100000u;
constexpr u32 ImpactClassEvent2 = 0x18000000u;
constexpr u32 ImpactClassPlain = 0x00200008u;
// The dangerous-fall bit of EventFlagsHigh (0x0000010000000000).
constexpr u32 ImpactHighDangerousFall = STATE_EVENT_HIGH_DANGEROUS_FALL;
// Movement flags cleared by the blow and the water landing (high word).
constexpr u32 ImpactMoveHighCleared = STATE_MOVE_HIGH_NORMAL_STATE | STATE_MOVE_HIGH_EDGE_CAUGHT;

constexpr s32 ImpactParamHeight = 19, ImpactParamLength = 20, ImpactParamSpeed = 21;
constexpr s32 ImpactParamWaterHeight = 37, ImpactParamWaterLength = 38, ImpactParamWaterSpeed = 39;
constexpr s32 ImpactParamFallLimit = 42, ImpactParamFallStep = 43;
constexpr s32 ImpactParamBurnTime = 113;

constexpr s32 ImpactAnimHit = 57, ImpactAnimLying = 58, ImpactAnimBurningHit = 423;
constexpr s32 ImpactAnimFall = 29, ImpactAnimFallDead = 30;
constexpr s32 ImpactAnimWater = 59, ImpactAnimWaterUp = 60;
constexpr s32 ImpactAnimPit = 433;
constexpr s32 ImpactAnimFireStart = 424, ImpactAnimFireLoop = 425;
constexpr s32 ImpactSoundFall = 16, ImpactSoundFallDead = 17;
constexpr s32 ImpactSoundSplash = 21, ImpactSoundWater = 9;
constexpr s32 ImpactSoundFire = 8;

constexpr f32 ImpactDamping = 0.1f;
// Below this a fall step per health point adds nothing (a step of 0 or less would divide by zero).
constexpr f32 ImpactMinFallStep = 1e-6f;
constexpr f32 ImpactMaxFallPoints = 1000.0f;
constexpr f32 ImpactLandDelay = 0.1f;
constexpr f32 ImpactPitTime = 1.0f;
constexpr f32 ImpactPitFade = 0.5f;
constexpr f32 ImpactLyingSpeed = 3.0f;

inline constinit const Name_Z ImpactFxName{"FX_Impact"};
inline constinit const Name_Z ImpactBumperClass{"IT_Bumper"};

bool ImpactOnGround(CreaturesMove_G* c) { return (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0; }

f32 ImpactOwnerAnimTime(CreaturesMove_G* c) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    return p ? p->GetCurTime(0) : 0.0f;
}

bool ImpactAnimOver(CreaturesMove_G* c, s32 anim) {
    return ImpactOwnerAnimTime(c) >= PST_TOOLS_GetAnimLength(c, anim, 0.0f);
}

// The horizontal unit part of v (v itself when it has none).
Vec3f ImpactFlat(const Vec3f& v) {
    const f32 h2 = v.x * v.x + v.z * v.z;
    if (!(h2 > 1e-6f)) return v;
    const f32 k = 1.0f / std::sqrt(h2);
    return Vec3f(v.x * k, 0.0f, v.z * k);
}

// The health points a fall of that drop costs: a whole point per step above the limit, one more,
// and the difficulty's term (2 at Difficult, 4 at Nightmare, 1 otherwise). A step at or below
// 1e-6 adds no step points; the step points are held to [0, 1000] before they become a count.
s32 ImpactFallPoints(f32 drop, f32 limit, f32 step) {
    f32 q = 0.0f;
    if (step > ImpactMinFallStep) {
        q = (drop - limit) / step;
        if (!(q >= 0.0f)) q = 0.0f;
        if (q > ImpactMaxFallPoints) q = ImpactMaxFallPoints;
    }
    const s32 d = StateHurt::Difficulty();
    const s32 term = d == StateHurt::DIFFICULTY_NIGHTMARE ? 4 : (d == StateHurt::DIFFICULTY_DIFFICULT ? 2 : 1);
    return static_cast<s32>(q) + 1 + term;
}

// The ground of the last collision pass is a bumper that throws at once (its mode 0 or 1).
bool ImpactOnSoftBumper(CreaturesMove_G* c) {
    Node_Z* ground = static_cast<Node_Z*>(c->LineHitObject);
    if (!ground || !IsCloned(ground, ImpactBumperClass)) return false;
    Agent_Z* agent = ground->GetAgent();
    IT_Bumper* bumper = agent && gStateToolHooks.GetBumperOfAgent ? gStateToolHooks.GetBumperOfAgent(agent) : nullptr;
    if (!bumper || !gStateToolHooks.GetBumperMode) return false;
    const s32 mode = gStateToolHooks.GetBumperMode(bumper);
    return mode == 0 || mode == 1;
}
}  // namespace

bool PST_DoesImpactPlayer(CreaturesMove_G* c) {
    // Tests of the other families answer this question through the stand-in while one is
    // installed; the game never installs one.
    if (gPendingExitTests.Answer) return gPendingExitTests.Answer("PST_DoesImpactPlayer", c) != 0;
    c->UpdateFastPtrs();
    if (!c->GetIsPlayerFlag()) return false;
    const u32 low = c->EventFlags, high = c->EventFlagsHigh;
    if (c->FastAgent && c->FastAgent->HasFenworth() && !(low & ImpactBitFenworth)) return false;
    const StatePlayerMove_G p = StateHurt::Player(c);
    if (p.CatchImmune && *p.CatchImmune && !(low & ImpactBitCatchProof)) return false;
    if (StateHurt::Cheat(CHEAT_NO_DAMAGE) && (low & ImpactBitsEnemies)) return false;
    return (low & ImpactBitsAny) != 0 || (high & ImpactBitHighAny) != 0;
}

bool PST_DoesImpactHeight(CreaturesMove_G* c) {
    if (gPendingExitTests.Answer) return gPendingExitTests.Answer("PST_DoesImpactHeight", c) != 0;
    c->UpdateFastPtrs();
    if (!c->GetIsPlayerFlag()) return false;
    const StatePlayerMove_G p = StateHurt::Player(c);
    if (p.CatchImmune && *p.CatchImmune) return false;
    const f32 drop = c->StateWorkValue2 - c->FramePos.y;
    if (!(drop > PST_TOOLS_GetParam(c, ImpactParamFallLimit))) return false;
    return !ImpactOnSoftBumper(c);
}

s32 PST_Func_Impact(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    const bool burning = c->StateWorkFlag;
    if (c->StateFirstFrame) {
        const u32 low = c->EventFlags;
        if (c->FastAgent) c->FastAgent->SetImpactSound();
        c->SetFireRunTime(0.0f);
        c->StateWorkFlag = (low & ImpactBitBurning) != 0;
        StateHurt::Rumble(c, 3, 255);
        if (!c->GetIsPlayerFlag()) return PST_TOOLS_ChangeState(c, WAIT);
        PST_TOOLS_InitNormalState(c);
        c->SetRunForce(VEC3F_NULL);
        c->DisableMoveFlagsHigh(ImpactMoveHighCleared);
        c->StateWorkValue2 = c->FramePos.y;
        StateHurt::Particle(c, ImpactFxName, nullptr);
        const StatePlayerMove_G p = StateHurt::Player(c);
        const s32 damage = p.ImpactDamage ? *p.ImpactDamage : 0;
        if (low & ImpactClassEvent0) {
            StateHurt::DifficultyEvent(0, 33.0f, 180.0f);
            c->DeathType = StateHurt::CAUSE_HIT;
        } else if (low & ImpactClassEvent2) {
            StateHurt::DifficultyEvent(2, 33.0f, 180.0f);
            c->DeathType = StateHurt::CAUSE_HIT;
        } else if (low & ImpactClassPlain) {
            c->DeathType = StateHurt::CAUSE_HIT;
        } else if (low & ImpactBitChase) {
            // The chase's catch costs its damage even to a blinking or shielded hero.
            StateHurt::DifficultyEvent(2, 33.0f, 180.0f);
            c->DeathType = StateHurt::CAUSE_HUMAN;
            StateHurt::Impact(c, damage);
            return PST_TOOLS_ChangeState(c, TELEPORTFALL);
        }
        const f32 speed = c->GetRunSpeed();
        if (low & ImpactBitThrown) {
            // Thrown to a point: the aimed arc lands on it, its direction (toward the point) kept;
            // ImpactVector becomes the horizontal direction toward the point.
            Vec3f target = c->ImpactVector;
            PST_TOOLS_DynamicJumpGoto(c, target, PST_TOOLS_GetParam(c, ImpactParamLength),
                                      PST_TOOLS_GetParam(c, ImpactParamSpeed) * speed, ImpactDamping);
            c->ImpactVector = ImpactFlat(c->ImpactVector - c->FramePos);
            c->DeathType = StateHurt::CAUSE_HIT;
        } else {
            if (low & ImpactBitCatchProof) c->DeathType = StateHurt::CAUSE_HIT;
            c->DynJumpTarget = -c->ImpactVector;
            PST_TOOLS_DynamicJump(c, PST_TOOLS_GetParam(c, ImpactParamHeight), PST_TOOLS_GetParam(c, ImpactParamLength),
                                  PST_TOOLS_GetParam(c, ImpactParamSpeed) * speed, ImpactDamping, 0.0f);
        }
        PST_TOOLS_SetAnim(c, c->StateWorkFlag ? ImpactAnimBurningHit : ImpactAnimHit);
        if (!c->Flashing && !StateHurt::Cheat(CHEAT_SHIELDED)) {
            const s32 d = StateHurt::Difficulty();
            const s32 extra = d == StateHurt::DIFFICULTY_NIGHTMARE ? 4 : (d == StateHurt::DIFFICULTY_DIFFICULT ? 1 : 0);
            StateHurt::Impact(c, damage + extra);
        }
        return 0;
    }
    if (c->FramePos.y > c->StateWorkValue2) c->StateWorkValue2 = c->FramePos.y;
    c->SetWatchTotalSpeed(burning ? -c->ImpactVector : c->ImpactVector);
    if (c->CurrentAnim == ImpactAnimLying)
        c->SetTotalSpeed(VEC3F_DOWN * ImpactLyingSpeed);
    else
        PST_TOOLS_UpdateDynamicConstraintJumpSpeed(c, dt, burning, true, 0.0f, 0.0f);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (c->TimeInState > ImpactLandDelay && ImpactOnGround(c) && c->CurrentAnim != ImpactAnimLying) {
        if (PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL);
        if (burning) {
            if (StateHurt::IsDead(c)) {
                PST_TOOLS_SetAnim(c, ImpactAnimLying);
                return PST_TOOLS_ChangeState(c, DEATHBLUR);
            }
            c->FireRunTime = PST_TOOLS_GetParam(c, ImpactParamBurnTime);
            return PST_TOOLS_ChangeState(c, FIRERUN);
        }
        PST_TOOLS_SetAnim(c, ImpactAnimLying);
        return 0;
    }
    if (c->CurrentAnim == ImpactAnimLying) {
        if (StateHurt::IsDead(c)) return PST_TOOLS_ChangeState(c, DEATHBLUR);
        if (ImpactAnimOver(c, ImpactAnimLying)) {
            c->WantGroupDialog(AFTER_IMPACTName);
            return PST_TOOLS_ChangeState(c, WAIT);
        }
    }
    const StatePlayerMove_G p = StateHurt::Player(c);
    if (p.HitGraceTime) {
        const f32 value = gCreatureStateHooks.GetDifficultyValue ? gCreatureStateHooks.GetDifficultyValue(0) : 0.0f;
        const f32 scaled = 0.005f * value;
        *p.HitGraceTime = 2.5f + (scaled > 3.0f ? scaled : 3.0f);
    }
    return 0;
}

s32 PST_Func_ImpactFall(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        ColLineResult_Z hit;
        if (PST_Tools_IsGlissadeUnder(c, hit, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE);
        PST_TOOLS_InitNormalState(c);
        const f32 limit = PST_TOOLS_GetParam(c, ImpactParamFallLimit);
        const f32 drop = c->StateWorkValue2 - c->FramePos.y;
        if (drop > limit) StateHurt::Impact(c, ImpactFallPoints(drop, limit, PST_TOOLS_GetParam(c, ImpactParamFallStep)));
        if (StateHurt::IsDead(c)) {
            PST_TOOLS_SetAnim(c, ImpactAnimFallDead);
            PST_TOOLS_PlaySound(c, ImpactSoundFallDead);
            StateHurt::Rumble(c, 2, 255);
        } else {
            PST_TOOLS_SetAnim(c, ImpactAnimFall);
            PST_TOOLS_PlaySound(c, ImpactSoundFall);
            StateHurt::Rumble(c, 1, 255);
        }
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->EventFlagsHigh &= ~ImpactHighDangerousFall;
        c->SetFireRunTime(0.0f);
        c->DeathType = StateHurt::CAUSE_FALL;
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (c->TimeInState > c->StateWorkTimer1) {
        if (StateHurt::IsDead(c)) {
            const s32 players = gCreatureStateHooks.GetPlayerCount ? gCreatureStateHooks.GetPlayerCount(c) : 1;
            return PST_TOOLS_ChangeState(c, players > 1 ? WAIT : DEATHBLUR);
        }
        c->WantGroupDialog(AFTER_IMPACTName);
        return PST_TOOLS_ChangeState(c, WAIT);
    }
    return 0;
}

s32 PST_Func_ImpactWater(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->StateWorkFlag2 = false;
        c->JumpFlag = false;
        return 0;
    }
    if (c->StateFirstFrame) {
        c->JumpFlag = false;
        PST_TOOLS_PlaySound(c, ImpactSoundSplash);
        PST_TOOLS_PlaySound(c, ImpactSoundWater);
        if (c->GetIsPlayerFlag()) c->WantGroupDialog(WATER_IMPACTName);
        if (c->FastAgent) c->FastAgent->SetImpactSound();
        c->SetFireRunTime(0.0f);
        StateHurt::Rumble(c, 2, 255);
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_TOOLS_DynamicJump(c, PST_TOOLS_GetParam(c, ImpactParamWaterHeight), PST_TOOLS_GetParam(c, ImpactParamWaterLength),
                              PST_TOOLS_GetParam(c, ImpactParamWaterSpeed) * c->GetRunSpeed(), ImpactDamping, 0.0f);
        if (c->FastNode) {
            const Vec3f at = c->FastNode->GetWorldTranslation() + Vec3f(0.0f, 0.02f, 0.0f);
            StateHurt::Particle(c, StateHurt::FX_SPLASH, &at);
        }
        StateHurt::Particle(c, ImpactFxName, nullptr);
        PST_TOOLS_SetAnim(c, ImpactAnimWater);
        StateHurt::Impact(c, StateHurt::WaterLoss());
        StateHurt::DifficultyEvent(2, 10.0f, 180.0f);
        if (StateHurt::IsDead(c)) return PST_TOOLS_ChangeState(c, DROWN);
        c->StateWorkFlag2 = false;
    }
    PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, false, false, c->CurrentAnim == ImpactAnimWaterUp);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (c->TimeInState > ImpactLandDelay) {
        // Once the bounce comes down, the creature frame forces IMPACTWATER again over deep water
        // (it reads the jump flag the descent raises).
        if (!c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) {
            c->StateWorkFlag2 = true;
            c->JumpFlag = true;
        }
        if (ImpactOnGround(c) && c->CurrentAnim != ImpactAnimWaterUp) {
            PST_TOOLS_SetAnim(c, ImpactAnimWaterUp);
            return 0;
        }
    }
    if (c->StateWorkFlag2) PST_TOOLS_CheckMagnet(c, dt);
    if (c->CurrentAnim == ImpactAnimWaterUp && (ImpactAnimOver(c, ImpactAnimWaterUp) || !ImpactOnGround(c)))
        return PST_TOOLS_ChangeState(c, WAIT);
    return 0;
}

s32 PST_Func_TeleportFall(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // A carried item goes back to where it respawns.
        if (gCreatureHooks.IsCarrying && gCreatureHooks.StopCarry && gCreatureHooks.IsCarrying(c))
            gCreatureHooks.StopCarry(c, false, true, -1.0f);
        return 0;
    }
    if (c->StateFirstFrame) {
        StateHurt::DifficultyEvent(2, 33.0f, 180.0f);
        PST_TOOLS_InitNormalState(c);
        c->SetFireRunTime(0.0f);
        StateHurt::FadeToBlack(ImpactPitFade);
        c->FadedToBlack = 1;
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_EDGE_CAUGHT);
        if (c->EventFlagsHigh & ImpactHighDangerousFall) {
            PST_TOOLS_SetAnim(c, ImpactAnimPit);
            c->EventFlagsHigh &= ~ImpactHighDangerousFall;
        }
        return 0;
    }
    PST_TOOLS_UpdateJumpSpeed(c, dt, VEC3F_NULL, false);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (c->TimeInState > ImpactPitTime) return PST_TOOLS_ChangeState(c, StateHurt::IsDead(c) ? DEATHBLUR : CHECKPOINT);
    return 0;
}

s32 PST_Func_FireRun(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        PST_TOOLS_StopSound(c, ImpactSoundFire);
        c->StateCollisionFlags[1] = false;
        c->SetFireRunTime(0.0f);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_PlaySound(c, ImpactSoundFire);
        PST_TOOLS_SetAnim(c, ImpactAnimFireStart);
        c->StateWorkTimer2 = PST_GETCURANIMDURATION(c);
        c->StateCollisionFlags[1] = true;
        c->StateWorkValue2 = c->FramePos.y;
    }
    ColLineResult_Z hit;
    if (PST_Tools_IsGlissadeUnder(c, hit, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE);
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT);
    if (PST_TOOLS_IsFalling(c, true)) return PST_TOOLS_ChangeState(c, FALL);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    PST_TOOLS_DoesLostObjective(c);
    Vec3f dir(0.0f, 0.0f, 1.0f);
    c->GetPersoHDir(dir);
    dir = ImpactFlat(Vec3f(dir.x, 0.0f, dir.z));
    const Vec3f side(dir.z, 0.0f, -dir.x);
    const f32 steer = c->RunForce * side;
    const f32 gravity = c->FastAgent ? c->FastAgent->GetRunningGravity() : 0.0f;
    const Vec3f v = Vec3f(0.0f, c->EffectiveSpeed.y, 0.0f) + dir * c->GetRunSpeed() + side * (2.0f * steer * dt) +
                    c->DownVec * (gravity * dt);
    c->SetWatchTotalSpeed(v);
    c->SetTotalSpeed(v);
    if (c->CurrentAnim != ImpactAnimFireLoop && c->TimeInState > c->StateWorkTimer2) PST_TOOLS_SetAnim(c, ImpactAnimFireLoop);
    if (c->EffectiveSpeed.y > 1.0f) return PST_TOOLS_ChangeState(c, DASHFALL);
    if (c->WallHit) {
        const Vec3f e = c->EffectiveSpeed;
        const f32 hs2 = e.x * e.x + e.z * e.z;
        const f32 limit = 0.2f * c->GetDashSpeed();
        const Vec3f n = c->WallHitNormal;
        const f32 n2 = n.x * n.x + n.z * n.z;
        if (hs2 > limit * limit && hs2 > 1e-6f && n2 > 1e-6f) {
            const f32 dot = (e.x * n.x + e.z * n.z) / (std::sqrt(hs2) * std::sqrt(n2));
            if (dot < -0.15f) return PST_TOOLS_ChangeState(c, DASHBUMP);
        }
    }
    if (c->FireRunTime < 1e-6f) return PST_TOOLS_ChangeState(c, WAIT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}
