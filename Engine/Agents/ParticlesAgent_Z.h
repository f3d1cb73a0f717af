// ParticlesAgent_Z: the agent of a particle emitter node. Camera effects (rain, dust) are placed
// through it each frame by the camera engine. (Least form: the agents subsystem completes its
// behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Quat.h"

DECLARE_HDL_Z(ParticlesAgent_Z, Agent_ZHdl);

class ParticlesAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(ParticlesAgent_Z, Agent_Z)

    ParticlesAgent_Z() { AgentFlags |= AGENT_FLAG_PARTICLES; }
    static BaseObject_Z* NewObject() { return new ParticlesAgent_Z; }
    static void InitClass() {
        Agent_Z::InitClass();
        ParticlesAgent_Z temporary;
        (void)temporary;
    }
    // Places the emitter node at pos with rotation rot in world space and updates it; nothing
    // without a node.
    virtual void SetPosAndRot(const Vec3f& pos, const Quat& rot);
    // Places the node before its particles move (the particle player calls it each frame).
    virtual void DoFollow() {}

    // Script control of the effect (least form until the effect's player is built: the state is
    // kept on the agent). Pause stops it; Resume restores the agent and plays on; Replay restores
    // it and plays from the start.
    void Pause() { Paused = true; }
    s32 IsPaused() const { return Paused ? 1 : 0; }
    void Resume() {
        Restore();
        Paused = false;
    }
    void Replay() {
        Restore();
        Paused = false;
        ++Replays;
    }

    bool Paused = false;
    s32 Replays = 0;
};
