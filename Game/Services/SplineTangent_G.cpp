// The tangent of a spline at a track parameter, from two points one step around it.
#include "Game/Services/SplineTangent_G.h"

#include "Engine/Scene/Spline_Z.h"

namespace {
// The two track parameters around t, one step apart on each side, held inside the track.
void TangentPoints(f32 t, f32& a, f32& b) {
    constexpr f32 step = 0.01f;
    if (t < step) {
        a = 0.0f;
        b = t + step;
    } else if (t > 1.0f - step) {
        a = t - step;
        b = 1.0f;
    } else {
        a = t - step;
        b = t + step;
    }
}

void FinishTangent(const Vec3f& a, const Vec3f& b, Vec3f& tangent) {
    tangent = b - a;
    tangent.CNormalize();
}
}  // namespace

void EXT_GetTangentFromSpline(const Spline_Z* spline, const Node_ZHdl& node, f32 t, Vec3f& tangent) {
    tangent = Vec3f(0.0f, 0.0f, 0.0f);
    if (!spline) return;
    f32 ta, tb;
    TangentPoints(t, ta, tb);
    Vec3f a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f);
    spline->GetValueOnTrack(node, ta, a);
    spline->GetValueOnTrack(node, tb, b);
    FinishTangent(a, b, tangent);
}

void EXT_GetTangentFromSpline(const Spline_Z* spline, f32 t, Vec3f& tangent) {
    tangent = Vec3f(0.0f, 0.0f, 0.0f);
    if (!spline) return;
    f32 ta, tb;
    TangentPoints(t, ta, tb);
    Vec3f a(0.0f, 0.0f, 0.0f), b(0.0f, 0.0f, 0.0f);
    spline->GetValueOnTrack(ta, a);
    spline->GetValueOnTrack(tb, b);
    FinishTangent(a, b, tangent);
}

