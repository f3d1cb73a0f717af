// Viewport_Z: the camera and world it shows, its list of draw manipulators and its draw pipeline.
#include "Engine/Render/Viewport_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

// Ties a camera and a world together and draws them, followed by the viewport's own manipulators.
// SetCamera accepts a null camera and reports a node that is not a camera but still keeps it; the
// other methods go through GetCameraObject, which gives null in both cases. The matrix slot is
// taken once, by the first SetCamera that finds a matrix buffer, and is kept across camera
// changes. Draw copies the projection values into the DrawInfo_Z, so these must be up to date
// before it is called.
void Viewport_Z::SetCamera(const Node_ZHdl& camera) {
    Camera = camera;
    const Node_Z* node = camera;
    if (!node) return;
    const Object_Z* object = node->GetObject();
    const bool valid = object && object->GetHandle().IsValid() && object->GetType() == OBJ_CAMERA;
    if (!valid) ExceptionFonc_Z("Cam->GetType()==CAMERA_Z", __FILE__, __LINE__, "Non Valid Node Camera");
    if (MatrixSlot == NoMatrixSlot && gGlobals.MatrixBuffer) {
        MatrixSlot = gGlobals.MatrixBuffer->GetNewMatrix();
        for (s16 frame = 0; frame < 2; ++frame)
            if (Mat4x4* m = gGlobals.MatrixBuffer->GetMatrix(MatrixSlot, frame)) m->SetIdentity();
    }
}

void Viewport_Z::SetWorld(const World_ZHdl& world) {
    World = world;
    // Cleared first, so a null world or one without zones does not keep the previous world's zone.
    WorldZone = BaseObject_ZHdl();
    const World_Z* w = world;
    if (w && w->NbZoneObjects > 0) WorldZone = w->ZoneObjects[0];
}

Camera_Z* Viewport_Z::GetCameraObject() const {
    const Node_Z* node = Camera;
    // The cast checks the real type, so a node holding something other than a camera counts as
    // having none.
    return node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
}

f32 Viewport_Z::GetHCenter() const {
    EXCEPTION_Z(HCenter > 0.f, "HCenter>0.f");
    return HCenter;
}

f32 Viewport_Z::GetVCenter() const {
    EXCEPTION_Z(VCenter > 0.f, "VCenter>0.f");
    return VCenter;
}

// Keeps the list sorted by rising group and free of duplicates; registering twice returns true and
// changes nothing.
bool Viewport_Z::RegisterManip(const ManipulatorDraw_ZHdl& manip) {
    const ManipulatorDraw_Z* m = manip;
    if (!m) return false;
    for (s32 i = 0; i < NbManips; ++i)
        if (Manips[i] == manip) return true;
    const ActivableGroup_Z group = m->GetGroup();
    // Drop the entries whose manipulator is gone.
    s32 kept = 0;
    // Besides making room, this lets the search below call GetGroup on each remaining entry
    // without meeting a null.
    for (s32 i = 0; i < NbManips; ++i)
        if (Manips[i].IsValid()) Manips[kept++] = Manips[i];
    for (s32 i = kept; i < NbManips; ++i) Manips[i] = ManipulatorDraw_ZHdl();
    NbManips = kept;
    s32 at = 0;
    while (at < NbManips && static_cast<ManipulatorDraw_Z*>(Manips[at])->GetGroup() < group) ++at;
    // The search stops at the first group not below the newcomer's. With groups 1, 3, 3, a new 3
    // goes to place 1, ahead of its equals, and a 5 goes to the end.
    if (at == NbManips) {
        if (NbManips < MaxManips) {
            Manips[NbManips++] = manip;
        } else {
            // The rule keeps the newcomer; the one it pushes out is lost for good, so say so.
            ExceptionFonc_Z("NbManips<MaxManips", __FILE__, __LINE__, "Draw manipulator list full: last entry replaced");
            Manips[MaxManips - 1] = manip;
        }
        return true;
    }
    // A full list refuses a newcomer that belongs before its end; only one that sorts after every
    // entry replaces the last.
    if (NbManips == MaxManips) return false;
    // Runs from the end down so that no entry is overwritten before it has been copied; the test
    // above guarantees the extra place.
    for (s32 i = NbManips; i > at; --i) Manips[i] = Manips[i - 1];
    Manips[at] = manip;
    ++NbManips;
    return true;
}

void Viewport_Z::UnregisterManip(const ManipulatorDraw_ZHdl& manip) {
    for (s32 i = 0; i < NbManips; ++i) {
        if (Manips[i] != manip) continue;
        // Closing the gap entry by entry keeps the group order that RegisterManip's search depends
        // on.
        for (s32 j = i; j + 1 < NbManips; ++j) Manips[j] = Manips[j + 1];
        Manips[--NbManips] = ManipulatorDraw_ZHdl();
        return;
    }
}

