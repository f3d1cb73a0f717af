// Mission_Raft: the ghost along the volume's spline, the leash to the nearest raft, the failure
// cutscene, the mission's own checkpoint and the start actions the ghost passes.
#include "Game/Missions/Mission_Raft.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/CourseMissionTools_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/SplineTangent_G.h"

namespace {
// The raft states (RAFT, RAFT_FRAPPE and the jumps off the raft) carry this flag.
constexpr u32 kRaftStateFlag = 0x400;
// Object type that SetUpMission looks for on a start action's node. A node with another type has
// its animation rewound but its agent left alone.
constexpr s32 kRaftObjectLod = 5;
const Name_Z kRaftEndClass("EndMissionVolumeAgent_G");
}  // namespace

void Mission_Raft::Create() {
    MissionTemplate_G::Create();
    CheckpointVolume = nullptr;
    // These values change again only in PlayerEnterCheckPoint. A restart before the first
    // checkpoint therefore puts the ghost back at time, offset and progress zero.
    SavedGhostTime = SavedGhostOffset = SavedGhostProgress = 0.0f;
    FailureRtc[0] = 0;
    FailureRtcPlaying = false;
}

// Puts the ride in its first state, then either restores the last checkpoint (restart) or records
// the present place as the checkpoint. The level's lines, spline and start actions are read again
// in both cases, so nothing from the previous try has to be kept except the saved values.
void Mission_Raft::SetUpMission(bool restart) {
    GhostProgress = 0.0f;
    // A negative distance means no leash. Update tests for zero or more, so a level without the
    // line below leaves it off.
    LeashDistance = -1.0f;
    GhostEnabled = false;
    GhostOffset = GhostDistance = GhostTime = 0.0f;
    GhostNode = Node_ZHdl();
    GhostFailureRaised = false;
    StartActionCount = 0;
    MissionTemplate_G::SetUpMission(restart);
    if (CreaturesMove_G* move = CourseMission::MainMove()) {
        if (restart) {
            // The move is set at the checkpoint before it is asked to take the nearest raft. In
            // the other order the raft would be chosen from wherever the player was when he
            // failed.
            move->SetMyPosAndRot(CheckpointPos, CheckpointRot, true, true, false);
            GhostTime = SavedGhostTime;
            GhostOffset = SavedGhostOffset;
            GhostProgress = SavedGhostProgress;
            move->ForcePlayerOnNearestRaft(true);
        } else {
            move->ForcePlayerOnNearestRaft(false);
            if (Node_Z* node = CourseMission::MainNode()) {
                // Recorded after the player was put on the raft, so a restart without a checkpoint
                // brings him back to that place and not to where he stood before.
                CheckpointPos = node->GetWorldTranslation();
                CheckpointRot = node->GetRotInWorld();
            }
        }
    }
    MissionVolumeAgent_G* volume = GetMissionVolume();
    Node_Z* root = CourseMission::VolumeNode(volume);
    char value[EXT_WORD_SIZE];
    // Text that holds no number makes atof return 0, which still turns the leash on.
    if (CourseMission::Line(root, "DISTANCEKILLEDFROMRAFT", value, sizeof value)) LeashDistance = static_cast<f32>(std::atof(value));
    Node_Z* splineNode = volume ? static_cast<Node_Z*>(volume->SplineNode.GetPtr()) : nullptr;
    const Spline_Z* spline = volume ? dynamic_cast<const Spline_Z*>(volume->Spline.GetPtr()) : nullptr;
    Track = SplineInfo_G{};
    TrackLength = 0.0f;
    if (splineNode && spline) {
        Track.Node = volume->SplineNode;
        Track.Spline = const_cast<Spline_Z*>(spline);
        TrackLength = spline->GetBestLength(Track.Node);
        const f32 budget = GetEditedTotalTime();
        // Written as a negated >= so that a NaN length or budget is refused as well; a plain <
        // would let it through.
        if (!(TrackLength >= RAFT_GHOST_MIN) || !(budget >= RAFT_GHOST_MIN)) {
            // A ghost on a track of nothing, or with no time, would be placed at infinity.
            ExceptionFonc_Z("ghost track and budget > 0", __FILE__, __LINE__,
                            "Raft mission: the spline or the time budget is empty, the ride has no ghost");
        } else {
            GhostEnabled = true;
            // The spline node's first son is the ghost. Without a son GhostEnabled is still true,
            // which is why Update tests the node too.
            if (Node_Z* first = splineNode->GetHeadSon()) GhostNode = Node_ZHdl(first->GetHandle());
        }
        const Name_Z startAction("STARTACTION");
        // Looks at the direct sons of the volume's node, in their order. Start actions beyond
        // RAFT_MAX_START_ACTIONS are ignored.
        for (Node_Z* son = root ? root->GetHeadSon() : nullptr; son && StartActionCount < RAFT_MAX_START_ACTIONS; son = son->GetNext()) {
            if (son->GetName() != startAction) continue;
            // The node is updated before its world place is read, so the ratio below is not taken
            // from an old position.
            son->Update();
            RaftStartAction_G& a = StartActions[StartActionCount++];
            a.Ratio = CourseMission::NearestRatio(spline, splineNode, son->GetWorldTranslation());
            a.Node = Node_ZHdl(son->GetHandle());
        }
        World_Z* world = GetWorld();
        for (s32 i = 0; i < StartActionCount; ++i) {
            Node_Z* n = static_cast<Node_Z*>(StartActions[i].Node.GetPtr());
            // Actions behind the restored ghost stay as they are, since they were already started.
            // With a saved progress of 0.4, an action at 0.3 is skipped and one at 0.6 is rewound.
            // On a fresh start the progress is 0.
            if (!n || StartActions[i].Ratio < GhostProgress) continue;
            if (const Object_Z* o = n->GetObject(); o && o->GetType() == kRaftObjectLod)
                if (Agent_Z* agent = static_cast<Agent_Z*>(n->GetAgent().GetPtr())) agent->Reset();
            if (AnimFrame_Z* anim = world ? static_cast<AnimFrame_Z*>(world->GetAnimationOnNode(StartActions[i].Node).GetPtr()) : nullptr)
                anim->ResetAnim();
            ItemTrace("STARTREWOUND", n, i);
        }
        // A step of no time places the ghost at once. It follows the rewinding because UpdateGhost
        // may start actions, and a later ResetAnim would undo that.
        if (GhostNode.GetPtr()) UpdateGhost(0.0f);
    }
    CourseMission::FadeFromBlack(0.2f);
    FailureRtcPlaying = false;
    char rtc[EXT_WORD_SIZE];
    FailureRtc[0] = 0;
    if (CourseMission::Line(root, "RTCFAIL", rtc, sizeof rtc)) {
        const size_t n = std::strlen(rtc);
        const bool fits = n < sizeof FailureRtc;
        // A name of 20 characters copies 21 bytes, its terminator included. One of 40 copies the
        // first 31, and the next line ends the string.
        std::memcpy(FailureRtc, rtc, fits ? n + 1 : sizeof FailureRtc - 1);
        FailureRtc[sizeof FailureRtc - 1] = 0;
        if (!fits) ExceptionFonc_Z("failure cutscene fits", __FILE__, __LINE__, "Raft mission: the RTCFAIL name is longer than 31 characters, cut");
    }
}

