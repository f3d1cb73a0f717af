// Carrying an item: the pick-up test the ground states ask every frame, reaching for and lifting
// an item (CARRYSTART, CARRYPICKUP), putting it down where there is room (CARRYEND, stepping back
// in CARRYENDBACK when there is none, CARRYENDDROP letting go), the hits that make it fall from
// the hands, and walking and waiting with it (CARRYWALK on ordinary, sticky and skid ground,
// CARRYWAIT). The item attaches and lets go itself (the items' call-backs); these states decide
// when, play the carrier's animations and move it.
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// The effect of a hiding object broken by a hit.
constinit const Name_Z FX_Break_HideName{"FX_Break_Hide"};
// Parameters of the creature.
constexpr s32 CarryParamReach = 41;
constexpr s32 CarryParamSkidGrip = 70;
constexpr s32 CarryParamSkidStick = 71;
constexpr s32 CarryParamSkidGravity = 72;
constexpr s32 CarryParamSkidAnim = 74;
constexpr s32 CarryParamStickySpeed = 80;
constexpr s32 CarryParamDropHeight = 112;
// Sounds: the reach (owner), the hiding object taking a hit (item).
constexpr s32 CarrySoundReach = 41;
constexpr s32 CarrySoundHideHit = 27;
// The put-down place's room test: the world's surfaces (high word, low word).
constexpr u64 CarryRoomFlags = (static_cast<u64>(0x000007E3u) << 32) | 0x00000002u;
// Backward speed of the step in CARRYENDBACK. It is multiplied by the stored front and negated
// there, so it stays positive here.
constexpr f32 CarryBackSpeed = 0.235f;
// Compared with CarryBackTime, which adds up dt over repeated CARRYENDBACK rounds of one put-down,
// not over a single round.
constexpr f32 CarryBackLimit = 1.5f;
constexpr f32 CarryRemarkTime = 360.0f;
// The impact requests the hit test reads (high word, low word) and the sturdy hiding object's
// masks in the walk and elsewhere.
constexpr u32 CarryImpactHigh = 0x20;
// Bits 19 to 31 and bit 3. CarryImpactFrontLow (bit 4) lies outside this mask, so clearing the
// mask leaves the front-hit bit as it was.
constexpr u32 CarryImpactLow = 0xFFF80008u;
constexpr u32 CarryImpactFrontLow = 0x10;

// The carrying animations, one row per state, by the kind's column.
enum CarryAnimRow { ROW_START, ROW_PICKUP, ROW_WALK, ROW_WAIT, ROW_END, ROW_ENDDROP, ROW_ENDBACK };
// One row of the table below. The flags choose the column, and the two bools change how the flags
// are ranked for that row.
struct CarryAnimEntry {
    s32 Hide, Baton, Fly, Small, Chili, Other;
    bool BatonFirst;  // the put-down states test the stick before the hiding object
    bool HasFly;
};
// Indexed directly by CarryAnimRow, so the rows must stay in the order of that enum. For example
// ROW_WALK is 2 and picks the third row, whose glider column gives 201.
constexpr CarryAnimEntry CarryAnimTable[] = {
    {179, 172, 198, 204, 211, 190, false, true},  // CARRYSTART
    {187, 188, 199, 205, 212, 189, false, true},  // CARRYPICKUP
    {180, 173, 201, 206, 213, 194, false, true},  // CARRYWALK
    {181, 174, 200, 207, 214, 191, false, true},  // CARRYWAIT
    {183, 175, 202, 208, 215, 192, true, true},   // CARRYEND
    {184, 176, 203, 210, 217, 193, true, true},   // CARRYENDDROP
    {196, 197, 195, 209, 216, 195, true, false},  // CARRYENDBACK: no glider animation
};

