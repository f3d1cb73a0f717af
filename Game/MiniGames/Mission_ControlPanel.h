// Mission_ControlPanel: the control-panel heist station (kind 30, "CONTROLPANEL"). The hero stands
// in front of a row of standing positions, each with a left and a right lever (lever 2k and 2k + 1
// of position k), strafes between them with the stick and throws the left lever with a nunchuk
// flick, the right one with a remote flick. The HUD page shows each lever's wanted position; when
// every lever stands at it a point is scored (a light goes out, every fourth an animated node of
// the scenery starts) and after a 0.5 s shuffle new positions are drawn. Twelve points win; the
// station then pauses the heist's countdown and lengthens it by its volume's added time.
// The row, the levers and the step speed here (Mission_ControlPanel.cpp); set-up and frame in
// Game/Framework/Mission_ControlPanelFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/ControlPanelStation_G.h"
#include "Game/Missions/MissionTemplate_G.h"

constexpr s32 CONTROLPANEL_MAX_LEVERS = 8;
constexpr s32 CONTROLPANEL_MAX_POSITIONS = 8;
constexpr s32 CONTROLPANEL_MAX_ANIMNODES = 8;
constexpr s32 CONTROLPANEL_MAX_LIGHTS = 16;
constexpr u8 CONTROLPANEL_SCORE_NEEDED = 12;
constexpr f32 CONTROLPANEL_SHUFFLE_TIME = 0.5f;
constexpr f32 CONTROLPANEL_END_DELAY = 0.5f;

// What one frame of the station reads of the pad.
struct ControlPanelInput {
    f32 Left = 0.0f, Right = 0.0f;  // LEFT_ACTION, RIGHT_ACTION
    f32 RemoteY = 0.0f;             // WII_RACC_Y
    f32 NunchukY = 0.0f;            // WII_LACC_Y
};

class Mission_ControlPanel : public MissionTemplate_G, public ControlPanelStation_G {
public:
    Mission_ControlPanel() { Type = MISSION_TYPE_CONTROLPANEL; }

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    bool DelayedSuccess() override { return true; }
    void CleanMission() override;
    void RegisterPlayer(Player_G* player) override;
    bool PauseTimerInHeistOrFenworth() override { return State != 0; }

    s32 GetPositionCount() override { return LeverCount() / 2; }
    Node_Z* GetPositionNode(s32 position) override;
    bool GetStrafSpeed(u8 target, f32 duration, Vec3f* out) override;
    // Throws the left or right lever of the position (IT_Switch::SwitchAction on its agent); a
    // lever past the lever count is not thrown.
    void WorkSwitch(s32 position, bool right) override;

    // Each lever's wanted position drawn from 0 to the position range.
    void GenerateNextWantedPos();
    // Every lever stands at its wanted position (true with no levers).
    bool CheckAllSwitchWantedPos();
    // The lever's current position (0 without a switch).
    u8 LeverPos(s32 lever) const;
    s32 LeverCount() const { return PanelSwitchNodes.GetSize(); }

    // One hand's flick detector on its accelerometer value: -1 disarmed arms (0) near rest
    // (|1 + acc| < 0.05), armed fires (1) above 1.2 (of 1 + acc). True when it fired (the latch
    // then goes back to -1).
    static bool Flick(s16& latch, f32 acc);

    // What the frame reads of the pad; the framework's reads the main player's, tests give theirs.
    virtual ControlPanelInput ReadInput();

    Material_ZHdl IconZero, IconOther;
    Node_ZHdl CameraPos, CameraTarget;
    Node_ZHdl Lights[CONTROLPANEL_MAX_LIGHTS];
    Node_ZHdl AnimNodes[CONTROLPANEL_MAX_ANIMNODES];
    s32 State = 0;
    bool Ready = false;
    bool HeistMode = false;
    u8 PositionRange = 0;
    u8 Score = 0;
    u8 ScoreNeeded = CONTROLPANEL_SCORE_NEEDED;
    u8 NextLight = 0;
    u8 LightCount = 0;
    u8 NextAnimNode = 0;
    u8 AnimNodeCount = 0;
    f32 EndDelay = CONTROLPANEL_END_DELAY;
    s16 LeftLatch = -1, RightLatch = -1;
    u8 WantedPos[CONTROLPANEL_MAX_LEVERS] = {};
    // The standing positions (the strafe states read them) and the levers, left then right.
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> PanelPosNodes;
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> PanelSwitchNodes;
    bool Shuffling = false;
    f32 ShuffleTimeLeft = 0.0f;
    // The last sound played of the point sounds (108 or 110) and the hero's last lever animation
    // (diagnostics, tests).
    s32 LastPointSound = 0;
    s32 LastLeverAnim = 0;

private:
    void Point();
    void Throw(bool right);
};
