// LevelAgent_G: the script agent of the running level. It carries what must survive the steps of a
// level change (the next level and its texts, the cutscene and the command lines to run when the
// game becomes active or a menu closes, the fade flags, the player's start pose) and the named text
// variables that fill "{name}" placeholders; it owns the level manipulator. The game script manager
// holds one handle to it. Main thread only.
//
// LevelMenu_G: one entry of the level menu; GetCommand builds the line that plays it.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"

DECLARE_HDL_Z(LevelAgent_G, Agent_ZHdl);

class Player_G;

// One text variable: the id of its name and its value.
struct LevelTextVariable_G {
    Name_Z Id;
    char Value[64];
};

class LevelAgent_G : public Agent_Z {
public:
    ABC_AGENT_CATEGORIES(LevelAgent_G, Agent_Z)
    static constexpr s32 NbCommandBuffers = 4;
    static constexpr s32 CommandSize = 256;
    // The fade hold that keeps a fade until something releases it: the float nearest 10^12.
    static constexpr f32 HeldFade = 1e12f;

    static BaseObject_Z* NewObject() { return new LevelAgent_G; }
    // The parent's classes, then the three behaviours declared.
    static void InitClass();
    ~LevelAgent_G() override;
    void Init() override;
    void Reset() override;
    bool MarkHandles() override;

    // The game became active: the video, the start pose, the on-activation lines, the cutscene and
    // the fade in, once each.
    void GameActivated();
    // A menu was killed: each filled after-menu buffer is queued, in order, and emptied.
    void AfterMenu();
    // After-menu buffer i (CommandSize bytes); null out of range.
    char* GetAfterMenuBuffer(s32 i) { return i >= 0 && i < NbCommandBuffers ? AfterMenuCommands[i] : nullptr; }
    char* GetActivationBuffer(s32 i) { return i >= 0 && i < NbCommandBuffers ? ActivationCommands[i] : nullptr; }
    void RemoveNeedToPlacePlayer() { NeedToPlacePlayer = 0; }
    void RegisterPlayer(Player_G* player);
    void SetNextLevel(s32 index, const char* startText);
    // Queues the start of that level with the fade held; false (nothing queued) for an unknown index.
    bool LaunchCurrent(s32 index);
    void BackToMenu();
    void SetLaunchRTC(const char* rtc, const char* dummy);
    void RtcShut(const Name_Z& rtc);

    // What the three behaviours do on messages 120, 121 and 122.
    bool ToLevel(f32 param);
    void ChangeLevel();
    void ToMenu() { BackToMenu(); }
    // The behaviours, each one step on its message: 120, 121 and 122.
    ABC_BEHAVIOR_DECL(BhvToLevel);
    ABC_BEHAVIOR_DECL(BhvChangeLevel);
    ABC_BEHAVIOR_DECL(BhvToMenu);

    // Text variables.
    void AddTextVariable(const char* name, const char* value);
    void RemoveTextVariable(const char* name);
    s32 GetNbTextVariables() const { return TextVariables.GetSize(); }
    // Copies source into dest (capacity bytes) and replaces every "{name}" of a known variable;
    // true when at least one was replaced. An unknown name stops there and stays in the text; the
    // search goes on after an inserted value, so a value holding its own placeholder ends.
    bool UpdateVariableInBuffer(const char* source, char* dest, s32 capacity) const;

    // True while the player may not act.
    bool PlayerInteractionsFreezed() const;

    // Seconds since the game became active, advanced by the game script manager every frame.
    f32 RunningTime = 0.0f;

    Vec3f PlayerStartPos = Vec3f(0, 0, 0);
    Quat PlayerStartRot;
    s32 CurrentLevelIndex = -1;
    char LaunchRtc[16] = {};
    char LaunchRtcDummy[16] = {};
    u8 ResetFlag = 0;
    u8 NextLevelTextSet = 0;
    u8 FadeAfterRtc = 0;
    // A heist of this level was won: the chase that follows may keep the screen black in between.
    u8 HeistWon = 0;
    // Set before a saved game is launched from the menus (the level that comes up is a loaded one).
    u8 LaunchFlag = 0;
    Vec3f RestartPos = Vec3f(0, 0, 0);
    char ActivationVideo[16] = {};
    char NextLevelStart[16] = {};
    s32 NextLevel = -1;
    char CharacterText[16] = {};
    s32 LevelAfterRtc = -1;
    u8 NeedToPlacePlayer = 0;
    u8 FadeInOnRegister = 0;
    u8 FadeInOnActivation = 0;
    u8 InteractionsDuringFade = 0;
    char AfterMenuCommands[NbCommandBuffers][CommandSize] = {};
    char ActivationCommands[NbCommandBuffers][CommandSize] = {};
    BaseObject_ZHdl LevelManipulator;
    DynArray_Z<LevelTextVariable_G, 1, 0, 0, 4> TextVariables;
};

class MissionDef_G;

// One entry of the level menu (or of the level-demo menu): its label, level, up to four characters
// (an empty slot ends them) and the mission choosing it unlocks (null for none).
struct LevelMenu_G {
    char Label[32];
    char Level[36];
    char Characters[4][9];
    MissionDef_G* Mission;
    // The line that plays the entry, cut to capacity.
    void GetCommand(char* out, s32 capacity) const;
};
