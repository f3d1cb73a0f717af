// The console lens flare: the instance's lists, the chain of deferred draws it queues (query, mask,
// elements), the colours and corners of its squares, the masked drawing's states and material
// flags, and the flare in pixels, visible and hidden.
#include <cmath>
#include <cstring>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/FlareDataGC_Z.h"
#include "Engine/Wii/FlareGC_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

f32 F32At(const u8* p) {
    u32 v = (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
    f32 f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Format-6 strip in a recorded list: command, count, then 24-byte vertices (position, RGBA, uv).
struct ListVertex {
    f32 x, y, z;
    u8 rgba[4];
};
ListVertex VertexOf(const DisplayList_Z& l, int k) {
    const u8* p = static_cast<const u8*>(l.GetData()) + 3 + 24 * k;
    return ListVertex{F32At(p), F32At(p + 4), F32At(p + 8), {p[12], p[13], p[14], p[15]}};
}

class FlareGC_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.ClassMgr->RegisterClass("Flare_Z", nullptr, &FlareGC_Z::NewObject);
        gData.ClassMgr->RegisterClass("FlareData_Z", nullptr, &FlareDataGC_Z::NewObject);
        gData.MainRdr = R.get();
        for (int i = 0; i < 2; ++i) {
            R->BeginRender();
            R->EndRender(1.0f / 60.0f);
        }
        R->BeginRender();
        cam = NewCamera(camNode, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
        Viewport_Z& vp = R->Viewports[0];
        vp.SetRenderer(R.get());
        vp.SetPosAndSize(0, 0, 640, 480);
        vp.SetCamera(camNode);
        vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
        R->Draw(0, 0.0f);
        info.VpIndex = 0;
        info.Pass = 4;
        info.Vp = &vp;
        info.Cam = cam;
        info.CamDir = Vec4f(0, 0, 1, 1);
    }
    // A flare of n white elements of size 0.1 at places 0, 0.5, 1 ..., on a node at pos turned
    // by `turn` about y (pi: facing the camera).
    FlareGC_Z* NewFlare(int n, u32 flags = 0) {
        FlareGC_Z* f = static_cast<FlareGC_Z*>(gData.ClassMgr->NewObject("Flare_Z").GetPtr());
        f->EnableFlag(flags);
        for (int i = 0; i < n; ++i) {
            FlareElement_Z e;
            e.Col = Color(1.0f, 1.0f, 1.0f, 1.0f);
            e.Size = 0.1f;
            e.Place = 0.5f * f32(i);
            for (int k = 0; k < 4; ++k) e.UV[k] = Vec2f(f32(k & 1), f32(k >> 1));
            f->Elements.Add(e);
        }
        dataHdl = gData.ClassMgr->NewObject("FlareData_Z");
        data = static_cast<FlareDataGC_Z*>(dataHdl.GetPtr());
        data->UpdatePointers(f, 0);
        return f;
    }
    void Place(const Vec3f& pos, f32 turn) {
        flareNode = gData.ClassMgr->NewObject("Node_Z");
        Node_Z* n = flareNode;
        n->SetTranslation(pos);
        n->SetRotation(Quat(turn, Vec3f(0, 1, 0)));
        n->Changed();
        n->Update();
        info.CurNode = n;
    }
    Camera_Z* cam = nullptr;
    Node_ZHdl camNode, flareNode;
    ObjectDatas_ZHdl dataHdl;
    FlareDataGC_Z* data = nullptr;
    DrawInfo_Z info;
};

TEST_F(FlareGC_ZTest, TheInstanceHasOneListPerElementAndTheMaskWhenMasked) {
    NewFlare(3);
    EXPECT_EQ(data->ElementLists.GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data->ElementLists[i].GetSize(), FlareDataGC_Z::ListBytes);
    EXPECT_EQ(data->MaskQuad.GetSize(), 0u);
    FlareGC_Z* masked = NewFlare(2, FLARE_MASKED);
    ASSERT_GT(data->MaskQuad.GetCurSize(), 0u);
    const ListVertex v1 = VertexOf(data->MaskQuad, 1);
    EXPECT_EQ(v1.x, -1.0f);
    EXPECT_EQ(v1.y, 1.0f);
    EXPECT_EQ(v1.z, -1.0f);
    EXPECT_EQ(Str(GXColor{v1.rgba[0], v1.rgba[1], v1.rgba[2], v1.rgba[3]}), "255,255,255,0");
    // A clone is a flare data of its own, sized for the flare.
    ObjectDatas_ZHdl copy;
    Object_ZHdl obj(masked->GetHandle());
    data->Clone(copy, obj);
    FlareDataGC_Z* c = dynamic_cast<FlareDataGC_Z*>(copy.GetPtr());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ElementLists.GetSize(), 2);
    EXPECT_GT(c->MaskQuad.GetCurSize(), 0u);
}

TEST_F(FlareGC_ZTest, NothingIsQueuedLookingAwayOrTooNear) {
    FlareGC_Z* f = NewFlare(2);
    ObjectDatas_Z* d = data;
    Place(Vec3f(0, 0, 10), 0.0f);  // its front axis points away from the camera
    f->Draw(info, d);
    Place(Vec3f(0, 0, 0.5f), 3.14159265f);  // nearer than 1
    f->Draw(info, d);
    Place(Vec3f(0, 0, 10), 3.14159265f);
    f->Active = 0;
    f->Draw(info, d);
    EXPECT_EQ(R->GetPendingDrawCount(), 0);
    EXPECT_EQ(R->VizQueryCount, 0u);
}

