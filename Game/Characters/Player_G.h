// Player_G: the script agent of a character a person controls (and of the computer-played seats of
// the multiplayer games): player index, viewport, pad and its input context, the damage entry
// point, the looping-sound stop, the four behaviours and the class-wide list of registered
// players. The playable character classes (PlayableClasses_G.h) only change its answers.
// PlayerMove_G is its mover. The game's services above this layer (player count, health record,
// logic agent, rumble, debug flags) are reached through gPlayerHooks, which the game installs.
//
// Code by concern: Player_G.cpp (life cycle, list, registration, pad), PlayerDamage_G.cpp
// (impacts, pick-up rule, sounds), PlayerBehaviors_G.cpp (the behaviours). Main thread only.
#pragma once

#include "Game/Characters/Friends_G.h"

DECLARE_HDL_Z(Player_G, Friends_GHdl);

class Player_G;
struct MenuParams;

// The game's services a player uses; a null entry is a game without that service.
struct PlayerHooks_G {
    // Players in the game (null: 1).
    s32 (*GetNbPlayer)() = nullptr;
    // The shared health record: current and maximum, and the loss (never below 0).
    s32 (*GetHealth)() = nullptr;
    s32 (*GetHealthMax)() = nullptr;
    void (*DecreaseHealth)(s32 amount) = nullptr;
    // The debug switch that makes the player take no impact.
    bool (*IsInvincible)() = nullptr;
    // The level has frozen player interactions.
    bool (*InteractionsFrozen)() = nullptr;
    // The movement asks for a group dialog.
    void (*WantGroupDialog)(Player_G* player, const char* dialog) = nullptr;
    // The game's logic agent (null: none).
    Agent_Z* (*GetLogicAgent)(Player_G* player) = nullptr;
    // Stops the rumble of a player.
    void (*StopVibration)(s32 player) = nullptr;
    // The input action map's gameplay context template (null or -1: none).
    s32 (*GetGameplayContext)() = nullptr;
    // The shared interface layer fades to black.
    bool (*IsFadingToBlack)() = nullptr;
    // The logic agent opens the menu for the player (its PauseGame).
    void (*PauseGame)(Agent_Z* logic, s32 playerId, s32 menu, MenuParams* params) = nullptr;
    // The level's smell trail off at once.
    void (*DisableSmell)() = nullptr;
    // The main player (null: none).
    Player_G* (*GetMainPlayer)() = nullptr;
    // The shared interface layer fades in from black and takes its cinema strips off.
    void (*FadeInForText)() = nullptr;
    // The text box's parameters {0, 397, info, -1} (the menu manager's record), made and kept by
    // the game; null: no menu record.
    MenuParams* (*TextBoxParams)(s32 info) = nullptr;
    // The companion apparition: available, and switched on.
    bool (*IsQivraneAvailable)() = nullptr;
    void (*ActivateQivrane)() = nullptr;
    // The current level's name ("" when none).
    const char* (*LevelName)() = nullptr;
    // The walking ball's agent under the player, when it rides one (null: none).
    Agent_Z* (*GetBallAgent)(Player_G* player) = nullptr;
    // The pad checker's table: its pads by player index, count entries (null: no pad checker).
    const s32* (*GetPadTable)(s32& count) = nullptr;
    // The level agent and the mission manager learn of a player that joined its game.
    void (*RegisterPlayer)(Player_G* player) = nullptr;
    // The player's HUD (the in-game interface's per-player pages): made for the player in its game
    // (owner, player id and game given, its shared resources found); shown or hidden with its
    // windows and switches; put on a viewport (-1: none); its pages worked out; reset; its life
    // page touched. Null: no HUD.
    BaseObject_ZHdl (*MakeHud)(Player_G* player, const Game_ZHdl& game) = nullptr;
    void (*ShowHud)(BaseObject_Z* hud, bool show) = nullptr;
    void (*SetHudViewport)(BaseObject_Z* hud, s32 viewport) = nullptr;
    void (*UpdateHudPages)(BaseObject_Z* hud) = nullptr;
    void (*ResetHud)(BaseObject_Z* hud) = nullptr;
    void (*TouchHudLife)(BaseObject_Z* hud) = nullptr;
};
extern PlayerHooks_G gPlayerHooks;

