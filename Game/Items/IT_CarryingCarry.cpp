// IT_Carrying: the pick-up search, taking an item, handing over the nodes below it, and letting it
// go with its throw record.
#include <cmath>

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"

namespace {
// Parameter 41 of the creature: its carry reach.
constexpr s32 CarryingParamReach = 41;
// What the TESTCOL cast meets (high word, low word).
constexpr u64 CarryingTestColInclude = (static_cast<u64>(0x7E1u) << 32) | 0x2u;
// -45 degrees.
constexpr f32 CarryingTiltPitch = -0.7853982f;

World_Z* CarryingWorldOf(Node_Z* n) { return n && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(n->GetWorldId()) : nullptr; }

World_Z* CarryingGameWorld(Agent_Z* a) {
    Game_Z* g = a ? static_cast<Game_Z*>(a->GetGame()) : nullptr;
    return g ? static_cast<World_Z*>(g->World) : nullptr;
}

// An item is fading in while its node's default colour is not fully opaque.
bool CarryingFadingIn(Node_Z* n) {
    // A node without object data counts as fully opaque.
    const ObjectDatas_Z* d = n ? n->GetObjectDatas() : nullptr;
    return d && d->GetDfltColor().a < 1.0f;
}
}  // namespace

// Casts a segment from the creature's middle towards each item and keeps the first one it meets.
// Registration order decides, not distance, so a nearer item listed later loses.
s32 IT_Carrying::CollisionWithPlayer(const Vec3f& move, CreaturesMove_G* c) {
    if (!c || instances.GetSize() == 0) return 2;
    c->UpdateFastPtrs();
    const f32 height = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
    // Half the creature's height above FramePos: a height of 1.8 puts the start 0.9 up.
    const Vec3f m = c->FramePos + VEC3F_UP * (0.5f * height);
    const f32 reach = c->GetParameter(CarryingParamReach);
    for (u32 i = 0; i < GetAgentCount(); ++i) {
        IT_Carrying* it = GetIndAgent(i);
        Node_Z* node = it ? static_cast<Node_Z*>(it->GetNode()) : nullptr;
        if (!node) continue;
        // Vanished items and carried sticks have this flag off, so they drop out here.
        if (!(node->GetFlag() & NODE_COLLIDES)) continue;
        const ObjectThrow_Z* mover = it->GetThrowMove();
        if (mover && mover->Carrier.GetPtr()) continue;
        if (CarryingFadingIn(node) || (node->GetFlag() & NODE_HIDDEN)) continue;
        // The creature never takes the item it stands on, nor anything listed after it.
        if (static_cast<void*>(node) == c->LineHitObject) return 2;
        // The matrix moves only the centre into the world; the radius is scaled by RadiusCoef
        // alone, not by the node's scale.
        const Sphere_Z s(node->GetWorldMatrix() * it->ActionSphere.Center, it->ActionSphere.Radius * it->RadiusCoef);
        Vec3f d = s.Center - m;
        const f32 h2 = d.x * d.x + d.z * d.z;
        if (h2 > 1e-6f) {
            const f32 h = std::sqrt(h2);
            // The height difference is dropped and the rest made unit length: (3, 2, 4) becomes
            // (0.6, 0, 0.8). The segment stays level at the creature's middle, so an item much
            // higher or lower is missed unless its sphere spans that height. An item straight
            // above or below keeps its raw offset, which avoids a division by zero.
            d = Vec3f(d.x / h, 0.0f, d.z / h);
        }
        // The sphere adds to the reach: with a reach of 0.5 and a radius of 0.25, a centre 0.7
        // away at the same height is still met.
        if (!SegmentVsSphere(Segment_Z(m, m + d * reach), s)) continue;
        if (it->ActionFlags & ITEM_ACTION_TESTCOL) {
            World_Z* world = CarryingWorldOf(c->FastNode);
            bool seen = false;
            if (world) {
                // The cast starts inside the creature, whose own collision would get in the way.
                // It must be switched on again whatever the cast finds, so no exit may be added in
                // between.
                c->CollisionOff();
                ColLineResult_Z hit;
                // Cast along the creature's move, not towards the item; if another node is hit,
                // the item is refused.
                seen = world->GetCollisionLines(Segment_Z(m, m + move), hit, CarryingTestColInclude, 0) && hit.Hit &&
                       hit.Node == node;
                c->CollisionOn();
            }
            if (!seen) continue;
        }
        c->CarryCandidate = IT_CarryingHdl(it->GetHandle());
        return 0;
    }
    return 2;
}

