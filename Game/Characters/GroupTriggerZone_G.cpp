// GroupTriggerZone_G: making, placing, freezing and hiding the members; the agents inside; the
// landing points.
#include "Game/Characters/GroupTriggerZone_G.h"

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/AgentsInside_G.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The game's copy of the template's object, under the template agent's class.
Agent_ZHdl GroupZoneGameCopy(GroupTriggerZone_G* zone, Node_Z* templateNode) {
    Game_Z* game = zone ? static_cast<Game_Z*>(zone->GetGame().GetPtr()) : nullptr;
    Object_Z* object = templateNode ? templateNode->GetObject() : nullptr;
    if (!game || !object) return Agent_ZHdl();
    // Used when the template node has no agent to take a class from, or there is no class manager
    // to name it.
    Name_Z className("GroupAgent_G");
    if (templateNode->GetAgent().IsValid() && gData.ClassMgr)
        className = gData.ClassMgr->GetClassName(templateNode->GetAgent());
    return game->CreateAgentForSystemObject(object->GetName(), className, Node_ZHdl(), GROUP_NODE_FLAG_TEMPLATE, 0);
}

// Reads a decimal number from the node's parameter text and stops at the first character that does
// not fit. "-2.5" gives sign -1, then 2, then 2 + 5 x 0.1, so -2.5; "6m" gives 6. A missing
// parameter, or text without a leading number, gives the fallback.
f32 GroupZoneParam(Node_Z* node, const char* key, f32 fallback) {
    char value[64] = {};
    if (!node || !EXT_Getparameter(node, key, value, -1, nullptr, nullptr)) return fallback;
    // Read without the host locale: digits, one point, an optional sign.
    const char* p = value;
    f32 sign = 1.0f;
    if (*p == '-' || *p == '+') sign = (*p++ == '-') ? -1.0f : 1.0f;
    f32 v = 0.0f, scale = 0.1f;
    // Tells a real 0 from text without digits, since v is 0 in both cases.
    bool any = false, point = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            any = true;
            if (point) {
                v += static_cast<f32>(*p - '0') * scale;
                // Each further decimal weighs a tenth of the one before: 0.1, 0.01, 0.001.
                scale *= 0.1f;
            } else {
                v = v * 10.0f + static_cast<f32>(*p - '0');
            }
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return any ? sign * v : fallback;
}

// The live zones.
DynPtrArray_Z<GroupTriggerZone_G*, 4, 4>& LiveGroupZones() {
    // Built on the first call, so the list exists by the time a zone's constructor adds itself,
    // whatever the order of static initialisation.
    static DynPtrArray_Z<GroupTriggerZone_G*, 4, 4> list;
    return list;
}
}  // namespace

Agent_ZHdl (*GroupTriggerZone_G::CopyTemplate)(GroupTriggerZone_G*, Node_Z*) = GroupZoneGameCopy;

GroupTriggerZone_G::GroupTriggerZone_G() {
    EnableKindFlag(AGENT_KIND_GROUP_ZONE);
    LiveGroupZones().Add(this);
}

GroupTriggerZone_G::~GroupTriggerZone_G() {
    DynPtrArray_Z<GroupTriggerZone_G*, 4, 4>& live = LiveGroupZones();
    for (u32 i = 0; i < live.GetSize(); ++i) {
        if (live[i] != this) continue;
        // Shifts the later zones down by one instead of moving the last into the gap, which keeps
        // the list oldest first for GetZone.
        for (u32 j = i + 1; j < live.GetSize(); ++j) live[j - 1] = live[j];
        live.SetSize(live.GetSize() - 1, false);
        break;
    }
    if (!live.GetSize()) live.Flush();
}

s32 GroupTriggerZone_G::GetZoneCount() {
    return static_cast<s32>(LiveGroupZones().GetSize());
}

GroupTriggerZone_G* GroupTriggerZone_G::GetZone(s32 i) {
    DynPtrArray_Z<GroupTriggerZone_G*, 4, 4>& live = LiveGroupZones();
    return i >= 0 && static_cast<u32>(i) < live.GetSize() ? live[static_cast<u32>(i)] : nullptr;
}

