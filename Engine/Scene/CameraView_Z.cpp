// Camera_Z: what its viewport keeps up to date each frame: the world-to-camera matrix of the
// matrix pool's current frame and the occluded far distance of its view volume.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void Camera_Z::UpdateInverseWorldMatrix(Node_Z* node) {
    if (!node) return;
    const u32 frame = gData.MatrixBuffer ? gData.MatrixBuffer->CurrentBuffer : 0;
    Inverse2(node->GetWorldMatrix(), InvMatrix[frame & 1]);
}

void Camera_Z::SetOccludedFarClip(f32 farDist) {
    if (!(farDist > 0.0f)) {
        ExceptionFonc_Z("_Far>0.f", __FILE__, __LINE__, "Invalid Occluded Far Value");
        return;
    }
    Frustrum.OccludedFar = farDist;
    Frustrum.BoxFar = Frustrum.Far;
    Frustrum.Planes.BuildPlane(Frustrum.Position, Frustrum.Near, farDist);
    Frustrum.Planes2.BuildPlane(Frustrum.Position, Frustrum.Near, farDist);
}

bool Camera_Z::SetFov(f32 radians) {
    if (!(radians > 0.0f)) {
        ExceptionFonc_Z("_RadFov>0.f", __FILE__, __LINE__, "Invalid Fov Value");
        return false;
    }
    if (!(radians < 2.0943952f)) {
        ExceptionFonc_Z("_RadFov<DegToRad(120)", __FILE__, __LINE__, "Overflow 120 Degree Fov Value");
        return false;
    }
    Fov = radians;
    return true;
}
