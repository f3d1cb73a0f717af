// GangAgent_G: a member of a gang of background characters: a light-volume animated agent in a
// static list of its own (the player's mover reads it), which loops random idle animations and
// switches to alert ones while the mission of the mission volume above it runs (or on message
// 230), switching only at the end of an animation; it animates less often far from the camera.
// It waits, retrying every second, until player 0's mover exists. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/LightVolAnimatedAgent_Z.h"

DECLARE_HDL_Z(GangAgent_G, LightVolAnimatedAgent_ZHdl);

// The gang's messages: the next animation, the mission started.
constexpr int GANG_MSG_NEXT = 107;
constexpr int GANG_MSG_MISSION = 230;
// The idle animations (343 to 345) and the alert ones (419, 420).
constexpr s32 GANG_ANIM_IDLE = 343;
constexpr s32 GANG_ANIM_ALERT = 419;
// The retry delay while no player exists.
constexpr f32 GANG_RETRY_DELAY = 1.0f;

class GangAgent_G : public LightVolAnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(GangAgent_G, LightVolAnimatedAgent_Z)

    // Marks the agent's kind as an animated prop.
    GangAgent_G();
    // Leaves the list.
    ~GangAgent_G() override;
    static BaseObject_Z* NewObject() { return new GangAgent_G; }
    // The base's classes, then CheckPlayerDist declared.
    static void InitClass();
    void Reset() override;
    // The light volume, the list, the behaviour on and its first message, the node's prop flag,
    // the mission volume of the parent node.
    void RegisterWithGame(Game_ZHdl& game) override;

    ABC_BEHAVIOR_DECL(CheckPlayerDist);
    // One step of the behaviour: answers the animation started (0: none, waiting for a player).
    s32 NextAnimation(bool missionMessage);
    // The animation update period at a camera distance: min(0.015 x sqrt(d), 0.1).
    static f32 UpdatePeriodAt(f32 distance);

    void AddToStaticList();
    void RemoveFromStaticList();

    // The mission volume agent of the node's parent (null: none).
    Agent_Z* MissionVolume = nullptr;

    static DynPtrArray_Z<GangAgent_G*, 8, 4> instances;
};
