// The distance fade of the objects' generic Draw (meshes, rot-shapes): the draw alpha written into
// the draw context, which the console drawing reads first and which skips the draw below 0.01.
#pragma once

#include "Engine/Includes/Types_Z.h"

class DrawInfo_Z;
class ObjectDatas_Z;

// fade: the object's fade distance (full up to it, then falling to 0 over one unit); nearDist:
// 0 nearer than it, rising to 1 over the next unit; farDist: 0 beyond the distance factor times it.
// Each 0 = none. When all three are 0 and the instance alpha is at least 1 nothing is written.
// Distances are between the drawn node's world position and the camera; the fade and near
// distances scale with the draw's distance scale and the node's world scale. `data` may be null
// (alpha 1).
void ComputeDrawAlpha(DrawInfo_Z& di, const ObjectDatas_Z* data, f32 fade, f32 nearDist, f32 farDist);
