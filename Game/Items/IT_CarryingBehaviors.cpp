// IT_Carrying: the chili's blinking and explosion, the vanishing, and the two behaviours that
// bring an item back (CheckRespawn) and take it out of teleport zones (EnterTeleportZone).
#include <cmath>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// The material whose default colour the chili's blinking changes.
constexpr s32 CarryingBlinkMaterial = 11;
// The sound mode of the item's sounds.
constexpr u32 CarryingSoundMode = 15;
// The first player within this of the blast says the enemies' death line.
constexpr f32 CarryingKillLineReach = 1.5f;
// The return waits while the first player stands this near (squared) the start.
constexpr f32 CarryingReturnClear2 = 0.09f;

const Name_Z kCarryingFxBomb("FX_BOMBE");
const Name_Z kCarryingFxVanish("FX_DISPOBJECT");
const Name_Z kCarryingFxReturn("FX_Respawn");

// Drops the messages of this number still waiting to reach the agent, so a later send does not end
// up with two of them pending.
void CarryingFlushTimed(ABC_Agent* a, int msg) {
    if (gData.ScriptMgr) gData.ScriptMgr->FlushTimedMessagesTo(a, msg);
}

void CarryingSendTimed(ABC_Agent* a, int msg, f32 delay) {
    if (gData.ScriptMgr) gData.ScriptMgr->SendTimed(msg, a, delay, MOVE_MSG_NO_VALUE);
}

void CarryingPlay(const Name_Z& fx, Node_Z* n, bool atNode) {
    GameParticleMgr_G* p = GameParticleMgr_G::Get();
    if (!p || !n) return;
    const Vec3f at = n->GetWorldTranslation();
    p->PlayParticle(fx, n, true, atNode ? &at : nullptr, -1, nullptr);
}

// With no hook installed the answer is false: interactions then count as running.
bool CarryingFrozen() { return gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen(); }

// The first entry of the game's player movers, null without one.
CreaturesMove_G* CarryingFirstPlayer(Agent_Z* a) {
    // Null for no agent, no game, an empty list or a first mover that is not a creature's; callers
    // have to test the result.
    Game_Z* g = a ? static_cast<Game_Z*>(a->GetGame()) : nullptr;
    if (!g || g->PlayerMoves.GetSize() == 0) return nullptr;
    return dynamic_cast<CreaturesMove_G*>(static_cast<LodMove_Z*>(g->PlayerMoves[0]));
}

// The fast pointers are refreshed before FastNode is read, since the cached node could be out of
// date; a null mover gives a null node.
Node_Z* CarryingNodeOf(CreaturesMove_G* m) {
    if (!m) return nullptr;
    m->UpdateFastPtrs();
    return m->FastNode;
}
}  // namespace

// Counts BlinkTimer down by dt and flips the material between black and white during the last two
// seconds. A timer that ended the previous call below zero restarts at 0.1, so the flashing goes
// on for as long as this is called.
void IT_Carrying::ManageBlinkTime(f32 dt) {
    if (BlinkTimer < 0.0f) BlinkTimer = 0.1f;
    BlinkTimer -= dt;
    const f32 t = BlinkTimer;
    if (t >= 2.0f) return;
    // The sine's argument grows faster as t falls: 1 / 0.03 = 33.3 at t = 2, 1 / 0.02 = 50 at t =
    // 1, 1 / 0.01 = 100 at t = 0. The last second therefore covers three times the range of the
    // one before, and the flashes speed up.
    const f32 s = O_Sin(1.0f / (0.01f * t + 0.01f));
    // BlinkState remembers the colour already set, so the material is touched only when the sine
    // changes sign.
    if (s < 0.0f && !BlinkState) {
        SetMaterialDefColor(Vec3f(0.0f, 0.0f, 0.0f), CarryingBlinkMaterial);
        BlinkState = true;
        TraceEvent("BLACK", GetNode());
    } else if (s >= 0.0f && BlinkState) {
        SetMaterialDefColor(Vec3f(1.0f, 1.0f, 1.0f), CarryingBlinkMaterial);
        BlinkState = false;
        TraceEvent("WHITE", GetNode());
    }
}

