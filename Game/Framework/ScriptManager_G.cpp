// The game script manager's life cycle and frame: construction, Init, Update, marking, shut-down.
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Items/LevelObjects_G.h"
#include "Game/Items/IT_COLLECTMove_G.h"

#include <cstdlib>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameScriptClasses_G.h"
#include "Game/Interface/PermanentDraw.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/TextGameDraw_G.h"

namespace {
// The bone names the creatures' skeletons are searched by, ids 70 up.
const char* const kBoneNames[] = {"SPINE",        "SPINE1",       "SPINE2",       "SPINE3",     "LEFTSHOULDER",
                                  "LEFTARM",      "LEFTFOREARM",  "LEFTHAND",     "RIGHTSHOULDER",
                                  "RIGHTARM",     "RIGHTFOREARM", "RIGHTHAND",    "NECK",       "HEAD",
                                  "LEFTUPLEG",    "LEFTLEG",      "LEFTFOOT",     "LEFTTOEBASE", "RIGHTUPLEG",
                                  "RIGHTLEG",     "RIGHTFOOT",    "RIGHTTOEBASE", "TONGUE",     "HOOK",
                                  "PELVIS",       "TAIL5",        "SCALE_CONTROL"};
constexpr s32 kFirstBoneId = 70;
// The material names the characters' clothes and props are recoloured by, ids 6 up.
const char* const kMaterialNames[] = {"CLOTHE1", "CLOTHE2", "CLOTHE3", "CLOTHE4", "CLOTHE5", "BOMBE", "BALLON"};
constexpr s32 kFirstMaterialId = 6;
// The level-wide scene managers, in the order they are made and kept.
const char* const kSceneManagers[] = {"TextGameDraw_G", "ActionHelper_G", "FootPrints_G", "Ropes_G",
                                      "Smell_G",        "LiquidFlow_G",   "IT_Condition", "WanderingPath_G",
                                      "PointJump_G",    "InGameFX_G",     "PersoLight_G"};
static_assert(sizeof(kBoneNames) / sizeof(kBoneNames[0]) == 27);
}  // namespace

ScriptManager_G* ScriptManager_G::Get() { return dynamic_cast<ScriptManager_G*>(gData.ScriptMgr); }

namespace {
// The world the physics reaches through GetCurrentPhysicsWorldPtr: the one this manager made.
const BaseObject_ZHdl* ScriptManagerPhysicsWorld() {
    ScriptManager_G* m = ScriptManager_G::Get();
    return m ? &m->PhysicWorld : nullptr;
}
}  // namespace

ScriptManager_G::ScriptManager_G() {
    PhysicWorld_G::WorldHandleHook = &ScriptManagerPhysicsWorld;
    PlayerSave.Reset();
    RegisterExternalScriptCommands();
    RegisterDebugCommands();
    EffectOmni = BaseObject_ZHdl();
    EffectOmniNode = Node_ZHdl();
    DebugTools = 0;
    NextMovie.Empty();
}

ScriptManager_G::~ScriptManager_G() {
    for (s32 i = 0; i < MultiGames.GetSize(); ++i) delete MultiGames[i];
    for (s32 i = 0; i < Championships.GetSize(); ++i) delete Championships[i];
    MultiGames.Flush();
    Championships.Flush();
    LogicAgents.Flush();
    CollectTexts.Flush();
    CarryingTexts.Flush();
    DialogGroups.Flush();
    LevelDatas.Flush();
    LogicLevels.Flush();
    Characters.Flush();
    MenuLevels.Flush();
    DemoLevels.Flush();
    MenuVideos.Flush();
    if (MenuScript) Z_Free(MenuScript);
    MenuScript = nullptr;
    MenuScriptSize = 0;
}

BaseObject_ZHdl ScriptManager_G::MakeManager(const char* className, bool activate, bool named) {
    if (!gData.ClassMgr) return BaseObject_ZHdl();
    BaseObject_ZHdl made = named ? gData.ClassMgr->NewObject(Name_Z(className), Name_Z(className))
                                 : gData.ClassMgr->NewObject(className);
    if (activate)
        if (Manipulator_Z* m = dynamic_cast<Manipulator_Z*>(made.GetPtr())) m->Activate();
    return made;
}