f32 CarryHLen(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Gives null when the hook is not installed as well as when the hook reports no item, so callers
// test the result before using it.
Agent_Z* CarryItemOf(CreaturesMove_G* c) {
    return gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
}

Node_Z* CarryItemNode(Agent_Z* item) { return item ? static_cast<Node_Z*>(item->GetNode()) : nullptr; }

// Frame-rate-independent smoothing toward the target, base 1.2.
f32 CarrySmoothK(f32 dt) { return 1.0f - 1.0f / std::pow(1.2f, dt / 0.033f); }
// k is the share of the gap closed by this call. A gap under 0.001 (its square under 1e-6) snaps
// to the target, after which the last line adds zero; without the snap the value would go on
// creeping towards y.
void CarryEase(f32& x, f32 y, f32 k) {
    if ((y - x) * (y - x) < 1e-6f) x = y;
    x += (y - x) * k;
}
// The components snap and ease separately, so one axis can reach its target while the others are
// still moving.
void CarryEase(Vec3f& x, const Vec3f& y, f32 k) {
    CarryEase(x.x, y.x, k);
    CarryEase(x.y, y.y, k);
    CarryEase(x.z, y.z, k);
}

// The node's full rotation is applied, so the front can have a vertical part on a tilted creature.
// Without a node it falls back to the world's Z axis.
Vec3f CarryFront(const CreaturesMove_G* c) {
    return c->FastNode ? c->FastNode->GetRotInWorld() * Vec3f(0.0f, 0.0f, 1.0f) : Vec3f(0.0f, 0.0f, 1.0f);
}

// The put-down place's test clears the collision bits of the two nodes for its queries and gives
// them back on every path.
struct CarryCollideBitsHolder {
    Node_Z* Nodes[2];
    bool Had[2];
    // A null node is skipped, which covers a put-down test without an item node. Had records the
    // bit before it is cleared, so a node that did not collide beforehand is not made to collide
    // afterwards.
    CarryCollideBitsHolder(Node_Z* a, Node_Z* b) : Nodes{a, b}, Had{false, false} {
        for (s32 i = 0; i < 2; ++i)
            if (Nodes[i]) {
                Had[i] = (Nodes[i]->GetFlag() & NODE_COLLIDES) != 0;
                Nodes[i]->DisableFlag(NODE_COLLIDES);
            }
    }
    ~CarryCollideBitsHolder() {
        for (s32 i = 1; i >= 0; --i)
            if (Nodes[i] && Had[i]) Nodes[i]->EnableFlag(NODE_COLLIDES);
    }
    // A copy would run the destructor too and switch the collision bits back on while the queries
    // still need them off.
    CarryCollideBitsHolder(const CarryCollideBitsHolder&) = delete;
    CarryCollideBitsHolder& operator=(const CarryCollideBitsHolder&) = delete;
};

// There is room to put the carried item down in front of the creature.
bool CarryHasRoom(CreaturesMove_G* c) {
    Agent_Z* item = CarryItemOf(c);
    Node_Z* in = CarryItemNode(item);
    Node_Z* cn = c->FastNode;
    // Without a node, and below without a world, nothing can be tested; the answer is then "room",
    // so the put-down goes ahead instead of stepping back.
    if (!cn) return true;
    Sphere_Z local(Vec3f(0, 0, 0), 0.0f);
    f32 scale = 1.0f;
    // The sphere is reset on failure because the hook receives it by reference and may have
    // written to it. Radius 0 then reduces the room test to a point. Of the sphere, just the
    // radius is used below.
    if (!(item && gCreatureStateHooks.CarryPickSphere && gCreatureStateHooks.CarryPickSphere(item, local, scale)))
        local = Sphere_Z(Vec3f(0, 0, 0), 0.0f);
    const f32 r = local.Radius;
    Vec3f centre = (in ? in->GetWorldTranslation() : cn->GetWorldTranslation()) + CarryFront(c) * 0.05f;
    // The height comes from the carrier, not from the item in the hands: the sphere's underside
    // sits 0.05 above the node's origin. With the node at height 2 and a radius of 0.1 the centre
    // is at 2.15 and the underside at 2.05, so level ground at the feet is not touched.
    centre.y = cn->GetWorldTranslation().y + r + 0.05f;
    // The reference point: the "DURL" sphere of the creature's level-of-detail object, else its
    // mid-height point.
    const f32 height = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
    Vec3f ref = c->FramePos + Vec3f(0.0f, 0.5f * height, 0.0f);
    if (const Lod_Z* lod = dynamic_cast<const Lod_Z*>(c->GetLodObject().GetPtr())) {
        s32 i = 0;
        if (const SphereCol_Z* s = lod->ItSphere(i, DURLName)) ref = cn->GetWorldMatrix() * s->Sphere.Center;
    }
    World_Z* world = gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(cn->GetWorldId()) : nullptr;
    if (!world) return true;
    // Must live until both queries are done. The line starts at the creature's own body and ends
    // near the item, so either node could otherwise be reported as the obstacle.
    const CarryCollideBitsHolder bits(cn, in);
    ColLineResult_Z hit;
    // The line finds a thin wall between the creature and the put-down place; the sphere alone
    // could lie free on the far side of it.
    if (world->GetCollisionLines(Segment_Z(ref, centre), hit, CarryRoomFlags, 0) && hit.Hit) return false;
    ColSphereResultArray_Z touched;
    // Either sign of contact counts as no room: the query's own answer or a non-empty result list.
    if (world->GetCollisionSphere(Sphere_Z(centre, r), touched, CarryRoomFlags, 0) || touched.GetSize() > 0) return false;
    return true;
}
}  // namespace

