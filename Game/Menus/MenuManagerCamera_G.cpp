// The menu camera: in the front-end menus the game's camera stands on a named node of the menu
// level and looks at another (both may be animated), with the scenery's field of view and far
// clip, and the fog follows it. Missing nodes or no active camera leave the camera where it is.
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/OS/OS.h"

namespace {
constexpr f32 kMenuCameraNear = 0.1f;

// The node of that name under the root of the game's world; null when either is missing.
Node_Z* MenuLevelNode(Game_Z* game, const Name_Z& name) {
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    Node_Z* root = world ? static_cast<Node_Z*>(world->Root) : nullptr;
    if (!root || name.GetID() == 0) return nullptr;
    Node_ZHdl found;
    root->GetByName(name, found, false);
    return found;
}

void RestartNodeAnimation(Game_Z* game, Node_Z* node) {
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world || !node) return;
    if (AnimFrame_Z* anim = world->GetAnimationOnNode(node->GetHandle())) {
        anim->ResetAnim();
        anim->DoStart(0.0f, 0.0f, -1.0f);
    }
}

// The game camera's manipulator when it exists and is active.
CameraEngine_Z* MenuGameCamera(Game_Z* game) {
    if (!game || game->CameraAgents.GetSize() == 0) return nullptr;
    CameraAgent_Z* agent = game->CameraAgents[0];
    auto* engine = agent ? dynamic_cast<CameraEngine_Z*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    if (!engine || !engine->IsActive()) return nullptr;
    return engine;
}

Camera_Z* CameraOf(Node_Z* node) {
    Object_Z* o = node ? node->GetObject() : nullptr;
    return o && o->GetType() == OBJ_CAMERA ? static_cast<Camera_Z*>(o) : nullptr;
}
}  // namespace

void MenuManager_G::StartCamera() {
    Game_Z* game = Game;
    if (Scenery) {
        RestartNodeAnimation(game, MenuLevelNode(game, Scenery->GetCameraNode()));
        RestartNodeAnimation(game, MenuLevelNode(game, Scenery->GetCameraTarget()));
    }
    MenuFog.SetGame(Game);
    const s32 follows = CameraFollows;
    FollowCamera(0.0f);
    // Once the camera has taken its place, the debug output says where (the runs check it).
    CameraEngine_Z* engine = CameraFollows != follows ? MenuGameCamera(game) : nullptr;
    Node_Z* camNode = engine ? static_cast<Node_Z*>(engine->GetCameraNode()) : nullptr;
    Node_Z* place = MenuLevelNode(game, Scenery->GetCameraNode());
    if (const Camera_Z* cam = CameraOf(camNode); cam && place) {
        const Vec3f at = place->GetWorldTranslation();
        OSReport("Menu camera: on the %s's place (%.2f, %.2f, %.2f), near %.2f, far %.1f\n",
                 SceneryIsCase ? "case" : "book", static_cast<double>(at.x), static_cast<double>(at.y),
                 static_cast<double>(at.z), static_cast<double>(cam->GetNearClip()),
                 static_cast<double>(cam->GetFarClip()));
    }
}

void MenuManager_G::FollowCamera(f32 dt) {
    Game_Z* game = Game;
    if (!Scenery || !game) return;
    Node_Z* at = MenuLevelNode(game, Scenery->GetCameraNode());
    Node_Z* target = MenuLevelNode(game, Scenery->GetCameraTarget());
    if (!at || !target) return;
    CameraEngine_Z* engine = MenuGameCamera(game);
    Node_Z* camNode = engine ? static_cast<Node_Z*>(engine->GetCameraNode()) : nullptr;
    if (!camNode) return;
    camNode->SetFromWorldTrans(at->GetWorldTranslation());
    Camera_Z* cam = CameraOf(camNode);
    if (cam) {
        cam->SetTarget(target->GetWorldTranslation());
        cam->SetFov(Scenery->GetCameraFov());
        cam->SetFarClip(Scenery->GetCameraFar());
        cam->SetNearClip(kMenuCameraNear);
    }
    camNode->Changed();
    // Its world matrix now, as the game camera brings its own up to date before its effects: the
    // fog is placed on where the camera stands this frame, not where it stood the frame before.
    camNode->Update();
    ++CameraFollows;
    MenuFog.Ray(game->World, at->GetWorldTranslation(), engine->GetCameraNode());
    MenuFog.Update(engine->GetCameraNode(), dt);
}

f32 MenuManager_G::GetCameraNearClip() {
    CameraEngine_Z* engine = MenuGameCamera(Game);
    Node_Z* camNode = engine ? static_cast<Node_Z*>(engine->GetCameraNode()) : nullptr;
    const Camera_Z* cam = CameraOf(camNode);
    return cam ? cam->GetNearClip() : -1.0f;
}
