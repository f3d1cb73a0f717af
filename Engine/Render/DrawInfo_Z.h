// DrawInfo_Z: the context of one viewport's draw, handed to everything drawn in it. (Least form:
// the fields the viewport draw fills; the scene drawing completes it.)
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Scene/OmniFrust_Z.h"
#include "Engine/Scene/OmniStruct_Z.h"

class HFogData_Z;
class LightData_Z;
class Node_Z;
class Viewport_Z;

class DrawInfo_Z {
public:
    DrawInfo_Z() { ViewMatrix.SetIdentity(); }

    // The viewport drawn and its index (0 to 6).
    Viewport_Z* Vp = nullptr;
    s32 VpIndex = 0;
    // The first viewport showing the drawn world and how many show it (-1 until a world is drawn).
    s32 FirstVp = -1;
    s32 NbVp = -1;
    // The viewport rectangle, in pixels.
    f32 X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
    // 4 while the scene and its transparent pass draw, 0 while the draw manipulators draw.
    s32 Pass = 0;
    u32 DrawFlag = 0;
    // Seconds.
    f32 DTime = 0.0f;

    // ---- the drawn node and its lights ----
    // The view matrix (world to camera) and whether the viewport has set it (0: no view transform).
    Mat4x4 ViewMatrix;
    s32 HasViewMatrix = 0;
    // The node being drawn, its light data and its fog data (null: no fog).
    Node_Z* Node = nullptr;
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
};
