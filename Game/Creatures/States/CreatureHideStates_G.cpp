// The hiding enemies' states: HIDEWAIT (lying in wait, forced by the command Hide), HIDERATTLE (it
// perceives the first player), HIDEATTACK (the snap: at the animation's action moment the item the
// first player carries goes into the enemy's mouth), HIDEATTACKEND, HIDEDEATHANIM (an explosion or
// a swallowed "CHILI" item kills it) and HIDEDEATH (the reward, the breakables beside it, the spit
// of every item its spawn point swallowed, one every 0.1 s toward another quarter of the compass,
// then the enemy is ended once).
//
// The swallowed items are kept by handle on the spawn point (SwallowedItemsOf): one deleted
// meanwhile is skipped when spat. Without a spawn point nothing is kept: the snapped item is
// released to respawn, and the enemy is still ended 0.5 s into its death.
#include <cmath>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
constexpr s32 HIDE_ANIM_WAIT = 1;
constexpr s32 HIDE_ANIM_RATTLE = 110;
constexpr s32 HIDE_ANIM_ATTACK = 112;
constexpr s32 HIDE_ANIM_ATTACK_END = 110;
constexpr s32 HIDE_ANIM_DEATH = 84;
constexpr s32 HIDE_SOUND_DEATH = 27;
// Event bits, low word: the perception of the first player, an explosion, the snap moment.
constexpr u32 HIDE_EVENT_PERCEIVES = CREATURE_EVENT_NOTICE;  // 0x20000
constexpr u32 HIDE_EVENT_EXPLOSION = 0x8;
constexpr u32 HIDE_EVENT_SNAP = STATE_EVENT_LOW_ANIM_ACTION;  // 0x100
static_assert(HIDE_EVENT_PERCEIVES == 0x20000u);
// Movement bits, low word, cleared by the wait and by the snap.
constexpr u32 HIDE_MOVE_WAIT_CLEARS = 0x1800;
constexpr u32 HIDE_MOVE_ATTACK_CLEARS = 0x400;
constexpr f32 HIDE_DEFAULT_ATTACK_DIST = 2.0f;
constexpr f32 HIDE_SNAP_HEIGHT = 0.3f;
// The death: the reward's wait, the effect's height, the reach and hit kind of the breakables,
// the spit interval and the time after which the enemy may be ended.
constexpr f32 HIDE_REWARD_WAIT = 0.7f;
constexpr f32 HIDE_FX_RAISE = 0.07f;
constexpr f32 HIDE_BREAK_REACH = 0.3f;
constexpr u32 HIDE_BREAK_KIND = 0x40;
constexpr f32 HIDE_SPIT_INTERVAL = 0.1f;
constexpr f32 HIDE_KILL_AFTER = 0.5f;
constexpr f32 HIDE_QUARTER = 1.5707963f;

Creatures_G* HideOwner(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent;
}

// The item the creature carries (its agent), null for none.
Agent_Z* HideHeldItem(CreaturesMove_G* c) {
    if (!PST_TOOLS_IsCarrying(c)) return nullptr;
    return gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
}

u32 HideItemFlags(Agent_Z* item) { return item && gCommandHooks.GetItemStateFlags ? gCommandHooks.GetItemStateFlags(item) : 0u; }

void HideStopCarry(CreaturesMove_G* c, bool thrown, bool respawn, f32 value) {
    if (gCreatureHooks.StopCarry) gCreatureHooks.StopCarry(c, thrown, respawn, value);
}

Node_Z* HideItemNode(Agent_Z* item) { return item ? static_cast<Node_Z*>(item->GetNode()) : nullptr; }

// The item's mover ignores the enemy's node, so that the two do not collide.
void HideLinkToEnemy(Agent_Z* item, CreaturesMove_G* c) {
    auto* moving = dynamic_cast<MovingAgent_Z*>(item);
    ObjectMove_Z* mover = moving ? static_cast<ObjectMove_Z*>(moving->GetObjectMove()) : nullptr;
    if (mover && c->FastNode) mover->IgnoredNode = Node_ZHdl(c->FastNode->GetHandle());
}

Vec3f HidePlayerPos(CreaturesMove_G* player) {
    player->UpdateFastPtrs();
    return player->FastNode ? player->FastNode->GetWorldTranslation() : player->FramePos;
}

