// GameManager_Z: the list of running games, the split screen they share and the four player
// viewports' camera manipulators (gGlobals.GameMgr, from start-up to shut-down). Game indices outside
// the list are ignored. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CameraManips_Z.h"

class Viewport_Z;

// Registers the game manager's console commands (with the global commands).
void RegisterGameMgrCommand();
// Registers the four sub-level commands.
void RegisterGameCommand();

class GameManager_Z {
public:
    static constexpr s32 NbPlayerVp = 4;

    // Creates the occluder, streamer and (inactive) user camera of each player viewport.
    GameManager_Z();
    virtual ~GameManager_Z() = default;
    // Nothing while paused; otherwise the materials, then every game.
    virtual void Update(f32 dt);
    // Marks the games and the camera manipulators (a collection's marking).
    virtual void MarkHandles();

    // Nothing when the world already has a game.
    void AddGame(const World_ZHdl& world, const char* name, s32 nbPlayers, bool mono, Name_Z cameraClass);
    void RemoveGame(s32 index, bool checkHandles);
    void RemoveGame(const World_ZHdl& world, bool checkHandles);
    // nbVp -1 keeps the game's viewport count; refused (the game stays as it was) when the viewports
    // would exceed the four player viewports.
    bool ActivateGame(s32 index, s32 nbVp);
    void DeactivateGame(s32 index);
    void ResetGame(s32 index);
    s32 GetGameId(const Game_ZHdl& game) const;
    s32 GetGameIdByWorld(const World_ZHdl& world) const;
    s32 GetGameFromViewPort(s32 vp) const;
    bool IsGamePlayer(const World_ZHdl& world, s32 player, s32& index) const;
    // The game of that index, null outside the list or when it is gone.
    Game_Z* GetGame(s32 index) const;
    s32 GetNbGames() const { return Games.GetSize(); }

    void SetRtc(s32 game, s32 count);
    void SetRtc(s32 game, s32 slot, const Rtc_ZHdl& rtc, Name_Z className);
    void StartRtc(s32 game, s32 slot, s32 vp);
    void ShutRtc(s32 game, s32 slot);

    // The debug overlay (debug flag 0x8): player positions and camera clip planes.
    virtual void DebugDisplay(Viewport_Z* viewport);

    CameraUser_ZHdl UserCamera[NbPlayerVp];
    // Whether the free user camera of each player viewport is on.
    bool UserCameraOn[NbPlayerVp] = {};
    DynArray_Z<Game_ZHdl, 8, 1, 1, 4> Games;
    CameraOccluder_ZHdl Occluder[NbPlayerVp];
    CameraStream_ZHdl Streamer[NbPlayerVp];
    bool Paused = false;
};
