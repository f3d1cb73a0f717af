// The console rot-shape's draw: the frame of each sprite, its colour, corners and texture
// coordinates, and its route into the deferred list.
#include <algorithm>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/RotShapeGCData_Z.h"
#include "Engine/Wii/RotShapeGC_Z.h"
#include "Platform/GX/DC.h"

namespace {

// Turns each visible sprite into a deferred draw of its prerecorded quad. Per sprite the draw
// picks the material, builds a camera-space frame, writes colour, corners and texture pairs into
// the instance arrays at the places the quad's indices name, and pushes the list by one of three
// routes. The arrays are flushed to memory once, after the loop. Sprite lists and arrays must
// already have been built by the instance's UpdatePointers.
constexpr u32 MAT_HIDDEN = 0x80;
constexpr u32 MAT_KIND_QUERY = 4;
constexpr u32 MAT_LAYER_FIRST = 0x100000;

// Exact normalisation; a zero vector stays zero.
Vec3f Normalized(const Vec3f& v) {
    const f32 n2 = v.GetNorm2();
    return n2 > 0.0f ? v * (1.0f / std::sqrt(n2)) : Vec3f(0.0f, 0.0f, 0.0f);
}

// Converts to 10 fraction bits, truncating toward zero: 1.5 gives 1536, while 40 would be 40960
// and saturates to 32767.
s16 Fixed10(f32 v) {
    const f32 x = v * 1024.0f;
    // Only NaN differs from itself; it is stored as 0, because converting it to an integer is
    // undefined.
    if (!(x == x)) return 0;
    if (x >= 32767.0f) return 32767;
    if (x <= -32768.0f) return -32768;
    return s16(x);
}

// A packed corner in the processor's byte order.
Vec3f_S16_Z PackCorner(const Vec3f& v) {
    Vec3f_S16_Z p;
    p.SetSaturated(v);
    Vec3f_S16_Z out;
    u8* b = reinterpret_cast<u8*>(&out);
    StoreBE16(b, u16(p.X));
    StoreBE16(b + 2, u16(p.Y));
    StoreBE16(b + 4, u16(p.Z));
    return out;
}

}  // namespace

