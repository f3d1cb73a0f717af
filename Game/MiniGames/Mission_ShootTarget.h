// Mission_ShootTarget: the target-shooting heist station (kind 29, "SHOOTTARGET"). The hero stands
// before three target stands (sets 0 to 2, visited 1, 2, 1, 0, 1), each with its own camera. On the
// current set nine places hold three pulsing targets of the wave's wanted type and six decoys (none
// of the next wave's type). The player aims with the pointer (cursor kept in [0.15, 0.85] x
// [0.1, 0.9]) and fires "IT_BPIPE" projectiles with JUMP, at least 0.3 s apart, along the ballistic
// path to the scenery point under the pointer. A hit wanted target falls to its fall point; when the
// wave's three are down and the last has landed, the hero walks to the next set and the next wave
// comes up. Five waves of distinct types win; the win lengthens a running heist's countdown once.
// The rules here (Mission_ShootTarget.cpp); set-up, frame and the shot in
// Game/Framework/Mission_ShootTargetFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/HudStations_G.h"
#include "Game/Missions/MissionTemplate_G.h"

class CreaturesMove_G;
class IT_Break;
class Viewport_Z;

constexpr s32 SHOOT_NB_TARGETS = 36;
constexpr s32 SHOOT_NB_PLACES = 9;
constexpr s32 SHOOT_NB_SETS = 3;
constexpr s32 SHOOT_NB_FALLS = 3;
constexpr s32 SHOOT_NB_WAVES = 5;
constexpr s32 SHOOT_NB_WANTED_TYPES = 9;
constexpr f32 SHOOT_SHOT_DELAY = 0.3f;
constexpr f32 SHOOT_FALL_GRAVITY = -4.81f;
constexpr f32 SHOOT_WALK_SPEED = 0.3f;
constexpr f32 SHOOT_RAY_LENGTH = 50.0f;
// A shot leaves from the hero's bone 17 (his hand); a figure without it shoots from this height above
// his node, clear of the 0.15 m sphere 0.2 m up in which a thrown object hits the player (a shot from
// there would hit the shooter himself and never fly).
constexpr f32 SHOOT_HANDLESS_RISE = 1.0f;

struct ShootTargetFalling {
    Vec3f Acceleration{0.0f, 0.0f, 0.0f};
    Vec3f Velocity{0.0f, 0.0f, 0.0f};
    s32 Place = -1;
    f32 FallTime = 0.0f;
    Vec3f Start{0.0f, 0.0f, 0.0f};
};

// What one frame of the station reads of the pad.
struct ShootTargetInput {
    f32 PointerX = 0.5f, PointerY = 0.5f;  // WII_RPOINT_X, WII_RPOINT_Y
    bool Fire = false;                     // JUMP's press edge
};

