// The console particle draw: quads written into each element's display list in camera space.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCParticlesManager_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/ParticlesGCData_Z.h"
#include "Platform/GX/DC.h"

namespace {

constexpr u32 MAT_KIND_NOT_DRAWN = 10;
constexpr u32 MAT_LAYER_FIRST = 0x100000;
constexpr u8 kQuadsFormat4 = 0x84;

// The rotation part of the view matrix applied to a world direction, z negated as the processor
// sees camera space.
Vec3f SeenFromCamera(const Mat4x4& v, const Vec3f& d) {
    // The first index of v.m picks the world axis, so v.m[0] is world X as the camera sees it;
    // Draw takes its flat and upright axes straight from V in the same way. No translation enters,
    // since d is a direction.
    return Vec3f(d.x * v.m[0][0] + d.y * v.m[1][0] + d.z * v.m[2][0], d.x * v.m[0][1] + d.y * v.m[1][1] + d.z * v.m[2][1],
                 -(d.x * v.m[0][2] + d.y * v.m[1][2] + d.z * v.m[2][2]));
}

// A float in the processor's byte order (big-endian), one word store.
inline void PutF(u8* p, f32 v) {
    u32 w = std::bit_cast<u32>(v);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap32(w);
    // Draw writes its floats from byte 3 of a list onwards, so p is not aligned for a plain word
    // store.
    std::memcpy(p, &w, 4);
}

// Gives the item a list of at least `capacity` particles (kept when it has one large enough).
DisplayList_Z* ListFor(GCParticlesManager_Z::Item& item, s32 capacity) {
    capacity = std::max(capacity, 1);
    if (item.List && item.Capacity >= u32(capacity) && item.List->GetSize() >= ParticlesGCData_Z::ListBytes(capacity))
        return item.List;
    // Nothing is copied from the old list, as Draw rewrites the contents each time. After a
    // failure List is null, so the next call tries again.
    delete item.List;
    item.List = new ("ParticlesGDL_Z", "GCParticlesManager_Z", 52) DisplayList_Z;
    if (!item.List) return nullptr;
    if (!item.List->Reserve(ParticlesGCData_Z::ListBytes(capacity))) {
        delete item.List;
        item.List = nullptr;
        return nullptr;
    }
    item.Capacity = u32(capacity);
    return item.List;
}

}  // namespace

