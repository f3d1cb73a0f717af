// The game's class rows: everything the game creates by class name (movers named by a level's
// resources, per-game and level-wide managers, level records), in the registry's order. A row whose
// class is not built yet keeps its name and parent and creates nothing: created by name it gives a
// null handle, which every caller skips. Parent names are kept as written, so an ancestry query
// stops at a parent no row registers ("Manipulator", "ObjectGame_Z", ...).
#include "Game/Framework/GameHooks_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Game/Services/CreaturesMgr_G.h"
#include "Game/Services/InGameFX_G.h"
#include "Game/Services/ProGroundMgr_G.h"
#include "Game/Services/TextGameDraw_G.h"
#include "Game/Characters/GuardMove_G.h"
#include "Game/Framework/CameraUser_C.h"
#include "Game/Framework/DialogGroup_G.h"
#include "Game/Framework/LevelManipulator_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/QivraneMove.h"
#include "Game/Characters/WanderingPath_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/Ropes_G.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_FishMove_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Game/Items/Smell_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Game/Interface/InGameCreatures_G.h"
#include "Game/Missions/Volumes/VolumeDelayedStartMove_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Interface/PermanentDraw.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/VibrationManager_C.h"
#include "Game/Services/PersoLight_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/Game_SoundMgr.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Framework/GameMovers_G.h"
#include "Game/Items/IT_COLLECTMove_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/IT_BallMove_G.h"
#include "Game/Physics/IT_DYNOBJMove_G.h"
#include "Game/Items/LinkedThrownMove_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Framework/RtcScripted_G.h"
#include "Game/Services/MemoryCardManager_C.h"

