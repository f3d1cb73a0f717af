// CameraAgent_Z: the agent of a viewport's camera. It owns the camera manipulator (with agent flag
// 0x800 its Init makes the engine's zone camera "CameraEngineZone_Z"; the game's camera agent
// clears the flag and makes its own) and the full-screen particle effects of the viewport: joining
// a game makes a particle agent for each system object "FX_VP_0" to "FX_VP_3", suspended and
// hidden. Script messages go on to the camera (InterpMessage); Suspend and Restore hold and
// release the camera, the effects and the agent together; message 43 whose value is the agent's
// viewport suspends it (CameraAgentSuspend), unless its sender is an agent with flag 0x1000000.
//
// Flags 0x20000 and 0x40000 of the agent and of its effect agents record whether each was last
// restored (0x20000) or suspended (0x40000). Every call on the camera or an effect is skipped when
// its handle does not resolve. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class CameraEngine_Z;
DECLARE_HDL_Z(CameraAgent_Z, Agent_ZHdl);

// The message that suspends the camera agent of the viewport given as its value.
constexpr int MSG_CAMERA_SUSPEND = 43;
// The viewport effects: object data bits 0x1000 << viewport, viewports 0 to 3.
constexpr u32 CAMERA_FX_VP_BIT = 0x1000;
constexpr u32 CAMERA_FX_VP_BITS = 0xF000;
constexpr s32 CAMERA_FX_VIEWPORTS = 4;

class CameraAgent_Z : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(CameraAgent_Z, Agent_Z)

    CameraAgent_Z() { AgentFlags |= AGENT_FLAG_CAMERA; }
    ~CameraAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new CameraAgent_Z; }
    // Declares CameraAgentSuspend.
    static void InitClass();

    // Agent_Z's Init; with flag 0x800 a "CameraEngineZone_Z" becomes the camera manipulator.
    void Init() override;
    bool MarkHandles() override;
    // Nothing while flag 0x20000 is set; else the camera stops, every effect is suspended and
    // hidden (0x40000 set, 0x20000 cleared), and the agent is deactivated.
    void Suspend() override;
    // Nothing while flag 0x40000 is set; else the camera runs, FxRestore(true), the agent is
    // activated.
    void Restore() override;
    // Only the camera's reset: messages and behaviours stay as they are.
    void Reset() override;
    // Gives the camera the game and makes the viewport effects (with the games:
    // Engine/Runtime/Games/CameraAgentGame_Z.cpp).
    void RegisterWithGame(Game_ZHdl& game) override;
    // Deletes the effect agents through the game and empties the list.
    void UnRegisterFromGame(Game_ZHdl& game) override;

    virtual s32 GetNbCameraManipulator() { return 0; }
    // The camera manipulator, whatever the index (callers pass -1).
    virtual const Manipulator_ZHdl& GetCameraManipulator(s32) { return CameraManipulator; }
    // The viewport, also given to the camera.
    virtual void SetViewport(s32 viewport);
    virtual void InterpMessage(int msg, f32 param);
    // Public in category 0: starts at once, never ends; on message 43, Suspend (see above).
    ABC_BEHAVIOR_DECL(CameraAgentSuspend);

    // Each effect: restored (0x20000 set, 0x40000 cleared), resumed, its node's object data with
    // only this viewport's bit of 0xF000 clear (viewports 0 to 3; any other leaves the bits
    // set), and shown when unhide.
    void FxRestore(bool unhide);
    void FxPause();
    void FxResume();
    // The camera follows that character mover.
    void SetLodMove(LodMove_ZHdl& move);

    s32 GetViewport() const { return Viewport; }
    // The viewport effects (particle agents made by RegisterWithGame).
    DynArray_Z<ParticlesAgent_ZHdl, 8, 1, 1, 4>& GetEffects() { return Effects; }
    const DynArray_Z<ParticlesAgent_ZHdl, 8, 1, 1, 4>& GetEffects() const { return Effects; }

protected:
    // The camera manipulator as a camera engine; null when it is none or gone.
    CameraEngine_Z* GetCameraEngine() const;

    Manipulator_ZHdl CameraManipulator;
    s32 Viewport = -1;
    DynArray_Z<ParticlesAgent_ZHdl, 8, 1, 1, 4> Effects;
};
