// Mission_CuttingPotatoes: the potato station (kind 32, "CUTTINGPOTATOES"): the kitchen boy peels
// and then cuts eight potatoes before the time runs out, steered by the remote's motion: eight
// peeling strokes (a side-to-side swing with the remote's y reading negative) and then eight chops
// (a lift and a drop) a potato. Alone it fails at its time-out; with the user-define line
// "MODE_FENWORTHMAKING" it is a station of the cooking session, which decides the time-out
// (LooseByTime) and receives the volume's added time once when the station is won.
// Reads the remote alone (the pad's directions play nothing here). Main thread only.
#pragma once

#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

constexpr s32 POTATO_COUNT = 8;
constexpr s32 POTATO_GESTURES = 8;
constexpr s32 POTATO_PICTURES = 5;
// Static actions of the kitchen boy.
constexpr s32 POTATO_ANIM_START = 350, POTATO_ANIM_PEEL = 351, POTATO_ANIM_CUT = 359, POTATO_ANIM_LAST_CUT = 367;
constexpr s32 POTATO_ANIM_WIN = 430, POTATO_ANIM_DISAPPOINTED = 431;
constexpr s32 POTATO_MSG_PIECE = 215;
// Sounds of the station's sound agent.
constexpr s32 POTATO_SOUND_CUT = 31, POTATO_SOUND_POTATO = 32, POTATO_SOUND_PEEL = 33, POTATO_SOUND_WIN = 110;
// Information texts.
constexpr s32 POTATO_TEXT_WON = 3630, POTATO_TEXT_TIMEOUT_SESSION = 3635, POTATO_TEXT_TIMEOUT = 2000;

class Mission_CuttingPotatoes : public MissionTemplate_G {
public:
    Mission_CuttingPotatoes() { Type = MISSION_TYPE_CUTTINGPOTATOES; }
    ~Mission_CuttingPotatoes() override = default;

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    void GameActivated() override {}
    // While the win animation runs or once the session's time-out was handled.
    bool PauseTimerInHeistOrFenworth() override { return WinAnimRunning || LostByTime; }

    // One frame of the peeling stroke detector on the remote's motion; true on a full stroke.
    bool Shucking_Revo(f32 dt);
    f32 GetTimeLeft() const { return TimeLimit - RunningTime; }
    // The peeling picture in stage 0, the cutting picture in stage 1.
    BaseObject_Z* GetInterfaceMat() const;
    // The session's time-out: the first call shows text 3635 and starts the disappointed action;
    // answers whether the station may now be failed (once that action is over).
    bool LooseByTime();

    u8 PotatoesDone = 0;
    f32 TimeLimit = 20.0f;
    f32 Gesture[2] = {0.0f, 0.0f};  // peeling: [0]; chopping: lift and drop sums
    u8 Stage = 0;                   // 0 peeling, 1 cutting
    u8 GesturesInStage = 0;
    BaseObject_ZHdl Pictures[POTATO_PICTURES];  // peeling, cutting, potato, done mark, current mark
    bool SessionMode = false;
    bool WinAnimRunning = false;
    bool MayBeFailed = false;
    bool LostByTime = false;
    Node_ZHdl Pieces[POTATO_COUNT];
    bool WaitingWinSound = false;
    bool TimeGivenToSession = false;
    // Alone, the time-out's failure is reported once (the mission stays listed until its end flow).
    bool FailureSent = false;

private:
    void ShowPiece(s32 potato);
};
