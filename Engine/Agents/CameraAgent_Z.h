// CameraAgent_Z: the agent of a player's camera: its viewport, the character it follows and the
// particle effects the camera engine places each frame. (Least form: the camera agents complete
// its behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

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
    // With MakeZoneCamera set, makes the engine's zone camera "CameraEngineZone_Z" the agent's
    // camera manipulator.
    void Init() override {
        Agent_Z::Init();
        if (MakeZoneCamera && gGlobals.ClassMgr)
            CameraManipulator = Manipulator_ZHdl(gGlobals.ClassMgr->NewObject("CameraEngineZone_Z"));
    }
    // The camera manipulator, whatever the index (callers pass -1).
    const Manipulator_ZHdl& GetCameraManipulator(s32) const { return CameraManipulator; }
    void Suspend() override {
        if (Manipulator_Z* m = CameraManipulator) m->Deactivate();
        Agent_Z::Suspend();
    }
    void Restore() override {
        if (Manipulator_Z* m = CameraManipulator) m->Activate();
        Agent_Z::Restore();
        FxResume();
    }
    // Pause and resume the particle effects attached to the camera.
    virtual void FxPause() {
        for (s32 i = 0; i < Particles.GetSize(); ++i)
            if (Agent_Z* fx = Particles[i]) fx->Suspend();
    }
    virtual void FxResume() {
        for (s32 i = 0; i < Particles.GetSize(); ++i)
            if (Agent_Z* fx = Particles[i]) fx->Restore();
    }

    s32 Viewport = -1;
    LodMove_ZHdl Move;
    bool MakeZoneCamera = true;
    Manipulator_ZHdl CameraManipulator;
    // The camera's particle effects (ParticlesAgent_Z handles), placed each frame by the camera
    // engine.
    DynArray_Z<Agent_ZHdl, 4, 0, 0, 4> Particles;
};
