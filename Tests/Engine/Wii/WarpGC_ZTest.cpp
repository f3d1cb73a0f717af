#include "Engine/Wii/WarpGC_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <set>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

using WarpGC_ZTest = GCRenderer_ZTest;

}  // namespace

TEST_F(WarpGC_ZTest, EachFaceListHoldsOneStripOfFourIndexedVertices) {
    WarpGC_Z w;
    w.EndLoad();
    for (int f = 0; f < 6; ++f) {
        const DisplayList_Z& l = w.FaceLists[f];
        EXPECT_EQ(l.GetSize(), 64u);
        EXPECT_EQ(l.GetCurSize(), 32u);  // 3 + 12 bytes of commands, padded
        const u8* b = static_cast<const u8*>(l.GetData());
        EXPECT_EQ(b[0], 0x98 | 4);  // triangle strip, vertex format 4
        EXPECT_EQ(b[1], 0);
        EXPECT_EQ(b[2], 4);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(b[3 + 3 * v], WarpGC_Z::FaceTable[f][v].Corner);
            EXPECT_EQ(b[4 + 3 * v], f);
            EXPECT_EQ(b[5 + 3 * v], WarpGC_Z::FaceTable[f][v].Tex);
        }
        for (u32 i = 15; i < 32; ++i) EXPECT_EQ(b[i], 0) << f;  // padding only
    }
}

TEST_F(WarpGC_ZTest, EveryCornerIsInThreeFacesAndEveryUVOncePerFace) {
    int uses[8] = {};
    for (int f = 0; f < 6; ++f) {
        std::set<int> uvs, corners;
        for (const auto& v : WarpGC_Z::FaceTable[f]) uvs.insert(v.Tex), corners.insert(v.Corner), ++uses[v.Corner];
        EXPECT_EQ(uvs.size(), 4u) << f;
        EXPECT_EQ(corners.size(), 4u) << f;
    }
    for (int c = 0; c < 8; ++c) EXPECT_EQ(uses[c], 3) << c;
    // Texture coordinates (0, 0), (1, 0), (0, 1), (1, 1), in the processor's byte order.
    WarpGC_Z w;
    const f32 want[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(std::bit_cast<f32>(LoadBE32(w.UVs[k])), want[k][0]);
        EXPECT_EQ(std::bit_cast<f32>(LoadBE32(w.UVs[k] + 4)), want[k][1]);
    }
}

TEST_F(WarpGC_ZTest, AFaceDrawnWithItsArraysFillsTheScreenWithItsColour) {
    // What the per-frame draw sets up: corner, colour and texture arrays by 8-bit index, draw
    // state 0x0C, the unlit vertex-colour context and a white texture. Face 0 of a box that
    // holds the whole view (corners 0..3 at depth 5 in camera space).
    WarpGC_Z w;
    w.BuildDisplayList();
    u8 corners[8][12] = {};
    const f32 xy[4][2] = {{-400, -400}, {400, -400}, {400, 400}, {-400, 400}};
    for (int c = 0; c < 8; ++c) {
        StoreBEF32(corners[c], xy[c % 4][0]);
        StoreBEF32(corners[c] + 4, xy[c % 4][1]);
        StoreBEF32(corners[c] + 8, c < 4 ? -5.0f : 5.0f);
    }
    // The vertex-colour context doubles the product of colour and texture.
    const u8 colour[4] = {100, 30, 10, 255};
    for (int i = 0; i < 4; ++i) w.FaceColors[0][i] = colour[i];
    Material_ZHdl m = NewMaterial();
    Material_Z* mat = m;
    mat->Bitmaps[0] = FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle();
    R->SetActiveMaterial(mat);
    Mtx44 persp;
    C_MTXPerspective(persp, 90.0f, 640.0f / 480.0f, 1.0f, 300.0f);
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXSetCurrentMtx(GX_IDENTITY);
    R->DrawState(0x0C);
    R->SetRenderContext(RC_2D);
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_INDEX8);
    GXSetArray(GX_VA_POS, corners, 12);
    GXSetArrayCount(GX_VA_POS, 8);
    GXSetArray(GX_VA_CLR0, w.FaceColors, 4);
    GXSetArrayCount(GX_VA_CLR0, 6);
    GXSetArray(GX_VA_TEX0, w.UVs, 8);
    GXSetArrayCount(GX_VA_TEX0, 4);
    w.FaceLists[0].Call();
    for (auto [x, y] : {std::pair{0u, 0u}, {320u, 240u}, {639u, 479u}}) {
        GXColor got = GXHostPeekColor(x, y);
        got.a = 255;  // (draw state 0x0C writes the constant destination alpha)
        EXPECT_EQ(Str(got), Str(Q(GXColor{200, 60, 20, 255}))) << x << "," << y;
    }
}