// ---- the shared carrying tools ----

s32 PST_TOOLS_CarryAnim(CreaturesMove_G* c, MOVE_STATES state) {
    s32 row = ROW_WAIT;
    switch (state) {
        case CARRYSTART: row = ROW_START; break;
        case CARRYPICKUP: row = ROW_PICKUP; break;
        case CARRYWALK: row = ROW_WALK; break;
        case CARRYEND: row = ROW_END; break;
        case CARRYENDDROP: row = ROW_ENDDROP; break;
        case CARRYENDBACK: row = ROW_ENDBACK; break;
        default: row = ROW_WAIT; break;
    }
    u32 flags = 0;
    // While reaching, the item is not attached yet, so its kind is read from the candidate; the
    // other states read the flags of what is carried. A candidate that no longer resolves leaves
    // the flags at 0, which selects the Other column (190 in this row).
    if (state == CARRYSTART) {
        Agent_Z* cand = static_cast<Agent_Z*>(Agent_ZHdl(c->CarryCandidate));
        if (cand && gCommandHooks.GetItemStateFlags) flags = gCommandHooks.GetItemStateFlags(cand);
    } else {
        PST_TOOLS_GetCarryFlags(c, flags);
    }
    return PST_TOOLS_CarryAnimOf(static_cast<s32>(row), flags);
}

// The first matching flag wins, so an item with several flags gets one animation by rank. With
// both the hide and the baton flag, ROW_WALK gives 180 (hide first) while ROW_END gives 175 (baton
// first). In ROW_ENDBACK the fly flag is passed over, so a small flying item gets 209.
s32 PST_TOOLS_CarryAnimOf(s32 row, u32 flags) {
    if (row < 0 || row >= static_cast<s32>(sizeof(CarryAnimTable) / sizeof(CarryAnimTable[0]))) row = ROW_WAIT;
    const CarryAnimEntry& e = CarryAnimTable[row];
    if (e.BatonFirst) {
        if (flags & CARRY_FLAG_BATON) return e.Baton;
        if (flags & CARRY_FLAG_HIDE) return e.Hide;
    } else {
        if (flags & CARRY_FLAG_HIDE) return e.Hide;
        if (flags & CARRY_FLAG_BATON) return e.Baton;
    }
    if (e.HasFly && (flags & CARRY_FLAG_FLY)) return e.Fly;
    if (flags & CARRY_FLAG_SMALL) return e.Small;
    if (flags & CARRY_FLAG_CHILI) return e.Chili;
    return e.Other;
}

