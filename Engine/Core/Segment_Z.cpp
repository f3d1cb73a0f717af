// Segments, capsules and the line-to-line distance.
#include "Engine/Core/Segment_Z.h"

Segment_Z::Segment_Z(const Vec3f& a, const Vec3f& b) : Origin(a), Direction(b - a) {
    Length = Sqrt(Direction.GetNorm2());
    // Points closer than 1e-6 skip the division, so Direction keeps the raw tiny difference and is
    // not of unit length.
    if (Length > 1e-6f) Direction *= 1.0f / Length;
}

Capsule_Z operator*(const Mat4x4& m, const Capsule_Z& k) {
    Capsule_Z r;
    r.Origin = m * k.Origin;
    Vec3f d;
    m.MulWithoutTrans(k.Direction, d);
    const float s = Sqrt(d.GetNorm2());
    r.Length = k.Length * s;
    r.Direction = d * (1.0f / s);
    r.Radius = k.Radius * s;
    return r;
}

float DistLineLine(const Segment_Z& a, const Segment_Z& b) {
    const Vec3f n = b.Direction ^ a.Direction;
    const float L = Sqrt(n.GetNorm2());
    const Vec3f g = b.Origin - a.Origin;
    // Nearly parallel lines have no usable normal. The distance is then the part of g
    // perpendicular to a.Direction, which must be of unit length here.
    if (L < 1e-6f) {
        const Vec3f e = g - a.Direction * (g * a.Direction);
        return Sqrt(e.GetNorm2());
    }
    return std::fabs(g * n) / L;
}
