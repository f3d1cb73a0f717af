// LodMove_Z: one sub-step of the walking collision: ground following along the down vector, the
// push-out of the body spheres, the contact flags and the ground snap.
#include "Engine/Agents/LodMove_Z.h"

#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// Ground rays by the mover's flag 0x400.
constexpr u64 GroundInclude = 0xE000000002ull;
constexpr u64 GroundIncludeAll = 0x7E000000002ull;
constexpr u64 GroundExclude = 0x70200000008ull;
constexpr u64 GroundExcludeAll = 0x200000008ull;
// Body spheres: the base, then the additions of the flags 0x400 and 0x1000.
constexpr u64 SphereInclude = 0x80E000000002ull;
constexpr u64 SphereIncludeAll = 0x70000000000ull;
constexpr u64 SphereIncludeExtra = 0x200000000ull;
constexpr u64 SphereExclude = 0x70000000008ull;
constexpr u64 SphereExcludeAll = 0x8ull;
// Surfaces whose near-vertical part pushes horizontally only.
constexpr u64 WallSurfaces = 0x8000000000ull | 0x40000000000ull;
// The near-vertical band and the ceiling, as cosines with the down vector.
constexpr f32 BandLow = -0.34f;
constexpr f32 BandHigh = 0.342f;
constexpr f32 CeilingCos = -0.707f;
constexpr f32 Tiny = 0.000001f;
// The push-out runs again while the push is longer than this.
constexpr f32 PushDone = 0.002f;
// The push is at most max(half the sub-step, this).
constexpr f32 PushMin = 0.1f;
// The snap reaches this much below the feet; it moves the feet only from this far.
constexpr f32 SnapReach = 0.0001f;
constexpr f32 SnapMin = 0.001f;

Vec3f Xyz(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }
}  // namespace

