// The console renderer's frame: the video mode it picks, the external frame buffers the embedded
// buffer is copied into, and the first frame kept black.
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
