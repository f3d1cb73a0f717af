// MissionEnum_G: the mission kinds. A mission's kind comes from the name of the volume that
// declares it ("MISSION_<keyword><n>") and is kept in its saved record; it chooses the mission
// class the manager makes (MissionManager_G::AllocMission), the kind's switches (MissionInfo_G)
// and the keyword by which levels, unlock rules and debug texts name it (MissionNames).
#pragma once

#include "Engine/Includes/Types_Z.h"

// A mission kind: 0 to 36, or MISSION_TYPE_NONE for a volume whose name matches no keyword.
typedef s32 MISSION_TYPE;

constexpr MISSION_TYPE MISSION_TYPE_GLOBAL = 0;  // the level's always-running mission
constexpr MISSION_TYPE MISSION_TYPE_TUTORIAL = 1;
constexpr MISSION_TYPE MISSION_TYPE_MINIGAME = 2;
constexpr MISSION_TYPE MISSION_TYPE_CHECK = 3;
constexpr MISSION_TYPE MISSION_TYPE_COLONY = 4;
constexpr MISSION_TYPE MISSION_TYPE_COLLECT = 5;
constexpr MISSION_TYPE MISSION_TYPE_COLLECTTRIGGER = 6;
constexpr MISSION_TYPE MISSION_TYPE_GOTO = 7;
constexpr MISSION_TYPE MISSION_TYPE_CHASE = 8;
constexpr MISSION_TYPE MISSION_TYPE_TIMECOUNT = 9;
constexpr MISSION_TYPE MISSION_TYPE_SWITCH = 10;
constexpr MISSION_TYPE MISSION_TYPE_CONTAINER = 11;
constexpr MISSION_TYPE MISSION_TYPE_RAFT = 12;
constexpr MISSION_TYPE MISSION_TYPE_DREAM = 13;
constexpr MISSION_TYPE MISSION_TYPE_GLISSADE = 14;
constexpr MISSION_TYPE MISSION_TYPE_MULTI_RACE = 15;
constexpr MISSION_TYPE MISSION_TYPE_MULTI_COLLECT = 16;
constexpr MISSION_TYPE MISSION_TYPE_MULTI_BALL = 17;
constexpr MISSION_TYPE MISSION_TYPE_MULTI_ROPE = 18;
constexpr MISSION_TYPE MISSION_TYPE_WII_FISH = 19;
constexpr MISSION_TYPE MISSION_TYPE_WII_WASH = 20;
constexpr MISSION_TYPE MISSION_TYPE_WII_CREPE = 21;
constexpr MISSION_TYPE MISSION_TYPE_HEIST = 22;
constexpr MISSION_TYPE MISSION_TYPE_COOKINGCAKE = 23;
constexpr MISSION_TYPE MISSION_TYPE_COOKINGSOUP = 24;
constexpr MISSION_TYPE MISSION_TYPE_COOKINGSOUPYESNO = 25;
constexpr MISSION_TYPE MISSION_TYPE_PUSHLIFT = 26;
constexpr MISSION_TYPE MISSION_TYPE_PUSHBUTTON = 27;
constexpr MISSION_TYPE MISSION_TYPE_SEMAPHORE = 28;
constexpr MISSION_TYPE MISSION_TYPE_SHOOTTARGET = 29;
constexpr MISSION_TYPE MISSION_TYPE_CONTROLPANEL = 30;
constexpr MISSION_TYPE MISSION_TYPE_WIRECONNECT = 31;
constexpr MISSION_TYPE MISSION_TYPE_CUTTINGPOTATOES = 32;
constexpr MISSION_TYPE MISSION_TYPE_COOKINGFENWORTH = 33;
constexpr MISSION_TYPE MISSION_TYPE_FENWORTHMAKING = 34;
constexpr MISSION_TYPE MISSION_TYPE_PREFENWORTHMAKING = 35;
constexpr MISSION_TYPE MISSION_TYPE_COOKINGPLATE = 36;
// The number of kinds, and the "no kind" of a volume whose name matches no keyword.
constexpr MISSION_TYPE MISSION_NB_TYPES = 37;
constexpr MISSION_TYPE MISSION_TYPE_NONE = 38;

// The keyword of each kind, in kind order.
inline constexpr const char* MissionNames[] = {
    "GLOBAL",          "TUTORIAL",       "MINIGAME",          "CHECK",        "COLONY",      "COLLECT",
    "COLLECTTRIGGER",  "GOTO",           "CHASE",             "TIMECOUNT",    "SWITCH",      "CONTAINER",
    "RAFT",            "DREAM",          "GLISSADE",          "MULTI_RACE",   "MULTI_COLLECT", "MULTI_BALL",
    "MULTI_ROPE",      "WII_FISH",       "WII_WASH",          "WII_CREPE",    "HEIST",       "COOKINGCAKE",
    "COOKINGSOUP",     "COOKINGSOUPYESNO", "PUSHLIFT",        "PUSHBUTTON",   "SEMAPHORE",   "SHOOTTARGET",
    "CONTROLPANEL",    "WIRECONNECT",    "CUTTINGPOTATOES",   "COOKINGFENWORTH", "FENWORTHMAKING",
    "PREFENWORTHMAKING", "COOKINGPLATE"};
static_assert(sizeof(MissionNames) / sizeof(MissionNames[0]) == MISSION_NB_TYPES, "one keyword per mission kind");

// True for the 37 kinds.
constexpr bool IsMissionKind(MISSION_TYPE type) { return type >= 0 && type < MISSION_NB_TYPES; }
// The keyword of a kind; null for anything else.
constexpr const char* MissionKindName(MISSION_TYPE type) { return IsMissionKind(type) ? MissionNames[type] : nullptr; }

// Where the current missions were launched from.
typedef s32 LAUNCHER;
constexpr LAUNCHER LAUNCHER_STORY = 0;
constexpr LAUNCHER LAUNCHER_MINIGAME_MENU = 1;  // a mini-game menu or a multiplayer game
constexpr LAUNCHER LAUNCHER_CHAMPIONSHIP = 2;
constexpr LAUNCHER LAUNCHER_TUTORIAL_REPLAY = 3;
