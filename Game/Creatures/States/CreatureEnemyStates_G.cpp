// The enemies' fight: how a perceiving enemy notices the first player after a random delay and
// loses it again, which of its attacks it may start, and the attack states themselves (the blow
// within reach, the lunge, the throw, the charge with its two endings, the theft and the trap's
// snap). An attack that reaches the first player only leaves a hit request on it; the player's own
// hit test turns it into a hit. The first player is entry 0 of the player movement handles of the
// owner's game, resolved on every use: a test that finds none answers false, a state skips the
// step that needs it.
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 FightAnimNotice = 110;
constexpr s32 FightAnimAlarm = 109;
constexpr s32 FightAnimSuccess = 111;
constexpr s32 FightAnimNearAttack = 113;
constexpr s32 FightAnimThrow = 114;
constexpr s32 FightAnimBounce = 115;
constexpr s32 FightAnimChargeRun = 116;
constexpr s32 FightAnimChargeWindUp = 117;
constexpr s32 FightAnimChargeImpact = 118;
constexpr s32 FightAnimSlide = 119;
constexpr s32 FightAnimSlideEnd = 120;
constexpr s32 FightAnimThief = 121;
constexpr s32 FightAnimThiefStick = 432;
constexpr s32 FightAnimTrap = 113;
// The reach of an attack: a sphere of this radius whose centre is as far in front of the attacker.
constexpr f32 FightReach = 0.15f;
// The notice line: the enemy in front of the player, closer than 2, within 0.5 in height.
constexpr f32 FightNoticedDist2 = 4.0f;
constexpr f32 FightNoticedHeight = 0.5f;
// The lunge: aimed until 0.43 s, driven at 1.9 until 0.6 s.
constexpr f32 FightLungeStart = 0.43f;
constexpr f32 FightLungeEnd = 0.6f;
constexpr f32 FightLungeSpeed = 1.9f;
// The charge: at 2.0 for at most 1 s; the breakables' segment 0.5 long, 0.1 above the feet.
constexpr f32 FightChargeSpeed = 2.0f;
constexpr f32 FightChargeTime = 1.0f;
constexpr f32 FightChargeBreakLength = 0.5f;
constexpr f32 FightChargeBreakRise = 0.1f;
constexpr u32 FightChargeBreakKind = 0x100;
// The slide after a missed charge: at 2.0 over the slide distance (1.3 without an enemy's own).
constexpr f32 FightSlideSpeed = 2.0f;
constexpr f32 FightSlideDefault = 1.3f;
// The throw of a creature that is no enemy.
constexpr f32 FightThrowDefault = 3.0f;
// The celebration lasts its animation and one second more.
constexpr f32 FightSuccessExtra = 1.0f;
// The success windows of the attacks that hit.
constexpr f32 FightNearWindow = 1.0f;
constexpr f32 FightChargeWindow = 3.0f;
constexpr u32 FightItemCollides = NODE_COLLIDES;  // 0x04000000

bool FightNoticedAndPerceiving(const CreaturesMove_G* c) {
    const u32 both = FIGHT_EVENT_LOW_NOTICED | FIGHT_EVENT_LOW_PERCEIVES;
    return (c->EventFlags & both) == both;
}

bool FightIsEnemy(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent && c->FastAgent->IsEnemy();
}

// The first player may be attacked: present, and past its grace time after the last hit.
CreaturesMove_G* FightTarget(CreaturesMove_G* c) {
    CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c);
    if (!p) return nullptr;
    const f32 grace = gCreatureStateHooks.HitGraceTimeOf ? gCreatureStateHooks.HitGraceTimeOf(p) : 0.0f;
    return grace > 0.0f ? nullptr : p;
}

bool FightWithin(CreaturesMove_G* c, f32 reach) {
    CreaturesMove_G* p = FightTarget(c);
    if (!p) return false;
    return (PST_TOOLS_GetNodePos(p) - c->FramePos).GetNorm2() <= reach * reach;
}

// The player hit test first, then the enemy one; true when one changed the state.
bool FightImpactExits(CreaturesMove_G* c) {
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT) != 0;
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES) != 0;
    return false;
}

// The first player lies within the attack's sphere along the unit direction.
bool FightReaches(CreaturesMove_G* c, CreaturesMove_G* p, const Vec3f& dir) {
    if (!p) return false;
    const Vec3f centre = c->FramePos + dir * FightReach;
    return std::sqrt((PST_TOOLS_GetNodePos(p) - centre).GetNorm2()) < FightReach;
}

