// The console renderer's frame: the video mode it picks, the external frame buffers the embedded
// buffer is copied into, and the first frame kept black.
#include "Engine/Wii/SurfaceCache_Z.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {
// Y, U, V of pixel (x, y) of a shown frame.
void FramePixel(const VIHostFrame& f, u32 x, u32 y, u8 yuv[3]) {
    const u8* p = f.xfb + (size_t(y) * f.width + (x & ~1u)) * 2;
    yuv[0] = p[(x & 1) ? 2 : 0], yuv[1] = p[1], yuv[2] = p[3];
}
}  // namespace

TEST_F(GCRenderer_ZTest, VideoModeFollowsTheTvFormat) {
    struct Case {
        u32 format, scan, dtv;
        u32 tvMode, efbHeight, xfbHeight;
    };
    const Case cases[] = {
        {VI_NTSC, VI_INTERLACE, 0, VI_TVMODE(VI_NTSC, VI_INTERLACE), 480, 480},
        {VI_NTSC, VI_PROGRESSIVE, 1, VI_TVMODE(VI_NTSC, VI_PROGRESSIVE), 480, 480},
        {VI_NTSC, VI_PROGRESSIVE, 0, VI_TVMODE(VI_NTSC, VI_INTERLACE), 480, 480},  // no cable for it
        {VI_EURGB60, VI_INTERLACE, 0, VI_TVMODE(VI_EURGB60, VI_INTERLACE), 480, 480},
        {VI_MPAL, VI_PROGRESSIVE, 1, VI_TVMODE(VI_MPAL, VI_PROGRESSIVE), 480, 480},
        // PAL, also in progressive mode: the interlaced mode with a 574-line external buffer.
        {VI_PAL, VI_INTERLACE, 0, VI_TVMODE(VI_PAL, VI_INTERLACE), 480, 574},
        {VI_PAL, VI_PROGRESSIVE, 1, VI_TVMODE(VI_PAL, VI_INTERLACE), 480, 574},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tvMode);
        R.reset();
        VIHostSetTvFormat(c.format);
        VIHostSetScanMode(c.scan);
        VIHostSetDTVStatus(c.dtv);
        R = std::make_unique<GCRenderer_Z>();
        ASSERT_TRUE(R->Init(640, 480));
        EXPECT_EQ(R->RMode.viTVmode, c.tvMode);
        EXPECT_EQ(R->RMode.efbHeight, c.efbHeight);
        EXPECT_EQ(R->RMode.xfbHeight, c.xfbHeight);
        EXPECT_EQ(R->RMode.viWidth, 660);
        EXPECT_EQ(R->RMode.viXOrigin, 30);
        EXPECT_EQ(R->GetFrameBufferSize(), 640u * c.xfbHeight * 2);
        EXPECT_EQ(VIHostGetRate(), c.format == VI_PAL ? 50u : 60u);
    }
    VIHostReset();
}

TEST_F(GCRenderer_ZTest, FramesAreCopiedAndTheFirstStaysBlack) {
    // Both buffers start black (Y 0, U and V 128).
    for (int i = 0; i < 2; ++i) {
        const u8* fb = static_cast<const u8*>(R->GetFrameBuffer(i));
        EXPECT_EQ(fb[0], 0x00);
        EXPECT_EQ(fb[1], 0x80);
        EXPECT_EQ(fb[R->GetFrameBufferSize() - 1], 0x80);
    }
    auto frame = [&](Color c) {
        R->BeginRender();
        R->Draw(6, 1.0f / 60.0f);
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(0, 0), Vec2f(640, 480), Vec2f(1, 1), c, 0.5f);
        const GXColor drawn = GXHostPeekColor(100, 100);
        void* target = R->GetCurrentFrameBuffer();
        R->EndRender(1.0f / 60.0f);
        R->WaitForRetrace(1.0f / 60.0f);
        // The copy cleared the embedded buffer to black.
        EXPECT_EQ(Str(GXHostPeekColor(100, 100)).substr(0, 6), "0,0,0,");
        return std::make_pair(drawn, target);
    };
    const auto first = frame(Color(0.25f, 0.5f, 0.125f, 1.0f));
    EXPECT_TRUE(VIHostGetFrame().black);
    EXPECT_EQ(first.second, R->GetFrameBuffer(1));
    const auto second = frame(Color(0.5f, 0.125f, 0.25f, 1.0f));
    const VIHostFrame shown = VIHostGetFrame();
    EXPECT_FALSE(shown.black);
    EXPECT_EQ(shown.xfb, R->GetFrameBuffer(0));
    EXPECT_EQ(second.second, R->GetFrameBuffer(0));
    u8 want[3], got[3];
    GXHostRGBToYUV(second.first.r, second.first.g, second.first.b, &want[0], &want[1], &want[2]);
    FramePixel(shown, 100, 100, got);
    EXPECT_EQ(got[0], want[0]);
    EXPECT_EQ(got[1], want[1]);
    EXPECT_EQ(got[2], want[2]);
    // The next frame goes to the other buffer.
    EXPECT_EQ(R->GetCurrentFrameBuffer(), R->GetFrameBuffer(1));

    R->Shut();
    EXPECT_EQ(VIHostGetFrame().xfb, nullptr);  // nothing shows freed memory
    EXPECT_TRUE(VIHostIsBlack());
    EXPECT_EQ(R->GetFrameBuffer(0), nullptr);
}

