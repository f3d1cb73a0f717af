// FlareGC_Z and FlareDataGC_Z: the console lens flare's lists and its draw.
#include "Engine/Wii/FlareGC_Z.h"

#include <cmath>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/FlareDataGC_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GX.h"

// Draws a lens flare as textured squares strung along the line between the view centre and the
// flare point. UpdatePointers reserves the list buffers, one per element; Draw computes each
// square in camera space, records it through RecordSquare and queues the list behind a visibility
// query, every record linked to the one before. The queued records refer to the instance's own
// lists, so UpdatePointers must have run first and the lists must outlive the replay.
FlareStreamList_Z FlareDataGC_Z::FlareStreamList;
VizQueryStreamList_Z FlareDataGC_Z::VizQueryStreamList;

void FlareStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

namespace {

u8 Byte(f32 v) {
    // Written as a negated test so that a NaN gives 0 too; together with the upper bound it keeps
    // the cast within the range of u8.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : u8(v);
}

// Records a four-vertex strip of vertex format 6 into a list that has its buffer.
void RecordSquare(DisplayList_Z& list, const f32 corners[4][2], const u8 rgba[4], const Vec2f uv[4]) {
    // The description sizes the vertices as they are written; it is set again at replay.
    FlareDataGC_Z::FlareStreamList.SetVtxDesc();
    // Without a usable buffer nothing may be written: the GX calls below would otherwise go to the
    // live command stream.
    if (!list.BeginRecordInPlace()) return;
    // The strip takes 3 header bytes and 4 vertices of 12 + 4 + 8 bytes, 99 in all, or 128 once
    // padded to a multiple of 32, which fits the 160 reserved.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT6, 4);
    for (int k = 0; k < 4; ++k) {
        // The squares lie in the plane one unit in front of the eye, so their x and y are already
        // perspective-divided and distance does not change their size.
        GXPosition3f32(corners[k][0], corners[k][1], -1.0f);
        GXColor4u8(rgba[0], rgba[1], rgba[2], rgba[3]);
        GXTexCoord2f32(uv[k].x, uv[k].y);
    }
    GXEnd();
    list.EndRecord();  // an overflow is reported there ("Display List Overflow.") and left empty
}

}  // namespace

// ---- FlareDataGC_Z ----

FlareDataGC_Z::~FlareDataGC_Z() {
    MaskQuad.Free();
    ElementLists.Flush();
}

void FlareDataGC_Z::UpdatePointers(Object_Z* object, s32) {
    const Flare_Z* flare = dynamic_cast<const Flare_Z*>(object);
    const s32 n = flare ? flare->Elements.GetSize() : 0;
    if (!ElementLists.SetSize(n, false)) return;
    for (s32 i = 0; i < n; ++i) ElementLists[i].Reserve(ListBytes);
    // Either the instance's flags or the object's can ask for the mask; Draw tests the object's
    // flags alone.
    if ((GetFlags() | (object ? object->GetFlags() : 0)) & FLARE_MASKED) {
        if (!MaskQuad.Reserve(ListBytes)) return;
        const f32 corners[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        // The alpha of 0 is what matters here, as this quad prepares the destination alpha.
        const u8 white[4] = {255, 255, 255, 0};
        const Vec2f zero[4] = {Vec2f(0, 0), Vec2f(0, 0), Vec2f(0, 0), Vec2f(0, 0)};
        RecordSquare(MaskQuad, corners, white, zero);
    }
}

void FlareDataGC_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    ObjectDatas_Z* copy = CloneOfClass(Name_Z("FlareData_Z"), result, object);
    // The copy reserves its own lists, since each instance records its squares into them at every
    // draw.
    if (copy) copy->UpdatePointers(object, 0);
}

// ---- FlareGC_Z ----

