// DrawInfo_Z: the context of one viewport's draw, handed to everything drawn in it; ClipSphere_Z,
// its record of the current node's view-space bounding sphere and clip flags.
//
// The renderer's draw of one viewport builds it (viewport index, renderer settings, frame time),
// the viewport's draw fills the camera, the projection values and the pass, the frustum tests fill
// the model-view matrix and the clip sphere for each node, and the world draw the node words.
// It lives on the stack of one viewport's draw; no pointer in it outlives that draw.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"

class BitArray_Z;
class Camera_Z;
class HFogData_Z;
class LightData_Z;
class Node_Z;
class Occluder_Z;
class Viewport_Z;

// Clip flags of ClipSphere_Z::Flags (and of the frustum tests' flag words).
constexpr u32 CLIP_NEAR = 0x1;  // the sphere crosses the near plane
constexpr u32 CLIP_SIDE = 0x2;  // it crosses a side plane
constexpr u32 CLIP_FAR = 0x4;   // it crosses the far limit

struct ClipSphere_Z : Sphere_Z {
    u32 Flags = 0;
    ClipSphere_Z() : Sphere_Z(Vec3f(0.0f, 0.0f, 0.0f), 0.0f) {}
};

class DrawInfo_Z {
public:
    DrawInfo_Z() {
        ModelView.SetIdentity();
        ViewMatrix.SetIdentity();
    }

    // View matrix x world matrix of the node being drawn (the frustum test's node form).
    Mat4x4 ModelView;
    // The camera's inverse world matrix of the matrix pool's current frame.
    Mat4x4 ViewMatrix;
    Box_Z Box;
    // The current node's view-space sphere and clip flags.
    ClipSphere_Z ClipSphere;
    // The viewport drawn and its index (0 to 6).
    Viewport_Z* Vp = nullptr;
    s32 VpIndex = 0;
    // The first viewport showing the drawn world and how many show it (-1 until a world is drawn).
    s32 FirstVp = -1;
    s32 NbVp = -1;
    // Copies of the viewport's projection values.
    f32 Tang = 0.0f, InvDTang = 0.0f, DFov = 0.0f, Ratio = 0.0f, HRatio = 0.0f, VRatio = 0.0f;
    // The viewport rectangle, in pixels.
    f32 X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
    Camera_Z* Camera = nullptr;
    Node_Z* CameraNode = nullptr;
    // What the world draw keeps of the node being drawn: the node, its light and fog, the world's
    // fog override, and the root it was reached from with that root's data.
    Node_Z* Node = nullptr;
    LightData_Z* Light = nullptr;
    HFogData_Z* HFog = nullptr;
    HFogData_Z* FogOverride = nullptr;
    Node_Z* RootNode = nullptr;
    void* RootData = nullptr;
    // The camera node's world translation and the camera's view direction (w = 1 both).
    Vec4f CameraPos{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4f CameraDir{0.0f, 0.0f, 1.0f, 1.0f};
    // 4 while the scene and its transparent pass draw, 0 while the draw manipulators draw.
    s32 Pass = 0;
    // (The omni-light arrays of the world draw follow here.)
    s32 Counter = 0;
    // Renderer settings.
    f32 LodFadeDist = 0.0f, LodShadowFadeDist = 0.0f, ParticlesFadeDist = 0.0f, LodDist = 0.0f;
    f32 LodPatchMin = 0.0f, LodPatchMax = 0.0f;
    // The patch tessellation distance; a negative setting becomes the camera's far distance.
    f32 LodPatchDist = 0.0f;
    // The camera's occlusion of this frame: its occluder, the occluded flag and the zone set.
    Occluder_Z* Occluder = nullptr;
    u8 Occluded = 0;
    BitArray_Z* ZoneBits = nullptr;
    u32 DrawFlag = 0;
    // Seconds.
    f32 DTime = 0.0f;
};
