// The swarm zones: random placement, the pair table, the hero-distance check; the kinds' set-ups
// (hovering, clams, ants, mean swarms with their shelter and obstacles, pigeons on their spots).
#include "Game/Characters/SwarmGroupTriggerZone_G.h"

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/AntSwarmGroupTriggerZone_G.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/FleeCollisionVolumeAgent_G.h"
#include "Game/Characters/HoveringGroupTriggerZone_G.h"
#include "Game/Characters/PigeonGroupTriggerZone_G.h"
#include "Game/Characters/SwarmClamsGroupTriggerZone_G.h"
#include "Game/Characters/SwarmMeanGroupTriggerZone_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

namespace {
// Spreads groups of creatures over their zones, starts each kind's way of moving, and hides,
// freezes or wakes the group by the hero's distance. Registration of a swarm kind runs
// SwarmRegister and then InitialParameters, which hands the members a handle to the zone and
// starts their mode. SwarmInitialParameters sends the first message 107; each check then sends the
// next one itself, so a single chain of messages keeps the distance test alive. The hide and
// freeze steps are virtual, which lets the ant zone carry its second member list along. The
// hovering kind calls the base set-up directly and bypasses SwarmInitialParameters.
Quat SwarmZoneUpTurn(f32 angle) {
    Vec2f sc;
    // A quaternion holds the sine and cosine of half the turn: a half turn gives Quat(0, 0, 1, 0),
    // and an angle of 0 gives the identity Quat(1, 0, 0, 0).
    O_SinCos(sc, angle * 0.5f);
    return Quat(sc.y, 0.0f, sc.x, 0.0f);
}
}  // namespace

// ---- the swarm zone ----

void SwarmGroupTriggerZone_G::InitClass() {
    GroupTriggerZone_G::InitClass();
    SwarmGroupTriggerZone_G temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(SwarmGroupTriggerZone_G::CheckPlayerDist));
}

void SwarmGroupTriggerZone_G::Reset() {
    GroupTriggerZone_G::Reset();
    SwarmInitialParameters();
    PlayerDist2 = 10.0f;
    // Virtual: a kind that only overrides InitialParameters still has its members' mode started
    // again by this reset.
    InitialParameters();
}

// Stops short of InitialParameters, so that a kind can finish its own lists first: the ants make
// their second members and the pigeons trim their spots between the two steps.
void SwarmGroupTriggerZone_G::SwarmRegister(Game_ZHdl& game) {
    GroupTriggerZone_G::RegisterWithGame(game);
    FindPushBackPoint();
    SwarmInitialParameters();
}

void SwarmGroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    SwarmRegister(game);
    InitialParameters();
}

void SwarmGroupTriggerZone_G::SetNodePosition(Node_Z* node, s32 member) {
    (void)member;
    Node_Z* zoneNode = GetZoneNode();
    if (!node || !zoneNode) return;
    // The draws in this order: the turn, then the two coordinates.
    const f32 angle = 6.2831853f * Random();
    const f32 r1 = Random();
    const f32 r2 = Random();
    node->SetRotation(SwarmZoneUpTurn(angle));
    // Draws from 0 to 1 become local coordinates from -0.45 to 0.45; a draw of 0.5 is the centre.
    Vec3f at((r1 - 0.5f) * 0.9f, 0.0f, (r2 - 0.5f) * 0.9f);
    if (CollisionVol_Z* v = GetVolume()) at = v->GetWorldFromLocal(zoneNode, at, 0);
    // The height is replaced after the transform, so a raised or tilted volume does not lift the
    // creature off the zone's level.
    at.y = zoneNode->GetWorldTranslation().y;
    node->SetTranslation(at);
    node->Changed();
    node->Update();
}

void SwarmGroupTriggerZone_G::SwarmInitialParameters() {
    SyncMembers();

    PlayerDist2 = 10.0f;
    // UpdateLigne returns at once while this is set, so it must be cleared before the first
    // measuring pass below.
    PairsRefreshed = false;
    // Sized here, at registration and reset, never in a frame.
    const s32 n = static_cast<s32>(Members);
    // One row and one column per member: with 5 members, the pair of 1 and 3 lives in cells 1 * 5
    // + 3 = 8 and 3 * 5 + 1 = 16.
    PairTable.SetSize(n * n, false);
    for (s32 i = 0; i < n * n; ++i) PairTable[i] = GroupPair_G{};
    UpdateLigne(0, 0.0f);
    // A reset must not stack a second chain of checks: pending ones go first.
    if (ABC_ScriptManager* mgr = gData.ScriptMgr) mgr->FlushTimedMessagesTo(this, MSG_GROUP_CHECK_PLAYER);
    FlushEveryMessage(MSG_GROUP_CHECK_PLAYER, nullptr);
    SendCheck(0.0f);
    // Message 107 is answered only through this behavior; the message sent just above is its first
    // trigger.
    _ActivateBehavior(ABC_BEHAVIOR_FN(SwarmGroupTriggerZone_G::CheckPlayerDist), -1);
}

