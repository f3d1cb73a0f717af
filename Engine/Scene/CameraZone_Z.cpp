// CameraZone_Z: the zone query and the blend of its camera records into one placement.
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/CameraZone_Z.h"

namespace {

// Finds the zone under a position and blends its camera records into one placement.
// GetCameraZoneData copies up to CAMZONE_MAX_RECORDS records into the caller's data, and
// GetCameraZoneInterpol later turns that data into position, target and lens values. Objects with
// more than two zones weight the records by distance to their edges; an object with two zones
// gives a fixed view from a corner of its triangle. Directions and distances to edges are measured
// in the horizontal plane.
Vec3f Flat(const Vec3f& v) { return Vec3f(v.x, 0.0f, v.z); }

// Unit horizontal direction of v; zero when v has no horizontal length.
Vec3f FlatUnit(const Vec3f& v) {
    Vec3f f = Flat(v);
    f.Normalize();
    return f;
}

}  // namespace

s32 CameraZone_Z::GetCameraZoneData(const Vec3f& pos, CameraZoneData_Z& data) {
    s32 zone = 0;
    const s32 nbZones = Zones.GetSize();
    // With one or two zones the position is not tested and zone 0 is used.
    if (nbZones != 1 && nbZones != 2 && !GetZone(pos, zone)) return 0;
    if (zone < 0 || zone >= Entries.GetSize()) return 0;
    const CameraZoneEntry_Z& e = Entries[zone];
    if (e.Count < 1 || e.Count > CAMZONE_MAX_RECORDS) return 0;
    data.Zone = zone;
    data.Count = e.Count;
    for (s32 k = 0; k < e.Count; ++k) {
        data.Indices[k] = Indices[e.First + k];
        // A copy by value: trigger flags set on the zone afterwards do not reach data already
        // handed out.
        data.Records[k] = Records[data.Indices[k]];
    }
    data.Handle = CameraZone_ZHdl(GetHandle());
    return 1;
}

s32 CameraZone_Z::GetCameraZoneInterpol(const Vec3f& pos, const Vec3f& look, const CameraZoneData_Z& data,
                                        CameraZoneInterpolData_Z& out) {
    if (data.Count < 1 || data.Count > CAMZONE_MAX_RECORDS) return 0;
    // Checked again here because data comes from the caller, and the blend indexes Edges and
    // Points without further tests.
    for (s32 k = 0; k < data.Count; ++k)
        if (!RecordFits(data.Records[k])) return 0;
    return Zones.GetSize() > 2 ? Interpol(pos, look, data, out) : NoInterpol(pos, data, out);
}

void CameraZone_Z::GetWeights(const Vec3f& pos, const CameraZoneData_Z& data, f32* weights) const {
    const s32 n = data.Count;
    const Vec3f p = Flat(pos);
    f32 d[CAMZONE_MAX_RECORDS];
    f32 sum = 0.0f, inverse = 0.0f;
    s32 atZero = 0;
    for (s32 k = 0; k < n; ++k) {
        const CameraZoneRecord_Z& r = data.Records[k];
        const CornerSpline& edge = Edges[r.Edge];
        const Vec3f a = Flat(Points[edge.A]), b = Flat(Points[edge.B]);
        // Distance along the edge from A, with EdgeDir taken as a unit vector. For A at the
        // origin, EdgeDir (1, 0, 0), length 10 and p = (4, 0, 3), t is 4, the nearest point is (4,
        // 0, 0) and the distance 3. Beyond either end the end point itself counts.
        const f32 t = (p - a) * r.EdgeDir;
        const Vec3f e = t > r.EdgeLength ? b : t > 0.0f ? Flat(a + r.EdgeDir * t) : a;
        const Vec3f g = e - p;
        d[k] = Abs(g.x) < 1e-6f && Abs(g.y) < 1e-6f && Abs(g.z) < 1e-6f ? 0.0f : g.GetNorm();
        sum += d[k];
        if (d[k] != 0.0f) inverse += 1.0f / d[k];
        else ++atZero;
    }
    // The nearer edge weighs more and the weights add up to 1. Two records at distances 1 and 3
    // get 3/4 and 1/4; three at 1, 2 and 4 get about 0.57, 0.29 and 0.14.
    for (s32 k = 0; k < n; ++k) {
        if (n == 1) weights[k] = 1.0f;
        // Records on their edge take the whole weight, in equal shares (this also covers two
        // records both at distance 0, whose ratio would be 0 / 0).
        else if (atZero) weights[k] = d[k] == 0.0f ? 1.0f / f32(atZero) : 0.0f;
        else if (n == 2) weights[k] = (sum - d[k]) / sum;
        else weights[k] = (1.0f / d[k]) / inverse;
    }
}

