// GroupTriggerZone_G: the trigger zone that owns a group of small creatures (hovering insects,
// clams, ants, swarms, pigeons). This holds the zone's data view that its creatures read each frame
// (volume and node, boxes, the agents inside, landing points, the members' pair table, the danger
// queries, the pigeon spots); the zone's own registration, creation, freezing and hiding of its
// members lives with the zone's later code. The creatures hold the zone by handle and resolve it at
// each use. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

DECLARE_HDL_Z(GroupTriggerZone_G, VolumeAgent_ZHdl);

// One record of the members' pair table: the squared distance of members i and j and the position
// of the smaller index minus that of the larger (the same in both records of a pair).
struct GroupPair_G {
    f32 Dist2 = 0.0f;
    Vec3f Offset{0, 0, 0};
};

class GroupTriggerZone_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new GroupTriggerZone_G; }
    ~GroupTriggerZone_G() override = default;

    // ---- the zone's queries (least forms; the zone kinds answer them) ----
    // The player stands in the zone.
    virtual bool IsPlayerIn() { return PlayerIn; }
    // A landing point: the world position of a son of the zone's node (Landing when it has none).
    virtual Vec3f GetDestination() { return Landing; }
    // Refreshes row `member` of PairTable (swarm zones); answers nothing.
    virtual void UpdateLigne(s32 member, f32 dt) {
        (void)member;
        (void)dt;
        PairsRefreshed = true;
    }
    // A danger inside the zone, and one inside the shelter (swarm zones); null when none.
    virtual Agent_Z* GetDangerIn() { return DangerIn; }
    virtual Agent_Z* GetDangerFlee() { return DangerFlee; }
    // Places a member's node anew (after the player went back to a checkpoint).
    virtual void SetNodePosition(Node_Z* node, s32 member) {
        (void)node;
        (void)member;
        ++NodePlacings;
    }

    // The record (i, j) of PairTable; null for an index outside the members.
    GroupPair_G* GetPair(s32 i, s32 j) {
        const s32 n = static_cast<s32>(Members);
        if (i < 0 || j < 0 || i >= n || j >= n) return nullptr;
        const u32 at = static_cast<u32>(i) * Members + static_cast<u32>(j);
        if (at >= static_cast<u32>(PairTable.GetSize())) return nullptr;
        return &PairTable[static_cast<s32>(at)];
    }

    // The zone's node and the collision volume it carries (random points are drawn in it).
    Node_Z* GetZoneNode() const { return static_cast<Node_Z*>(GetNode().GetPtr()); }
    CollisionVol_Z* GetZoneVolume() const { return GetVolume(); }

    // ---- the data view its creatures read ----
    Box_Z ZoneBox{};
    Box_Z ShelterBox{};
    DynArray_Z<Box_Z, 4, 0, 0, 16> ObstacleBoxes;
    DynArray_Z<Agent_ZHdl, 4, 1, 1, 4> AgentsInside;
    u32 Members = 0;                    // the number of creatures of the group
    f32 HoverBase = 2.0f, HoverSpread = 1.0f, LandedBase = 2.0f, LandedSpread = 1.0f;
    DynArray_Z<GroupPair_G, 16, 0, 0, 4> PairTable;  // Members x Members records
    bool PairsRefreshed = false;
    bool HasPushBackPoint = false;
    Vec3f PushBackPoint{0, 0, 0};
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> FeedingSpots;
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> RefugeSpots;
    // Answers of the least forms above.
    bool PlayerIn = false;
    Vec3f Landing{0, 0, 0};
    Agent_Z* DangerIn = nullptr;
    Agent_Z* DangerFlee = nullptr;
    s32 NodePlacings = 0;
};
