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
    Frustrum.WidePlanes.BuildPlane(Frustrum.Position, Frustrum.Near, farDist);
}