Agent_Z* GroupTriggerZone_G::MemberAt(const GroupMembers_G& list, s32 i) {
    if (i < 0 || i >= list.GetSize()) return nullptr;
    return static_cast<Agent_Z*>(list[i].GetPtr());
}

// Accepts a null agent, as dynamic_cast of a null pointer gives null; UnHideList and HideList rely
// on this and test only the move.
CreaturesGroupMove_G* GroupTriggerZone_G::MoveOf(Agent_Z* agent) {
    MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(agent);
    if (!moving) return nullptr;
    return dynamic_cast<CreaturesGroupMove_G*>(moving->GetObjectMove().GetPtr());
}

Node_Z* GroupTriggerZone_G::NodeOf(Agent_Z* agent) { return agent ? static_cast<Node_Z*>(agent->GetNode().GetPtr()) : nullptr; }

void GroupTriggerZone_G::Init() {
    Agent_Z::Init();
    Start();
}

// Shared by Init and Reset. Putting MemberCount back to 0 makes the next RegisterWithGame read it
// from the node's parameter again.
void GroupTriggerZone_G::Start() {
    DeactivateAllBehaviors();
    AgentsInside.Empty();
    FullReported = false;
    Hidden = Deactivated = GroupHidden = false;
    MemberCount = 0;
}

void GroupTriggerZone_G::Reset() {
    Agent_Z::Reset();
    Start();
    // Comes after Start, which has just turned all behaviours off.
    Activate();
}

void GroupTriggerZone_G::MarkList(const GroupMembers_G& list) {
    ClassManager_Z* reg = gGlobals.ClassMgr;
    if (!reg) return;
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i].IsValid()) reg->MarkHandles(list[i]);
}

bool GroupTriggerZone_G::MarkHandles() {
    // When the base answers false, nothing the zone holds is marked on this call.
    if (!VolumeAgent_Z::MarkHandles()) return false;
    MarkList(MemberList);
    if (ClassManager_Z* reg = gGlobals.ClassMgr) {
        if (TemplateNode.IsValid()) reg->MarkHandles(TemplateNode);
        for (s32 i = 0; i < AgentsInside.GetSize(); ++i)
            if (AgentsInside[i].IsValid()) reg->MarkHandle(AgentsInside[i]);
        for (s32 i = 0; i < FeedingSpots.GetSize(); ++i)
            if (FeedingSpots[i].IsValid()) reg->MarkHandles(FeedingSpots[i]);
        for (s32 i = 0; i < RefugeSpots.GetSize(); ++i)
            if (RefugeSpots[i].IsValid()) reg->MarkHandles(RefugeSpots[i]);
    }
    return true;
}

// Builds the group. TemplateNode must be set before MakeMembers, which copies from it, and
// SyncMembers must follow it, because GetPair checks its indices against Members.
void GroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    Node_Z* zoneNode = GetZoneNode();
    HideDist = GroupZoneParam(zoneNode, "HIDE_DIST", 6.0f);
    DeactivateDist = GroupZoneParam(zoneNode, "DEACTIVATE_DIST", 3.0f);
    TemplateNode = GetNodeParam(0);
    // A count that is already set wins over the parameter. The cast drops the fraction, so 5.9
    // asks for 5 creatures.
    if (MemberCount == 0) MemberCount = static_cast<s32>(GetFloatParam(0));
    // MemberList and MadeFrom are emptied together because entry i of one describes entry i of the
    // other; registering again starts both from nothing.
    MemberList.Empty();
    MadeFrom.Empty();
    MakeMembers(MemberList, MemberCount, true);
    SyncMembers();
    if (CollisionVol_Z* v = GetVolume()) v->GetVolumeBox(zoneNode, 0, ZoneBox);
    Activate();
}

