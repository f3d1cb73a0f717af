// ParticlesEleState_Z: the start of a cycle and the birth of the particles an element owes.
#include <cmath>

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/ParticlesEleState_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"

namespace {
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kTwoPi = 6.28318530717959f;
// A batch never asks more than the pool can ever hold (and the count stays an integer).
constexpr f32 kMostPerBatch = 32000.0f;

inline Vec3f Normalised(const Vec3f& v) { return v * InvSqrt(1.0f, v.GetNorm2()); }
}  // namespace

void ParticlesEleState_Z::AtT0() {
    if (Ele && Ele->HasFlag(PARTICLES_ELE_BURST)) {
        Vec4f e(0.0f, 0.0f, 0.0f, 0.0f);
        Ele->EmitCurve.GetValue(0.0f, e);
        EmitCredit = e.z * static_cast<f32>(Ele->EmitRate);
    }
    EmitTime = 0.0f;
}

void ParticlesEleState_Z::DoEmit(f32 dt, const Mat4x4& world, f32 scale, u32 flags) {
    const ParticlesEle_Z* ele = Ele;
    ParticlesDataEle_Z* de = DataEle;
    if (!ele || !de) return;
    const f32 t = CycleTime();

    // The credit: particles owed, paid in whole particles (exactly 1.0 waits for the next frame).
    Vec4f e(0.0f, 0.0f, 0.0f, 0.0f);
    ele->EmitCurve.GetValue(t, e);
    EmitCredit += e.z * dt * static_cast<f32>(ele->EmitRate);
    if (!(EmitCredit > 1.0f)) return;
    const f32 whole = std::floor(EmitCredit);
    EmitCredit -= whole;
    const s32 n = whole > kMostPerBatch ? static_cast<s32>(kMostPerBatch) : static_cast<s32>(whole);

    // What the whole batch shares.
    Vec2f v(0.0f, 0.0f);
    ele->EmitLifeSpeed.GetValue(t, v);
    const f32 speed = scale * v.y * ele->Speed;
    const f32 life = v.x * ele->Life;
    // A particle without a life to live is not born (its inverse would be infinite).
    if (!(life > 0.0f)) return;
    const f32 invLife = 1.0f / life;
    const f32 width = scale * e.x * ele->SizeX;
    const f32 height = scale * e.x * ele->SizeY;
    const f32 rotSpeed = e.y * ele->RotSpeed;
    const f32 gravityFactor = e.w * ele->Gravity;
    Vec3f c = EmitColor;
    if (!HasEmitColor) ele->EmitColor.GetValue(t, c);
    c *= PARTICLES_COLOR_SCALE;
    const f32 r = Random();
    const f32 p = ele->Variation / 100.0f;
    const f32 k = p * std::fabs(2.0f * (r - 0.5f)) + (1.0f - p);
    const f32 h = ((flags & PARTICLES_ELE_BURST) && t == 0.0f) ? 0.0f : dt / static_cast<f32>(n);
    const f32 amplitude = scale * k * ele->WobbleAmplitude;
    const f32 period = k * ele->WobblePeriod;
    const bool local = (flags & PARTICLES_ELE_LOCAL) != 0;
    const Vec4f& shape = ele->Shape;

    ParticlesManager_Z* pool = gGlobals.ParticlesMgr;
    if (!pool) return;
    f32 ageOffset = 0.0f;
    for (s32 i = 0; i < n; ++i) {
        // The entry is fetched again for every particle: its item array may have moved.
        ParticlesManager_Z::Entry* entry = pool->UpdateObjectEntry(de->DataHdl);
        if (!entry) return;
        const s16 index = entry->AllocEle();
        if (index < 0) return;  // full: the owed particles are lost
        ++NbAlive;

        const f32 u1 = 2.0f * (Random() - 0.5f);
        Vec3f P, D;
        if (flags & PARTICLES_ELE_CONE) {
            const f32 u2 = 2.0f * (Random() - 0.5f);
            Vec2f sc;
            O_SinCos(sc, kPi * u1);
            const f32 s = sc.x, co = sc.y;
            P = Vec3f(co * u2 * shape.x, 0.0f, s * u2 * shape.x);
            D = Normalised(Vec3f(co * u2 * (shape.z - shape.x), shape.y, s * u2 * (shape.z - shape.x)));
        } else if (flags & PARTICLES_ELE_RECT) {
            const f32 u2 = 2.0f * (Random() - 0.5f);
            P = Vec3f(u1 * shape.z, 0.0f, u2 * shape.x);
            D = Vec3f(0.0f, 1.0f, 0.0f);
        } else {
            const f32 a1 = shape.x + u1 * shape.y;
            const f32 u2 = 2.0f * (Random() - 0.5f);
            const f32 a2 = shape.z + u2 * shape.w;
            P = Vec3f(0.0f, 0.0f, 0.0f);
            D = Vec3f(-O_Sin(a1) * O_Cos(a2), O_Cos(a1), -O_Sin(a1) * O_Sin(a2));
        }
        if (!local) {
            P = world * P;
            Vec3f turned;
            world.MulWithoutTrans(D, turned);
            D = turned;
        }

        _ParticleElement_Z& rec = entry->GetArrayPtr()[index];
        rec.Pos = Vec4f(P.x, P.y, P.z, 1.0f);
        rec.Vel = Vec4f(D.x * speed, D.y * speed, D.z * speed, 0.0f);
        rec.GravityFactor = gravityFactor;
        rec.FallSpeed = 0.0f;
        rec.Angle = 0.0f;
        rec.RotSpeed = rotSpeed;
        rec.BaseColor = Vec4f(c.x, c.y, c.z, 1.0f);
        rec.Life = life;
        rec.InvLife = invLife;
        rec.Age = ageOffset;
        rec.BaseSizeX = width;
        rec.BaseSizeY = height;
        rec.WobbleAmplitude = amplitude;
        if (amplitude > 0.001f) {
            if (period > 0.0f) {
                // The wobble swings across the direction of flight.
                rec.WobbleFreq = kTwoPi / period;
                const Vec3f d = Normalised(D);
                const Vec3f a = (d.x == 0.0f && d.z == 0.0f) ? Vec3f(1.0f, 0.0f, 0.0f) : Normalised(Vec3f(d.z, 0.0f, -d.x));
                const Vec3f b = Normalised(a ^ d);
                const Vec3f w = a + b;
                rec.WobbleDir = Vec4f(w.x, w.y, w.z, 1.0f);
            } else {
                // A wobble without a period would swing at an infinite rate: none.
                rec.WobbleAmplitude = 0.0f;
            }
        }
        ageOffset += h;
    }
}
