// SASVolumeAgent_G: an airlock whose node animations open and close a door for the guards. Each
// contact of an enemy with the OPEN_SAS setting sends the volume message 199; its behaviour
// CheckSwitch counts the enemies seen inside (shown ones, counted while they stay) since the last
// check and moves the door when the first one arrives and when the last one has gone. A door moving
// is turned back from where it is (its animations' time mirrored). Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

class Agent_Z;

// The message of the airlock's check and its parameter.
constexpr int SAS_VOLUME_CHECK_MESSAGE = 199;
constexpr f32 SAS_VOLUME_CHECK_VALUE = -1612.0f;

class SASVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(SASVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new SASVolumeAgent_G; }
    // The base's classes, then CheckSwitch declared.
    static void InitClass();
    ~SASVolumeAgent_G() override = default;

    // The base's, both counts 0, CheckSwitch activated.
    void Init() override;
    void Reset() override;
    // An opening enemy: message 199 to the volume (Staying first counts a shown one).
    void Entering(const Agent_ZHdl& agent) override;
    void Inside(const Agent_ZHdl& agent) override;
    void Exiting(const Agent_ZHdl& agent) override;
    void Staying(const Agent_ZHdl& agent) override;

    // Wakes on message 199: the door moves when the count goes from none to some or back.
    ABC_BEHAVIOR_DECL(CheckSwitch);
    // Each node animation: started from 0 when it never ran, else restarted at its mirrored time.
    void SwitchAnim();
    // One check (what CheckSwitch does on its message).
    void Check();
    // Game/Framework/SASVolumeAgentFramework_G.cpp: an enemy with the OPEN_SAS setting.
    static bool OpensSas(Agent_Z* agent);

    s32 SeenCount = 0;
    s32 PreviousCount = 0;
    // How many times the door was moved (for whoever watches it).
    s32 Switches = 0;

private:
    void Signal(const Agent_ZHdl& agent);
};
