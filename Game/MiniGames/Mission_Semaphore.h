// Mission_Semaphore: the semaphore heist station (kind 28, "SEMAPHORE"). The hero signals with two
// arms, arm A on the movement directions and arm B on the camera directions, each in one of five
// positions (0 left, 1 up-left, 2 up, 3 up-right, 4 right). The page shows the wanted pair; a guard
// stands idle and looks (animation 109) after 1.5 s idle. While the guard is idle and no cutscene
// plays, the right pair starts the current step's preloaded cutscene; its end gives the next step
// and a new pair. A course runs through every step ("NB_VIZE" gives the first course's first step);
// the third course's end wins ("LASTRTC" replaces the last step of the third course). A carrier
// holds the flag before the first cutscene; a rat of the cutscenes takes it within reach. Every
// cutscene is preloaded at set-up and the station waits until all are loaded.
//
// The cutscene agent's messages 218, 219 and 222 write the ring of shown nodes, the camera nodes and
// focal, and a world position into this station (Game/Framework/RtcScriptSemaphore_G.cpp). The rules
// here (Mission_Semaphore.cpp); set-up, frame and what they ask of the level in
// Game/Framework/Mission_SemaphoreFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/HudStations_G.h"
#include "Game/Missions/MissionTemplate_G.h"

class CreaturesMove_G;
class PageSemaphore;

constexpr s32 SEMA_NB_GUARDS = 5;
constexpr s32 SEMA_NB_FLAGS = 3;
constexpr s32 SEMA_NB_STEPS = 32;
constexpr s32 SEMA_NAME_SIZE = 32;
constexpr s32 SEMA_COURSES = 3;
constexpr f32 SEMA_IDLE_TIME = 1.5f;
// The squared reach within which the cutscene's rat takes the flag.
constexpr f32 SEMA_REACH2 = 0.15f;
// The two signal hints: texts 742 and 743.
constexpr s32 SEMA_HINT_TEXT = 742;

// One frame of the pad: the four directions of each arm (0 to 1) and the pointer.
struct SemaphoreInput {
    f32 AL = 0, AR = 0, AU = 0, AD = 0;  // LEFT_ACTION, RIGHT_ACTION, UP_ACTION, DOWN_ACTION
    f32 BL = 0, BR = 0, BU = 0, BD = 0;  // the CAMERA_ ones
    f32 PointerX = -1.0f, PointerY = -1.0f;
};

class Mission_Semaphore : public MissionTemplate_G, public SemaphoreHudStation {
public:
    Mission_Semaphore() { Type = MISSION_TYPE_SEMAPHORE; }

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    bool DelayedSuccess() override { return true; }
    void CleanMission() override;
    void RegisterPlayer(Player_G* player) override { (void)player; }
    void RtcStarted(const Name_Z& name) override;
    void RtcShut(const Name_Z& name) override;
    bool PauseTimerInHeistOrFenworth() override { return State != 0; }

    // The arm's position from its four directions by the table (a later test overriding an earlier
    // one); when none holds it keeps current.
    static s32 ArmPosition(s32 current, f32 l, f32 r, f32 u, f32 d);
    void CalcNextSemaPosition();
    void StartEnnemiAlert();
    void ReinitParcours();
    void SetFirstEnemyAtStart();
    // The user-define lines of the volume's node (POS_RTC, RTC, LASTRTC, RTC_PERSO, CAM_FOCAL,
    // ENEMY, NB_VIZE, SEMA_DOG). "NB_VIZE" is clamped to [0, step count - 1].
    void ReadLines(Node_Z* root, bool restart);
    // The preload commands: "INITPreLoadingRTC", then "PreLoadingRTC <name> <level>" per cutscene.
    void PushPreloads();
    // The signal of one frame: the arms from the input, the right pair starting its cutscene.
    void Signal(const SemaphoreInput& in);
    // The cutscene of the current signal (the last one in place of the third course's last step).
    const char* CurrentCutscene() const;