void SwarmGroupTriggerZone_G::SendCheck(f32 delay) {
    ABC_ScriptManager* mgr = gData.ScriptMgr;
    // Without a script manager nothing is queued, and the chain of checks stays stopped until
    // SwarmInitialParameters runs again.
    if (!mgr) return;
    if (delay > 0.0f)
        mgr->SendTimed(MSG_GROUP_CHECK_PLAYER, this, delay, GROUP_MSG_VALUE);
    else
        mgr->Send(MSG_GROUP_CHECK_PLAYER, this, GROUP_MSG_VALUE);
}

// The member is ignored: the first call refreshes the whole table, and later calls return until
// PairsRefreshed is cleared.
void SwarmGroupTriggerZone_G::UpdateLigne(s32 member, f32 dt) {
    (void)member;
    if (PairsRefreshed) return;
    PairsRefreshed = true;
    const s32 n = static_cast<s32>(Members);
    // The table is sized only in SwarmInitialParameters, so a member count that has grown since
    // then skips the pass instead of indexing past the end.
    if (n == 0 || PairTable.GetSize() < n * n) return;
    GroupPair_G* table = &PairTable[0];
    for (s32 i = 0; i < n; ++i) {
        Node_Z* ni = nullptr;  // looked up once a pair of the row is due
        bool looked = false;
        GroupPair_G* rowI = table + i * n;
        // Starting at i + 1 visits each pair once and leaves the diagonal alone: 4 members give 6
        // pairs, not 16.
        for (s32 j = i + 1; j < n; ++j) {
            GroupPair_G& ij = rowI[j];
            // Only the cell above the diagonal counts down; the mirrored cell's timer is a copy
            // from the last measurement.
            ij.Timer -= dt;
            if (ij.Timer > 0.0f) continue;
            if (!looked) {
                ni = NodeOf(MemberAt(MemberList, i));
                looked = true;
            }
            GroupPair_G& ji = table[j * n + i];
            Node_Z* nj = NodeOf(MemberAt(MemberList, j));
            // A pair with a missing node keeps its expired timer, so it is tried again on the next
            // pass.
            if (!ni || !nj) continue;
            // Both cells hold the same last distance, and it must be read before they are
            // overwritten.
            const f32 previous = ji.Dist2;
            const Vec3f offset = ni->GetWorldTranslation() - nj->GetWorldTranslation();
            const f32 d2 = offset.GetNorm2();
            // A pair moving apart waits twice as long: a squared distance that went from 2 to 3
            // waits 6, one that fell from 4 to 3 waits 3. The floor of 0.2 keeps close pairs from
            // being measured on every pass.
            const f32 timer = d2 > previous ? Max(0.2f, 2.0f * d2) : Max(0.2f, d2);
            // Both cells get the same vector, from the higher index towards the lower; the
            // mirrored cell is not negated.
            ij.Offset = ji.Offset = offset;
            ij.Dist2 = ji.Dist2 = d2;
            ij.Timer = ji.Timer = timer;
        }
    }
}

void SwarmGroupTriggerZone_G::CheckPlayerDistNow() {
    // The hero of the zone's game, asked through a member (the players' look-up goes from a
    // creature to its game's first player: asked with none it never found him, so the group never
    // hid, froze or woke in the running program).
    CreaturesGroupMove_G* asker = nullptr;
    for (s32 i = 0; !asker && i < MemberList.GetSize(); ++i) asker = MoveOf(MemberAt(MemberList, i));
    GroupPlayer_G hero;
    const bool found = gGroupHooks.GetPlayer && gGroupHooks.GetPlayer(asker, hero) && hero.Move;

    Node_Z* zoneNode = GetZoneNode();
    if (!found || !zoneNode) {
        // The group keeps its present state, but the next check must still be sent here or the
        // chain would end for good.
        SendCheck(1.0f);
        return;
    }
    PlayerDist2 = (hero.Pos - zoneNode->GetWorldTranslation()).GetNorm2();
    // Squares are compared, which spares the root: a hero 12 away gives 144, beyond a HideDist of
    // 10, whose square is 100.
    if (PlayerDist2 > HideDist * HideDist) {
        HideGroupMove();
        SendCheck(1.0f);
    } else {
        UnHideGroupMove();
        SendCheck(0.3f);
    }
    // Tested apart from hiding, so a group can be shown yet frozen when DeactivateDist is the
    // smaller of the two distances.
    if (PlayerDist2 > DeactivateDist * DeactivateDist)
        DeactivateGroupMove();
    else
        ActivateGroupMove();
}