// Does nothing when the creature carries nothing, so the states can call it on their way out
// without testing first.
void PST_TOOLS_CarryRelease(CreaturesMove_G* c, bool dropped, bool respawn) {
    if (PST_TOOLS_IsCarrying(c) && gCreatureHooks.StopCarry) gCreatureHooks.StopCarry(c, dropped, respawn, -1.0f);
}

bool PST_TOOLS_CarryItemHidden(CreaturesMove_G* c) {
    Node_Z* n = CarryItemNode(CarryItemOf(c));
    return n && (n->GetFlag() & NODE_HIDDEN);
}

// Returns true when the state was changed, and the caller must then end its frame. False means a
// shield took the hit: the item stays in the hands and the caller carries on with its normal
// frame.
bool PST_TOOLS_CarryImpact(CreaturesMove_G* c, u32 shieldLow) {
    u32 flags = 0;
    PST_TOOLS_GetCarryFlags(c, flags);
    // Fetched before any release, because the breaking case plays the sound on the item after it
    // has been let go.
    Agent_Z* item = CarryItemOf(c);
    auto itemSound = [&] {
        if (!item) return;
        item->SetSound(CarrySoundHideHit, STATE_SOUND_FLAGS, nullptr, nullptr);
        if (gCreatureStateHooks.OnItemSound) gCreatureStateHooks.OnItemSound(item, CarrySoundHideHit);
    };
    if ((flags & CARRY_FLAG_HIDE) && !(flags & CARRY_FLAG_SHIELD)) {
        // The hiding object takes the hit in the creature's place and breaks.
        PST_TOOLS_CarryRelease(c, false, true);
        itemSound();
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) {
            const Vec3f at = c->FramePos + Vec3f(0.0f, 0.25f, 0.0f);
            fx->PlayParticle(FX_Break_HideName, c->FastNode, true, &at, -1, nullptr);
        }
        // The item has absorbed the hit, so its request bits are dropped and the creature goes to
        // WAIT, not to IMPACT.
        c->EventFlagsHigh &= ~CarryImpactHigh;
        c->EventFlags &= ~CarryImpactLow;
        return PST_TOOLS_ChangeState(c, WAIT) != 0;
    }
    if ((flags & CARRY_FLAG_HIDE) && (flags & CARRY_FLAG_SHIELD)) {
        itemSound();
        // The shield gives way just for the hits named by the high mask or by shieldLow. The walk
        // passes its own low mask, so the same hit can be treated differently while walking and
        // while standing.
        if (!(c->EventFlagsHigh & CarryImpactHigh) && !(c->EventFlags & shieldLow)) return false;
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACT) != 0;
    }
    // Any other item falls from the hands; a hit from the front turns the creature's fall.
    if (c->EventFlags & CarryImpactFrontLow) {
        const Quat q = c->FastNode ? c->FastNode->GetRotInWorld() : Quat(1, 0, 0, 0);
        c->ImpactVector = (-q) * Vec3f(0.0f, 0.0f, 1.0f);
    }
    PST_TOOLS_CarryRelease(c, false, false);
    return PST_TOOLS_ChangeState(c, IMPACT) != 0;
}

// The meaning of the answer depends on the hands. While carrying, 1 asks for the put-down and 2
// leaves things as they are. With empty hands, 1 means the context button was not pressed, and
// otherwise the answer comes from the collision hook, or is 2 without it.
s32 PST_TOOLS_CheckCarryObject(CreaturesMove_G* c, PCommand_Z& pad) {
    const s32 told = PST_TOOLS_StandInAnswer("PST_TOOLS_CheckCarryObject", c, 2);
    // 2 lets the test below run; another value is returned as the final answer.
    if (told != 2) return told;
    c->UpdateFastPtrs();
    if (PST_TOOLS_IsCarrying(c)) {
        if (PST_TOOLS_IsFalling(c, true)) return 2;
        // Tested before the baton flag, so the fight button puts down a baton too. The context
        // button does not: a baton returns 2 before that button is read.
        if (pad.Button(PAD_FIGHT).Pressed) return 1;
        u32 flags = 0;
        PST_TOOLS_GetCarryFlags(c, flags);
        if (flags & CARRY_FLAG_BATON) return 2;
        return pad.Button(PAD_CONTEXT).Pressed ? 1 : 2;
    }
    if (!pad.Button(PAD_CONTEXT).Pressed) return 1;
    const Vec3f reach = CarryFront(c) * PST_TOOLS_GetParam(c, CarryParamReach);
    return gCreatureStateHooks.CarryCollisionWithPlayer ? gCreatureStateHooks.CarryCollisionWithPlayer(reach, c) : 2;
}

