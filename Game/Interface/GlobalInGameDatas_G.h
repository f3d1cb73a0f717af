// GlobalInGameDatas_G: the shared HUD, the game-wide overlay layer (fades, strips, menu sounds).
// (Least form: the game it serves and its activations; its pages, countdown and info texts come
// with the shared HUD.) Main thread only.
#pragma once

#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"

DECLARE_HDL_Z(GlobalInGameDatas_G, BaseInGameDatas_GHdl);

class GlobalInGameDatas_G : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new GlobalInGameDatas_G; }
    // The automatic play-through tool is active.
    bool IsAutoCompletion() const { return AutoCompletionActive; }
    // The 3D parts of the HUD belong to this game.
    virtual void InitInGame3D(const Game_ZHdl& game) { Game = game; }
    // The game became active.
    virtual void GameActivated() { ++Activations; }
    Game_ZHdl Game;
    // Set once the front-end menu was started from the menu level.
    u8 MenuStarted = 0;
    s32 Activations = 0;
};
