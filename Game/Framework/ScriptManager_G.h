// ScriptManager_G: the game's script manager, the one object through which the game reaches the
// level. It runs the agents of every game (its base), and owns the game manager (the input action
// map, the options, the text remaps), the levels, logic levels and characters the game-definition
// script declares, the level-wide managers made by Init, the per-game managers, the logic agent of
// each game, the dialogue groups and the player's health and lives.
//
// One instance, in gData's script-manager slot (made by the game's start-up hook, deleted by the
// program's close); game code reaches it through ScriptManager_G::Get. Objects it holds are kept by
// handle and marked by MarkHandles; a manager whose class is not built yet is a null handle that
// every use skips. Lookups answer null, a null handle or -1 when nothing matches, also for an index
// outside their list. Main thread only.
#pragma once

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Game/Framework/ArrayLang.h"
#include "Game/Framework/BriefData.h"
#include "Game/Framework/DialogGroup_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Extras/MultiGameRecord_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/UnLockEvents_G.h"

class Player_G;
class ReadCursor_Z;
class MissionManager_G;
class MusicManager_G;
class LoadingDraw_C;
class PaddleChecker_G;
class VibrationManager_C;
class PersoLight_G;
class TextGameDraw_G;
class EnemyGenerator_G;

// The player's health, maximum health (at most 8) and lives; saved with the profile.
class PlayerSaveStruct_G {
public:
    static constexpr s32 MaxHealthCap = 8;
    // The bytes the record takes in the save: three big-endian 32-bit words.
    static constexpr s32 SaveSize = 12;

    PlayerSaveStruct_G() { Reset(); }
    void Reset() { Health = 3, HealthMax = 3, Lives = 5; }
    void IncreaseHealth(s32 n);
    bool IsPlayerFullHealth() const { return Health >= HealthMax; }
    void SetHealthMax(s32 n);
    void IncreaseHealthMax(s32 n) { SetHealthMax(HealthMax + n); }
    // True when the player is left with no health (health is then 0).
    bool DecreaseHealth(s32 n);
    // A life lost: health back to the maximum, and the mission manager told.
    void DecreaseLife(s32 n);
    bool IsPlayerDead() const { return Health <= 0; }

    // Field by field, in the save's big-endian order.
    void Write(u8 out[SaveSize]) const;
    // False (nothing changed) when the cursor holds fewer than 12 bytes.
    bool Read(ReadCursor_Z& cursor);

    s32 Health;
    s32 HealthMax;
    s32 Lives;
};

// A clone class of a collectable or carried class, and whether its first-time text was shown.
struct CloneClassTextInfo {
    Name_Z ClassName;
    u8 Shown = 0;
};
using CloneClassTextList = DynArray_Z<CloneClassTextInfo, 2, 0, 0, 4>;

// One entry of the video menu: a video name.
struct VideoMenu_G {
    char Name[16];
};

class WanderingPath_G;
class ScriptManager_G : public ABC_ScriptManager {
public:
    // The game script manager in gData's slot, null when the slot holds none (or another class).
    static ScriptManager_G* Get();

    ScriptManager_G();
    ~ScriptManager_G() override;

    // Life cycle and frame.
    void Init() override;
    void Shut() override;
    void MarkHandles() override;
    void Update(f32 dt) override;
    s32 Minimize() override;
    // Script messages stay plain numbers: no symbol header is read.
    void ReadEnumFromFiles() override {}
    // A game set on a level's world fogs the level with the world's first fog box: the world's fog
    // override, which the world draw hands to every draw for the fog's range.
    void GameSet(const Game_ZHdl& game) override;
    // The engine's other hooks: a game's agents exist, it starts, restarts or goes; a world's
    // independent resources changed; a streamed tree came or goes; a key-frame message arrived.
    void GameAgentSet(const Game_ZHdl& game) override;
    // The trace's placement lines: each agent given its game, and what an activated game read.
    void AgentRegistered(const Agent_Z& agent) override;
    void TracePlacement(const Game_ZHdl& game);
    // Once a removed game's objects are collected (the level flow checks the handles after it, and
    // the next game's GameSet calls this): the items' and trigger volumes' class-wide lists keep
    // nothing of a game no longer live; stale entries are reported in one line and dropped.
    void CheckLevelObjectListsAfterRemoval();
    void ActivateGame(const Game_ZHdl& game) override;
    void GameReseted(const Game_ZHdl& game) override;
    void RemoveGame(const Game_ZHdl& game) override;
    void UpdateIndependentResources(const World_ZHdl& world) override;
    void StreamDone(const Game_ZHdl& game, const Node_ZHdl& node) override;
    void StreamDone(const Game_ZHdl& game, s32 index) override { (void)game, (void)index; }
    void StreamRemoving(const Game_ZHdl& game, const Node_ZHdl& node) override;
    void InterpKeyframeMsg(const RegMessage_Z& msg) override;
    // Flags the nodes below node (not node itself) whose user-define has a "VISION" line; with
    // removing nothing changes. The walk's stack is kept between calls and grows as needed.
    void ParseHierarchy(const Node_ZHdl& node, bool removing);
    void CreateOmniForFX(const Game_ZHdl& game);
    void DeleteOmniForFX() { EffectOmniNode = Node_ZHdl(); }
    // Keeps the synchronised platforms' phase within their animation's length.
    void UpdatePlatForms(f32 dt);
    // The node of a character or of the level by name, for the cutscene scripts; null when none.
    Node_ZHdl RetrieveNode(const Name_Z& name) const;

