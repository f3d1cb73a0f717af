// Mission_Multi_Race: the multiplayer raft race (kind 15, "MULTI_RACE"). Every player rides a raft
// along the closed track of the mission volume's spline "TRAJECTOIRE"; the mission's end volumes
// are checkpoints (number 0 the finish line) that count only in order 1, 2, ..., N-1, 0; a player
// finishes at N x laps counted crossings, and the race ends when two human players have finished.
// Players are ranked by finishing order, then by their track progress unwrapped across the seam.
// One camera frames the human players: its aim and heading follow the group smoothly, its
// distance the sphere around them. The standings go to player 0's race page.
//
// Code: Mission_Multi_Race.cpp (set-up, checkpoints, ranking), Mission_Multi_RaceFrame.cpp (the
// frame: progress and camera). Main thread only.
#pragma once

#include "Game/MiniGames/Mission_MultiTemplate_G.h"

struct SplineInfo_G;
class Spline_Z;

// A bounding sphere of the camera pass.
struct MultiSphere_G {
    Vec3f Centre{0.0f, 0.0f, 0.0f};
    f32 Radius = 0.0f;
    // Grows to enclose the sphere (q, r).
    void Grow(const Vec3f& q, f32 r);
};

class Mission_Multi_Race : public Mission_MultiTemplate_G {
public:
    Mission_Multi_Race() { Type = MISSION_TYPE_MULTI_RACE; }
    ~Mission_Multi_Race() override = default;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void RestartMission() override { Mission_MultiTemplate_G::RestartMission(); }
    s32 GetMissionSuccessMenu() override { return MENU_MINIGAMESUCCESS; }
    void GameActivated() override {}
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void GetPlayersPosition(long* ranking) override;
    void GetPlayersTime(float* times) override;
    bool HasTimeInMission() override { return true; }
    // The track for the computer players' race command; false (reported) without it.
    bool GetSplineInfo(SplineInfo_G& info);

    // One step of the progress unwrapping: progress p moved to the track ratio r (0 .. 1).
    static f32 UnwrapProgress(f32 p, f32 r);
    // One player's track pass: the ratio of the track point nearest to local (the player in the
    // spline node's frame), its progress unwrapped, and the track points A a step ahead and B at it
    // (in the world through the node).
    void TrackStep(const Spline_Z& spline, const Node_ZHdl& node, const Vec3f& local, s32 i, f32 step, Vec3f& A, Vec3f& B);
    // The camera's heading and aim from the group's mean point a and direction d (d not yet
    // flattened), the sphere around the group; places the two camera nodes' positions in pos
    // and target. dt the frame's step.
    void CameraStep(const Vec3f& a, Vec3f d, MultiSphere_G& sphere, f32 dt, Vec3f& pos, Vec3f& target);

    f32 RaceTime = 0.0f;
    Vec3f CamHeading{0.0f, 0.0f, 0.0f};
    Vec3f CamAim{0.0f, 0.0f, 0.0f};
    Node_ZHdl CamPos;
    Node_ZHdl CamTarget;
    s32 FinishOrder[MULTI_MAX_PLAYERS] = {};
    f32 FinishTime[MULTI_MAX_PLAYERS] = {};
    s32 NbFinished = 0;
    s32 NbCheckpoints = 0;
    f32 Progress[MULTI_MAX_PLAYERS] = {};
    s32 Passed[MULTI_MAX_PLAYERS] = {};
    // The missing track is reported once a race (the frame then skips the progress and camera).
    u8 SplineReported = 0;

    // The lap count of the volume (its integer parameter).
    s32 Laps() const;
};