SwallowedItems_G* HideSwallowed(CreaturesMove_G* c) {
    Creatures_G* owner = HideOwner(c);
    return owner && gCreatureStateHooks.SwallowedItemsOf ? gCreatureStateHooks.SwallowedItemsOf(owner) : nullptr;
}

void HideEventBehavior(CreaturesMove_G* c, bool on) {
    if (Creatures_G* owner = HideOwner(c))
        if (gCreatureStateHooks.EnemyEventBehavior) gCreatureStateHooks.EnemyEventBehavior(owner, on);
}

void HideSetColor(CreaturesMove_G* c, f32 alpha) {
    if (c->FastNode)
        if (ObjectDatas_Z* d = c->FastNode->GetObjectDatas()) d->SetDfltColor(Color(1.0f, 1.0f, 1.0f, alpha));
}

f32 HideStart(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_SetAnim(c, anim);
    return PST_GETCURANIMDURATION(c);
}

// The spit of the last live item of the list: shown, collidable, resumed, carried an instant and
// let go toward (n mod 4) quarters about the up axis. Stale handles at the end are dropped; false
// when nothing was left to spit.
bool HideSpitLast(CreaturesMove_G* c, SwallowedItems_G& list) {
    while (list.GetSize() > 0 && !list[list.GetSize() - 1].GetPtr()) list.Remove(list.GetSize() - 1);
    const s32 n = list.GetSize();
    if (n <= 0) return false;
    Agent_Z* item = static_cast<Agent_Z*>(list[n - 1]);
    if (Node_Z* node = HideItemNode(item)) {
        node->EnableFlag(NODE_COLLIDES);
        node->UnHide(false);
    }
    HideLinkToEnemy(item, c);
    if (gCreatureStateHooks.PauseCondition) gCreatureStateHooks.PauseCondition(item, false);
    if (gCreatureStateHooks.CarryItem) gCreatureStateHooks.CarryItem(item, c);
    if (Node_Z* self = c->FastNode) {
        self->SetFromWorldRot(Quat(static_cast<f32>(n % 4) * HIDE_QUARTER, VEC3F_UP));
        self->Changed();
        self->Update();
    }
    HideStopCarry(c, true, false, 1.0f);
    list.Remove(n - 1);
    return true;
}
}  // namespace

s32 PST_Func_HideWait(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, HIDE_ANIM_WAIT);
        if (Creatures_G* owner = HideOwner(c))
            if (gCommandHooks.SetRunningGravity) gCommandHooks.SetRunningGravity(owner, 0.0f);
        c->DisableMoveFlagsLow(HIDE_MOVE_WAIT_CLEARS);
    }
    if (c->EventFlags & HIDE_EVENT_PERCEIVES) return PST_TOOLS_ChangeState(c, HIDERATTLE);
    if (c->EventFlags & HIDE_EVENT_EXPLOSION) return PST_TOOLS_ChangeState(c, HIDEDEATHANIM);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_HideRattle(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = HideStart(c, HIDE_ANIM_RATTLE);
    }
    if (c->EventFlags & HIDE_EVENT_EXPLOSION) return PST_TOOLS_ChangeState(c, HIDEDEATHANIM);
    if (c->TimeInState > c->StateWorkTimer1 && !(c->EventFlags & HIDE_EVENT_PERCEIVES))
        return PST_TOOLS_ChangeState(c, HIDEWAIT);
    if (CreaturesMove_G* player = AiCommand::PlayerOf(c)) {
        Agent_Z* item = HideHeldItem(player);
        if (item && !(HideItemFlags(item) & CARRY_FLAG_FLY)) {
            Creatures_G* owner = HideOwner(c);
            const f32 reach = owner && gCreatureStateHooks.AttackDistOf ? gCreatureStateHooks.AttackDistOf(owner)
                                                                        : HIDE_DEFAULT_ATTACK_DIST;
            const Vec3f d = c->FramePos - HidePlayerPos(player);
            if (std::fabs(d.y) < HIDE_SNAP_HEIGHT && d * d < reach) return PST_TOOLS_ChangeState(c, HIDEATTACK);
        }
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_HideAttack(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        HideEventBehavior(c, false);
        Agent_Z* item = HideHeldItem(c);
        if (!item) return 0;
        SwallowedItems_G* list = HideSwallowed(c);
        // A "CHILI" item, or one with no spawn point to keep it, goes back to respawn.
        if ((HideItemFlags(item) & CARRY_FLAG_CHILI) || !list) {
            HideStopCarry(c, false, true, -1.0f);
            return 0;
        }
        HideStopCarry(c, false, false, -1.0f);
        if (Node_Z* node = HideItemNode(item)) {
            node->Hide(false);
            node->DisableFlag(NODE_COLLIDES);
        }
        if (gCreatureStateHooks.PauseCondition) gCreatureStateHooks.PauseCondition(item, true);
        list->Add(Agent_ZHdl(item->GetHandle()));
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = HideStart(c, HIDE_ANIM_ATTACK);
        c->StateWorkFlag = false;
        if (player) c->SetPositionToFace(HidePlayerPos(player));
        HideEventBehavior(c, true);
    }
    if (c->EventFlags & HIDE_EVENT_EXPLOSION) return PST_TOOLS_ChangeState(c, HIDEDEATHANIM);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, c->StateWorkFlag ? HIDEDEATHANIM : HIDEATTACKEND);
    if (c->EventFlags & HIDE_EVENT_SNAP) {
        if (Agent_Z* held = HideHeldItem(c)) {
            HideStopCarry(c, false, false, -1.0f);
            HideLinkToEnemy(held, c);
        }
        if (Agent_Z* item = player ? HideHeldItem(player) : nullptr) {
            if (gCreatureStateHooks.CarryingEaten) gCreatureStateHooks.CarryingEaten(item, HideOwner(c));
            if (HideItemFlags(item) & CARRY_FLAG_CHILI) c->StateWorkFlag = true;
            HideStopCarry(player, false, false, -1.0f);
            if (gCreatureStateHooks.CarryItem) gCreatureStateHooks.CarryItem(item, c);
        }
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    if (c->FastNode) c->FastNode->DisableFlag(NODE_COLLIDES);
    c->DisableMoveFlagsLow(HIDE_MOVE_ATTACK_CLEARS);
    return 0;
}

