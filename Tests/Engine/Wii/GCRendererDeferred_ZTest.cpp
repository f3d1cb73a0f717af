// The console renderer's deferred draw list: the depth key, the radix sort against a stable sort,
// the flush's enabled layers and chains, the matrix loads of one object's records, the layer
// steps, and the visibility query counted in pixels.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "Engine/Render/BaseDisplayList_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// A display list that logs its calls.
struct LoggedList : BaseDisplayList_Z {
    // Has to point at a live vector before the list is called, since Call dereferences it without
    // a check.
    std::vector<int>* Log = nullptr;
    int Tag = 0;
    // Appends the tag instead of drawing, so the log gives both the order of the calls and their
    // number.
    void Call() const override { Log->push_back(Tag); }
};

// Replaces the virtual LayerStep with one that only notes the layer, so DrawOrder's choice of
// layers can be read without the effects of the real steps.
struct StepRenderer : GCRenderer_Z {
    std::vector<int> Steps;
    void LayerStep(DrawInfo_Z&, u8 layer) override { Steps.push_back(layer); }
};

// Drives a renderer that is already past its start-up frames. Tests push records that point into
// Lists, flush them with DrawTransparent and compare Log with the expected tags. Lists must not be
// resized while records are pending, because they are pushed with the addresses of its elements.
class GCRendererDeferred_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        // Past the start-up frames: the flush draws.
        for (int i = 0; i < 2; ++i) {
            // Two complete frames are needed: the flush draws from the third frame on, as
            // TheStartUpFramesDrawNothing checks.
            R->BeginRender();
            R->EndRender(1.0f / 60.0f);
        }
        R->BeginRender();
        R->Draw(6, 0.0f);
        // Tags index this vector, so they must stay below 64. The largest in use is 59, the chain
        // record 40 + 19 of the enabled-layers test.
        Lists.resize(64);
        for (size_t i = 0; i < Lists.size(); ++i) Lists[i].Log = &Log, Lists[i].Tag = int(i);
    }
    // A record of list tag on layer `layer` at depth.
    s32 Push(int tag, u8 layer, f32 depth, s32 after = -2) {
        // Layer, depth and draw state are set on the renderer first and apply to the record pushed
        // after them.
        R->PushDo(layer);
        R->PushOrder(depth);
        R->PushDs(DS_DEFAULT);
        // The value -2 stands for "no predecessor" and makes the record a head. Any other value
        // goes to PushLinkedDraw, even one that names no record. It differs from the -1 that a
        // refused PushVizQuery returns.
        return after == -2 ? R->PushADraw(nullptr, &Lists[size_t(tag)], RC_2D)
                           : R->PushLinkedDraw(after, nullptr, &Lists[size_t(tag)]);
    }
    // Sets just the viewport and the pass; the rectangle fields of the info keep their defaults.
    void Fill(DrawInfo_Z& info, s32 vp, s32 pass) {
        info.VpIndex = vp;
        info.Pass = pass;
        info.Vp = &R->Viewports[vp];
    }
    std::vector<LoggedList> Lists;
    std::vector<int> Log;
};

}  // namespace

TEST(GCRendererDeferred, DepthKeys) {
    const f32 inf = std::numeric_limits<f32>::infinity();
    // The finite keys follow 65535 / (1 + depth), truncated: depth 1 gives 32767.5, so 32767, and
    // depth -0.5 gives 131070. At -1 and just above it the quotient is too large for 32 bits and
    // the key saturates. Below -1, and for NaN and both infinities, the key is 0. Larger depths
    // get smaller keys, so an ascending sort puts the farther record first.
    const std::pair<f32, u32> cases[] = {
        {0.0f, 65535u},        {1.0f, 32767u},        {-0.5f, 131070u},     {-1.0f, 0xFFFFFFFFu},
        {-2.0f, 0u},           {std::nanf(""), 0u},   {inf, 0u},            {-inf, 0u},
        {-0.9999999f, 0xFFFFFFFFu}, {1e30f, 0u},
    };
    for (auto [depth, key] : cases) EXPECT_EQ(GCRenderer_Z::DepthKey(depth), key) << depth;
}

