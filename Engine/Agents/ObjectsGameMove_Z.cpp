// ObjectsGame_Z: the move pass over the game's movers.
#include "Engine/Agents/ObjectsGame_Z.h"

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// The pass's query zone: collision nodes, hidden nodes left out.
constexpr u32 ZoneInclude = NODE_COLLIDES;
constexpr u32 ZoneExclude = NODE_HIDDEN;
// How far around the move the zone is gathered.
constexpr f32 ZoneMargin = 1.0f;

// A mover deleted in the middle of its move leaves its node out of collision: put it back.
void RestoreOrphanNode(const Node_ZHdl& node) {
    RestoreNodeCollision(node);
    ObjectMove_Z::ColLineResult.Reset();
}
}  // namespace

void ObjectsGame_Z::UpdateObject(f32 dt) {
    World_Z* world = GetGameWorld();
    // Every entry is written when it is collected: the buffer is left unset.
    alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, ZoneInclude, ZoneExclude);
    zone.SetWorld(world);
    // Each pass fills the skip tables it meets once, just before their first mover.
    static u32 s_Pass = 0;
    if (++s_Pass == 0) s_Pass = 1;

    for (s32 i = Moves.GetSize() - 1; i >= 0; --i) {
        // Deferral keeps the list as it is; an entry whose mover or node went away is skipped.
        if (i >= Moves.GetSize()) continue;
        // An idle mover its class lets pass is not read at all.
        if (MoveSkipTable_Z* table = Moves[i].SkipTable) {
            if (table->PreparedPass != s_Pass) {
                table->PreparedPass = s_Pass;
                if (table->Prepare) table->Prepare();
            }
            if (table->Skips(Moves[i].SkipSlot)) continue;
        }
        const ObjectMoveGame_Z e = Moves[i];
        if (!e.IsLive() || !e.Move->IsActive()) continue;
        ObjectMove_Z* m = e.Move;
        auto alive = [&e] { return e.MoveHdl.GetPtr() == e.Move; };

        // A mover of many objects runs the steps once per live object, in ascending index order.
        for (s32 k = m->NextMoveIndex(-1); k >= 0; k = alive() ? m->NextMoveIndex(k) : -1) {
            const Vec3f curPos = m->GetPos(k);
            Vec3f newPos = curPos, dir(0.0f, 0.0f, 0.0f);
            m->ComputeNewPos(curPos, newPos, dir, m->HasFlag(MOVE_FLAG_FREEZE) ? 0.0f : dt, k);
            Vec3f frontPos = newPos + dir;
            m->DisableCollision(world, dt, k);

            const Vec2f lo(Min(curPos.x, newPos.x) - ZoneMargin, Min(curPos.z, newPos.z) - ZoneMargin);
            const Vec2f hi(Max(curPos.x, newPos.x) + ZoneMargin, Max(curPos.z, newPos.z) + ZoneMargin);
            zone.Flush();
            if (world && m->HasFlag(MOVE_FLAG_ZONE_ANY)) world->GetCollisionZone(zone, lo, hi, ZoneInclude, ZoneExclude);

            m->BeforeUpdateCollision(zone, curPos);
            if (!alive()) {
                RestoreOrphanNode(e.NodeHdl);
                break;
            }
            m->UpdateCollision(zone, curPos, newPos, frontPos, dir, dt, k);
            if (!alive()) {
                RestoreOrphanNode(e.NodeHdl);
                break;
            }
            m->Update(zone, curPos, newPos, frontPos, dt, k);
            if (!alive()) {
                RestoreOrphanNode(e.NodeHdl);
                break;
            }
            const Node_ZHdl movedHdl = m->GetNode(k);
            Node_Z* moved = movedHdl;
            if (!moved && k == 0) moved = e.NodeHdl;
            if (moved) moved->Update();
            m->UpdateShadow(zone, dt, k);
            if (!alive()) {
                RestoreOrphanNode(e.NodeHdl);
                break;
            }
            m->RestoreCollision(zone, k);
        }
    }
    zone.Flush();
}
