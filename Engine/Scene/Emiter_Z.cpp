// Emiter_Z: the record and the zone test.
#include "Engine/Scene/Emiter_Z.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"

void Emiter_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    const f32 a = cursor.ReadF32();
    const f32 b = cursor.ReadF32();
    const f32 c = cursor.ReadF32();
    const f32 d = cursor.ReadF32();
    // A block cut short is reported by the reader, which drops the resource.
    if (cursor.Failed()) return;
    // The values are stored only once all four have been read, so a short block leaves the earlier
    // settings in place.
    Set(a, b, c, d);
    if (!(c > 0.0f)) {
        char text[96];
        std::snprintf(text, sizeof text, "emitter radius %g: the zone contains nothing", static_cast<double>(c));
        ExceptionFonc_Z("Radius>0", "Emiter_Z", __LINE__, text);
    }
}

bool Emiter_Z::GetCollision(Node_Z* node, const Sphere_Z& s, const Vec3f&, f32, ColLineResult_Z* res, s32) {
    if (!node || !node->GetWorldMatrixPtr()) return false;
    if (!(Radius > 0.0f)) {
        // No radius to measure against.
        if (res) res->Dist = NoContactDist;
        return false;
    }
    // The centre is taken into the node's space, where the axis is Y and the sizes apply unscaled;
    // the node's own scale thus enlarges or shrinks the zone.
    const Mat4x4& inv = node->GetInverseWorldMatrix();
    const Vec4f local = inv * Vec4f(s.Center.x, s.Center.y, s.Center.z, 1.0f);
    const Vec3f p(local.x, local.y, local.z);
    const f32 rho = Sqrt(p.x * p.x + p.z * p.z);
    if (res) res->Dist = rho / Radius;

    const f32 ha = Width * 0.5f, hb = Height * 0.5f;
    Vec2f sc;  // sine, cosine of d / 2
    O_SinCos(sc, Angle * 0.5f);
    const Vec3f a1(-ha, hb, 0.0f), b1(-ha, -hb, 0.0f), c1(-Radius * sc.x, -hb, Radius * sc.y);
    const Vec3f a2(ha, -hb, 0.0f), b2(ha, hb, 0.0f), c2(Radius * sc.x, -hb, Radius * sc.y);
    // k1 and k2 are the normals of the two upright planes bounding the cut-away wedge, each
    // through a vertical edge at x = -ha or ha. Their lengths do not matter, as only the signs of
    // g1 and g2 are used.
    const Vec3f k1 = (c1 - a1) ^ (b1 - a1);
    const Vec3f k2 = (c2 - a2) ^ (b2 - a2);
    const f32 g0 = p.z;
    const f32 g1 = k1 * (p - b1);
    const f32 g2 = k2 * (p - b2);
    bool inSector;
    // Up to pi the kept sector is at least a half turn, so being on the inner side of one plane is
    // enough; beyond pi it is narrower and all must hold. With Width 0, an Angle of pi / 2 drops
    // only z < -|x|, while 3 pi / 2 keeps only z >= |x|.
    if (Angle <= TrigoDetail::Pi) inSector = Width == 0.0f ? (g1 >= 0.0f || g2 >= 0.0f) : (g0 >= 0.0f || g1 >= 0.0f || g2 >= 0.0f);
    else inSector = Width == 0.0f ? (g1 >= 0.0f && g2 >= 0.0f) : (g0 >= 0.0f && g1 >= 0.0f && g2 >= 0.0f);
    return inSector && rho <= Radius && p.y >= -hb && p.y <= hb;
}