// The hit request on the victim: the bit (unless interactions are frozen and the attack is one
// that respects that), the push along the opposite of the attack and one point of damage; the
// attacker's success window opens.
void FightRequest(CreaturesMove_G* c, CreaturesMove_G* p, u32 bit, bool evenFrozen, const Vec3f& dir, f32 window) {
    if (evenFrozen || !PST_TOOLS_InteractionsFrozen()) p->EventFlags |= bit;
    c->AttackTimer = window;
    p->ImpactVector = -dir;
    p->ImpactType = 1;
}

void FightFaceNow(CreaturesMove_G* c) {
    if (CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c)) c->SetMyPositionToFaceNow(PST_TOOLS_GetNodePos(p), true, true);
}

s32 FightEnd(CreaturesMove_G* c) {
    return PST_TOOLS_ChangeState(c, PST_TOOLS_DoesAttackSucceeded(c) ? ATTACKSUCCESS : WAIT);
}

void FightCheckEvent(CreaturesMove_G* c, bool activate) {
    if (FightIsEnemy(c) && gCreatureStateHooks.EnemyCheckEvent) gCreatureStateHooks.EnemyCheckEvent(c->FastAgent, activate);
}

// The detection volume of the thief's spawn point: the agent of the point's node's first child,
// of the detect-volume kind.
Agent_Z* FightDetectVolume(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    if (!c->FastAgent) return nullptr;
    if (gCreatureStateHooks.GetEnemyDetectVolume) return gCreatureStateHooks.GetEnemyDetectVolume(c->FastAgent);
    Node_Z* spawn = gCommandHooks.GetSpawnerNode ? gCommandHooks.GetSpawnerNode(c->FastAgent) : nullptr;
    Node_Z* child = spawn ? spawn->GetHeadSon() : nullptr;
    Agent_Z* a = child ? static_cast<Agent_Z*>(child->GetAgent()) : nullptr;
    return a && a->HasFlag(KIND_DETECT_VOLUME) ? a : nullptr;
}

// The creature that carries the item (the carrier of its mover), null: none.
CreaturesMove_G* FightCarrierOf(Agent_Z* item) {
    MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(item);
    ObjectThrow_Z* mover = moving ? dynamic_cast<ObjectThrow_Z*>(static_cast<ObjectMove_Z*>(moving->GetObjectMove().GetPtr())) : nullptr;
    ObjectThrow_Z* carrier = mover ? static_cast<ObjectThrow_Z*>(mover->Carrier.GetPtr()) : nullptr;
    return dynamic_cast<CreaturesMove_G*>(carrier);
}

// Starts an animation whose number the state then tests (the alarm, the charge's wind-up and run,
// the slide and its end), recording the number even when the enemy's class lacks the animation, as
// the switching tools do: an enemy without those clips would otherwise never leave the wind-up
// (its charge never run nor ended) and an alarmed one never leave NOTICE.
void FightSetAnim(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_SetAnim(c, anim);
    c->CurrentAnim = anim;
}
}  // namespace

// ---- the shared fight tools ----

CreaturesMove_G* PST_TOOLS_GetFirstPlayerMove(CreaturesMove_G* c) {
    if (!c) return nullptr;
    c->UpdateFastPtrs();
    if (!c->FastAgent) return nullptr;
    Game_Z* game = static_cast<Game_Z*>(c->FastAgent->GetGame().GetPtr());
    if (!game || game->PlayerMoves.GetSize() <= 0) return nullptr;
    return dynamic_cast<CreaturesMove_G*>(static_cast<LodMove_Z*>(game->PlayerMoves[0].GetPtr()));
}

Vec3f PST_TOOLS_GetNodePos(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastNode ? c->FastNode->GetWorldTranslation() : c->FramePos;
}

Vec3f PST_TOOLS_GetFacing(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT;
}

bool PST_TOOLS_GetEnemyFight(CreaturesMove_G* c, EnemyFight_G& out) {
    if (!c || !FightIsEnemy(c)) return false;
    return gCreatureStateHooks.GetEnemyFight && gCreatureStateHooks.GetEnemyFight(c->FastAgent, out);
}

bool PST_TOOLS_InteractionsFrozen() { return gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen(); }

// ---- noticing and the attack tests ----

bool PST_TOOLS_DoesNotice(CreaturesMove_G* c, f32 dt) {
    if (!FightIsEnemy(c)) return false;
    if (!(c->EventFlags & FIGHT_EVENT_LOW_PERCEIVES)) return false;
    if (c->EventFlags & FIGHT_EVENT_LOW_NOTICED) return false;
    if (!(c->EventFlagsHigh & FIGHT_EVENT_HIGH_NOTICE_DELAY)) {
        c->EventFlagsHigh |= FIGHT_EVENT_HIGH_NOTICE_DELAY;
        const f32 delay = Random();
        c->NoticeTimer = delay;
        return false;
    }
    // The frame's countdown subtracts dt as well: the delay runs at twice the real rate.
    c->NoticeTimer -= dt;
    return c->NoticeTimer < 0.0f;
}

