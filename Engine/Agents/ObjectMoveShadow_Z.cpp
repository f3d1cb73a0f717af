// ObjectMove_Z: shadow placement, the ground under the shadow sphere handed to the node's data.
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Agents/ObjectMoveSweep_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/World/World_Z.h"

namespace {
constexpr u64 ShadowInclude = 0x36000000002ull;
constexpr u64 ShadowExclude = 0x200000008ull;
// Surface flags of a hit the placement may take over from the character's own ground probe.
constexpr u64 SurfaceReusable = 0x24000000000ull | 0x2ull;
constexpr u64 SurfaceNoShadow = 0x200ull;
constexpr u64 SurfaceReflect40 = 0x40ull;
constexpr u64 SurfaceReflect80 = 0x80ull;
// The reflection kind bits of the node's instance data.
constexpr u32 DataReflectA = 0x20;
constexpr u32 DataReflectB = 0x40;
// How far below the first segment's start the search may reach.
constexpr f32 SearchDepth = 10.0f;
}  // namespace

bool ProbeShadowGround(SeadZone_Z& zone, const Vec3f& start, f32 lastDistance, ColLineResult_Z& hit) {
    f32 len = lastDistance + 0.1f;
    if (len < 0.0f) len = 2.0f;
    else if (len >= SearchDepth) len = 9.999999f;
    f32 budget = SearchDepth - len;
    hit.Reset();
    World_Z* w = zone.GetWorld();
    if (!w) return false;
    Segment_Z seg(start, Vec3f(0.0f, -1.0f, 0.0f), len);
    while (budget > 0.0f) {
        if (w->GetCollisionLines(zone, seg, hit, ShadowInclude, ShadowExclude) && hit.Hit) return true;
        hit.Reset();
        // After a last distance of 0.5 the first segment is 0.6 long and the budget 9.4. A miss
        // leaves 8.8, and the search goes on 0.6 lower in steps of 1.0.
        budget -= seg.Length;
        seg.Origin.y -= seg.Length;
        seg.Length = 1.0f;
    }
    return false;
}

void ObjectMove_Z::UpdateShadow(SeadZone_Z& zone, f32 dt, s32) {
    Sphere_Z sphere;
    Node_Z* n = Node;
    // The three features share one ground search, so it is skipped only when all of them are off,
    // or when there is no node or sphere.
    if (!(Flags & (MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION | MOVE_FLAG_LIGHTING)) || !n ||
        !GetSphere(sphere, MOVE_SPHERE_SHADOW, 0)) {
        ColLineResult.Reset();
        return;
    }
    const Vec3f p = sphere.Center + Vec3f(0.0f, 0.1f, 0.0f);
    ColLineResult_Z& hit = ColLineResult;
    const f32 dx = hit.Pos.x - p.x, dz = hit.Pos.z - p.z;
    // A hit already in ColLineResult saves the search if it lies less than 0.2 away horizontally:
    // offsets of 0.1 in x and z give 0.02, under the 0.04 limit.
    const bool reuse = hit.Hit && dx * dx + dz * dz < 0.04f && (hit.Flags & SurfaceReusable);
    const bool found = reuse || ProbeShadowGround(zone, p, ShadowDistance, hit);

    ObjectDatas_Z* data = n->GetObjectDatas();
    if (found && hit.Hit && hit.Node) {
        // Measured from the raised start point, as ProbeShadowGround expects, so the next first
        // segment reaches just past this ground. A failed search keeps the old distance.
        ShadowDistance = p.y - hit.Pos.y;
        if (data) data->SetShadowData(n, p, hit, sphere.Radius);
        if ((hit.Flags & SurfaceNoShadow) || !(Flags & MOVE_FLAG_SHADOW)) n->DisableFlag(NODE_SHADOW_DATA);
        if (data) {
            if ((hit.Flags & (SurfaceReflect40 | SurfaceReflect80)) && (Flags & MOVE_FLAG_REFLECTION)) {
                const u32 kind = (hit.Flags & SurfaceReflect40) ? DataReflectA : DataReflectB;
                // Both kind bits are cleared first so that only one remains set. When the surface
                // carries both reflection flags, SurfaceReflect40 wins.
                data->DisableFlag(DataReflectA | DataReflectB);
                data->EnableFlag(kind);
            } else {
                data->DisableFlag(DataReflectA | DataReflectB);
            }
        }
        const Object_Z* obj = n->GetObject();
        // The type test is what makes the cast to LodData_Z valid; the data of other objects must
        // not reach it.
        if ((Flags & MOVE_FLAG_LIGHTING) && data && obj && obj->GetType() == OBJ_LOD)
            static_cast<LodData_Z*>(data)->SetLightingData(n, hit.Node, dt);
    } else {
        n->DisableFlag(NODE_SHADOW_DATA);
        if (data) data->DisableFlag(DataReflectA | DataReflectB);
    }
    // The hit serves one shadow update only. Kept longer, it could be reused for ground that has
    // since moved.
    ColLineResult.Reset();
}

void ObjectMove_Z::UpdateCollisionShadow(World_Z* world, f32 dt) {
    if (!world) return;
    // Every entry is written when it is collected: the buffer is left unset.
    alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    // The zone keeps its entries in the stack buffer, so neither it nor a pointer to an entry may
    // outlive this call.
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, NODE_HIDDEN);
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    // ProbeShadowGround takes the world from the zone and finds nothing without one, so this must
    // come before UpdateShadow.
    zone.SetWorld(world);
    UpdateShadow(zone, dt, 0);
}
