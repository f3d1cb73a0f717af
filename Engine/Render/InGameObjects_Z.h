// InGameObjects_Z: a small tree of scene nodes shown in a rectangle of a viewport over the game's
// image, through a camera of its own ("InGameCameraNode" carrying "InGameCamera", near 0.1 and far
// 20) and lit by lights of its own (light 0: a node whose instance data is the directional light;
// lights 1 to 3: omni nodes). The owner sets the root, the lights, the rectangle (fractions of the
// viewport) and the lens, collects the nodes (GetAllNodes) and activates it on a viewport. The
// console class (InGameObjectsGC_Z) sets the pixel rectangle, the projection and the scissor and
// then runs Draw here. The camera node and the camera belong to the class manager (collected when
// nothing marks them). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Scene/Camera_Z.h"

class InGameObjects_Z : public ManipulatorDraw_Z {
public:
    // The rectangle (0.1, 0.1, 0.3, 0.3), viewport 0, and the camera node with its camera made
    // through the class manager.
    InGameObjects_Z();
    // Unregisters and deactivates an active object while the renderer exists; frees the node list.
    ~InGameObjects_Z() override;
    // Registers with the manipulator manager, then takes the activable group 19.
    void Init() override;
    // Marks the object, then (when it was not marked yet) the root, the light nodes and the camera
    // node.
    bool MarkHandles() override;

    void Update(f32) override {}
    using ManipulatorDraw_Z::Draw;
    // Draws the node tree with the object's camera and lights (nothing inactive or without a
    // viewport).
    void Draw(const Viewport_Z* vp) override;
    virtual void SetLights(Node_ZHdl& light0, Node_ZHdl& omni1, Node_ZHdl& omni2, Node_ZHdl& omni3);
    // These objects have no description file.
    virtual bool LoadDataDesc(const char*) { return false; }

    // Inactive: registers with the current (or given) viewport and activates. Active: nothing.
    void ActivateDatas();
    void ActivateDatas(s32 viewport);
    void DeactivateDatas();
    // Stores the root and sets its world matrix to the identity.
    void SetRoot(Node_ZHdl& root);
    const Node_ZHdl& GetRoot() const { return Root; }
    // Empties the node list (its storage stays) and fills it with every node under the root.
    void GetAllNodes();
    // The camera's lens (the camera checks the values: a rejected one keeps the previous value).
    bool SetNearClip(f32 nearDist);
    bool SetFarClip(f32 farDist);
    bool SetFov(f32 radians);
    void SetPosAndSize(f32 x, f32 y, f32 w, f32 h) {
        Pos[0] = x, Pos[1] = y;
        Size[0] = w, Size[1] = h;
    }
    // The pixel rectangle and the projection values in a viewport; false when the rectangle leaves
    // the viewport (an edge below 0 or beyond 1) or there is no viewport.
    bool GetInGameVpDrawParams(const Viewport_Z* vp, s32& x, s32& y, s32& w, s32& h, f32& hratio, f32& vratio,
                               f32& xscale, f32& yscale);

    Camera_Z* GetCamera() const;
    Node_Z* GetCameraNode() const;

    f32 Pos[2] = {0.1f, 0.1f};
    f32 Size[2] = {0.3f, 0.3f};
    Node_ZHdl Root;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> Nodes;
    Node_ZHdl CameraNode;
    Camera_ZHdl Camera;
    f32 VRatio = 1.0f;
    f32 HRatio = 1.0f;
    f32 YScale = 1.0f;
    f32 XScale = 1.0f;
    f32 Ratio = 1.0f;
    f32 Tang = 0.0f;
    f32 Fov = 0.0f;
    Node_ZHdl Lights[4];
};