namespace {

// Draws itself (flag 0x20) and counts its draws.
struct CountedObject : Object_Z {
    static BaseObject_Z* New() { return new CountedObject; }
    CountedObject() { ObjFlags = (ObjFlags | 0x20) & ~0x10u; }
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override { ++Draws; }
    int Draws = 0;
};

// A warp whose box is the cube of half-side 10 around the viewer, each face with its own flat
// material, seen through viewport 0 of the renderer.
class WarpGC_ZDraw : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.MainRdr = R.get();
        // Each node its own world matrix (the camera's and the scene's).
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        const f32 c[8][3] = {{-10, 10, 10},  {10, 10, 10},  {10, -10, 10},  {-10, -10, 10},
                             {-10, 10, -10}, {10, 10, -10}, {10, -10, -10}, {-10, -10, -10}};
        for (int k = 0; k < 8; ++k) W.Corners[k] = Vec3f(c[k][0], c[k][1], c[k][2]);
        W.BuildDisplayList();
        for (int f = 0; f < 6; ++f) {
            Mats[f] = NewMaterial();
            Material_Z* m = Mats[f];
            m->Bitmaps[0] = FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle();
            m->Diffuse = Color(Colours[f][0], Colours[f][1], Colours[f][2], 1.0f);
            for (int i = 0; i < 3; ++i) m->Combiner[i] = 0.0f;
            W.FaceMaterials[f] = Mats[f];
        }
        cam = NewCamera(camNode, Vec3f(0, 0, 0), Vec3f(0, 0, 5), 0.5f, 100.0f);
        Viewport_Z& vp = R->Viewports[0];
        vp.SetRenderer(R.get());
        vp.SetPosAndSize(0, 0, 640, 480);
        vp.SetCamera(camNode);
        vp.UpdateFrustrum();
    }
    void TearDown() override {
        GCRenderer_ZTest::TearDown();
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
    }
    // The camera at pos looking along dir, the viewport's frustum up to date.
    void Look(const Vec3f& pos, const Vec3f& dir) {
        cam->SetTarget(pos + dir);
        Node_Z* n = camNode;
        n->SetTranslation(pos);
        n->Changed();
        n->Update();
        R->Viewports[0].UpdateFrustrum();
    }
    void Fill(DrawInfo_Z& di) {
        Viewport_Z& vp = R->Viewports[0];
        di.Vp = &vp;
        di.Cam = cam;
        di.CamNode = camNode;
        di.HRatio = vp.GetHRatio();
        di.VRatio = vp.GetVRatio();
        di.NbVp = 1;
        di.Pass = 4;
    }
    // Draws the warp over a black screen; the colours of every fourth pixel.
    std::vector<u32> Frame() {
        R->Draw(0, 0.0f);
        R->ClearZBuffer(0, 0, 640, 480);
        GXSetProjection(R->Ortho, GX_ORTHOGRAPHIC);
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->DrawState(0x0C);
        R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(0, 0), Vec2f(640, 480), Vec2f(1, 1), Color(0.0f, 0.0f, 0.0f, 1.0f), 0.5f);
        DrawInfo_Z di;
        Fill(di);
        W.Draw(di);
        std::vector<u32> px;
        for (u32 y = 0; y < 480; y += 4)
            for (u32 x = 0; x < 640; x += 4) {
                const GXColor g = GXHostPeekColor(x, y);
                px.push_back(u32(g.r) << 16 | u32(g.g) << 8 | g.b);
            }
        return px;
    }
    // The colour a face shows: its byte doubled by the vertex-colour context (white texture).
    static u32 Shown(const f32* c) {
        u32 v = 0;
        for (int i = 0; i < 3; ++i) v = v << 8 | Q6(std::min(255u, 2u * ColorByte(c[i])));
        return v;
    }
    static bool Near(u32 a, u32 b, int tol) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tol) return false;
        return true;
    }
    static constexpr f32 Colours[6][3] = {{0.40f, 0.10f, 0.05f}, {0.05f, 0.40f, 0.10f}, {0.10f, 0.05f, 0.40f},
                                          {0.30f, 0.30f, 0.05f}, {0.05f, 0.30f, 0.30f}, {0.30f, 0.05f, 0.30f}};
    WarpGC_Z W;
    Material_ZHdl Mats[6];
    Node_ZHdl camNode;
    Camera_Z* cam = nullptr;
};

}  // namespace

