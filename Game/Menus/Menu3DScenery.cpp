// The scenery's animation state: the start animation hands over to the running menu on the call
// after it finished; the end animation finishes for the manager's closing states to see.
#include "Game/Menus/Menu3DScenery.h"

#include "Game/Menus/MenuManager_G.h"

void Menu3DScenery::StartAnim(f32 t) {
    if (t == 0.0f) {
        AnimState = 0;
        return;
    }
    if (AnimState == 2) {
        AnimState = 0;
        if (Manager) Manager->ChangeState(MenuManager_G::MENUSTATE_RUNNING);
        return;
    }
    AnimState = 2;
}

void Menu3DScenery::EndAnim(f32 t) {
    if (t == 0.0f) {
        AnimState = 0;
        return;
    }
    AnimState = 2;
}
