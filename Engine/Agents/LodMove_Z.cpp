// LodMove_Z: life cycle, the commit of a move, riding a vehicle and placing the character on the
// ground.
#include "Engine/Agents/LodMove_Z.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// The ground ray of the placement.
constexpr u64 PlaceInclude = 0x7E000000002ull;
// Together with PlaceInclude, these are the same bits the walking step's ground ray uses when
// mover flag 0x400 is set, but NoCollisionFlags is not added here.
constexpr u64 PlaceExclude = 0x200000008ull;
// The zone of the placement: collidable nodes, not the excluded ones.
constexpr u32 PlaceZoneInclude = NODE_COLLIDES;
constexpr u32 PlaceZoneExclude = 0x40000;
}  // namespace

LodMove_Z::~LodMove_Z() = default;

// ---- life cycle ----

void LodMove_Z::Init() {
    ObjectThrow_Z::Init();
    // Or-ed in after the base has run, so bits already set stay and the defaults hold whatever the
    // base wrote.
    Flags |= LOD_FLAGS_DEFAULT;
    Object_Ray_Add_Down = 0.1f;
    CarryBone = 17;
    ClingBone1 = 5;
    ClingBone2 = 6;
    CameraDelta = CameraDistance = VehiculeDelta = CameraFocus = ExtraDepl = Vec3f(0.0f, 0.0f, 0.0f);
    CameraNodeDisable = Node_ZHdl();
    FocusCameraEnable = FixCameraEnable = 1;
    DownVec = Vec3f(0.0f, -1.0f, 0.0f);
}

void LodMove_Z::Reset() {
    Object_Ray_Add_Down = 0.1f;
    // The carried object and the vehicle are let go before the base resets: from here GetVehicule
    // answers null, so a position call reaches this mover and not a former vehicle.
    SetCarrying(ObjectThrow_ZHdl());
    Vehicule = ObjectMove_ZHdl();
    VehiculeDelta = Vec3f(0.0f, 0.0f, 0.0f);
    ObjectThrow_Z::Reset();
    Flags |= LOD_FLAGS_DEFAULT;
    Object_Ray_Add_Down = 0.1f;
    CameraDelta = CameraDistance = VehiculeDelta = CameraFocus = ExtraDepl = Vec3f(0.0f, 0.0f, 0.0f);
    CameraNodeDisable = Node_ZHdl();
    FocusCameraEnable = FixCameraEnable = 1;
    DownVec = Vec3f(0.0f, -1.0f, 0.0f);
    // Forgetting the reported vehicle lets the same one be reported again after a reset.
    ReportedVehicule = nullptr;
}

void LodMove_Z::Update(f32 dt) { ObjectThrow_Z::Update(dt); }

// ---- the commit ----

void LodMove_Z::Update(const Vec3f& pos, const Vec3f& newPos, const Vec3f& front, f32 dt, s32 index) {
    if (Flags & MOVE_FLAG_LIVE_TIME) {
        ObjectThrow_Z::Update(pos, newPos, front, dt, index);
        return;
    }
    // A carried character ignores newPos and keeps pos. The base's SetPos is named explicitly so
    // that neither a vehicle nor a carried object is moved along.
    if (static_cast<ObjectThrow_Z*>(Carrier)) {
        ObjectMove_Z::SetPos(pos, 0);
        return;
    }
    const Node_Z* n = Node;
    // True only with 0x2000 set and 0x10000000 clear; such a node is moved without being turned
    // towards front.
    if (n && (n->GetFlag() & (LOD_NODE_PLAIN | LOD_NODE_PLAIN_OFF)) == LOD_NODE_PLAIN) {
        ObjectMove_Z::SetPos(newPos, index);
        return;
    }
    // front is a point, not a direction, and its height is ignored. Straight ahead on +z gives yaw
    // 0 and the identity (1, 0, 0, 0); on +x it gives 90 degrees, halved to 45 for the quaternion.
    const f32 yaw = O_Atan2(front.x - newPos.x, front.z - newPos.z);
    Vec2f sc;
    O_SinCos(sc, yaw * 0.5f);
    SetPosAndRot(newPos, Quat(sc.y, 0.0f, sc.x, 0.0f), index);
}

// ---- riding ----

bool LodMove_Z::GetSeat(ObjectMove_Z* v, Vec3f& pos, Quat& rot) {
    Node_Z* vn = v ? static_cast<Node_Z*>(v->Node) : nullptr;
    if (!vn) return false;
    Skel_Z* skel = dynamic_cast<Skel_Z*>(vn->GetObjectDatas());
    BoneNode_Z* seat = skel ? skel->GetBoneNode(LOD_SEAT_BONE) : nullptr;
    const Mat4x4* m = seat ? seat->GetWorldMatrixPtr() : nullptr;
    if (!m) return false;
    // The bone's matrix is taken as relative to the vehicle's node, hence the product with the
    // node's world matrix. pos and rot are written only on success.
    pos = vn->GetWorldMatrix() * Vec3f(m->m[3][0], m->m[3][1], m->m[3][2]);
    rot = vn->GetRotInWorld() * Quat(*m);
    rot.Normalize();
    return true;
}

