// ScriptManager_G: the game's script manager; it owns the level flow and the game manager (the input
// action map, the options, the text remaps).
#pragma once

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Game/Services/HVBGameMgr_G.h"

class ScriptManager_G : public ABC_ScriptManager {
public:
    ScriptManager_G();
    // The engine's script classes, then the game's.
    void Init() override;
    // The game's script classes' tables, then the engine's.
    void Shut() override;
    void Update(f32 dt) override;
    s32 Minimize() override { return ABC_ScriptManager::Minimize(); }
    // Script messages stay plain numbers: no symbol header is read.
    void ReadEnumFromFiles() override {}
    // A game set on a level's world fogs the level with the world's first fog box: the world's fog
    // override, which the world draw hands to every draw for the fog's range.
    void GameSet(const Game_ZHdl& game) override;

    HVBGameMgr_G* GetHVBGameMgr() { return &GameMgr; }

private:
    HVBGameMgr_G GameMgr;
};