namespace {
// Keeps the game's creatable classes in one fixed table and feeds it to the class manager. A row
// ties a class name to its parent's name and to the function that builds an object.
// RegisterGameClassRows passes the rows on in table order and needs gData.ClassMgr to be set
// first. The two index lookups read names and parents straight from the table, so they work
// whether or not registration has taken place.
struct GameClassRow_G {
    // The key under which objects are asked for. It need not be the name of the C++ class that
    // gets built: "CameraUser_Z" builds a CameraUser_C and "BaseInGameDatas_G" an InGameDatas_Z.
    // Renaming a C++ class therefore must not change this text, or data that uses the old name
    // would no longer find its row.
    const char* Name;
    // Plain text and not a link to another row, so it may name a class that comes later in the
    // table, as PlayerMove_G does with FriendsMove_G. Nothing here compares it with the real C++
    // base class, so the two have to be kept in step by hand where they are meant to agree.
    const char* Parent;
    // May be null, as in the PointJump_G row, which then has a name and a parent but no way to
    // build an object. Two rows may share one function: FriendsMove_G and EnemiesMove_G do.
    ClassManager_Z::CreateFn_Z Create;
};

// The position of a row is the index that GetGameClassName and GetGameClassParent take, and also
// its place in registration. GAME_CLASS_COUNT has to follow every added or removed row: with too
// many rows the build stops, but with too few the compiler fills the rest with null names, which
// would then be registered too. A new row should go where its place in the order is right, since
// inserting one shifts the index of all rows after it.
const GameClassRow_G kGameClasses[GAME_CLASS_COUNT] = {
    // The game's free camera stands for the user camera until the game camera has its own.
    {"CameraUser_Z", "Manipulator_Z", &CameraUser_C::NewObject},
    {"PlayerMove_G", "FriendsMove_G", &PlayerMove_G::NewObject},
    {"CreaturesMove_G", "LodMove_Z", &CreaturesMove_G::NewObject},
    {"FriendsMove_G", "CreaturesMove_G", &FriendsMove_G::NewObject},
    {"EnemiesMove_G", "FriendsMove_G", &FriendsMove_G::NewObject},  // builds a FriendsMove_G
    {"CameraMove_G", "CameraEngineZone", &CameraMove_G::NewObject},
    {"PhysicObj_G", "LodMove_Z", &PhysicObj_G::NewObject},
    {"IT_BallMove_G", "PhysicObj_G", &IT_BallMove_G::NewObject},
    {"IT_DYNOBJMove_G", "PhysicObj_G", &IT_DYNOBJMove_G::NewObject},
    {"IT_FishMove_G", "IT_DYNOBJMove_G", &IT_FishMove_G::NewObject},
    {"V_RaftMove", "PhysicObj_G", &V_RaftMove::NewObject},
    {"PhysicWorld_G", "ObjectGame_Z", &PhysicWorld_G::NewObject},
    {"ProGroundMgr_G", "ObjectGame_Z", &ProGroundMgr_G::NewObject},
    {"Game_SoundMgr", "ObjectGame_Z", &Game_SoundMgr::NewObject},
    {"GameParticleMgr_G", "ObjectGame_Z", &GameParticleMgr_G::NewObject},
    {"CreaturesMgr_G", "ObjectGame_Z", &CreaturesMgr_G::NewObject},
    // The in-game interface object is the engine's HUD data under the game's name.
    {"BaseInGameDatas_G", "InGameDatas", &InGameDatas_Z::NewObject},
    {"GlobalInGameDatas_G", "BaseInGameDatas_G", &GlobalInGameDatas_G::NewObject},
    {"InGamePlayer_G", "BaseInGameDatas_G", &InGamePlayer_G::NewObject},
    {"InGameCreatures_G", "InGameDatas", &InGameCreatures_G::NewObject},
    {"MenuManager_G", "BaseInGameDatas_G", &MenuManager_G::NewObject},
    {"LoadingDraw_C", "ManipulatorDraw", &LoadingDraw_C::NewObject},
    {"PermanentDraw", "ManipulatorDraw", &PermanentDraw::NewObject},
    {"TextGameDraw_G", "ManipulatorSceneDraw_Z", &TextGameDraw_G::NewObject},
    {"ActionHelper_G", "ManipulatorSceneDraw_Z", &ActionHelper_G::NewObject},
    {"FootPrints_G", "ManipulatorSceneDraw_Z", &FootPrints_G::NewObject},
    {"Ropes_G", "ManipulatorSceneDraw_Z", &Ropes_G::NewObject},
    {"PointJump_G", "Manipulator_Z", nullptr},
    {"Smell_G", "ManipulatorSceneDraw_Z", &Smell_G::NewObject},
    {"IT_Condition", "Manipulator_Z", &IT_Condition::NewObject},
    {"LiquidFlow_G", "ManipulatorSceneDraw_Z", &LiquidFlow_G::NewObject},
    {"PaddleChecker_G", "Manipulator", &PaddleChecker_G::NewObject},
    {"IT_COLLECTMove_G", "ObjectMove", &IT_COLLECTMove_G::NewObject},
    {"IT_SOURCEENERGYMove_G", "ObjectMove", &IT_SOURCEENERGYMove_G::NewObject},
    {"RtcScripted_G", "RtcPlayer", &RtcScripted_G::NewObject},
    {"MemoryCardManager_C", "Manipulator", &MemoryCardManager_C::NewObject},
    {"VibrationManager_C", "Manipulator", &VibrationManager_C::NewObject},
    {"MusicManager_G", "Manipulator", &MusicManager_G::NewObject},
    {"ThrownMove_G", "PhysicObj_G", &ThrownMove_G::NewObject},
    {"LinkedThrownMove_G", "ThrownMove_G", &LinkedThrownMove_G::NewObject},
    {"ItemMgr_G", "ObjectGame_Z", &ItemMgr_G::NewObject},
    {"EnemyGenerator_G", "ObjectGame_Z", &EnemyGenerator_G::NewObject},
    {"LevelData_G", "BaseObject_Z", &LevelData_G::NewObject},
    {"CharsData_G", "BaseObject_Z", &CharsData_G::NewObject},
    {"LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject},
    {"LogicLevel_G", "BaseObject_Z", &LogicLevel_G::NewObject},
    {"VolumeDelayedStartMove_G", "Manipulator", &VolumeDelayedStartMove_G::NewObject},
    {"IT_CarryingMove", "ObjectThrow_Z", IT_CarryingMove::NewObject},
    {"InGameFX_G", "ManipulatorSceneDraw_Z", &InGameFX_G::NewObject},
    {"PersoLight_G", "Manipulator", &PersoLight_G::NewObject},
    {"CreaturesBoneManip", "Manipulator", &CreaturesBoneManip::NewObject},
    {"IT_BreakMove", "Manipulator", &IT_BreakMove::NewObject},
    {"MissionManager_G", "Manipulator", &MissionManager_G::NewObject},
    {"CreaturesGroupMove_G", "ObjectMove_Z", &CreaturesGroupMove_G::NewObject},
    {"IT_LinkObjMove", "PhysicObj_G", &IT_LinkObjMove::NewObject},
    {"IT_LinkHameconMove", "IT_LinkObjMove", &IT_LinkHameconMove::NewObject},
    {"IT_BallWalkMove_G", "LodMove_Z", &IT_BallWalkMove_G::NewObject},
    {"LevelManipulator_G", "Manipulator", &LevelManipulator_G::NewObject},
    {"WanderingPath_G", "BaseObject_Z", &WanderingPath_G::NewObject},
    {"QivraneMove", "LodMove_Z", &QivraneMove::NewObject},
    {"GuardMove_G", "Manipulator", &GuardMove_G::NewObject},
    {"DialogGroup_G", "BaseObject_Z", &DialogGroup_G::NewObject},
};
}  // namespace

// Row 0 gives "CameraUser_Z"; -1 and GAME_CLASS_COUNT both give null, so a caller can count up
// until null. The text is a literal and stays valid for the whole run.
const char* GetGameClassName(s32 row) { return row >= 0 && row < GAME_CLASS_COUNT ? kGameClasses[row].Name : nullptr; }
// Takes the same index as GetGameClassName: row 1 is PlayerMove_G and gives "FriendsMove_G". Each
// row written in the table has a parent, so null here means the index is out of range and not a
// class without a parent.
const char* GetGameClassParent(s32 row) {
    return row >= 0 && row < GAME_CLASS_COUNT ? kGameClasses[row].Parent : nullptr;
}

// Must be called after the class manager has been stored in gData. An earlier call returns
// silently and is not repeated from here, which leaves all these names unregistered.
void RegisterGameClassRows() {
    ClassManager_Z* reg = gData.ClassMgr;
    if (!reg) return;
    // Runs in table order, so PlayerMove_G is registered two rows before its parent FriendsMove_G,
    // and parents have to be resolved by name after registration rather than during it. A null
    // creation function is passed on like the others, so the row's name and parent are still
    // recorded.
    for (const GameClassRow_G& row : kGameClasses) reg->RegisterClass(row.Name, row.Parent, row.Create);
}
