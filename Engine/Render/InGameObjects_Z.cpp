// InGameObjects_Z: construction, activation, the node list, the lens and the marking.
#include "Engine/Render/InGameObjects_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"

// Sets up a small scene with its own camera and switches it on and off in a viewport. Construction
// makes the camera node and the camera through the class manager and joins them; without a manager
// both stay empty and the lens setters return false. The owner then gives the root and lights and
// activates. IsActive guards both directions, so registering and activating stay paired and a
// repeated call does nothing. The node list is a snapshot: GetAllNodes has to run again after the
// root or its tree changes.
InGameObjects_Z::InGameObjects_Z() {
    ViewportIndex = 0;
    if (!gGlobals.ClassMgr) return;
    CameraNode = Node_ZHdl(gGlobals.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("InGameCameraNode")));
    Camera = Camera_ZHdl(gGlobals.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("InGameCamera")));
    Node_Z* node = dynamic_cast<Node_Z*>(CameraNode.GetPtr());
    Camera_Z* cam = GetCamera();
    if (node && cam) node->SetObject(cam);
    if (node) node->Changed();
    if (cam) {
        cam->SetNearClip(0.1f);
        cam->SetFarClip(20.0f);
    }
}

InGameObjects_Z::~InGameObjects_Z() {
    if (gGlobals.MainRdr && IsActive()) {
        VpUnRegister();
        Deactivate();
    }
    Nodes.Flush();
}

Node_Z* InGameObjects_Z::GetCameraNode() const { return CameraNode; }

Camera_Z* InGameObjects_Z::GetCamera() const { return dynamic_cast<Camera_Z*>(Camera.GetPtr()); }

void InGameObjects_Z::Init() {
    ManipulatorDraw_Z::Init();
    SetGroup(19);
}

bool InGameObjects_Z::MarkHandles() {
    // Stopping here also ends a walk that comes back to this object through its own nodes.
    if (!ManipulatorDraw_Z::MarkHandles()) return false;
    if (Node_Z* root = Root) root->MarkHandles();
    for (Node_ZHdl& light : Lights)
        if (Node_Z* n = light) n->MarkHandles();
    if (Node_Z* n = CameraNode) n->MarkHandles();
    if (Camera_Z* cam = GetCamera()) cam->MarkHandles();
    return true;
}

void InGameObjects_Z::SetLights(Node_ZHdl& light0, Node_ZHdl& omni1, Node_ZHdl& omni2, Node_ZHdl& omni3) {
    Lights[0] = light0;
    Lights[1] = omni1;
    Lights[2] = omni2;
    Lights[3] = omni3;
}

void InGameObjects_Z::ActivateDatas() {
    if (IsActive()) return;
    VpRegister();
    Activate();
}

void InGameObjects_Z::ActivateDatas(s32 viewport) {
    if (IsActive()) return;
    // Stored first because VpRegister takes no viewport argument. An active object returned above,
    // so it must be deactivated before it can change viewport.
    ViewportIndex = viewport;
    VpRegister();
    Activate();
}

void InGameObjects_Z::DeactivateDatas() {
    if (!IsActive()) return;
    VpUnRegister();
    Deactivate();
}

void InGameObjects_Z::SetRoot(Node_ZHdl& root) {
    Root = root;
    if (Node_Z* n = Root) {
        Mat4x4 identity;
        identity.SetIdentity();
        n->SetWorldMatrixFrom(identity);
    }
}

void InGameObjects_Z::GetAllNodes() {
    // Emptied even without a root, so that nodes of an earlier root do not linger.
    Nodes.Empty();
    if (const Node_Z* root = Root) root->GetAllNodes(Nodes);
}

bool InGameObjects_Z::SetNearClip(f32 nearDist) {
    Camera_Z* cam = GetCamera();
    // False means either that there is no camera or that it refused the value.
    return cam && cam->SetNearClip(nearDist);
}

bool InGameObjects_Z::SetFarClip(f32 farDist) {
    Camera_Z* cam = GetCamera();
    return cam && cam->SetFarClip(farDist);
}

bool InGameObjects_Z::SetFov(f32 radians) {
    Camera_Z* cam = GetCamera();
    return cam && cam->SetFov(radians);
}
