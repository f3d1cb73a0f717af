// Frame capture: PNG and TGA files of the picture on screen, every frame or selected frames.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Host/HostCapture.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostImage.h"
#include "Tests/Platform/Host/HostTestPicture.h"
#include "Tests/Support/PngRead.h"

namespace {

std::string TempDirNamed(const char* tag) {
    const char* build = std::getenv("TB_BUILD_DIR");
    const std::string dir = std::string(build ? build : "/tmp") + "/test-capture-" + tag + "-" + std::to_string(getpid());
    return dir;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(HostCapture, PngOfASmallImageDecodesToItsPixels) {
    const uint8_t rgb[2 * 3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> back;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngread::Decode(HostEncodePNG(rgb, 3, 2), back, w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(back, std::vector<uint8_t>(rgb, rgb + sizeof rgb));
}

// A picture of a few flat colours, the kind of frame a capture writes, is stored compressed (a
// stored-block encoder writes 3 bytes a pixel and more) and reads back exactly.
TEST(HostCapture, PngOfAFrameIsCompressed) {
    const uint32_t w = 640, h = 480;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x < w / 2 ? 200 : 20), p[1] = uint8_t(y < h / 2 ? 100 : 40), p[2] = uint8_t((x / 64) * 25);
        }
    const std::vector<uint8_t> png = HostEncodePNG(rgb.data(), w, h);
    EXPECT_LT(png.size(), rgb.size() / 50);
    std::vector<uint8_t> back;
    uint32_t bw = 0, bh = 0;
    ASSERT_TRUE(pngread::Decode(png, back, bw, bh));
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_TRUE(back == rgb);
    // Damaged bytes are refused, not read as a picture.
    std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
    EXPECT_FALSE(pngread::Decode(cut, back, bw, bh));
}

TEST(HostCapture, TgaHasTheTopLeftHeaderAndBgrPixels) {
    const uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
    const std::vector<uint8_t> tga = HostEncodeTGA(rgb, 2, 1);
    ASSERT_EQ(tga.size(), 18u + 6);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12] | (tga[13] << 8), 2);
    EXPECT_EQ(tga[14] | (tga[15] << 8), 1);
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga[17], 0x20);
    EXPECT_EQ(std::vector<uint8_t>(tga.begin() + 18, tga.end()), (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));
}

