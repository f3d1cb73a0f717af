// LodAgent_Z: the character agent. Its mover is a "LodMove_Z" (a "VehiculeMove_Z" with
// AGENT_FLAG_VEHICULE_MOVE); it has no activity distances. The player, team, viewport and input
// hooks are the game's characters' to fill in: here they keep nothing and the getters answer 0.
// Main thread only.
#pragma once

#include "Engine/Agents/Throwable_Z.h"

DECLARE_HDL_Z(LodAgent_Z, Throwable_ZHdl);

class LodAgent_Z : public Throwable_Z {
public:
    ABC_AGENT_CATEGORIES(LodAgent_Z, Throwable_Z)

    LodAgent_Z() {
        AgentFlags &= ~AGENT_FLAG_OBJECT_THROW;
        AgentFlags |= AGENT_FLAG_LOD_MOVE;
        MaxSqrDistActive = -1.0f;
        MinSqrDistActive = -1.0f;
    }
    ~LodAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new LodAgent_Z; }
    static void InitClass();

    void Init() override;

    virtual void SetPlayerId(s32) {}
    virtual void SetTeamId(s32) {}
    virtual void SetViewportId(s32) {}
    virtual s32 GetViewportId() { return 0; }
    virtual void SetInputId(s32) {}
    virtual s32 GetInputId() { return 0; }
};