// ---- picking up ----

s32 PST_Func_CarryStart(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    // The reach has three exits. Running past the animation's length leads to CARRYPICKUP, a hit
    // leads to an impact state, and a lost candidate leads to WAIT. The leaving pass sees which
    // one it was through StateWorkFlag, which the hit exits set before they change state.
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // The item is taken only at the end of the reach; a hit leaves it where it is, and a
        // deleted or hidden candidate is not attached.
        Agent_Z* cand = static_cast<Agent_Z*>(Agent_ZHdl(c->CarryCandidate));
        Node_Z* n = CarryItemNode(cand);
        if (!c->StateWorkFlag && cand && !(n && (n->GetFlag() & NODE_HIDDEN)) && gCreatureStateHooks.CarryObject)
            gCreatureStateHooks.CarryObject(c->CarryCandidate, c);
        // Cleared on every way out, so a later reach cannot start from an old candidate.
        c->CarryCandidate = IT_CarryingHdl();
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_PlaySound(c, CarrySoundReach);
        // Must be false before the first exit below, since a value left by another state would
        // make the leaving pass skip the item.
        c->StateWorkFlag = false;
        Agent_Z* cand = static_cast<Agent_Z*>(Agent_ZHdl(c->CarryCandidate));
        if (!cand) {
            c->CarryCandidate = IT_CarryingHdl();
            return PST_TOOLS_ChangeState(c, WAIT);
        }
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYSTART));
        if (Node_Z* n = CarryItemNode(cand)) c->SetPositionToFace(n->GetWorldTranslation());
        if (c->GetIsPlayerFlag()) c->WantGroupDialog(CATCH_OBJName);
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    // Hits are tested before the timer, so a hit on the very frame the reach would finish still
    // prevents the item from being taken.
    if (PST_DoesImpactPlayer(c)) {
        c->StateWorkFlag = true;
        return PST_TOOLS_ChangeState(c, IMPACT);
    }
    if (PST_DoesImpactEnemy(c)) {
        c->StateWorkFlag = true;
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, CARRYPICKUP);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_CarryPickUp(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        // The leaving pass of CARRYSTART may have attached nothing, for instance when the
        // candidate was hidden, so the lift starts by checking that there is an item.
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYPICKUP));
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (PST_DoesImpactPlayer(c)) {
        // The item can be gone by now. CarryImpact is meant for an item in the hands, so an
        // empty-handed creature takes the ordinary impact.
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, IMPACT);
        if (PST_TOOLS_CarryImpact(c, CARRY_IMPACT_SHIELD_MASK)) return 1;
    }
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    }
    if (c->TimeInState > c->StateWorkTimer1)
        return PST_TOOLS_ChangeState(c, PST_DoesUseHide(c, pad) ? CARRYHIDE : CARRYWAIT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

// ---- putting down ----

s32 PST_Func_CarryEnd(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
        // Tested on the first frame only, before the animation is set. CARRYENDBACK returns to
        // this state after its step, so the place is tested again from the new position, and the
        // two states alternate until there is room or the stepping back gives up.
        if (!CarryHasRoom(c)) return PST_TOOLS_ChangeState(c, CARRYENDBACK);
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYEND));
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    // The timer comes before the hits here. On the finishing frame the change to CARRYENDDROP
    // wins; that state releases the item itself and then tests for hits.
    if (c->TimeInState >= c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, CARRYENDDROP);
    if (PST_DoesImpactPlayer(c) && PST_TOOLS_CarryImpact(c, CARRY_IMPACT_SHIELD_MASK)) return 1;
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