bool PST_TOOLS_DoesLostObjective(CreaturesMove_G* c) {
    if (!FightIsEnemy(c)) return false;
    if (PST_TOOLS_IsCarrying(c)) return false;
    if (c->EventFlags & FIGHT_EVENT_LOW_PERCEIVES) return false;
    if (!(c->EventFlags & FIGHT_EVENT_LOW_NOTICED)) return false;
    EnemyFight_G f;
    c->ResetCommandStack();
    // An enemy without a command of its own is left with an empty stack (no command runs).
    if (PST_TOOLS_GetEnemyFight(c, f) && f.DefaultCommand.Type != -1) c->PCom_AddCommand(true, f.DefaultCommand);
    c->EventFlags &= ~FIGHT_EVENT_LOW_NOTICED;
    c->EventFlagsHigh &= ~FIGHT_EVENT_HIGH_NOTICE_DELAY;
    return true;
}

bool PST_TOOLS_DoesNearAttack(CreaturesMove_G* c) {
    EnemyFight_G f;
    if (!FightNoticedAndPerceiving(c) || !PST_TOOLS_GetEnemyFight(c, f) || !f.NearAttack) return false;
    return FightWithin(c, f.NearAttackDist);
}

bool PST_TOOLS_DoesAttackBounce(CreaturesMove_G* c) {
    EnemyFight_G f;
    if (!FightNoticedAndPerceiving(c) || !PST_TOOLS_GetEnemyFight(c, f) || !f.BounceAttack) return false;
    return FightWithin(c, f.BounceAttackDist);
}

bool PST_TOOLS_DoesAttackThrow(CreaturesMove_G* c) {
    EnemyFight_G f;
    if (!FightNoticedAndPerceiving(c) || !PST_TOOLS_GetEnemyFight(c, f) || !f.Throw) return false;
    return FightTarget(c) != nullptr;
}

bool PST_TOOLS_DoesAttackCharge(CreaturesMove_G* c) {
    EnemyFight_G f;
    if (!FightNoticedAndPerceiving(c) || !PST_TOOLS_GetEnemyFight(c, f) || !f.ChargeAttack) return false;
    return FightTarget(c) != nullptr;
}

bool PST_TOOLS_DoesAttackThief(CreaturesMove_G* c) {
    EnemyFight_G f;
    if (!FightNoticedAndPerceiving(c) || !PST_TOOLS_GetEnemyFight(c, f) || !f.ThiefAttack) return false;
    Agent_Z* volume = FightDetectVolume(c);
    if (!volume) return false;
    Agent_Z* item = gCommandHooks.GetLastCarryingObject ? gCommandHooks.GetLastCarryingObject(volume) : nullptr;
    if (item) {
        Node_Z* node = static_cast<Node_Z*>(item->GetNode().GetPtr());
        if (node && (node->GetFlag() & NODE_HIDDEN)) return false;
        if (gCreatureStateHooks.IsItemRespawning && gCreatureStateHooks.IsItemRespawning(item)) return false;
        if (PST_TOOLS_IsCarrying(c)) {
            Agent_Z* own = gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
            if (own != item) return false;
        }
        CreaturesMove_G* carrier = FightCarrierOf(item);
        if (!carrier && !(node && (node->GetFlag() & FightItemCollides))) return false;
        if (carrier && (carrier->CurrentState == CARRYUSESTICK || !carrier->GetIsPlayerFlag())) return false;
    }
    Vec3f pos;
    if (!gCommandHooks.GetLastCarryingObjectPos || !gCommandHooks.GetLastCarryingObjectPos(volume, pos)) return false;
    return (pos - PST_TOOLS_GetNodePos(c)).GetNorm2() < f.ThiefAttackDist * f.ThiefAttackDist;
}

bool PST_TOOLS_DoesAttackSucceeded(CreaturesMove_G* c) {
    return FightNoticedAndPerceiving(c) && FightIsEnemy(c) && c->AttackTimer > 0.0f;
}

// ---- NOTICE and ATTACKSUCCESS ----

