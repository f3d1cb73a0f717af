// Mission_WireConnect: the wire-connecting heist station (kind 31, "WIRECONNECT"). An electric
// board seen from a fixed camera: three start terminals, three end terminals, up to 13 wires (idle,
// path and validated nodes, a spline each) and up to 6 buttons (path and validated nodes). For each
// (start, end) pair a path of wires and buttons is revealed one token every 0.05 s; each button on it
// gets a wanted action (MINIGAME_0 or MINIGAME_1) that its page shows beside it. The player points at
// the next button and presses its action: a right press closes it, a wrong one reveals the same path
// again with new actions. A spark runs along the revealed wires up to the next button. Nine paths
// win. Alone the station fails once after 300 s; in a heist the heist's countdown rules.
//
// Paths are texts of tokens "Fnn" (wire nn, below 13) and "Bnn" (button nn, below 6), each followed by
// one separator; they are parsed once into tokens: an invalid token is skipped, a path without a valid
// button is empty. The rules here (Mission_WireConnect.cpp); set-up and frame in
// Game/Framework/Mission_WireConnectFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/HudStations_G.h"
#include "Game/Missions/MissionTemplate_G.h"

class PageWireConnect;
class Spline_Z;

constexpr s32 WIRE_NB_TERMINALS = 3;
constexpr s32 WIRE_NB_WIRES = 13;
constexpr s32 WIRE_NB_BUTTONS = 6;
constexpr s32 WIRE_PATH_SIZE = 64;  // 63 characters and the terminator
constexpr s32 WIRE_MAX_TOKENS = 21;  // 63 / 3
constexpr f32 WIRE_TIME_LIMIT = 300.0f;
constexpr f32 WIRE_REVEAL_STEP = 0.05f;
constexpr f32 WIRE_END_STEP = 0.3f;
constexpr f32 WIRE_SPARK_SPEED = 6.4f;  // 8.0 x 0.8 of a spline a second

enum WIRE_STEP : s8 { WIRE_STEP_INPUT = 0, WIRE_STEP_CLOSE = 1, WIRE_STEP_LIGHT = 2, WIRE_STEP_REVEAL = 4, WIRE_STEP_NEXT = 5 };

// One token of a path: 'F' wire or 'B' button, and its number.
struct WireToken {
    char Kind = 0;
    s8 Number = -1;
};

// A path text parsed: its tokens in order and the number of buttons among them.
struct WirePath {
    WireToken Tokens[WIRE_MAX_TOKENS];
    s32 Count = 0;
    s32 Buttons = 0;
    // Parses text (at most 63 characters are read): a token is 'F' or 'B' and two digits inside the
    // text, a wire below 13 or a button below 6; one separator after it is skipped. A letter with
    // bad digits or a number out of range is no token (its three characters are skipped); any other
    // character is skipped. Without a valid button the path is empty.
    void Parse(const char* text);
    // The index of the first button token at or after from; -1 without one.
    s32 NextButton(s32 from) const;
};

// What one frame of the station reads of the pad.
struct WireConnectInput {
    bool Action0 = false, Action1 = false;  // MINIGAME_0, MINIGAME_1 press edges
    f32 PointerX = -1.0f, PointerY = -1.0f;  // WII_RPOINT_X, WII_RPOINT_Y
};

class Mission_WireConnect : public MissionTemplate_G, public WireConnectHudStation {
public:
    Mission_WireConnect() { Type = MISSION_TYPE_WIRECONNECT; }

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    void CleanMission() override;
    void RegisterPlayer(Player_G* player) override;
    bool PauseTimerInHeistOrFenworth() override { return Won != 0; }

