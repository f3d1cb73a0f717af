// Viewport_Z: one of the renderer's seven viewports: a rectangle of the screen that shows one world
// through one camera node, with the projection values and the view frustum it derives from its
// camera each frame (UpdateFrustrum), and the draw manipulators (menus, overlays, movies) drawn
// over it.
//
// The draw list holds handles, at most 16, ordered by ascending activable group (a newcomer goes
// before those of its own group); handles whose object is gone are dropped when the next one
// registers and skipped by the draw. The viewport's draw (Draw) runs the scene-draw manipulators'
// preparation, the world, the scene-draw manipulators, the transparent pass and the post effects
// (the scene steps only with a live world and camera), then each registered manipulator followed by
// its own transparent flush. Owned by its renderer; main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Vec3f.h"

class Camera_Z;
class DrawInfo_Z;
class Renderer_Z;

class Viewport_Z {
public:
    static constexpr s32 MaxManips = 16;
    static constexpr u16 NoMatrixSlot = 0xFFFF;

    // Stores the camera node. A node that carries no camera object is reported ("Non Valid Node
    // Camera") and kept; the viewport takes its matrix-pool slot (identity in both pool frames) the
    // first time it is given a node.
    void SetCamera(const Node_ZHdl& camera);
    const Node_ZHdl& GetCamera() const { return Camera; }
    // The camera object the camera node carries; null without node or when it carries another
    // object.
    Camera_Z* GetCameraObject() const;
    // Stores the world (null detaches the viewport) and takes its first zone object.
    void SetWorld(const World_ZHdl& world);
    const World_ZHdl& GetWorld() const { return World; }
    const BaseObject_ZHdl& GetWorldZone() const { return WorldZone; }
    // Stores the rectangle; the centres become x + w / 2 and y + h / 2.
    void SetPosAndSize(s32 x, s32 y, s32 w, s32 h) {
        X = x;
        Y = y;
        W = w;
        H = h;
        HCenter = f32(x) + 0.5f * f32(w);
        VCenter = f32(y) + 0.5f * f32(h);
    }
    void GetPosAndSize(s32& x, s32& y, s32& w, s32& h) const {
        x = X;
        y = Y;
        w = W;
        h = H;
    }
    s32 GetSizeX() const { return W; }
    s32 GetSizeY() const { return H; }
    void SetRenderer(Renderer_Z* renderer) { Rdr = renderer; }
    Renderer_Z* GetRenderer() const { return Rdr; }

    // Adds a draw manipulator to the list (nothing when listed already or when its handle yields
    // no manipulator). A full list replaces its last entry when the newcomer sorts last (reported),
    // and refuses it otherwise. False when it was not registered.
    bool RegisterManip(const ManipulatorDraw_ZHdl& manip);
    void UnregisterManip(const ManipulatorDraw_ZHdl& manip);
    s32 GetNbManips() const { return NbManips; }
    const ManipulatorDraw_ZHdl& GetManip(s32 i) const { return Manips[i]; }

    // The viewport's draw pipeline (see the banner).
    void Draw(DrawInfo_Z& di);

    // Rebuilds the projection values and the camera's view volume from the camera's field of view
    // and the viewport's size (nothing without a camera). A zero width or height, or a field of
    // view whose half tangent is not a positive number, is reported and keeps the previous values.
    void UpdateFrustrum();
    // The camera object's world-to-camera matrix of the matrix pool's current frame; null (and
    // reported) without a camera.
    const Mat4x4* GetMatrixInv() const;
    // Turns the camera to the world node of that name (or, failing that, the node carrying an
    // object of that name) and backs it off along its view direction to 2.5 + the node's radius
    // from the node's centre. Nothing without camera, world or match.
    void FitOnObject(Name_Z name);

    // Projection scales in pixels (the frustum update sets them; -1 until then).
    f32 GetHSize() const { return HSize; }
    f32 GetVSize() const { return VSize; }
    // The centre of the rectangle in screen pixels; a value not above 0 is reported (and returned).
    f32 GetHCenter() const;
    f32 GetVCenter() const;
    // tan(fov / 2); tan(editor fov / 2) / Tang; the focal distance in pixels; (w / h) / (4/3); the
    // horizontal and vertical tangents of the frustum.
    f32 GetTang() const { return Tang; }
    f32 GetInvDTang() const { return InvDTang; }
    f32 GetFov() const { return DFov; }
    f32 GetRatio() const { return Ratio; }
    f32 GetHRatio() const { return HRatio; }
    f32 GetVRatio() const { return VRatio; }
    // The wide tangents of the second plane set.
    f32 GetWideHRatio() const { return WideHRatio; }
    f32 GetWideVRatio() const { return WideVRatio; }
    const Vec3f& GetSideNormal(s32 i) const { return SideNormals[i & 3]; }
    const Vec3f& GetBoxMin() const { return BoxMin; }
    const Vec3f& GetBoxMax() const { return BoxMax; }
    u16 GetMatrixSlot() const { return MatrixSlot; }

    s32 X = 0, Y = 0, W = 640, H = 480;
    Node_ZHdl Camera;
    World_ZHdl World;
    BaseObject_ZHdl WorldZone;
    f32 Tang = 0.0f;
    f32 InvDTang = 0.0f;
    f32 DFov = -1.0f;
    f32 Ratio = -1.0f;
    f32 HRatio = -1.0f;
    f32 VRatio = -1.0f;
    f32 HSize = -1.0f, VSize = -1.0f;
    f32 HCenter = 320.0f, VCenter = 240.0f;
    f32 WideHRatio = -1.0f, WideVRatio = -1.0f;
    Vec3f SideNormals[4] = {};
    Vec3f BoxMin{0.0f, 0.0f, 0.0f};
    Vec3f BoxMax{0.0f, 0.0f, 0.0f};
    u16 MatrixSlot = NoMatrixSlot;
    Renderer_Z* Rdr = nullptr;

private:
    ManipulatorDraw_ZHdl Manips[MaxManips];
    s32 NbManips = 0;
};
