// Ropes_G: the level's rope manager: the searches over its ropes, beams and poles (every listed
// ObjRopes_G, in the order they were made), the sag of soft ropes under the main player (Update,
// in the scene-draw manipulators' group, so not while paused) and the drawing of ropes that name
// a material as thin six-sided tubes (Draw, in each viewport's scene pass). The level's walk that
// makes the ropes is LevelObjects_G's. InstallCreatureHooks answers the creature core's rope
// call-backs (gCreatureExtrasHooks) from here. Nothing is allocated per frame. Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"

class CreaturesMove_G;
class ObjRopes_G;
class Renderer_Z;
class Camera_Z;
struct Frustrum_Z;

// What one viewport's draw of the ropes needs (Ropes_G::Draw fills it from the draw context).
struct RopeView_G {
    Renderer_Z* Rdr = nullptr;
    Mat4x4 View;                         // world to camera
    const Frustrum_Z* Frustum = nullptr;  // null: nothing culled
    const Camera_Z* OcclusionCam = nullptr;  // the camera whose occluder culls (null: none)
    f32 TanHalfFov = 0.5f;
    const DrawInfo_Z* Info = nullptr;  // for the height fog (null: no fog)
};

class Ropes_G : public ManipulatorSceneDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new Ropes_G; }
    void Reset() override {}

    // The game's ropes: keeps the game and reads the ropes of its world (LevelObjects_G::Read,
    // which also makes the jump points; a second call for the same game adds nothing).
    void SharedDataInit(const Game_ZHdl& game);
    // The ropes below root (not root itself). The list is built whole once: a walk while ropes
    // are listed adds nothing, with a report. Its callers pass false.
    void ParseHierarchy(const Node_ZHdl& root, bool again);
    // Every rope destroyed (and the level's jump points with them), the game forgotten; true.
    bool Minimize();
    Game_ZHdl GetGame() const { return RopesGame; }

    // The rope of the type within radius of pos, of those whose nearest point lies in front of the
    // horizontal facing (when given) before those behind; with nearest the closest of each side,
    // else the first found. Its point into outPoint when given; null when none.
    static ObjRopes_G* GetNearestRopeFromPos(const Vec3f& pos, const Vec3f* facing, f32 radius, s32 type,
                                             Vec3f* outPoint, bool nearest);
    // The rope near any of count (>= 1) positions (the points of a jump ahead): the rope found
    // about their bounding sphere, then its nearest point to each position with the line of sight
    // from the first (on ropes that test collisions). outPoint gets the best point found, and may be
    // written while null is answered (that point farther than radius).
    static ObjRopes_G* GetNearestRopeFromArrayPos(s32 count, const Vec3f* positions, const Vec3f* facing, f32 radius,
                                                  s32 type, Vec3f* outPoint, bool nearest);

    // The frame: the main player's pull on its rope, then every rope's hidden flag and springs.
    void Update(f32 dt) override;
    static void UpdateRopes(f32 dt, CreaturesMove_G* mover);
    // The pull of the mover on its soft rope: the V of the segment it hangs on and the targets.
    static void Pull(ObjRopes_G& rope, CreaturesMove_G& mover);
    // One rope's frame after the pull: hidden flag, targets of a rope the mover is not on (with a
    // mover; moverRope its rope, null for none), the springs that move.
    static void StepRope(ObjRopes_G& rope, const ObjRopes_G* moverRope, bool withMover, f32 dt);
    // The springs of a shown rope's segments (StepRope without the hidden refresh); the rope
    // rests once none of them moved.
    static void StepSprings(ObjRopes_G& rope, const ObjRopes_G* moverRope, bool withMover, f32 dt);
    // Each rope's Load: the largest RopeLoad of the creatures on it, 1 with nobody on it.
    static void UpdateLoads();
    // The main player's mover (installed with the player services; null: no player).
    static inline CreaturesMove_G* (*MainPlayerMove)() = nullptr;

    void Draw(const DrawInfo_Z& info) override;
    static void DrawRopes(const RopeView_G& view);
    // The distance step of a rope whose camera-space sphere is s (every step-th vertex ringed).
    static s32 RingStep(const Vec3f& centre, f32 radius, s32 vertexCount);

    // The creature core's rope call-backs answered by this manager and the ropes.
    static void InstallCreatureHooks();

private:
    static Vertex3D Strip[14];
    Game_ZHdl RopesGame;
};
