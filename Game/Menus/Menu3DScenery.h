// Menu3DScenery: the 3D object behind the menu dialogs, a `Book` for the main and in-game menus and
// a `Case` for the extras menus. The menu manager owns exactly one and drives it through its
// states: the start animation when a menu opens (the book flies in from below, turns upright and
// settles), the page turns, the end animation when a menu closes or book and case swap. The object
// is an overlay 3D object (`InGame3D`) with its own small camera and lights; the names of the menu
// level's camera nodes and the game camera's field of view and far clip go with it.
//
// The opening lasts T = tuning parameter 22 seconds; its first phase D = T x parameter 23. A D of 0
// or less (or a second phase of no length) completes its phase at once. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Interface/InGame3D.h"
#include "Game/Interface/InGame3DParam.h"

class MenuManager_G;

// The tuning parameters the scenery and the menu camera read.
constexpr u32 MENU_PARAM_OPEN_TIME = 22;
constexpr u32 MENU_PARAM_FIRST_PHASE = 23;
constexpr u32 MENU_PARAM_BOOK_FOV = 60;
constexpr u32 MENU_PARAM_BOOK_FAR = 61;
// The menu sound of a page turn (and of the book opening and closing).
constexpr s32 MENU_SOUND_TURNPAGE = 5;

class Menu3DScenery : public Alloc_Z {
public:
    explicit Menu3DScenery(MenuManager_G* manager);
    // Virtual: the manager deletes the scenery through this base (after deleting its object).
    virtual ~Menu3DScenery() = default;
    Menu3DScenery(const Menu3DScenery&) = delete;
    Menu3DScenery& operator=(const Menu3DScenery&) = delete;

    // Idle animation, visible, at the start pose, then the start animation; animation state 0.
    virtual void SetToStart();
    // The end animation; animation state 0.
    virtual void SetToEnd();
    // One frame of the start animation, t seconds into it (0 on the first call of a state).
    virtual void StartAnim(f32 t) = 0;
    // One frame of the end animation; state 2 when finished.
    virtual void EndAnim(f32 t) = 0;

    s32 GetAnimState() const { return AnimState; }
    s32 GetStartAnim() const { return StartAnimId; }
    s32 GetIdleAnim() const { return IdleAnimId; }
    s32 GetEndAnim() const { return EndAnimId; }
    s32 GetBackwardPageTurn() const { return BackwardPageTurn; }
    s32 GetForwardPageTurn() const { return ForwardPageTurn; }
    MenuManager_G* GetManager() const { return Manager; }
    InGame3D& GetObject() { return Object; }
    const InGame3DParam& GetParam() const { return Param; }
    const Name_Z& GetCameraNode() const { return CameraNode; }
    const Name_Z& GetCameraTarget() const { return CameraTarget; }
    f32 GetCameraFov() const { return CameraFov; }
    f32 GetCameraFar() const { return CameraFar; }
    // The pose the animations last gave the object.
    const Vec3f& GetPos() const { return Pos; }
    const Quat& GetRot() const { return Rot; }
    // The object plays an animation (the number is remembered for the checks), blended from the
    // pose on screen unless blend is false.
    void PlayAnim(s32 anim, bool blend = true);
    s32 GetPlayingAnim() const { return PlayingAnim; }

    // T and D of the opening, from the tuning parameters.
    static f32 OpenTime();
    static f32 FirstPhaseTime();

protected:
    // Stores the values, builds the object in the manager's game and adds the lights.
    void Build(const char* object, f32 fov, f32 ambient, f32 far, bool omnis);
    void Place(const Vec3f& pos, const Quat& rot);

    MenuManager_G* Manager = nullptr;
    InGame3D Object;
    InGame3DParam Param;
    Quat EndRot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    Vec3f EndPos = Vec3f(0.0f, 0.0f, 0.0f);
    Name_Z CameraNode, CameraTarget;
    f32 CameraFov = 1.0f, CameraFar = 100.0f;
    s32 StartAnimId = 325, IdleAnimId = 1, EndAnimId = 326, BackwardPageTurn = 323, ForwardPageTurn = 323;
    s32 AnimState = 0;  // 0 first phase, 1 second phase, 2 finished
    Vec3f Pos = Vec3f(0.0f, 0.0f, 0.0f);
    Quat Rot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    s32 PlayingAnim = -1;
    const char* ObjectName = "";  // the object's name, for the log
};

class Book : public Menu3DScenery {
public:
    explicit Book(MenuManager_G* manager);
    void SetToStart() override;
    void SetToEnd() override;
    void StartAnim(f32 t) override;
    void EndAnim(f32 t) override;
};

class Case : public Menu3DScenery {
public:
    explicit Case(MenuManager_G* manager);
    void StartAnim(f32 t) override;
    void EndAnim(f32 t) override;
};

// The spherical interpolation from a to b at u (b negated when the dot product is negative; a
// linear blend when it is 1 or more), normalised; exactly a at 0 and b at 1.
Quat MenuSlerp(const Quat& a, const Quat& b, f32 u);