TEST(GCRendererDeferred, SortMatchesAStableSort) {
    std::mt19937 rng(7);
    for (int n : {1, 2, 3, 17, 255, 256, 1000, 4095, 4096}) {
        // The range of 4 leaves only 16 possible keys, which differ in their top and bottom bytes,
        // so duplicates are plentiful and stability is really tested. The other range uses full
        // 32-bit keys.
        for (u32 range : {4u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << n << " keys below " << range);
            std::vector<SortElem_Z> e(static_cast<size_t>(n));
            std::vector<std::pair<u32, int>> want;
            for (int i = 0; i < n; ++i) {
                const u32 k = range == 0xFFFFFFFFu ? u32(rng()) : u32(rng() % range) << 24 | u32(rng() % range);
                // The elements form a linked list in index order: each Next names the following
                // element and 0xFFFF ends the list. The sort relinks them and returns the index of
                // the new head.
                e[size_t(i)] = {k, i + 1 < n ? u16(i + 1) : u16(0xFFFF)};
                // The original index travels with the key, so the final comparison also catches
                // equal keys that changed places.
                want.push_back({k, i});
            }
            std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.first < b.first; });
            std::vector<int> got;
            // The size limit ends the walk if the links form a cycle. At most n + 1 indices are
            // collected, and the count check below then fails instead of the test hanging.
            for (u16 i = GCRenderer_Z::SortRendererDatas(e.data()); i != 0xFFFF && got.size() <= size_t(n); i = e[i].Next)
                got.push_back(i);
            ASSERT_EQ(got.size(), size_t(n));
            for (int i = 0; i < n; ++i) ASSERT_EQ(got[size_t(i)], want[size_t(i)].second) << i;
        }
    }
}

// The layer decides first, then depth. On layer 11, depth 20 has key 3120 and depth 1 has key
// 32767, so tag 2 comes before tag 1. Tags 0 and 3 share layer 12 and depth 5 and keep the order
// in which they were pushed.
TEST_F(GCRendererDeferred_ZTest, LayersThenFartherFirstAndEqualKeysInRecordingOrder) {
    Push(0, 12, 5.0f);
    Push(1, 11, 1.0f);
    Push(2, 11, 20.0f);
    Push(3, 12, 5.0f);
    Push(4, 2, 0.0f);
    DrawInfo_Z info;
    Fill(info, 0, 4);
    R->DrawTransparent(info);
    EXPECT_EQ(Log, (std::vector<int>{4, 2, 1, 0, 3}));
    // The flush must leave nothing behind for the next one: no records, no deferred words set, no
    // queries and no pool blocks in use.
    EXPECT_EQ(R->PrimList.GetSize(), 0);
    for (u32 w : R->DeferredWords) EXPECT_EQ(w, 0u);
    EXPECT_EQ(R->VizQueryCount, 0u);
    EXPECT_EQ(R->GetBlockPool().GetInUse(), 0u);
    EXPECT_EQ(R->PoolStats[0], 256u);
}

