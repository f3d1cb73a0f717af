// RtcAnimationNode_Z, AnimationCamera_Z, AnimationOmni_Z: evaluating a cutscene's tracks.
#include "Engine/Anim/AnimationCamera_Z.h"

#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Anim/AnimationOmni_Z.h"
#include "Engine/Anim/RtcAnimationNode_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"

// Poses the node at time t; the start of the range and the length serve only the messages. A
// channel without keys leaves the node's own value alone.
void RtcAnimationNode_Z::UpdateFrame(f32 from, f32 t, f32 length, Node_Z* node, RegMessage_Z* out, s32& count,
                                     s32 room) const {
    if (!node) return;
    if (Rotation.HasKeys()) {
        Quat q;
        Rotation.GetValue(t, q);
        node->SetRotation(q);
    }
    if (Scale.HasKeys()) {
        Vec3f s;
        Scale.GetValue(t, s);
        // Node scale is uniform, so only the x component of the key is used.
        node->SetScale(s.x);
    }
    if (Translation.HasKeys()) {
        Vec3f p;
        Translation.GetValue(t, p);
        node->SetTranslation(p);
    }
    if (out) Messages.GetValue(from, t, length, out, count, room, -1);
    // Comes after all the channel writes, so one notification covers them.
    node->Changed();
}

// Each track is optional: one without keys keeps the camera's present setting.
void AnimationCamera_Z::UpdateFrame(f32 t, Camera_Z* camera) const {
    if (!camera) return;
    f32 v;
    if (Roll.HasKeys()) {
        Roll.GetValue(t, v);
        camera->Roll = v;
    }
    if (Fov.HasKeys()) {
        Fov.GetValue(t, v);
        camera->SetFov(v);
    }
    if (FarClip.HasKeys()) {
        FarClip.GetValue(t, v);
        camera->SetFarClip(v);
    }
    if (NearClip.HasKeys()) {
        NearClip.GetValue(t, v);
        // A near distance of zero or less is ignored and the previous one stays, because a
        // perspective projection needs a positive near plane.
        if (v > 0.0f) camera->SetNearClip(v);
    }
}

// Works like the camera tracks: range and colour change only where keys exist.
void AnimationOmni_Z::UpdateFrame(f32 t, Omni_Z* omni) const {
    if (!omni) return;
    f32 v;
    if (RangeStart.HasKeys()) {
        RangeStart.GetValue(t, v);
        omni->SetStart(v);
    }
    if (RangeEnd.HasKeys()) {
        RangeEnd.GetValue(t, v);
        omni->SetEnd(v);
    }
    if (Color.HasKeys()) {
        Vec3f c;
        Color.GetValue(t, c);
        omni->SetColor(c);
        omni->Changed();
    }
}
