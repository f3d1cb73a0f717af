// Viewport_Z: one of the renderer's seven viewports: the camera node and world it shows, and the
// draw manipulators (menus, overlays, movies) drawn over it.
// (Least form: the renderer completes the scene draw.)
//
// The draw list holds handles, at most 16, ordered by ascending activable group (a newcomer goes
// before those of its own group); handles whose object is gone are dropped when the next one
// registers and skipped by the draw. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class Camera_Z;
class DrawInfo_Z;
class Renderer_Z;

class Viewport_Z {
public:
    static constexpr s32 MaxManips = 16;

    void SetCamera(const Node_ZHdl& camera) { Camera = camera; }
    const Node_ZHdl& GetCamera() const { return Camera; }
    // The camera object the camera node carries; null without node or when it carries another
    // object.
    Camera_Z* GetCameraObject() const;
    // A null world detaches the viewport.
    void SetWorld(const World_ZHdl& world) { World = world; }
    const World_ZHdl& GetWorld() const { return World; }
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

    // Adds a draw manipulator to the list (nothing when listed already or when its handle yields
    // no manipulator). A full list replaces its last entry when the newcomer sorts last, and
    // refuses it otherwise. False when it was not registered.
    bool RegisterManip(const ManipulatorDraw_ZHdl& manip);
    void UnregisterManip(const ManipulatorDraw_ZHdl& manip);
    s32 GetNbManips() const { return NbManips; }
    const ManipulatorDraw_ZHdl& GetManip(s32 i) const { return Manips[i]; }

    // Fills the context's viewport and rectangle, then draws every active registered manipulator in
    // list order; a manipulator that unregisters one during its draw ends the loop for the frame.
    void Draw(DrawInfo_Z& di);

    // Rebuilds the camera's frustum from its field of view, the viewport's size and the clips
    // (both plane sets, corners, box, ground rectangle; the occluded far back to the far clip).
    // Nothing without a camera node carrying a camera, nor with an empty size or field of view.
    void UpdateFrustrum();

    // Projection scales in pixels (the frustum update sets them; -1 until then).
    f32 GetHSize() const { return HSize; }
    f32 GetVSize() const { return VSize; }
    // The centre of the rectangle in screen pixels; a value not above 0 is reported (and returned).
    f32 GetHCenter() const;
    f32 GetVCenter() const;

    Node_ZHdl Camera;
    World_ZHdl World;
    s32 X = 0, Y = 0, W = 640, H = 480;
    f32 HSize = -1.0f, VSize = -1.0f;
    f32 HCenter = 320.0f, VCenter = 240.0f;
    Renderer_Z* Rdr = nullptr;

private:
    ManipulatorDraw_ZHdl Manips[MaxManips];
    s32 NbManips = 0;
};
