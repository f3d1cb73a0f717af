// CreaturesMove_G: the creature's step in the engine's move pass. Right after the world collision
// the pass calls the placement below, which turns the collided position into the node's pose: the
// heading turned toward where the creature moves or toward a point at a limited rate, the body
// tilted to the ground, the placements the states asked for, the player's lean into turns, the
// pelvis and head, and the player's weight on physics bodies. Also the creature's own two world
// queries (the ground below, a trial position), which switch its collision off instead of
// filtering contacts afterwards.
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"

namespace {
constexpr f32 PLACE_TILT_DECAY = 1.12f;
constexpr f32 PLACE_LEAN_DECAY = 1.25f;
constexpr f32 PLACE_LEAN_MAX = 0.2f;
constexpr f32 PLACE_HALF_TURN = 3.14f;
constexpr f32 PLACE_GRAVITY = 9.81f;
constexpr f32 PLACE_WEIGHT_FACTOR = 1.5f;
constexpr f32 PLACE_FIELD_RADIUS = 0.05f;
constexpr u32 PLACE_FIELD_FLAGS = 0x88;
const Name_Z PLACE_LEAN_BONE("TONCUL");
// The collision masks of the creature's own queries.
constexpr u64 PLACE_GROUND_INCLUDE = (0x87E3ull << 32) | 0x2ull;
constexpr u64 PLACE_SPHERE_INCLUDE = (0x2E3ull << 32) | 0x2ull;

Vec3f PlaceFlat(const Vec3f& v) { return Vec3f(v.x, 0.0f, v.z); }
Vec3f PlaceNormalised(const Vec3f& v) {
    const f32 n2 = v.GetNorm2();
    return n2 > 1e-6f ? v * (1.0f / Sqrt(n2)) : v;
}
Quat PlaceUnit(Quat q) {
    q.Normalize();
    return q;
}

// The decay rule: snaps below a squared gap of 1e-6.
Vec3f PlaceEase(const Vec3f& value, const Vec3f& target, f32 c, f32 dt) {
    const Vec3f g = target - value;
    if (g.GetNorm2() < 1e-6f) return target;
    return value + g * SmoothFactor(c, dt);
}
f32 PlaceEase(f32 value, f32 target, f32 c, f32 dt) {
    const f32 g = target - value;
    if ((g < 0.0f ? -g : g) < 1e-6f) return target;
    return value + g * SmoothFactor(c, dt);
}
}  // namespace

