// IT_Carrying: a level object a creature can lift, carry, swing or hide under. (Least form: the
// kind bits, the pick sphere and the stick length are fields set by the level's reader; the
// class-wide list in creation order; the pick-up search; attaching to and releasing from a
// carrier, recorded. The carried animations, the action prompt, the text info, the release
// throw and the respawn come with the items.)
//
// An item is listed from its construction to its destruction (instances, creation order). The
// carrier holds the item's mover in its Carrying (ObjectThrow_Z); the item keeps its carrier's
// mover handle. Main thread only.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/Throwable_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Creatures/CarryingHdl_G.h"

class Agent_Z;
class Creatures_G;
class CreaturesMove_G;

// The kind bits of CarryFlags, one per keyword of the item's node.
constexpr u32 CARRYING_WALK = 0x1;
constexpr u32 CARRYING_HIDE = 0x2;
constexpr u32 CARRYING_FLY = 0x4;
constexpr u32 CARRYING_BATON = 0x8;
constexpr u32 CARRYING_CHILI = 0x10;
constexpr u32 CARRYING_LIGHT = 0x20;
constexpr u32 CARRYING_STOLEN = 0x40;
constexpr u32 CARRYING_SMALL = 0x80;
constexpr u32 CARRYING_SHIELD = 0x100;
constexpr u32 CARRYING_ANYDIRECTION = 0x200;
// An item whose node's bounding sphere is this large or larger is never picked up.
constexpr f32 CARRYING_MAX_PICK_RADIUS = 1.0f;

class IT_Carrying : public Throwable_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_Carrying; }
    IT_Carrying();
    ~IT_Carrying() override;

    // ---- the settings (the node's keywords) ----
    u32 CarryFlags = 0;
    // The sphere the pick-up reach must touch, in the node's space, and the factor on its radius
    // ("COEFRAYON").
    Sphere_Z PickSphere{Vec3f(0, 0, 0), 0.25f};
    f32 PickScale = 1.0f;
    // The reach of a "BATON" item (the number after the keyword).
    f32 StickLength = 0.0f;
    // The node parameter "FLYCOEFGRAVITY" of a gliding item.
    f32 FlyCoefGravity = 1.0f;
    // The carrier's mover (null: not carried).
    ObjectMove_ZHdl CarrierHdl;

    // The item's mover (an ObjectThrow_Z), null when it has none.
    ObjectThrow_Z* GetThrowMove() const;
    // Its mover is held by a carrier.
    bool IsCarried() const;

    // The pick-up search: for each item in list order, skipped when its node does not collide, is
    // hidden, its mover is carried or its node's bounding sphere is CARRYING_MAX_PICK_RADIUS or
    // larger; the item the creature stands on (its ground node) ends the search with none; found
    // when the horizontal segment of parameter 41's length from the creature's mid-height point
    // toward the pick sphere's centre meets the sphere (radius x PickScale). 0: found, stored in
    // the creature's CarryCandidate; 2: none. The reach vector is not used.
    static s32 CollisionWithPlayer(const Vec3f& reach, CreaturesMove_G* creature);
    // Attaches the item: the carrier's Carrying is its mover, CarrierHdl the carrier; a "BATON"
    // item's node stops colliding.
    void CarryObject(CreaturesMove_G* carrier);
    // Releases the item when it has a carrier: the carrier's Carrying and CarrierHdl cleared; with
    // respawn, or for a "FLY" item, its node is hidden (it comes back under its own rules); a
    // "BATON" item's node collides again. Recorded (Stops, LastRespawn, LastDropped).
    void StopCarryObject(bool dropped, bool respawn, f32 value);
    // The item the creature's mover carries, null when none.
    static IT_Carrying* CarriedBy(CreaturesMove_G* creature);

    // The creature lets go of what it carries (the enemies' hand-back): the carried item is
    // released (dropped: let fall rather than put down), counted with the carrier.
    static void StopCarryObject(Creatures_G* carrier, bool thrown, bool silent, s32 slot);
    // The item is taken by the creature (the enemies' thief): counted with the last pair, and an
    // item that is a carriable object is attached.
    static void CarryObject(Agent_Z* item, CreaturesMove_G* carrier);
    static inline s32 Carries = 0;
    static inline Agent_Z* LastItem = nullptr;
    static inline CreaturesMove_G* LastTaker = nullptr;
    static inline s32 Stops = 0;
    static inline Creatures_G* LastCarrier = nullptr;
    static inline bool LastRespawn = false;
    static inline bool LastDropped = false;

    // The creature states' call-backs (CreatureStateHooks_G, CreatureHooks_G, CommandHooks_G).
    static void InstallCreatureHooks();

    // The class-wide list, in creation order.
    static u32 GetAgentCount() { return static_cast<u32>(instances.GetSize()); }
    static IT_Carrying* GetIndAgent(u32 i) { return instances[static_cast<int>(i)]; }
    static DynPtrArray_Z<IT_Carrying*, 8, 4> instances;
};
