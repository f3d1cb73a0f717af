// Camera_Z: defaults, the copy, the record, the setters and the camera matrix written into the node.
#include "Engine/Scene/Camera_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// The object flags a camera adds: out of both grids of the world.
constexpr u32 CAMERA_OBJECT_FLAGS = 0x4C;

// The mask keeps the result at 0 or 1, so it can index InvMatrix directly; without a matrix pool,
// buffer 0 stands in.
u32 CurrentBuffer() { return gGlobals.MatrixBuffer ? gGlobals.MatrixBuffer->CurrentBuffer & 1u : 0u; }
}  // namespace

Camera_Z::Camera_Z() {
    Type = OBJ_CAMERA;
    ObjFlags |= CAMERA_OBJECT_FLAGS;
    BSphere = Sphere_Z(Vec3f(0.0f, 0.0f, 0.0f), 1.0f);
    CameraMatrix.SetIdentity();
    InvMatrix[0].SetIdentity();
    InvMatrix[1].SetIdentity();
    // Two bits: bit 0 clear, bit 1 set (no occluder: the camera's own zone).
    if (VisibleZones.SetSize(2)) VisibleZones.SetBit(1);
}

// The matrices, both buffers' inverses and the occlusion result are copied as they stand, with
// nothing rebuilt, so the copy can be used for culling at once. The handles are copied too: both
// cameras name the same target node and occluder.
Camera_Z& Camera_Z::operator=(const Camera_Z& o) {
    if (this == &o) return *this;
    Object_Z::operator=(o);
    Frustrum = o.Frustrum;
    CameraMatrix = o.CameraMatrix;
    InvMatrix[0] = o.InvMatrix[0];
    InvMatrix[1] = o.InvMatrix[1];
    Fov = o.Fov;
    Roll = o.Roll;
    Target = o.Target;
    Position = o.Position;
    Dir = o.Dir;
    TargetNode = o.TargetNode;
    Occluder = o.Occluder;
    VisibleZones = o.VisibleZones;
    Occluded = o.Occluded;
    FovEdition = o.FovEdition;
    return *this;
}

void Camera_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    if (cursor.Failed() || cursor.Remaining() < DataSize) {
        ExceptionFonc_Z("RscDataSize>=12", __FILE__, __LINE__, "Camera_Z: record shorter than 12 bytes");
        cursor.Fail();
        return;
    }
    Fov = cursor.ReadF32();
    Roll = cursor.ReadF32();
    ClassManager_Z::LoadLink(TargetNode, cursor);
}

void Camera_Z::EndLoad() {
    // The object's own links first: left unresolved they would be marked as handles.
    Object_Z::EndLoad();
    // Load leaves only a resource id to resolve in this handle. With no class manager to resolve
    // it, the handle is emptied, and UpdateObject then aims at the stored Target.
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(TargetNode);
    else TargetNode = Node_ZHdl();
}

const Mat4x4& Camera_Z::GetMatrixInv() const { return InvMatrix[CurrentBuffer()]; }

bool Camera_Z::SetNearClip(f32 nearDist) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected along with zero and negative values. The other setters use the same form.
    if (!(nearDist > 0.0f)) {
        ExceptionFonc_Z("_Near>0.f", __FILE__, __LINE__, "Invalid Near Value");
        return false;
    }
    Frustrum.Near = nearDist;
    return true;
}

bool Camera_Z::SetFarClip(f32 farDist) {
    if (!(farDist > 0.0f)) {
        ExceptionFonc_Z("_Far>0.f", __FILE__, __LINE__, "Invalid Far Value");
        return false;
    }
    Frustrum.Far = farDist;
    Frustrum.OccludedFar = farDist;
    Frustrum.BoxFar = farDist;
    return true;
}

bool Camera_Z::SetFov(f32 radians) {
    if (!(radians > 0.0f)) {
        ExceptionFonc_Z("_RadFov>0.f", __FILE__, __LINE__, "Invalid Fov Value");
        return false;
    }
    // The limit itself is refused: 2.0943952 fails, 2.09 passes.
    if (!(radians < MaxFov)) {
        ExceptionFonc_Z("_RadFov<DegToRad(120)", __FILE__, __LINE__, "Overflow 120 Degree Fov Value");
        return false;
    }
    Fov = radians;
    return true;
}

bool Camera_Z::SetOccludedFarClip(f32 farDist) {
    if (!(farDist > 0.0f)) {
        ExceptionFonc_Z("_Far>0.f", __FILE__, __LINE__, "Invalid Occluded Far Value");
        return false;
    }
    Frustrum.OccludedFar = farDist;
    Frustrum.BoxFar = Frustrum.Far;
    // The planes are built from Position as the last UpdateObject left it, so a call made before
    // that update places them at the camera's earlier position.
    Frustrum.Planes.BuildPlane(Position, Frustrum.Near, farDist);
    Frustrum.Planes2.BuildPlane(Position, Frustrum.Near, farDist);
    return true;
}

void Camera_Z::UpdateObject(Node_Z* node, ObjectDatas_Z* datas) {
    if (!node) return;
    Vec2f sc;
    // sc.x is the sine and sc.y the cosine. A Roll of 0 gives (0, 1) and leaves the identity; a
    // quarter turn gives (1, 0), making row 0 (0, 1, 0) and row 1 (-1, 0, 0).
    O_SinCos(sc, Roll);
    Mat4x4 roll;
    roll.SetIdentity();
    roll.m[0][0] = sc.y;
    roll.m[0][1] = sc.x;
    roll.m[1][0] = -sc.x;
    roll.m[1][1] = sc.y;

    Position = node->GetWorldTranslation();
    // Without a target node, Target keeps its last value, so a point given to SetTarget holds from
    // frame to frame. With one, the node's position overwrites it at each update.
    if (const Node_Z* target = TargetNode) Target = target->GetWorldTranslation();
    Dir = Target - Position;
    // The test is on the squared length, so a target within about 0.001 units of the camera gives
    // the fixed front direction instead of a division by a length near zero.
    if (Dir.GetNorm2() > 1e-6f) Dir.Normalize();
    else Dir = VEC3F_FRONT;

    BuildCameraLookAtMatrix(Dir, VEC3F_UP, CameraMatrix);
    CameraMatrix.SetMatrixTrans(Position);
    // The roll turns the right and up rows about the view direction (applied first).
    CameraMatrix = CameraMatrix * roll;
    // The node must hold the camera matrix before the base update runs on it, so this call stays
    // ahead of Object_Z::UpdateObject.
    WriteIntoNode(node);
    Object_Z::UpdateObject(node, datas);
}

// CameraMatrix is not rebuilt here: a node moved since the last UpdateObject is put back to the
// matrix computed there.
void Camera_Z::UpdateInverseWorldMatrix(Node_Z* node) {
    if (node) WriteIntoNode(node);
}

void Camera_Z::WriteIntoNode(Node_Z* node) {
    node->SetWorldMatrixFrom(CameraMatrix);
    // Only the current buffer's inverse is refreshed; the other keeps the view written when it was
    // last current.
    Inverse2(CameraMatrix, InvMatrix[CurrentBuffer()]);
}