// Links both sides: the carrier holds the item's mover, the item holds a handle to the carrier.
// StopCarryObject undoes both.
void IT_Carrying::CarryObject(CreaturesMove_G* carrier) {
    ObjectThrow_Z* m = GetThrowMove();
    if (!carrier || !m) return;
    carrier->SetCarrying(ObjectThrow_ZHdl(m->GetHandle()));
    // Reading the value back shows whether the carrier accepted the mover; if not, the item is
    // left unchanged.
    if (carrier->GetCarrying().GetPtr() != m) return;
    Carrier = CreaturesMove_GHdl(carrier->GetHandle());
    if (GetAnimation(CARRYING_ANIM_TAKEN).GetPtr()) SetAnim(CARRYING_ANIM_TAKEN, 0);
    Node_Z* n = GetNode();
    TraceEvent("TAKEN", n);
    // StopCarryObject gives a stick this flag back.
    if (n && (ItemFlags & ITEM_FLAG_STICK)) n->DisableFlag(NODE_COLLIDES);
    ItemPromptSetDisabled(Prompt, true);
    if (TextId > 0) ShowObjectText();
    m->UpdateCollisionVolume(CarryingGameWorld(this), true);
    // What lay on the item must not travel with it, so it moves up to the item's own parent;
    // without a parent nothing is moved.
    CheckCarryingSons(n ? n->GetParent() : nullptr);
}

void IT_Carrying::CheckCarryingSons(Node_Z* parent) {
    Node_Z* n = GetNode();
    ObjectMove_Z* m = GetMover();
    if (!n || !parent || !m) return;
    Node_Z* child = n->GetHeadSon();
    while (child) {
        // The next brother is read first: the child leaves this list.
        Node_Z* next = child->GetNext();
        if (Agent_Z* a = child->GetAgent()) {
            a->Restore();
            if (a->HasFlag(KIND_CARRYING))
                if (IT_Carrying* it = dynamic_cast<IT_Carrying*>(a)) it->RestartObject(parent);
        }
        m->ChangeLink(Node_ZHdl(child->GetHandle()), parent, true, 0);
        child = next;
    }
}

// A fall has no thrower, so the mover gets an empty handle.
void IT_Carrying::FillFallRecord(ObjectMoveData_Z& r) {
    r.Reset();
    r.Gravity = -5.0f;
    r.GroundFactor = 0.0f;
    r.ThrowSpeed = 0.65f;
    r.ThrowSpeed2 = 0.65f;
    r.ThrowPitch = CarryingTiltPitch;
    r.ThrowPitch2 = CarryingTiltPitch;
    r.Reserved0 = 0.0f;
    r.Speed = VEC3F_UP;
    r.Thrower = ObjectMove_ZHdl();
}

void IT_Carrying::FillThrowRecord(ObjectMoveData_Z& r, bool tilt, f32 strength, const ObjectMove_ZHdl& thrower) {
    r.Reset();
    r.Gravity = -5.0f;
    r.GroundFactor = 0.0f;
    // The sign of strength picks the speed, not its size: 0.5 gives 1.2 with 0.5 in Reserved0, 0
    // also gives 1.2, and -1 gives 0.65 with 0 in Reserved0.
    const f32 speed = strength >= 0.0f ? 1.2f : 0.65f;
    r.ThrowSpeed = speed;
    r.ThrowSpeed2 = speed;
    const f32 pitch = tilt ? CarryingTiltPitch : 0.0f;
    r.ThrowPitch = pitch;
    r.ThrowPitch2 = pitch;
    r.Reserved0 = strength >= 0.0f ? strength : 0.0f;
    r.Thrower = thrower;
}

