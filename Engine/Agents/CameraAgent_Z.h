// CameraAgent_Z: the agent of a player's camera: its viewport, the character it follows and the
// particle effects the camera engine places each frame. (Least form: the camera agents complete
// its behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"

DECLARE_HDL_Z(CameraAgent_Z, Agent_ZHdl);

class CameraAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(CameraAgent_Z, Agent_Z)

    CameraAgent_Z() { AgentFlags |= AGENT_FLAG_CAMERA; }
    static BaseObject_Z* NewObject() { return new CameraAgent_Z; }
    static void InitClass() {
        Agent_Z::InitClass();
        CameraAgent_Z temporary;
        (void)temporary;
    }
    void SetViewport(s32 v) { Viewport = v; }
    void SetLodMove(LodMove_ZHdl& move) { Move = move; }

    s32 Viewport = -1;
    LodMove_ZHdl Move;
    // The camera's particle effects (ParticlesAgent_Z handles), placed each frame by the camera
    // engine.
    DynArray_Z<Agent_ZHdl, 4, 0, 0, 4> Particles;
};