// One step backwards per visit, then back to CARRYEND for another room test. CarryBackTime is set
// to 0 by CARRYWALK and CARRYWAIT when they start a put-down, not here, so it sums over the
// visits. With an animation of 0.6 the visits begin at about 0, 0.6, 1.2 and 1.8, and the fourth
// gives up.
s32 PST_Func_CarryEndBack(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYENDBACK));
        // Stepping back too long gives the put-down up: the item stays in the hands.
        if (c->CarryBackTime > CarryBackLimit) return PST_TOOLS_ChangeState(c, CARRYWAIT);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->StateWorkDir = CarryFront(c);
    }
    c->CarryBackTime += dt;
    // The ground behind: a short probe down just behind the feet.
    Vec3f h(0.0f, 0.0f, 1.0f);
    c->GetPersoHDir(h);
    // Starts 0.1 above the feet and 0.05 behind them and runs 0.2 down, so it finds ground as low
    // as 0.1 below the feet.
    const Segment_Z probe(c->FramePos + Vec3f(0.0f, 0.1f, 0.0f) - h * 0.05f, Vec3f(0.0f, -1.0f, 0.0f), 0.2f);
    f32 dist = 0.0f;
    Vec3f normal(0, 1, 0);
    ColLineResult_Z ground;
    // No ground behind means the next bit of movement could go over an edge. The creature stops
    // and keeps the item.
    if (!c->GetCollisionLinesGround(probe, &dist, &normal, false, &ground)) return PST_TOOLS_ChangeState(c, CARRYWAIT);
    if (c->TimeInState >= c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, CARRYEND);
    if (PST_DoesImpactPlayer(c) && PST_TOOLS_CarryImpact(c, CARRY_IMPACT_SHIELD_MASK)) return 1;
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    // The direction was stored on the first frame, so the step stays straight even if the
    // creature's heading changes meanwhile.
    PST_TOOLS_ForceHSpeed(c, dt, c->StateWorkDir * -CarryBackSpeed, true);
    return 0;
}