    // The path table from the user define of node: lines "start end variant path", numbers 0 to 2;
    // words longer than 63 characters are cut.
    void InitChemin(Node_Z* node);
    // Hides the end terminals, every start, every path and validated node; shows the idle wires.
    void ResetGameVisual();
    // Starts the current pair's path; choose draws its variant first.
    void InitCurrentPath(bool choose);
    // The variant of the next path by the right presses per path done (random before any path).
    s32 ChooseVariant() const;
    void ValidButton();
    void WrongButton();
    // The press of one frame in the input step: pointer on no button does nothing, the wanted action
    // alone on the expected button is right, any other press wrong.
    void Press(u8 mask);
    void UpdateElecFX(f32 dt);
    // One step of the path's steps (reveal, close, light, next) when its timer ran out.
    void RunStep(f32 dt);

    // What the frame reads of the pad; the framework's reads the main player's, tests give theirs.
    virtual WireConnectInput ReadInput();
    // Rumble pattern 2 at strength 255 on the main player; all rumble stopped (the framework's).
    virtual void Rumble();
    virtual void StopRumble();

    // ---- what the page reads and writes ----
    s32 GetWantedAction(s32 button) override { return button >= 0 && button < WIRE_NB_BUTTONS ? WantedActions[button] : -1; }
    s32 GetExpectedButton() override { return ExpectedButton; }
    void GetPointer(f32& x, f32& y) override { x = Pointer[0], y = Pointer[1]; }
    Material_ZHdl GetCursorMaterial() override { return CursorIcon; }
    Material_ZHdl GetExpectedMaterial() override { return ExpectedIcon; }
    void SetHoveredButton(s32 button) override { HoveredButton = button; }

    // ---- the board ----
    void ShowNode(Node_ZHdl& h, bool show);
    void WireIdle(s32 w);
    void WirePathShown(s32 w);
    void WireValidated(s32 w);
    // The wire token just before token i (-1 when it is none); the wire token right after.
    s32 WireBefore(s32 i) const;
    s32 WireAfter(s32 i) const;

    f32 TimeLimit = WIRE_TIME_LIMIT;
    s8 Won = 0;
    // The failure was reported (alone, at the time limit): once.
    bool Ended = false;
    Vec3f SparkPos{0.0f, 0.0f, 0.0f};
    Node_ZHdl Ends[WIRE_NB_TERMINALS];
    Node_ZHdl StartGreen[WIRE_NB_TERMINALS], StartRed[WIRE_NB_TERMINALS];
    Node_ZHdl WireIdleNodes[WIRE_NB_WIRES], WirePathNodes[WIRE_NB_WIRES], WireValidNodes[WIRE_NB_WIRES];
    Node_ZHdl ButtonValidNodes[WIRE_NB_BUTTONS], ButtonPathNodes[WIRE_NB_BUTTONS];
    Spline_Z* WireSplines[WIRE_NB_WIRES] = {};
    Node_ZHdl WireSplineNodes[WIRE_NB_WIRES];
    char Paths[WIRE_NB_TERMINALS][WIRE_NB_TERMINALS][3][WIRE_PATH_SIZE] = {};
    const char* CurrentPath = "";
    WirePath Path;
    // Token indices: the button to press next, the next to reveal, the spark's.
    s32 PressCursor = -1;
    s32 RevealCursor = 0;
    s8 ExpectedButton = -1;
    s8 ButtonsLeft = 0;
    s8 CurrentStart = 0, CurrentEnd = 0;
    f32 StepTimer = 0.0f;
    s8 Step = WIRE_STEP_INPUT;
    s32 SparkCursor = 0;
    f32 SparkRatio = 0.0f;
    s8 SparkLastButton = -1;
    f32 SparkDirection = 1.0f;
    Node_ZHdl SparkNode;
    Material_ZHdl CursorIcon;
    f32 Pointer[2] = {-1.0f, -1.0f};
    s32 HoveredButton = -1;
    Material_ZHdl ExpectedIcon;
    s8 WantedActions[WIRE_NB_BUTTONS] = {-1, -1, -1, -1, -1, -1};
    s8 RightPresses = 0;
    s8 PathsDone = 0;
    // The last sound played (diagnostics, tests).
    s32 LastSound = 0;

    // The main player's page (null without one) and its cursor flashes.
    PageWireConnect* Page();
    void OnRightChoice();
    void OnWrongChoice();

private:
    void SparkRestart();
};
