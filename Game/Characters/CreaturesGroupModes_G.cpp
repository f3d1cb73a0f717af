// CreaturesGroupMove_G: the state machines of the five group kinds (hovering creatures, clams,
// ants, swarms, pigeons), with the bite posted on the player and the crushing of a creature.
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

namespace {
f32 GroupHoriz2(const Vec3f& v) { return v.x * v.x + v.z * v.z; }
bool GroupRidesBall(const GroupPlayer_G& p) {
    return p.State == LANDBALL || p.State == LANDBALLEND || p.State == BALLWALKING;
}
// The point a creature chases: P's node, lowered by the ball's size when P rides one.
Vec3f GroupChasedPoint(const GroupPlayer_G& p) {
    Vec3f at = p.Pos;
    if (GroupRidesBall(p) && p.BallExists) at.y -= p.BallSize;
    return at;
}
// The first member whose mode step runs this frame refreshes the zone's pair table for the group
// (the velocity step cleared the mark); a member without an index takes no part.
void GroupRefreshPairs(GroupTriggerZone_G* zone, s32 member, f32 dt) {
    if (member < 0 || member >= static_cast<s32>(zone->Members) || zone->PairsRefreshed) return;
    zone->UpdateLigne(member, dt);
    zone->PairsRefreshed = true;
}
Vec3f GroupUnit(const Vec3f& v) {
    // A vector shorter than about 0.001 comes back as it is, so a creature exactly on its target
    // gives a direction near zero instead of a division by zero.
    const f32 n2 = v.GetNorm2();
    return n2 > 1e-6f ? v * (1.0f / Sqrt(n2)) : v;
}
}  // namespace

// Clears p before asking the hook, so nothing from an earlier read survives. On refusal Move is
// forced to null, which makes the return value and p.Move agree, and Bite relies on p.Move.
bool CreaturesGroupMove_G::ReadPlayer(GroupPlayer_G& p) {
    p = GroupPlayer_G{};
    if (!gGroupHooks.GetPlayer || !gGroupHooks.GetPlayer(this, p)) {
        p.Move = nullptr;
        return false;
    }
    return p.Move != nullptr;
}

// An absent hook reads as not frozen, and for the two cheats below as switched off.
bool CreaturesGroupMove_G::Frozen() { return gGroupHooks.InteractionsFrozen && gGroupHooks.InteractionsFrozen(this); }
bool CreaturesGroupMove_G::Wrath() const { return gGroupHooks.IsCheatOn && gGroupHooks.IsCheatOn("CHEATWRATH"); }
bool CreaturesGroupMove_G::Stealth() const { return gGroupHooks.IsCheatOn && gGroupHooks.IsCheatOn("CHEATSTEALTH"); }

// Picks a point on a circle of radius 0.4 around the player, raised by 0.1 plus a random part of
// 0.2. Without a player it returns the origin, which callers can't tell from a real point.
Vec3f CreaturesGroupMove_G::PointAroundPlayer() const {
    GroupPlayer_G p;
    if (!gGroupHooks.GetPlayer || !gGroupHooks.GetPlayer(const_cast<CreaturesGroupMove_G*>(this), p) || !p.Move)
        return Vec3f(0, 0, 0);
    const f32 a = 2.0f * 3.1415927f * Random() - 3.1415927f;
    Vec2f sc;
    O_SinCos(sc, a);
    const f32 up = 0.1f + 0.2f * Random();
    return p.Pos + Vec3f(0.4f * sc.y, up, 0.4f * sc.x);
}

void CreaturesGroupMove_G::FlapRate() {
    // The rate follows the climb: level flight gives 0.9, a climb of 0.9 or more 1.8, and a
    // descent of 0.7 or more 0.2, so the wings don't stop or run backward.
    SetAnimRate(0.9f + Clamp(Speed.y, -0.7f, 0.9f));
}

// Plays the effect at the node and the sound on the agent, then marks the creature as gone. The
// node isn't touched here; the GONE branches of the clam, ant and swarm updates deal with it from
// their next step.
void CreaturesGroupMove_G::Crush(const char* effect) {
    Node_Z* node = static_cast<Node_Z*>(Node.GetPtr());
    if (gGroupHooks.PlayParticle && node) gGroupHooks.PlayParticle(effect, node);
    if (Agent_Z* a = static_cast<Agent_Z*>(Agent.GetPtr())) a->SetSound(GROUP_CRUSH_SOUND, 15, nullptr, nullptr);
    State = GROUP_GONE;
}

