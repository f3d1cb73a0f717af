// Camera_Z: the camera resource, an object carried by a scene node. The node gives the camera its
// position; the camera gives the node back a full world matrix built from that position, a target
// point and a roll, so that the node's world matrix is the camera's camera-to-world matrix
// (UpdateObject). It holds the view frustum the viewport rebuilds each frame, the clip distances,
// the field of view and this frame's zone-occlusion result (the occluder that closed the view, the
// zones seen through it and the clipped outline), which the world draw culls with.
//
// Registered as "Camera_Z" (parent "Object_Z"), geometry type 7. Data block (big-endian, 12
// bytes): f32 fov (radians), f32 roll (radians), u32 resource id of the target node (0 none); a
// shorter block is reported and fails the load. Matrices stay in the engine's row-vector form;
// the world-to-camera matrix is kept per buffer of the matrix pool. Copied member by member (the
// world draw works on a copy). Main thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/Object_Z.h"

class Node_Z;
class Occluder_Z;
DECLARE_HDL_Z(Camera_Z, Object_ZHdl);
DECLARE_HDL_Z(Occluder_Z, Object_ZHdl);

// Bit of Globals::DebugFlags that turns zone occlusion on (set by the default program flags).
constexpr u32 DEBUG_OCCLUSION = 0x4000;

class Camera_Z : public Object_Z {
public:
    // Size of the data block.
    static constexpr u32 DataSize = 12;
    // The default field of view (50 degrees) and edition field of view (40 degrees).
    static constexpr f32 DefaultFov = 0.87266463f;
    static constexpr f32 DefaultFovEdition = 0.69813174f;
    // The widest field of view a setter accepts (excluded): 120 degrees.
    static constexpr f32 MaxFov = 2.0943952f;

    Camera_Z();
    ~Camera_Z() override = default;
    Camera_Z(const Camera_Z& o) : Object_Z() { *this = o; }
    Camera_Z& operator=(const Camera_Z& o);
    static BaseObject_Z* NewObject() { return new Camera_Z; }

    // Fov and roll, then the target node's link. A block shorter than 12 bytes is reported and
    // fails the cursor, leaving the camera as it was.
    void Load(ReadCursor_Z& cursor) override;
    // The object's links and template, then the target node.
    void EndLoad() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // Builds the camera matrix from the node's position, the target and the roll, and writes it
    // into the node (the node's world matrix becomes it).
    void UpdateObject(Node_Z* node, ObjectDatas_Z* datas) override;
    // Writes the camera matrix into the node's matrix of the pool's current buffer and recomputes
    // that buffer's world-to-camera matrix (a camera seen by several viewports).
    void UpdateInverseWorldMatrix(Node_Z* node);

    // The setters reject a value out of range (near, far or occluded far <= 0, fov <= 0 or >= 120
    // degrees): they report it and keep the previous value. False when rejected.
    bool SetNearClip(f32 nearDist);
    // The far clip, the occluded far clip and the box test's far distance.
    bool SetFarClip(f32 farDist);
    bool SetFov(f32 radians);
    // The occluded far clip, the box test's far distance back to the far clip, and the far planes
    // of both plane sets moved to the occluded distance.
    bool SetOccludedFarClip(f32 farDist);
    void SetTarget(const Vec3f& target) { Target = target; }

    f32 GetNearClip() const { return Frustrum.Near; }
    f32 GetFarClip() const { return Frustrum.Far; }
    f32 GetOccludedFarClip() const { return Frustrum.OccludedFar; }
    f32 GetFov() const { return Fov; }
    f32 GetFovEdition() const { return FovEdition; }
    const Vec3f& GetDir() const { return Dir; }
    const Vec3f& GetTarget() const { return Target; }
    const Vec3f& GetPosition() const { return Position; }
    const Mat4x4& GetCameraMatrix() const { return CameraMatrix; }
    // The world-to-camera matrix of a buffer of the matrix pool (0 or 1), and of the current one.
    const Mat4x4& GetInvMatrix(u32 buffer) const { return InvMatrix[buffer & 1]; }
    const Mat4x4& GetMatrixInv() const;
    const Node_ZHdl& GetTargetNode() const { return TargetNode; }
    void SetTargetNode(const Node_ZHdl& node) { TargetNode = node; }

    // This frame's occlusion, computed from the occluder (or cleared) by the camera occluder
    // manipulator each frame.
    void DoOcclusion(const Occluder_ZHdl& occluder);
    void NoOcclusion();
    // Hands the occlusion result to the draw context: the clipped flag, the occluder object (null
    // when its handle yields none) and the visible zones (null when there is no occluder).
    void GetOccluded(DrawInfo_Z& info);
    const Occluder_ZHdl& GetOccluder() const { return Occluder; }
    const BitArray_Z& GetVisibleZones() const { return VisibleZones; }
    OccludedFrustum_Z& GetOccludedFrustum() { return Occluded; }
    const OccludedFrustum_Z& GetOccludedFrustum() const { return Occluded; }
    // The view's footprint in the XZ plane, closed by a copy of point 0.
    void GetFrustrum2D(Frustrum2D_Z& out) const;

    // Takes another camera's view as it stands: frustum, matrices, lens, position and target, the
    // occluder, the zones seen and the occluded outline (the world draw's "Lock View" copy).
    void CopyView(const Camera_Z& from);

    // The view volume (the viewport fills it each frame).
    Frustrum_Z Frustrum;
    // Rotation about the view axis in radians; written directly by the camera animation track.
    f32 Roll = 0.0f;
    // Reference field of view; written directly (a scripted cutscene uses 78 degrees).
    f32 FovEdition = DefaultFovEdition;

private:
    // Steps shared by UpdateObject and UpdateInverseWorldMatrix: the node's matrix and the inverse.
    void WriteIntoNode(Node_Z* node);

    // Camera-to-world: rows right, up, view direction, then the position.
    Mat4x4 CameraMatrix;
    // World-to-camera, one per buffer of the matrix pool.
    Mat4x4 InvMatrix[2];
    f32 Fov = DefaultFov;
    Vec3f Target{0.0f, 0.0f, 3.0f};
    Vec3f Position{0.0f, 0.0f, 0.0f};
    Vec3f Dir{0.0f, 0.0f, 1.0f};
    Node_ZHdl TargetNode;
    Occluder_ZHdl Occluder;
    // One bit per zone of the occluder plus 2, set for the zones seen this frame.
    BitArray_Z VisibleZones;
    OccludedFrustum_Z Occluded;
};
