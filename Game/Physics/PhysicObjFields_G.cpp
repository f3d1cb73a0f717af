// PhysicObj_G: the push of the strongest force field listed for the body, turned into force and
// torque while the body gathers its forces.
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

namespace {
// Both forms: the field's force limited to maxStrength, then times scale when scaled.
f32 FieldsPush(PhysicObj_G& b, u32& flags, u32 exclude, bool scaled, f32 scale, f32 maxStrength) {
    if (b.ForceFieldList.GetSize() == 0 || !b.World) return 0.0f;
    if (b.NoMagnet) exclude |= FF_MAGNET;
    Vec4f force(0.0f, 0.0f, 0.0f, 0.0f), point(0.0f, 0.0f, 0.0f, 0.0f);
    f32 strength = 0.0f;
    if (!b.World->GetForceFieldFromList(&b, b.State.Pos, b.Radius, b.Mass, force, point, b.ForceFieldList, strength, flags))
        return 0.0f;
    if (flags & exclude) return 0.0f;
    // The strength is stored before the force is limited.
    if (flags & FF_EXPLOSION) b.ForceFieldPower = strength;
    if (strength > maxStrength) {
        const f32 k = maxStrength / strength;
        force = Vec4f(force.x * k, force.y * k, force.z * k, 0.0f);
    }
    if (scaled) force = Vec4f(force.x * scale, force.y * scale, force.z * scale, 0.0f);
    b.Forces.Force += force;
    Vec4f r(point.x - b.State.Pos.x, point.y - b.State.Pos.y, point.z - b.State.Pos.z, 0.0f);
    const f32 r2 = r.x * r.x + r.y * r.y + r.z * r.z;
    if (r2 > b.Radius2) {
        const f32 k = b.Radius / Sqrt(r2);
        r = Vec4f(r.x * k, r.y * k, r.z * k, 0.0f);
    }
    b.Forces.Torque +=
        Vec4f(r.y * force.z - r.z * force.y, r.z * force.x - r.x * force.z, r.x * force.y - r.y * force.x, 0.0f);
    return strength;
}
}  // namespace

f32 PhysicObj_G::ComputeForceFieldsMax(u32& flags, f32 maxStrength) {
    return FieldsPush(*this, flags, 0, false, 1.0f, maxStrength);
}

f32 PhysicObj_G::ComputeForceFieldsMax(u32& flags, u32 excludeMask, f32 scale, f32 maxStrength) {
    return FieldsPush(*this, flags, excludeMask, true, scale, maxStrength);
}
