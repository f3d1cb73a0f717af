// The water height map: its two buffers and the once-a-frame rebuild of the grid.
#include "Engine/Render/WaterHeightMap_Z.h"

#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Core/Globals_Z.h"

MaterialUser_Z* WaterHeightMap_Z::NewObject() { return new ("Anonymous New", "WaterHeightmap_Z", __LINE__) WaterHeightMap_Z; }

WaterHeightMap_Z::WaterHeightMap_Z() {
    // With no renderer both pointers stay null, and Update then returns before it locks anything.
    if (!gGlobals.MainRdr) return;
    for (VertexBuffer_Z*& b : Buffers) b = gGlobals.MainRdr->CreateVertexBuffer(BufferBytes);
}

WaterHeightMap_Z::~WaterHeightMap_Z() { WaterHeightMap_Z::Release(); }

void WaterHeightMap_Z::Release() {
    if (!gGlobals.MainRdr) return;
    for (VertexBuffer_Z*& b : Buffers) {
        gGlobals.MainRdr->DeleteVertexBuffer(b);
        // Nulling the pointer makes a later Update stop at its buffer test instead of locking a
        // deleted buffer.
        b = nullptr;
    }
}

void WaterHeightMap_Z::Compute(f32* out, f32 t, f32 steepness, f32 amplitude) {
    constexpr s32 N = GridSize, Last = GridSize - 1;
    // About a quarter of pi, so 8 cells give 6.28, one turn of the sine; k2 makes two turns over
    // the same cells.
    constexpr f32 k = 0.785f;
    const f32 k2 = 2.0f * k;  // 1.57
    const f32 g = 10.0f * steepness;
    f32 h[N][N];
    for (s32 r = 0; r < N; ++r) {
        // The last row is computed as row 0, not as row 8: 8 * 0.785 falls just short of a full
        // turn, and the 0.25 wave of the columns does not repeat over 8 cells at all.
        const f32 rr = f32(r == Last ? 0 : r);
        const f32 d = O_Sin(k * rr - t);
        const f32 f = O_Sin(k2 * rr + t);
        for (s32 c = 0; c < N; ++c) {
            const f32 cc = f32(c == Last ? 0 : c);
            const f32 a = 0.5f + 0.5f * O_Sin(k * cc + t);
            const f32 b = O_Sin(k2 * cc - 2.0f * t);
            const f32 e = O_Sin(0.25f * cc);
            // With a positive amplitude the height stays within -0.65 and +0.9625 times the
            // amplitude.
            h[r][c] = amplitude * (0.25f * a * a * (1.0f + 0.25f * e) + 0.15f * b + 0.3f * f + 0.2f * d);
        }
    }
    // Central differences, wrapping over the period of 8 cells.
    for (s32 r = 0; r < N; ++r) {
        // Rows 0 and 8 are the same row, so the one above row 0 is row 7 and the one below row 8
        // is row 1; both copies thus get equal normals.
        const s32 up = r == 0 ? Last - 1 : r - 1, down = r == Last ? 1 : r + 1;
        for (s32 c = 0; c < N; ++c) {
            const s32 left = c == 0 ? Last - 1 : c - 1, right = c == Last ? 1 : c + 1;
            // The y part of 1 keeps the length at 1 or more, so the normalisation has no zero
            // vector to divide by.
            Vec3f n(g * (h[r][right] - h[r][left]), 1.0f, g * (h[down][c] - h[up][c]));
            n.Normalize();
            f32* v = out + (r * N + c) * VertexFloats;
            v[0] = n.x, v[1] = n.y, v[2] = n.z, v[3] = h[r][c];
        }
    }
}

void WaterHeightMap_Z::Update(Material_Z* m) {
    if (!m) return;
    const s32 frame = s32(gGlobals.FrameCount);
    if (LastFrame == frame) return;
    // Marked before the work, so a second call in the same frame, even with another material,
    // leaves the grid alone.
    LastFrame = frame;
    const f32 t = GetAbsoluteTime() * m->UserParams2.y;
    // The swap comes before the write, which makes GetVertexBuffer return the grid of this frame.
    Current ^= 1;
    VertexBuffer_Z* b = Buffers[Current];
    if (!b) return;
    void* data = nullptr;
    b->Lock(0, BufferBytes, &data, 0);
    if (data) Compute(static_cast<f32*>(data), t, m->UserParams1.z, m->UserParams2.x);
    b->Unlock();
}
