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
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Scene/OmniFrust_Z.h"
#include "Engine/Scene/OmniStruct_Z.h"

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

// Bits of DrawInfo_Z::Flags.
constexpr u32 DI_NO_FOG = 0x08;             // the drawn object takes no fog
constexpr u32 DI_NO_SPECIAL_VISION = 0x10;  // the draw's light data stays, without special-vision colours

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
    // What the world draw keeps of the node being drawn (CurNode, Light and HFog below): the
    // world's fog override, and the root it was reached from with that root's data.
    HFogData_Z* FogOverride = nullptr;
    Node_Z* RootNode = nullptr;
    void* RootData = nullptr;
    // 4 while the scene and its transparent pass draw, 0 while the draw manipulators draw.
    s32 Pass = 0;
    // (The omni-light arrays of the world draw follow here.)
    s32 Counter = 0;
    // Renderer settings.
    f32 LodFadeDist = 0.0f, LodShadowFadeDist = 0.0f, ParticlesFadeDist = 0.0f, LodDist = 0.0f;
    f32 LodPatchMin = 0.0f, LodPatchMax = 0.0f;
    // The patch tessellation distance; a negative setting becomes the camera's far distance.
    f32 LodPatchDist = 0.0f;
    u32 DrawFlag = 0;
    // Seconds.
    f32 DTime = 0.0f;

    // ---- the drawn node and its lights ----
    // The view matrix (world to camera) and whether the viewport has set it (0: no view transform).
    Mat4x4 ViewMatrix;
    s32 HasViewMatrix = 0;
    // The drawn node's light data and its fog data (null: no fog); the node is CurNode.
    LightData_Z* Light = nullptr;
    HFogData_Z* HFog = nullptr;
    // The omni lights visible in the viewport that can reach the drawn node (records owned by the
    // world's draw), the drawn object's records of them (Omni_Z::SetOmnis), and the selection for
    // the lighting: its count, the union of the filled records' flags and the selected records.
    StaticArray_Z<OmniFrust_Z*, 64, 0, 0> OmniFrusts;
    StaticArray_Z<OmniStruct_Z, 64, 0, 0> Omnis;
    s32 NbSelOmnis = 0;
    u32 SelOmniFlags = 0;
    OmniStruct_Z* SelOmnis[64] = {};

    // ---- the object being drawn (the world draw fills them per node) ----
    // Distance scale and distance factor of the current draw.
    f32 DistScale = 1.0f;
    f32 DistFactor = 1.0f;
    // The distance fade the objects' generic Draw writes; the console drawing skips below 0.01.
    f32 Alpha = 1.0f;
    // The draw's flag word (DI_ bits).
    u32 Flags = 0;
    // The level of detail Lod_Z::Draw chose (0 the most detailed).
    s32 LodIndex = 0;
    // The shadow-light word: a skin casts no shadow volume while it is 0 (the rot-shape and
    // particle drawing clear it).
    u32 ShadowLight = 0;

    // ---- the camera of the draw ----
    // The camera of the draw, its node, its world position and view direction (w = 1), and the
    // node being drawn.
    Camera_Z* Cam = nullptr;
    Node_Z* CamNode = nullptr;
    Vec4f CamPos{0, 0, 0, 1};
    Vec4f CamDir{0, 0, 1, 1};
    Node_Z* CurNode = nullptr;
    // The camera's occlusion of this frame (Camera_Z::GetOccluded): the occluder, the clipped flag
    // and the zones seen; null when there is no occluder.
    Occluder_Z* Occluder = nullptr;
    u8 Occluded = 0;
    BitArray_Z* ZoneBits = nullptr;
    // The zones hidden in this draw (a set bit per hidden zone id); null when none are hidden.
    const BitArray_Z* HiddenZones = nullptr;
};