// Layer 11 is drawn in each of these cases, while 13 and 14 are drawn in none. Layers 9 and 16
// need pass 4 or 12 and a viewport other than 6; layer 19 needs only the pass.
TEST_F(GCRendererDeferred_ZTest, EnabledLayersFollowTheViewportAndThePass) {
    struct Case {
        s32 vp, pass;
        std::vector<int> drawn;  // of layers 9, 11, 13, 14, 16, 19 (tags = layer)
    } cases[] = {
        {0, 4, {9, 11, 16, 19}},
        {5, 4, {9, 11, 16, 19}},
        {6, 4, {11, 19}},
        {0, 0, {11}},
        {0, 8, {11}},  // the warp scene's pass is no scene pass
        {0, 12, {9, 11, 16, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vp << " " << c.pass);
        Log.clear();
        for (int layer : {9, 11, 13, 14, 16, 19}) {
            const s32 head = Push(layer, u8(layer), 1.0f);
            // The linked record names layer 1, but its head's layer decides whether and when it is
            // drawn.
            Push(40 + layer, 1, 1.0f, head);  // its chain follows it, enabled or not
        }
        DrawInfo_Z info;
    Fill(info, c.vp, c.pass);
        R->DrawTransparent(info);
        std::vector<int> want;
        for (int l : c.drawn) want.push_back(l), want.push_back(40 + l);
        EXPECT_EQ(Log, want);
    }
}

TEST_F(GCRendererDeferred_ZTest, ChainsFollowTheirHeadAndAStaleIndexHeadsANewChain) {
    // Record indices run consecutively within a flush, which is why head + 1 below names the
    // record pushed next.
    const s32 head = Push(0, 15, 1.0f);
    Push(1, 2, 100.0f, head);        // drawn after its head, not on layer 2
    Push(2, 11, 1.0f);
    Push(3, 15, 1.0f, head + 1);      // chained after the member: head, 1, 3
    Push(4, 12, 3.0f, 99);            // no record 99 in this flush: a head
    DrawInfo_Z info;
    Fill(info, 0, 4);
    R->DrawTransparent(info);
    EXPECT_EQ(Log, (std::vector<int>{2, 4, 0, 1, 3}));
    // After the flush the old indices are stale.
    Log.clear();
    // The index was valid in the previous flush only. The record must still be drawn, as a head of
    // its own, and not be lost.
    Push(5, 11, 1.0f, head);
    R->DrawTransparent(info);
    EXPECT_EQ(Log, (std::vector<int>{5}));
}

// Uses a renderer of its own, because the fixture's is already past these frames.
TEST_F(GCRendererDeferred_ZTest, TheStartUpFramesDrawNothing) {
    GCRenderer_Z fresh;
    ASSERT_TRUE(fresh.Init(640, 480));
    LoggedList l;
    l.Log = &Log;
    for (int frame = 0; frame < 3; ++frame) {
        fresh.BeginRender();
        fresh.Draw(6, 0.0f);
        fresh.PushDo(11);
        fresh.PushADraw(nullptr, &l, RC_2D);
        DrawInfo_Z info;
        info.Pass = 4;
        fresh.DrawTransparent(info);
        // The records are dropped even on the frames that draw nothing. Otherwise the third frame
        // would log three calls instead of one.
        EXPECT_EQ(fresh.PrimList.GetSize(), 0);
        EXPECT_EQ(Log.size(), frame < 2 ? 0u : 1u) << frame;
        fresh.EndRender(1.0f / 60.0f);
    }
}

// One hundred records are flushed with two position matrix loads, one for each SetLocal2Cam.
// Sorting by depth reverses the records inside a layer, but the two objects sit on different
// layers, so their records stay together.
TEST_F(GCRendererDeferred_ZTest, RecordsOfOneObjectLoadItsMatrixOnce) {
    Mat4x4 m;
    m.SetIdentity();
    m.m[3][2] = 5.0f;
    R->SetLocal2Cam(m, 0);
    for (int i = 0; i < 50; ++i) Push(i % 8, 11, f32(i));
    // The matrix and the id are the same as before, yet this counts as a new object: what matters
    // is the call, not the values.
    R->SetLocal2Cam(m, 0);  // another object
    for (int i = 0; i < 50; ++i) Push(8 + i % 8, 12, f32(i));
    DrawInfo_Z info;
    Fill(info, 0, 4);
    const std::vector<std::string> calls = Calls([&] { R->DrawTransparent(info); });
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "GXLoadPosMtxImm(0)"), 2);
    EXPECT_EQ(Log.size(), 100u);
}