s32 PST_Func_CarryEndDrop(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
        // Chosen before the release on the next line, because the choice reads the flags of the
        // item being carried.
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYENDDROP));
        PST_TOOLS_CarryRelease(c, false, false);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    if (c->TimeInState >= c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    // The item has already been let go, so the hits lead straight to the impact states without
    // CarryImpact.
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

// ---- walking and waiting with the item ----

s32 PST_Func_CarryWalk(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYWALK));
        c->StateAccel = VEC3F_NULL;
        c->StateVelocity = Vec3f(c->VerySmoothEffectiveSpeed.x, 0.0f, c->VerySmoothEffectiveSpeed.z);
        c->SetTotalSpeed(VEC3F_NULL);
        // Height of the last frame with ground under the feet; the drop is measured from it.
        c->StateWorkValue1 = c->FramePos.y;
        // The kind of ground walked on in the last frame: 0 ordinary, 1 skid, 2 sticky. The skid
        // branch uses it to recognise its first frame.
        c->StateWorkInt = 0;
        c->StateWorkValue2 = 0.5f;
    }
    // Repeated each frame because the item may be lost between frames without this state having
    // released it.
    if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_TOOLS_CarryItemHidden(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, WAIT);
    }
    if (PST_DoesFly(c, pad)) return PST_TOOLS_ChangeState(c, FLY);
    if (PST_DoesUseStick(c, pad)) return PST_TOOLS_ChangeState(c, CARRYUSESTICK);
    const f32 h = CarryHLen(c->EffectiveSpeed);
    if (!PST_TOOLS_IsGroundUnderFeetNow(c)) {
        // A fall needs both the height and the falling test, so small steps and bumps do not cost
        // the item. With a parameter of 1 and the last ground at 3, the item is released once the
        // feet are below 2 and the creature is falling.
        if (c->StateWorkValue1 - c->FramePos.y > PST_TOOLS_GetParam(c, CarryParamDropHeight) && PST_TOOLS_IsFalling(c, true)) {
            PST_TOOLS_CarryRelease(c, false, false);
            PST_TOOLS_ChangeState(c, FALL);
            return 0;
        }
    } else {
        c->StateWorkValue1 = c->FramePos.y;
        // Reached just with ground underfoot, so a slow moment in the air does not end the walk.
        // CARRYWAIT goes back to walking above 5% of the run speed.
        if (h < 0.01f) return PST_TOOLS_ChangeState(c, PST_DoesUseHide(c, pad) ? CARRYHIDE : CARRYWAIT);
    }
    if (PST_TOOLS_CheckCarryObject(c, pad) == 1) {
        // Gives the new put-down its full allowance of stepping back.
        c->CarryBackTime = 0.0f;
        return PST_TOOLS_ChangeState(c, CARRYEND);
    }
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF);
    if (PST_DoesImpactPlayer(c) && PST_TOOLS_CarryImpact(c, CARRY_IMPACT_SHIELD_MASK_WALK)) return 1;
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    }
    // Kept before the ground branches overwrite it; the easing at the end starts from this value.
    const Vec3f w0 = c->WatchTotalSpeed;
    // At dt 0.033 k is 1 - 1/1.2, about 0.167. At 0.066 it is 1 - 1/1.44, about 0.306, the same as
    // two steps of 0.167, so the easing does not depend on the frame rate.
    const f32 k = CarrySmoothK(dt);
    // RunForce times itself is the dot product, so this is the length of the stick's push.
    const f32 stick = std::sqrt(c->RunForce * c->RunForce);
    if (PST_Tools_IsSkickyUnder(c)) {
        c->StateWorkInt = 2;
        // A push under 0.2 counts as none and gives no speed at all on sticky ground.
        const Vec3f v = stick < 0.2f ? VEC3F_NULL : c->RunForce * PST_TOOLS_GetParam(c, CarryParamStickySpeed);
        if (PST_DoesSmelloSearch(c, dt, pad)) PST_TOOLS_ResetHSpeed(c, dt);
        else c->SetTotalSpeed(v);
        c->SetWatchTotalSpeed(v);
    } else if (PST_Tools_IsSkidUnder(c)) {
        if (c->StateWorkInt == 1) {
            CarryEase(c->StateVelocity, c->EffectiveSpeed, k);
        } else {
            // The skid ground starts now: the grip eases up from nothing.
            c->StateWorkValue2 = 0.5f;
            c->CarryGrip = 0.0f;
        }
        // Grip acts as drag in the acceleration below. Starting from 0, a parameter of 6 gives
        // about 1 after the first frame at dt 0.033, so a creature arriving at speed slides on
        // before it is held back.
        CarryEase(c->CarryGrip, PST_TOOLS_GetParam(c, CarryParamSkidGrip), k);
        c->StateWorkInt = 1;
        c->StateAccel = Vec3f(0.0f, -1.0f, 0.0f) * PST_TOOLS_GetParam(c, CarryParamSkidGravity) - c->StateVelocity * c->CarryGrip;
        if (!PST_DoesSmelloSearch(c, dt, pad)) c->StateAccel += c->RunForce * (1.1f * PST_TOOLS_GetParam(c, CarryParamSkidStick));
        // The acceleration goes into the velocity first, and the new velocity is then used as this
        // frame's speed.
        c->StateVelocity += c->StateAccel * dt;
        c->SetTotalSpeed(c->StateVelocity);
        if (stick > 0.1f) {
            // Negative when the stick pushes against the slide. The legs then run faster: with d
            // at -2 and a parameter of 0.5 the animation plays at 1 + 1 = 2 times its speed.
            // Pushing along the slide leaves it at 1.
            const f32 d = c->StateVelocity * c->RunForce;
            PST_TOOLS_SetAnimSpeed(c, d < 0.0f ? 1.0f - d * PST_TOOLS_GetParam(c, CarryParamSkidAnim) : 1.0f);
            c->SetWatchTotalSpeed(c->RunForce);
        } else {
            // Without a push the creature keeps facing the way it already does instead of turning
            // with the slide.
            c->SetWatchTotalSpeed(CarryFront(c));
        }
    } else {
        c->StateWorkInt = 0;
        // Refilled on each ordinary frame, so the turning below stays eased there. On sticky or
        // skid ground it runs out about half a second after the change, and the watched speed is
        // then followed directly.
        c->StateWorkValue2 = 0.5f;
        c->StateAccel = VEC3F_NULL;
        // Kept up to date on ordinary ground so that a skid begins with the speed the creature
        // already had.
        c->StateVelocity = Vec3f(c->VerySmoothEffectiveSpeed.x, 0.0f, c->VerySmoothEffectiveSpeed.z);
        if (PST_DoesSmelloSearch(c, dt, pad)) PST_TOOLS_ResetHSpeed(c, dt);
        else PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
        const f32 runAnim = c->FastAgent ? c->FastAgent->GetRunAnimSpeed() : 0.0f;
        // Matches the legs to the real speed: at 1.5 with a run animation made for 3 it plays at
        // half speed. A run speed of almost zero gives 1 and avoids the division.
        PST_TOOLS_SetAnimSpeed(c, runAnim > 1e-6f ? h / runAnim : 1.0f);
    }
    if (c->StateWorkValue2 > 0.0f) {
        c->StateWorkValue2 -= dt;
        Vec3f eased = w0;
        CarryEase(eased, c->WatchTotalSpeed, k);
        c->SetWatchTotalSpeed(eased);
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_WALKING);
    return 0;
}