void CreaturesGroupMove_G::Bite(const GroupPlayer_G& p, GroupTriggerZone_G* zone, const Vec3f& newPos, Vec3f dir) {
    if (!p.Move) return;
    // A push-back point of the zone replaces the caller's direction, so the player is pushed along
    // the line from that point to the creature, whichever side the contact came from.
    if (zone && zone->HasPushBackPoint) dir = GroupUnit(newPos - zone->PushBackPoint);
    if (gGroupHooks.PostImpact) {
        gGroupHooks.PostImpact(p.Move, GROUP_BITE_IMPACT, dir, GROUP_BITE_CAUSE);
        return;
    }
    // Without the hook the impact goes straight into the player's move: type and vector replace
    // what was there, while the cause is added to the flags already set.
    p.Move->ImpactType = GROUP_BITE_IMPACT;
    p.Move->ImpactVector = dir;
    p.Move->ImpactCauseFlags |= GROUP_BITE_CAUSE;
}

// Member i owns spot i of the chosen list. With no zone, no index, a list that is too short or an
// empty handle, the current Destination is returned, so the creature keeps its goal.
Vec3f CreaturesGroupMove_G::SpotPos(GroupTriggerZone_G* zone, bool refuge) const {
    if (!zone || MemberIndex < 0) return Destination;
    const auto& spots = refuge ? zone->RefugeSpots : zone->FeedingSpots;
    if (MemberIndex >= spots.GetSize()) return Destination;
    Node_Z* n = static_cast<Node_Z*>(spots[MemberIndex].GetPtr());
    return n ? n->GetWorldTranslation() : Destination;
}

// ---- hovering ----

void CreaturesGroupMove_G::HoveringUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& look, f32 dt) {
    GroupTriggerZone_G* zone = GetZone();
    if (!zone || !zone->GetZoneNode()) return;
    // Measured before the switch, so the arrival tests below refer to the destination this step
    // was steering to, not to one chosen later in the same step.
    const Vec3f d = Destination - newPos;
    const bool contact = HasFlag(GROUP_MOVE_CONTACT);
    switch (State) {
    case GROUP_HOVER:
        MovingUpdateLookDest(oldPos, newPos, look, dt);
        FlapRate();
        StateTime += dt;
        TargetTime += dt;
        if (StateTime > StateDuration) {
            StateTime = TargetTime = 0.0f;
            // When the hover time is up, a Random() below 0.7 sends the creature to buzz around
            // the player, provided the zone lists an agent; otherwise it heads for a landing.
            if (zone->AgentsInside.GetSize() > 0 && Random() < 0.7f) {
                State = GROUP_BUZZ;
                // A buzz lasts three times the hover base, give or take the spread: a base of 2
                // and a spread of 0.5 give 6 with Random() at 0.5, and 5.5 with it at 0.
                StateDuration = 3.0f * zone->HoverBase + (2.0f * Random() - 1.0f) * zone->HoverSpread;
                Destination = PointAroundPlayer();
            } else {
                State = GROUP_TO_LANDING;
                Destination = zone->GetDestination();
            }
        } else if (d.GetNorm2() < 0.25f || TargetTime > 1.0f || contact) {
            // A new point is drawn within 0.5 units of the old one, after one second, or on
            // contact, so an unreachable point can't hold the creature.
            Destination = VolumePoint(zone);
            TargetTime = 0.0f;
        }
        break;
    case GROUP_TO_LANDING: {
        MovingUpdateLookDest(oldPos, newPos, look, dt);
        FlapRate();
        const f32 len = Sqrt(d.GetNorm2());
        // The last 0.15 units are flown with the cruise speed easing toward 0.1, which helps it
        // come within the 0.03 that counts as landed.
        if (len < 0.15f) FastSmooth(CruiseSpeed, 0.1f, 1.5f, dt, CruiseSpeed);
        if (len < 0.03f) {
            State = GROUP_LANDED;
            SetAnim(5);
            // The speed step is switched off and the speed cleared together, so no leftover motion
            // carries the resting creature along. Leaving GROUP_LANDED must switch the step on
            // again, as it does below.
            SpeedStepOn = false;
            Speed = Vec3f(0, 0, 0);
            StateTime = 0.0f;
            StateDuration = zone->LandedBase + (2.0f * Random() - 1.0f) * zone->LandedSpread;
        }
        break;
    }
    case GROUP_LANDED:
        SetPosAndScale(newPos, Scale, 0);
        StateTime += dt;
        if (StateTime > StateDuration) {
            SpeedStepOn = true;
            SetAnim(7);
            State = GROUP_HOVER;
            Destination = VolumePoint(zone);
            StateTime = TargetTime = 0.0f;
            StateDuration = zone->HoverBase + (2.0f * Random() - 1.0f) * zone->HoverSpread;
        }
        break;
    case GROUP_BUZZ:
        MovingUpdateLookDest(oldPos, newPos, look, dt);
        StateTime += dt;
        TargetTime += dt;
        FlapRate();
        // Buzzing also ends as soon as the zone lists nobody, without waiting for its time; from
        // there the normal hover cycle starts again with fresh timers.
        if (StateTime > StateDuration || zone->AgentsInside.GetSize() == 0) {
            State = GROUP_HOVER;
            Destination = VolumePoint(zone);
            StateTime = TargetTime = 0.0f;
            StateDuration = zone->HoverBase + (2.0f * Random() - 1.0f) * zone->HoverSpread;
        } else if (Sqrt(d.GetNorm2()) < 0.2f || TargetTime > 1.0f || contact) {
            Destination = PointAroundPlayer();
            TargetTime = 0.0f;
        }
        break;
    default:
        SetPosAndScale(newPos, Scale, 0);
        break;
    }
}

