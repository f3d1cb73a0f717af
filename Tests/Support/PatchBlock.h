// Writes the tessellated patch block the patch collision tests read, from a grid of points: the
// (n + 1)^2 points row by row, then per cell its bounding sphere (centre the mean of the four
// corners, radius the largest corner distance) and the two triangle planes, then the edges. A
// normal or edge shorter than 1e-6 is stored as the zero vector. Computed in double precision,
// independently of the engine's code.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Engine/Includes/Vec4f.h"

namespace PatchBlock {

struct P3 {
    double x, y, z;
};
inline P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len(P3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// A direction divided by its length, the length in w; the zero vector when too short.
inline Vec4f UnitWithLength(P3 v) {
    const double l = Len(v);
    if (l <= 1e-6) return Vec4f(0, 0, 0, 0);
    return Vec4f(float(v.x / l), float(v.y / l), float(v.z / l), float(l));
}

// grid(i, j) gives V(i, j) for i, j in 0..n.
inline std::vector<Vec4f> Build(int n, const std::function<P3(int, int)>& grid) {
    std::vector<Vec4f> out;
    auto V = [&](int i, int j) { return grid(i, j); };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const P3 p = V(i, j);
            out.push_back(Vec4f(float(p.x), float(p.y), float(p.z), 0));
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const P3 p00 = V(i, j), p01 = V(i, j + 1), p10 = V(i + 1, j), p11 = V(i + 1, j + 1);
            const P3 c{(p00.x + p01.x + p10.x + p11.x) / 4, (p00.y + p01.y + p10.y + p11.y) / 4,
                       (p00.z + p01.z + p10.z + p11.z) / 4};
            double r = 0;
            for (const P3& q : {p00, p01, p10, p11}) r = std::max(r, Len(Sub(q, c)));
            out.push_back(Vec4f(float(c.x), float(c.y), float(c.z), float(r)));
            out.push_back(UnitWithLength(Cross(Sub(p10, p00), Sub(p11, p00))));
            out.push_back(UnitWithLength(Cross(Sub(p11, p00), Sub(p01, p00))));
        }
    for (int j = 0; j < n; ++j) out.push_back(UnitWithLength(Sub(V(0, j + 1), V(0, j))));
    for (int i = 0; i < n; ++i) {
        out.push_back(UnitWithLength(Sub(V(i + 1, 0), V(i, 0))));
        for (int j = 0; j < n; ++j) {
            out.push_back(UnitWithLength(Sub(V(i + 1, j + 1), V(i, j + 1))));
            out.push_back(UnitWithLength(Sub(V(i + 1, j + 1), V(i + 1, j))));
            out.push_back(UnitWithLength(Sub(V(i + 1, j), V(i, j + 1))));
        }
    }
    return out;
}

// A flat square in y = height, V(i, j) = (j, height, i) scaled by side / n: its planes face +y
// (rows run along +z, columns along +x).
inline std::vector<Vec4f> Flat(int n, double side = 3.0, double height = 0.0) {
    return Build(n, [&](int i, int j) { return P3{j * side / n, height, i * side / n}; });
}

}  // namespace PatchBlock
