// Viewport_Z: the list of draw manipulators and the viewport's draw.
#include "Engine/Render/Viewport_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"

Camera_Z* Viewport_Z::GetCameraObject() const {
    const Node_Z* node = Camera;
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

bool Viewport_Z::RegisterManip(const ManipulatorDraw_ZHdl& manip) {
    const ManipulatorDraw_Z* m = manip;
    if (!m) return false;
    for (s32 i = 0; i < NbManips; ++i)
        if (Manips[i] == manip) return true;
    const ActivableGroup_Z group = m->GetGroup();
    // Drop the entries whose manipulator is gone.
    s32 kept = 0;
    for (s32 i = 0; i < NbManips; ++i)
        if (Manips[i].IsValid()) Manips[kept++] = Manips[i];
    for (s32 i = kept; i < NbManips; ++i) Manips[i] = ManipulatorDraw_ZHdl();
    NbManips = kept;
    s32 at = 0;
    while (at < NbManips && static_cast<ManipulatorDraw_Z*>(Manips[at])->GetGroup() < group) ++at;
    if (at == NbManips) {
        if (NbManips < MaxManips) Manips[NbManips++] = manip;
        else Manips[MaxManips - 1] = manip;
        return true;
    }
    if (NbManips == MaxManips) return false;
    for (s32 i = NbManips; i > at; --i) Manips[i] = Manips[i - 1];
    Manips[at] = manip;
    ++NbManips;
    return true;
}

void Viewport_Z::UnregisterManip(const ManipulatorDraw_ZHdl& manip) {
    for (s32 i = 0; i < NbManips; ++i) {
        if (Manips[i] != manip) continue;
        for (s32 j = i; j + 1 < NbManips; ++j) Manips[j] = Manips[j + 1];
        Manips[--NbManips] = ManipulatorDraw_ZHdl();
        return;
    }
}

void Viewport_Z::Draw(DrawInfo_Z& di) {
    di.Vp = this;
    di.X = f32(X), di.Y = f32(Y), di.W = f32(W), di.H = f32(H);
    di.Pass = 0;
    const s32 count = NbManips;
    for (s32 i = 0; i < NbManips; ++i) {
        ManipulatorDraw_Z* m = Manips[i];
        if (m && m->IsActive()) m->Draw(static_cast<const DrawInfo_Z&>(di));
        if (NbManips < count) break;
    }
}