// Appends up to count creatures to list. A creation that fails is skipped without leaving a gap,
// so a creature's index can be lower than its creation number: with count 4 and creation 1
// failing, the members are 0, 1, 2 and MadeFrom holds 0, 2, 3.
void GroupTriggerZone_G::MakeMembers(GroupMembers_G& list, s32 count, bool ownFirst) {
    Node_Z* tmpl = static_cast<Node_Z*>(TemplateNode.GetPtr());
    for (s32 i = 0; i < count; ++i) {
        // The bound is on the creatures in the list, not on i, so failed creations do not use up
        // places. MembersReported is set after the first report, and later overruns of this zone
        // stay silent.
        if (list.GetSize() >= GROUP_MAX_MEMBERS) {
            if (!MembersReported)
                ExceptionFonc_Z("group members <= 64", __FILE__, __LINE__, "Group zone: more than 64 creatures asked, the rest not made");
            MembersReported = true;
            return;
        }
        Agent_ZHdl made;
        // Only the first creation uses the template's own agent; if it has none, that creation is
        // skipped and the copies still follow.
        if (ownFirst && i == 0)
            made = tmpl ? Agent_ZHdl(tmpl->GetAgent()) : Agent_ZHdl();
        else if (CopyTemplate)
            made = CopyTemplate(this, tmpl);
        Agent_Z* agent = made;
        if (!agent) continue;  // no creature for this one; the others are still made
        // Taken before the Add, so it is the position the new creature is about to get.
        const s32 index = list.GetSize();
        list.Add(made);
        // Only MemberList has this companion list; recording creatures of another list here would
        // put the two out of step.
        if (&list == &MemberList) MadeFrom.Add(i);
        Node_Z* node = NodeOf(agent);
        if (node) {
            node->DisableFlag(GROUP_NODE_FLAG_TEMPLATE);
            SetNodePosition(node, index);
        }
        // MemberIndex has to match the position in the list, since the pair table is addressed by
        // such positions.
        if (CreaturesGroupMove_G* m = MoveOf(agent)) m->MemberIndex = index;
    }
}

void GroupTriggerZone_G::SetNodePosition(Node_Z* node, s32 member) {
    Node_Z* zoneNode = GetZoneNode();
    if (!node || !zoneNode) return;
    // Each member gets its own height so that they do not start on the same point: member 0 is 0.5
    // above the zone node, member 3 is 0.5 + 0.6 = 1.1 above.
    const Vec3f at = zoneNode->GetWorldTranslation() + Vec3f(0.0f, 0.5f + 0.2f * static_cast<f32>(member), 0.0f);
    node->SetTranslation(at);
    node->Changed();
    node->Update();
}

void GroupTriggerZone_G::FindPushBackPoint() {
    // Cleared first, so a zone without a suitable son does not keep a point from an earlier call.
    HasPushBackPoint = false;
    Node_Z* zoneNode = GetZoneNode();
    for (Node_Z* s = zoneNode ? zoneNode->GetHeadSon() : nullptr; s; s = s->GetNext())
        if (!s->GetObject()) {
            // The position is copied, so the point does not follow the son if that node moves
            // later.
            PushBackPoint = s->GetWorldTranslation();
            HasPushBackPoint = true;
            return;
        }
}

void GroupTriggerZone_G::Entering(const Agent_ZHdl& agent) {
    VolumeAgent_Z::Entering(agent);
    // An agent that enters is listed through the same path as one found inside.
    Inside(agent);
}

void GroupTriggerZone_G::Inside(const Agent_ZHdl& agent) { AgentsInside_G::Enter(AgentsInside, FullReported, agent); }

void GroupTriggerZone_G::Exiting(const Agent_ZHdl& agent) { AgentsInside_G::Exit(AgentsInside, agent); }

bool GroupTriggerZone_G::IsPlayerIn() {
    for (s32 i = 0; i < AgentsInside.GetSize(); ++i) {
        const Agent_Z* a = static_cast<const Agent_Z*>(AgentsInside[i].GetPtr());
        // The handle may give null, so each entry is tested before its kind is read.
        if (a && a->HasFlag(0x8)) return true;
    }
    return false;
}

