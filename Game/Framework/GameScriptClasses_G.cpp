// The game's script classes: the agents a level's nodes, the games and the cutscenes are made of,
// declared (each class's InitClass) and registered under their parents in a fixed order once per
// script manager Init, right after the engine's own; their category tables are given back once per
// Shut. A row whose class is not built yet registers its name and parent only: a level node asking
// for it gets no agent, a player of it the engine's plain player agent.
#include "Game/Framework/GameScriptClasses_G.h"

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraAgent_G.h"
#include "Game/Characters/GroupAgent_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/QivraneAgent.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Characters/FleeCollisionVolumeAgent_G.h"
#include "Game/Characters/GroupWanderingZone_G.h"
#include "Game/Characters/HoveringGroupTriggerZone_G.h"
#include "Game/Characters/SwarmGroupTriggerZone_G.h"
#include "Game/Characters/SwarmMeanGroupTriggerZone_G.h"
#include "Game/Characters/SwarmClamsGroupTriggerZone_G.h"
#include "Game/Characters/AntSwarmGroupTriggerZone_G.h"
#include "Game/Characters/PigeonGroupTriggerZone_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/GangAgent_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/RepulseAnimatedAgent_G.h"
#include "Game/Items/IT_BREAKBASE_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Bumper.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/Items/IT_BallWalk_G.h"
#include "Game/Items/IT_TIMED_PLATFORM_G.h"
#include "Game/Items/PLTF02_GROUP.h"
#include "Game/Items/IT_Switch.h"
#include "Game/Services/IT_SOUND.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/ConditionVolumeAgent_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Missions/Volumes/EvenementVolAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Missions/FXVolumeAgent_G.h"
#include "Game/Missions/Volumes/BehindCameraAgent_G.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Missions/Volumes/CameraFxVolumeAgent_G.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"
#include "Game/Missions/Volumes/FallVolumeAgent_G.h"
#include "Game/Missions/Volumes/NodeVolumeAgent_G.h"
#include "Game/Missions/Volumes/PlatformCameraAgent_G.h"
#include "Game/Missions/Volumes/RaftHideAgent_G.h"
#include "Game/Missions/Volumes/RaftImmobileAgent_G.h"
#include "Game/Missions/Volumes/RaftMoveJumpAgent_G.h"
#include "Game/Missions/Volumes/RaftTourbillonAgent_G.h"
#include "Game/Missions/Volumes/SASVolumeAgent_G.h"
#include "Game/Missions/Volumes/WakeUpDynVolAgent_G.h"
#include "Game/Missions/Volumes/SaveVolumeAgent_G.h"
#include "Game/Physics/IT_BALL.h"
#include "Game/Physics/IT_DYNOBJ_G.h"
#include "Game/Physics/IT_LinkHamecon.h"
#include "Game/Physics/IT_LinkObj.h"
#include "Game/Items/IT_Stone_G.h"