    // Accessors.
    HVBGameMgr_G* GetHVBGameMgr() { return &GameMgr; }
    const LevelAgent_GHdl& GetLevelAgent() const { return LevelAgent; }
    BaseObject_ZHdl* GetMcMgr() { return &McMgr; }
    const BaseObject_ZHdl& GetPaddleMgr() const { return PaddleMgr; }
    const BaseObject_ZHdl& GetMusicMgr() const { return MusicMgr; }
    const BaseObject_ZHdl& GetVibrationMgr() const { return VibrationMgr; }
    const BaseObject_ZHdl& GetLoadingDraw() const { return LoadingDraw; }
    const BaseObject_ZHdl& GetPermanentDraw() const { return PermanentDrawMgr; }
    // Level-wide scene manager i (the order of Init), a null handle out of range.
    BaseObject_ZHdl GetSceneManager(s32 i) const { return i >= 0 && i < 11 ? SceneManagers[i] : BaseObject_ZHdl(); }
    ArrayLang* GetArrayLang() { return &Langs; }
    BriefData* GetBriefData() { return &Briefs; }
    GlobalInGameDatas_GHdl* GetInGameDatas() { return &InGameDatas; }
    BaseObject_ZHdl* GetMissionManager() { return &MissionMgr; }
    // The managers as their classes; null when there is none (or of another class).
    MissionManager_G* GetMissionManagerPtr() const;
    MusicManager_G* GetMusicManager() const;
    LoadingDraw_C* GetLoadingScreen() const;
    PaddleChecker_G* GetPaddleChecker() const;
    VibrationManager_C* GetVibrationManager() const;
    PersoLight_G* GetPersoLight() const;
    TextGameDraw_G* GetTextGameDraw() const;
    // The level's wandering network (null until its class is registered).
    WanderingPath_G* GetWanderingPath() const;
    // The current enemy generator (the last game's).
    EnemyGenerator_G* GetEnemyGenerator() const;
    LevelData_GHdl GetCurrentLevelData() const { return CurrentLevelData; }
    void SetCurrentLevelData(const LevelData_GHdl& level) { CurrentLevelData = level; }
    PlayerSaveStruct_G& GetPlayerSave() { return PlayerSave; }
    void IncreaseHealthMax(s32 n) { PlayerSave.IncreaseHealthMax(n); }
    u32 GetUnlockedAbilities() const { return UnlockedAbilities; }
    // The ability mask is not saved: a load clears it and the unlock rules build it again.
    void SetUnlockedAbilities(u32 mask) { UnlockedAbilities = mask; }
    UnLockEvents_G& GetUnLockEvents() { return UnLockEvents; }
    CloneClassTextList& GetCollectTexts() { return CollectTexts; }
    CloneClassTextList& GetCarryingTexts() { return CarryingTexts; }

    // Players and agents.
    s32 GetNbPlayer() const;
    Player_G* GetMainPlayer(s32 i) const;
    void AddLogicAgent(const LogicAgent_GHdl& agent, const Game_ZHdl& game);
    void RemoveLogicAgent(const Game_ZHdl& game);
    LogicAgent_GHdl GetLogicAgent(const Game_ZHdl& game) const;
    LogicAgent_GHdl GetGameLogicAgent() const;
    Agent_ZHdl GetQivraneAgent() const;
    // The mover of the ghost chef agent; a null handle without one.
    BaseObject_ZHdl GetQivraneMove() const;
    RtcAgent_ZHdl GetRtcScriptAgent(s32 n) const;
    s32 GetNbLogicAgents() const { return LogicAgents.GetSize(); }