s32 PST_Func_HideAttackEnd(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = HideStart(c, HIDE_ANIM_ATTACK_END);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, HIDEWAIT);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_HideDeathAnim(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = HideStart(c, HIDE_ANIM_DEATH);
        c->SetDead(true);
        if (HideHeldItem(c)) HideStopCarry(c, false, false, -1.0f);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, HIDEDEATH);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_HideDeath(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    Creatures_G* owner = HideOwner(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        char fx[EXT_WORD_SIZE] = {};
        if (c->FastNode && EXT_Getparameter(c->FastNode, "IMPACT_FX", fx, -1, nullptr, nullptr) && fx[0])
            if (GameParticleMgr_G* particles = GameParticleMgr_G::Get()) {
                const Vec3f at = c->FramePos + Vec3f(0.0f, HIDE_FX_RAISE, 0.0f);
                particles->PlayParticle(Name_Z(fx), nullptr, true, &at, -1, nullptr);
            }
        if (owner && gCreatureStateHooks.ShowReward) gCreatureStateHooks.ShowReward(owner, c->FramePos, HIDE_REWARD_WAIT);
        PST_TOOLS_PlaySound(c, HIDE_SOUND_DEATH);
        HideSetColor(c, 0.0f);
        c->StateWorkValue1 = 0.0f;
        // The kill runs once: the latch of this death.
        c->StateWorkFlag2 = false;
        if (gCreatureStateHooks.BreakNear) gCreatureStateHooks.BreakNear(c->FramePos, HIDE_BREAK_REACH, HIDE_BREAK_KIND);
    }
    c->StateWorkValue1 -= dt;
    if (c->StateWorkValue1 < 0.0f) {
        SwallowedItems_G* list = HideSwallowed(c);
        const bool spat = list && HideSpitLast(c, *list);
        // Nothing left to spit (or no spawn point at all): the enemy is ended, once.
        if (!spat && c->TimeInState > HIDE_KILL_AFTER && !c->StateWorkFlag2 && !c->Killed) {
            c->StateWorkFlag2 = true;
            if (owner && gCreatureStateHooks.KillEnemy) gCreatureStateHooks.KillEnemy(owner);
            HideSetColor(c, 1.0f);
        }
        c->StateWorkValue1 = HIDE_SPIT_INTERVAL;
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}
