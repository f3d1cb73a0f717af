// The 27 playable character classes: Player_G agents that differ only in constant answers (which
// moves the character has, hero rat or kitchen boy, chase animations, action prompts, starting
// state, name text, computer-driven), so one character engine plays every role. P_KAVO's family
// adds its three bones at registration; the computer-played racers also start racing on their
// raft. Each class has its own category table and registry factory; the game registers them in
// the order of PLAYABLE_CLASSES (each after its parent). Main thread only.
#pragma once

#include "Engine/Runtime/Language_Z.h"
#include "Game/Characters/Player_G.h"

// The name texts of the story characters.
constexpr int PLAYER_NAME_KAVO = 0x1676;
constexpr int PLAYER_NAME_OTTAK = 0x1677;
constexpr int PLAYER_NAME_LYSA = 0x1678;
constexpr int PLAYER_NAME_MOSK = 0x1679;
// The skeleton numbers of the pelvis and the neck, and the third bone's name.
constexpr s32 PLAYER_BONE_PELVIS = 94;
constexpr s32 PLAYER_BONE_NECK = 82;
inline constexpr const char* PLAYER_BONE_TAIL = "TONCUL";
// The command type of a raft race.
constexpr s32 PLAYER_COM_RACERAFT = 19;

#define PLAYABLE_CLASS_BEGIN(Class, Parent)                                        \
    DECLARE_HDL_Z(Class, Parent##Hdl);                                             \
    class Class : public Parent {                                                  \
    public:                                                                        \
        ABC_AGENT_CATEGORIES(Class, Parent)                                        \
        static BaseObject_Z* NewObject() { return new Class; }                     \
        static void InitClass() {                                                  \
            Parent::InitClass();                                                   \
            Class temp;                                                            \
            temp.GetCategoriesKeptOnReset().Flush();                               \
        }

#define PLAYABLE_CLASS_END };

// The answers of the hero's moves.
#define PLAYABLE_HERO_MOVES                              \
    bool HasJump() override { return true; }             \
    bool HasDoubleJump() override { return true; }       \
    bool HasBumper() override { return true; }           \
    bool HasRope() override { return true; }             \
    bool HasKavo() override { return true; }             \
    bool HasSticky() override { return true; }           \
    bool HasDash() override { return true; }

#define PLAYABLE_NAME(id) \
    const char* namePerso() override { return TT(id); }
#define PLAYABLE_START(state) \
    MOVE_STATES GetStartingState() override { return state; }

PLAYABLE_CLASS_BEGIN(P_KAVO, Player_G)
PLAYABLE_HERO_MOVES
bool HasActionHelpers() override { return true; }
PLAYABLE_NAME(PLAYER_NAME_KAVO)
// Player_G's registration, then the pelvis, neck and tail bones on the bone manipulator.
void RegisterWithGame(Game_ZHdl& game) override;
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_LYSA_M, P_KAVO)
PLAYABLE_NAME(PLAYER_NAME_LYSA)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_OTTAK, P_KAVO)
PLAYABLE_NAME(PLAYER_NAME_OTTAK)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_AIOTTA, P_OTTAK)
bool IsIAControlled() const override { return true; }
// P_KAVO's registration, then the command stack holds one raft-race command.
void RegisterWithGame(Game_ZHdl& game) override;
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_AIMOSK, P_AIOTTA)
PLAYABLE_NAME(PLAYER_NAME_MOSK)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_AILYSA, P_AIOTTA)
PLAYABLE_NAME(PLAYER_NAME_LYSA)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_FENWOR, Player_G)
bool HasFenworth() override { return true; }
bool HasDash() override { return false; }
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_L_CAKE, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_SOUP01, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_L_KAVO, P_FENWOR)
bool HasFenworth() override { return true; }
bool HasDash() override { return false; }
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_PLAT01, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_L_WASH, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_L_WASH2, P_L_WASH)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_L_CREP, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_L_POTA, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_COL, P_FENWOR)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_BUT, Player_G)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_BKD, Player_G)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_SOUP, Player_G)
PLAYABLE_START(STATIC_WAIT)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_KAVO_C, Player_G)
PLAYABLE_HERO_MOVES
bool HasChaseAnim() override { return true; }
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_KAVO_R, Player_G)
PLAYABLE_HERO_MOVES
bool HasActionHelpers() override { return true; }
PLAYABLE_NAME(PLAYER_NAME_KAVO)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_KAVO_S, Player_G)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_KAVO_T, Player_G)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_SWMK, Player_G)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_SWKN, Player_G)
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_FISH, Player_G)
bool HasFishing() override { return true; }
PLAYABLE_START(FISHING_WAIT)
void Init() override { Player_G::Init(); }
// Agents of the fishing game, all null after construction.
BaseAgent_GHdl Handles[7];
PLAYABLE_CLASS_END

PLAYABLE_CLASS_BEGIN(P_R_WCCT, Player_G)
f32 GetPersoHeight() override { return 0.2f; }
PLAYABLE_CLASS_END

// One row of the playable classes' table, in registration order.
struct PlayableClassRow_G {
    const char* Name;
    const char* Parent;
    void (*InitClass)();
    ABC_CategoryTable_Z& (*Categories)();
    BaseObject_Z* (*Create)();
};
constexpr s32 PLAYABLE_CLASS_COUNT = 27;
extern const PlayableClassRow_G PLAYABLE_CLASSES[PLAYABLE_CLASS_COUNT];
