// GroupTriggerZone_G: the trigger zone that owns a group of small creatures (hovering insects,
// clams, ants, swarms, pigeons). It makes its creatures from a template node (the template's own
// agent, then copies), places them, keeps the agents standing inside it, and freezes or hides its
// members on demand (the swarm kinds on the hero's distance, mission volumes as a whole). The data
// view below is what its creatures read each frame. Members are held by handle; an index into the
// member list is always bounds-checked. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

DECLARE_HDL_Z(GroupTriggerZone_G, VolumeAgent_ZHdl);

class CreaturesGroupMove_G;

// The kind flag of every group zone (mission volumes find the zones under them by it).
constexpr u32 AGENT_KIND_GROUP_ZONE = 0x8000000;
// The node flag a template copy is made with and that each member loses.
constexpr u32 GROUP_NODE_FLAG_TEMPLATE = 0x4000000;
// The runtime flag a frozen or hidden member carries.
constexpr u32 GROUP_MEMBER_FROZEN = 0x40000;
// Bounds of a group.
constexpr s32 GROUP_MAX_MEMBERS = 64;
constexpr s32 GROUP_MAX_OBSTACLES = 16;

// One record of the members' pair table: the squared distance of members i and j, the time before
// the pair is measured again, and the position of the smaller index minus that of the larger (the
// same in both records of a pair).
struct GroupPair_G {
    f32 Dist2 = 0.0f;
    f32 Timer = 0.0f;
    Vec3f Offset{0, 0, 0};
};

using GroupMembers_G = DynArray_Z<Agent_ZHdl, 4, 1, 1, 4>;

class GroupTriggerZone_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(GroupTriggerZone_G, VolumeAgent_Z)

    // The group-zone kind flag; the zone joins the live zones' list.
    GroupTriggerZone_G();
    static BaseObject_Z* NewObject() { return new GroupTriggerZone_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    // The zone leaves the live zones' list.
    ~GroupTriggerZone_G() override;
    // The live zones, oldest first (the frame trace reads them); null past the end.
    static s32 GetZoneCount();
    static GroupTriggerZone_G* GetZone(s32 i);

    void Init() override;
    void Reset() override;
    bool MarkHandles() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void Entering(const Agent_ZHdl& agent) override;
    void Inside(const Agent_ZHdl& agent) override;
    void Exiting(const Agent_ZHdl& agent) override;

    // Nothing running, nothing listed, shown and active, no member count asked.
    virtual void Start();
    // Places a member's node (base: stacked 0.5 + 0.2 i above the zone node).
    virtual void SetNodePosition(Node_Z* node, s32 member);
    // Hides (and freezes) or shows (and activates) the whole group; while hidden no group-move
    // operation acts.
    virtual void HideManagement(bool hide);
    // 1 when they acted, 0 when their guard refused.
    virtual s32 DeactivateGroupMove();
    virtual s32 ActivateGroupMove();
    virtual s32 HideGroupMove();
    virtual s32 UnHideGroupMove();

    // ---- the zone's queries ----
    // A valid player (kind 0x8) stands in the zone.
    virtual bool IsPlayerIn();
    // A landing point: the world position of a son of the zone's node chosen at random; the zone
    // node's own position when it has no son.
    virtual Vec3f GetDestination();
    // Refreshes the pair table once per frame (swarm zones); others only mark it refreshed.
    virtual void UpdateLigne(s32 member, f32 dt) {
        (void)member;
        (void)dt;
        PairsRefreshed = true;
    }
    // A danger inside the zone, and one inside the shelter (mean swarms); null otherwise.
    virtual Agent_Z* GetDangerIn() { return nullptr; }
    virtual Agent_Z* GetDangerFlee() { return nullptr; }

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

    // The member agent at index i of a list, its node and its group move; null outside the list.
    static Agent_Z* MemberAt(const GroupMembers_G& list, s32 i);
    static CreaturesGroupMove_G* MoveOf(Agent_Z* agent);
    static Node_Z* NodeOf(Agent_Z* agent);

    // Makes a copy of the template node's object as a new agent; the game's system-object creation
    // by default. Tests and tools may replace it; null agent: no creature.
    static Agent_ZHdl (*CopyTemplate)(GroupTriggerZone_G* zone, Node_Z* templateNode);

    // ---- the data view its creatures read ----
    Box_Z ZoneBox{};
    Box_Z ShelterBox{};
    DynArray_Z<Box_Z, 4, 0, 0, 16> ObstacleBoxes;
    DynArray_Z<Agent_ZHdl, 4, 1, 1, 4> AgentsInside;
    u32 Members = 0;                    // the number of creatures made (the size of MemberList)
    f32 HoverBase = 2.0f, HoverSpread = 1.0f, LandedBase = 2.0f, LandedSpread = 1.0f;
    DynArray_Z<GroupPair_G, 16, 0, 0, 4> PairTable;  // Members x Members records
    bool PairsRefreshed = false;
    bool HasPushBackPoint = false;
    Vec3f PushBackPoint{0, 0, 0};
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> FeedingSpots;
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> RefugeSpots;

    // ---- the zone's own state ----
    bool Hidden = false;       // hidden as a whole (HideManagement)
    bool Deactivated = false;  // the members' movement is frozen
    bool GroupHidden = false;  // the members are hidden for distance
    f32 HideDist = 6.0f;
    f32 DeactivateDist = 3.0f;
    GroupMembers_G MemberList;  // a creature's position here is its MemberIndex
    Node_ZHdl TemplateNode;
    s32 MemberCount = 0;  // asked: float parameter 0 (pigeons: the number of feeding spots)

protected:
    // Creates `count` creatures into list (the template's own agent first when ownFirst), placing
    // each and giving it its position in the list; at most GROUP_MAX_MEMBERS, one report past it.
    void MakeMembers(GroupMembers_G& list, s32 count, bool ownFirst);
    // The four group-move operations' member work on one list.
    static void FreezeList(GroupMembers_G& list, bool hide);
    static void ActivateList(GroupMembers_G& list);
    static void UnHideList(GroupMembers_G& list);
    static void HideList(GroupMembers_G& list, bool hide, bool withSons);
    // Marks the members of a list (and what they reference).
    static void MarkList(const GroupMembers_G& list);
    // Keeps Members equal to the member list's size.
    void SyncMembers() { Members = static_cast<u32>(MemberList.GetSize()); }
    // The first son of the zone node without object gives the push-back point.
    void FindPushBackPoint();

    // For each member of MemberList, the creation it came from (0 .. MemberCount - 1): a failed
    // creation shifts the later members, and lists kept per creation (the pigeons' spots) follow.
    DynArray_Z<s32, 4, 0, 0, 4> MadeFrom;
    bool FullReported = false;
    bool MembersReported = false;
};