// Counts the sons, draws an index and walks the sibling chain to it. With three sons the draw is 0
// to 2, and a draw of 2 takes two steps from the head son.
Vec3f GroupTriggerZone_G::GetDestination() {
    Node_Z* zoneNode = GetZoneNode();
    if (!zoneNode) return Vec3f(0, 0, 0);
    s32 sons = 0;
    for (Node_Z* s = zoneNode->GetHeadSon(); s; s = s->GetNext()) ++sons;
    if (sons == 0) return zoneNode->GetWorldTranslation();
    s32 pick = Alea(0, sons - 1);
    // Keeps the index within the chain whatever the draw returned.
    if (pick < 0) pick = 0;
    if (pick >= sons) pick = sons - 1;
    Node_Z* s = zoneNode->GetHeadSon();
    for (; pick > 0 && s->GetNext(); --pick) s = s->GetNext();
    return s->GetWorldTranslation();
}

// ---- freezing and hiding ----

void GroupTriggerZone_G::FreezeList(GroupMembers_G& list, bool hide) {
    for (s32 i = 0; i < list.GetSize(); ++i) {
        Agent_Z* a = MemberAt(list, i);
        if (!a) continue;
        // Set before the move is looked up, so a member without a group move carries the flag too;
        // the animation, the move and the node are left alone for it.
        a->EnableScriptFlag(GROUP_MEMBER_FROZEN);
        CreaturesGroupMove_G* m = MoveOf(a);
        if (!m) continue;
        if (PlayAnim_Z* anim = a->GetAnimPlayer()) anim->Deactivate();
        m->Deactivate();
        if (hide)
            if (Node_Z* n = NodeOf(a)) n->Hide(false);
    }
}

void GroupTriggerZone_G::ActivateList(GroupMembers_G& list) {
    for (s32 i = 0; i < list.GetSize(); ++i) {
        Agent_Z* a = MemberAt(list, i);
        if (!a) continue;
        a->DisableScriptFlag(GROUP_MEMBER_FROZEN);
        if (CreaturesGroupMove_G* m = MoveOf(a)) m->Activate();
    }
}

// Shows the nodes only. The frozen flag and the stopped moves are left as they are; ActivateList
// is what deals with those.
void GroupTriggerZone_G::UnHideList(GroupMembers_G& list) {
    for (s32 i = 0; i < list.GetSize(); ++i) {
        Agent_Z* a = MemberAt(list, i);
        CreaturesGroupMove_G* m = MoveOf(a);
        // A member in the GROUP_GONE state stays hidden when the rest of the group is shown again.
        if (!m || m->TestState(static_cast<s32>(GROUP_GONE))) continue;
        if (Node_Z* n = NodeOf(a)) n->UnHide(false);
    }
}

void GroupTriggerZone_G::HideList(GroupMembers_G& list, bool hide, bool withSons) {
    for (s32 i = 0; i < list.GetSize(); ++i) {
        Agent_Z* a = MemberAt(list, i);
        CreaturesGroupMove_G* m = MoveOf(a);
        if (!m) continue;
        Node_Z* n = NodeOf(a);
        if (hide) {
            // withSons applies to hiding only; the showing branch passes false whatever the caller
            // asked.
            if (n) n->Hide(withSons);
            m->Deactivate();
        } else {
            if (n) n->UnHide(false);
            m->Activate();
        }
    }
}

s32 GroupTriggerZone_G::DeactivateGroupMove() {
    // Refuses a second call in the same state and any call while the zone is hidden as a whole.
    // The other three operations keep the same pair of guards, so a caller can ask every frame and
    // the member work runs only on a change.
    if (Deactivated || Hidden) return 0;
    Deactivated = true;
    FreezeList(MemberList, false);
    return 1;
}

s32 GroupTriggerZone_G::ActivateGroupMove() {
    if (!Deactivated || Hidden) return 0;
    Deactivated = false;
    ActivateList(MemberList);
    return 1;
}

s32 GroupTriggerZone_G::HideGroupMove() {
    if (GroupHidden || Hidden) return 0;
    GroupHidden = true;
    FreezeList(MemberList, true);
    return 1;
}

s32 GroupTriggerZone_G::UnHideGroupMove() {
    if (!GroupHidden || Hidden) return 0;
    GroupHidden = false;
    UnHideList(MemberList);
    return 1;
}

void GroupTriggerZone_G::HideManagement(bool hide) {
    // Blocks the four group-move operations while true. Deactivated and GroupHidden keep their
    // values meanwhile.
    Hidden = hide;
    HideList(MemberList, hide, false);
}