    // Levels, logic levels, characters, missions.
    LevelData_GHdl AddLevelData();
    LogicLevel_GHdl AddLogicLevel();
    CharsData_GHdl AddCharacter();
    LevelData_GHdl GetLevelData(const char* name) const;
    s32 GetNbLevelData() const { return LevelDatas.GetSize(); }
    LevelData_GHdl GetLevelData(s32 i) const;
    s32 GetLevelDataId(const LevelData_GHdl& level) const;
    s32 GetLogicLevelId(const LogicLevel_GHdl& logic) const;
    s32 GetNbLogicLevel() const { return LogicLevels.GetSize(); }
    LogicLevel_GHdl GetLogicLevel(s32 i) const;
    LogicLevel_GHdl GetLogicLevel(const char* name) const;
    LevelData_GHdl GetMenuLevelData(s32 n) const;
    LevelData_GHdl GetLevelDataForMission(const MissionDef_G* mission) const;
    s32 GetLevelDataIdForMission(const MissionDef_G* mission) const;
    LogicLevel_GHdl GetLogicLevelForLevelData(const LevelData_GHdl& level) const;
    LogicLevel_GHdl GetLocalLogicLevel() const;
    LogicLevel_GHdl GetLogicLevelForMission(const MissionDef_G* mission) const;
    LogicLevel_GHdl GetLastLogicLevel(const LogicLevel_GHdl& logic) const;
    LogicLevel_GHdl GetCurrentLogicLevel() const;
    LevelRtc_G* GetLevelRtc(const char* rtc, const char* level) const;
    MissionDef_G* GetMission(const char* level, const char* name) const;
    s32 GetNbCharacter() const { return Characters.GetSize(); }
    CharsData_GHdl GetCharacter(s32 i) const;
    s32 GetIdCharacter(const Name_Z& name) const;
    s32 GetIdCharacter(const char* name) const;
    bool IsCurrentPerso(const char* name) const;
    MultiGameRecord_G* AddMultiGame(const Name_Z& name);
    MultiGameRecord_G* AddChampionship(const Name_Z& name);
    MultiGameRecord_G* GetMultiGame(const Name_Z& name);
    MultiGameRecord_G* GetChampionship(const Name_Z& name);
    bool IsQivraneAvailable() const;

    // Level flow: the running games go at once, the loading of the level is queued as console lines
    // run one a frame. A level, character or line that cannot be queued whole is reported and
    // nothing is queued for it.
    // characters holds playerCount character indices; startBase and rtc may be null.
    void PlayLevel(const char* level, s32 playerCount, const s32* characters, const char* startBase, const char* rtc);
    // False (nothing queued, one report naming the level) when a character index is out of range or
    // a line would not fit the console.
    bool PushCommandToLoadLevel(const LevelData_GHdl& level, s32 playerCount, const s32* characters);
    bool LoadCharacter(s32 index, bool unloadOthers, bool force);
    void ChangePerso(const char* character, const char* startBase);
    void SetLevelObjectsFromSave();
    void RemoveAllMaterialLib(const Name_Z& name, bool deferred);
    void MakeAllLevelsBF(bool charactersOnly, bool skipCharacters, s32 firstLevel);
    void MakeRTCBF(const char* level);
    // True when the character's object library is loaded.
    bool IsCharacterLoaded(s32 index) const;

    // Progress and unlocks.
    void CheckUnlock(bool clearJust);
    void ResetAdvancement();
    void UnlockAll();
    f32 GetLogicAdvancement() const;
    void CloneClassDone();
    void DisplayObjectTextInfo(const Name_Z& className, s32 textId, f32 delay, CloneClassTextList& list);
    static void ResetObjectTextInfo(CloneClassTextList& list);

    // Menu sounds, rumble, dialogues, names.
    void PlayMenuSound(s32 n);
    void StopMenuSound(s32 n);
    void PlayMenuSoundNoRepeat(s32 n);
    // The rumble curve id on the remote of main player `player`, with a priority of 0 to 255.
    void PlayVibration(s32 player, s32 id, f32 priority);
    void StopVibration(s32 player);
    void StopAllVibrations();
    void ActivateVibrations();
    void DeactivateVibrations();
    bool AreVibrationsEnabled() const;
    s32 AddInGameDialog(const Name_Z& name, bool flag, f32 a, f32 b, f32 c, f32 d);
    void AddTTDialog(s32 group, s32 textId);
    s32 GetNbInGameDialog() const { return DialogGroups.GetSize(); }
    DialogGroup_GHdl GetInGameDialog(s32 i) const;
    static bool IsMotPasJoli(const char* name);

