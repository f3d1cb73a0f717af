// CameraAgent_G: the script class of a viewport's camera object in a level. It is the engine's
// camera agent with the game camera (CameraMove_G) as its manipulator instead of the engine's
// zone camera; code that commands the camera reaches it through a player's camera agent and
// GetCameraManipulator(-1). Its one behaviour, CameraAgentQuartier, answers script message 97
// with the camera's fog scan. Registered as "CameraAgent_G". Main thread only.
#pragma once

#include "Engine/Agents/CameraAgent_Z.h"

DECLARE_HDL_Z(CameraAgent_G, CameraAgent_ZHdl);

// The script message that asks the camera for a fog scan of a part of the level.
constexpr int CAMERA_AGENT_MSG_QUARTIER = 97;
// The category of the camera agent's behaviour.
constexpr int CAT_CAMERA_DEFAULT = 0;

class CameraAgent_G : public CameraAgent_Z {
public:
    ABC_AGENT_CATEGORIES(CameraAgent_G, CameraAgent_Z)

    // The engine's zone camera is not made: Init makes the game camera.
    CameraAgent_G() { AgentFlags &= ~AGENT_FLAG_CAMERA; }
    static BaseObject_Z* NewObject() { return new CameraAgent_G; }
    // The engine agent's class set-up, then the behaviour declared on a temporary instance.
    static void InitClass();

    // The engine agent's Init, then a "CameraMove_G" set up as the camera manipulator.
    void Init() override;
    // Restores only while the camera's target mover exists.
    void Restore() override;

    ABC_BEHAVIOR_DECL(CameraAgentQuartier);
};
