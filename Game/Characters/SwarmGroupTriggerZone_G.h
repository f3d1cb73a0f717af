// SwarmGroupTriggerZone_G: a group zone whose creatures are spread at random points of its volume.
// It keeps the members' pair table (distances measured again on a timer that grows with the
// distance) and, about three times a second on its message 107, the hero's distance: frozen beyond
// DeactivateDist, hidden beyond HideDist. Main thread only.
#pragma once

#include "Game/Characters/GroupTriggerZone_G.h"

// The message that runs the hero-distance check, and the value it carries.
constexpr int MSG_GROUP_CHECK_PLAYER = 107;
constexpr f32 GROUP_MSG_VALUE = -1612.0f;

class SwarmGroupTriggerZone_G : public GroupTriggerZone_G {
public:
    ABC_AGENT_CATEGORIES(SwarmGroupTriggerZone_G, GroupTriggerZone_G)

    static BaseObject_Z* NewObject() { return new SwarmGroupTriggerZone_G; }
    // Declares CheckPlayerDist.
    static void InitClass();
    ~SwarmGroupTriggerZone_G() override = default;

    void Reset() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    // A random turn about the up axis and a random point of 0.9 of the volume at the zone's height.
    void SetNodePosition(Node_Z* node, s32 member) override;
    void UpdateLigne(s32 member, f32 dt) override;

    // On message 107: CheckPlayerDistNow.
    ABC_BEHAVIOR_DECL(CheckPlayerDist);
    // Measures the hero, hides/shows and freezes/activates, and sends 107 again (1 s while hidden
    // or without hero, 0.3 s while shown).
    void CheckPlayerDistNow();
    // The pair table rebuilt, the check restarted (pending 107s flushed first).
    void SwarmInitialParameters();
    // The kind's own set-up run after the swarm's (none here).
    virtual void InitialParameters() {}

    f32 PlayerDist2 = 10.0f;

protected:
    // Sends message 107 to the zone after delay (at once when 0).
    void SendCheck(f32 delay);
    // The base step wrapped by the swarm set-ups.
    void SwarmRegister(Game_ZHdl& game);
};