// ---- clams ----

void CreaturesGroupMove_G::ClamsUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& look, f32 dt) {
    GroupTriggerZone_G* zone = GetZone();
    if (!zone) return;
    // Runs before the state is looked at, so a crushed clam can still be the member that refreshes
    // the table for the group this frame.
    GroupRefreshPairs(zone, MemberIndex, dt);
    GroupPlayer_G p;
    if (State == GROUP_GONE) {
        SetPosAndScale(newPos, Scale, 0);
        if (Node_Z* n = static_cast<Node_Z*>(Node.GetPtr())) n->Hide(false);
    } else if (State == GROUP_WANDER) {
        // Both values are set on each wandering step because the chase overwrites them with 1.5
        // and 0.
        TurnSharpness = 1.05f;
        CruiseSpeed = 0.05f;
        // The next point is chosen before the move, so this step already steers to it instead of
        // standing on the old one.
        if (GroupHoriz2(newPos - Destination) <= 0.01f) Destination = GroundPoint(zone);
        MovingUpdate(oldPos, newPos, look, dt);
        if (zone->IsPlayerIn()) {
            SetAnim(5);
            // A random rate between members keeps their animations from running in step.
            SetAnimRate(0.5f + 0.5f * Random());
            State = GROUP_CHASE;
        }
    } else if (State == GROUP_CHASE) {
        if (!ReadPlayer(p)) return;
        TurnSharpness = 1.5f;
        CruiseSpeed = 0.0f;
        Destination = GroupChasedPoint(p);
        MovingUpdateLookDest(oldPos, newPos, look, dt);
        const Vec3f v = newPos - Destination;
        // Contact is a flat cylinder: less than 0.15 units away horizontally and less than 0.5 in
        // height. A player on a ball, or the wrath cheat, then crushes the clam; otherwise the
        // clam bites unless interactions are frozen.
        if (Abs(v.y) < 0.5f && GroupHoriz2(v) < 0.0225f) {
            if (GroupRidesBall(p) || Wrath()) Crush("FX_BreakClams");
            else if (!Frozen()) Bite(p, zone, newPos, GroupUnit(Vec3f(v.x, 0.0f, v.z)));
        }
        if (!zone->IsPlayerIn()) {
            SetAnim(7);
            Destination = GroundPoint(zone);
            SetAnimRate(0.7f + 0.3f * Random());
            State = GROUP_WANDER;
        }
    }
}

// ---- ants ----

