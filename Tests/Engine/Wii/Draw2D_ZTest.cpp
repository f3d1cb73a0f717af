// Draw2D_Z: the bytes of the 2D lists, the joining of strips, the state rules and the drawing of the
// batch, driven through the console renderer's quad primitives.
#include "Engine/Wii/Draw2D_Z.h"

#include <cstring>

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
// The tests draw through R's quad calls and then read the raw list bytes back. A list starts with
// a command byte and a big-endian 16-bit vertex count, followed by 24-byte vertices, and B()
// reaches the batcher that built it.
class Draw2D_ZTest : public GCRenderer_ZTest {
protected:
    Draw2D_Z& B() { return R->Vtx2D; }
    // Vertex i of a list: x, y, z, RGBA, u, v.
    struct Vtx {
        f32 x, y, z;
        u8 c[4];
        f32 u, v;
    };
    // The cursor covers just one vertex: 12 bytes of position, 4 of colour and 8 of uv. Each read
    // moves it on, so the statements have to stay in the byte order of the list.
    static Vtx At(const u8* list, s32 i) {
        ReadCursor_Z r(list + Draw2D_Z::HeaderBytes + i * Draw2D_Z::VertexBytes, Draw2D_Z::VertexBytes);
        Vtx v;
        v.x = r.ReadF32(), v.y = r.ReadF32(), v.z = r.ReadF32();
        for (u8& b : v.c) b = r.ReadU8();
        v.u = r.ReadF32(), v.v = r.ReadF32();
        return v;
    }
    static u16 CountOf(const u8* list) { return LoadBE16(list + 1); }
    void Quad(f32 x, f32 y, const Color& c = Color(0.25f, 0.5f, 0.125f, 1.0f), f32 z = 0.5f) {
        R->DrawQuad(Vec2f(x, y), Vec2f(x + 10, y + 10), c, z);
    }
    // Finding the prefix at position 0 makes this a starts-with test, so a display list call
    // counts whatever its size.
    size_t ListCalls(const std::vector<std::string>& calls) {
        size_t n = 0;
        for (const std::string& c : calls) n += c.rfind("GXCallDisplayList(", 0) == 0;
        return n;
    }
};
}  // namespace

TEST_F(Draw2D_ZTest, FiveQuadsFillOneListAndTheSixthOpensAnother) {
    // The first quad takes 4 vertices and each later one 6, two of them for the join: 4 + 4 x 6 =
    // 28. With a room of 2 left out of 30, the sixth quad cannot fit and starts list 1 with a
    // plain 4.
    for (int i = 0; i < 5; ++i) Quad(10.0f * i, 0);
    ASSERT_EQ(B().GetNbBatches(), 1);
    u8* list = B().GetList(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list) % 32, 0u);
    EXPECT_EQ(list[0], 0x9C);
    EXPECT_EQ(CountOf(list), 28);
    EXPECT_EQ(B().GetRoom(), 2);
    Quad(60, 0);
    ASSERT_EQ(B().GetNbBatches(), 2);
    EXPECT_EQ(B().GetBatch(1).ListIndex, 1);
    EXPECT_EQ(CountOf(B().GetList(1)), 4);

    // The strip: quad k's corners at 6k - 2 .. 6k + 1 (k > 0), joined by a repeat of the previous
    // last vertex and of the next first one.
    const Vtx v0 = At(list, 0), v3 = At(list, 3);
    EXPECT_EQ(v0.x, 0.0f);
    EXPECT_EQ(v0.y, 0.0f);
    // Depth is passed as a positive distance and stored negated.
    EXPECT_EQ(v0.z, -0.5f);
    EXPECT_EQ(v3.x, 10.0f);
    EXPECT_EQ(v3.y, 10.0f);
    // Vertex 4 equals 3 and vertex 5 equals 6, so the triangles 2-3-4, 3-4-5, 4-5-6 and 5-6-7 each
    // have two equal corners and cover no area. Using two extra vertices also starts the next quad
    // at an even index, which keeps its winding.
    EXPECT_EQ(std::memcmp(list + 3 + 4 * 24, list + 3 + 3 * 24, 24), 0);
    EXPECT_EQ(std::memcmp(list + 3 + 5 * 24, list + 3 + 6 * 24, 24), 0);
    const Vtx w0 = At(list, 6);
    EXPECT_EQ(w0.x, 10.0f);
    EXPECT_EQ(w0.y, 0.0f);
    // Colour bytes are truncated, not rounded: 0.25 x 255 = 63.75 gives 63, and 0.125 x 255 =
    // 31.875 gives 31.
    const u8 rgba[4] = {63, 127, 31, 255};
    EXPECT_EQ(std::memcmp(v0.c, rgba, 4), 0);
    const Vtx last = At(list, 27);
    EXPECT_EQ(last.x, 50.0f);
    EXPECT_EQ(last.y, 10.0f);

    // The list pointer is taken before End(), because afterwards GetList(0) returns null. The
    // padding and size word are still read through it below.
    const std::vector<std::string> calls = Calls([&] { B().End(); });
    // 28 x 24 + 3 = 675 bytes, sent as 704 with the size word at 796 and zero padding.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GXCallDisplayList(704)"), 1);
    // The second list has 4 x 24 + 3 = 99 bytes, rounded up to the next multiple of 32.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GXCallDisplayList(128)"), 1);
    EXPECT_EQ(LoadBE32(list + 796), 704u);
    for (int i = 675; i < 704; ++i) EXPECT_EQ(list[i], 0) << i;
    EXPECT_EQ(B().GetNbBatches(), 0);
    EXPECT_EQ(B().GetList(0), nullptr);
}