s32 PST_Func_Notice(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->EventFlags |= FIGHT_EVENT_LOW_NOTICED;
        return 0;
    }
    EnemyFight_G f;
    const bool enemy = PST_TOOLS_GetEnemyFight(c, f);
    CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimNotice);
        c->StateWorkTimer2 = PST_GETCURANIMDURATION(c);
        const s32 running = c->CommandIndex >= 0 && c->CommandIndex < c->CommandStack.GetSize()
                                ? c->CommandStack[c->CommandIndex].Type
                                : -1;
        if (enemy && f.NoticeCommand.Type != -1 && f.NoticeCommand.Type != running) {
            c->ResetCommandStack();
            c->PCom_AddCommand(true, f.NoticeCommand);
        }
        if (p) {
            const Vec3f d = c->FramePos - PST_TOOLS_GetNodePos(p);
            const Vec3f front = PST_TOOLS_GetFacing(p);
            const f32 ahead = front.x * d.x + front.y * d.y + front.z * d.z;
            if (std::fabs(d.y) < FightNoticedHeight && d.GetNorm2() < FightNoticedDist2 && ahead > 0.0f)
                p->WantGroupDialog(NOTICEDName);
        }
    }
    if (c->TimeInState > c->StateWorkTimer2) {
        if (enemy && f.Alarm && c->CurrentAnim != FightAnimAlarm) {
            FightSetAnim(c, FightAnimAlarm);
            c->StateWorkTimer2 += PST_GETCURANIMDURATION(c);
        } else {
            return PST_TOOLS_ChangeState(c, WAIT);
        }
    }
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (p) c->SetPositionToFace(PST_TOOLS_GetNodePos(p));
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_AttackSuccess(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimSuccess);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c) + FightSuccessExtra;
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    if (FightImpactExits(c)) return 1;
    FightFaceNow(c);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

// ---- the attacks ----

s32 PST_Func_NearAttack(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimNearAttack);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (c->TimeInState > c->StateWorkTimer1) return FightEnd(c);
    if (FightImpactExits(c)) return 1;
    if (CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c)) {
        c->SetMyPositionToFaceNow(PST_TOOLS_GetNodePos(p), true, true);
        const Vec3f facing = PST_TOOLS_GetFacing(c);
        if (PST_TOOLS_CanHitFromAnim(c) && FightReaches(c, p, facing))
            FightRequest(c, p, FIGHT_HIT_NEAR_ATTACK, true, facing, FightNearWindow);
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_AttackBounce(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimBounce);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->StateWorkDir = PST_TOOLS_GetFacing(c);
    }
    if (c->TimeInState > c->StateWorkTimer1) return FightEnd(c);
    if (FightImpactExits(c)) return 1;
    if (c->TimeInState < FightLungeStart) {
        if (CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c)) {
            c->SetPositionToFace(PST_TOOLS_GetNodePos(p));
            c->StateWorkDir = PST_TOOLS_GetFacing(c);
        }
        PST_TOOLS_ResetHSpeed(c, dt);
    } else if (c->TimeInState < FightLungeEnd) {
        PST_TOOLS_ForceHSpeed(c, dt, c->StateWorkDir * FightLungeSpeed, false);
        CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c);
        if (FightReaches(c, p, c->StateWorkDir)) FightRequest(c, p, FIGHT_HIT_BOUNCE, false, c->StateWorkDir, FightNearWindow);
    } else {
        PST_TOOLS_ResetHSpeed(c, dt);
    }
    return 0;
}