// Marks the creatures in range, breaks the breakables, then hides the item through HideToRespawn.
// Carrier is left set: a later StopCarryObject finds CheckRespawn active and skips the throw.
void IT_Carrying::Explode() {
    // A pending 166 would hide the item a second time, and an old 110 would bring it back before
    // the full second that HideToRespawn grants.
    CarryingFlushTimed(this, CARRYING_MSG_VANISH);
    CarryingFlushTimed(this, CARRYING_MSG_RESPAWN);
    Node_Z* n = GetNode();
    TraceEvent("EXPLODED", n);
    CarryingPlay(kCarryingFxBomb, n, false);
    SetSound(CARRYING_SOUND_EXPLOSION, CarryingSoundMode);
    const bool frozen = CarryingFrozen();
    // The carrier gets its own bit whatever its distance; only a player creature is spared, and
    // only while interactions are frozen.
    if (CreaturesMove_G* c = Carrier)
        if (!(frozen && c->GetIsPlayerFlag())) c->EventFlags |= CARRYING_IMPACT_CARRIED_BLAST;
    // Taken before the item is hidden, and used for the creatures, the breakables and the death
    // line alike.
    const Vec3f b = n ? n->GetWorldTranslation() : VEC3F_NULL;
    const f32 radius = ChiliValue2;
    bool hitOne = false;
    for (u32 i = 0; n && i < Creatures_G::GetAgentCount(); ++i) {
        Creatures_G* cr = Creatures_G::GetIndAgent(i);
        Node_Z* cn = cr ? static_cast<Node_Z*>(cr->GetNode()) : nullptr;
        CreaturesMove_G* cm = cr ? cr->GetCreatureMove() : nullptr;
        if (!cn || !cm) continue;
        if (frozen && cm->GetIsPlayerFlag()) continue;
        // Points from the creature to the blast; divided by d below, it becomes a unit vector, so
        // ImpactVector carries a direction and no strength.
        const Vec3f toBlast = b - cn->GetWorldTranslation();
        const f32 d = std::sqrt(toBlast * toBlast);
        // The limit itself is outside: with a radius of 2, a creature at 1.5 is hit and one at
        // exactly 2 is not.
        if (!(d < radius)) continue;
        cm->EventFlags |= CARRYING_IMPACT_BLAST;
        // A creature standing on the item itself is blown upwards.
        cm->ImpactVector = d < 1e-6f ? VEC3F_UP : toBlast / d;
        hitOne = true;
        TraceEvent("BLAST", cn);
    }
    if (n) {
        // The breakables the blast reaches, named in the trace once they are broken.
        // Each breakable broken writes its own BROKEN line.
        IT_Break::BreakWithin(b, radius, ITEM_ACTION_BOMB);
    }
    // The blinking may have stopped on black, so white is put back before the item goes away.
    SetMaterialDefColor(Vec3f(1.0f, 1.0f, 1.0f), CarryingBlinkMaterial);
    // No vanishing sound here, as the explosion's sound was just started.
    HideToRespawn(true, false);
    if (hitOne)
        if (CreaturesMove_G* p = CarryingFirstPlayer(this))
            if (Node_Z* pn = CarryingNodeOf(p)) {
                const Vec3f d = pn->GetWorldTranslation() - b;
                // Both sides are squared, so no root is needed: the limit is 1.5 * 1.5 = 2.25.
                if (d * d <= CarryingKillLineReach * CarryingKillLineReach) p->WantGroupDialog("KILL_NMY");
            }
}

// Takes the item out of play without destroying it: the fuse is stopped, and collision, drawing,
// sweep flag and prompt are switched off. CheckRespawn undoes these one by one, so a new switch
// added here needs its counterpart there.
void IT_Carrying::HideToRespawn(bool withEffect, bool withSound) {
    IT_CarryingMove* cm = GetCarryingMove();
    if (cm) {
        cm->NoColor();
        cm->Countdown = -1.0f;
    }
    Node_Z* n = GetNode();
    if (withEffect) CarryingPlay(kCarryingFxVanish, n, true);
    if (withSound) SetSound(CARRYING_SOUND_VANISH, CarryingSoundMode);
    if (n) {
        // Also out of a collision suspension under way, whose end would give the flag back.
        n->DisableFlag(NODE_COLLIDES | MOVE_NODE_COLLIDE_KEPT);
        if (ObjectDatas_Z* d = n->GetObjectDatas()) d->EnableFlag(CARRYING_ODATA_NO_DRAW);
    }
    if (ObjectMove_Z* m = GetMover()) m->DisableFlag(MOVE_FLAG_SWEEP_800);
    // Activated before the message is sent, so the behaviour is already running when 110 arrives.
    // StopCarryObject also reads this active state as the sign that the item is away.
    CheckRespawn(BHV_ACTIVATE, nullptr);
    CarryingSendTimed(this, CARRYING_MSG_RESPAWN, 1.0f);
    ItemPromptSetDisabled(Prompt, true);
    TraceEvent("VANISHED", n);
}