// For each element, the particle records are followed cluster by cluster and written as quads into
// the display list of a pooled item, which is then called or deferred. A missing material, entry,
// item or list skips that element only.
void ParticlesGCData_Z::Draw(DrawInfo_Z& di) {
    WrittenParticles = DroppedParticles = 0;
    auto* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    GCParticlesManager_Z* pool = gData.GCParticlesMgr;
    ParticlesManager_Z* particles = gData.ParticlesMgr;
    Particles_Z* object = di.CurNode ? dynamic_cast<Particles_Z*>(di.CurNode->GetObject()) : nullptr;
    if (!object) object = Particles;
    if (!r || !pool || !particles || !object) return;

    ParticlesData_Z::Draw(di);
    const f32 a = di.Alpha;
    if (a < 0.01f) return;

    const Mat4x4& V = di.ViewMatrix;
    const Frustrum_Z* F = di.Cam ? &di.Cam->Frustrum : nullptr;
    r->SetLights(di, GetDfltColor());

    GXClearVtxDesc();
    // Each vertex carries its data inline: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates, the 24-byte step used below.
    for (GXAttr at : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(at, GX_DIRECT);
    r->SetLocal2Cam(V, GX_IDENTITY);

    // The texture coordinates of the four corners, in the processor's byte order once.
    u8 uvBytes[4][8];
    for (int j = 0; j < 4; ++j) PutF(uvBytes[j], ShapeUV[j].x), PutF(uvBytes[j] + 4, ShapeUV[j].y);

    // The three arrays are indexed together, so the shortest sets the limit.
    const s32 nele = std::min({object->Elements.GetSize(), DataEles.GetSize(), EleHandles.GetSize()});
    const s32 nrecords = particles->Items.GetSize();
    for (s32 ei = 0; ei < nele; ++ei) {
        const ParticlesEle_Z& ele = object->Elements[ei];
        ParticlesDataEle_Z& de = DataEles[ei];
        Material_Z* m = ele.Material;
        if (!m) continue;
        r->SetMaterial(m, GX_COLOR0A0);
        const u32 mflags = m->RdrFlags;
        if ((mflags & MAT_KIND_MASK) == MAT_KIND_NOT_DRAWN) continue;
        // The fade scales the colour as well as the alpha: diffuse 0.5, combiner 0.25 and a fade
        // of 0.5 give (0.5 + 0.25) * 0.5 = 0.375.
        const f32 base[3] = {(m->Diffuse.r + m->Combiner[0]) * a, (m->Diffuse.g + m->Combiner[1]) * a,
                             (m->Diffuse.b + m->Combiner[2]) * a};
        const f32 baseAlpha = m->Diffuse.a * a;
        r->SetRenderContext(RC_2D);

        // B is the direction of a corner's u and A that of its v. By default both follow the
        // screen; flat quads lie along world X and Z, and upright ones keep B but stand along
        // world Y. Flat wins when both flags are set.
        Vec3f A(0.0f, 1.0f, 0.0f), B(1.0f, 0.0f, 0.0f);
        if (ele.Flag & PARTICLES_ELE_FLAT) {
            A = Vec3f(V.m[0][0], V.m[0][1], -V.m[0][2]);
            B = Vec3f(V.m[2][0], V.m[2][1], -V.m[2][2]);
        } else if (ele.Flag & PARTICLES_ELE_UPRIGHT) {
            A = Vec3f(V.m[1][0], V.m[1][1], -V.m[1][2]);
        }
        const bool turned = (ele.Flag & PARTICLES_ELE_TURNED) && (ele.Flag & PARTICLES_ELE_FLAT);

        // Only an entry in use draws (a reclaimed one waits for its next update); never allocates.
        const ParticlesManager_Z::Entry* live = particles->GetUsedObjectEntry(de.DataHdl);
        if (!live) continue;
        const ParticlesManager_Z::Item* rec = live->GetArrayPtr();
        bool made = false;
        GCParticlesManager_Z::Entry* entry = pool->UpdateObjectEntry(EleHandles[ei], &made);
        if (!entry) continue;
        // A new entry has no item yet and allocates one; later draws reuse its first.
        const s32 itemIndex = made ? entry->AllocEle() : entry->First;
        GCParticlesManager_Z::Item* item = pool->GetItem(itemIndex);
        if (!item) continue;
        item->FrameStamp = gData.FrameCount;

        // The most particles the clusters may give (each walk stops at the items' count).
        s32 bound = 0;
        for (const ParticlesSphList_Z& slot : de.SphList) {
            if (slot.First < 0) break;
            bound += std::max<s32>(0, slot.Nb);
        }
        bound = std::min(bound, nrecords);
        if (bound == 0) continue;
        // An item made for another element's capacity grows to what this one needs.
        DisplayList_Z* list = ListFor(*item, std::max<s32>(std::max<s32>(de.MaxQuantity, s32(item->Capacity)), bound));
        if (!list) continue;
        // Three bytes are left for the command and the vertex count, which is known only after the
        // walk.
        u8* out = list->GetBytes() + 3;

        s32 count = 0;
        for (const ParticlesSphList_Z& slot : de.SphList) {
            if (slot.First < 0) break;
            if (slot.Nb <= 0) continue;
            ClipSphere_Z clip;
            if (F) {
                if (!SphereVsFrustrum(*F, V, slot.Sph, clip, 1.0f)) continue;
            } else {
                clip.Center = V * slot.Sph.Center;
                clip.Radius = slot.Sph.Radius;
            }
            r->PushOrder(clip.Center.z + clip.Radius);
            s32 index = slot.First;
            // The index is tested before each record is read, and steps ends the walk even if the
            // Next links form a loop.
            for (s32 k = 0, steps = 0; k < slot.Nb && index >= 0 && index < nrecords && steps < nrecords; ++k, ++steps) {
                const ParticlesManager_Z::Item& p = rec[index];
                // Taken before the continue below, which would otherwise stay on the same record.
                index = p.Next;
                const f32 s = O_Sin(p.Angle), c = O_Cos(p.Angle);
                Vec3f cam = V * p.DrawPos;
                cam.z = -cam.z;
                // After the flip, points in front of the camera have negative z; a particle at or
                // behind it is dropped without using up the bound.
                if (cam.z >= 0.0f) {
                    ++DroppedParticles;
                    continue;
                }
                // Keeps the writes inside the list, which was sized for at least bound particles.
                if (count >= bound) break;
                const u8 rgba[4] = {ColorByte(p.Color.x * base[0]), ColorByte(p.Color.y * base[1]),
                                    ColorByte(p.Color.z * base[2]), ColorByte(p.Color.w * baseAlpha)};
                Vec3f qa = A, qb = B;
                const f32 vx = p.Vel.x, vz = p.Vel.z;
                // The quad turns to its motion in the XZ plane; without any, it keeps A and B,
                // which also avoids a division by zero. A velocity of x 3, z 4 gives qa along
                // (0.6, 0, 0.8) and qb along (-0.8, 0, 0.6).
                if (turned && (vx != 0.0f || vz != 0.0f)) {
                    const f32 inv = 1.0f / std::sqrt(vx * vx + vz * vz);
                    qa = SeenFromCamera(V, Vec3f(vx * inv, 0.0f, vz * inv));
                    qb = SeenFromCamera(V, Vec3f(-vz * inv, 0.0f, vx * inv));
                }
                for (int j = 0; j < 4; ++j) {
                    // Size is applied before the rotation, so the quad stays a rectangle. With s =
                    // 1 and c = 0, the corner (2, 1) becomes u = 1, v = -2.
                    const f32 X = ShapeXY[j].x * p.SizeX, Y = ShapeXY[j].y * p.SizeY;
                    const f32 u = X * c + Y * s, v = Y * c - X * s;
                    const Vec3f q = cam + qb * u + qa * v;
                    PutF(out, q.x);
                    PutF(out + 4, q.y);
                    PutF(out + 8, q.z);
                    std::memcpy(out + 12, rgba, 4);
                    std::memcpy(out + 16, uvBytes[j], 8);
                    out += 24;
                }
                ++count;
            }
        }
        if (count == 0) continue;
        u8* bytes = list->GetBytes();
        bytes[0] = kQuadsFormat4;
        StoreBE16(bytes + 1, u16(4 * count));
        // A display list's size must be a multiple of 32 bytes, and zero bytes are no-ops. Five
        // particles use 5 * 96 + 3 = 483 bytes, so 29 zeros fill it to 512.
        const u32 used = (u32(96 * count + 3) + 31u) & ~31u;
        for (u32 i = u32(96 * count + 3); i < used; ++i) bytes[i] = 0;
        list->SetRecordedSize(used);
        DCStoreRange(bytes, used);
        WrittenParticles += count;
        // A fading element is deferred even when its material is not a blended one.
        if (!(mflags & MAT_BLENDED) && a >= 1.0f) {
            list->Call();
        } else {
            r->PushDo((mflags & MAT_LAYER_FIRST) ? 0x0B : 0x0C);
            r->PushDs(0x1D);
            r->PushADraw(&ParticleStreamList, list, -1);
        }
    }
}
