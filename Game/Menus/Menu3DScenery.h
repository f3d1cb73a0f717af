// Menu3DScenery: the 3D object behind the menu dialogs, a `Book` for the main and in-game menus and
// a `Case` for the extras menus. The menu manager owns exactly one and drives it through its
// states: the start animation when a menu opens, the page turns, the end animation.
//
// (Least form: the animation numbers and the animation state; the object, its lights and its
// motion, and the menu camera come with the menu scenery.) Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"

class MenuManager_G;

class Menu3DScenery : public Alloc_Z {
public:
    explicit Menu3DScenery(MenuManager_G* manager) : Manager(manager) {}
    virtual ~Menu3DScenery() = default;
    Menu3DScenery(const Menu3DScenery&) = delete;
    Menu3DScenery& operator=(const Menu3DScenery&) = delete;

    // The start animation from its first phase.
    virtual void SetToStart() { AnimState = 0; }
    // The end animation from its first phase.
    virtual void SetToEnd() { AnimState = 0; }
    // One frame of the start animation, t seconds into it; once finished the manager runs.
    virtual void StartAnim(f32 t);
    // One frame of the end animation; state 2 when finished.
    virtual void EndAnim(f32 t);

    s32 GetAnimState() const { return AnimState; }
    s32 GetStartAnim() const { return StartAnimId; }
    s32 GetIdleAnim() const { return IdleAnimId; }
    s32 GetEndAnim() const { return EndAnimId; }
    s32 GetBackwardPageTurn() const { return BackwardPageTurn; }
    s32 GetForwardPageTurn() const { return ForwardPageTurn; }
    MenuManager_G* GetManager() const { return Manager; }

protected:
    MenuManager_G* Manager = nullptr;
    s32 StartAnimId = 325, IdleAnimId = 1, EndAnimId = 326, BackwardPageTurn = 323, ForwardPageTurn = 323;
    s32 AnimState = 0;  // 0 first phase, 1 second phase, 2 finished
};

class Book : public Menu3DScenery {
public:
    explicit Book(MenuManager_G* manager) : Menu3DScenery(manager) { BackwardPageTurn = 324; }
};

class Case : public Menu3DScenery {
public:
    explicit Case(MenuManager_G* manager) : Menu3DScenery(manager) {}
};
