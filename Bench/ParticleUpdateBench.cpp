// The particle update at the pool's cap: as many 256-particle elements as the pool's growth rule
// admits below its 32,000 items (112 elements, 28,672 live particles), each emitting a little more
// than its life lets it hold, so that it stays full and births equal deaths every frame. The life
// curves have three keys, a quarter of the elements bounce on two planes, wobble is on and the
// clusters are built.
//   - EngineUpdate: ParticlesEleState_Z::Update of every element (emission from the pool's free
//     items, the walk over the linked lists, curves through the keyframers, planes, clusters);
//   - PlainUpdate: the same per-particle maths (death and rebirth in place, the three-key curves,
//     motion, gravity, rotation, wobble, the same planes for the same quarter, one box per 32
//     particles) written here as a struct-of-arrays loop over contiguous arrays, without lists.
// One iteration is one frame (dt 1/50 s) of every element. "particles_per_ms" is the rate of
// particles updated per millisecond of CPU time (shown as a rate per second of that count, so
// "28k/s" reads 28,000 particles per ms); "allocs" counts engine allocations during the
// timed frames (it must stay 0); "live" is the particles alive after the run. Goal: the engine at
// least 0.7x the plain loop's particles per ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/ParticlesEleState_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {

constexpr int kCapacity = 256;
constexpr int kMostElements = 112;
constexpr f32 kDt = 1.0f / 50.0f;
constexpr f32 kLife = 2.0f;
// Births a second: a little more than the capacity over the life, so the element stays full.
constexpr s16 kRate = 140;
constexpr f32 kWobbleAmp = 0.05f, kWobblePeriod = 0.7f;

// The three keys of each life curve, as floats (the compressed keys decode to these).
struct Curve3 {
    f32 t[3] = {0.0f, 0.5f, 1.0f};
    f32 v[3][4];
    // Linear between the keys, held past the last.
    void Eval(f32 x, f32 out[4], int n) const {
        int i = x < t[1] ? 0 : 1;
        if (x >= t[2]) {
            for (int c = 0; c < n; ++c) out[c] = v[2][c];
            return;
        }
        const f32 u = (x - t[i]) / (t[i + 1] - t[i]);
        for (int c = 0; c < n; ++c) out[c] = v[i][c] + (v[i + 1][c] - v[i][c]) * u;
    }
};

constexpr s16 Q(f32 v) { return static_cast<s16>(v * 4096.0f); }

const f32 kSxRva[3][4] = {{0.5f, 1.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.75f, 1.0f}, {1.5f, 0.0f, 0.5f, 0.0f}};
const f32 kSy[3] = {0.5f, 1.0f, 1.25f};
const f32 kGravity[3] = {0.25f, 1.0f, 2.0f};
const f32 kColour[3][3] = {{255.0f, 128.0f, 64.0f}, {200.0f, 200.0f, 200.0f}, {64.0f, 32.0f, 16.0f}};

ParticlesEle_Z MakeElement(bool collide) {
    ParticlesEle_Z e;
    e.MaxQuantity = kCapacity;
    e.EmitRate = kRate;
    e.Life = kLife;
    e.EmitRange = 1.0f;
    e.Speed = 3.0f;
    e.RotSpeed = 1.0f;
    e.Shape = Vec4f(0.3f, 0.4f, 0.0f, 3.14f);
    e.WobbleAmplitude = kWobbleAmp;
    e.WobblePeriod = kWobblePeriod;
    e.Variation = 20.0f;
    e.Gravity = 2.0f;
    e.Reflex0 = 0.6f;
    e.Reflex1 = 0.9f;
    e.Flag = PARTICLES_ELE_LOOP | (collide ? PARTICLES_ELE_COLLIDE : 0u);
    e.EmitLifeSpeed.AddKey({0.0f, {4096, 4096}});
    e.EmitCurve.AddKey({0.0f, {4096, 4096, 4096, 4096}});
    const f32 times[3] = {0.0f, 0.5f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        e.PartSxRVA.AddKey({times[k], {Q(kSxRva[k][0]), Q(kSxRva[k][1]), Q(kSxRva[k][2]), Q(kSxRva[k][3])}});
        e.PartSy.AddKey({times[k], Q(kSy[k])});
        e.PartGravity.AddKey({times[k], Q(kGravity[k])});
        e.PartColor.AddKey({times[k], Vec3f(kColour[k][0], kColour[k][1], kColour[k][2])});
    }
    e.EmitColor.AddKey({0.0f, Vec3f(255.0f, 255.0f, 255.0f)});
    return e;
}