TEST(HostCapture, HeadlessCaptureWritesThePictureOnScreen) {
    hosttest::ShowTestPicture();
    std::vector<uint8_t> want;
    HostFrameToRGB(VIHostGetFrame(), want);
    // The picture shows the colour drawn there (as stored with 6 bits), within the YUV round trip.
    const GXColor efb = gxtest::Q(GXColor{240, 200, 16, 255});
    EXPECT_NEAR(want[(100 * 640 + 150) * 3], efb.r, 2);
    EXPECT_NEAR(want[(100 * 640 + 150) * 3 + 1], efb.g, 2);
    EXPECT_NEAR(want[(100 * 640 + 150) * 3 + 2], efb.b, 2);

    const std::string dir = TempDirNamed("png");
    ASSERT_TRUE(HostCaptureStart(dir, HostImageFormat::PNG));
    HostCaptureSelectFrame(2);
    VIWaitForRetrace();
    VIWaitForRetrace();
    VIWaitForRetrace();
    HostCaptureStop();
    struct stat st;
    EXPECT_NE(stat((dir + "/frame_000001.png").c_str(), &st), 0);
    EXPECT_NE(stat((dir + "/frame_000003.png").c_str(), &st), 0);
    std::vector<uint8_t> got;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngread::Decode(ReadFile(dir + "/frame_000002.png"), got, w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    EXPECT_EQ(got, want);
    std::remove((dir + "/frame_000002.png").c_str());
    rmdir(dir.c_str());
    VIHostReset();
}

TEST(HostCapture, EveryFrameTgaAndNamedCaptures) {
    hosttest::ShowTestPicture();
    const std::string dir = TempDirNamed("tga");
    ASSERT_TRUE(HostCaptureStart(dir, HostImageFormat::TGA));
    HostCaptureEveryFrame(true);
    VIWaitForRetrace();
    VIWaitForRetrace();
    const std::string named = HostCaptureNow("../../etc/Shot 1.tga");
    HostCaptureStop();
    EXPECT_EQ(named, dir + "/Shot_1.tga");
    std::vector<uint8_t> want;
    HostFrameToRGB(VIHostGetFrame(), want);
    for (const std::string name : {"frame_000001.tga", "frame_000002.tga", "Shot_1.tga"}) {
        const std::vector<uint8_t> tga = ReadFile(dir + "/" + name);
        ASSERT_EQ(tga.size(), 18u + 640 * 480 * 3) << name;
        EXPECT_EQ(tga[18], want[2]);
        EXPECT_EQ(tga[18 + 2], want[0]);
        std::remove((dir + "/" + name).c_str());
    }
    rmdir(dir.c_str());
    VIHostReset();
}

TEST(HostCapture, SafeNamesAndBlackPictures) {
    EXPECT_EQ(HostCaptureSafeName("a/b\\c.d.png"), "c_d");
    EXPECT_EQ(HostCaptureSafeName(""), "capture");
    EXPECT_EQ(HostCaptureSafeName(".."), "_");
    EXPECT_EQ(HostCaptureSafeName("Boss-Fight_2"), "Boss-Fight_2");
    EXPECT_EQ(HostCaptureNow("x"), "");  // not capturing
    hosttest::ShowTestPicture();
    VISetBlack(true);
    VIFlush();
    std::vector<uint8_t> rgb;
    HostFrameToRGB(VIHostGetFrame(), rgb);
    EXPECT_EQ(rgb, std::vector<uint8_t>(640 * 480 * 3, 0));
    VIHostReset();
}

TEST(HostCapture, UnwritableDirectoryIsRefused) {
    EXPECT_FALSE(HostCaptureStart("/proc/no-such-dir/capture", HostImageFormat::PNG));
    EXPECT_FALSE(HostCaptureActive());
}

// The frame hashes: a line a retrace with the frame's number and its picture's hash; the same
// picture gives the same hash, one changed byte another, a blacked-out picture the black of its size.
TEST(HostCapture, FrameHashesWriteALineAFrameThatFollowsThePicture) {
    std::vector<u8>& xfb = hosttest::ShowTestPicture();
    const uint64_t shown = HostFrameHash(VIHostGetFrame());
    const std::string path = TempDirNamed("hashes") + ".txt";
    ASSERT_TRUE(HostFrameHashStart(path, false));
    EXPECT_TRUE(HostFrameHashActive());
    VIWaitForRetrace();
    VIWaitForRetrace();
    xfb[640 * 2 * 300 + 17] ^= 1;  // one byte of line 300
    VIWaitForRetrace();
    const uint64_t changed = HostFrameHash(VIHostGetFrame());
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    const uint64_t black = HostFrameHash(VIHostGetFrame());
    HostFrameHashStop();
    EXPECT_FALSE(HostFrameHashActive());
    VIWaitForRetrace();  // not written: the hashes are off
    EXPECT_NE(changed, shown);
    EXPECT_NE(black, shown);
    // Black is black whatever the buffer holds: a blacked-out frame of any content hashes the same.
    std::fill(xfb.begin(), xfb.end(), u8(0x55));
    EXPECT_EQ(HostFrameHash(VIHostGetFrame()), black);
    VIHostFrame none{nullptr, 640, 480, false, 0};
    EXPECT_EQ(HostFrameHash(none), black);
    none.height = 240;
    EXPECT_NE(HostFrameHash(none), black);

    char want[128];
    std::snprintf(want, sizeof want, "000001 %016llx\n000002 %016llx\n000003 %016llx\n000004 %016llx\n",
                  static_cast<unsigned long long>(shown), static_cast<unsigned long long>(shown),
                  static_cast<unsigned long long>(changed), static_cast<unsigned long long>(black));
    const std::vector<uint8_t> text = ReadFile(path);
    EXPECT_EQ(std::string(text.begin(), text.end()), want);
    // Appending (a run restarted in place) keeps the lines written.
    ASSERT_TRUE(HostFrameHashStart(path, true));
    VIWaitForRetrace();
    HostFrameHashStop();
    const std::vector<uint8_t> more = ReadFile(path);
    EXPECT_EQ(more.size(), text.size() + 24);
    EXPECT_EQ(std::string(more.begin(), more.begin() + long(text.size())), want);
    std::remove(path.c_str());
    EXPECT_FALSE(HostFrameHashStart("/proc/no-such-dir/hashes.txt", false));
    VIHostReset();
}