TEST_F(GCRendererDeferred_ZTest, ARecordReplaysTheLightsOfItsDraw) {
    // The lighting of the recorded draw: a red main light, an ambient, two omni lights.
    GXInitLightColor(&R->DirLight, GXColor{200, 0, 0, 255});
    GXInitLightPos(&R->DirLight, 1, 2, 3);
    R->Ambient[0] = 10, R->Ambient[1] = 20, R->Ambient[2] = 30;
    GXInitLightColor(&R->OmniLights[0], GXColor{0, 90, 0, 255});
    GXInitLightColor(&R->OmniLights[1], GXColor{0, 0, 70, 255});
    R->OmniCount = 2;
    R->OmniMask = GX_LIGHT1 | GX_LIGHT2;
    // Copies of the light objects as they were when recorded, for the byte comparison after the
    // flush.
    const GXLightObj main = R->DirLight, o0 = R->OmniLights[0], o1 = R->OmniLights[1];
    Push(0, 11, 1.0f);
    // Another draw's lighting is in force at the flush.
    GXInitLightColor(&R->DirLight, GXColor{0, 0, 0, 255});
    GXInitLightColor(&R->OmniLights[0], GXColor{1, 1, 1, 255});
    R->Ambient[0] = R->Ambient[1] = R->Ambient[2] = 0;
    R->OmniCount = 0;
    R->OmniMask = 0;
    DrawInfo_Z info;
    Fill(info, 0, 4);
    const std::vector<std::string> calls = Calls([&] { R->DrawTransparent(info); });
    ASSERT_EQ(Log.size(), 1u);
    // Gives the position of the first matching call, or calls.size() if there is none. "Less than
    // size" below therefore means the call was made, and "equal to size" that it was not.
    auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    EXPECT_LT(at("GXLoadLightObjImm(0x1)"), std::ptrdiff_t(calls.size()));
    EXPECT_LT(at("GXSetChanAmbColor(5, 10, 20, 30, 255)"), std::ptrdiff_t(calls.size()));
    EXPECT_LT(at("GXLoadLightObjImm(0x2)"), std::ptrdiff_t(calls.size()));
    EXPECT_LT(at("GXLoadLightObjImm(0x4)"), std::ptrdiff_t(calls.size()));
    // With two omni lights recorded, only lights 0x2 and 0x4 follow the main light 0x1; a third
    // one must not be loaded.
    EXPECT_EQ(at("GXLoadLightObjImm(0x8)"), std::ptrdiff_t(calls.size()));
    // The flush writes the recorded lights into the renderer's own objects and leaves them there,
    // so the values set just before the flush are gone.
    EXPECT_EQ(std::memcmp(&R->DirLight, &main, sizeof main), 0);
    EXPECT_EQ(std::memcmp(&R->OmniLights[0], &o0, sizeof o0), 0);
    EXPECT_EQ(std::memcmp(&R->OmniLights[1], &o1, sizeof o1), 0);
}

TEST_F(GCRendererDeferred_ZTest, DrawOrderRunsTheStepsOfTheLayersPassed) {
    StepRenderer r;
    ASSERT_TRUE(r.Init(640, 480));
    DrawInfo_Z info;
    r.CurrentLayer = 1;
    // Runs the layers after the current one up to and including the target, so from 1 to 5 the
    // steps are 2, 3, 4 and 5. The target then becomes the current layer, and asking for 5 again
    // runs nothing.
    r.DrawOrder(info, 5);
    EXPECT_EQ(r.Steps, (std::vector<int>{2, 3, 4, 5}));
    r.Steps.clear();
    r.DrawOrder(info, 5);
    EXPECT_TRUE(r.Steps.empty());
    r.DrawOrder(info, 3);  // a lower target runs its own step again
    EXPECT_EQ(r.Steps, (std::vector<int>{3}));
    r.Steps.clear();
    // The current layer went back to 3 with the call before, so step 4 runs a second time.
    r.DrawOrder(info, 4);
    EXPECT_EQ(r.Steps, (std::vector<int>{4}));
}