TEST_F(WarpGC_ZDraw, TheBoxHasItsOwnProjectionTheCameraTurnAndOneListCallPerVisibleFace) {
    R->Draw(0, 0.0f);
    const Mtx44& vpProj = R->Projection;
    char restore[160];
    std::snprintf(restore, sizeof restore, "GXSetProjection(0, %g, %g, %g, %g, %g, %g)", vpProj[0][0], vpProj[0][2],
                  vpProj[1][1], vpProj[1][2], vpProj[2][2], vpProj[2][3]);
    Look(Vec3f(30, 5, -70), Vec3f(0, 0, 1));
    DrawInfo_Z di;
    Fill(di);
    const std::vector<std::string> calls = Calls([&] { W.Draw(di); });
    // Rows 0 to 3 of the box's projection.
    EXPECT_FLOAT_EQ(W.Projection[0][0], 1.0f / di.HRatio);
    EXPECT_FLOAT_EQ(W.Projection[1][1], 1.0f / di.VRatio);
    EXPECT_NEAR(W.Projection[2][2], -1.0f / 299.0f, 1e-7f);
    EXPECT_FLOAT_EQ(W.Projection[2][3], -300.0f / 299.0f);
    EXPECT_EQ(W.Projection[3][2], -1.0f);
    EXPECT_EQ(W.Projection[3][3], 0.0f);
    char box[160];
    std::snprintf(box, sizeof box, "GXSetProjection(0, %g, %g, %g, %g, %g, %g)", W.Projection[0][0], 0.0, W.Projection[1][1],
                  0.0, W.Projection[2][2], W.Projection[2][3]);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), box);
    auto last = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& s) { return s.rfind("GXSetProjection", 0) == 0; });
    ASSERT_NE(last, calls.rend());
    EXPECT_EQ(*last, restore);
    // The view without translation, loaded in slot 0.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GXLoadPosMtxImm(0)"), 1);
    const Mat4x4& view = cam->GetMatrixInv();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(di.ViewMatrix.m[3][r], 0.0f);
        EXPECT_EQ(R->PosMtx[r][3], 0.0f);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(di.ViewMatrix.m[r][c], view.m[r][c]);
    }
    EXPECT_NE(view.m[3][0], 0.0f);
    EXPECT_EQ(R->MatrixId, 0u);
    // Three arrays by 8-bit index, each with its count.
    for (const char* s : {"GXSetArray(9, 12)", "GXSetArrayCount(9, 8)", "GXSetArray(11, 4)", "GXSetArrayCount(11, 6)",
                          "GXSetArray(13, 8)", "GXSetArrayCount(13, 4)"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), s), 1) << s;
    // Looking along +z from inside the box, only the front face is seen.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GXCallDisplayList(32)"), 1);
    EXPECT_EQ(R->GetDrawState(), 0x8F);
    EXPECT_TRUE(R->GetRenderContextKey() & RC_2D);
    // The corners reach the processor big-endian.
    EXPECT_EQ(std::bit_cast<f32>(LoadBE32(W.GXCorners[6] + 8)), -10.0f);
    EXPECT_EQ(std::bit_cast<f32>(LoadBE32(W.GXCorners[1])), 10.0f);

    // Colour: material colour plus second colour, clamped, alpha 255.
    Material_Z* m = Mats[0];
    m->Diffuse = Color(0.8f, 0.2f, -0.5f, 0.3f);
    m->Combiner[0] = 0.5f, m->Combiner[1] = 0.1f, m->Combiner[2] = 0.2f;
    DrawInfo_Z di2;
    Fill(di2);
    W.Draw(di2);
    EXPECT_EQ(W.FaceColors[0][0], 255);
    EXPECT_EQ(W.FaceColors[0][1], ColorByte(0.2f + 0.1f));
    EXPECT_EQ(W.FaceColors[0][2], 0);
    EXPECT_EQ(W.FaceColors[0][3], 255);
    // Flag bit 0 hides face 0; 0x80 hides every face; a face without material is not drawn.
    auto listCalls = [&] {
        DrawInfo_Z d;
        Fill(d);
        const std::vector<std::string> c = Calls([&] { W.Draw(d); });
        return std::count(c.begin(), c.end(), "GXCallDisplayList(32)");
    };
    W.Flags = 0x1;
    EXPECT_EQ(listCalls(), 0);
    W.Flags = 0;
    Look(Vec3f(30, 5, -70), Vec3f(1, 0, 1));  // half the front, half the right face
    EXPECT_EQ(listCalls(), 2);
    W.Flags = 0x80;
    EXPECT_EQ(listCalls(), 0);
    // 0x80 hides the faces, not the scene; 0x100 hides the scene, not the faces.
    gData.ClassMgr->RegisterClass("CountedObject", nullptr, CountedObject::New);
    CountedObject* o = static_cast<CountedObject*>(gData.ClassMgr->NewObject(Name_Z("CountedObject")).GetPtr());
    o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 1.0f));
    Node_Z* scene = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("SCENE")));
    scene->SetObject(o);
    scene->SetTranslation(Vec3f(20, 0, 20));  // ahead of the eye: the scene travels with it
    scene->Changed();
    scene->EnableFlag(NODE_SON_CHANGED);
    W.Root = Node_ZHdl(scene->GetHandle());
    W.Update();
    ASSERT_EQ(W.SceneNodes.GetSize(), 1);
    EXPECT_EQ(listCalls(), 0);
    EXPECT_EQ(o->Draws, 1);
    W.Flags = 0x100;
    EXPECT_EQ(listCalls(), 2);
    EXPECT_EQ(o->Draws, 1);
    W.Flags = 0;
    EXPECT_EQ(listCalls(), 2);
    EXPECT_EQ(o->Draws, 2);
    W.Root = Node_ZHdl();
    W.FaceMaterials[2] = Material_ZHdl();
    EXPECT_EQ(listCalls(), 1);
}