// Stays active from HideToRespawn until the item is really back. Each of the three messages
// triggers one attempt, and an attempt that fails books the next one 0.2 s later.
int IT_Carrying::CheckRespawn(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(IT_Carrying::CheckRespawn), [](ABC_Behavior*) {},
        [this](int code) {
            switch (code) {
            case BHV_START_CONDITION:
                return 1;
            case BHV_STEP_CONDITION(0):
                return Message(CARRYING_MSG_RESPAWN) || Message(CARRYING_MSG_SHOWN) || Message(CARRYING_MSG_RETURN) ? 1 : 0;
            case BHV_STEP_ACTION(0): {
                IT_CarryingMove* cm = GetCarryingMove();
                // Done on every attempt, while the item is still hidden, so the distance test and
                // the return effect below use the start position.
                if (cm) cm->RestoreStartingPos(0);
                // After a wake-up by 232 or 235 the timed 110 may still be pending; without this
                // flush, attempts would pile up.
                CarryingFlushTimed(this, CARRYING_MSG_RESPAWN);
                CreaturesMove_G* p = CarryingFirstPlayer(this);
                Node_Z* pn = CarryingNodeOf(p);
                Node_Z* n = GetNode();
                // Also covers a missing player, for whom the node is null: the item waits until
                // there is one.
                if (!pn) {
                    CarryingSendTimed(this, CARRYING_MSG_RESPAWN, 0.2f);
                    return BHV_DEFAULT;
                }
                const Vec3f d = pn->GetWorldTranslation() - (cm ? cm->GetPos(0) : StartPosition);
                // Squared distance in all three axes: a player 0.2 away gives 0.04 and the item
                // waits, one 0.4 away gives 0.16 and it returns. Messages 232 and 235 do not
                // bypass this test.
                if (d * d <= CarryingReturnClear2) {
                    CarryingSendTimed(this, CARRYING_MSG_RESPAWN, 0.2f);
                    return BHV_DEFAULT;
                }
                CarryingPlay(kCarryingFxReturn, n, true);
                SetSound(CARRYING_SOUND_RETURN, CarryingSoundMode);
                TraceEvent("RETURNED", n);
                ItemPromptSetDisabled(Prompt, false);
                if (cm) {
                    cm->Countdown = -1.0f;
                    cm->RespawnColor();
                    cm->Abort();
                }
                if (ItemFlags & ITEM_FLAG_CHILI) SetMaterialDefColor(Vec3f(1.0f, 1.0f, 1.0f), CarryingBlinkMaterial);
                if (n) {
                    n->EnableFlag(NODE_COLLIDES);
                    if (ObjectDatas_Z* od = n->GetObjectDatas()) od->DisableFlag(CARRYING_ODATA_NO_DRAW);
                }
                if (ObjectMove_Z* m = GetMover()) m->EnableFlag(MOVE_FLAG_SWEEP_800);
                // Last step of a successful return: from here on StopCarryObject treats the item
                // as present again and throws it normally.
                CheckRespawn(BHV_DEACTIVATE, nullptr);
                return BHV_DEFAULT;
            }
            default:
                return BHV_DEFAULT;
            }
        });
}

// Runs on any of the three messages. 165 and 166 both ask for the vanishing, 166 being also the
// timed retry this behaviour sends to itself; 236 only calls off a retry that is pending.
int IT_Carrying::EnterTeleportZone(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(IT_Carrying::EnterTeleportZone),
        [](ABC_Behavior* r) { r->AddPublicCategory(CAT_DEFAULT, "cat_default"); },
        [this](int code) {
            switch (code) {
            case BHV_START_CONDITION:
                return 1;
            case BHV_STEP_CONDITION(0):
                return Message(CARRYING_MSG_TELEPORT) || Message(CARRYING_MSG_VANISH) || Message(CARRYING_MSG_TELEPORT_NONE)
                           ? 1
                           : 0;
            case BHV_STEP_ACTION(0):
                // Comes before the test for 236 because this flush is the whole effect of that
                // message. For the other two it keeps a single retry pending, however often 165
                // arrives.
                CarryingFlushTimed(this, CARRYING_MSG_VANISH);
                if (Message(CARRYING_MSG_TELEPORT_NONE)) return BHV_DEFAULT;
                if (Carrier.GetPtr()) {
                    // Carried: it vanishes once it is let go.
                    CarryingSendTimed(this, CARRYING_MSG_VANISH, 0.5f);
                    return BHV_DEFAULT;
                }
                HideToRespawn(true, true);
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}
