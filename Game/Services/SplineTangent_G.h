// The unit tangent of a spline at a track parameter (the slide tracks, the cutscene scripts'
// splines): in the lowest game folder, since the mission volumes and the framework's script tools
// both ask for it. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

class Spline_Z;

// Unit tangent of the spline at track parameter t (0 to 1), through the node's frame or in the
// spline's own; a tangent of squared length 1e-6 or less is left as it is. Null spline: zero.
void EXT_GetTangentFromSpline(const Spline_Z* spline, const Node_ZHdl& node, f32 t, Vec3f& tangent);
void EXT_GetTangentFromSpline(const Spline_Z* spline, f32 t, Vec3f& tangent);