TEST_F(WarpGC_ZDraw, TheFrontFaceFillsTheScreenAndTurnsWithTheCameraButNeverMoves) {
    Look(Vec3f(0, 0, 0), Vec3f(0, 0, 1));
    const std::vector<u32> front = Frame();
    const u32 want = Shown(Colours[0]);
    for (size_t i = 0; i < front.size(); ++i) ASSERT_TRUE(Near(front[i], want, 4)) << i << ": " << std::hex << front[i];
    // A quarter turn to the right shows the right face (x = +10).
    Look(Vec3f(0, 0, 0), Vec3f(1, 0, 0));
    const std::vector<u32> side = Frame();
    const u32 right = Shown(Colours[2]);
    for (size_t i = 0; i < side.size(); ++i) ASSERT_TRUE(Near(side[i], right, 4)) << i << ": " << std::hex << side[i];
    // The box travels with the camera: moving it far changes no pixel.
    Look(Vec3f(500, -40, 1234), Vec3f(1, 0, 0));
    EXPECT_EQ(Frame(), side);
    // Turned half-way, the two faces meet at the screen's middle column.
    Look(Vec3f(0, 0, 0), Vec3f(1, 0, 1));
    const std::vector<u32> half = Frame();
    EXPECT_TRUE(Near(half[60 * 160 + 20], want, 4));
    EXPECT_TRUE(Near(half[60 * 160 + 140], right, 4));
}