s32 CameraZone_Z::Interpol(const Vec3f& pos, const Vec3f& look, const CameraZoneData_Z& data,
                           CameraZoneInterpolData_Z& out) {
    out.Interpolated = 1;
    out.Target = look;
    f32 w[CAMZONE_MAX_RECORDS];
    GetWeights(pos, data, w);
    Vec3f dir(0.0f, 0.0f, 0.0f);
    f32 height = 0.0f, distance = 0.0f, fov = 0.0f, far = 0.0f, extra = 0.0f, vec[3] = {0, 0, 0}, vec3 = 0.0f;
    for (s32 k = 0; k < data.Count; ++k) {
        const CameraZoneRecord_Z& r = data.Records[k];
        const Vec3f& anchor = Points[r.Point];
        Vec3f u;
        f32 h, dist;
        // Fixed point, unless switched off by a trigger: the direction runs from look to the
        // anchor, while height and distance are measured from pos.
        if ((r.Flags & (CAMZONE_POINT_OFF | CAMZONE_POINT)) == CAMZONE_POINT) {
            u = FlatUnit(anchor - look);
            h = anchor.y - pos.y;
            dist = Flat(anchor - pos).GetNorm();
        } else if ((r.Flags & (CAMZONE_FOCUS_OFF | CAMZONE_FOCUS)) == CAMZONE_FOCUS) {
            // Focus: the camera stands behind the character as seen from the anchor. Anchor x = 0,
            // pos x = 3 and Distance 5 put it at x = 8.
            u = FlatUnit(pos - anchor);
            h = r.Height;
            dist = r.Distance;
        } else {
            // Yaw is relative to the edge, less a quarter turn: for EdgeDir (1, 0, 0), Yaw 0 gives
            // (0, 0, 1), square to the edge.
            const f32 a = r.Yaw - 1.5707964f;
            const f32 c = O_Cos(a), s = O_Sin(a);
            u = FlatUnit(Vec3f(r.EdgeDir.x * c + r.EdgeDir.z * s, 0.0f, -r.EdgeDir.x * s + r.EdgeDir.z * c));
            h = r.Height;
            dist = r.Distance;
        }
        dir += u * w[k];
        height += h * w[k];
        distance += dist * w[k];
        fov += r.Fov * w[k];
        far += r.Far * w[k];
        extra += r.Extra * w[k];
        for (s32 i = 0; i < 3; ++i) vec[i] += r.ExtraVec[i] * w[k];
        vec3 += r.ExtraVec[3];
    }
    // A blend of unit vectors is shorter than 1: equal shares of (1, 0, 0) and (0, 0, 1) have
    // length 0.71, which would bring the camera too close.
    dir = FlatUnit(dir);
    out.Position = Vec3f(pos.x + distance * dir.x, look.y + height, pos.z + distance * dir.z);
    out.Fov = fov + CAMZONE_FOV_EXTRA;
    out.Far = far;
    out.Extra = extra;
    for (s32 i = 0; i < 3; ++i) out.ExtraVec[i] = vec[i];
    out.ExtraVec[3] = 1.0f + vec3;
    out.Height = height;
    out.Distance = distance;
    return 1;
}

s32 CameraZone_Z::NoInterpol(const Vec3f&, const CameraZoneData_Z& data, CameraZoneInterpolData_Z& out) {
    // Makes CameraEngineZone_Z::Update take the placement as it is, without target smoothing,
    // blend or distance offset.
    out.Interpolated = 0;
    if (Zones.GetSize() != 2) return 0;
    const SplineZone* triangle = Zones[0].NbEdges == 3 ? &Zones[0] : Zones[1].NbEdges == 3 ? &Zones[1] : nullptr;
    if (!triangle) return 0;
    const CameraZoneRecord_Z& r = data.Records[0];
    // Edge k + 1 ends at the corner that edge k does not touch; for k = 2 the remainder wraps to
    // edge 0. If no edge matches, k stops at 3 and the end of edge 1 is used.
    s32 k = 0;
    while (k < 3 && EdgeLists[triangle->FirstEdge + k] != r.Edge) ++k;
    // The vertex opposite the record's edge.
    const Vec3f position = GetEdgeEnd(*triangle, (k + 1) % 3);
    const Vec3f& anchor = Points[r.Point];
    out.Position = position;
    out.Target = anchor;
    out.Fov = r.Fov + CAMZONE_FOV_EXTRA;
    out.Far = r.Far;
    out.Height = position.y - anchor.y;
    out.Distance = (position - anchor).GetNorm();
    return 1;
}