    // Menu lists of the game-definition script: levels of the level menu and of the demo menu,
    // videos of the video menu.
    DynArray_Z<LevelMenu_G, 4, 0, 0, 4> MenuLevels;
    DynArray_Z<LevelMenu_G, 4, 0, 0, 4> DemoLevels;
    DynArray_Z<VideoMenu_G, 1, 0, 0, 4> MenuVideos;
    // The championships in declaration order (read by the combined championship).
    s32 GetNbChampionships() const { return Championships.GetSize(); }
    MultiGameRecord_G* GetChampionship(s32 i) const { return i >= 0 && i < Championships.GetSize() ? Championships[i] : nullptr; }
    s32 GetNbMultiGames() const { return MultiGames.GetSize(); }

    // Effect omni light and the node that carries it.
    BaseObject_ZHdl EffectOmni;
    Node_ZHdl EffectOmniNode;
    f32 PlatformPhaseTime = 0.0f;
    // The synchronised platforms' animation length; 0 while no such platform is loaded.
    f32 PlatformAnimLength = 0.0f;
    BaseObject_ZHdl PhysicWorld;
    // The pending subtrees of ParseHierarchy's walk.
    DynArray_Z<Node_Z*, 64, 0, 0, 4> HierarchyStack;
    u8 PreloadRtcSlots = 0;  // the cutscene-preloading slot counter
    u8 DebugTools = 0;       // the menus' debug tools
    // Fast play: the end of a video speeds the game up ("stf 1.5").
    u8 FastPlay = 0;
    String_Z<64> NextMovie;  // played at the next level start; empty for none
    // The per-game managers of the current game, in order: ground, sounds, particles, items,
    // physics, creatures.
    BaseObject_ZHdl GameManagers[6];
    BaseObject_ZHdl EnemyGenerator;
    // The menu script's packed copy (freed by the destructor).
    u8* MenuScript = nullptr;
    u32 MenuScriptSize = 0;

private:
    // Makes a manager by class name (an object name equal to the class name when asked), activates
    // it when asked and it is a manipulator; the handle, null when nothing could be made.
    static BaseObject_ZHdl MakeManager(const char* className, bool activate, bool named);
    static void Mark(const BaseObject_ZHdl& handle);

    HVBGameMgr_G GameMgr;
    DynArray_Z<LogicAgent_GHdl, 8, 0, 0, 4> LogicAgents;
    LevelAgent_GHdl LevelAgent;
    BaseObject_ZHdl McMgr;
    CloneClassTextList CollectTexts;
    CloneClassTextList CarryingTexts;
    BaseObject_ZHdl PaddleMgr;
    BaseObject_ZHdl VibrationMgr;
    BaseObject_ZHdl MusicMgr;
    ArrayLang Langs;
    BriefData Briefs;
    BaseObject_ZHdl LoadingDraw;
    BaseObject_ZHdl PermanentDrawMgr;
    // The level-wide scene managers, in order: text drawer, action helper, footprints, ropes, smell,
    // liquid flow, conditions, wandering paths, jump points, in-game effects, character light.
    BaseObject_ZHdl SceneManagers[11];
    BaseObject_ZHdl MissionMgr;
    GlobalInGameDatas_GHdl InGameDatas;
    DynArray_Z<DialogGroup_GHdl, 4, 0, 0, 4> DialogGroups;
    UnLockEvents_G UnLockEvents;
    DynArray_Z<LevelData_GHdl, 4, 0, 0, 4> LevelDatas;
    DynArray_Z<LogicLevel_GHdl, 4, 0, 0, 4> LogicLevels;
    DynArray_Z<CharsData_GHdl, 4, 0, 0, 4> Characters;
    DynArray_Z<MultiGameRecord_G*, 4, 0, 0, 4> MultiGames;
    DynArray_Z<MultiGameRecord_G*, 4, 0, 0, 4> Championships;
    LevelData_GHdl CurrentLevelData;
    PlayerSaveStruct_G PlayerSave;
    u32 UnlockedAbilities = 0;
    bool VibrationsEnabled = false;

};