TEST_F(Draw2D_ZTest, RequestStatesFollowTheMaterialAndTheBlendRequest) {
    struct Case {
        bool material;
        u32 rdrFlags;
        bool blend;
        u16 state;
        // Each condition changes its own bits of 0x8F. Blending, from the request or from 0x20 in
        // the material, sets 0x10 and clears 0x02, giving 0x9D; kind 11 clears 0x0C, giving 0x83;
        // 0x20000 clears 0x80, giving 0x0F. The returned flags are the material's, with 0x20 added
        // when blending was requested.
        u32 flags;
    } cases[] = {
        {false, 0, false, 0x8F, 0x00},
        {false, 0, true, 0x9D, 0x20},
        {true, 0x800000, false, 0x8F, 0x800000},
        {true, 0x800020, false, 0x9D, 0x800020},
        {true, 11, false, 0x83, 11},               // kind 11: no colour or alpha writes
        {true, 11 | 0x20, false, 0x91, 11 | 0x20},
        {true, 12, false, 0x8F, 12},
        {true, 0x20000, false, 0x0F, 0x20000},     // double-sided: no culling
        {true, 0x20000, true, 0x1D, 0x20020},
    };
    Material_Z m;
    for (const Case& c : cases) {
        m.RdrFlags = c.rdrFlags;
        // Both are left unset so that the expectations depend on RequestState writing them for
        // every case.
        u16 state;
        u32 flags;
        Draw2D_Z::RequestState(c.material ? &m : nullptr, c.blend, state, flags);
        EXPECT_EQ(state, c.state) << c.rdrFlags << " " << c.blend;
        EXPECT_EQ(flags, c.flags) << c.rdrFlags << " " << c.blend;
    }
}

TEST_F(Draw2D_ZTest, DifferentStateOrMaterialOpensANewList) {
    Quad(0, 0, Color(0.5f, 0.5f, 0.5f, 0.5f));
    Quad(10, 0, Color(0.5f, 0.5f, 0.5f, 1.0f));  // opaque after translucent
    Quad(20, 0, Color(0.5f, 0.5f, 0.5f, 1.0f));
    const Material_ZHdl mh = NewMaterial();
    R->SetActiveMaterial(mh);
    R->DrawQuad(Vec2f(0, 0), Vec2f(5, 5), Vec2f(0, 0), Vec2f(1, 1), Vec3f(1, 1, 1), 0.5f);
    ASSERT_EQ(B().GetNbBatches(), 3);
    EXPECT_EQ(B().GetBatch(0).State, 0x9D);
    EXPECT_EQ(B().GetBatch(1).State, 0x8F);
    EXPECT_EQ(B().GetBatch(1).Mat, nullptr);
    EXPECT_EQ(B().GetBatch(2).Mat, static_cast<Material_Z*>(mh));
    // The third quad matches the second in state and material, so it joins that list: 4 + 6 = 10.
    EXPECT_EQ(CountOf(B().GetList(1)), 10);
    B().End();
}