void FlareGC_Z::Draw(DrawInfo_Z& info, ObjectDatas_Z* data) {
    GCRenderer_Z* rdr = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    FlareDataGC_Z* inst = dynamic_cast<FlareDataGC_Z*>(data);
    Node_Z* node = info.CurNode;
    if (!Active || !rdr || !inst || !node || !info.Cam) return;
    const Vec4f p4 = info.Cam->GetMatrixInv() * Vec4f(node->GetWorldTranslation());
    const Vec3f P(p4.x, p4.y, p4.z);
    // For unit vectors this is 1 when the flare looks straight back at the camera and 0 at a right
    // angle; it also scales the alpha of every square below.
    const f32 facing = -(node->GetWorldForward() * Vec3f(info.CamDir));
    if (!(facing > 0.000001f) || !(P.z > 1.0f)) return;
    // P.z above 1 was checked first, so the length cannot be zero.
    const Vec3f D = P * (1.0f / std::sqrt(P.GetNorm2()));
    const f32 s = node->GetWorldScale();

    // The selection is cleared in the caller's info and stays cleared after this draw.
    info.NbSelOmnis = 0;
    rdr->SetOmnis(info);
    rdr->DisableFog();
    rdr->PushOrder(10.0f);
    Mat4x4 identity;
    identity.SetIdentity();
    // The corners are computed in camera space, so no object matrix may be applied to them.
    rdr->SetLocal2Cam(identity, GX_IDENTITY);
    Vec3f q;
    GetFarPos(P, 0.9f * info.Cam->GetFarClip(), q);
    rdr->PushDo(15);
    // head is the latest link of the chain: each PushLinkedDraw takes it and returns the one to
    // pass on, so the calls must stay in drawing order.
    s32 head = rdr->PushVizQuery(info, q);
    const bool masked = (ObjFlags & FLARE_MASKED) != 0;
    if (masked) {
        rdr->SetActiveMaterial(nullptr);
        rdr->PushDs(0x28);
        head = rdr->PushLinkedDraw(head, &FlareDataGC_Z::FlareStreamList, &inst->MaskQuad);
    } else {
        rdr->PushDs(0x1C);
    }
    // The lists are sized only in UpdatePointers, so the element count may differ by now; elements
    // without a list are not drawn.
    const s32 n = Elements.GetSize() < inst->ElementLists.GetSize() ? Elements.GetSize() : inst->ElementLists.GetSize();
    for (s32 i = 0; i < n; ++i) {
        const FlareElement_Z& e = Elements[i];
        Material_Z* m = e.Material;
        if (masked) {
            rdr->PushDs(i == 0 ? 0x38 : 0x14);
            // In a masked flare, element 1 adds by source alpha and later ones by destination
            // alpha. Each branch clears the opposite flag, and the change stays on the material
            // after the draw.
            if (m && i == 1) {
                m->RdrFlags |= MAT_ADD_SRCALPHA;
                m->Changed();
                m->RdrFlags &= ~MAT_ADD_DSTALPHA;
                m->Changed();
            } else if (m && i >= 2) {
                m->RdrFlags |= MAT_ADD_DSTALPHA;
                m->Changed();
                m->RdrFlags &= ~MAT_ADD_SRCALPHA;
                m->Changed();
            }
        }
        if (m) rdr->SetMaterial(m, GX_COLOR1A1);
        else rdr->SetActiveMaterial(nullptr);
        rdr->SetRenderContext(RC_SPRITE);
        // The sum may exceed 1, and Byte clamps the product: Col.r 0.5, Diffuse.r 1 and
        // Combiner[0] 0.5 give 191, while Col.r 1 gives 255.
        const f32 mr = m ? m->Diffuse.r + m->Combiner[0] : 1.0f;
        const f32 mg = m ? m->Diffuse.g + m->Combiner[1] : 1.0f;
        const f32 mb = m ? m->Diffuse.b + m->Combiner[2] : 1.0f;
        const u8 rgba[4] = {Byte(255.0f * e.Col.r * mr), Byte(255.0f * e.Col.g * mg), Byte(255.0f * e.Col.b * mb),
                            Byte(255.0f * e.Col.a * facing)};
        // Place slides the square along the line through the view centre. For P = (3, 0, 4), D.x
        // is 0.6: Place 1 puts the centre at x 0.6, 0 at the middle of the view and -1 at -0.6, on
        // the opposite side. h is half the side.
        const f32 cx = D.x * e.Place, cy = D.y * e.Place, h = s * e.Size;
        f32 corners[4][2];
        // Bit 0 of k picks the x side and bit 1 the y side, the same strip order as the mask quad.
        for (int k = 0; k < 4; ++k) corners[k][0] = cx + ((k & 1) ? -h : h), corners[k][1] = cy + ((k & 2) ? -h : h);
        RecordSquare(inst->ElementLists[i], corners, rgba, e.UV);
        head = rdr->PushLinkedDraw(head, &FlareDataGC_Z::FlareStreamList, &inst->ElementLists[i]);
    }
}
