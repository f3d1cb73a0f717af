// DrawInfo_Z: the context of one viewport's draw, handed to everything drawn in it. (Least form:
// the fields the viewport draw fills; the scene drawing completes it.)
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"

class BitArray_Z;
class Camera_Z;
class Node_Z;
class Occluder_Z;
class Viewport_Z;

class DrawInfo_Z {
public:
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
};