namespace {
// One row ties a class name to its parent's name and to up to three static functions of that
// class. InitGameScriptClasses walks the rows to declare and register the classes,
// ShutGameScriptClasses walks them to release their tables, and the getters read them by index.
// The three function pointers default to null and do not depend on each other: StreamGameAgent_G
// has a Create but no InitClass, LogicAgent_G an InitClass but no Create. Each one therefore needs
// its own null test.
struct GameScriptClassRow_G {
    // Both the key the class manager is asked for and the name the class is registered under. If
    // two rows shared a name, the second would still run its InitClass, but its registration would
    // be skipped because the first had taken the name.
    const char* Name;
    // The parent is given as text and not as a row index, so it may name a class that has no row
    // here, such as Agent_Z or VolumeAgent_Z. The compiler cannot catch a misspelt parent.
    const char* Parent;
    // Null until the class exists: no declaration, no agent, the row's own category table.
    void (*InitClass)() = nullptr;
    // A function that answers the table by reference, not a pointer to the table itself. The row
    // then holds only a function address, so building the array touches no class's table; the
    // table is fetched when GameScriptClassCategories makes the call. Null sends that function to
    // s_RowTables at the row's own index.
    ABC_CategoryTable_Z& (*Categories)() = nullptr;
    // Handed to RegisterClass as it is, null included. LogicAgent_G is registered with null here
    // and still serves as the parent of MenuLogicAgent_G and GameLogicAgent_G, which bring their
    // own functions.
    ClassManager_Z::CreateFn_Z Create = nullptr;
};

// A row's position is the index the getters take, the index of its fallback table and its turn in
// Init and Shut, so moving a row changes all three. GAME_SCRIPT_CLASS_COUNT must change together
// with the rows. One row too many does not compile, but one too few does: the last element then
// has a null Name and Parent, and Init would go on to build a Name_Z from that null.
const GameScriptClassRow_G kGameScriptClasses[GAME_SCRIPT_CLASS_COUNT] = {
    {"BaseAgent_G", "LodAgent_Z", &BaseAgent_G::InitClass, &BaseAgent_G::CategoryTable, &BaseAgent_G::NewObject},
    {"IT_DYNOBJ_G", "IT_DYNBASE_G", &IT_DYNOBJ_G::InitClass, &IT_DYNOBJ_G::CategoryTable, &IT_DYNOBJ_G::NewObject},
    {"IT_DYNBASE_G", "BaseAgent_G", &IT_DYNBASE_G::InitClass, &IT_DYNBASE_G::CategoryTable, &IT_DYNBASE_G::NewObject},
    {"IT_BALL", "IT_DYNBASE_G", &IT_BALL::InitClass, &IT_BALL::CategoryTable, &IT_BALL::NewObject},
    {"V_RAFT", "IT_DYNBASE_G", &V_RAFT::InitClass, &V_RAFT::CategoryTable, &V_RAFT::NewObject},
    {"V_Book", "V_RAFT", &V_Book::InitClass, &V_Book::CategoryTable, &V_Book::NewObject},
    {"V_RAFTM", "V_RAFT", &V_RAFTM::InitClass, &V_RAFTM::CategoryTable, &V_RAFTM::NewObject},
    {"IT_FISH_G", "MovingAgent_Z", &IT_FISH_G::InitClass, &IT_FISH_G::CategoryTable, &IT_FISH_G::NewObject},
    {"IT_LinkObj", "IT_DYNBASE_G", &IT_LinkObj::InitClass, &IT_LinkObj::CategoryTable, &IT_LinkObj::NewObject},
    {"IT_LinkHamecon", "IT_DYNBASE_G", &IT_LinkHamecon::InitClass, &IT_LinkHamecon::CategoryTable,
     &IT_LinkHamecon::NewObject},
    {"Creatures_G", "BaseAgent_G", &Creatures_G::InitClass, &Creatures_G::CategoryTable, &Creatures_G::NewObject},
    {"Friends_G", "Creatures_G", &Friends_G::InitClass, &Friends_G::CategoryTable, &Friends_G::NewObject},
    {"Enemies_G", "Friends_G", &Enemies_G::InitClass, &Enemies_G::CategoryTable, &Enemies_G::NewObject},
    {"Player_G", "Friends_G", &Player_G::InitClass, &Player_G::CategoryTable, &Player_G::NewObject},
    {"P_KAVO", "Player_G", &P_KAVO::InitClass, &P_KAVO::CategoryTable, &P_KAVO::NewObject},
    {"P_LYSA_M", "P_KAVO", &P_LYSA_M::InitClass, &P_LYSA_M::CategoryTable, &P_LYSA_M::NewObject},
    {"P_OTTAK", "P_KAVO", &P_OTTAK::InitClass, &P_OTTAK::CategoryTable, &P_OTTAK::NewObject},
    {"P_AIOTTA", "P_OTTAK", &P_AIOTTA::InitClass, &P_AIOTTA::CategoryTable, &P_AIOTTA::NewObject},
    {"P_AIMOSK", "P_AIOTTA", &P_AIMOSK::InitClass, &P_AIMOSK::CategoryTable, &P_AIMOSK::NewObject},
    {"P_AILYSA", "P_AIOTTA", &P_AILYSA::InitClass, &P_AILYSA::CategoryTable, &P_AILYSA::NewObject},
    {"P_FENWOR", "Player_G", &P_FENWOR::InitClass, &P_FENWOR::CategoryTable, &P_FENWOR::NewObject},
    {"P_L_CAKE", "P_FENWOR", &P_L_CAKE::InitClass, &P_L_CAKE::CategoryTable, &P_L_CAKE::NewObject},
    {"P_SOUP01", "P_FENWOR", &P_SOUP01::InitClass, &P_SOUP01::CategoryTable, &P_SOUP01::NewObject},
    {"P_L_KAVO", "P_FENWOR", &P_L_KAVO::InitClass, &P_L_KAVO::CategoryTable, &P_L_KAVO::NewObject},
    {"P_PLAT01", "P_FENWOR", &P_PLAT01::InitClass, &P_PLAT01::CategoryTable, &P_PLAT01::NewObject},
    {"P_L_WASH", "P_FENWOR", &P_L_WASH::InitClass, &P_L_WASH::CategoryTable, &P_L_WASH::NewObject},
    {"P_L_WASH2", "P_L_WASH", &P_L_WASH2::InitClass, &P_L_WASH2::CategoryTable, &P_L_WASH2::NewObject},
    {"P_L_CREP", "P_FENWOR", &P_L_CREP::InitClass, &P_L_CREP::CategoryTable, &P_L_CREP::NewObject},
    {"P_L_POTA", "P_FENWOR", &P_L_POTA::InitClass, &P_L_POTA::CategoryTable, &P_L_POTA::NewObject},
    {"P_R_COL", "P_FENWOR", &P_R_COL::InitClass, &P_R_COL::CategoryTable, &P_R_COL::NewObject},
    {"P_R_BUT", "Player_G", &P_R_BUT::InitClass, &P_R_BUT::CategoryTable, &P_R_BUT::NewObject},
    {"P_R_BKD", "Player_G", &P_R_BKD::InitClass, &P_R_BKD::CategoryTable, &P_R_BKD::NewObject},
    {"P_R_SOUP", "Player_G", &P_R_SOUP::InitClass, &P_R_SOUP::CategoryTable, &P_R_SOUP::NewObject},
    {"P_KAVO_C", "Player_G", &P_KAVO_C::InitClass, &P_KAVO_C::CategoryTable, &P_KAVO_C::NewObject},
    {"P_KAVO_R", "Player_G", &P_KAVO_R::InitClass, &P_KAVO_R::CategoryTable, &P_KAVO_R::NewObject},
    {"P_KAVO_S", "Player_G", &P_KAVO_S::InitClass, &P_KAVO_S::CategoryTable, &P_KAVO_S::NewObject},
    {"P_KAVO_T", "Player_G", &P_KAVO_T::InitClass, &P_KAVO_T::CategoryTable, &P_KAVO_T::NewObject},
    {"P_R_SWMK", "Player_G", &P_R_SWMK::InitClass, &P_R_SWMK::CategoryTable, &P_R_SWMK::NewObject},
    {"P_R_SWKN", "Player_G", &P_R_SWKN::InitClass, &P_R_SWKN::CategoryTable, &P_R_SWKN::NewObject},
    {"P_FISH", "Player_G", &P_FISH::InitClass, &P_FISH::CategoryTable, &P_FISH::NewObject},
    {"P_R_WCCT", "Player_G", &P_R_WCCT::InitClass, &P_R_WCCT::CategoryTable, &P_R_WCCT::NewObject},
    {"IT_SOUND", "Agent_Z", &IT_SOUND::InitClass, &IT_SOUND::CategoryTable, &IT_SOUND::NewObject},
    {"ObjectAgent_G", "BaseAgent_G", &ObjectAgent_G::InitClass, &ObjectAgent_G::CategoryTable, &ObjectAgent_G::NewObject},
    {"IT_BREAKBASE_G", "Agent_Z", &IT_BREAKBASE_G::InitClass, &IT_BREAKBASE_G::CategoryTable, &IT_BREAKBASE_G::NewObject},
    {"IT_COLLECT_G", "ObjectAgent_G", &IT_COLLECT_G::InitClass, &IT_COLLECT_G::CategoryTable, &IT_COLLECT_G::NewObject},
    {"CameraAgent_G", "CameraAgent_Z", &CameraAgent_G::InitClass, &CameraAgent_G::CategoryTable, &CameraAgent_G::NewObject},
    {"RtcScriptAgent_G", "RtcAgent_Z", &RtcScriptAgent_G::InitClass, &RtcScriptAgent_G::CategoryTable, &RtcScriptAgent_G::NewObject},
    {"LogicAgent_G", "Agent_Z", &LogicAgent_G::InitClass, &LogicAgent_G::CategoryTable, nullptr},
    {"MenuLogicAgent_G", "LogicAgent_G", &MenuLogicAgent_G::InitClass, &MenuLogicAgent_G::CategoryTable, &MenuLogicAgent_G::NewObject},
    {"GameLogicAgent_G", "LogicAgent_G", &GameLogicAgent_G::InitClass, &GameLogicAgent_G::CategoryTable, &GameLogicAgent_G::NewObject},
    {"LevelAgent_G", "Agent_Z", &LevelAgent_G::InitClass, &LevelAgent_G::CategoryTable, &LevelAgent_G::NewObject},
    {"StreamGameAgent_G", "StreamAgent_Z", nullptr, nullptr, &StreamGameAgent_G::NewObject},
    {"VolumeDelayedStart_G", "VolumeAgent_Z", &VolumeDelayedStart_G::InitClass, &VolumeDelayedStart_G::CategoryTable, &VolumeDelayedStart_G::NewObject},
    {"FXVolumeAgent_G", "VolumeAgent_Z", &FXVolumeAgent_G::InitClass, &FXVolumeAgent_G::CategoryTable, &FXVolumeAgent_G::NewObject},
    {"EndMissionVolumeAgent_G", "VolumeDelayedStart_G", &EndMissionVolumeAgent_G::InitClass, &EndMissionVolumeAgent_G::CategoryTable,
     &EndMissionVolumeAgent_G::NewObject},
    {"EvenementVolAgent_G", "VolumeDelayedStart_G", &EvenementVolAgent_G::InitClass, &EvenementVolAgent_G::CategoryTable,
     &EvenementVolAgent_G::NewObject},
    {"SaveVolumeAgent_G", "VolumeDelayedStart_G", &SaveVolumeAgent_G::InitClass, &SaveVolumeAgent_G::CategoryTable, &SaveVolumeAgent_G::NewObject},
    {"CheckpointVolAgent_G", "VolumeDelayedStart_G", &CheckpointVolAgent_G::InitClass, &CheckpointVolAgent_G::CategoryTable,
     &CheckpointVolAgent_G::NewObject},
    {"MissionVolumeAgent_G", "VolumeDelayedStart_G", &MissionVolumeAgent_G::InitClass, &MissionVolumeAgent_G::CategoryTable,
     &MissionVolumeAgent_G::NewObject},
    {"ChangeLevelVolumeAgent_G", "VolumeAgent_Z", &ChangeLevelVolumeAgent_G::InitClass, &ChangeLevelVolumeAgent_G::CategoryTable,
     &ChangeLevelVolumeAgent_G::NewObject},
    {"ImpactVolumeAgent_G", "VolumeAgent_Z", &ImpactVolumeAgent_G::InitClass, &ImpactVolumeAgent_G::CategoryTable, &ImpactVolumeAgent_G::NewObject},
    {"ConditionVolumeAgent_G", "VolumeAgent_Z", &ConditionVolumeAgent_G::InitClass, &ConditionVolumeAgent_G::CategoryTable,
     &ConditionVolumeAgent_G::NewObject},
    {"FlyUpVolumeAgent_G", "VolumeAgent_Z", &FlyUpVolumeAgent_G::InitClass, &FlyUpVolumeAgent_G::CategoryTable, &FlyUpVolumeAgent_G::NewObject},
    {"NodeVolumeAgent_G", "VolumeAgent_Z", &NodeVolumeAgent_G::InitClass, &NodeVolumeAgent_G::CategoryTable, &NodeVolumeAgent_G::NewObject},
    {"LightVolumeAgent_G", "VolumeAgent_Z", &LightVolumeAgent_G::InitClass, &LightVolumeAgent_G::CategoryTable, &LightVolumeAgent_G::NewObject},
    {"GroupAgent_G", "BaseAgent_G", &GroupAgent_G::InitClass, &GroupAgent_G::CategoryTable, &GroupAgent_G::NewObject},
    {"GroupWanderingZone_G", "VolumeAgent_Z", &GroupWanderingZone_G::InitClass, &GroupWanderingZone_G::CategoryTable, &GroupWanderingZone_G::NewObject},
    {"FleeCollisionVolumeAgent_G", "VolumeAgent_Z", &FleeCollisionVolumeAgent_G::InitClass, &FleeCollisionVolumeAgent_G::CategoryTable,
     &FleeCollisionVolumeAgent_G::NewObject},
    {"SASVolumeAgent_G", "VolumeAgent_Z", &SASVolumeAgent_G::InitClass, &SASVolumeAgent_G::CategoryTable, &SASVolumeAgent_G::NewObject},
    {"RaftMoveJumpAgent_G", "VolumeAgent_Z", &RaftMoveJumpAgent_G::InitClass, &RaftMoveJumpAgent_G::CategoryTable, &RaftMoveJumpAgent_G::NewObject},
    {"RaftImmobileAgent_G", "VolumeAgent_Z", &RaftImmobileAgent_G::InitClass, &RaftImmobileAgent_G::CategoryTable, &RaftImmobileAgent_G::NewObject},
    {"RaftTourbillonAgent_G", "VolumeAgent_Z", &RaftTourbillonAgent_G::InitClass, &RaftTourbillonAgent_G::CategoryTable, &RaftTourbillonAgent_G::NewObject},
    {"RaftHideAgent_G", "VolumeAgent_Z", &RaftHideAgent_G::InitClass, &RaftHideAgent_G::CategoryTable, &RaftHideAgent_G::NewObject},
    {"PlatformCameraAgent_G", "VolumeAgent_Z", &PlatformCameraAgent_G::InitClass, &PlatformCameraAgent_G::CategoryTable, &PlatformCameraAgent_G::NewObject},
    {"BehindCameraAgent_G", "VolumeAgent_Z", &BehindCameraAgent_G::InitClass, &BehindCameraAgent_G::CategoryTable, &BehindCameraAgent_G::NewObject},
    {"GroupTriggerZone_G", "VolumeAgent_Z", &GroupTriggerZone_G::InitClass, &GroupTriggerZone_G::CategoryTable,
     &GroupTriggerZone_G::NewObject},
    {"HoveringGroupTriggerZone_G", "GroupTriggerZone_G", &HoveringGroupTriggerZone_G::InitClass, &HoveringGroupTriggerZone_G::CategoryTable,
     &HoveringGroupTriggerZone_G::NewObject},
    {"SwarmGroupTriggerZone_G", "GroupTriggerZone_G", &SwarmGroupTriggerZone_G::InitClass, &SwarmGroupTriggerZone_G::CategoryTable,
     &SwarmGroupTriggerZone_G::NewObject},
    {"SwarmMeanGroupTriggerZone_G", "SwarmGroupTriggerZone_G", &SwarmMeanGroupTriggerZone_G::InitClass, &SwarmMeanGroupTriggerZone_G::CategoryTable,
     &SwarmMeanGroupTriggerZone_G::NewObject},
    {"SwarmClamsGroupTriggerZone_G", "SwarmGroupTriggerZone_G", &SwarmClamsGroupTriggerZone_G::InitClass, &SwarmClamsGroupTriggerZone_G::CategoryTable,
     &SwarmClamsGroupTriggerZone_G::NewObject},
    {"AntSwarmGroupTriggerZone_G", "SwarmGroupTriggerZone_G", &AntSwarmGroupTriggerZone_G::InitClass, &AntSwarmGroupTriggerZone_G::CategoryTable,
     &AntSwarmGroupTriggerZone_G::NewObject},
    {"PigeonGroupTriggerZone_G", "SwarmGroupTriggerZone_G", &PigeonGroupTriggerZone_G::InitClass, &PigeonGroupTriggerZone_G::CategoryTable,
     &PigeonGroupTriggerZone_G::NewObject},
    {"WakeUpDynVolAgent_G", "VolumeAgent_Z", &WakeUpDynVolAgent_G::InitClass, &WakeUpDynVolAgent_G::CategoryTable, &WakeUpDynVolAgent_G::NewObject},
    {"CameraFxVolumeAgent_G", "VolumeAgent_Z", &CameraFxVolumeAgent_G::InitClass, &CameraFxVolumeAgent_G::CategoryTable, &CameraFxVolumeAgent_G::NewObject},
    {"FallVolumeAgent_G", "VolumeAgent_Z", &FallVolumeAgent_G::InitClass, &FallVolumeAgent_G::CategoryTable, &FallVolumeAgent_G::NewObject},
    {"DetectVolumeAgent_G", "VolumeAgent_Z", &DetectVolumeAgent_G::InitClass, &DetectVolumeAgent_G::CategoryTable, &DetectVolumeAgent_G::NewObject},
    {"HumanSeenVolumeAgent_G", "DetectVolumeAgent_G", &HumanSeenVolumeAgent_G::InitClass, &HumanSeenVolumeAgent_G::CategoryTable, &HumanSeenVolumeAgent_G::NewObject},
    {"GuardAgent_G", "AnimatedAgent_Z", &GuardAgent_G::InitClass, &GuardAgent_G::CategoryTable, &GuardAgent_G::NewObject},
    {"LightVolAnimatedAgent_Z", "AnimatedAgent_Z", &LightVolAnimatedAgent_Z::InitClass,
     &LightVolAnimatedAgent_Z::CategoryTable, &LightVolAnimatedAgent_Z::NewObject},
    {"GangAgent_G", "LightVolAnimatedAgent_Z", &GangAgent_G::InitClass, &GangAgent_G::CategoryTable, &GangAgent_G::NewObject},
    {"RepulseAnimatedAgent_G", "LightVolAnimatedAgent_Z", &RepulseAnimatedAgent_G::InitClass,
     &RepulseAnimatedAgent_G::CategoryTable, &RepulseAnimatedAgent_G::NewObject},
    {"IT_TIMED_PLATFORM_G", "AnimatedAgent_Z", &IT_TIMED_PLATFORM_G::InitClass, &IT_TIMED_PLATFORM_G::CategoryTable,
     &IT_TIMED_PLATFORM_G::NewObject},
    {"PLTF02_GROUP", "AnimatedAgent_Z", &PLTF02_GROUP::InitClass, &PLTF02_GROUP::CategoryTable, &PLTF02_GROUP::NewObject},
    {"IT_Stone_G", "IT_DYNBASE_G", &IT_Stone_G::InitClass, &IT_Stone_G::CategoryTable, &IT_Stone_G::NewObject},
    {"IT_Break", "Agent_Z", &IT_Break::InitClass, &IT_Break::CategoryTable, &IT_Break::NewObject},
    {"IT_Carrying", "Throwable_Z", &IT_Carrying::InitClass, &IT_Carrying::CategoryTable, &IT_Carrying::NewObject},
    {"IT_Switch", "AnimatedAgent_Z", &IT_Switch::InitClass, &IT_Switch::CategoryTable, &IT_Switch::NewObject},
    {"IT_Bumper", "LightVolAnimatedAgent_Z", &IT_Bumper::InitClass, &IT_Bumper::CategoryTable, &IT_Bumper::NewObject},
    {"IT_BallWalk_G", "MovingAgent_Z", &IT_BallWalk_G::InitClass, &IT_BallWalk_G::CategoryTable, &IT_BallWalk_G::NewObject},
    {"QivraneAgent", "MovingAgent_Z", &QivraneAgent::InitClass, &QivraneAgent::CategoryTable, &QivraneAgent::NewObject},
};

// The tables of the rows whose class keeps none of its own yet.
ABC_CategoryTable_Z s_RowTables[GAME_SCRIPT_CLASS_COUNT];
}  // namespace