void IT_Carrying::RestartObject(Node_Z* parent) {
    // The sons go first, while they are still linked under this node; only then does the item
    // itself start to fall.
    CheckCarryingSons(parent);
    if (ObjectThrow_Z* m = GetThrowMove()) {
        ObjectMoveData_Z fall;
        FillFallRecord(fall);
        m->UnLinkThrow(&fall);
    }
    Restore();
}

void IT_Carrying::StopCarryObject(bool tilt, bool hide, f32 strength) {
    Node_Z* n = GetNode();
    if (ItemFlags & ITEM_FLAG_FLY) hide = true;
    // Done before the carrier test, so a stick whose carrier no longer resolves collides again
    // too. If the stick is hidden below, HideToRespawn takes the flag off once more.
    if (n && (ItemFlags & ITEM_FLAG_STICK)) n->EnableFlag(NODE_COLLIDES);
    CreaturesMove_G* carrier = Carrier;
    // No carrier, or one that has been deleted: there is nobody to throw from, so only the stale
    // handle is cleared.
    if (!carrier) {
        Carrier = CreaturesMove_GHdl();
        return;
    }
    ++Stops;
    LastRespawn = hide;
    LastDropped = tilt;
    carrier->UpdateFastPtrs();
    LastCarrier = carrier->FastAgent;
    IT_CarryingMove* cm = GetCarryingMove();
    ObjectThrow_Z* m = GetThrowMove();
    // Read before HideToRespawn can activate the behaviour: true means the item vanished while it
    // was carried, so it gets no throw, animation or fuse, only the unlinking at the end.
    const bool waiting = CheckRespawn(BHV_IS_ACTIVE, nullptr) == 1;
    TraceEvent("LETGO", n);
    if (!waiting) {
        ObjectMoveData_Z record;
        FillThrowRecord(record, tilt, strength, ObjectMove_ZHdl(carrier->GetHandle()));
        if (carrier->GetCarrying().GetPtr()) carrier->ThrowCarrying(&record, -1);
        // Has to precede the hide below, which disables the prompt again.
        ItemPromptSetDisabled(Prompt, false);
        if (GetAnimation(CARRYING_ANIM_DROPPED).GetPtr()) SetAnim(CARRYING_ANIM_DROPPED, 0);
        if (hide) {
            const bool fly = (ItemFlags & ITEM_FLAG_FLY) != 0;
            // Only gliders vanish with effect and sound; other items dropped with hide go
            // silently.
            HideToRespawn(fly, fly);
            BlinkTimer = 0.0f;
            if (cm) cm->Countdown = -1.0f;
        } else if ((ItemFlags & ITEM_FLAG_CHILI) && cm && cm->Countdown <= 0.0f) {
            // The fuse is lit once: a fuse already burning is not restarted.
            cm->Countdown = 5.0f;
            BlinkTimer = 5.0f;
            cm->Activate();
            TraceEvent("LIT", n);
        }
        if (cm) {
            cm->InFlight = true;
            cm->FlightTime = 0.0f;
            // The flight is measured from where the item is now, not from a position left by an
            // earlier throw.
            cm->LastPosition = cm->GetPos(0);
            // Let go, the item moves again until it rests.
            cm->Activate();
        }
        Restore();
    }
    carrier->SetCarrying(ObjectThrow_ZHdl());
    if (m) {
        // Partners until the two separate, when the carrier's pass gives the item's node its
        // collision back: an item that vanished has nothing to separate from and must stay out
        // of the world until it returns.
        if (CheckRespawn(BHV_IS_ACTIVE, nullptr) != 1) {
            carrier->CollisionPartner = ObjectMove_ZHdl(m->GetHandle());
            m->CollisionPartner = ObjectMove_ZHdl(carrier->GetHandle());
        } else {
            // The throw made them partners too.
            if (carrier->CollisionPartner.GetPtr() == m) carrier->CollisionPartner = ObjectMove_ZHdl();
            if (m->CollisionPartner.GetPtr() == carrier) m->CollisionPartner = ObjectMove_ZHdl();
        }
        m->UpdateCollisionVolume(CarryingGameWorld(this), true);
    }
    // Cleared last and on both paths, so the item is free for the next CarryObject even when it
    // vanished in the carrier's hands.
    Carrier = CreaturesMove_GHdl();
}