// The messages and flags of the player's behaviours.
constexpr int PLAYER_MSG_WARP_A = 169;
constexpr int PLAYER_MSG_WARP_B = 170;
constexpr int PLAYER_MSG_WARP_C = 171;
constexpr int PLAYER_MSG_CLOTHE = 212;
constexpr int PLAYER_MSG_ANIM_EVENT = 215;
constexpr int PLAYER_MSG_HIT = 29;
constexpr f32 PLAYER_MSG_DEFAULT_PARAM = -1612.0f;
constexpr u32 PLAYER_EVENT_ANIM = 0x100;
// Script flags a player clears and sets, its agent flag.
constexpr u32 PLAYER_SCRIPT_FLAGS_CLEARED = 0x1 | 0x4;
constexpr u32 PLAYER_SCRIPT_FLAGS_SET = 0x100 | 0x400;

class Player_G : public Friends_G {
public:
    ABC_AGENT_CATEGORIES(Player_G, Friends_G)

    static BaseObject_Z* NewObject() { return new Player_G; }
    // The friend's classes, then the four behaviours declared.
    static void InitClass();
    // Frees the class-wide list (the game's shutdown, before the engine heap closes).
    static void FreeInstances();
    Player_G();
    ~Player_G() override;

    // ---- life cycle ----
    // The friend's Init, the "PlayerMove_G" mover, Start, the raft-bonus times cleared.
    void Init() override;
    void Reset() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // Category 0 on, the raft controls thawed.
    void Start();
    void ResetDefaultBehaviors() { DeactivateAllBehaviors(); }

    // ---- answers ----
    bool IsPlayer() override { return true; }
    bool HasBoneManipulator() override { return true; }
    s32 GetAnimationWait() override { return 1; }
    // Tuning parameters 108, 107 and 40 of the character's block.
    f32 GetRunAnimSpeed() override { return GetParameter(108); }
    f32 GetParameterSPEED() override { return GetParameter(107); }
    f32 GetPersoHeight() override { return GetParameter(40); }
    int GetCollisionMessageIn(int& msg) override {
        msg = 105;
        return 1;
    }
    int GetCollisionMessageOut(int& msg) override {
        msg = 106;
        return 1;
    }
    // The character's name text key.
    virtual const char* namePerso() { return "NAME"; }
    // The computer drives the player (multiplayer bots; tests may force it).
    virtual bool IsIAControlled() const { return IAControlled; }
    void SetIAControlled(bool on) { IAControlled = on; }

    // ---- ids ----
    void SetPlayerId(s32 id) override { PlayerId = id; }
    s32 GetPlayerId() const { return PlayerId; }
    void SetTeamId(s32) {}
    void SetViewportId(s32 id) { ViewportId = id; }
    s32 GetViewportId() const { return ViewportId; }

    // ---- pad ----
    // Binds the player's pad to a new gameplay input context: pad 0 without a pad filter for a
    // computer-played character, its own pad otherwise. A held context stays when the pad is
    // negative or the computer plays.
    void SetActionContext();
    // The input context this player holds, -1 when none.
    s32 GetActionContext() const { return ActionContext; }
    // The physical pad of the player: the pad checker's entry for its id; -1 when none, or for an
    // id outside the table (reported once). Without a pad checker, the pad set by SetPlayerPad.
    s32 GetPlayerPad() const;
    void SetPlayerPad(s32 pad) { Pad = pad; }
    // The character's height above the ground under it, measured each frame; 0 over water.
    f32 GetHeightAboveGround() const { return HeightAboveGround; }
    void SetHeightAboveGround(f32 h) { HeightAboveGround = h; }
    // The player's own start when its game is first activated: the start pose captured, the HUD's
    // pages worked out again.
    virtual void ActivateGame();
    // Hides or shows the player's own HUD parts around a pause.
    virtual void HidePlayerInterface();
    virtual void ShowPlayerInterface();
    // The HUD on the player's viewport, or off every viewport while the node is hidden.
    void ActivatePlayerInterface();
    void UpdateNeedToBeDrawn();
    bool MarkHandles() override;
    void Suspend() override;
    void Restore() override;
    // The player's HUD (null before it registers with a game).
    BaseObject_Z* GetHud() const { return Hud.GetPtr(); }
    // Set to 5 when a pause ends, so the pause menu is not asked for again at once.
    s32 PauseMenuGuard = 0;