s32 PST_Func_AttackThrow(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        FightCheckEvent(c, false);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimThrow);
        EnemyFight_G f;
        if (PST_TOOLS_GetEnemyFight(c, f)) {
            FightCheckEvent(c, true);
            c->StateWorkTimer1 = f.ThrowTime;
        } else {
            c->StateWorkTimer1 = FightThrowDefault;
        }
        c->StateWorkTimer2 = PST_GETCURANIMDURATION(c);
    }
    if (PST_TOOLS_DoesNearAttack(c)) return PST_TOOLS_ChangeState(c, NEARATTACK);
    if (FightImpactExits(c)) return 1;
    if (c->CurrentAnim != FightAnimSuccess && c->TimeInState > c->StateWorkTimer2) PST_TOOLS_SetAnim(c, FightAnimSuccess);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    FightFaceNow(c);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_AttackCharge(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        FightCheckEvent(c, false);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        FightSetAnim(c, FightAnimChargeWindUp);
        FightCheckEvent(c, true);
        c->StateWorkTimer2 = PST_GETCURANIMDURATION(c);
        c->StateWorkDir = PST_TOOLS_GetFacing(c);
    }
    if (FightImpactExits(c)) return 1;
    if (c->CurrentAnim == FightAnimChargeWindUp) {
        if (c->TimeInState > c->StateWorkTimer2) {
            FightSetAnim(c, FightAnimChargeRun);
            c->StateWorkDir = PST_TOOLS_GetFacing(c);
        } else {
            FightFaceNow(c);
            PST_TOOLS_ResetHSpeed(c, dt);
        }
    }
    if (c->CurrentAnim == FightAnimChargeRun) {
        if (c->TimeInState > c->StateWorkTimer2 + FightChargeTime) return PST_TOOLS_ChangeState(c, ATTACKCHARGESLIDE);
        PST_TOOLS_ForceHSpeed(c, dt, c->StateWorkDir * FightChargeSpeed, false);
        const Vec3f facing = PST_TOOLS_GetFacing(c);
        CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c);
        if (p && p->CurrentState != CARRYUSESTICK && FightReaches(c, p, facing)) {
            FightRequest(c, p, FIGHT_HIT_CHARGE, false, facing, FightChargeWindow);
            return PST_TOOLS_ChangeState(c, ATTACKCHARGEIMPACT);
        }
        const s32 n = gCreatureStateHooks.BreakableCount && gCreatureStateHooks.BreakableTest ? gCreatureStateHooks.BreakableCount() : 0;
        if (n > 0) {
            Segment_Z seg;
            seg.Origin = c->FramePos + VEC3F_UP * FightChargeBreakRise;
            seg.Direction = facing;
            seg.Length = FightChargeBreakLength;
            for (s32 i = 0; i < n; ++i)
                if (gCreatureStateHooks.BreakableTest(i, FightChargeBreakKind, seg, c))
                    return PST_TOOLS_ChangeState(c, ATTACKCHARGEIMPACT);
        }
    }
    return 0;
}

s32 PST_Func_AttackChargeImpact(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimChargeImpact);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (FightImpactExits(c)) return 1;
    if (c->TimeInState > c->StateWorkTimer1) return FightEnd(c);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_AttackChargeSlide(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        FightSetAnim(c, FightAnimSlide);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->StateWorkDir = PST_TOOLS_GetFacing(c);
        EnemyFight_G f;
        c->StateWorkValue2 = PST_TOOLS_GetEnemyFight(c, f) ? f.SlideDist : FightSlideDefault;
    }
    if (c->TimeInState > c->StateWorkTimer1) {
        if (c->CurrentAnim != FightAnimSlide) return FightEnd(c);
        FightSetAnim(c, FightAnimSlideEnd);
        c->StateWorkTimer1 += PST_GETCURANIMDURATION(c);
        c->SetMyPositionToFaceNow(c->FramePos - PST_TOOLS_GetFacing(c), true, true);
    }
    if (!(c->EventFlags & FIGHT_HIT_NEAR_ATTACK) && PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (c->CurrentAnim == FightAnimSlide && c->TimeInState < c->StateWorkValue2 / FightSlideSpeed)
        PST_TOOLS_ForceHSpeed(c, dt, c->StateWorkDir * FightSlideSpeed, false);
    else
        PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_AttackThief(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        FightCheckEvent(c, false);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimThief);
        // Set before the first player is looked for, so that the end never reads an old value.
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        CreaturesMove_G* p = PST_TOOLS_GetFirstPlayerMove(c);
        if (!p) return 0;
        c->SetPositionToFace(PST_TOOLS_GetNodePos(p));
        u32 flags = 0;
        if (PST_TOOLS_GetCarryFlags(p, flags) && (flags & CARRY_FLAG_BATON)) PST_TOOLS_SetAnim(c, FightAnimThiefStick);
        FightCheckEvent(c, true);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        if (PST_TOOLS_IsCarrying(c) && gCreatureHooks.StopCarry) gCreatureHooks.StopCarry(c, false, false, -1.0f);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, PST_TOOLS_IsCarrying(c) ? CARRYWAIT : WAIT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (c->EventFlags & STATE_EVENT_LOW_ANIM_ACTION) {
        Agent_Z* volume = FightDetectVolume(c);
        Agent_Z* item = volume && gCommandHooks.GetLastCarryingObject ? gCommandHooks.GetLastCarryingObject(volume) : nullptr;
        if (item) {
            if (gCreatureStateHooks.ItemStopCarry) gCreatureStateHooks.ItemStopCarry(item, false, false, -1.0f);
            if (gCreatureStateHooks.ItemCarryObject) gCreatureStateHooks.ItemCarryObject(item, c);
        }
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_TapetteAttack(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FightAnimTrap);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    c->SetTotalSpeed(VEC3F_NULL);
    c->SetWatchTotalSpeed(VEC3F_NULL);
    c->SetRunForce(VEC3F_NULL);
    return 0;
}