TEST_F(Draw2D_ZTest, EmptyListStopsTheDraw) {
    Quad(0, 0);
    // Asking for blending differs from the opaque quad before it, so this opens a batch of its
    // own. The next opaque quad then needs a third batch, which End() does not reach: one call,
    // not two.
    ASSERT_NE(B().Request(nullptr, true, 0), nullptr);  // a list that counts no vertex
    Quad(10, 0);
    ASSERT_EQ(B().GetNbBatches(), 3);
    EXPECT_EQ(ListCalls(Calls([&] { B().End(); })), 1u);
}

TEST_F(Draw2D_ZTest, DepthIsNeverNearerThanTheNearDistance) {
    // Both quads are opaque and share list 0, so the second one's first corner is vertex 6. Only
    // the 0.01 depth is pulled back to the near distance.
    Quad(0, 0, Color(0.5f, 0.5f, 0.5f, 1.0f), 0.01f);
    Quad(20, 0, Color(0.5f, 0.5f, 0.5f, 1.0f), 2.5f);
    const u8* list = B().GetList(0);
    EXPECT_EQ(At(list, 0).z, -Renderer_Z::CurrentNear);
    EXPECT_EQ(At(list, 6).z, -2.5f);
    B().End();
}

TEST_F(Draw2D_ZTest, GradientQuadIsPlacedInTheViewportAndFaded) {
    R->Viewports[2].SetPosAndSize(100, 50, 200, 100);
    R->ActiveViewport = 2;
    const Material_ZHdl mh = NewMaterial();
    static_cast<Material_Z*>(mh)->Diffuse.a = 0.8f;
    R->SetActiveMaterial(mh);
    R->Draw2DQuad(Vec2f(10, 20), Vec2f(30, 40), Vec2f(0, 0), Vec2f(1, 1), Color(1.0f, 0.5f, 0.0f, 0.5f),
                  Color(0.0f, 0.25f, 1.0f, 1.0f), 0.5f);
    ASSERT_EQ(B().GetNbBatches(), 1);
    EXPECT_EQ(B().GetBatch(0).State, 0x9D);  // f = min(0.5, 1, 1, 0.8) < 1: blended
    const u8* list = B().GetList(0);
    // Vertices 0 and 3 are opposite corners, moved by the viewport origin: 10 + 100 = 110 and 20 +
    // 50 = 70, then 30 + 100 = 130 and 40 + 50 = 90.
    const Vtx a = At(list, 0), d = At(list, 3);
    EXPECT_EQ(a.x, 110.0f);
    EXPECT_EQ(a.y, 70.0f);
    EXPECT_EQ(d.x, 130.0f);
    EXPECT_EQ(d.y, 90.0f);
    EXPECT_EQ(d.u, 1.0f);
    // Top alpha 255 x 0.5 x 0.5, bottom 255 x 1 x 0.5.
    const u8 top[4] = {255, 127, 0, 63}, bottom[4] = {0, 63, 255, 127};
    EXPECT_EQ(std::memcmp(At(list, 1).c, top, 4), 0);
    EXPECT_EQ(std::memcmp(At(list, 2).c, bottom, 4), 0);

    // The free form: each point its colour, one alpha.
    const Vec2f pos[4] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
    const Vec3f rgb[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    const Vec2f uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    R->Draw2DQuad(pos, rgb, uv, 1.0f, 0.5f);  // material alpha 0.8: still blended, same list
    ASSERT_EQ(B().GetNbBatches(), 1);
    // The second quad's corners start at vertex 6, so this is pos[2], (0, 8), moved to (100, 58).
    const Vtx e = At(list, 6 + 2);
    EXPECT_EQ(e.x, 100.0f);
    EXPECT_EQ(e.y, 58.0f);
    // Alpha stays 255: here the material's 0.8 decides the blended state but is not multiplied
    // into the vertex bytes.
    const u8 blue[4] = {0, 0, 255, 255};
    EXPECT_EQ(std::memcmp(e.c, blue, 4), 0);
    B().End();
}

TEST_F(Draw2D_ZTest, OversizedRequestIsReportedAndNeverDrawn) {
    Quad(0, 0);
    AssertCapture reports;
    // A list holds 30 vertices, so 31 can never fit. The caller still gets writable memory, while
    // list 0 keeps its count of 4 and no batch is added.
    u8* scratch = B().Request(nullptr, false, 31);
    ASSERT_NE(scratch, nullptr);
    std::memset(scratch, 0xFF, 31 * 24);  // the caller may write all it asked for
    EXPECT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(B().GetLink(), nullptr);
    EXPECT_EQ(B().GetNbBatches(), 1);
    EXPECT_EQ(CountOf(B().GetList(0)), 4);
    Quad(10, 0);  // the current list goes on
    EXPECT_EQ(CountOf(B().GetList(0)), 10);
    // A negative count is handled like an oversized one: one more report, and still a pointer that
    // is not null.
    EXPECT_EQ(B().Request(nullptr, false, -3) != nullptr, true);
    EXPECT_EQ(reports.records.size(), 2u);
    EXPECT_EQ(ListCalls(Calls([&] { B().End(); })), 1u);
}

TEST_F(Draw2D_ZTest, BeginResetsAndInitChecksTheBank) {
    Quad(0, 0);
    AssertCapture reports;
    B().Init();
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, "Vtx2DBufferDA.GetSize()==0");
    // The pointer is kept across Begin() to show that the vertex count in the list's own header is
    // reset too, not just the batch records.
    u8* list = B().GetList(0);
    B().Begin();
    EXPECT_EQ(B().GetNbBatches(), 0);
    EXPECT_EQ(B().GetRoom(), 0);
    EXPECT_EQ(B().GetListIndex(), -1);
    EXPECT_EQ(CountOf(list), 0);
    B().End();
    // After Begin() and End() the bank is empty, so this Init() adds no second report.
    B().Init();
    EXPECT_EQ(reports.records.size(), 1u);
}