int SwarmGroupTriggerZone_G::CheckPlayerDist(behavior_state_type state, ABC_Behavior* bhv) {
    // Step 0 is the whole behavior: its condition waits for message 107 and its action runs one
    // check. Other codes get the default answer.
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(SwarmGroupTriggerZone_G::CheckPlayerDist),
        [](ABC_Behavior* r) { r->AddPublicCategory(CAT_DEFAULT, "cat_default"); },
        [this](int code) {
            switch (code) {
            case BHV_STEP_CONDITION(0):
                return Message(MSG_GROUP_CHECK_PLAYER);
            case BHV_STEP_ACTION(0):
                CheckPlayerDistNow();
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}

// ---- hovering ----

void HoveringGroupTriggerZone_G::Reset() {
    GroupTriggerZone_G::Reset();
    InitialParameters();
}

void HoveringGroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    // Read before the base registration and before BeginHovering, so the values are in place when
    // the members start. Reset does not read them again.
    HoverBase = GetFloatParam(1);
    HoverSpread = GetFloatParam(2);
    LandedBase = GetFloatParam(3);
    LandedSpread = GetFloatParam(4);
    GroupTriggerZone_G::RegisterWithGame(game);
    InitialParameters();
}

void HoveringGroupTriggerZone_G::InitialParameters() {
    for (s32 i = 0; i < MemberList.GetSize(); ++i)
        if (CreaturesGroupMove_G* m = MoveOf(MemberAt(MemberList, i))) {
            // The zone is given before the mode starts, so the member can already reach it from
            // BeginHovering.
            m->GroupZone = GroupTriggerZone_GHdl(GetHandle());
            m->BeginHovering();
            m->RandomizeTurn = true;
        }
}

// ---- clams ----

void SwarmClamsGroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    // SwarmRegister rather than the parent's RegisterWithGame, which would itself call the virtual
    // InitialParameters and start every member twice.
    SwarmRegister(game);
    InitialParameters();
}

void SwarmClamsGroupTriggerZone_G::InitialParameters() {
    for (s32 i = 0; i < MemberList.GetSize(); ++i)
        if (CreaturesGroupMove_G* m = MoveOf(MemberAt(MemberList, i))) {
            m->GroupZone = GroupTriggerZone_GHdl(GetHandle());
            m->BeginClams();
        }
}

// ---- ants ----

bool AntSwarmGroupTriggerZone_G::MarkHandles() {
    if (!SwarmGroupTriggerZone_G::MarkHandles()) return false;
    // The second list belongs to this class alone, so the base's marking does not cover it.
    MarkList(SecondMembers);
    return true;
}

void AntSwarmGroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    SwarmRegister(game);
    SecondTemplateNode = GetNodeParam(0);
    SecondCount = static_cast<s32>(GetFloatParam(1));
    // Emptied first, so that a second registration does not add new ants behind the old entries.
    SecondMembers.Empty();
    MakeMembers(SecondMembers, SecondCount, false);
    InitialParameters();
}

void AntSwarmGroupTriggerZone_G::InitialParameters() {
    for (s32 i = 0; i < MemberList.GetSize(); ++i)
        if (CreaturesGroupMove_G* m = MoveOf(MemberAt(MemberList, i))) {
            m->GroupZone = GroupTriggerZone_GHdl(GetHandle());
            m->BeginAnts(true);
        }
    // The second list gets the same set-up; only the flag passed to BeginAnts tells the two kinds
    // apart.
    for (s32 i = 0; i < SecondMembers.GetSize(); ++i)
        if (CreaturesGroupMove_G* m = MoveOf(MemberAt(SecondMembers, i))) {
            m->GroupZone = GroupTriggerZone_GHdl(GetHandle());
            m->BeginAnts(false);
        }
}

void AntSwarmGroupTriggerZone_G::HideManagement(bool hide) {
    GroupTriggerZone_G::HideManagement(hide);
    HideList(SecondMembers, hide, true);
}

