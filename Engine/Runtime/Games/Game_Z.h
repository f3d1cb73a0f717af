// Game_Z: one loaded world bound to its players, cameras, viewports, object containers, script
// agents, cutscene slots and sub-levels. Created, activated and removed by the game manager;
// driven by the game-manager console commands. Main thread only.
//
// The viewports a game owns are kept in its objects container (first viewport, -1 when off
// screen, and viewport count); the world and every declared object game carry copies.
#pragma once

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Agents/ObjectsGameClip_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/World/World_Z.h"

// Receiver masks of SendMessage and FlushMessage.
constexpr u32 GAME_MSG_PLAYERS = 1;
constexpr u32 GAME_MSG_CAMERAS = 2;
constexpr u32 GAME_MSG_RTC = 4;
constexpr u32 GAME_MSG_AGENTS = 8;
// The value of the activation, deactivation and reset messages.
constexpr f32 GAME_MSG_VALUE = -1612.0f;
constexpr int MSG_GAME_ACTIVATED = 94, MSG_GAME_DEACTIVATED = 95, MSG_GAME_RESET = 96;
constexpr int MSG_SUBLEVEL_ADDED = 97, MSG_SUBDATA_ADDED = 99, MSG_RTC_STARTED = 43;

class Game_Z : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Game_Z; }
    ~Game_Z() override = default;

    void Init() override;
    // Stores the world and the name (cut at 255 characters), hands the game to its containers.
    void SetGameWorld(const World_ZHdl& world, const char* name);
    // Sets up the players' cameras, once per game.
    void SetGamePlayerNb(s32 count, bool mono, const Name_Z& cameraClass);
    bool AddGamePlayer(s32 player, const Name_Z& className, s32 team) { return AddGamePlayerUnlocated(player, className, team); }
    // player is 1-based; true when the player was added.
    bool AddGamePlayerUnlocated(s32 player, const Name_Z& className, s32 team);
    bool SetPlayerLocated(s32 slot, s32 player, s32 start);
    bool RemoveGamePlayer(s32 slot, bool checkHandles);
    void ActivatePlayer(s32 slot);
    void DeactivatePlayer(s32 slot);
    void Activate(s32 firstVp, s32 nbVp);
    void Deactivate();
    void Suspend();
    void Restore();
    void RestoreVpCamera(s32 vp);
    void SuspendVpCamera(s32 vp);
    void Reset();
    void Update(f32 dt);
    void SetPersoCameraPos(s32 slot);
    s32 GetPlayerId(const Agent_ZHdl& agent);
    bool GetPlayerPos(Vec3f& pos, s32 slot);
    bool MarkHandles() override;

    s32 GetFirstVp() const;
    s32 GetNbVp() const;
    s32 GetNbPlayers() const { return PlayerNb; }

    // Agents (GameAgent_Z.cpp).
    void InitAgent(Node_Z* node, bool sons, bool brothers);
    void ReleaseAgent(Node_Z* node, bool sons, bool brothers);
    bool CreateAgentForNode(Node_Z* node, Name_Z className);
    Agent_ZHdl CreateAgentForSystemObject(const Name_Z& name, Name_Z className, Node_ZHdl parent, u32 setFlags, u32 clearFlags);
    void DeleteAgentOfSystemObject(const Agent_ZHdl& agent);
    void DeclareOtherAgent(const Agent_ZHdl& agent);
    bool UnRegisterFromGame(Agent_ZHdl agent);
    void SendMessage(u32 mask, const BaseObject_ZHdl& sender, int message, f32 value);
    void SendMessage(u32 mask, int message, f32 value) { SendMessage(mask, GetHandle(), message, value); }
    void FlushMessage(u32 mask, int message);
    void DeclarePlayerManipulators(s32 slot, const PlayAnim_ZHdl& anim, const LodMove_ZHdl& move);
    void DeclareObjectManipulator(const ObjectMove_ZHdl& m);
    void UnDeclareObjectManipulator(const ObjectMove_ZHdl& m);
    void DeclareNodeManipulator(const Node_ZHdl& n);
    void UnDeclareNodeManipulator(const Node_ZHdl& n);
    void DeclareSkelManipulator(const PlayAnim_ZHdl& a);
    void UnDeclareSkelManipulator(const PlayAnim_ZHdl& a);
    void DeclareParticlesManipulator(const PlayParticles_ZHdl& p);
    void UnDeclareParticlesManipulator(const PlayParticles_ZHdl& p);
    void DeclareObjectGame(const ObjectGame_ZHdl& og);

    // Sub-levels and stream requests (GameSubLevel_Z.cpp).
    s32 GetSubId(s32 id, s32 kind);
    void AddSubLevel(const SubWorld_ZHdl& subWorld, s32 id);
    s32 GetSubLevelId(const Vec3f& pos, DynArray_Z<s32, 32, 0, 0, 4>& indices, DynArray_Z<s32, 32, 0, 0, 4>& ids, bool);
    void Stream(const Vec3f& pos, Agent_ZHdl agent, int message);

    // Cutscenes (GameRtc_Z.cpp). Slots outside the array act as empty slots.
    void SetRtcCount(s32 count);
    s32 GetRtcCount() const { return RtcAgents.GetSize(); }
    void SetRtc(s32 slot, const Rtc_ZHdl& rtc, const Name_Z& className);
    void StartRtc(s32 slot, s32 vp);
    void ShutRtc(s32 slot);
    bool IsRtcActive(s32 slot);
    bool TryToSuspend() { return !IsRtcActive(-1); }

    // Appended to the names of the start nodes (cut at 255 characters).
    static void SetAddStartBaseName(const char* text);
    static String_Z<256> m_AddStartBaseName;

    World_ZHdl World;
    Node_ZHdl SubRoot;
    String_Z<256> Name;
    DynArray_Z<CameraAgent_ZHdl, 8, 1, 1, 4> CameraAgents;
    DynArray_Z<LodMove_ZHdl, 32, 1, 1, 4> PlayerMoves;
    DynArray_Z<LodAgent_ZHdl, 8, 1, 1, 4> PlayerAgents;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> CameraNodes;
    ObjectsGame_ZHdl Objects;
    DynArray_Z<ObjectGame_ZHdl, 16, 1, 1, 4> ObjectGames;
    DynArray_Z<Agent_ZHdl, 100, 1, 1, 4> Agents;
    DynArray_Z<RtcAgent_ZHdl, 8, 1, 1, 4> RtcAgents;
    s32 PlayerNb = 0;
    bool Registering = false;
    s32 BatchStart = 0;
    s32 Depth = 0;
    Agent_ZHdl StreamAgent;
    s32 StreamMessage = 0;
    Vec3f StreamPos{0, 0, 0};

private:
    World_Z* GetWorld() const { return World; }
    // The viewports in the container, the declared object games and the world.
    void SetViewports(s32 first, s32 nb, bool worldToo);
    void ActivateContainers(bool on);
};
