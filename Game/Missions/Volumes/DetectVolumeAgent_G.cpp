// DetectVolumeAgent_G: who is inside, and the last object a player carried in.
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
// The agent as a hero character (null for any other agent).
bool IsHero(Agent_Z* a) {
    // The kind flag is tested before the cast, and a player for whom HasKavo is false does not
    // count as the hero.
    if (!a || !a->HasFlag(KIND_PLAYER)) return false;
    auto* c = dynamic_cast<Creatures_G*>(a);
    return c && c->HasKavo();
}

IT_Carrying* CarriedObjectOf(Agent_Z* a) { return a && a->HasFlag(KIND_CARRYING) ? dynamic_cast<IT_Carrying*>(a) : nullptr; }
}  // namespace

void DetectVolumeAgent_G::Init() {
    VolumeAgent_Z::Init();
    HeroInside = false;
    LastCarryingObject = Agent_ZHdl();
}

// A reset forgets both facts without waiting for an exit; a hero still inside is noted again by
// the next Inside call.
void DetectVolumeAgent_G::Reset() {
    VolumeAgent_Z::Reset();
    HeroInside = false;
    LastCarryingObject = Agent_ZHdl();
}

void DetectVolumeAgent_G::Entering(const Agent_ZHdl& agent) {
    Agent_Z* a = ZoneAgentOf(agent);
    // This filter is wider than the one in Inside: any player or carrying object passes, and
    // Inside decides whether it changes anything.
    if (!a || !(a->HasFlag(KIND_PLAYER) || a->HasFlag(KIND_CARRYING))) return;
    Inside(agent);
}

void DetectVolumeAgent_G::Inside(const Agent_ZHdl& agent) {
    Agent_Z* a = ZoneAgentOf(agent);
    if (!a) return;
    if (a->HasFlag(KIND_PLAYER)) {
        // Inside can be called again during one stay; testing HeroInside keeps the trace to one
        // line per stay.
        if (IsHero(a) && !HeroInside) {
            HeroInside = true;
            ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "HEROIN");
        }
        // Every player ends here, hero or not, so a player is never examined as a carried object.
        return;
    }
    // The carrier is checked before asking whether it is a player. An object lying free or held by
    // someone else leaves the remembered one unchanged.
    if (IT_Carrying* item = CarriedObjectOf(a); item && item->GetCarrier() && item->IsCarriedByPlayer()) {
        LastCarryingObject = Agent_ZHdl(item->GetHandle());
        ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "CARRIEDIN");
    }
}

void DetectVolumeAgent_G::Exiting(const Agent_ZHdl& agent) {
    Agent_Z* a = ZoneAgentOf(agent);
    if (!a) return;
    if (IsHero(a) && HeroInside) {
        HeroInside = false;
        ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "HEROOUT");
    }
    // Only the remembered object clears the handle. If A and then B were carried in, A leaving
    // changes nothing, because B is the one remembered.
    if (a->HasFlag(KIND_CARRYING) && a == ZoneAgentOf(LastCarryingObject)) {
        LastCarryingObject = Agent_ZHdl();
        ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), "CARRIEDOUT");
    }
}

bool DetectVolumeAgent_G::GetLastCarryingObject(Agent_ZHdl& item) const {
    // On false the caller's item is left untouched.
    if (!ZoneAgentOf(LastCarryingObject)) return false;
    item = LastCarryingObject;
    return true;
}

Agent_Z* DetectVolumeAgent_G::GetLastCarryingObject() const { return ZoneAgentOf(LastCarryingObject); }

bool DetectVolumeAgent_G::GetLastCarryingObjectPos(Vec3f& pos) const {
    Agent_Z* a = ZoneAgentOf(LastCarryingObject);
    if (!a) return false;
    // Only an object held by a carrier that is not a player is refused; a free one still gives its
    // position. As in the other failures, pos is not written.
    if (IT_Carrying* item = CarriedObjectOf(a); item && item->IsCarried() && !item->IsCarriedByPlayer()) return false;
    const Node_Z* node = a->GetNode();
    if (!node) return false;
    pos = node->GetWorldTranslation();
    return true;
}