ObjectMove_Z* LodMove_Z::GetVehicule() {
    ObjectMove_Z* v = Vehicule;
    if (!v) return nullptr;
    // The chain of vehicles: a loop back to this rider, or more links than the bound, is refused.
    ObjectMove_Z* link = v;
    bool ok = true;
    for (s32 i = 0; link; ++i) {
        // Four links pass, a fifth (i = 4) is refused. The bound also ends a loop that never comes
        // back to this rider.
        if (link == this || i >= MaxVehiculeChain) {
            ok = false;
            break;
        }
        LodMove_Z* lod = dynamic_cast<LodMove_Z*>(link);
        // Reads the raw handle instead of calling GetVehicule, which would walk the chain again
        // from each link. A vehicle that is not a LodMove_Z ends the chain.
        link = lod ? static_cast<ObjectMove_Z*>(lod->Vehicule) : nullptr;
    }
    Vec3f p;
    Quat q;
    if (ok && !GetSeat(v, p, q)) ok = false;
    if (ok) return v;
    // Only the last refused vehicle is remembered, which keeps a check made on every position call
    // from reporting each time.
    if (ReportedVehicule != v) {
        ReportedVehicule = v;
        ExceptionFonc_Z("Vehicule seat", "LodMove_Z", __LINE__,
                        "LodMove_Z: the vehicle has no seat bone or its chain loops; the character does not ride");
    }
    return nullptr;
}

Vec3f LodMove_Z::GetPos(s32 index) {
    if (ObjectMove_Z* v = GetVehicule()) return v->GetPos(index);
    return ObjectMove_Z::GetPos(index);
}

void LodMove_Z::SetPos(const Vec3f& pos, s32 index) {
    if (ObjectMove_Z* v = GetVehicule()) {
        v->SetPos(pos, index);
        // The node must be updated before GetSeat reads its world matrix, or the rider would be
        // put on the seat's previous place.
        if (Node_Z* vn = v->Node) vn->Update();
        Vec3f seat;
        Quat rot;
        GetSeat(v, seat, rot);
        // The base version is required: the virtual SetPos would resolve the vehicle again and
        // recurse without end.
        ObjectMove_Z::SetPos(seat, index);
    } else {
        ObjectMove_Z::SetPos(pos, index);
    }
    if (static_cast<ObjectThrow_Z*>(Carrying)) {
        const Node_Z* n = Node;
        LinkCarrying(pos, n ? n->GetRotInWorld() : Quat(1, 0, 0, 0));
    }
}

void LodMove_Z::SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index) {
    if (ObjectMove_Z* v = GetVehicule()) {
        v->SetPosAndRot(pos, rot, index);
        if (Node_Z* vn = v->Node) vn->Update();
        Vec3f seat;
        Quat seatRot;
        GetSeat(v, seat, seatRot);
        ObjectMove_Z::SetPosAndRot(seat, seatRot, 0);
    } else {
        ObjectMove_Z::SetPosAndRot(pos, rot, index);
    }
    if (static_cast<ObjectThrow_Z*>(Carrying)) LinkCarrying(pos, rot);
}

// ---- placing on the ground ----

u64 LodMove_Z::SetAtGroundAndRot(SeadZone_Z& zone, const Vec3f& pos, const Quat& rot, f32 up, f32 length) {
    GetVolumeMemory(0).Empty();
    Node_Z* n = Node;
    // Remembers whether the node collided, so that one already switched off is not switched on at
    // the end. It stays off through the ray, the volumes and the shadow.
    const u32 kept = n ? (n->GetFlag() & NODE_COLLIDES) : 0;
    if (n) n->DisableFlag(NODE_COLLIDES);

    Vec3f at = pos;
    u64 result = 0;
    World_Z* w = zone.GetWorld();
    ColLineResult_Z hit;
    // length counts from the raised start: with pos.y = 10, up = 1 and length = 3 the ray runs
    // from 11 down to 8. It follows world down, not DownVec.
    const Segment_Z seg(Vec3f(pos.x, pos.y + up, pos.z), Vec3f(0.0f, -1.0f, 0.0f), length);
    if (w && w->GetCollisionLines(zone, seg, hit, PlaceInclude, PlaceExclude) && hit.Hit && hit.Node) {
        if (n) {
            if (LodData_Z* data = dynamic_cast<LodData_Z*>(n->GetObjectDatas())) data->SetLightingData(n, hit.Node, 0.0f);
            n->SetHFog(hit.Node->GetHFog());
        }
        at = Vec3f(hit.Pos.x, hit.Pos.y, hit.Pos.z);
        result = hit.Flags;
    }
    // Runs without ground too; at is then still the requested pos and the result 0.
    SetPosAndRot(at, rot, 0);
    if (n) n->Update();
    if (Flags & MOVE_FLAG_VOLUMES) UpdateCollisionVolume(w, true);
    if (Flags & MOVE_FLAG_SHADOW) UpdateCollisionShadow(w, 0.0f);
    if (n && kept) n->EnableFlag(NODE_COLLIDES);
    return result;
}

u64 LodMove_Z::SetAtGroundAndRot(const World_ZHdl& world, const Vec3f& pos, const Quat& rot, f32 up, f32 length) {
    World_Z* w = world;
    if (!w) return 0;
    // A third live zone is reported and refused by the zone itself; the placement then finds no
    // ground and goes on.
    u64 result = 0;
    {
        alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
        SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, PlaceZoneInclude,
                        PlaceZoneExclude);
        zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
        zone.SetWorld(w);
        // Both corners are the same point, since the ray is vertical and needs just the column at
        // pos.
        w->GetCollisionZone(zone, Vec2f(pos.x, pos.z), Vec2f(pos.x, pos.z), PlaceZoneInclude, PlaceZoneExclude);
        result = SetAtGroundAndRot(zone, pos, rot, up, length);
        // GetPos gives the height the placement settled on, which can differ from the requested
        // pos.
        ResetPosAndRot(GetPos(0), rot);
    }
    return result;
}
