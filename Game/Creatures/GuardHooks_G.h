// GuardHooks_G: what the guards, the gang members, the light-volume props and the scripted AI
// commands (raft racer, wanderer, throwing guard, respawn, swatter) ask of the folders above the
// creature core: the renderer's camera, the light volumes, the missions, the race course, the
// shop's cheats, an enemy's default command and its spawner's remembered wandering spline, and the
// carried items. Each call-back is installed by the folder that answers it; a null one answers
// "none": no camera, no light volume, no mission running, no race spline, no cheat on, no default
// command, nothing remembered, nothing carried. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/PCommand_Z.h"

class Agent_Z;
class Creatures_G;
class CreaturesMove_G;
class World_Z;
struct Sphere_Z;

// Second agent flag word (kind) bits these classes read or set.
constexpr u32 KIND_CARRIABLE_ITEM = 0x1000000;   // a carriable item
constexpr u32 KIND_SIGHT_VOLUME = 0x4000000;     // a detect volume whose state byte gates a guard's sight
constexpr u32 KIND_MISSION_VOLUME = 0x20000000;  // a mission volume
constexpr u32 KIND_ANIMATED_PROP = 0x80000000;   // a gang member or a repulsing prop
constexpr u32 KIND_LIGHT_REQUEST = 0x20000;      // cleared once the light volume is chosen
// The node flag gang members and repulsing props set on registration and reset.
constexpr u32 NODE_ANIMATED_PROP = 0x20000000;
// The mission type of the multiplayer raft race.
constexpr s32 MISSION_TYPE_RAFT_RACE = 15;

struct GuardHooks_G {
    // The world position of the renderer's current camera; false when there is none.
    bool (*GetCameraPos)(Vec3f& pos) = nullptr;
    // The smallest light volume of the world that touches the sphere (null: none).
    Agent_Z* (*GetSmallestLightVolume)(World_Z* world, const Sphere_Z& sphere) = nullptr;
    // The node takes its lighting from the volume (null: the lighting is left).
    void (*SetVolumeLight)(Node_Z* node, Agent_Z* volume, f32 factor) = nullptr;
    // The mission of a mission volume runs; a mission of that type runs.
    bool (*IsMissionVolumeActive)(Agent_Z* volume) = nullptr;
    bool (*IsMissionTypeActive)(s32 type) = nullptr;
    // The spline node of the running race's course (null: none).
    Node_Z* (*GetRaceSpline)() = nullptr;
    // A shop cheat is on ("CHEATNODAMAGE", "CHEATSHIELDED").
    bool (*IsCheatOn)(const char* cheat) = nullptr;
    // An enemy's default command (false: none).
    bool (*GetDefaultCommand)(Creatures_G* enemy, PCom_Z& command) = nullptr;
    // The wandering spline the enemy's spawner remembers: index above -1 when it remembers one.
    bool (*GetSpawnerWandering)(Creatures_G* enemy, s32& index, bool& fromStart, Node_ZHdl& node) = nullptr;
    // The spawner remembers the wanderer's spline.
    void (*SetSpawnerWandering)(Creatures_G* enemy, s32 index, bool fromStart, const Node_ZHdl& node) = nullptr;
    // The carriable item's agent is carried by the player.
    bool (*IsCarriedByPlayer)(Agent_Z* item) = nullptr;
};

extern GuardHooks_G gGuardHooks;