TEST_F(FlareGC_ZTest, TheChainIsTheQueryThenTheElementsWithTheirColoursAndCorners) {
    FlareGC_Z* f = NewFlare(3);
    // Turned 120 degrees: facing 0.5.
    Place(Vec3f(2, 0, 10), 2.0943951f);
    f->Draw(info, data);
    ASSERT_EQ(R->GetPendingDrawCount(), 4);
    EXPECT_EQ(R->PrimList[0].Context, RC_FLAT);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(R->PrimList[i].Do, 15);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(R->PrimList[i].ChainPrev, i - 1);
        EXPECT_EQ(R->PrimList[i].Ds, 0x1C);
        EXPECT_EQ(R->PrimList[i].List, &data->ElementLists[i - 1]);
    }
    // Element alpha 1 x facing 0.5 = 127; no material: the colour stays 255.
    const ListVertex e0 = VertexOf(data->ElementLists[0], 0);
    EXPECT_EQ(Str(GXColor{e0.rgba[0], e0.rgba[1], e0.rgba[2], e0.rgba[3]}), "255,255,255,127");
    // Place 0 about the screen centre, place 1 on the flare's direction.
    EXPECT_NEAR(e0.x, 0.1f, 1e-6f);
    EXPECT_NEAR(e0.y, 0.1f, 1e-6f);
    EXPECT_EQ(e0.z, -1.0f);
    const ListVertex e1 = VertexOf(data->ElementLists[1], 3);
    const f32 dx = 2.0f / std::sqrt(104.0f);
    EXPECT_NEAR(e1.x, 0.5f * dx - 0.1f, 1e-5f);
    EXPECT_NEAR(e1.y, -0.1f, 1e-5f);
    R->DrawTransparent(info);
}

TEST_F(FlareGC_ZTest, TheMaskedDrawingMasksThenAddsWithItsStatesAndMaterialFlags) {
    FlareGC_Z* f = NewFlare(3, FLARE_MASKED);
    Material_ZHdl mats[3];
    for (int i = 0; i < 3; ++i) {
        mats[i] = NewMaterial();
        Material_Z* m = mats[i];
        m->RdrFlags = 0x800000 | MAT_ADD_SRCALPHA | MAT_ADD_DSTALPHA;
        f->Elements[i].Material = mats[i];
    }
    Place(Vec3f(0, 0, 10), 3.14159265f);
    f->Draw(info, data);
    ASSERT_EQ(R->GetPendingDrawCount(), 5);
    EXPECT_EQ(R->PrimList[1].List, &data->MaskQuad);
    const u16 ds[5] = {0, 0x28, 0x38, 0x14, 0x14};
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(R->PrimList[i].Ds, ds[i]) << i;
        EXPECT_EQ(R->PrimList[i].ChainPrev, i - 1);
    }
    auto flags = [&](int i) { return static_cast<Material_Z*>(mats[i])->RdrFlags & (MAT_ADD_SRCALPHA | MAT_ADD_DSTALPHA); };
    EXPECT_EQ(flags(0), MAT_ADD_SRCALPHA | MAT_ADD_DSTALPHA);  // element 0 keeps its flags
    EXPECT_EQ(flags(1), MAT_ADD_SRCALPHA);
    EXPECT_EQ(flags(2), MAT_ADD_DSTALPHA);
    R->DrawTransparent(info);
}

TEST_F(FlareGC_ZTest, AVisibleFlareDrawsItsElementAndAHiddenOneNothing) {
    FlareGC_Z* f = NewFlare(1);
    f->Elements[0].Place = 1.0f;
    f->Elements[0].Col = Color(1.0f, 0.0f, 0.0f, 1.0f);
    Place(Vec3f(0, 0, 10), 3.14159265f);
    const GXColor before = GXHostPeekColor(320, 240);
    f->Draw(info, data);
    R->DrawTransparent(info);
    const GXColor lit = GXHostPeekColor(320, 240);
    EXPECT_GT(lit.r, before.r + 100);

    // Behind a nearer quad the query finds nothing: the picture stays as it is (the query itself
    // uses the destination alpha).
    R->SetActiveMaterial(nullptr);
    R->SetRenderContext(RC_2D);
    R->DrawState(DS_DEFAULT);
    R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(200, 120), Vec2f(440, 360), Vec2f(1, 1),
                    Color(0.0f, 0.0f, 1.0f, 1.0f), 1.0f);
    const GXColor covered = GXHostPeekColor(320, 240), edge = GXHostPeekColor(300, 240);
    f->Draw(info, data);
    R->DrawTransparent(info);
    auto rgb = [](GXColor c) { return Str(GXColor{c.r, c.g, c.b, 0}); };
    EXPECT_EQ(rgb(GXHostPeekColor(320, 240)), rgb(covered));
    EXPECT_EQ(rgb(GXHostPeekColor(300, 240)), rgb(edge));
}

}  // namespace
