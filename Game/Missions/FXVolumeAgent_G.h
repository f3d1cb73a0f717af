// FXVolumeAgent_G: a volume in which the player's movement plays a particle effect while the player
// moves fast enough (splashes in shallow water, dust on a floury table). Its node's lines name the
// effect ("FX name") and the minimum speed ("MINSPEED n", in km/h: n / 3.6 m/s). A player entering
// it at that speed or more makes it his mover's current effect volume (the mover plays the effect
// and drops the volume when the speed falls below); one entering slower gets nothing from that
// contact. Leaving it stops the effect only when it is the mover's current one. Its own animations
// never start. Entering, leaving and the speed test reach the player's mover:
// Game/Framework/FXVolumeAgentFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Name_Z.h"

class PlayerMove_G;

class FXVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(FXVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new FXVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~FXVolumeAgent_G() override = default;

    // The base's, then no minimum speed and no effect.
    void Init() override;
    void Reset() override {}
    // The agent's own, then MINSPEED and FX from the node's lines.
    void RegisterWithGame(Game_ZHdl& game) override;
    // A player fast enough: this volume becomes his mover's current one.
    void Entering(const Agent_ZHdl& agent) override;
    // A player whose current volume this is: the effect stopped, the volume cleared.
    void Exiting(const Agent_ZHdl& agent) override;

    // The mover's speed is at least the minimum speed.
    virtual bool ConditionOK(PlayerMove_G* player);
    // The effect's name text ("" without one).
    const char* GetEffectName() const { return Effect; }

    f32 MinSpeed = 0.0f;  // m/s
    Name_Z EffectName;
    char Effect[32] = "";
};
