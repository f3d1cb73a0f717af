// SeadIndex_Z: reading the index and checking that it holds together; the sphere and segment
// queries and the voxel walk.
#include "Engine/World/SeadIndex_Z.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/ReadCursor_Z.h"

namespace {
constexpr size_t VoxelBytes = 4;
constexpr size_t HeaderBytes = 208;
constexpr u32 MaxCount = 0x3FFFF;  // the most elements an engine array holds

Vec4f ReadVec4(ReadCursor_Z& c) {
    Vec4f v;
    v.x = c.ReadF32();
    v.y = c.ReadF32();
    v.z = c.ReadF32();
    v.w = c.ReadF32();
    return v;
}

// A float voxel coordinate brought into [lo, hi] before it becomes an integer, so that the
// conversion is always defined; NaN is caught by the callers first.
float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Axis(const Vec3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
float Axis(const Vec4f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
}  // namespace

SeadIndex_Z::SeadIndex_Z() {
    std::memset(Reserved0, 0, sizeof Reserved0);
    std::memset(Reserved1, 0, sizeof Reserved1);
    Rotation.SetIdentity();
    Extents = Upper = Center = Scale = VEC4F_NULL;
}

// Rotation, Extents, Scale and the other box fields keep their values. That does no harm, since
// both queries return early while Voxels is empty.
void SeadIndex_Z::Clear() {
    Voxels.Flush();
    PatchLists.Flush();
    Result.Flush();
    Seen.SetSize(0);
    ResultCount = 0;
    Stride = Columns = Rows = Layers = 0;
}

// The stored order is voxels, patch lists, header, then the patch count. A refusal while reading
// fails the cursor; one from the consistency checks at the end comes after the whole block was
// read and leaves the cursor as it is. Both end with an empty index.
bool SeadIndex_Z::Load(ReadCursor_Z& cursor, s32 surfacePatches, const char** why) {
    const char* dummy = nullptr;
    const char*& reason = why ? *why : dummy;
    Clear();
    const u32 n = cursor.ReadU32();
    // The count is held against the bytes left before the array is sized, so a damaged count
    // cannot ask for a large allocation.
    if (cursor.Failed() || n > MaxCount || cursor.Remaining() < size_t(n) * VoxelBytes) {
        cursor.Fail();
        reason = "is cut short in its voxels";
        return false;
    }
    if (n > 0 && !Voxels.SetSize(static_cast<int>(n), false)) {
        cursor.Fail();
        reason = "is too large";
        return false;
    }
    for (u32 i = 0; i < n; ++i) {
        Voxels[int(i)].First = cursor.ReadS16();
        Voxels[int(i)].Count = cursor.ReadS16();
    }
    const u32 m = cursor.ReadU32();
    if (cursor.Failed() || m > MaxCount || cursor.Remaining() < size_t(m) * 2) {
        cursor.Fail();
        Clear();
        reason = "is cut short in its patch lists";
        return false;
    }
    if (m > 0 && !PatchLists.SetSize(static_cast<int>(m), false)) {
        cursor.Fail();
        Clear();
        reason = "is too large";
        return false;
    }
    for (u32 i = 0; i < m; ++i) PatchLists[int(i)] = cursor.ReadS16();
    // The 4 bytes past the header are the patch count read last.
    if (cursor.Failed() || cursor.Remaining() < HeaderBytes + 4) {
        cursor.Fail();
        Clear();
        reason = "is cut short in its header";
        return false;
    }
    cursor.ReadBytes(Reserved0, sizeof Reserved0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) Rotation.m[r][c] = cursor.ReadF32();
    Extents = ReadVec4(cursor);
    Upper = ReadVec4(cursor);
    Center = ReadVec4(cursor);
    cursor.ReadBytes(Reserved1, sizeof Reserved1);
    Scale = ReadVec4(cursor);
    Stride = cursor.ReadS32();
    Columns = cursor.ReadS32();
    Rows = cursor.ReadS32();
    Layers = cursor.ReadS32();
    const u32 p = cursor.ReadU32();

    // Everything a query indexes with is checked here, so the queries need no test of their own.
    reason = nullptr;
    const auto inRange = [](s32 v) { return v >= 0 && u32(v) <= MaxCount; };
    // The product is taken in 64 bits: three counts of at most 0x3FFFF stay below 2^54, where 32
    // bits would overflow.
    if (!inRange(Columns) || !inRange(Rows) || !inRange(Layers) || s64(Columns) * Rows * Layers != s64(n))
        reason = "has voxel counts that do not match its voxels";
    else if (s64(Stride) != s64(Columns) * Layers) reason = "has a stride that does not match its counts";
    else if (surfacePatches < 0 || p != u32(surfacePatches)) reason = "is for another number of patches";
    else if (p > MaxCount) reason = "has too many patches";
    for (int a = 0; a < 3 && !reason; ++a) {
        const float up = Axis(Upper, a);
        const s32 count = a == 0 ? Columns : (a == 1 ? Rows : Layers);
        // Written as a negated test so that NaN is refused too. A coordinate equal to the count is
        // accepted.
        if (!(up >= 0.0f && up <= float(count))) reason = "has an upper voxel coordinate outside its grid";
    }
    for (u32 i = 0; i < n && !reason; ++i) {
        const SeadVoxel_Z& v = Voxels[int(i)];
        // An empty voxel may have First equal to m. Both values are 16-bit and not negative here,
        // so the sum cannot wrap.
        if (v.First < 0 || v.Count < 0 || u32(v.First) + u32(v.Count) > m) reason = "has a voxel list past its patch lists";
    }
    for (u32 i = 0; i < m && !reason; ++i)
        if (PatchLists[int(i)] < 0 || u32(PatchLists[int(i)]) >= p) reason = "names a patch past the surface's patches";
    // One result slot per patch is enough, because Seen lets a patch into Result once per query.
    // With p at 0 the check above has already refused any patch entry, so nothing will be listed.
    if (!reason && p > 0 && (!Result.SetSize(static_cast<int>(p), false) || !Seen.SetSize(static_cast<s32>(p))))
        reason = "is too large";
    if (reason) {
        Clear();
        return false;
    }
    Seen.ClearAllBits();
    ResultCount = 0;
    return true;
}

// Each component is the dot product of d with a column of the matrix, which is the product with
// its transpose: for a pure rotation, the inverse. No translation is applied, so directions can go
// through it as they are.
Vec3f SeadIndex_Z::RotateToBox(const Vec3f& d) const {
    const auto& R = Rotation.m;
    return Vec3f(R[0][0] * d.x + R[1][0] * d.y + R[2][0] * d.z, R[0][1] * d.x + R[1][1] * d.y + R[2][1] * d.z,
                 R[0][2] * d.x + R[1][2] * d.y + R[2][2] * d.z);
}

// In box space the centre is the origin and the box spans -Extents to +Extents on each axis.
Vec3f SeadIndex_Z::ToBox(const Vec3f& p) const {
    return RotateToBox(Vec3f(p.x - Center.x, p.y - Center.y, p.z - Center.z));
}

// The index must be within Voxels; callers see to that. Patches shared by several voxels are added
// only the first time they are met.
void SeadIndex_Z::ListVoxel(s32 index) {
    const SeadVoxel_Z& v = Voxels[index];
    const s16* list = PatchLists.GetArrayPtr() + v.First;
    for (s32 k = 0; k < v.Count; ++k) {
        const s16 patch = list[k];
        if (Seen.GetBit(patch)) continue;
        Seen.SetBit(patch);
        Result[int(ResultCount++)] = patch;
    }
}

// Clears just the bits that the query set, so the cost follows the result and not the patch count.
// It must run before ResultCount is reset, and each query relies on finding Seen all clear.
void SeadIndex_Z::ClearSeen() {
    for (u32 i = 0; i < ResultCount; ++i) Seen.ClearBit(Result[int(i)]);
}

// Lists the patches of every voxel touched by the sphere's enclosing cube, aligned to the box
// axes. No distance to the sphere is tested, so the list may hold patches outside it.
void SeadIndex_Z::SetZone(const Sphere_Z& sphere) {
    ResultCount = 0;
    if (Voxels.GetSize() == 0) return;
    const Vec3f l = ToBox(sphere.Center);
    const float r = sphere.Radius;
    const s32 counts[3] = {Columns, Rows, Layers};
    s32 low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        const float e = Axis(Extents, a), s = Axis(Scale, a);
        const float fl = (Axis(l, a) - r + e) * s;
        // The added 1 makes the high end exclusive. With extent 10, scale 0.5, centre 0 and radius
        // 3, the ends are 3.5 and 7.5, giving cells 3 to 6.
        const float fh = (Axis(l, a) + r + e) * s + 1.0f;
        if (std::isnan(fl) || std::isnan(fh)) return;
        // Clamped to [-1, count] before truncation: the same cells as the exact truncation.
        const float top = float(counts[a]);
        low[a] = static_cast<s32>(ClampF(fl, -1.0f, top));
        high[a] = static_cast<s32>(ClampF(fh, -1.0f, top));
        if (high[a] < 0 || low[a] >= counts[a]) return;
        if (low[a] < 0) low[a] = 0;
        if (high[a] > counts[a]) high[a] = counts[a];
    }
    for (s32 x = low[0]; x < high[0]; ++x)
        for (s32 z = low[2]; z < high[2]; ++z)
            for (s32 y = low[1]; y < high[1]; ++y) ListVoxel(x + Columns * z + Stride * y);
    ClearSeen();
}

// Clips the segment to the box, one pair of faces at a time, and answers the part inside in box
// space. Distances are multiples of Direction, running from 0 to Length.
bool SeadIndex_Z::RayCasted(const Segment_Z& in, Segment_Z& out) const {
    const Vec3f o = ToBox(in.Origin);
    const Vec3f d = RotateToBox(in.Direction);
    for (int a = 0; a < 3; ++a) {
        const float e = Axis(Extents, a), oa = Axis(o, a), da = Axis(d, a);
        // An origin on or past a face and not heading back can never enter.
        if ((da >= 0.0f && oa >= e) || (da < 0.0f && oa <= -e)) return false;
    }
    float tnear = -1e10f, tfar = 1e10f;
    for (int a = 0; a < 3; ++a) {
        const float e = Axis(Extents, a), oa = Axis(o, a), da = Axis(d, a);
        if (da == 0.0f) {
            if (oa <= -e || oa >= e) return false;
        } else {
            const float t1 = (e - oa) / da, t2 = (-e - oa) / da;
            const float tmin = t1 < t2 ? t1 : t2, tmax = t1 < t2 ? t2 : t1;
            if (tmin > tnear) tnear = tmin;
            if (tmax < tfar) tfar = tmax;
        }
        // Fails when the spans of the axes do not overlap, the box lies behind the origin, or it
        // starts past the segment's end.
        if (tnear > tfar || tfar < 0.0f || tnear > in.Length) return false;
    }
    // A negative tnear means the segment starts inside, so its origin stays. Otherwise, with
    // extent 10, origin -15, direction 1 and length 12 along one axis, tnear is 5: the clipped
    // part starts at -10 and is 7 long.
    out.Origin = tnear < 0.0f ? o : o + d * tnear;
    out.Direction = d;
    out.Length = (tfar < in.Length ? tfar : in.Length) - (tnear > 0.0f ? tnear : 0.0f);
    return true;
}

// True means that the segment crosses the box, even if no patch was listed. The first two false
// returns leave the previous ResultCount, so the list is to be read only after true.
bool SeadIndex_Z::RayCast(const Segment_Z& seg) {
    if (Voxels.GetSize() == 0) return false;
    Segment_Z local;
    if (!RayCasted(seg, local)) return false;
    Vec4i cell, steps;
    Vec4f frac, ray;
    s32* cellAxis[3] = {&cell.x, &cell.y, &cell.z};
    s32* stepAxis[3] = {&steps.x, &steps.y, &steps.z};
    float* fracAxis[3] = {&frac.x, &frac.y, &frac.z};
    float* rayAxis[3] = {&ray.x, &ray.y, &ray.z};
    cell.w = steps.w = 0;
    frac.w = ray.w = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float sc = Axis(Scale, a);
        float s = (Axis(local.Origin, a) + Axis(Extents, a)) * sc;
        const float r = Axis(local.Direction, a) * local.Length * sc;
        float e = s + r;
        if (std::isnan(s) || std::isnan(e)) {
            // A segment that yields no coordinate meets no voxel.
            ResultCount = 0;
            return false;
        }
        const float up = Axis(Upper, a);
        // Only the end points are clamped; r keeps the unclamped travel in voxels. For s = 2.25
        // and r = 3, the cell is 2, the fraction 0.25 and the step count 3.
        s = ClampF(s, 0.0f, up);
        e = ClampF(e, 0.0f, up);
        *cellAxis[a] = static_cast<s32>(s);
        *fracAxis[a] = s - float(*cellAxis[a]);
        *stepAxis[a] = static_cast<s32>(e) - *cellAxis[a];
        *rayAxis[a] = r;
    }
    VoxelTrace(cell, frac, steps, ray);
    return true;
}