void ScriptManager_G::Init() {
    ABC_ScriptManager::Init();
    InitGameScriptClasses();

    // The level agent's class comes with the level flow; until then the handle stays null.
    const ABC_AgentHdl level = NewAgent(Name_Z("LevelAgent_G"), nullptr);
    LevelAgent = dynamic_cast<LevelAgent_G*>(level.GetPtr()) ? LevelAgent_GHdl(level) : LevelAgent_GHdl();

    GameMgr.InitConfiguration();
    PlatformPhaseTime = 0.0f;

    if (gData.AnimationMgr) {
        for (s32 i = 0; i < 27; ++i) gData.AnimationMgr->SetNodeId(Name_Z(kBoneNames[i]), kFirstBoneId + i);
        for (s32 i = 0; i < 7; ++i) gData.AnimationMgr->SetMaterialId(Name_Z(kMaterialNames[i]), kFirstMaterialId + i);
    }

    McMgr = MakeManager("MemoryCardManager_C", true, false);
    PaddleMgr = MakeManager("PaddleChecker_G", true, false);
    VibrationMgr = MakeManager("VibrationManager_C", false, false);  // its Init activates it
    MusicMgr = MakeManager("MusicManager_G", true, false);
    LoadingDraw = MakeManager("LoadingDraw_C", false, true);
    PermanentDrawMgr = MakeManager("PermanentDraw", false, true);
    for (s32 i = 0; i < 9; ++i) SceneManagers[i] = MakeManager(kSceneManagers[i], false, false);
    MissionMgr = MakeManager("MissionManager_G", false, false);
    SceneManagers[9] = MakeManager(kSceneManagers[9], false, false);
    SceneManagers[10] = MakeManager(kSceneManagers[10], false, false);

    ResetAdvancement();

    if (gData.MainRdr)
        gData.MainRdr->SetSpecialVisionColor(Vec3f(0.4f, 0.1f, 0.5f), Vec3f(0.4f, 0.4f, 0.4f), Vec3f(1.0f, 1.0f, 0.0f),
                                             Vec3f(1.0f, 1.0f, 0.0f));
}

void ScriptManager_G::Shut() {
    // The level's ropes and jump points go with the scripts (the program closes without removing its games).
    LevelObjects_G::Forget();
    // The games and worlds are deleted by now: a class-wide volume list still holding one is reported and emptied.
    MissionVolumeAgent_G::CheckListEmpty();
    CheckpointVolAgent_G::CheckListEmpty();
    ABC_ScriptManager::Shut();
    ShutGameScriptClasses();
}

void ScriptManager_G::Update(f32 dt) {
    // The disc watch first: a healed disc lets this frame's agents read again.
    PermanentDrawWatchDisc();
    ABC_ScriptManager::Update(dt);
    IT_COLLECTMove_G::factorDone = false;
    if (!Paused) GameMgr.AddTime(dt);
    for (s32 i = 0; i < DialogGroups.GetSize(); ++i) {
        DialogGroup_G* group = DialogGroups[i];
        if (group && group->PauseTimer > 0.0f) group->PauseTimer -= dt;
    }
    if (LevelAgent_G* level = LevelAgent) level->RunningTime += dt;
    UpdatePlatForms(dt);
}

s32 ScriptManager_G::Minimize() {
    // The script pools' wholly free banks go back too, and the scene texts' spare room.
    ABC_ScriptManager::Minimize();
    if (TextGameDraw_G* texts = GetTextGameDraw()) texts->Minimize();
    return 1;
}

void ScriptManager_G::Mark(const BaseObject_ZHdl& handle) {
    if (gData.ClassMgr && handle.IsValid()) gData.ClassMgr->MarkHandles(handle);
}

void ScriptManager_G::MarkHandles() {
    ABC_ScriptManager::MarkHandles();
    for (s32 i = 0; i < LogicAgents.GetSize(); ++i) Mark(LogicAgents[i]);
    for (s32 i = 0; i < DialogGroups.GetSize(); ++i) Mark(DialogGroups[i]);
    Mark(LevelAgent);
    Mark(InGameDatas);
    Mark(McMgr);
    Mark(PaddleMgr);
    Mark(VibrationMgr);
    Mark(LoadingDraw);
    Mark(PermanentDrawMgr);
    for (const BaseObject_ZHdl& m : SceneManagers) Mark(m);
    Mark(MissionMgr);
    Mark(MusicMgr);
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i) Mark(LevelDatas[i]);
    for (s32 i = 0; i < LogicLevels.GetSize(); ++i) Mark(LogicLevels[i]);
    for (s32 i = 0; i < Characters.GetSize(); ++i) Mark(Characters[i]);
    Mark(EffectOmni);
    Mark(EffectOmniNode);
    Mark(PhysicWorld);
    LevelObjects_G::Mark();
}

void ScriptManager_G::GameSet(const Game_ZHdl& game) {
    // The level before went with its handles checked: nothing of it may still be listed.
    CheckLevelObjectListsAfterRemoval();
    CreateOmniForFX(game);
    if (gData.ClassMgr) PhysicWorld = gData.ClassMgr->NewObject(Name_Z("PhysicWorld_G"), Name_Z("PhysicWorld_G"));
    // The world's fog is the camera fog's: each camera's fog controller picks it (CamFog_C::SetGame).
}