// Moves the ghost along the track. Its base place is the share of the time budget used up, and
// GhostOffset shifts that place according to where the player is. With a budget of 120 seconds, 30
// seconds give 0.25, and an offset of 0.05 puts the ghost at 0.30.
void Mission_Raft::UpdateGhost(f32 dt) {
    Node_Z* ghost = static_cast<Node_Z*>(GhostNode.GetPtr());
    const Spline_Z* spline = Track.Spline;
    const f32 budget = GetEditedTotalTime();
    if (!ghost || !spline || !(TrackLength >= RAFT_GHOST_MIN) || !(budget >= RAFT_GHOST_MIN)) return;
    GhostTime += dt;
    const f32 s = GhostTime / budget;
    Vec3f g(0.0f, 0.0f, 0.0f), t(0.0f, 0.0f, 1.0f);
    spline->GetValueOnTrack(Track.Node, s + GhostOffset, g);
    EXT_GetTangentFromSpline(spline, Track.Node, s + GhostOffset, t);
    Node_Z* playerNode = CourseMission::MainNode();
    // Without a player the ghost's own place is used, so the distance and the lead are both 0 and
    // no failure can come from them.
    const Vec3f p = playerNode ? playerNode->GetWorldTranslation() : g;
    Vec3f pg = p - g;
    GhostDistance = std::sqrt(pg * pg);
    // The projection on the track's direction keeps its sign: positive when the player is ahead of
    // the ghost, negative when he is behind. GhostDistance alone cannot tell the two apart.
    const f32 along = pg * t;
    // Turns 3 world units per second into a share of the track, so the correction has the same
    // speed on a long and a short spline. On a track of 300 with dt 0.02 it is 0.0002.
    const f32 step = 3.0f * dt / TrackLength;
    const f32 lead = DelayedSuccessPending ? RAFT_GHOST_LEAD_SUCCESS : RAFT_GHOST_LEAD;
    GhostOffset = CorrectOffset(GhostOffset, along, GhostDistance, lead, step);
    f32 r = s + GhostOffset;
    if (r > 1.0f) r = 1.0f;
    // The offset has changed, so the place and the distance are taken again. Update compares this
    // second distance with the volume's limit.
    spline->GetValueOnTrack(Track.Node, r, g);
    pg = p - g;
    GhostDistance = std::sqrt(pg * pg);
    // The start actions the ghost passes now.
    World_Z* world = GetWorld();
    // The range excludes the old progress and includes the new one. When the ghost goes from 0.40
    // to 0.42, an action at 0.42 starts now and is not started again by the next step forward.
    for (s32 i = 0; i < StartActionCount; ++i)
        if (StartActions[i].Ratio > GhostProgress && StartActions[i].Ratio <= r) {
            if (AnimFrame_Z* anim = world ? static_cast<AnimFrame_Z*>(world->GetAnimationOnNode(StartActions[i].Node).GetPtr()) : nullptr)
                anim->DoStart(0.0f, 0.0f, -1.0f);
            ItemTrace("STARTACTION", static_cast<const Node_Z*>(StartActions[i].Node.GetPtr()), i);
        }
    GhostProgress = r;
    // Near the end of the spline no rotation is computed any more and the ghost is only moved.
    if (r < RAFT_GHOST_TURN_END) ghost->SetFromWorldTransRot(g, CourseMission::FollowRotation(spline, Track.Node, r, g, &Mission_Raft::GhostBank));
    else ghost->SetFromWorldTrans(g);
    ghost->Update();
}

