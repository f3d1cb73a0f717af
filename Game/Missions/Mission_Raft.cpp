// Mission_Raft: the ghost's offset correction and its bank into the bends.
#include "Game/Missions/Mission_Raft.h"

// Plain arithmetic on the caller's values: one step that corrects the ghost's offset against its
// lead, and a clamped bank that fades out near the track's end.
f32 Mission_Raft::CorrectOffset(f32 offset, f32 along, f32 distance, f32 lead, f32 step) {
    if (along < 0.0f) return offset + step * distance;
    if (distance < lead) return offset + step * (lead - distance);
    if (offset < 0.0f) return offset - step;
    return offset;
}

f32 Mission_Raft::GhostBank(f32 cross, f32 ratio) {
    f32 c = cross < -RAFT_GHOST_BANK_MAX ? -RAFT_GHOST_BANK_MAX : (cross > RAFT_GHOST_BANK_MAX ? RAFT_GHOST_BANK_MAX : cross);
    // At ratio 0.9925 half the bank is left, so 0.2 becomes 0.1; at 0.995 it reaches 0.
    if (ratio > RAFT_GHOST_BANK_FADE) c *= (RAFT_GHOST_TURN_END - ratio) / (RAFT_GHOST_TURN_END - RAFT_GHOST_BANK_FADE);
    return c;
}