// Standing with the item is the hub of the carrying states: the put-down, hiding, the stick,
// searching and walking all start from here. The tests run in order of priority and the first that
// applies ends the frame.
s32 PST_Func_CarryWait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
        PST_TOOLS_SetAnim(c, PST_TOOLS_CarryAnim(c, CARRYWAIT));
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateWorkValue1 = c->FramePos.y;
    }
    if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
    // Asked for on each frame past the limit, as the time in the state is not reset here.
    if (c->GetIsPlayerFlag() && c->TimeInState > CarryRemarkTime) c->WantGroupDialog(NO_EVENTName);
    if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
    if (PST_TOOLS_CarryItemHidden(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, WAIT);
    }
    if (PST_DoesUseStick(c, pad)) return PST_TOOLS_ChangeState(c, CARRYUSESTICK);
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF);
    if (PST_TOOLS_CheckCarryObject(c, pad) == 1) {
        c->CarryBackTime = 0.0f;
        return PST_TOOLS_ChangeState(c, CARRYEND);
    }
    if (PST_DoesUseHide(c, pad)) return PST_TOOLS_ChangeState(c, CARRYHIDE);
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    }
    if (PST_DoesImpactPlayer(c) && PST_TOOLS_CarryImpact(c, CARRY_IMPACT_SHIELD_MASK)) return 1;
    // Runs before the ground test because the speed it builds from the stick is what can start the
    // walk below.
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (!PST_TOOLS_IsGroundUnderFeetNow(c)) {
        if (c->StateWorkValue1 - c->FramePos.y > PST_TOOLS_GetParam(c, CarryParamDropHeight) && PST_TOOLS_IsFalling(c, true)) {
            PST_TOOLS_CarryRelease(c, false, false);
            PST_TOOLS_ChangeState(c, FALL);
            return 0;
        }
    } else {
        c->StateWorkValue1 = c->FramePos.y;
        // With a run speed of 4 the walk starts above 0.2. The share keeps tiny movements from
        // switching the state back and forth.
        if (PST_TOOLS_GetGroundSpeed(c) > 0.05f * c->GetRunSpeed()) return PST_TOOLS_ChangeState(c, CARRYWALK);
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