void CreaturesGroupMove_G::AntsUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& look, f32 dt) {
    GroupTriggerZone_G* zone = GetZone();
    if (!zone) return;
    // The zone holds two lists of ants, and the refresh is left to those carrying food.
    if (CarriesFood) GroupRefreshPairs(zone, MemberIndex, dt);
    GroupPlayer_G p;
    const bool hasP = ReadPlayer(p);
    if (State == GROUP_GONE) {
        SetPosAndScale(newPos, Scale, 0);
        if (Node_Z* n = static_cast<Node_Z*>(Node.GetPtr())) n->Hide(false);
    } else if (State == GROUP_WANDER) {
        // While the player is in the checkpoint state, the zone places the wandering ant's node
        // again on each step.
        if (hasP && p.State == CHECKPOINT) zone->SetNodePosition(static_cast<Node_Z*>(Node.GetPtr()), MemberIndex);
        if (GroupHoriz2(newPos - Destination) <= 0.01f) Destination = GroundPoint(zone);
        MovingUpdate(oldPos, newPos, look, dt);
        if (zone->IsPlayerIn() && hasP) {
            const Vec3f v = newPos - p.Pos;
            if (GroupRidesBall(p) || Wrath()) {
                if (GroupHoriz2(v) < 0.04f) Crush("FX_BreakAnts");
            } else if (!Stealth()) {
                // Without the stealth cheat a wandering ant starts to chase. With it, it keeps
                // wandering and bites just on contact: within 0.25 horizontally and no more than
                // 0.1 below the player.
                State = GROUP_CHASE;
            } else if (!Frozen()) {
                if (GroupHoriz2(v) < 0.0625f && v.y > -0.1f) Bite(p, zone, newPos, GroupUnit(Vec3f(v.x, 0.0f, v.z)));
            }
        }
    } else if (State == GROUP_CHASE) {
        // The player can go away in the middle of a chase. The state falls back before p is used,
        // since its position would be the cleared one.
        if (!hasP) {
            State = GROUP_WANDER;
            return;
        }
        Destination = GroupChasedPoint(p);
        MovingUpdate(oldPos, newPos, look, dt);
        const Vec3f v = newPos - Destination;
        // Unlike the wandering test, this one takes the full distance, height included, and
        // measures from the chased point, which lies lower when the player rides a ball.
        if (!Frozen() && v.GetNorm2() < 0.0625f && v.y > -0.1f) Bite(p, zone, newPos, GroupUnit(v));
        if (!zone->IsPlayerIn()) {
            SetAnim(7);
            Destination = GroundPoint(zone);
            SetAnimRate(0.7f + 0.3f * Random());
            State = GROUP_WANDER;
        }
    }
}

// ---- swarms ----

void CreaturesGroupMove_G::SwarmingUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& look, f32 dt) {
    GroupTriggerZone_G* zone = GetZone();
    if (!zone) return;
    GroupRefreshPairs(zone, MemberIndex, dt);
    GroupPlayer_G p;
    const bool hasP = ReadPlayer(p);
    if (State == GROUP_GONE) {
        SetPosAndScale(newPos, Scale, 0);
        if (Node_Z* n = static_cast<Node_Z*>(Node.GetPtr())) n->Hide(false);
    } else if (State == GROUP_WANDER) {
        if (!hasP) return;
        CruiseSpeed = 0.2f;
        if (zone->IsPlayerIn()) {
            const Vec3f v = newPos - p.Pos;
            if (GroupRidesBall(p) || Wrath()) {
                // The box and the state change together: sheltering uses the shelter box, and the
                // zone box comes back when the danger has gone. A new way in or out of
                // GROUP_SHELTER has to keep this pairing.
                BoundBox = zone->ShelterBox;
                State = GROUP_SHELTER;
            } else if (!Frozen()) {
                // The stealth cheat stops the chase but not the bite, which needs a distance below
                // 0.15 in either case.
                if (!Stealth()) State = GROUP_CHASE;
                if (v.GetNorm2() < 0.0225f) Bite(p, zone, newPos, GroupUnit(v));
            }
        }
        if (GroupHoriz2(newPos - Destination) <= 0.01f) Destination = GroundPoint(zone);
        MovingUpdate(oldPos, newPos, look, dt);
        // Checked after the player, so danger overrides a chase begun in this same step.
        if (zone->GetDangerIn()) {
            BoundBox = zone->ShelterBox;
            State = GROUP_SHELTER;
        }
    } else if (State == GROUP_SHELTER) {
        CruiseSpeed = 0.3f;
        if (Agent_Z* danger = zone->GetDangerFlee()) {
            Node_Z* dn = static_cast<Node_Z*>(danger->GetNode().GetPtr());
            const Vec3f at = dn ? dn->GetWorldTranslation() : newPos;
            const Vec3f v(newPos.x - at.x, 0.0f, newPos.z - at.z);
            if ((hasP && GroupRidesBall(p)) || Wrath()) {
                if (v.GetNorm2() < 0.0225f) Crush("FX_BreakAnts");
            }
            // The creature aims directly away from the danger, as far again as it is now: at x = 2
            // with the danger at x = 1 the goal is x = 3. The height difference is left out of the
            // flight.
            Destination = newPos + v;
        } else {
            Destination = GroundPoint(zone);
            BoundBox = zone->ZoneBox;
            State = GROUP_WANDER;
        }
        MovingUpdate(oldPos, newPos, look, dt);
    } else if (State == GROUP_CHASE) {
        if (!hasP) return;
        CruiseSpeed = 0.2f;
        Destination = GroupChasedPoint(p);
        MovingUpdate(oldPos, newPos, look, dt);
        const Vec3f v = newPos - Destination;
        if (v.GetNorm2() < 0.0225f) Bite(p, zone, newPos, GroupUnit(v));
        if (!zone->IsPlayerIn()) {
            SetAnim(7);
            Destination = GroundPoint(zone);
            SetAnimRate(0.7f + 0.3f * Random());
            State = GROUP_WANDER;
        }
        // Comes last so that danger wins over the return to wandering just above.
        if (zone->GetDangerIn()) {
            BoundBox = zone->ShelterBox;
            State = GROUP_SHELTER;
        }
    }
}

