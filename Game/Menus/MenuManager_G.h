// MenuManager_G: the menu manager of a game (its dialogs and buttons). (Least form: the hooks the
// logic agents and the level manipulator call, with the last menu asked for; the menus come with
// their subsystem.) Main thread only.
#pragma once

#include "Engine/Runtime/GameHdl_Z.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Services/MenuParams.h"

DECLARE_HDL_Z(MenuManager_G, BaseInGameDatas_GHdl);

class MenuManager_G : public BaseInGameDatas_G {
public:
    static BaseObject_Z* NewObject() { return new MenuManager_G; }
    // A video the menus asked for has ended.
    virtual void MovieEnded() {}
    // Opens the in-game menu of that type on a viewport (6: the whole screen); params may be null.
    virtual void ActiveInGameMenu(s32 viewport, s32 menuType, const MenuParams* params) {
        MenuViewport = viewport;
        MenuType = menuType;
        Params = params ? *params : MenuParams{};
        ++MenusOpened;
    }
    // The pad checker handed a pad to that player. Recorded.
    virtual void PlayerPadAffectedByPaddleChecker(s32 player) {
        LastPadPlayer = player;
        ++PadsAffected;
    }
    s32 LastPadPlayer = -1, PadsAffected = 0;
    Game_ZHdl Game;  // the game whose menus it runs
    s32 MenuViewport = -1, MenuType = -1, MenusOpened = 0;
    MenuParams Params;
};
