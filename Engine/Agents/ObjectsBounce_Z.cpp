// ObjectsBounce_Z: the bouncing hit response.
#include "Engine/Agents/ObjectsBounce_Z.h"

namespace {
constexpr f32 BounceContactLift = 0.01f;
}  // namespace

void ObjectsBounce_Z::Init() {
    ObjectsMove_Z::Init();
    Flags &= ~MOVE_FLAG_SWEEP_400;
}

bool ObjectsBounce_Z::UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32, s32 index) {
    ObjectMove* r = GetObjectMove(index);
    if (!r) return true;
    const Vec3f n(hit.Normal.x, hit.Normal.y, hit.Normal.z);
    if (n.y < -SlopeCos) r->Flags |= MOVE_FLAG_CONTACT_CEILING;
    else if (n.y > SlopeCos) r->Flags |= MOVE_FLAG_CONTACT_GROUND | MOVE_FLAG_CONTACT_80;
    else r->Flags |= MOVE_FLAG_CONTACT_WALL;

    // sweep.End is the object's position, not the contact point, so the sphere's offset is taken
    // off; the small lift along the normal holds the sphere just clear of the surface.
    sweep.End = Vec3f(hit.Pos.x, hit.Pos.y, hit.Pos.z) - sweep.Sphere.Center + n * BounceContactLift;
    UpdateCollisionLineFlag(hit, sweep.End, index);
    // The report may have removed the object.
    r = GetObjectMove(index);
    if (!r) return true;
    sweep.Length -= (sweep.End - sweep.Start).GetNorm();

    const f32 s = r->Speed.GetNorm();
    const f32 into = r->Speed * n;
    // Mirrors only a speed that points into the surface; one already leaving it is kept. Speed (3,
    // -4, 0) on normal (0, 1, 0) gives into = -4 and becomes (3, 4, 0).
    if (into < 0.0f) r->Speed -= n * (2.0f * into);

    const bool bouncy = (hit.Flags & THROW_SURFACE_BOUNCY) != 0;
    bool stop;
    // Walls, ceilings and bouncy surfaces damp only an object slower than RestSpeed and stop it
    // only when BounceFactor is zero. On other ground a speed below RestSpeed, or a zero
    // GroundFactor, stops it.
    if (n.y < SlopeCos || bouncy) {
        if (s < r->RestSpeed) r->Speed *= r->BounceFactor;
        stop = r->BounceFactor == 0.0f;
    } else {
        stop = s < r->RestSpeed || r->GroundFactor == 0.0f;
        if (!stop) r->Speed *= r->GroundFactor;
    }
    if (stop) {
        // Rides on what it landed on; ChangeLink refuses a hit node below the object itself.
        if (!bouncy && hit.Node) ChangeLink(r->Node, hit.Node, false, index);
        r->Flags = (r->Flags & ~MOVE_FLAG_SWEEP_800) | MOVE_FLAG_FRAME_100;
        r->Speed = Vec3f(0.0f, 0.0f, 0.0f);
        r->Accel = Vec3f(0.0f, 0.0f, 0.0f);
    }
    r->Speed.CMaximize(ObjectThrow_Z::MaxSpeed);
    return stop;
}
