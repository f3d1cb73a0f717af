// Ghost_Z: playback of the best recording on the ghost node, with the table slerp.
#include "Engine/Agents/Ghost_Z.h"

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Scene/Node_Z.h"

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
            rotation = KeySlerp_Z(a.Rotation, b.Rotation, ratio);
        }
        if (Node_Z* ghost = GhostNode) ghost->SetFromWorldTransRot(position, rotation);
    }

    const s32 state = GetPlayerState(t);
    if (static_cast<u8>(state) != PlayerState) PlayerState = static_cast<u8>(state);
}
