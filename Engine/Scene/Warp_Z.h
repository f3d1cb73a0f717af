// Warp_Z: the world's backdrop: an axis-aligned box of six textured faces that travels with the
// camera, and a small scene of its own (a node tree with animations) drawn around the viewer
// before anything else of the world. A world holds at most one. The console builds its own
// subclass (WarpGC_Z), which sets the projection up, draws the faces and calls TestFaceVsFrustrum
// for each face and DrawScene for the scene.
//
// Data block (big-endian): u32 flags (bit k: face k is not drawn, 0x80: no face, 0x100: no
// scene); 8 corner offsets of the box from the camera (3 f32 each); 3 f32 kept and not used;
// 6 face resource ids; the root node id; u32 n and n animation ids. A count that runs past the
// block is reported and fails the cursor: the warp is not loaded. EndLoad turns the ids into
// handles; AfterEndLoad caches the faces' materials. Main thread only.
#pragma once

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

class DrawInfo_Z;
struct Frustrum_Z;


// Warp flags.
constexpr u32 WARP_NO_FACES = 0x80;
constexpr u32 WARP_NO_SCENE = 0x100;

// An object drawn once per viewport after the warp's scene (GetUser3D).
class WarpUser3D_Z {
public:
    virtual ~WarpUser3D_Z() = default;
    virtual void Draw(u32 viewport) = 0;
};

class Warp_Z : public ResourceObject_Z {
public:
    // The corner indices of the six faces.
    static const s32 Faces[6][4];

    // No links, flags 0, the three values 1, 0, 50.
    Warp_Z() = default;
    ~Warp_Z() override;

    // ---- resource protocol (WarpLoad_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    // Face k's material: the material of face resource k (a material, or a material animation's
    // current one); null for a face that does not resolve.
    void AfterEndLoad() override;
    // Marks the root for lighting and a subtree change, then Update.
    void LoadDone() override;
    bool MarkHandles() override;

    // ---- per frame (Warp_Z.cpp) ----
    // The root's first lighting (the default light, no fog) once it asks for it, and the scene's
    // node list refreshed when its tree reports a change.
    virtual void Update();
    // The message pass of every animation, then every evaluation.
    virtual void UpdateAnims(f32 dt);
    virtual void ResetAnimFrames();

    // ---- drawing (Warp_Z.cpp) ----
    // Draws nothing here: the console subclass draws the faces.
    virtual void Draw(DrawInfo_Z&) {}
    // Whether face `face` can be seen: false when its four corners (offsets from the camera
    // node's position `place`, the box not turned) lie outside one side plane of the frustum, or
    // all nearer than its near distance. `view` is the camera's view matrix.
    bool TestFaceVsFrustrum(const Frustrum_Z& frustum, const Mat4x4& place, const Mat4x4& view, s32 face) const;
    // Draws the scene with near 1 and far 300 in pass 8, without omni lights, then its
    // transparent draws; the camera's clips and 2D rectangle are given back as they were.
    void DrawScene(DrawInfo_Z& di);
    // The per-viewport extra drawing object: none here.
    virtual WarpUser3D_Z* GetUser3D(u32 viewport) {
        (void)viewport;
        return nullptr;
    }

    BaseObject_ZHdl FaceLinks[6];
    Material_ZHdl FaceMaterials[6];
    Node_ZHdl Root;
    DynArray_Z<AnimFrame_ZHdl, 32, 1, 1, 4> Anims;
    // Flag bits: bit k (0 to 5) face k is not drawn, 0x80 no face is drawn, 0x100 no scene.
    u32 Flags = 0;
    // The box's eight corner offsets from the camera position.
    Vec3f Corners[8] = {};
    f32 Values[3] = {1.0f, 0.0f, 50.0f};
    // Every node of the scene (Update refreshes it).
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> SceneNodes;
};
DECLARE_HDL_Z(Warp_Z, ResourceObject_ZHdl);
