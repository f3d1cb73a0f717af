// Oriented boxes: conversions between the layouts, transforms and corners.
#include "Engine/Core/Box_Z.h"

const float BoxCornerSigns[8][3] = {{1, 1, 1},  {1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},
                                    {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}};
// Four edges around the +Y side, four around the -Y side, then the four joining corner k to k + 4.
const s32 CubeEdge[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                             {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
const s32 CubeIndex[6][4] = {{0, 1, 2, 3}, {0, 4, 5, 1}, {0, 3, 7, 4}, {6, 5, 4, 7}, {6, 7, 3, 2}, {6, 2, 1, 5}};

bool FLAG_BoxPatchClip = true;

namespace {
// Axes of b carried through rows 0 to 2 of m, row i times f[i]; centre carried as a point. Reads b
// and m completely before writing out.
void CarryAxes(const Box_Z& b, const Mat4x4& m, const float f[3], Box_Z& out) {
    // The axes are copied and the centre computed before the first write because out may be b
    // itself, as MatMulHasScale allows.
    float A[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) A[i][j] = b.Axes.m[i][j];
    const Vec3f c = m * b.GetCenter();
    // Each axis is a row vector multiplied by the upper 3x3 of m, so translation does not touch
    // it. f[i] cancels the scale to bring the axis back to unit length.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.Axes.m[i][j] = (A[i][0] * m.m[0][j] + A[i][1] * m.m[1][j] + A[i][2] * m.m[2][j]) * f[i];
    // The loop above wrote only the first three floats of each row; the centre goes into the
    // fourth ones.
    out.SetCenter(c);
}

float RowLength(const Mat4x4& m, int i) {
    return Sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]);
}

void Corners(const Vec3f& c, const Vec3f axis[3], const Vec3f& h, Vec3f* out) {
    for (int k = 0; k < 8; ++k) {
        const float* s = BoxCornerSigns[k];
        // Corner 2 has the signs (-1, 1, -1): c - axis[0] * h.x + axis[1] * h.y - axis[2] * h.z.
        // The axes must be unit length for h to be true half extents.
        out[k] = c + axis[0] * (s[0] * h.x) + axis[1] * (s[1] * h.y) + axis[2] * (s[2] * h.z);
    }
}
}  // namespace

Box_Z& Box_Z::operator=(const FastBox_Z& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Axes.m[i][j] = b.Axes.m[i][j];
    // The centre moves from its own vector into the fourth floats of the axes, which the loop left
    // unwritten. TAxes is dropped, as it only repeats the axes.
    SetCenter(Vec3f(b.Center.x, b.Center.y, b.Center.z));
    Extents = Vec3f(b.Extents.x, b.Extents.y, b.Extents.z);
    Radius = b.Radius;
    return *this;
}

FastBox_Z& FastBox_Z::operator=(const Box_Z& b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Axes.m[i][j] = b.Axes.m[i][j];
            // The transpose is filled along with the axes; code that changes one of them later
            // must change the other too.
            TAxes.m[j][i] = b.Axes.m[i][j];
        }
        Axes.m[i][3] = 0.0f;
        TAxes.m[i][3] = 0.0f;
    }
    // The default constructor leaves the fields undefined, so row 3 must be cleared here: GetVtx
    // adds it to the centre.
    for (int j = 0; j < 4; ++j) Axes.m[3][j] = TAxes.m[3][j] = 0.0f;
    const Vec3f c = b.GetCenter();
    Center = Vec4f(c.x, c.y, c.z, 0.0f);
    Extents = Vec4f(b.Extents.x, b.Extents.y, b.Extents.z, 0.0f);
    Radius = b.Radius;
    return *this;
}

void FastBox_Z::Set(const Vec4f& ax, const Vec4f& ay, const Vec4f& az, const Vec3f& centre, const Vec3f& half) {
    const Vec4f* rows[3] = {&ax, &ay, &az};
    for (int i = 0; i < 3; ++i) {
        // The fourth floats of the given axes are ignored and stored as 0.
        const float r[3] = {rows[i]->x, rows[i]->y, rows[i]->z};
        for (int j = 0; j < 3; ++j) {
            Axes.m[i][j] = r[j];
            TAxes.m[j][i] = r[j];
        }
        Axes.m[i][3] = 0.0f;
        TAxes.m[i][3] = 0.0f;
    }
    for (int j = 0; j < 4; ++j) Axes.m[3][j] = TAxes.m[3][j] = 0.0f;
    Center = Vec4f(centre.x, centre.y, centre.z, 0.0f);
    Extents = Vec4f(half.x, half.y, half.z, 0.0f);
    // The farthest point from the centre is a corner, at the length of half: (1, 2, 2) gives 3.
    Radius = Sqrt(half.GetNorm2());
}

Box_Z Box_Z::operator*(const Mat4x4& m) const {
    // Only row 0 is measured, so rows 1 and 2 must have the same length, and it must not be zero.
    // With length 2, the axes are multiplied by 0.5, and extents (1, 2, 3) become (2, 4, 6).
    const float s = RowLength(m, 0);
    const float f[3] = {1.0f / s, 1.0f / s, 1.0f / s};
    Box_Z r;
    CarryAxes(*this, m, f, r);
    r.Extents = Extents * s;
    r.Radius = Radius * s;
    return r;
}

void Box_Z::MatMulHasScale(const Box_Z& b, const Mat4x4& m, float scale, float invScale) {
    const Vec3f h = b.Extents;
    const float radius = b.Radius;
    // No row length is measured here: scale must be that of m and invScale its reciprocal, or the
    // axes lose unit length.
    const float f[3] = {invScale, invScale, invScale};
    CarryAxes(b, m, f, *this);
    Extents = h * scale;
    Radius = radius * scale;
}

Box_Z Box_Z::MatMulNonUniformScale(const Mat4x4& m) const {
    const float s0 = RowLength(m, 0), s1 = RowLength(m, 1), s2 = RowLength(m, 2);
    const float f[3] = {1.0f / s0, 1.0f / s1, 1.0f / s2};
    Box_Z r;
    CarryAxes(*this, m, f, r);
    r.Extents = Vec3f(Extents.x * s0, Extents.y * s1, Extents.z * s2);
    // Unequal scales change the shape, so the radius cannot just be scaled. Extents (1, 2, 2)
    // under scales 4, 1, 1 become (4, 2, 2), and the radius goes from 3 to about 4.9.
    r.Radius = Sqrt(r.Extents.GetNorm2());
    return r;
}

// out must have room for eight corners.
void Box_Z::GetVtx(Vec3f* out) const {
    const Vec3f axis[3] = {Axes.GetRow(0), Axes.GetRow(1), Axes.GetRow(2)};
    Corners(GetCenter(), axis, Extents, out);
}

void FastBox_Z::GetVtx(Vec3f* out) const {
    const Vec3f axis[3] = {Vec3f(Axes.GetRow(0)), Vec3f(Axes.GetRow(1)), Vec3f(Axes.GetRow(2))};
    // Row 3 of the axes matrix is zero and adds nothing.
    Corners(Vec3f(Center.x, Center.y, Center.z) + Vec3f(Axes.GetRow(3)), axis, Vec3f(Extents.x, Extents.y, Extents.z),
            out);
}