// The answer points to a string literal of the table, so it stays valid for the whole run, must
// not be freed, and can be read before any Init or after a Shut.
const char* GetGameScriptClassName(s32 row) {
    // Valid rows run from 0 to GAME_SCRIPT_CLASS_COUNT - 1. With 100 rows, 0 gives BaseAgent_G, 99
    // gives QivraneAgent, and both -1 and 100 give null. The argument is signed, hence the lower
    // test.
    return row >= 0 && row < GAME_SCRIPT_CLASS_COUNT ? kGameScriptClasses[row].Name : nullptr;
}
// Gives the direct parent only. To climb further, a caller has to find the row whose Name equals
// the answer: IT_BALL leads to IT_DYNBASE_G, then to BaseAgent_G, then to LodAgent_Z, which has no
// row, and there the climb within this table ends.
const char* GetGameScriptClassParent(s32 row) {
    // Null means that the index is outside the table, not that the class has no parent: every row
    // names one.
    return row >= 0 && row < GAME_SCRIPT_CLASS_COUNT ? kGameScriptClasses[row].Parent : nullptr;
}

// Resolves a row to the one table that holds its categories, so that the caller need not know
// whether the class or this file keeps it. The answer is the address of the live table and not of
// a copy: when ShutGameScriptClasses writes null through it, the class's own table changes. The
// caller does not own it.
ABC_CategoryTable_Z* GameScriptClassCategories(s32 row) {
    // This test must come before the row is read, because the same number indexes both
    // kGameScriptClasses and s_RowTables. Inside the range the answer is never null, and
    // ShutGameScriptClasses relies on that when it dereferences the result without a test.
    if (row < 0 || row >= GAME_SCRIPT_CLASS_COUNT) return nullptr;
    const GameScriptClassRow_G& r = kGameScriptClasses[row];
    // For BaseAgent_G, row 0, this calls the class's CategoryTable and takes the address of what
    // it refers to. For StreamGameAgent_G, row 51, Categories is null and the answer is the
    // address of s_RowTables[51]. The null test has to stay, as a null function pointer cannot be
    // called.
    return r.Categories ? &r.Categories() : &s_RowTables[row];
}