    // ---- what the framework answers (tests give theirs) ----
    virtual SemaphoreInput ReadInput();
    // The game's count of loaded cutscenes.
    virtual s32 LoadedCutscenes();
    // The current level data's name.
    virtual const char* LevelName();
    // Guard g exists with an animated agent (else its look cycle is skipped); it plays its
    // animation 1 on layer 0.
    virtual bool GuardWatches(s32 g);
    virtual bool GuardIdle(s32 g);
    // Guard g plays 109 with 1 queued after it; guard g plays 1 at once.
    virtual void GuardLook(s32 g);
    virtual void GuardBackToIdle(s32 g);
    // The hero's static action (the move's force flag set); his current static action.
    virtual void HeroAction(s32 anim);
    virtual s32 HeroActionAnim();
    // The hero's animation layer plays something (arms 1 and 2).
    virtual bool HeroLayerPlays(s32 layer);
    // The hero's movement state.
    virtual void HeroState(s32 state);
    // The carrier's dummy made at the anchor (false when none was made) and removed.
    virtual bool MakeCarrier();
    virtual void RemoveCarrier();
    // Camera command 4 back on the station's camera nodes with the focal.
    virtual void CameraBack();
    // The cutscenes' skinned actors given the tint colour; the flag follows the carrier or the rat.
    virtual void TintActors();
    virtual void CarryFlag();
    virtual void PickUpFlag();
    // The hero turns to the face point.
    virtual void FaceHero();

    // ---- what the page reads ----
    s32 GetPreloadWait() override { return PreloadWait; }
    void GetPointer(f32& x, f32& y) override { x = PointerX, y = PointerY; }
    Material_ZHdl GetCursorMaterial() override { return PointerIcons[0]; }
    PageSemaphore* Page();
    // The page's icons and text for the wanted pair (or none).
    void ShowWanted(bool show);

    // ---- the cutscene agent's fields (messages 218, 219, 222) ----
    // The ring of nodes shown one at a time, the one shown, and the counter that lets it advance
    // once it reaches its limit.
    DynArray_Z<Node_ZHdl, 4, 1, 1, 4> ShownNodes;
    s32 ShownIndex = 0;
    s32 Counter = 0;
    s32 CounterLimit = 0;
    // 0, 1, 2, 0, ... with each advance; the advance flag is set by each.
    s32 Cycle = 0;
    bool Advanced = false;
    Vec3f WorldPos{0.0f, 0.0f, 0.0f};
    // The message's dummy is made once per set-up, from the generator entry of the key (the
    // carrier's identifier), and never while the carrier still stands.
    bool DummyMade = false;
    u32 GeneratorKey = 0;

    // ---- the station ----
    s32 CurrentStep = 0;
    // The camera position and target nodes ("CAMERA_POS", "CAMERA_TARGET"); message 219 moves them.
    Node_ZHdl PositionNode;
    Node_ZHdl TargetNode;
    Node_ZHdl AnchorNode;
    Node_ZHdl Guards[SEMA_NB_GUARDS];
    Node_ZHdl TintedActor;
    Node_ZHdl FlagObjects[SEMA_NB_FLAGS];
    Vec3f FlagHomes[SEMA_NB_FLAGS];
    s32 FlagCount = 0;
    s32 CarriedFlag = 0;
    Color TintColour{1.0f, 1.0f, 1.0f, 1.0f};
    CreaturesMove_G* Carrier = nullptr;
    u8 GuardCount = 0;
    u8 CurrentGuard = 0;
    char AnchorName[SEMA_NAME_SIZE] = {};
    char StepCutscenes[SEMA_NB_STEPS][SEMA_NAME_SIZE] = {};
    char LastCutscene[SEMA_NAME_SIZE] = {};
    char CarrierName[SEMA_NAME_SIZE] = {};
    s32 StepCount = 0;
    bool Playing = false;
    bool CutsceneRunning = false;
    bool GuardLooking = false;
    bool DogMode = false;
    bool PageReady = false;
    Material_ZHdl ArmAIcons[5], ArmBIcons[5];
    s32 WantedB = 0, WantedA = 0;
    u8 Hint = 0;
    s32 ArmB = -1, ArmA = -1;
    f32 TotalTime = 0.0f;
    s32 State = 0;
    Vec3f CameraPosHome{0.0f, 0.0f, 0.0f}, CameraTargetHome{0.0f, 0.0f, 0.0f};
    Vec3f FacePoint{0.0f, 0.0f, 0.0f};
    f32 Focal = 90.0f;
    f32 IdleTimer = SEMA_IDLE_TIME;
    s8 Courses = 0;
    s8 PreloadWait = -2;
    bool LastCutsceneStarted = false;
    bool IdleSoundPlayed = false;
    Material_ZHdl PointerIcons[2];
    f32 PointerX = -1.0f, PointerY = -1.0f;
    // "NB_VIZE": the step the first course starts at.
    s32 FirstStep = 0;
    // Cutscenes started (diagnostics, runs) and the last sound played.
    s32 CutscenesStarted = 0;
    s32 LastSound = 0;

    // The flag reached the rat and follows its bone from then on.
    bool FlagFollowsRat = false;
    // The preloading over: the first pair drawn, the page and the gauge page drawn.
    void EndPreload();

protected:
    void Sound(s32 id);
};
