// Game_Z: sub-levels attached to the game's world, the sub-levels a position needs, and the
// answer to an agent's stream request.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Core/Globals_Z.h"

// Ties loaded sub-levels to the world's records and works out which records a position needs.
// GetSubLevelId picks them, AddSubLevel attaches a sub-level and tells scripts and agents, and
// Stream holds one agent's request until it can be answered. The records belong to the world, so
// without one nothing is found.
s32 Game_Z::GetSubId(s32 id, s32 kind) {
    World_Z* w = GetWorld();
    if (!w) return -1;
    for (int i = 0; i < w->SubWorlds.GetSize(); ++i)
        if (w->SubWorlds[i].Kind == kind && w->SubWorlds[i].Id == id) return i;
    return -1;
}

void Game_Z::AddSubLevel(const SubWorld_ZHdl& subWorld, s32 id) {
    const s32 index = GetSubId(id, SUBWORLD_LEVEL);
    if (index < 0) return;
    SubWorldData_Z& rec = GetWorld()->SubWorlds[index];
    rec.SubWorld = subWorld;
    // Both flags are cleared first, so a null sub-level leaves the record marked as not loaded.
    rec.State &= static_cast<u8>(~(SUBWORLD_LOADING | SUBWORLD_LOADED));
    SubWorld_Z* sw = subWorld;
    if (!sw) return;
    rec.State |= SUBWORLD_LOADED;
    const Game_ZHdl self(GetHandle());
    sw->UnHide(self);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->StreamDone(self, index);
    SendMessage(GAME_MSG_PLAYERS | GAME_MSG_CAMERAS | GAME_MSG_AGENTS, MSG_SUBLEVEL_ADDED, static_cast<f32>(index));
}

s32 Game_Z::GetSubLevelId(const Vec3f& pos, DynArray_Z<s32, 32, 0, 0, 4>& indices, DynArray_Z<s32, 32, 0, 0, 4>& ids, bool) {
    indices.Empty();
    ids.Empty();
    World_Z* w = GetWorld();
    if (!w) return 0;
    const s32 n = w->SubWorlds.GetSize();
    if (n == 0) return 0;
    // Marks the records named in the ExcludedBy list of a record that is loading or loaded; they
    // cannot be picked below.
    BitArray_Z covered;
    if (!covered.SetSize(n)) return 0;
    covered.ClearAllBits();
    for (s32 i = 0; i < n; ++i) {
        SubWorldData_Z& r = w->SubWorlds[i];
        if (!(r.State & (SUBWORLD_LOADING | SUBWORLD_LOADED))) continue;
        for (int k = 0; k < r.ExcludedBy.GetSize(); ++k)
            if (r.ExcludedBy[k] >= 0 && r.ExcludedBy[k] < n) covered.SetBit(r.ExcludedBy[k]);
    }
    BitArray_Z needed;
    if (!needed.SetSize(n)) return 0;
    needed.ClearAllBits();
    const Vec2f xz(pos.x, pos.z);
    for (s32 i = 0; i < n; ++i) {
        SubWorldData_Z& r = w->SubWorlds[i];
        if (r.Kind != SUBWORLD_LEVEL || covered.GetBit(i) || !r.Range.Inside(xz)) continue;
        needed.SetBit(i);
        // Indices from data that name no record are left out.
        for (int k = 0; k < r.NeededWith.GetSize(); ++k)
            if (r.NeededWith[k] >= 0 && r.NeededWith[k] < n) needed.SetBit(r.NeededWith[k]);
        // Only the first match counts. If record 3 matches and needs record 1, the result is 1, 3,
        // because the bits are read in rising order.
        break;
    }
    for (s32 i = needed.FindFirstBit(true, 0); i >= 0; i = i + 1 < n ? needed.FindFirstBit(true, i + 1) : -1) {
        indices.Add(i);
        ids.Add(w->SubWorlds[i].Id);
    }
    return indices.GetSize();
}

void Game_Z::Stream(const Vec3f& pos, Agent_ZHdl agent, int message) {
    if (agent.IsValid()) {
        StreamAgent = agent;
        StreamMessage = message;
        StreamPos = pos;
    }
    // The request stays stored during a big file write; a later call with an empty agent tries it
    // again.
    if (gGlobals.ClassMgr && gGlobals.ClassMgr->IsBigFileWrite()) return;
    if (Agent_Z* a = StreamAgent) {
        // Cleared before sending, so a new request made in reply is not wiped.
        StreamAgent = Agent_ZHdl();
        Send(StreamMessage, a, GAME_MSG_VALUE);
    }
}
