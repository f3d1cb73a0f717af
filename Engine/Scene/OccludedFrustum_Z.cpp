// OccludedFrustum_Z: the copy of the occluded outline and its scan-line crossings.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Frustrum_Z.h"

s32 OccludedFrustum_Z::GetBoundedCount() const {
    if (Count < 0) return 0;
    // Point Count must exist for the closing copy, and edge Count - 1 for the last edge.
    return Count > MaxEdges ? MaxEdges : Count;
}

OccludedFrustum_Z& OccludedFrustum_Z::operator=(const OccludedFrustum_Z& o) {
    if (this == &o) return *this;
    const s32 n = o.GetBoundedCount();
    Count = n;
    Dir = o.Dir;
    Eye = o.Eye;
    Target = o.Target;
    for (s32 i = 0; i < n; ++i) {
        Points[i] = o.Points[i];
        Edges[i] = o.Edges[i];
    }
    for (s32 i = 0; i <= n; ++i) Params[i] = o.Params[i];
    Left = o.Left;
    Right = o.Right;
    Points[n] = Points[0];
    return *this;
}

namespace {

// Inserts v keeping the list ascending: at the front when v <= the first value, at the end when
// v > the last, otherwise before the first value >= v.
void InsertSorted(DynArray_Z<f32, 32, 0, 0, 4>& list, f32 v) {
    const s32 n = list.GetSize();
    s32 at = n;
    if (n == 0 || v > list[n - 1]) at = n;
    else if (v <= list[0]) at = 0;
    else
        for (at = 0; at < n && list[at] < v; ++at) {
        }
    if (at == n) {
        list.Add(v);
        return;
    }
    if (list.Insert(at)) list[at] = v;
}

// The crossings of the outline with the line where coordinate `axis` (0: x, 1: z) equals `at`;
// the other coordinate of each crossing goes into the list.
s32 Crossings(const OccludedFrustum_Z& f, s32 n, s32 axis, f32 at, DynArray_Z<f32, 32, 0, 0, 4>& out, const char* odd) {
    out.Empty();
    for (s32 i = 0; i < n; ++i) {
        const Vec2f& a = f.Points[i];
        const Vec2f& b = i == n - 1 ? f.Points[0] : f.Points[i + 1];
        const f32 ka = axis ? a.y : a.x, kb = axis ? b.y : b.x;
        const f32 oa = axis ? a.x : a.y, ob = axis ? b.x : b.y;
        // One end before the line and the other on it or beyond: a vertex on the line counts once.
        if (!((ka < at && kb >= at) || (kb < at && ka >= at))) continue;
        InsertSorted(out, oa + (at - ka) / (kb - ka) * (ob - oa));
    }
    if (out.GetSize() == 0) return 0;
    if (out.GetSize() & 1) ExceptionFonc_Z("FALSE", __FILE__, __LINE__, odd);
    return 1;
}

}  // namespace

s32 OccludedFrustum_Z::GetPtsOnLineY(f32 y, DynArray_Z<f32, 32, 0, 0, 4>& xs) const {
    return Crossings(*this, GetBoundedCount(), 1, y, xs, "Nombre de point impair dans intersection occluder Y");
}

s32 OccludedFrustum_Z::GetPtsOnLineX(f32 x, DynArray_Z<f32, 32, 0, 0, 4>& ys) const {
    return Crossings(*this, GetBoundedCount(), 0, x, ys, "Nombre de point impair dans intersection occluder X");
}