void Viewport_Z::Draw(DrawInfo_Z& di) {
    di.Vp = this;
    di.X = f32(X), di.Y = f32(Y), di.W = f32(W), di.H = f32(H);
    World_Z* world = World;
    Node_Z* node = Camera;
    Camera_Z* cam = GetCameraObject();
    if (world && node && cam) {
        // A negative distance means the caller set none, so the camera's far clip is used.
        if (di.LodPatchDist < 0.0f) di.LodPatchDist = cam->Frustrum.Far;
        di.Cam = cam;
        di.CamNode = node;
        di.CamPos = Vec4f(node->GetWorldTranslation());
        di.CamDir = Vec4f(cam->GetDir());
        di.ViewMatrix = cam->GetInvMatrix(gGlobals.MatrixBuffer ? gGlobals.MatrixBuffer->CurrentBuffer : 0);
        EXCEPTION_Z(Tang >= 0.f, "Tang>=0.f");
        EXCEPTION_Z(InvDTang >= 0.f, "InvDTang>=0.f");
        EXCEPTION_Z(DFov >= 0.f, "DFov>=0.f");
        EXCEPTION_Z(Ratio > 0.f, "Ratio>0.f");
        EXCEPTION_Z(HRatio > 0.f, "HRatio>0.f");
        EXCEPTION_Z(VRatio > 0.f, "VRatio>0.f");
        di.Tang = Tang, di.InvDTang = InvDTang, di.DFov = DFov;
        di.Ratio = Ratio, di.HRatio = HRatio, di.VRatio = VRatio;
        di.FirstVp = world->FirstVp;
        di.NbVp = world->NbVp;
        if (Rdr) Rdr->SetViewMatrix(true);
        // The count is taken once for both loops, so a manipulator appended while drawing waits
        // for the next Draw. The second bound covers a list that shrinks meanwhile.
        const s32 n = world->SceneDraws.GetSize();
        for (s32 i = 0; i < n && i < world->SceneDraws.GetSize(); ++i) {
            ManipulatorSceneDraw_Z* m = world->SceneDraws[i];
            if (m && m->IsActive()) m->BeforeDraw(di);
        }
        world->Draw(di);
        if (Rdr) Rdr->SetViewMatrix(false);
        for (s32 i = 0; i < n && i < world->SceneDraws.GetSize(); ++i) {
            ManipulatorSceneDraw_Z* m = world->SceneDraws[i];
            if (m && m->IsActive()) m->Draw(di);
        }
        if (Rdr) Rdr->SetViewMatrix(true);
        di.Pass = 4;
    }
    // This part and the manipulators below run even without a world or camera; the camera fields
    // of di are then as the caller left them.
    if (Rdr) {
        Rdr->DrawTransparent(di);
        Rdr->DrawPostRenderEffects(di);
    }
    di.Pass = 0;
    if (Rdr) Rdr->SetViewMatrix(false);
    const s32 count = NbManips;
    for (s32 i = 0; i < NbManips; ++i) {
        if (ManipulatorDraw_Z* m = Manips[i]) {
            m->Draw(static_cast<const DrawInfo_Z&>(di));
            if (Rdr) Rdr->DrawTransparent(di);
        }
        // When a manipulator is unregistered during its own Draw, the entries behind it move down
        // and i would skip one. The loop ends instead, and the rest wait for the next Draw.
        if (NbManips < count) break;
    }
}

const Mat4x4* Viewport_Z::GetMatrixInv() const {
    const Camera_Z* cam = GetCameraObject();
    if (!cam) {
        ExceptionFonc_Z("Camera", __FILE__, __LINE__, "Viewport without camera");
        return nullptr;
    }
    // The address is that of a matrix belonging to the camera, for the current buffer, or buffer 0
    // when there is no matrix buffer.
    return &cam->GetInvMatrix(gGlobals.MatrixBuffer ? gGlobals.MatrixBuffer->CurrentBuffer : 0);
}

void Viewport_Z::FitOnObject(Name_Z name) {
    Node_Z* camNode = Camera;
    Camera_Z* cam = GetCameraObject();
    World_Z* world = World;
    if (!camNode || !cam || !world) return;
    Node_ZHdl found = world->GetNodeByName(name);
    // A node name takes precedence; the name of an object is tried only when no node matches.
    if (!static_cast<Node_Z*>(found)) found = world->GetNodeByObjectName(name);
    const Node_Z* target = found;
    if (!target) return;
    // Must be read before SetTarget, since the move keeps the old viewing direction.
    Vec3f d = cam->GetTarget() - camNode->GetWorldTranslation();
    d.CNormalize();
    const Sphere_Z& s = target->GetWorldBSphere();
    cam->SetTarget(s.Center);
    // Steps back from the sphere's centre along that direction. For a radius of 1.5 around the
    // origin, seen along (0, 0, 1), the camera lands at (0, 0, -4), 2.5 units from the surface.
    camNode->SetFromWorldTrans(s.Center - d * (2.5f + s.Radius));
}
