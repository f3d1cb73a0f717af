// Ghost_Z: playback of the best recording on the ghost node, with the table slerp.
#include "Engine/Agents/Ghost_Z.h"

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"

Quat GhostSlerp_Z(const Quat& a, const Quat& bIn, f32 ratio) {
    if (ratio == 0.0f) return a;
    if (ratio == 1.0f) return bIn;
    Quat b = bIn;
    f32 dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (dot > 1.0f) dot = 1.0f;
    if (dot < -1.0f) dot = -1.0f;
    if (dot < 0.0f) {
        // The same rotation the shorter way: all four components (not the conjugate).
        dot = -dot;
        b.x = -b.x;
        b.y = -b.y;
        b.z = -b.z;
        b.w = -b.w;
    }
    if (dot < 1.0f) {
        const f32 theta = O_ACos(dot);
        const f32 s = O_Sin(theta);
        // The table may give a zero angle for a dot just below 1: no division by its sine then.
        if (s != 0.0f) {
            const f32 s0 = O_Sin((1.0f - ratio) * theta);
            const f32 s1 = O_Sin(ratio * theta);
            return Quat((a.w * s0 + b.w * s1) / s, (a.x * s0 + b.x * s1) / s, (a.y * s0 + b.y * s1) / s,
                        (a.z * s0 + b.z * s1) / s);
        }
    }
    const f32 v = 1.0f - ratio;
    Quat q(a.w * v + b.w * ratio, a.x * v + b.x * ratio, a.y * v + b.y * ratio, a.z * v + b.z * ratio);
    q.Normalize();
    return q;
}

void Ghost_Z::Play(f32) {
    const f32 t = GetTime();
    const s32 n = Best.GetSize();
    // A best recording replaced by a shorter one keeps the cursor on its last state.
    if (Cursor >= n) Cursor = n - 1;
    if (Cursor < 0) Cursor = 0;
    while (Cursor < n && t > Best[Cursor].Time) ++Cursor;
    if (n > 0 && Cursor == n) Cursor = n - 1;

    if (n > 0) {
        Vec3f position;
        Quat rotation;
        if (Cursor == 0) {
            position = Best[0].Position;
            rotation = Best[0].Rotation;
        } else {
            const NodeState& a = Best[Cursor - 1];
            const NodeState& b = Best[Cursor];
            // States sharing a time (a file may hold them) take the later one; the ratio stays in
            // [0, 1], so a time past the last state holds the last state.
            const f32 span = b.Time - a.Time;
            f32 ratio = span > 0.0f ? (t - a.Time) / span : 1.0f;
            if (!(ratio > 0.0f)) ratio = 0.0f;
            if (ratio > 1.0f) ratio = 1.0f;
            if (ratio == 0.0f) position = a.Position;
            else if (ratio == 1.0f) position = b.Position;
            else position = a.Position + (b.Position - a.Position) * ratio;
            rotation = GhostSlerp_Z(a.Rotation, b.Rotation, ratio);
        }
        if (Node_Z* ghost = GhostNode) ghost->SetFromWorldTransRot(position, rotation);
    }

    const s32 state = GetPlayerState(t);
    if (static_cast<u8>(state) != PlayerState) PlayerState = static_cast<u8>(state);
}