s32 AntSwarmGroupTriggerZone_G::DeactivateGroupMove() {
    // The second list follows only when the base step reports success, which keeps both lists in
    // step. The three overrides below keep the same rule.
    if (!GroupTriggerZone_G::DeactivateGroupMove()) return 0;
    FreezeList(SecondMembers, false);
    return 1;
}

s32 AntSwarmGroupTriggerZone_G::ActivateGroupMove() {
    if (!GroupTriggerZone_G::ActivateGroupMove()) return 0;
    ActivateList(SecondMembers);
    return 1;
}

s32 AntSwarmGroupTriggerZone_G::HideGroupMove() {
    if (!GroupTriggerZone_G::HideGroupMove()) return 0;
    // The flag is true here and false in DeactivateGroupMove: the same freeze serves both, and
    // this one goes with hiding.
    FreezeList(SecondMembers, true);
    return 1;
}

s32 AntSwarmGroupTriggerZone_G::UnHideGroupMove() {
    if (!GroupTriggerZone_G::UnHideGroupMove()) return 0;
    UnHideList(SecondMembers);
    return 1;
}

// ---- mean swarms ----

void SwarmMeanGroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    SwarmRegister(game);
    InitialParameters();
    // Boxes and shelter are collected afresh, so nothing from an earlier registration remains.
    ObstacleBoxes.Empty();
    ShelterVolume = Agent_ZHdl();
    bool shelter = false;
    Node_Z* zoneNode = GetZoneNode();
    for (Node_Z* s = zoneNode ? zoneNode->GetHeadSon() : nullptr; s; s = s->GetNext()) {
        Object_Z* o = s->GetObject();
        // The type test is what makes the cast below valid; sons without a collision volume are
        // passed over.
        if (!o || o->GetType() != OBJ_COLLISIONVOL) continue;
        CollisionVol_Z* v = static_cast<CollisionVol_Z*>(o);
        Agent_Z* a = static_cast<Agent_Z*>(s->GetAgent().GetPtr());
        // A flee volume becomes the shelter and never an obstacle. With several, the last son
        // wins. A volume without an agent counts as an obstacle.
        if (a && a->HasFlag(AGENT_KIND_FLEE_VOLUME)) {
            v->GetVolumeBox(s, 0, ShelterBox);
            ShelterVolume = s->GetAgent();
            shelter = true;
            continue;
        }
        if (ObstacleBoxes.GetSize() >= GROUP_MAX_OBSTACLES) {
            if (!ObstaclesReported)
                ExceptionFonc_Z("obstacle boxes <= 16", __FILE__, __LINE__, "Swarm zone: more than 16 obstacle boxes, the rest ignored");
            ObstaclesReported = true;
            // Goes on rather than stopping, because a later son may still be the shelter.
            continue;
        }
        Box_Z box{};
        v->GetVolumeBox(s, 0, box);
        ObstacleBoxes.Add(box);
    }
    // Without a flee volume the whole zone serves as shelter, and ShelterVolume stays null, which
    // sends GetDangerFlee back to the zone's own list.
    if (!shelter) ShelterBox = ZoneBox;
}

void SwarmMeanGroupTriggerZone_G::InitialParameters() {
    for (s32 i = 0; i < MemberList.GetSize(); ++i)
        if (CreaturesGroupMove_G* m = MoveOf(MemberAt(MemberList, i))) {
            m->GroupZone = GroupTriggerZone_GHdl(GetHandle());
            m->BeginSwarming();
        }
}

bool SwarmMeanGroupTriggerZone_G::IsDanger(Agent_Z* agent) {
    if (!agent) return false;
    // An agent with this flag is decided entirely in this branch: without a creature move, or in
    // any other state, it is no danger and the last test is not tried.
    if (agent->HasFlag(0x8)) {
        if (gGroupHooks.IsCheatOn && gGroupHooks.IsCheatOn("CHEATWRATH")) return true;
        MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(agent);
        const CreaturesMove_G* move = moving ? dynamic_cast<const CreaturesMove_G*>(moving->GetObjectMove().GetPtr()) : nullptr;
        if (!move) return false;
        const MOVE_STATES s = move->GetCurrentState();
        return s == LANDBALL || s == LANDBALLEND || s == BALLWALKING;
    }
    return agent->HasFlag(0x1000000) && (agent->ScriptFlags() & 0x20) != 0;
}