TEST_F(GCRenderer_ZTest, StartUpWaitsOneRetraceAndEachFrameIsPacedOnce) {
    R.reset();
    const u32 before = VIGetRetraceCount();
    R = std::make_unique<GCRenderer_Z>();
    ASSERT_TRUE(R->Init(640, 480));
    EXPECT_EQ(VIGetRetraceCount() - before, 1u);
    // (platform flags, retrace wait flag, retraces waited inside the frame) -> retraces the frame lasts.
    struct Case {
        u32 platform;
        bool vsync;
        u32 inside;
        u32 lasts;
    } cases[] = {
        {0, true, 0, 1},
        {PLATFORM_TWO_FRAMES, true, 0, 2},
        {PLATFORM_TWO_FRAMES, false, 0, 1},
        {0, false, 0, 1},                   // no sync: a frame that saw no retrace still waits for one
        {0, false, 2, 2},
        {0, true, 1, 1},                    // the frame already lasted a retrace: no second wait
        {PLATFORM_TWO_FRAMES, true, 1, 2},
        {PLATFORM_TWO_FRAMES, true, 3, 3},  // a long frame is not made longer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.vsync << " " << c.inside);
        gData.PlatformFlags = c.platform;
        if (c.vsync) R->EnableEffectFlag(RENDERER_VSYNC);
        else R->DisableEffectFlag(RENDERER_VSYNC);
        const u32 start = VIGetRetraceCount();
        R->BeginRender();
        R->Draw(6, 1.0f / 60.0f);
        for (u32 i = 0; i < c.inside; ++i) VIWaitForRetrace();
        R->EndRender(1.0f / 60.0f);
        R->WaitForRetrace(1.0f / 60.0f);  // the main loop's call: the end of the frame paced it
        EXPECT_EQ(VIGetRetraceCount() - start, c.lasts);
    }
    gData.PlatformFlags = 0;
}

TEST_F(GCRenderer_ZTest, TheFrameEndsTheBatchesAndGathersTheStatistics) {
    SurfaceCache_Z cache;
    gData.SurfaceCache = &cache;
    u16 owners[130];
    for (u16& o : owners) o = SURFACE_CACHE_FREE;
    SurfaceCacheGCEntry_Z* e = nullptr;
    for (u16 i = 0; i < 130; ++i) ASSERT_EQ(cache.GetEntry(nullptr, owners[i], i, 3, &e), 1);  // two blocks: 128 and 2 used
    cache.AgeEntries();
    cache.AgeEntries();
    for (u16 i = 0; i < 10; ++i) cache.GetEntry(nullptr, owners[i], i, 3, &e);  // the rest go at the next ageing
    cache.AgeEntries();
    ASSERT_EQ(cache.GetBlockCount(), 1);
    R->PatchCacheState.Total = 99;
    const u32 ended = R->Vtx3D.GetEndRenderCount();
    R->TextureStats[0] = R->TextureStats[1] = 7;
    R->EndRender(1.0f / 60.0f);
    EXPECT_EQ(R->Vtx3D.GetEndRenderCount(), ended + 1);
    EXPECT_EQ(R->PatchCacheState.Total, 128);
    EXPECT_EQ(R->PatchCacheState.Used, 10);
    EXPECT_EQ(R->PatchCacheState.Peak, 128);
    EXPECT_EQ(cache.GetPeak(), 128u);
    EXPECT_EQ(R->TextureStats[0], 0);
    EXPECT_EQ(R->TextureStats[1], 0);
    gData.SurfaceCache = nullptr;
}

TEST_F(GCRenderer_ZTest, StartUpMakesTheVisibilityListsAndShutDownFreesTheBuffers) {
    for (const DisplayList_Z& l : R->VizLists) {
        EXPECT_EQ(l.GetSize(), GCRenderer_Z::VizListBytes);
        EXPECT_EQ(l.GetCurSize(), 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(l.GetData()) % 32, 0u);
    }
    // Each frame's render states start the deferred buckets and the query count afresh.
    R->VizQueryCount = 5;
    R->DeferredWords[19] = 3;
    R->BeginRender();
    EXPECT_EQ(R->VizQueryCount, 0u);
    EXPECT_EQ(R->DeferredWords[19], 0u);
    const u32 before = VIGetRetraceCount();
    R->Shut();
    EXPECT_EQ(VIGetRetraceCount() - before, 1u);  // blacked out for a retrace
    EXPECT_FALSE(R->GetBlockPool().IsInitialised());
    R->Shut();  // again: nothing
    EXPECT_EQ(VIGetRetraceCount() - before, 1u);
}

TEST_F(GCRenderer_ZTest, MinimizeFreesTheEmptyDeferredListAndTheFontMaterialSurvivesACollection) {
    ASSERT_EQ(R->PrimList.SetReserve(256), true);
    ASSERT_NE(R->PrimList.GetArrayPtr(), nullptr);
    EXPECT_EQ(R->Minimize(), 1);
    EXPECT_EQ(R->PrimList.GetArrayPtr(), nullptr);
    // With records, the storage shrinks to them.
    R->PrimList.SetSize(3, false);
    R->PrimList.SetReserve(256);
    R->Minimize();
    EXPECT_EQ(R->PrimList.GetSize(), 3);
    EXPECT_EQ(R->PrimList.GetSpare(), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(R->PrimList.GetArrayPtr()) % 32, 0u);
    R->PrimList.Flush();

    gData.MainRdr = R.get();
    R->Font.Material = NewMaterial();
    const Material_ZHdl loose = NewMaterial();
    gData.ClassMgr->CheckHandles();
    EXPECT_NE(R->Font.Material.GetPtr(), nullptr);
    EXPECT_EQ(loose.GetPtr(), nullptr);
    gData.MainRdr = nullptr;
}
