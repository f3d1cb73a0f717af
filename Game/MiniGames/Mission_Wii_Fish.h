// Mission_Wii_Fish: the remote's fishing game (kind 19, "WII_FISH"). Good and bad fish items float
// along -x from the start places under "POS_DEPART"; the pointer aims a hand (the main player) on
// the level's surfaces; a press strikes, an item whose hook box ("ACCROCHE") lies under the hand
// is hooked, lifted while the button is held and dropped when it is let go. A dropped item that
// falls into the crate (the mission's end volume) scores (good) or plays a failure (bad); one that
// falls back to the water splashes and knocks out the travelling items it lands on. At the time
// limit 40 good items win. Water mode ("ANIMWATER" line) bobs the items; dry mode bursts good
// items that fall back. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class IT_FISH_G;
class SeadZone_Z;
class Viewport_Z;
class World_Z;

constexpr s32 FISH_TARGET = 40;
constexpr s32 FISH_SOUND_WATER = 34, FISH_SOUND_STRIKE = 101, FISH_SOUND_DRY_BAD = 105, FISH_SOUND_BAD = 109;
constexpr s32 FISH_SOUND_GOOD = 110, FISH_SOUND_DRY_GOOD = 111;
constexpr f32 FISH_HAND_REST = 0.5f, FISH_RAY_LENGTH = 50.0f;
// The aim casts' mask: high word 0xE1, low word 0x8.
constexpr u64 FISH_RAY_MASK = (static_cast<u64>(0xE1) << 32) | 0x8;
constexpr s32 FISH_BISECTIONS = 10;

// Item states.
enum : u8 { FISH_IDLE = 0, FISH_TRAVEL = 1, FISH_HOOKED = 2, FISH_HELD = 3, FISH_FALLING = 4, FISH_FADING = 5 };

struct InfosWiiFishObjects {
    u8 State = FISH_IDLE;
    u8 Good = 0;
    Vec3f Home{0.0f, 0.0f, 0.0f};
    f32 EndX = 0.0f;
    Vec3f Position{0.0f, 0.0f, 0.0f};
    f32 VerticalSpeed = 0.0f;
    f32 Phase = 0.0f;
    IT_FISH_G* Agent = nullptr;
    // Of neither kind (another class): never released.
    u8 Known = 0;
    // The hook box's centre (or the "ACCROCHE" sphere's) in the item node's space, found once at set-up (the node's origin
    // without a box).
    Vec3f Hook{0.0f, 0.0f, 0.0f};
};

struct InfosWiiFishStart {
    Vec3f Pos{0.0f, 0.0f, 0.0f};
};

class Mission_Wii_Fish : public MissionTemplate_G {
public:
    Mission_Wii_Fish() { Type = MISSION_TYPE_WII_FISH; }
    ~Mission_Wii_Fish() override;

    void SetUpMission(bool again) override;
    void GameActivated() override { SetUpMission(false); }
    void Update(f32 dt, bool frozen) override;
    void CleanMission() override;
    void ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& object) override;
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }

    // The world direction of the ray under the pointer (fractions of the viewport), from the
    // camera's direction; the null vector for a zero-length sum. The camera position is not used.
    static Vec3f GetShootingDir(const Viewport_Z* vp, Vec3f cameraPos, Vec3f cameraDir, Vec2f& pointer);

    // ---- the frame's steps (Update runs them in order) ----
    // The aim: a cast along s, and on a miss the bisection between d and s; true on a hit (hit
    // gets the point).
    bool Aim(const Vec3f& p, const Vec3f& d, const Vec3f& s, Vec3f& hit);
    void Release(f32 dt);
    void UpdateItems(f32 dt);
    // The hand and hook with the button's state: on, and how long it has been on.
    void UpdateHand(f32 dt, bool on, f32 heldTime);
    // The hook point of record i in world space.
    Vec3f HookInWorld(const InfosWiiFishObjects& r) const;
    // The record parked at home, state 0 (the hooked index and striking cleared when it is the one).
    void Park(s32 i);
    // The splash of an item's kind at a place.
    void Splash(const InfosWiiFishObjects& r, const Vec3f& at);
    f32 WaterLevel() const { return Starts.GetSize() ? Starts[0].Pos.y : 0.0f; }

    s32 Score = 0;
    DynArray_Z<InfosWiiFishObjects, 8, 1, 1, 4> Items;
    DynArray_Z<InfosWiiFishStart, 8, 1, 1, 4> Starts;
    bool WaterMode = false;
    s8 Result = 0;
    f32 TravelSpeed = -0.6f;
    f32 SpawnInterval = 0.4f;
    f32 HandHeight = FISH_HAND_REST;
    Vec3f HandPoint{0.0f, 0.0f, 0.0f};
    f32 SpawnClock = 0.0f;
    f32 NextRelease = 0.0f;
    f32 TotalTime = 0.0f;
    bool Striking = false;
    s32 Hooked = -1;
    Node_ZHdl Pointer;
    // The game's camera place and target, found by name once at set-up (looked up again only
    // when one of them is gone).
    Node_ZHdl CameraPos, CameraTarget;
    BaseObject_ZHdl Icon;
    s32 LastStart = -1;
    s32 GoodRun = -1;
    s32 BadRun = -1;
    char Counter[32] = {};
    // Casts issued this frame (benches and tests).
    s32 Casts = 0;

protected:
    // One cast of length 50 from p along dir in the main player's world; true on a hit. Inside
    // Aim it asks the nodes gathered once for the whole aim.
    virtual bool Cast(const Vec3f& p, const Vec3f& dir, Vec3f& hit);

private:
    void SetCounter();
    bool AimCasts(const Vec3f& p, const Vec3f& d, const Vec3f& s, Vec3f& hit);
    // While Aim runs: the zone gathered over the fan of its casts, and its world.
    const SeadZone_Z* AimZone = nullptr;
    World_Z* AimWorld = nullptr;
};