// The two planes: the floor and a wall at x = 2.
void MakePlanes(DynArray_Z<Vec3f, 8, 0, 0, 4>& planes) {
    planes.Add(Vec3f(0.0f, 0.0f, 0.0f));
    planes.Add(Vec3f(0.0f, 1.0f, 0.0f));
    planes.Add(Vec3f(2.0f, 0.0f, 0.0f));
    planes.Add(Vec3f(-1.0f, 0.0f, 0.0f));
}

struct EngineScene {
    std::unique_ptr<ParticlesManager_Z> pool;
    std::unique_ptr<Particles_Z> object;
    std::unique_ptr<ParticlesData_Z> data;
    std::vector<ParticlesEleState_Z> states;
    DynArray_Z<Vec3f, 8, 0, 0, 4> planes, noPlanes;
    Mat4x4 world;

    EngineScene() {
        MathInitTables();
        InitRandom(7);
        pool = std::make_unique<ParticlesManager_Z>();
        gData.ParticlesMgr = pool.get();
        object = std::make_unique<Particles_Z>();
        for (int i = 0; i < kMostElements; ++i) object->Elements[object->Elements.Add()] = MakeElement(i % 4 == 0);
        data = std::make_unique<ParticlesData_Z>();
        data->CloneEle(object->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        // Every element whose entry the pool can give is played.
        for (int i = 0; i < kMostElements; ++i) {
            if (!pool->UpdateObjectEntry(data->DataEles[i].DataHdl)) break;
            ParticlesEleState_Z s;
            s.EleIndex = s.DataIndex = i;
            s.Ele = &object->Elements[i];
            s.DataEle = &data->DataEles[i];
            s.EmitRange = s.Ele->EmitRange;
            states.push_back(s);
        }
        MakePlanes(planes);
        world.SetIdentity();
    }
    ~EngineScene() {
        data.reset();
        gData.ParticlesMgr = nullptr;
    }
    void Frame() {
        for (ParticlesEleState_Z& s : states) s.Update(kDt, world, 1.0f, s.Ele->HasFlag(PARTICLES_ELE_COLLIDE) ? planes : noPlanes);
    }
    s64 Live() const {
        s64 n = 0;
        for (const ParticlesEleState_Z& s : states) n += s.NbAlive;
        return n;
    }
};

// The plain loop's particles, one array per field.
struct PlainScene {
    int n = 0;
    std::vector<f32> px, py, pz, vx, vy, vz, fall, angle, rot, age, life, inv, amp, freq, wx, wy, wz;
    std::vector<f32> bx, by, bz, cr, cg, cb, ca, sx, sy, dx, dy, dz;
    std::vector<u8> collide;
    Curve3 sxrva, ycurve, gcurve, colour;
    DynArray_Z<Vec3f, 8, 0, 0, 4> planes;
    f32 boxes[kMostElements * 8][6];
    u32 seed = 1;

