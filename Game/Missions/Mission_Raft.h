// Mission_Raft: the raft mission (kind 12, "RAFT"): the hero rides a raft down a course to the
// mission's first end volume. A ghost node, driven along the volume's spline on the mission's
// time budget, must not get further than the volume's ghost distance; a leash
// ("DISTANCEKILLEDFROMRAFT") sends a hero too far from the nearest raft back to the start; the
// mission keeps its own checkpoint (the hero's pose and the ghost's state) and starts the
// "STARTACTION" nodes' animations as the ghost passes them. The rules (the ghost's schedule and
// correction, its bank) are in Mission_Raft.cpp; what it asks of the game in
// Game/Framework/Mission_RaftFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Game/Missions/MissionTemplate_G.h"

class Node_Z;

constexpr s32 RAFT_MAX_START_ACTIONS = 64;
// How far the ghost keeps ahead of the hero, and while the delayed success runs.
constexpr f32 RAFT_GHOST_LEAD = 3.0f;
constexpr f32 RAFT_GHOST_LEAD_SUCCESS = 6.0f;
// The ghost stops turning past this ratio; its bank fades out from RAFT_GHOST_BANK_FADE on.
constexpr f32 RAFT_GHOST_TURN_END = 0.995f;
constexpr f32 RAFT_GHOST_BANK_FADE = 0.99f;
constexpr f32 RAFT_GHOST_BANK_MAX = 0.2f;
// The leash never pulls within this squared distance of the raft.
constexpr f32 RAFT_LEASH_MIN_SQUARED = 2.0f;
// A budget or a spline shorter than this runs no ghost.
constexpr f32 RAFT_GHOST_MIN = 1e-6f;

struct RaftStartAction_G {
    f32 Ratio = 0.0f;
    Node_ZHdl Node;
};

class Mission_Raft : public MissionTemplate_G {
public:
    Mission_Raft() { Type = MISSION_TYPE_RAFT; }

    // ---- the template's operations (Mission_RaftFramework_G.cpp) ----
    void Create() override;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    bool DelayedSuccess() override { return true; }
    bool ContinueWhenFailureAvailable() override { return false; }
    void RtcShut(const Name_Z& rtc) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume) override;
    bool CancelCheckPoint(Creatures_G* player) override;
    void PlayerDied(Creatures_G* who, bool& remove, bool& restart) override {
        (void)who;
        remove = false, restart = false;
    }
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }

    // Advances and places the ghost; nothing without a ghost node.
    void UpdateGhost(f32 dt);

    // ---- rules (Mission_Raft.cpp) ----
    // The ghost's offset after one step: behind the hero along the track (along < 0) it gains
    // step x distance; ahead within the lead it gains step x (lead - distance); beyond the lead a
    // negative offset loses step.
    static f32 CorrectOffset(f32 offset, f32 along, f32 distance, f32 lead, f32 step);
    // The bank of the ghost into a bend: the cross term clamped to the largest bank, faded past
    // RAFT_GHOST_BANK_FADE.
    static f32 GhostBank(f32 cross, f32 ratio);

    s32 StartActionCount = 0;
    RaftStartAction_G StartActions[RAFT_MAX_START_ACTIONS];
    CheckpointVolAgent_G* CheckpointVolume = nullptr;
    f32 SavedGhostTime = 0.0f;
    f32 SavedGhostOffset = 0.0f;
    Vec3f CheckpointPos{0.0f, 0.0f, 0.0f};
    Quat CheckpointRot{1.0f, 0.0f, 0.0f, 0.0f};
    f32 SavedGhostProgress = 0.0f;
    bool GhostEnabled = false;
    f32 GhostTime = 0.0f;
    f32 GhostOffset = 0.0f;
    f32 GhostDistance = 0.0f;
    Node_ZHdl GhostNode;
    f32 GhostProgress = 0.0f;
    bool GhostFailureRaised = false;
    f32 LeashDistance = -1.0f;
    char FailureRtc[32] = {};
    bool FailureRtcPlaying = false;
    // The volume's spline (the ghost's track), found at set-up.
    SplineInfo_G Track;
    f32 TrackLength = 0.0f;
    // Diagnostics (tests): leash send-backs.
    s32 LeashResets = 0;
};