void RotShapeGC_Z::Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) {
    // Cleared before the early return, so a shape that is not drawn reports 0.
    DrawnSprites = 0;
    RotShape_Z::Draw(di, datas);
    auto* inst = dynamic_cast<RotShapeGCData_Z*>(datas);
    auto* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    if (!inst || !r || di.Alpha < 0.01f) return;

    const s32 points = Positions.GetSize();
    if (points > MaxSprites && !TooManyReported) {
        TooManyReported = true;
        ExceptionFonc_Z("NbSprites<=64", "RotShapeGC_Z", __LINE__, "Rot-shape with more than 64 sprites: the first 64 are drawn",
                        u32(points));
    }
    // Each of these sizes bounds an index used in the loop. The limit of 64 keeps the last corner
    // index, 4 * 63 + 3 = 255, within 8 bits.
    const s32 n = std::min({inst->GetNbSprites(), points, SpriteLists.GetSize(), MaxSprites});

    const f32 s = di.CurNode ? di.CurNode->GetWorldScale() : 1.0f;
    // The world's vertical seen in camera space; the frames below are built in that space.
    const Vec3f U(di.ViewMatrix.m[1][0], di.ViewMatrix.m[1][1], di.ViewMatrix.m[1][2]);

    r->SetLight(di, inst->GetDfltColor());
    r->SetOmnis(di);
    r->PushOrder(di.ClipSphere.Center.z + di.ClipSphere.Radius);

    GXClearVtxDesc();
    // Must match the descriptor BuildSpriteLists recorded under, or the index bytes in the lists
    // would be read wrongly.
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_INDEX8);
    inst->StreamList.SetStream();

    // Without a light the factor is 1, leaving the material's diffuse plus its Combiner term.
    Vec3f L(1.0f, 1.0f, 1.0f);
    if (di.Light) L = di.Light->GetAmbiant() + di.Light->GetColor();

    const DynArray_Z<u16, 32, 0, 0, 4>& flags = inst->GetSpriteFlags();
    s32 previous = -1;
    Material_Z* m = nullptr;
    u32 mflags = 0;
    f32 colour[4] = {0, 0, 0, 0};
    for (s32 k = 0; k < n; ++k) {
        if (flags[k] & ROTSHAPE_SPRITE_HIDDEN) continue;
        // Sprite k needs two vectors, four texture pairs and one material index: sprite 3 uses
        // vectors 6 and 7 and pairs 12 to 15. Incomplete data skips the sprite.
        if (2 * k + 1 >= SpriteVectors.GetSize() || 4 * k + 3 >= UVs.GetSize() || k >= SpriteMaterials.GetSize()) continue;
        const DisplayList_Z& list = SpriteLists[k];
        // A list is empty when its recording could not begin.
        if (!list.GetCurSize()) continue;
        const Vec3f c = di.ModelView * Positions[k];
        const s32 index = SpriteMaterials[k];
        // Material, flags and colour carry over while the index repeats: indices 2, 2, 5 set a
        // material twice. A leading -1 equals the initial value and leaves m null, so it is not
        // drawn.
        if (index != previous) {
            previous = index;
            m = index >= 0 && index < Materials.GetSize() ? static_cast<Material_Z*>(Materials[index].GetPtr()) : nullptr;
            if (m) {
                r->SetMaterial(m, GX_COLOR0A0);
                mflags = m->RdrFlags;
                colour[0] = L.x * m->Diffuse.r + m->Combiner[0];
                colour[1] = L.y * m->Diffuse.g + m->Combiner[1];
                colour[2] = L.z * m->Diffuse.b + m->Combiner[2];
                colour[3] = m->Diffuse.a * di.Alpha;
            }
        }
        // A missing or null material entry: the sprite is not drawn.
        if (!m || (mflags & MAT_HIDDEN)) continue;

        // The sprite's frame.
        Vec3f X, Y, Z;
        if (SpriteMode == SPRITE_UPRIGHT) {
            // The upright frame keeps Y on the vertical and turns only about it, so the sprite
            // does not tilt with the view.
            X = Normalized(c ^ U) * s;
            Y = U * s;
            Z = -Normalized(X ^ U) * s;
        } else {
            Z = Normalized(c) * s;
            const Vec3f side = Normalized(U ^ Z);
            X = side * s;
            // Z already carries the scale, so it is crossed with the unit side vector; using X
            // here would apply the scale twice.
            Y = Z ^ side;
        }
        Mat4x4 frame;
        frame.SetIdentity();
        // Row vectors: three axes, then the sprite's centre as the translation row.
        const Vec3f rows[4] = {X, Y, Z, c};
        for (int i = 0; i < 4; ++i) {
            frame.m[i][0] = rows[i].x, frame.m[i][1] = rows[i].y, frame.m[i][2] = rows[i].z;
            frame.m[i][3] = i == 3 ? 1.0f : 0.0f;
        }
        r->SetLocal2Cam(frame, 0);
        r->SetRenderContext(RC_2D);

        inst->Colors[k] = RotShapeColor_Z{ColorByte(colour[0]), ColorByte(colour[1]), ColorByte(colour[2]), ColorByte(colour[3])};
        const Vec3f& a = SpriteVectors[2 * k];
        const Vec3f& b = SpriteVectors[2 * k + 1];
        // Two stored vectors give four corners by negating x. With a = (-1, 1, 0) and b = (1, -1,
        // 0) they are (-1, 1), (1, 1), (-1, -1), (1, -1), the zigzag order a triangle strip needs.
        inst->Corners[4 * k] = PackCorner(a);
        inst->Corners[4 * k + 1] = PackCorner(Vec3f(-a.x, a.y, a.z));
        inst->Corners[4 * k + 2] = PackCorner(Vec3f(-b.x, b.y, b.z));
        inst->Corners[4 * k + 3] = PackCorner(b);
        // The first two pairs are swapped: vertex 0 takes pair 1 and vertex 1 takes pair 0.
        static constexpr int kPair[4] = {1, 0, 2, 3};
        const Mat3x3& t = m->TMatrix;
        for (int j = 0; j < 4; ++j) {
            const Vec2f& uv = UVs[4 * k + kPair[j]];
            // Row 2 of the texture matrix is the translation, added unscaled.
            const f32 su = uv.x * t.m[0][0] + uv.y * t.m[1][0] + t.m[2][0];
            const f32 sv = uv.x * t.m[0][1] + uv.y * t.m[1][1] + t.m[2][1];
            StoreBE16(reinterpret_cast<u8*>(&inst->TexCoords[8 * k + 2 * j]), u16(Fixed10(su)));
            StoreBE16(reinterpret_cast<u8*>(&inst->TexCoords[8 * k + 2 * j + 1]), u16(Fixed10(sv)));
        }

        auto* dl = const_cast<DisplayList_Z*>(&list);
        if ((mflags & MAT_BLENDED) && (mflags & MAT_KIND_MASK) == MAT_KIND_QUERY) {
            r->PushDo(0x0F);
            // The query comes first because the linked draw is tied to the number it returns.
            const s32 query = r->PushVizQuery(di, c);
            r->PushDs(0x1C);
            // Holds for this sprite only; the next drawn one sets RC_2D again.
            r->SetRenderContext(RC_SPRITE);
            r->PushLinkedDraw(query, &inst->StreamList, dl);
        } else if (mflags & MAT_BLENDED) {
            r->PushDo((mflags & MAT_LAYER_FIRST) ? 0x0B : 0x0C);
            r->PushDs(0x1D);
            r->PushADraw(&inst->StreamList, dl, -1);
        } else {
            r->PushDo(2);
            r->PushDs((mflags & MAT_DOUBLE_SIDED) ? 0x0F : 0x8F);
            r->PushADraw(&inst->StreamList, dl, -1);
        }
        ++DrawnSprites;
    }
    if (points && DrawnSprites) {
        // The graphics processor reads main memory, not the data cache, so the written arrays must
        // be stored back. The three stores are queued without waiting and one PPCSync completes
        // them.
        DCStoreRangeNoSync(inst->Corners.GetArrayPtr(), u32(inst->Corners.GetSize()) * 6u);
        DCStoreRangeNoSync(inst->Colors.GetArrayPtr(), u32(inst->Colors.GetSize()) * 4u);
        DCStoreRangeNoSync(inst->TexCoords.GetArrayPtr(), u32(inst->TexCoords.GetSize()) * 2u);
        PPCSync();
    }
}
