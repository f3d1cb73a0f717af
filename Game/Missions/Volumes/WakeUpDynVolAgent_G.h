// WakeUpDynVolAgent_G: a zone that wakes sleeping physics bodies when a player enters it: the
// bodies of the agents of its first five node parameters wake and their rest time starts again
// from 0. Its animations do not start. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

constexpr s32 WAKE_UP_VOLUME_NODES = 5;

class WakeUpDynVolAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(WakeUpDynVolAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new WakeUpDynVolAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~WakeUpDynVolAgent_G() override = default;

    // A player: the physics bodies of node parameters 0 to 4 wake, their rest time 0.
    void Entering(const Agent_ZHdl& agent) override;
};
