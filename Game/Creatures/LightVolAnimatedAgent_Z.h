// LightVolAnimatedAgent_Z: an animated agent that, when it joins a game, takes its lighting from
// the smallest light volume around its node (a sphere of 0.3 centred 0.15 above it); no volume
// leaves the node's lighting as it was. The base of the gang members and the repulsing props.
// Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"

DECLARE_HDL_Z(LightVolAnimatedAgent_Z, AnimatedAgent_ZHdl);

class LightVolAnimatedAgent_Z : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(LightVolAnimatedAgent_Z, AnimatedAgent_Z)

    ~LightVolAnimatedAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new LightVolAnimatedAgent_Z; }
    static void InitClass() { AnimatedAgent_Z::InitClass(); }
    // The base registration, then the light volume.
    void RegisterWithGame(Game_ZHdl& game) override;

    // The light volume chosen at the last registration (null: none).
    Agent_Z* GetLightVolume() const { return LightVolume; }

protected:
    // The lighting from the smallest volume around the node; the light-request bit cleared.
    void TakeLightFromVolume();

private:
    Agent_Z* LightVolume = nullptr;
};