TEST_F(GCRendererDeferred_ZTest, AVisibilityQueryCountsTheVisiblePixelsOfItsSquare) {
    // Viewport 0 through a camera: 640 pixels a view unit in both directions.
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    // Half the screen over the ratio gives the scale: 320 / 0.5 and 240 / 0.375 are both 640.
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    DrawInfo_Z info;
    Fill(info, 0, 4);
    auto query = [&](const Vec3f& at) {
        Log.clear();
        R->PushDo(15);
        const s32 q = R->PushVizQuery(info, at);
        // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_GE(q, 0);
        // Chained to the query, so the list is called only if the query saw something; the log
        // size tells the two outcomes apart.
        Push(7, 15, 1.0f, q);
        std::string alpha;
        for (const std::string& c : Calls([&] { R->DrawTransparent(info); }))
            if (c.rfind("GXSetTevColor(2, 255, 0, 0, ", 0) == 0) alpha = c;
        return std::make_pair(Log.size(), alpha);
    };
    // 16 x 16 pixels on screen; the box's last row and column are not visited: 15 x 15 = 225.
    EXPECT_EQ(query(Vec3f(0, 0, 10)), std::make_pair(size_t(1), std::string("GXSetTevColor(2, 255, 0, 0, 224)")));
    // Off screen: nothing reached, the chain is skipped.
    EXPECT_EQ(query(Vec3f(100, 0, 10)).first, 0u);
    // Behind a nearer quad: none visible.
    R->SetActiveMaterial(nullptr);
    R->SetRenderContext(RC_2D);
    R->DrawState(DS_DEFAULT);
    // Covers (300, 220) to (340, 260), which encloses the 16 x 16 square around the screen centre
    // (320, 240) where the first query was visible.
    R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(300, 220), Vec2f(340, 260), Vec2f(1, 1),
                    Color(0.25f, 0.25f, 0.25f, 1.0f), 1.0f);
    EXPECT_EQ(query(Vec3f(0, 0, 10)).first, 0u);
    // The 33rd query of a flush is refused.
    for (int i = 0; i < 32; ++i) ASSERT_GE(R->PushVizQuery(info, Vec3f(0, 0, 10)), 0);
    // The limit is 32 queries in a flush. The earlier ones were already flushed inside the lambda,
    // so the loop above had every slot to itself.
    EXPECT_EQ(R->PushVizQuery(info, Vec3f(0, 0, 10)), -1);
    R->DrawTransparent(info);
}

TEST_F(GCRendererDeferred_ZTest, AnOverflowingQueryListSeesNothingAndSkipsItsChain) {
    Node_ZHdl node;
    NewCamera(node, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.5f, 100.0f);
    Viewport_Z& vp = R->Viewports[0];
    vp.SetRenderer(R.get());
    vp.SetPosAndSize(0, 0, 640, 480);
    vp.SetCamera(node);
    vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
    R->Draw(0, 0.0f);
    DrawInfo_Z info;
    Fill(info, 0, 4);
    // The next query's list is too small for its square: the recording is refused and left empty.
    ASSERT_TRUE(R->VizLists[0].Reserve(16));
    AssertCapture reports;
    R->PushDo(15);
    const s32 q = R->PushVizQuery(info, Vec3f(0, 0, 10));
    // The query keeps a valid index although its list could not be recorded. The chain can still
    // be linked to it, and is skipped because no pixel is counted.
    ASSERT_GE(q, 0);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Display List Overflow.");
    EXPECT_EQ(R->VizLists[0].GetCurSize(), 0u);
    Push(3, 15, 1.0f, q);
    R->DrawTransparent(info);
    EXPECT_TRUE(Log.empty());
    // Gives the list its normal capacity back after the deliberately small one.
    ASSERT_TRUE(R->VizLists[0].Reserve(GCRenderer_Z::VizListBytes));
}

TEST_F(GCRendererDeferred_ZTest, AFormatSixListCarriesItsColour) {
    R->SetActiveMaterial(nullptr);
    R->SetRenderContext(RC_2D);
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetProjection(R->Ortho, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    // The vertex data below has to be written in this order: position, colour, texture coordinate.
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_DIRECT);
    DisplayList_Z list;
    ASSERT_TRUE(list.BeginRecord(256));
    GXBegin(GX_QUADS, GX_VTXFMT6, 4);
    const f32 corners[4][2] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], -0.5f);
        GXColor4u8(32, 64, 16, 255);
        GXTexCoord2f32(0.5f, 0.5f);
    }
    GXEnd();
    list.EndRecord();
    // Display lists are padded to 32 bytes. The draw command takes 3 bytes and each vertex 12 + 4
    // + 8 = 24, so 99 bytes are needed at least, which fits the 256 reserved.
    ASSERT_EQ(list.GetCurSize() % 32, 0u);
    ASSERT_GE(list.GetCurSize(), 3u + 4u * 24u);
    list.Call();
    // The probe lies inside the square from 10 to 50. The vertex colour (32, 64, 16) comes out
    // doubled, which shows that it was read from the list.
    EXPECT_EQ(Str(GXHostPeekColor(30, 30)), Str(Q(GXColor{64, 128, 32, 127})));
}
