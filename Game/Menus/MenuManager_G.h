// MenuManager_G: the menu manager of a game (its dialogs and buttons). (Least form: the hook the
// level manipulator calls at the end of a video; the menus come with their subsystem.) Main thread
// only.
#pragma once

#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Interface/GlobalInGameDatas_G.h"

DECLARE_HDL_Z(MenuManager_G, BaseInGameDatas_GHdl);

class MenuManager_G : public BaseInGameDatas_G {
public:
    // A video the menus asked for has ended.
    virtual void MovieEnded() {}
    // Once the shared resources are loaded: finds its pages.
    virtual void InitAfterSharedLoad() {}
    Game_ZHdl Game;  // the game whose menus it runs
};