void Mission_Raft::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    if (GhostEnabled && GhostNode.GetPtr()) {
        UpdateGhost(dt);
        MissionVolumeAgent_G* volume = GetMissionVolume();
        if (!DelayedSuccessPending && CourseMission::MainPlayer() && volume && GhostDistance > volume->GetGhostDistance() &&
            !GhostFailureRaised) {
            // Raised once per set-up. The ghost stays too far away in the following frames, and
            // without this flag the failure or its cutscene would be launched again in each of
            // them.
            GhostFailureRaised = true;
            MissionManager_G::TraceEvent("GHOSTAWAY", this);
            if (FailureRtc[0]) {
                CourseMission::Run("StartStrip");
                // Set before the cutscene is launched, so RtcShut recognises its end however soon
                // that comes. On this path MissionFailure is not called: RtcShut sets the ride up
                // again.
                FailureRtcPlaying = true;
                EXT_NoStackLoadAndPlayRtc(FailureRtc, CourseMission::LevelName(), nullptr, true, nullptr);
                if (LevelAgent_G* level = CourseMission::Level()) level->FadeAfterRtc = 1;
            } else {
                MissionFailure(true);
            }
        }
    }
    CreaturesMove_G* move = CourseMission::MainMove();
    // A player in a raft state is exempt, which covers the jumps as well. The leash is for one who
    // has left the raft.
    if (LeashDistance >= 0.0f && move && !(StateFlags(move->GetCurrentState()) & kRaftStateFlag)) {
        const Vec3f at = move->GetPos(0);
        // Minus one stands for no raft found. It cannot pass the tests below, so a level without
        // rafts does not reset the player.
        f32 best = -1.0f;
        for (s32 i = 0; i < static_cast<s32>(V_RAFT::instances.GetSize()); ++i) {
            V_RaftMove* raft = V_RAFT::instances[i] ? V_RAFT::instances[i]->GetRaftMove() : nullptr;
            if (!raft) continue;
            const Vec3f d = raft->GetPos(0) - at;
            if (best < 0.0f || d * d < best) best = d * d;
        }
        if (best > RAFT_LEASH_MIN_SQUARED && best > LeashDistance) {
            ++LeashResets;
            MissionManager_G::TraceEvent("LEASH", this);
            CourseMission::Run("ResetGame 1");
            SetUpMission(false);
        }
    }
}

