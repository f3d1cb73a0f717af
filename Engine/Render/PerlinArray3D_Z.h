// PerlinArray3D_Z<X, Y, Z>: a small table of procedural noise: smoothed random base values on an
// X x Y x Z lattice (wrapping), their trilinear interpolation and its octave sum.
//
// The base values come from a generator of their own with a fixed seed (PerlinNoiseSeed), so the
// table is the same on every run and the global random sequence, which missions depend on, is not
// moved. Lattice coordinates wrap: a coordinate is converted to a 32-bit integer (saturating; NaN
// gives 0) and reduced modulo the size by its low bits, so -1 reads the last cell. The sizes must
// be powers of two. Plain data, no allocation beyond the generation's temporary table.
#pragma once

#include <climits>
#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Includes/Types_Z.h"

constexpr s32 PerlinNoiseSeed = 4096;

template <s32 X, s32 Y, s32 Z>
class PerlinArray3D_Z {
    static_assert(X > 0 && Y > 0 && Z > 0 && (X & (X - 1)) == 0 && (Y & (Y - 1)) == 0 && (Z & (Z - 1)) == 0,
                  "lattice sizes are powers of two");

public:
    static constexpr s32 Count = X * Y * Z;

    PerlinArray3D_Z() { Generate(0.5f, 1.0f, 16); }

    // Stores the persistence and the octave count, draws the base values, then fills every cell
    // [z][y][x] with PerlinNoise(x, y, z, frequency).
    void Generate(f32 persistence, f32 frequency, s32 octaves) {
        Persistence = persistence;
        Octaves = octaves;
        GenerateNoise();
        for (s32 z = 0; z < Z; ++z)
            for (s32 y = 0; y < Y; ++y)
                for (s32 x = 0; x < X; ++x) Values[Index(x, y, z)] = PerlinNoise(f32(x), f32(y), f32(z), frequency);
    }
    // Draws Count values in [-1, 1] and smooths each with its eight neighbours of the same z layer:
    // (6 x centre + neighbours) / 14.
    void GenerateNoise() {
        f32 t[Count];
        Ran1State_Z random(PerlinNoiseSeed);
        for (s32 i = 0; i < Count; ++i) {
            const s32 q = s32(random.Next() * 32767.0f);
            t[i] = (f32(q) / 32767.0f - 0.5f) * 2.0f;
        }
        for (s32 z = 0; z < Z; ++z)
            for (s32 y = 0; y < Y; ++y)
                for (s32 x = 0; x < X; ++x) {
                    f32 sum = 6.0f * t[Index(x, y, z)];
                    for (s32 dy = -1; dy <= 1; ++dy)
                        for (s32 dx = -1; dx <= 1; ++dx)
                            if (dx || dy) sum += t[Index((x + dx) & (X - 1), (y + dy) & (Y - 1), z)];
                    Smoothed[Index(x, y, z)] = sum / 14.0f;
                }
    }
    // The smoothed base value of the lattice cell holding (x, y, z).
    f32 GetNoiseValue(f32 x, f32 y, f32 z) const {
        return Smoothed[Index(Lattice(x) & (X - 1), Lattice(y) & (Y - 1), Lattice(z) & (Z - 1))];
    }
    // The trilinear blend of the eight lattice values about the point, times 0.125.
    f32 InterpolatedNoise(f32 x, f32 y, f32 z) const {
        const f32 flx = std::floor(x), fly = std::floor(y), flz = std::floor(z);
        const f32 fx = x - flx, fy = y - fly, fz = z - flz;
        const s32 ix = Lattice(flx + f32(X)) % X, iy = Lattice(fly + f32(Y)) % Y, iz = Lattice(flz + f32(Z)) % Z;
        const f32 x0 = f32((ix + X - 1) % X), x1 = f32(ix);
        const f32 y0 = f32((iy + Y - 1) % Y), y1 = f32(iy);
        const f32 z0 = f32((iz + Z - 1) % Z), z1 = f32(iz);
        const f32 v000 = GetNoiseValue(x0, y0, z0), v100 = GetNoiseValue(x1, y0, z0);
        const f32 v010 = GetNoiseValue(x0, y1, z0), v110 = GetNoiseValue(x1, y1, z0);
        const f32 v001 = GetNoiseValue(x0, y0, z1), v101 = GetNoiseValue(x1, y0, z1);
        const f32 v011 = GetNoiseValue(x0, y1, z1), v111 = GetNoiseValue(x1, y1, z1);
        const f32 a = v000 * (1.0f - fx) + v100 * fx, b = v010 * (1.0f - fx) + v110 * fx;
        const f32 c = v001 * (1.0f - fx) + v101 * fx, d = v011 * (1.0f - fx) + v111 * fx;
        const f32 e = a * (1.0f - fy) + b * fy, f = c * (1.0f - fy) + d * fy;
        return (e * (1.0f - fz) + f * fz) * 0.125f;
    }
    // The sum over the octaves of persistence^o x InterpolatedNoise at frequency f, f doubling.
    f32 PerlinNoise(f32 x, f32 y, f32 z, f32 f) const {
        f32 sum = 0.0f, amplitude = 1.0f;
        for (s32 o = 0; o < Octaves; ++o) {
            sum += amplitude * InterpolatedNoise(x * f, y * f, z * f);
            amplitude *= Persistence;
            f *= 2.0f;
        }
        return sum;
    }
    f32 GetValue(s32 x, s32 y, s32 z) const { return Values[Index(x & (X - 1), y & (Y - 1), z & (Z - 1))]; }
    f32 GetSmoothed(s32 x, s32 y, s32 z) const { return Smoothed[Index(x & (X - 1), y & (Y - 1), z & (Z - 1))]; }

    f32 Persistence = 0.5f;
    s32 Octaves = 0;
    // [z][y][x].
    f32 Values[Count];
    f32 Smoothed[Count];

    // A coordinate as a 32-bit integer, truncated toward 0 and saturated.
    static s32 Lattice(f32 v) {
        if (!(v == v)) return 0;
        if (v >= 2147483647.0f) return INT_MAX;
        if (v <= -2147483648.0f) return INT_MIN;
        return s32(v);
    }

private:
    static s32 Index(s32 x, s32 y, s32 z) { return (z * Y + y) * X + x; }
};