// ---- pigeons ----

void CreaturesGroupMove_G::SetEatingState(bool refuge) {
    // Lands the bird on a feeding or refuge spot. The destination is cleared because TakeOff
    // chooses the next one, and the speed step stays off until then.
    State = refuge ? GROUP_PECK_REFUGE : GROUP_PECK_FEEDING;
    Destination = Vec3f(0, 0, 0);
    StateTime = TargetTime = 0.0f;
    SetAnim(429);
    AddAnim(1);
    SetAnimRate(0.75f + 0.5f * Random());
    SpeedStepOn = false;
    Speed = Vec3f(0, 0, 0);
}

void CreaturesGroupMove_G::TakeOff(GroupTriggerZone_G* zone, bool refuge) {
    // Starts a flight to the refuge or back to feeding. Resetting TargetTime matters, because
    // PigeonUpdate reads it as the time since take-off; SpeedStepOn undoes what SetEatingState
    // switched off.
    SetAnim(428);
    AddAnim(7);
    State = refuge ? GROUP_FLY_REFUGE : GROUP_FLY_FEEDING;
    Destination = SpotPos(zone, refuge);
    StateTime = TargetTime = 0.0f;
    SpeedStepOn = true;
}

void CreaturesGroupMove_G::PigeonUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& look, f32 dt) {
    GroupTriggerZone_G* zone = GetZone();
    if (!zone || !zone->GetZoneNode()) return;
    if (State == GROUP_PECK_FEEDING) {
        SetPosAndScale(newPos, Scale, 0);
        if (zone->IsPlayerIn()) TakeOff(zone, true);
    } else if (State == GROUP_PECK_REFUGE) {
        SetPosAndScale(newPos, Scale, 0);
        if (!zone->IsPlayerIn()) TakeOff(zone, false);
    } else if (State == GROUP_FLY_FEEDING || State == GROUP_FLY_REFUGE) {
        // Read once before the move and kept, because landing changes State and the last test
        // still needs to know which way this flight went.
        const bool home = State == GROUP_FLY_FEEDING;
        MovingUpdate(oldPos, newPos, look, dt);
        FlapRate();
        TargetTime += dt;
        // The first half second is flown at 0.7, the rest at 2.66.
        CruiseSpeed = TargetTime < 0.5f ? 0.7f : 2.66f;
        if ((Destination - newPos).GetNorm2() < 0.0025f) SetEatingState(!home);
        // A flight to the feeding spots turns back when the player comes in, even on the step it
        // lands. A flight to the refuge isn't broken off when the player leaves; the bird lands
        // first, and the refuge branch then sends it home.
        if (home && zone->IsPlayerIn()) TakeOff(zone, true);
    }
}