void Mission_Raft::RtcShut(const Name_Z& rtc) {
    MissionTemplate_G::RtcShut(rtc);
    // The flag decides, not the name of the cutscene. SetUpMission clears it, so the next cutscene
    // to close is ignored here.
    if (!FailureRtcPlaying) return;
    CourseMission::Run("ResetGame 1");
    SetUpMission(false);
}

void Mission_Raft::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    // Other end volumes are ignored: the mission is won in the one this mission lists first under
    // that class. The cast makes both sides the same pointer type.
    if (volume && static_cast<Agent_Z*>(volume) == GetVolumeId(0, kRaftEndClass)) MissionSuccess();
}

void Mission_Raft::PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume) {
    CheckpointVolume = volume;
    // The ghost and the player are saved at the same moment, so a restart brings back both and the
    // distance between them. If the player has no node, the earlier place is kept.
    SavedGhostTime = GhostTime;
    SavedGhostOffset = GhostOffset;
    SavedGhostProgress = GhostProgress;
    if (Node_Z* node = player ? static_cast<Node_Z*>(player->GetNode().GetPtr()) : nullptr) {
        CheckpointPos = node->GetWorldTranslation();
        CheckpointRot = node->GetRotInWorld();
    }
}

bool Mission_Raft::CancelCheckPoint(Creatures_G* player) {
    (void)player;
    CourseMission::FadeFromBlack(0.3f);
    if (CreaturesMove_G* move = CourseMission::MainMove()) move->SetMyPosAndRot(CheckpointPos, CheckpointRot, true, true, false);
    // SetUpMission below clears these fields and loads the same saved values again, so the ghost
    // placed here is where the new set-up puts it too.
    GhostTime = SavedGhostTime;
    GhostOffset = SavedGhostOffset;
    GhostProgress = SavedGhostProgress;
    if (GhostNode.GetPtr()) UpdateGhost(0.0f);
    Player_G* main = CourseMission::MainPlayer();
    Game_Z* game = main ? static_cast<Game_Z*>(main->GetGame().GetPtr()) : nullptr;
    const s32 index = main ? main->GetPlayerId() : 0;
    // The camera is reset after the player has been moved, so it starts again from his checkpoint
    // place.
    if (game && index >= 0 && index < game->CameraAgents.GetSize())
        if (CameraAgent_Z* cam = static_cast<CameraAgent_Z*>(game->CameraAgents[index].GetPtr())) cam->Reset();
    SetUpMission(true);
    return true;
}