TEST_F(Draw2D_ZTest, ShutAndMinimizeLeaveNothingToDraw) {
    for (int i = 0; i < 40; ++i) Quad(float(i), 0);  // 8 lists
    B().Minimize();
    EXPECT_EQ(B().GetList(0), nullptr);
    Quad(0, 0);  // a fresh list
    EXPECT_EQ(CountOf(B().GetList(0)), 4);
    EXPECT_EQ(ListCalls(Calls([&] { B().End(); })), 1u);  // the minimised records stop at their missing lists
    Quad(0, 0);
    // Shut() discards the quad queued just before it, so the following End() has nothing to send.
    B().Shut();
    EXPECT_EQ(B().GetNbBatches(), 0);
    EXPECT_EQ(ListCalls(Calls([&] { B().End(); })), 0u);
}

TEST_F(Draw2D_ZTest, SteadyFrameAllocatesNothing) {
    auto frame = [&] {
        R->BeginRender();
        for (int i = 0; i < 40; ++i) Quad(float(i), 0, Color(0.5f, 0.5f, 0.5f, i < 20 ? 1.0f : 0.5f));
        R->DrawString(Vec2f(10, 10), "A B~A", Color(1.0f, 1.0f, 1.0f, 1.0f), 0.5f, 1.0f);
        R->FlushActiveViewport();
    };
    // The first frame may allocate while the lists grow. The spy starts after it, so the identical
    // second frame must manage with the memory already held.
    frame();
    ZAllocSpy spy;
    frame();
    // The streamed text is evaluated only when the assertion fails, so Calls[0] is not touched
    // while the vector is empty.
    ASSERT_EQ(spy.Calls.size(), 0u) << spy.Calls[0].Name << " from " << spy.Calls[0].File;
}
