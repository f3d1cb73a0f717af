// Mission_ControlPanel: the control-panel heist mini-game's mission (type 30). The hero stands in
// front of a row of panel positions, each with a left and a right switch, steps from one to the
// next and works the switches. (Least form: the row, the switches and the step speed the hero's
// states read; the mini-game itself, its input and what the switches do come with its subsystem.)
// Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/ControlPanelStation_G.h"
#include "Game/Missions/MissionTemplate_G.h"

class Mission_ControlPanel : public MissionTemplate_G, public ControlPanelStation_G {
public:
    Mission_ControlPanel() { Type = MISSION_TYPE_CONTROLPANEL; }

    s32 GetPositionCount() override { return static_cast<s32>(PanelSwitchNodes.GetSize() / 2); }
    Node_Z* GetPositionNode(s32 position) override;
    bool GetStrafSpeed(u8 target, f32 duration, Vec3f* out) override;
    // Works the switch: IT_Switch::SwitchAction on the agent of the switch's node.
    void WorkSwitch(s32 position, bool right) override;

    // Where the player stands at each position.
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> PanelPosNodes;
    // Two switch nodes per position, left then right; the agent on each is the switch.
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> PanelSwitchNodes;
};
