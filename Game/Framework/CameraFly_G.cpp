// CameraFly_G: placing the free camera on the level's camera and flying it from the pad.
#include "Game/Framework/CameraFly_G.h"

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/PAD/WPAD.h"

Viewport_Z* GetCameraViewport(s32 index);

namespace {
Vec3f Forward(f32 yaw, f32 pitch) {
    Vec2f y, p;
    O_SinCos(y, yaw);
    O_SinCos(p, pitch);
    return Vec3f(y.x * p.y, p.x, y.y * p.y);
}
}  // namespace

// Switched on, the camera goes to the level's camera at once, its world transform brought up to
// date (the world's own update of this frame has run already): the frame drawn next is already the
// view of the level's camera, not one from wherever the viewport's camera stood.
void CameraFly_G::ActionOnActivate() {
    Update(0.0f);
    Viewport_Z* vp = GetCameraViewport(Viewport);
    if (Node_Z* node = vp ? static_cast<Node_Z*>(vp->GetCamera()) : nullptr) node->Update();
}

void CameraFly_G::Update(f32 dt) {
    Viewport_Z* vp = GetCameraViewport(Viewport);
    Node_Z* node = vp ? static_cast<Node_Z*>(vp->GetCamera()) : nullptr;
    Camera_Z* cam = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
    if (!cam) return;
    if (!Placed) {
        Placed = true;
        Position = node->GetWorldTranslation();
        if (const World_Z* w = vp->GetWorld()) {
            DynArray_Z<Node_ZHdl, 32, 1, 1, 4> cameras;
            w->GetNodesByObjectType(cameras, OBJ_CAMERA);
            for (s32 i = 0; i < cameras.GetSize(); ++i) {
                const Node_Z* c = cameras[i];
                if (!c || c == node) continue;
                // The level camera looks along its node's +z (third row of its world matrix).
                const Mat4x4& m = c->GetWorldMatrix();
                Vec3f f(m.m[2][0], m.m[2][1], m.m[2][2]);
                if (f.GetNorm2() > 1e-6f) {
                    f.Normalize();
                    Yaw = O_Atan2(f.x, f.z);
                    Pitch = O_ASin(f.y < -1.0f ? -1.0f : f.y > 1.0f ? 1.0f : f.y);
                }
                Position = c->GetWorldTranslation();
                if (const Camera_Z* level = dynamic_cast<const Camera_Z*>(c->GetObject())) {
                    cam->SetFov(level->GetFov());
                    cam->SetNearClip(level->GetNearClip());
                    cam->SetFarClip(level->GetFarClip());
                }
                break;
            }
        }
    }
    const RVInput_Z* input = dynamic_cast<const RVInput_Z*>(gData.InputMgr);
    if (input && Pad >= 0 && Pad < 4 && dt > 0.0f) {
        const RVPaddle_Z& p = input->GetPaddle(Pad);
        const f32 turn = TurnSpeed * dt;
        if (p.Buttons & WPAD_BUTTON_LEFT) Yaw -= turn;
        if (p.Buttons & WPAD_BUTTON_RIGHT) Yaw += turn;
        if (p.Buttons & WPAD_BUTTON_UP) Pitch += turn;
        if (p.Buttons & WPAD_BUTTON_DOWN) Pitch -= turn;
        if (Pitch > 1.4f) Pitch = 1.4f;
        if (Pitch < -1.4f) Pitch = -1.4f;
        Vec2f y;
        O_SinCos(y, Yaw);
        const Vec3f ahead(y.x, 0.0f, y.y), right(y.y, 0.0f, -y.x);
        const f32 step = MoveSpeed * dt;
        Position += ahead * (p.Stick[1] * step) + right * (p.Stick[0] * step);
        if (p.Buttons & WPAD_BUTTON_C) Position.y += step;
        if (p.Buttons & WPAD_BUTTON_Z) Position.y -= step;
    }
    node->SetTranslation(Position);
    cam->SetTarget(Position + Forward(Yaw, Pitch));
    node->Changed();
}
