// CamFog_C: the fog controller of a camera. It takes the level's main height fog and keeps it in
// front of the camera, its height axis turned back along the view (a fog in depth), and gives it
// the scale, extent and parameters of the fog volume under the camera (found by a ray cast down
// onto the fog volumes), gliding from the old values to the new ones. The game camera, the
// free-fly camera, the scripted cutscene player and the menu scenery's camera own one each.
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Core/BaseObject_Z.h"

class Node_Z;

// What the fog asks of the level scripts, which sit above the camera: a node's setting key (any
// case), its first word into value (64 bytes); 1 when found. Installed with the game's player
// services; null: no settings.
struct CamFogHooks_G {
    s32 (*GetParameter)(Node_Z* node, const char* key, char* value) = nullptr;
    // How many camera-effect volumes the level holds (their class counter); null: none.
    s32 (*CameraFxVolumeCount)() = nullptr;
};
extern CamFogHooks_G gCamFogHooks;

class CamFog_C {
public:
    // No fog node, no world, then Init.
    CamFog_C() { Init(); }
    // LinkToCamera off, then Reset.
    void Init();
    // The next Update snaps; nothing applied, no added distance, the ray due.
    void Reset();
    // The game's starting fog: the world root's first child carrying a height fog (with its first
    // child's values when that carries one too), applied at once by the next Update. The world's
    // active fog is cleared.
    void SetGame(const Game_ZHdl& game);
    const Game_ZHdl& GetGame() const { return Game; }
    // The fog volume under from (20 down) gives its scale, extent and parameters; the camera is
    // not used.
    void Ray(const World_ZHdl& world, const Vec3f& from, const Node_ZHdl& camera);
    // DeltaFog ("DELTAFOG", 0 unless a positive number) and LinkToCamera ("LINKTOCAMERA").
    void GetParamFromNode(Node_Z* node);
    // New targets; false when they equal the current ones or there is no fog. The first targets
    // since SetGame are written into the fog at once.
    bool ToFog(const Vec3f& scale, const Vec3f& extent);
    // Places the fog in front of the camera node and glides it toward its targets.
    void Update(const Node_ZHdl& camera, f32 dt);
    // The owner's fog ray: every 0.5 s, or at once when the camera moved more than 2.
    void UpdateRay(const World_ZHdl& world, const Node_ZHdl& camera, f32 dt);

    Node_ZHdl FogNode;
    bool LinkToCamera = false;
    World_ZHdl World;
    f32 DeltaFog = 0.0f;
    f32 Delta = 0.0f;
    Vec3f TargetScale{1.0f, 1.0f, 1.0f};
    Vec3f BaseExtent{1.0f, 1.0f, 1.0f};
    Vec3f TargetExtent{1.0f, 1.0f, 1.0f};
    Vec3f RayPos{0.0f, 0.0f, 0.0f};
    f32 RayTimer = 0.0f;
    bool Applied = false;
    bool FirstUpdate = true;

private:
    Game_ZHdl Game;
};
