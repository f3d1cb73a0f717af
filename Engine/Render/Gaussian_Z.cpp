// Gaussian_Z: the samples of a Gaussian and the weights of its mip-level pyramid.
#include "Engine/Render/Gaussian_Z.h"

#include <algorithm>
#include <cmath>

s32 GaussianNormSequence(f32* out, f32 sigma, bool normalise, s32 capacity) {
    const s32 n = sigma > 0.0f ? s32(std::ceil(4.0f * sigma)) : 0;
    if (n < 1 || n > capacity || !out) return 0;
    f32 sum = 0.0f;
    for (s32 i = 0; i < n; ++i) {
        out[i] = std::exp(-f32(i * i) / (2.0f * sigma * sigma));
        sum += out[i];
    }
    if (normalise)
        for (s32 i = 0; i < n; ++i) out[i] /= sum;
    return n;
}

s32 Compute_MipmapedGaussConvol(MipmapGC* table, s32 width, s32 height, f32 radius, f32 threshold) {
    for (s32 i = 0; i < MIPMAP_GC_LEVELS; ++i) table[i] = MipmapGC();
    // With this sigma the sample count is the ceiling of 1 + radius: radius 7 gives sigma 2 and 8
    // samples.
    const f32 sigma = 0.25f * (1.0f + radius);
    f32 samples[GAUSS_MAX_SAMPLES];
    const s32 n = GaussianNormSequence(samples, sigma, true, GAUSS_MAX_SAMPLES);
    if (n < 2) return 0;
    // The halvings that keep at least 8 pixels on the short side.
    const s32 shortSide = std::min(width, height);
    s32 levels = 0;
    while (levels < MIPMAP_GC_LEVELS && shortSide >= 0 && (shortSide >> (levels + 1)) >= 8) ++levels;
    // With 16 levels, table[levels] and cumulative[levels + 1] would lie past their ends, so that
    // count is refused too.
    if (levels == 0 || levels >= MIPMAP_GC_LEVELS) return 0;

    f32 cumulative[MIPMAP_GC_LEVELS + 1];
    cumulative[levels + 1] = 0.0f;
    f32 previous = 0.0f;
    for (s32 i = levels; i >= 0; --i) {
        const s32 span = 1 << i;
        // Level i averages samples 2^(i-1) to 2^i - 1, level 0 sample 0 alone; with 8 samples
        // level 3 takes 4 to 7 and level 4 none, so its average stays 0.
        const s32 hi = std::min(span, n), lo = std::min(span / 2, n);
        f32 average = 0.0f;
        if (hi > lo) {
            for (s32 k = lo; k < hi; ++k) average += samples[k];
            average /= f32(hi - lo);
        }
        // The coarser levels already supply the previous average, so only the excess counts, times
        // the span; hence the walk from coarse to fine.
        table[i].Weight = (average - previous) * f32(span);
        previous = average;
        cumulative[i] = table[i].Weight + cumulative[i + 1];
        table[i].Sharp = threshold >= 1.0f / f32(span) ? 1 : 0;
    }
    table[0].Blend = s32(128.0f * cumulative[0]);
    s32 result = levels;
    for (s32 k = levels; k >= 1; --k) {
        const f32 ratio = cumulative[k] != 0.0f && cumulative[k - 1] != 0.0f ? cumulative[k] / cumulative[k - 1] : 0.0f;
        const s32 b = s32(128.0f * ratio);
        // The lowest level whose blend truncates to 0 decides: with 8 samples and 6 levels, levels
        // 6, 5 and 4 weigh nothing and the result is 3.
        if (b == 0) result = k - 1;
        else table[k].Blend = b;
    }
    return result;
}