// Walks from voxel to voxel through shared faces, one axis per move, listing each voxel on the
// way.
void SeadIndex_Z::VoxelTrace(const Vec4i& cell, const Vec4f& frac, const Vec4i& steps, const Vec4f& ray) {
    ResultCount = 0;
    const s32 total = Voxels.GetSize();
    const s32 sgn[3] = {steps.x > 0 ? 1 : (steps.x < 0 ? -1 : 0), steps.y > 0 ? 1 : (steps.y < 0 ? -1 : 0),
                        steps.z > 0 ? 1 : (steps.z < 0 ? -1 : 0)};
    // Index change for one cell along x, y and z: x varies fastest, then z, then y.
    const s32 move[3] = {1, Stride, Columns};
    const float r[3] = {ray.x, ray.y, ray.z};
    float f[3] = {frac.x, frac.y, frac.z};
    s64 index = s64(cell.x) + s64(Stride) * cell.y + s64(Columns) * cell.z;
    // Total moves over the three axes: steps of 3, -1 and 0 make 4 moves and visit 5 voxels.
    const s64 walk = s64(std::abs(s64(steps.x))) + std::abs(s64(steps.y)) + std::abs(s64(steps.z));
    for (s64 k = 0; k < walk; ++k) {
        if (index >= 0 && index < total) ListVoxel(s32(index));
        // Filled only for axes that move, so each later read is guarded by sgn. A value is the
        // share of the ray left to the next boundary: a fraction of 0.25 with r = 3 gives 0.75 / 3
        // = 0.25.
        float t[3];
        for (int a = 0; a < 3; ++a)
            if (sgn[a]) t[a] = sgn[a] > 0 ? (1.0f - f[a]) / r[a] : -f[a] / r[a];
        // The moving axis with the nearest boundary; on a tie the later axis (x, y, z order) moves.
        int chosen = sgn[2] ? 2 : (sgn[1] ? 1 : 0);
        for (int a = chosen - 1; a >= 0; --a)
            if (sgn[a] && t[a] < t[chosen]) chosen = a;
        const float tc = t[chosen];
        for (int a = 0; a < 3; ++a)
            if (sgn[a] && a != chosen) f[a] += tc * r[a];
        // Set exactly rather than summed, so rounding does not build up on the crossed axis: the
        // new voxel is entered at its low side going up, at its high side going down.
        f[chosen] = sgn[chosen] > 0 ? 0.0f : 1.0f;
        index += s64(sgn[chosen]) * move[chosen];
    }
    // The loop lists a voxel before leaving it, so the last one is listed here; it is the only one
    // when there are no moves.
    if (index >= 0 && index < total) ListVoxel(s32(index));
    ClearSeen();
}