class Mission_ShootTarget : public MissionTemplate_G, public ShootTargetHudStation {
public:
    Mission_ShootTarget() { Type = MISSION_TYPE_SHOOTTARGET; }

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    bool DelayedSuccess() override { return true; }
    void CleanMission() override;
    void GameActivated() override {}
    void RegisterPlayer(Player_G* player) override { (void)player; }
    void OnIT_BreakHit(IT_Break* item) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& agent) override {
        (void)volume;
        (void)agent;
    }
    bool PauseTimerInHeistOrFenworth() override { return Won != 0; }

    // ---- what the page reads ----
    Material_ZHdl GetListTargetMatByIndex(u8 i) override;
    s32 GetTargetNumber() override { return WaveIndex; }
    Material_ZHdl GetFrameMaterial() override { return CurrentWaveIcon; }
    Material_ZHdl GetDoneMaterial() override { return DoneWaveIcon; }

    // The unit aiming ray of the current set's camera pair through the cursor (zero without one).
    Vec3f GetShootingDir(const Viewport_Z* viewport, Vec2f& cursor);
    // The hero faces his position + dir and takes the aiming animation of the cursor's height.
    void LookAtTarget(CreaturesMove_G* move, Vec3f& dir, Vec2f& cursor);
    // The aiming animation of a cursor height: 303 up to 0.25, 302, 301, 300 by tenths, 299 above 0.55.
    static s32 AimAnim(f32 cursorY);
    void ChooseNextTarget(bool waveCleared);
    void NextCamera();
    void UpdatePersoPos(f32 dt);
    void UpdateFallingTarget(f32 dt);
    void CalcFallingParam(ShootTargetFalling* fall, Node_ZHdl from, Node_ZHdl to, f32 time);
    s32 GetNbFalling() const;
    ShootTargetFalling* GetFreeTargetFallingParam();
    s32 GetUnusedTarget(u8 type) const;
    s32 GetUnusedRandomTarget(s8 excluded) const;
    s32 GetUnusedRandomFreeTargetPos() const;
    s32 GetUnusedRandomTargetType(u8 n) const;
    void SetTarget(s8 target, s8 place);
    void SetObjectUnusedForSet(u8 set);
    // The five wave types drawn distinct among 0 to 8.
    void DrawWaveTypes();
    // The fall time of a place: 1.0, 0.66 or 0.5 s by place mod 3.
    static f32 FallTimeOf(s32 place);
    // The breakable's colour pulse of target i on or off (the framework's).
    virtual void SetPulse(s32 target, bool on);
    // The hero put at a world position (the framework's).
    virtual void PlaceHero(const Vec3f& at, bool now);
    // What the frame reads of the pad; the framework's reads the main player's, tests give theirs.
    virtual ShootTargetInput ReadInput();
    // The running heist lengthened by the volume's added time (the framework's).
    virtual void AddTimeToHeist();

    Material_ZHdl TypeIcons[SHOOT_NB_WANTED_TYPES];
    Material_ZHdl CursorIcon;
    Material_ZHdl CurrentWaveIcon, DoneWaveIcon;
    Node_ZHdl Targets[SHOOT_NB_TARGETS];
    Node_ZHdl Backs[SHOOT_NB_TARGETS];
    Node_ZHdl TargetPlaces[SHOOT_NB_SETS][SHOOT_NB_PLACES];
    Node_ZHdl BackPlaces[SHOOT_NB_SETS][SHOOT_NB_PLACES];
    Node_ZHdl FallPoints[SHOOT_NB_SETS][3];
    s8 TargetMarks[SHOOT_NB_TARGETS];
    s8 WaveTypes[SHOOT_NB_WAVES] = {-1, -1, -1, -1, -1};
    u8 WaveIndex = 0;
    Node_ZHdl HeroPlaces[SHOOT_NB_SETS];
    Node_ZHdl PlaceTargets[SHOOT_NB_PLACES];
    s8 PlaceTypes[SHOOT_NB_PLACES];
    ShootTargetFalling Falls[SHOOT_NB_FALLS];
    Node_ZHdl CameraNode, CameraTargetNode;
    bool Ready = false;
    Vec2f Cursor{0.5f, 0.5f};
    Vec3f AimDir{0.0f, 0.0f, 0.0f};
    s32 TargetCount = 0;
    f32 ShotDelay = 0.0f;
    s32 WantedTypes[3] = {-1, -1, -1};
    u8 WantedCounts[3] = {0, 0, 0};
    s32 WavesDone = 0;
    s32 WavesNeeded = SHOOT_NB_WAVES;
    s32 Won = 0;
    s8 CurrentSet = 0, PreviousSet = 0, HighestSet = 2;
    s8 SetStep = 1;
    u8 WalkFrom = 0, WalkTo = 0;
    f32 WalkTime = 0.0f, WalkDuration = 0.0f;
    bool FirstPlacement = false;
    // Diagnostics (tests, runs): the sets visited in order, the shots fired, the last sound.
    s32 SetsVisited[16] = {};
    s32 NbSetsVisited = 0;
    s32 ShotsFired = 0;
    s32 LastSound = 0;
    Vec3f LastShotVelocity{0.0f, 0.0f, 0.0f};

protected:
    void Sound(s32 id);
};