    // ---- menus (PlayerDamage_G.cpp) ----
    // Menu types: pause, objectives, text box.
    static constexpr s32 MENU_PAUSE = 2, MENU_OBJECTIVES = 12, MENU_TEXTBOX = 7;
    // Opens a menu through the logic agent: nothing without a viewport or while paused; no menu
    // while fading to black or without a ready logic agent (flag 0x20), the looping sounds still
    // stop. An open menu locks the pad for 5 commands and switches the smell trail off.
    void CallMenuPause(s32 menu, MenuParams* params);
    // The end-of-action text box for the main player; the companion on outside "DREAM" levels.
    void AddTextInfos(s32, s32 info);

    // ---- damage and sounds (PlayerDamage_G.cpp) ----
    // 1 when the player lost amount health; 0 when ignored (several players, the kitchen boy,
    // invincible, interactions frozen, no health record).
    s32 SetImpact(s32 amount);
    // True at full health for the three life items.
    bool CantPickUpObject(const Name_Z& item) const;
    // Sounds 91, 93, 92, 47, 42 to 46, 3, 35, 96 and 8, in that order.
    void StopLoopingSounds();

    // ---- behaviours (PlayerBehaviors_G.cpp) ----
    ABC_BEHAVIOR_DECL(CheckWarpColor);
    ABC_BEHAVIOR_DECL(CheckSoundClothe);
    ABC_BEHAVIOR_DECL(CheckAnimEvent);
    ABC_BEHAVIOR_DECL(CheckHit);
    // The actions, callable alone.
    void ForwardWarpMessages();
    void AnimEventReached();
    void HitReceived();

    // ---- class-wide list ----
    static u32 GetAgentCount() { return instances.GetSize(); }
    static Player_G* GetIndAgent(u32 i) { return i < instances.GetSize() ? instances[i] : nullptr; }
    void AddToPlayerList();
    void RemoveFromPlayerList();
    static DynPtrArray_Z<Player_G*, 8, 4> instances;

    // ---- fields ----
    BaseObject_ZHdl Hud;
    Vec3f StartPos{0, 0, 0};
    Quat StartRot{1, 0, 0, 0};
    s32 ViewportId = 0;
    f32 RunSpeedFactor = 1.0f;
    f32 MagnetRaftTime = 0.0f, InvertRaftTime = 0.0f, SpeedRaftTime = 0.0f;
    s32 InputLockFrames = 0;
    u8 RaftControlsFrozen = 0;
    // The checkpoint the player returns to.
    Vec3f CheckPointPos{0, 0, 0};
    Quat CheckPointRot{1, 0, 0, 0};
    // Countdowns of the player (input lock, invulnerability, respawn), seconds or frames.
    f32 Countdowns[3] = {};

protected:
    // Captures the start pose from the node.
    void CaptureStart();

private:
    s32 Pad = -1;
    f32 HeightAboveGround = 0.0f;
    s32 PlayerId = 0;
    bool IAControlled = false;
    bool CameraIdReported = false;
    mutable bool PadIdReported = false;
};

// The player's mover.
class PlayerMove_G : public FriendsMove_G {
public:
    static BaseObject_Z* NewObject() { return new PlayerMove_G; }
    // The player touches the collectables in the sphere. (The collectables come with the items;
    // the touches are counted.)
    void CollisionCollectable(SeadZone_Z& zone, const Sphere_Z& sphere) {
        (void)zone, (void)sphere;
        ++CollectableTouches;
    }
    s32 CollectableTouches = 0;
    // The after-catch immunity: set when a catch lets the hero go, cleared by WAIT on firm ground.
    u8 CatchImmune = 0;
};