void LodMove_Z::UpdateCollisionMovingSphere(SeadZone_Z& zone, const Vec3f& s, const Vec3f& m, f32,
                                            StaticArray_Z<Sphere_Z, 10, 0, 1>& spheres, const Sphere_Z& main,
                                            Vec3f& p) {
    World_Z* w = zone.GetWorld();
    const Vec3f down = DownVec;
    const Quat q(Vec3f(0.0f, -1.0f, 0.0f), down);
    const Vec3f c = q * main.Center;
    const Vec3f o = c - down * (c * down);
    const f32 h0 = main.Center.y > main.Radius ? main.Center.y : main.Radius;
    const f32 add = (Flags & LOD_FLAG_GROUND_FOLLOW) ? Object_Ray_Add_Down : 0.0f;
    const bool all = (Flags & LOD_FLAG_MASK_400) != 0;
    const u64 groundIn = all ? GroundIncludeAll : GroundInclude;
    const u64 groundEx = (all ? GroundExcludeAll : GroundExclude) | NoCollisionFlags;
    u64 sphereIn = SphereInclude | (all ? SphereIncludeAll : 0);
    if (Flags & LOD_FLAG_MASK_1000) sphereIn |= SphereIncludeExtra;
    const u64 sphereEx = (all ? SphereExcludeAll : SphereExclude) | NoCollisionFlags;

    auto groundFound = [&](const Vec3f& at) {
        if (Flags & LOD_FLAG_GROUND_FOLLOW) Flags |= LOD_FLAG_GROUND_FOLLOWED;
        if (UpdateCollisionLineFlag(ColLineResult, at, 0)) Flags |= LOD_FLAG_GROUND_400 | LOD_FLAG_GROUND_80;
    };

    // 1. Ground following.
    const f32 md = m * down;
    bool followed = false;
    if (md > 0.0f) {
        bool have = ColLineResult.Hit;
        if (!have && w) {
            const Segment_Z seg(s + c, down, h0 + add + md);
            have = w->GetCollisionLines(zone, seg, ColLineResult, groundIn, groundEx) && ColLineResult.Hit;
            if (have) HitConverted = false;
        }
        if (have) {
            // The foot point is taken off the hit once per pass, however many sub-steps reuse it.
            if (!HitConverted) {
                ColLineResult.Pos.x -= o.x;
                ColLineResult.Pos.y -= o.y;
                ColLineResult.Pos.z -= o.z;
                HitConverted = true;
            }
            const Vec3f P = Xyz(ColLineResult.Pos);
            const Vec3f n = Xyz(ColLineResult.Normal);
            const Vec3f hm = m - down * md;
            const f32 nd = n * down;
            Vec3f g = hm;
            // A surface parallel to the down vector has no slope to follow.
            if (nd > Tiny || nd < -Tiny) {
                const f32 t = (n * hm) / nd;
                const Vec3f Q = P + hm - down * t;
                g = Q - P;
                const f32 gl = g.GetNorm();
                if (gl < Tiny) g = Vec3f(0.0f, 0.0f, 0.0f);
                else g *= hm.GetNorm() / gl;
            }
            p = P + g;
            groundFound(p);
            followed = true;
        }
    }
    if (!followed) p = s + m;

    // 2. Push-out.
    bool contact = false;
    const f32 pushMax = Max(0.5f * m.GetNorm(), PushMin);
    for (s32 pass = 1;; ++pass) {
        Vec3f T(0.0f, 0.0f, 0.0f);
        Vec3f W(0.0f, 0.0f, 0.0f);
        for (s32 i = 0; i < spheres.GetSize() && w; ++i) {
            const Vec3f ci = p + q * spheres[i].Center;
            const f32 ri = spheres[i].Radius;
            ColSphereResultArray_Z contacts;
            w->GetCollisionSphere(zone, Sphere_Z(ci, ri), contacts, sphereIn, sphereEx);
            for (s32 k = 0; k < contacts.GetSize(); ++k) {
                const ColSphereResult_Z& ct = contacts[k];
                contact = true;
                UpdateCollisionSphereFlag(ct, p);
                Vec3f v = ci - ct.Pos;
                const f32 vl = v.GetNorm();
                if (!(vl > 0.0f)) continue;
                v *= 1.0f / vl;
                Vec3f nk = ct.Normal;
                const f32 nl = nk.GetNorm();
                if (!(nl > 0.0f)) continue;
                nk *= 1.0f / nl;
                const f32 cs = nk * v;
                if (cs < 0.0f) continue;
                f32 depth = (ri - ct.Dist) * cs;
                f32 up = -(down * v);
                if ((ct.Flags & WallSurfaces) && up > BandLow && up < BandHigh) {
                    v -= down * (v * down);
                    const f32 l = v.GetNorm();
                    if (l < Tiny) continue;
                    depth /= l;
                    v *= 1.0f / l;
                    up = 0.0f;
                }
                if (up < CeilingCos) {
                    Flags |= LOD_FLAG_CEILING;
                } else if (up < GetHCollMinAngle()) {
                    Flags |= LOD_FLAG_WALL;
                    W += v * depth;
                }
                T += v * depth;
            }
        }
        const f32 td = T * down;
        if (td > 0.0f) T -= down * td;
        const f32 tl = T.GetNorm();
        if (tl > pushMax) T *= pushMax / tl;
        p += T;
        if (pass >= MaxPushPasses) {
            Flags |= LOD_FLAG_PUSH_LIMIT;
            break;
        }
        if (!(T.GetNorm() > PushDone)) break;
    }

    // 3. The owner's extra displacement is used once.
    ExtraDepl = Vec3f(0.0f, 0.0f, 0.0f);

    // 4. Reflex: pushed back against the requested step.
    if (contact && (Flags & LOD_FLAG_WALL)) {
        const Vec3f d = p - s;
        const f32 dl = d.GetNorm();
        if (dl > Tiny) LastMoveDir = d * (1.0f / dl);
        Vec3f a = dl > Tiny ? d * (1.0f / dl) : d;
        Vec3f b = m;
        a -= down * (a * down);
        b -= down * (b * down);
        const f32 al = a.GetNorm();
        const f32 bl = b.GetNorm();
        if (al > Tiny && bl > Tiny && (a * (1.0f / al)) * (b * (1.0f / bl)) < -GetReflexLimitAngle())
            Flags |= LOD_FLAG_REFLEX;
    }

    // 5. Ground snap.
    if (w) {
        ColLineResult_Z hit;
        const Segment_Z seg(p + c, down, h0 + add + SnapReach);
        if (w->GetCollisionLines(zone, seg, hit, groundIn, groundEx) && hit.Hit) {
            hit.Pos.x -= o.x;
            hit.Pos.y -= o.y;
            hit.Pos.z -= o.z;
            ColLineResult = hit;
            HitConverted = true;
            const Vec3f P = Xyz(hit.Pos);
            if ((P - p).GetNorm() > SnapMin) p = P;
            groundFound(p);
        }
    }
}