void CreaturesMove_G::Update(SeadZone_Z&, const Vec3f&, const Vec3f& newPos, const Vec3f& aim, f32 dt, s32) {
    // 1.
    UpdateFastPtrs();
    Node_Z* node = FastNode;
    if (!node) return;
    LinkWork = dt;
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    const Quat R = node->GetRotInWorld();
    auto place = [&](const Vec3f& p, const Quat& q) {
        node->SetFromWorldTransRot(p, q);
        node->Update();
        if (Carrying.IsValid()) LinkCarrying(p, node->GetRotInWorld());
    };
    auto linked = [&] {
        if (FastAgent) FastAgent->UpdateLinkedObjects();
    };
    // 2. A pending exact placement is kept as given.
    if (FutureRotSet) {
        FuturePosSet = FutureRotSet = false;
        place(FuturePos, PlaceUnit(FutureRot));
        linked();
        HasPositionToFace = false;
        return;
    }
    // 3. The mover's go-to-target modes face the aim.
    if ((GetMoveFlagsLow() & CMOVE_LOW_GOTO) || (GetMoveFlagsHigh() & CMOVE_HIGH_GOTO)) {
        const Quat q = PlaceUnit(Quat(R * VEC3F_FRONT, aim - newPos) * R);
        FuturePosSet = FutureRotSet = false;
        place(newPos, q);
        ResetEffectiveSpeed = true;
        linked();
        CollisionUp = q * VEC3F_UP;
        HasPositionToFace = false;
        return;
    }
    // 4. Frames without a ground test take the last tested frame's values.
    if (!player && !(GetMoveFlagsLow() & CMOVE_LOW_COLLIDE_800)) {
        EnableMoveFlagsHigh(static_cast<u32>(GroundData[2]));
        EnableMoveFlagsLow(static_cast<u32>(GroundData[3]));
        GroundFlagsHigh = static_cast<u32>(GroundData[0]);
        GroundFlags = static_cast<u32>(GroundData[1]);
        GroundNormal = GroundNormal1;
    }
    // 5. The heading without the tilt.
    const Quat T(VEC3F_UP, CollisionUp);
    Quat H = PlaceUnit(-T * R);
    EnableMoveFlagsLow(CMOVE_LOW_PLACED);
    Vec3f f = PlaceNormalised(PlaceFlat(H * VEC3F_FRONT));
    // 6. The wished facing.
    Vec3f w;
    if (HasPositionToFace) {
        w = PlaceNormalised(PlaceFlat(PositionToFace - newPos));
        if ((w - f).GetNorm2() < 0.0001f) HasPositionToFace = false;
    } else {
        // The node under the creature turns it with itself.
        const Quat& P = LinkRotation;
        WatchTotalSpeed = PlaceFlat(P * PlaceFlat(WatchTotalSpeed));
        H = PlaceUnit(P * -T * R);
        f = PlaceNormalised(PlaceFlat(H * VEC3F_FRONT));
        const Vec3f ws = PlaceFlat(WatchTotalSpeed);
        w = ws.GetNorm2() > 1e-6f ? ws * (1.0f / Sqrt(ws.GetNorm2())) : f;
    }
    // 7. The turn, as a rotation vector, at most TurnRate * dt; straight behind turns about world up.
    const Vec3f c = f ^ w;
    const f32 s = Sqrt(c.GetNorm2());
    Vec3f a = s > 1e-6f ? c * (O_Atan2(s, f * w) / s) : VEC3F_NULL;
    if (Sqrt(a.GetNorm2()) < 0.01f && f * w < 0.0f) a = VEC3F_UP * PLACE_HALF_TURN;
    const f32 most = TurnRate * dt;
    const f32 al = Sqrt(a.GetNorm2());
    if (al > most) a = a * (most / al);
    Quat turn;
    turn = a;
    const Vec3f f2 = turn * f;
    Quat heading(O_Atan2(f2.x, f2.z), VEC3F_UP);
    // 8. The tilt.
    const bool tilt = StateCollisionFlags[1] || (StateCollisionFlags[0] && (GetMoveFlagsHigh() & CMOVE_HIGH_GROUND_CONTACT));
    CollisionUp = PlaceEase(CollisionUp, tilt ? GroundNormal3 : VEC3F_UP, PLACE_TILT_DECAY, dt);
    const Quat tiltRot(VEC3F_UP, CollisionUp);
    // 9.
    if (FutureApplied) {
        heading = FutureRot;
        FutureApplied = false;
    }
    // 10. The placement.
    if (FuturePosSet) {
        FuturePosSet = FutureRotSet = false;
        place(FuturePos, PlaceUnit(tiltRot * heading));
        linked();
        HasPositionToFace = false;
    } else {
        Vec3f p = newPos;
        if (CollisionWork2 != 0.0f) p.y = CollisionWork2;
        FuturePosSet = FutureRotSet = false;
        place(p, PlaceUnit(tiltRot * heading));
    }
    // 11. The player's lean into turns.
    if (player) {
        f32 target = 0.0f;
        if ((CurrentState == WALK || CurrentState == RUN) && dt > 0.0f) {
            target = -PLACE_LEAN_MAX * a.y / dt;
            if (target > PLACE_LEAN_MAX) target = PLACE_LEAN_MAX;
            if (target < -PLACE_LEAN_MAX) target = -PLACE_LEAN_MAX;
        }
        CollisionWork = PlaceEase(CollisionWork, target, PLACE_LEAN_DECAY, dt);
        CreaturesBoneManip* manip = FastAgent ? dynamic_cast<CreaturesBoneManip*>(FastAgent->BoneManip.GetPtr()) : nullptr;
        if (manip && gData.AnimationMgr)
            manip->ChangeBoneRotation(gData.AnimationMgr->GetNodeByName(PLACE_LEAN_BONE), Quat(CollisionWork, VEC3F_FRONT), 1.0f);
    }
    // 12. The pelvis and the head.
    if (gCreatureFrameHooks.OrientPelvisFromGround) gCreatureFrameHooks.OrientPelvisFromGround(this, dt);
    else OrientPelvisFromGround(dt);
    if (gCreatureFrameHooks.OrientHead) gCreatureFrameHooks.OrientHead(this, dt);
    else OrientHead(dt);
    // 13.
    if (FastAgent) {
        if (CurrentState == INACTIVE) FastAgent->StopParticles();
        else FastAgent->UpdateParticles();
        FastAgent->UpdateLinkedObjects();
    }
    CollisionWork2 = 0.0f;
    node->EnableFlag(CREATURE_NODE_MOVED);
    // 14. The player presses on the physics bodies it stands on.
    if (player) {
        const Vec3f A = dt > 0.001f ? (EffectiveSpeed - LastEffectiveSpeed) * (1.0f / dt) : VEC3F_NULL;
        const f32 W = PLACE_WEIGHT_FACTOR * (PLACE_GRAVITY + (A.y > 0.0f ? A.y : 0.0f));
        if (gCreatureFrameHooks.AddForceField) {
            CreatureForceField_G field;
            field.Node = node;
            field.Pos = node->GetWorldTranslation();
            field.Dir = VEC3F_DOWN;
            field.Strength = W;
            field.Second = 0.0f;
            field.Radius = PLACE_FIELD_RADIUS;
            field.Flags = PLACE_FIELD_FLAGS;
            gCreatureFrameHooks.AddForceField(field);
        }
    }
    // 15.
    RunFlag = false;
    // 16. The debug toggle hides the player's displayed object.
    if (player)
        if (ObjectDatas_Z* d = node->GetObjectDatas()) {
            if (gCreatureFrameHooks.PlayerInvisible && gCreatureFrameHooks.PlayerInvisible())
                d->EnableFlag(CREATURE_ODATA_HIDDEN);
            else d->DisableFlag(CREATURE_ODATA_HIDDEN);
        }
}