    f32 Uniform() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<f32>((seed >> 8) + 1) * (1.0f / 16777218.0f);
    }
    void Birth(int i) {
        const f32 u1 = 2.0f * (Uniform() - 0.5f), u2 = 2.0f * (Uniform() - 0.5f);
        const f32 a1 = 0.3f + u1 * 0.4f, a2 = u2 * 3.14f;
        px[i] = py[i] = pz[i] = 0.0f;
        vx[i] = -O_Sin(a1) * O_Cos(a2) * 3.0f;
        vy[i] = O_Cos(a1) * 3.0f;
        vz[i] = -O_Sin(a1) * O_Sin(a2) * 3.0f;
        fall[i] = angle[i] = 0.0f;
        rot[i] = 1.0f;
        age[i] = 0.0f;
        life[i] = kLife;
        inv[i] = 1.0f / kLife;
        amp[i] = kWobbleAmp;
        freq[i] = 6.2831853f / kWobblePeriod;
        wx[i] = 1.0f, wy[i] = 0.0f, wz[i] = 1.0f;
        bx[i] = by[i] = bz[i] = 255.0f * PARTICLES_COLOR_SCALE;
    }
    explicit PlainScene(int elements) {
        MathInitTables();
        n = elements * kCapacity;
        for (auto* v : {&px, &py, &pz, &vx, &vy, &vz, &fall, &angle, &rot, &age, &life, &inv, &amp, &freq, &wx, &wy,
                        &wz, &bx, &by, &bz, &cr, &cg, &cb, &ca, &sx, &sy, &dx, &dy, &dz})
            v->assign(n, 0.0f);
        collide.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            Birth(i);
            age[i] = kLife * static_cast<f32>(i % kCapacity) / kCapacity;
            collide[i] = (i / kCapacity) % 4 == 0;
        }
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 4; ++c) sxrva.v[k][c] = static_cast<f32>(Q(kSxRva[k][c])) / 4096.0f;
            ycurve.v[k][0] = static_cast<f32>(Q(kSy[k])) / 4096.0f;
            gcurve.v[k][0] = static_cast<f32>(Q(kGravity[k])) / 4096.0f;
            for (int c = 0; c < 3; ++c) colour.v[k][c] = kColour[k][c];
        }
        MakePlanes(planes);
    }
    void Frame() {
        const int nbPlanes = planes.GetSize() / 2;
        for (int i = 0; i < n; ++i) {
            if (age[i] > life[i]) Birth(i);
            const f32 tl = age[i] * inv[i];
            f32 q[4], y[1], g[1], col[3];
            sxrva.Eval(tl, q, 4);
            ycurve.Eval(tl, y, 1);
            gcurve.Eval(tl, g, 1);
            colour.Eval(tl, col, 3);
            cr[i] = bx[i] * col[0], cg[i] = by[i] * col[1], cb[i] = bz[i] * col[2], ca[i] = q[3];
            sx[i] = q[0], sy[i] = y[0];
            age[i] += kDt;
            const f32 ox = px[i], oy = py[i], oz = pz[i];
            const f32 m = kDt * q[2];
            px[i] += vx[i] * m, py[i] += vy[i] * m, pz[i] += vz[i] * m;
            fall[i] += g[0] * 2.0f * kDt;
            py[i] -= fall[i] * kDt;
            angle[i] += q[1] * rot[i] * kDt;
            const f32 s = amp[i] * Sin(age[i] * freq[i]);
            f32 ex = px[i] + wx[i] * s, ey = py[i] + wy[i] * s, ez = pz[i] + wz[i] * s;
            if (collide[i]) {
                Vec3f o(ox, oy, oz), d(ex, ey, ez), mv = d - o;
                const f32 l2 = mv.GetNorm2();
                if (l2 > 0.0f) {
                    mv *= InvSqrt(1.0f, l2);
                    for (int j = 0; j < nbPlanes; ++j) {
                        const Vec3f& P = planes[2 * j];
                        const Vec3f& N = planes[2 * j + 1];
                        const f32 a = N * (o - P), b = N * (d - P);
                        if ((a > 0) - (a < 0) == (b > 0) - (b < 0)) continue;
                        const f32 nm = N * mv;
                        if (nm == 0.0f) continue;
                        d = o - mv * (a / nm);
                        const f32 sa = static_cast<f32>((a > 0) - (a < 0));
                        px[i] = d.x + N.x * sa * 0.005f, py[i] = d.y + N.y * sa * 0.005f, pz[i] = d.z + N.z * sa * 0.005f;
                        const Vec3f v(vx[i], vy[i] - fall[i], vz[i]);
                        fall[i] = 0.0f;
                        const Vec3f vn = N * (v * N), vt = v - vn, nv = vt * 0.9f - vn * 0.6f;
                        vx[i] = nv.x, vy[i] = nv.y, vz[i] = nv.z;
                    }
                    ex = d.x, ey = d.y, ez = d.z;
                }
            }
            dx[i] = ex, dy[i] = ey, dz[i] = ez;
            f32* box = boxes[i / 32];
            if (i % 32 == 0) box[0] = box[1] = box[2] = 65536.0f, box[3] = box[4] = box[5] = -65536.0f;
            box[0] = std::min(box[0], ex), box[1] = std::min(box[1], ey), box[2] = std::min(box[2], ez);
            box[3] = std::max(box[3], ex), box[4] = std::max(box[4], ey), box[5] = std::max(box[5], ez);
        }
    }
};

void BM_EngineUpdate(benchmark::State& state) {
    EngineScene scene;
    // Into the steady state: every element full, births equal to deaths.
    for (int f = 0; f < 200; ++f) scene.Frame();
    const s64 live = scene.Live();
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) scene.Frame();
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.counters["elements"] = static_cast<double>(scene.states.size());
    state.counters["live"] = static_cast<double>(scene.Live());
    state.counters["particles_per_ms"] =
        benchmark::Counter(static_cast<double>(live) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainUpdate(benchmark::State& state) {
    PlainScene scene(kMostElements);
    for (int f = 0; f < 200; ++f) scene.Frame();
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.boxes[0][0]);
    }
    state.counters["live"] = static_cast<double>(scene.n);
    state.counters["particles_per_ms"] =
        benchmark::Counter(static_cast<double>(scene.n) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_EngineUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainUpdate)->Unit(benchmark::kMicrosecond);