Agent_Z* SwarmMeanGroupTriggerZone_G::ScanDanger(const DynArray_Z<Agent_ZHdl, 4, 1, 1, 4>& list) {
    // Walked from the end, so the latest entry in the list wins. An entry that resolves to null is
    // turned down by IsDanger.
    for (s32 i = list.GetSize() - 1; i >= 0; --i) {
        Agent_Z* a = static_cast<Agent_Z*>(list[i].GetPtr());
        if (IsDanger(a)) return a;
    }
    return nullptr;
}

Agent_Z* SwarmMeanGroupTriggerZone_G::GetDangerIn() { return ScanDanger(AgentsInside); }

Agent_Z* SwarmMeanGroupTriggerZone_G::GetDangerFlee() {
    // The cast gives null for a missing shelter as well as for an agent of another class; both
    // fall back to the zone's own list.
    if (FleeCollisionVolumeAgent_G* flee = dynamic_cast<FleeCollisionVolumeAgent_G*>(static_cast<Agent_Z*>(ShelterVolume.GetPtr())))
        return ScanDanger(flee->AgentsInside);
    return GetDangerIn();
}

// ---- pigeons ----

void PigeonGroupTriggerZone_G::RegisterWithGame(Game_ZHdl& game) {
    // Spots and count are gathered before SwarmRegister, because the members are made from them
    // during registration.
    FeedingSpots.Empty();
    RefugeSpots.Empty();
    MemberCount = 0;
    Node_Z* zoneNode = GetZoneNode();
    for (Node_Z* s = zoneNode ? zoneNode->GetHeadSon() : nullptr; s; s = s->GetNext()) {
        Node_Z* refuge = s->GetHeadSon();
        // A son is a spot only if it has a son of its own, the refuge; both lists therefore grow
        // together and share their indices.
        if (!refuge) continue;
        if (FeedingSpots.GetSize() >= GROUP_MAX_MEMBERS) break;  // MakeMembers reports the excess
        FeedingSpots.Add(Node_ZHdl(s->GetHandle()));
        RefugeSpots.Add(Node_ZHdl(refuge->GetHandle()));
        ++MemberCount;
    }
    // One pigeon per spot: a spot list longer than the members would mismatch the indices.
    if (MemberCount == 0) MemberCount = -1;  // no spot: no pigeon (0 would read the float parameter)
    SwarmRegister(game);
    // The negative count was only a signal for the registration; afterwards the zone holds a plain
    // 0.
    if (MemberCount < 0) MemberCount = 0;
    // Keep one spot pair per pigeon made, in the members' order, so that a pigeon's index reads its
    // own spots even after a failed creation.
    for (s32 i = 0; i < MadeFrom.GetSize(); ++i) {
        // With four spots and MadeFrom 0, 2, 3, slot 1 takes spot 2, slot 2 takes spot 3, and the
        // fourth is trimmed below. Copying in place relies on MadeFrom ascending, so that no
        // source is overwritten before it is read.
        const s32 from = MadeFrom[i];
        if (from == i || from < 0 || from >= FeedingSpots.GetSize()) continue;
        FeedingSpots[i] = FeedingSpots[from];
        RefugeSpots[i] = RefugeSpots[from];
    }
    const s32 made = MadeFrom.GetSize();
    while (FeedingSpots.GetSize() > made) FeedingSpots.Remove(FeedingSpots.GetSize() - 1);
    while (RefugeSpots.GetSize() > made) RefugeSpots.Remove(RefugeSpots.GetSize() - 1);
    HideDist = 10.0f;
    // Half a unit inside HideDist: at 9.7 the pigeons are frozen but still visible, and beyond 10
    // they are hidden too.
    DeactivateDist = 9.5f;
    InitialParameters();
}

void PigeonGroupTriggerZone_G::InitialParameters() {
    for (s32 i = 0; i < MemberList.GetSize(); ++i) {
        Agent_Z* a = MemberAt(MemberList, i);
        CreaturesGroupMove_G* m = MoveOf(a);
        if (!m) continue;
        m->GroupZone = GroupTriggerZone_GHdl(GetHandle());
        m->BeginPigeon();
        // Index i is shared by members and spots thanks to the trimming at registration. A pigeon
        // without a resolvable spot stays where it is.
        Node_Z* spot = i < FeedingSpots.GetSize() ? static_cast<Node_Z*>(FeedingSpots[i].GetPtr()) : nullptr;
        if (Node_Z* n = NodeOf(a); n && spot) {
            n->SetTranslation(spot->GetWorldTranslation());
            n->Changed();
            n->Update();
        }
        m->RandomizeTurn = true;
    }
}