// ---- the creature's own queries ----

bool CreaturesMove_G::GetCollisionLinesGround(const Segment_Z& seg, f32* dist, Vec3f* normal, bool, ColLineResult_Z* result) {
    UpdateFastPtrs();
    World_Z* world = FastNode && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(FastNode->GetWorldId()) : nullptr;
    ColLineResult_Z hit;
    bool found = false;
    if (world) {
        // The creature's own collision is off for the test, so that the segment cannot hit it.
        DisableCollision(world, 1.0f, 0);
        found = world->GetCollisionLines(seg, hit, PLACE_GROUND_INCLUDE, 0) && hit.Hit;
        if (found) {
            if (dist) *dist = hit.Dist;
            if (normal) *normal = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
        }
        SeadZoneData_Z buffer[4];
        SeadZone_Z zone(buffer, 4, 0, 0);
        zone.SetWorld(world);
        RestoreCollision(zone, 0);
    }
    if (result) *result = hit;
    return found;
}

bool CreaturesMove_G::DoesPositionCollide(Vec3f& pos, ColSphereResult_Z& result) {
    UpdateFastPtrs();
    Node_Z* node = FastNode;
    if (!node) return false;
    const bool had = (node->GetFlag() & CREATURE_NODE_COLLIDES) != 0;
    node->DisableFlag(CREATURE_NODE_COLLIDES);
    bool found = false;
    Sphere_Z sphere;
    World_Z* world = gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
    if (world && GetSphere(sphere, MOVE_SPHERE_COLLECT, 0)) {
        sphere.Center += pos - GetPos(0);
        ColSphereResultArray_Z contacts;
        if (world->GetCollisionSphere(sphere, contacts, PLACE_SPHERE_INCLUDE, 0) && contacts.GetSize() > 0) {
            result = contacts[0];
            found = true;
        }
    }
    if (had) node->EnableFlag(CREATURE_NODE_COLLIDES);
    return found;
}
