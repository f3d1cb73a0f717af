// Mission_Global: the always-running mission's reactions: the life, raft and ball collectables,
// and the markers of the level's open missions, turned and coloured once a frame.
#include "Game/Missions/Mission_Global.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/States/CreatureStateNames_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// The rider's tuning entries of the three ball timers.
constexpr s32 kGlobalBallBrakeParam = 201, kGlobalBallGlideParam = 199, kGlobalBallBoostParam = 203;
constexpr s32 kGlobalFullHealth = 10000;

// The ball items act only in these three states, so one collected off the ball changes no timer.
bool GlobalRidesBall(CreaturesMove_G* move) {
    const MOVE_STATES s = move->GetCurrentState();
    return s == LANDBALL || s == LANDBALLEND || s == BALLWALKING;
}

// Hides the marker (not its sons); the trace notes the change ("MARKEROFF <volume>").
void GlobalHideMarker(MissionVolumeAgent_G& v, Node_Z& marker) {
    // Update calls this every frame for a closed marker; testing the flag before hiding keeps the
    // trace to one line per change.
    if (!(marker.GetFlag() & NODE_HIDDEN)) MissionManager_G::TraceVolume("MARKEROFF", v.NodeNameText());
    marker.Hide(false);
}

// One running mission of the list is enough. The loop stops at the array's capacity even if
// PreventCount is larger, and null entries are skipped.
bool GlobalPrevented(const MissionVolumeAgent_G& v) {
    for (s32 i = 0; i < v.PreventCount && i < MISSION_MAX_PREVENT; ++i)
        if (v.PreventMissions[i] && v.PreventMissions[i]->IsRunning(false)) return true;
    return false;
}
}  // namespace

Quat Mission_Global::MarkerRotation(f32 t) {
    // A unit quaternion holds the sine and cosine of half the angle, so t / 4 here turns the
    // marker by t / 2: at t = 2 it has turned by 1.
    Vec2f uv;
    O_SinCos(uv, t / 4.0f);
    // Vector part: the vertical scaled by the sine; scalar part: the cosine.
    return Quat(uv.y, 0.0f, uv.x, 0.0f);
}

void Mission_Global::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    if (!item || !player || !gData.ClassMgr) return;
    // The item's kind is found by its class name, read through its handle, and every branch below
    // compares against that one name.
    const Name_Z cls = gData.ClassMgr->GetClassName(BaseObject_ZHdl(item->GetHandle()));
    CreaturesMove_G* move = player->GetCreatureMove();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (cls == LIFEName || cls == LIFEPIPEName || cls == LIFEFULLName) {
        if (move) move->WantGroupDialog("COLLECT_CHEESE");
        if (scripts) scripts->GetPlayerSave().IncreaseHealth(cls == LIFEFULLName ? kGlobalFullHealth : 1);
    } else if (cls == SpeedRaftName) {
        // The raft bonuses are assigned, not added: a second item of the same kind brings its
        // timer back to the full time instead of stacking.
        player->SpeedRaftTime = MISSION_RAFT_BONUS_TIME;
    } else if (cls == MagnetRaftName) {
        player->MagnetRaftTime = MISSION_RAFT_BONUS_TIME;
    } else if (cls == InvertRaftName) {
        player->InvertRaftTime = MISSION_RAFT_BONUS_TIME;
    }
    // The raft and life branches come before this test because they need no ball. The ball timers
    // are written on the ball itself, so they need both a riding state and a current ball.
    if (!move || !GlobalRidesBall(move)) return;
    IT_BallWalkMove_G* ball = move->CurrentBall;
    if (!ball) return;
    if (cls == BALLFREINEName) ball->BrakeTime = move->GetParameter(kGlobalBallBrakeParam);
    else if (cls == BALLGLISSEName) ball->GlideTime = move->GetParameter(kGlobalBallGlideParam);
    else if (cls == BALLBOOSTEName) ball->BoostTime = move->GetParameter(kGlobalBallBoostParam);
}

void Mission_Global::Update(f32 dt, bool frozen) {
    (void)dt, (void)frozen;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelAgent_G* level = scripts ? static_cast<const LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    // One rotation is computed from the level's running time and shared by all markers, so they
    // turn in step. Without a level agent the time is 0 and they stand unturned.
    const Quat rot = MarkerRotation(level ? level->RunningTime : 0.0f);
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    const bool fenworth = player && player->HasFenworth();
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& volumes = MissionVolumeAgent_G::Instances();
    for (u32 i = 0; i < volumes.GetSize(); ++i) {
        MissionVolumeAgent_G* v = volumes[i];
        Node_Z* marker = v ? static_cast<Node_Z*>(v->MarkerNode.GetPtr()) : nullptr;
        // A volume without record shows no marker.
        const MissionDef_G* def = marker ? v->MissionDef : nullptr;
        // A volume skipped here keeps its marker as it is, neither hidden nor shown.
        if (!def || !def->IsMissionOnCurrentPlateform()) continue;
        // Each flag hides the marker from the other character. With no main player the test is
        // passed over, and the mission's state alone decides.
        if (player && ((v->MarkerOnlyWithKavo && fenworth) || (v->MarkerOnlyWithFenworth && !fenworth))) {
            GlobalHideMarker(*v, *marker);
            continue;
        }
        // A marker stays up only while its mission is opened, not yet won and not running.
        if (!def->IsOpened(false) || def->IsWon(false) || def->IsRunning(false)) {
            GlobalHideMarker(*v, *marker);
            continue;
        }
        if (marker->GetFlag() & NODE_HIDDEN) MissionManager_G::TraceVolume("MARKERON", v->NodeNameText());
        marker->UnHide(false);
        marker->SetFromWorldRot(rot);
        marker->Update();
        // A mission held back by another running one keeps its marker visible; only the colour
        // tells the two cases apart.
        if (ObjectDatas_Z* data = marker->GetObjectDatas())
            data->SetDfltColorNoAlpha(GlobalPrevented(*v) ? MISSION_MARKER_PREVENTED : MISSION_MARKER_OPEN);
    }
}