// Does two separate jobs for each row: the declaration runs on every call, the registration only
// for a name the class manager does not know. The split matters after ShutGameScriptClasses, which
// clears the category tables but leaves the registrations, so a later Init repeats the first job
// and not the second. The engine's own classes have to be registered before this call, because
// rows such as CameraAgent_G name them as parents.
void InitGameScriptClasses() {
    // This may be null: the classes are then still declared, but no name is registered. A later
    // call with a class manager present catches up, because the name lookup is made afresh for
    // each row.
    ClassManager_Z* reg = gData.ClassMgr;
    // Each row is declared and registered before the next one is touched. Children do not always
    // follow their parent: on the first Init, IT_DYNOBJ_G (row 1) is registered while its parent
    // IT_DYNBASE_G (row 2) still waits for its turn.
    for (const GameScriptClassRow_G& row : kGameScriptClasses) {
        // StreamGameAgent_G has no InitClass, so it skips this step and is still registered with
        // its Create. Declaring first means that a class is already declared when its name first
        // becomes known to the class manager.
        if (row.InitClass) row.InitClass();
        // A name is registered once: the rows stay from one Init to the next.
        if (reg && reg->GetClassIndex(Name_Z(row.Name)) < 0) reg->RegisterClass(row.Name, row.Parent, row.Create);
    }
}

// Undoes only the category side of InitGameScriptClasses. Nothing here removes a name from the
// class manager, which is why Init has to look each name up before it registers it.
void ShutGameScriptClasses() {
    // Counts by index instead of walking the rows as Init does, because a row does not know its
    // own position, and the fallback table in s_RowTables can only be found by that number.
    for (s32 i = 0; i < GAME_SCRIPT_CLASS_COUNT; ++i) {
        // Covers both kinds of table, so the fallback table of StreamGameAgent_G goes through the
        // same release as the tables the classes keep themselves.
        ABC_CategoryTable_Z* table = GameScriptClassCategories(i);
        // The holders are released while the table is still set. Clearing the table first would
        // lose the way to them.
        ABC_Agent::ReleaseCategoryHolders(ABC_CategoryTableOf(*table));
        // Leaves no pointer to the released holders behind, in the class's own table or in the
        // fallback one, until a new table is set.
        ABC_SetCategoryTable(*table, nullptr);
    }
}

// The body is empty, so a call has no effect and its place among the other start-up calls does not
// matter.
void RegisterExternalScriptCommands() {}
