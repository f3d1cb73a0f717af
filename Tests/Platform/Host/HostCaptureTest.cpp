// Frame capture: PNG and TGA files of the picture on screen, every frame or selected frames.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Host/HostCapture.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostImage.h"
#include "Tests/Platform/Host/HostTestPicture.h"

namespace {

std::string TempDir(const char* tag) {
    const char* build = std::getenv("TB_BUILD_DIR");
    const std::string dir = std::string(build ? build : "/tmp") + "/test-capture-" + tag + "-" + std::to_string(getpid());
    return dir;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Bit-by-bit CRC-32, independent of the encoder's table.
uint32_t SlowCrc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Decodes the PNGs our encoder writes (8-bit RGB, stored deflate blocks, filter 0) into RGB.
bool DecodePNG(const std::vector<uint8_t>& png, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin())) return false;
    std::vector<uint8_t> z;
    size_t pos = 8;
    while (pos + 12 <= png.size()) {
        const uint32_t len = Be32(&png[pos]);
        if (pos + 12 + len > png.size()) return false;
        const std::string type(png.begin() + pos + 4, png.begin() + pos + 8);
        if (SlowCrc(&png[pos + 4], len + 4) != Be32(&png[pos + 8 + len])) return false;
        const uint8_t* d = &png[pos + 8];
        if (type == "IHDR") {
            w = Be32(d), h = Be32(d + 4);
            if (d[8] != 8 || d[9] != 2) return false;
        } else if (type == "IDAT") {
            z.insert(z.end(), d, d + len);
        }
        pos += 12 + len;
    }
    std::vector<uint8_t> raw;
    size_t zp = 2;
    for (;;) {
        if (zp + 5 > z.size()) return false;
        const bool last = z[zp] & 1;
        const uint32_t n = z[zp + 1] | (z[zp + 2] << 8);
        raw.insert(raw.end(), z.begin() + zp + 5, z.begin() + zp + 5 + n);
        zp += 5 + n;
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    if (Be32(&z[zp]) != ((b << 16) | a) || raw.size() != size_t(h) * (w * 3 + 1)) return false;
    rgb.clear();
    for (uint32_t y = 0; y < h; ++y) {
        if (raw[y * (w * 3 + 1)] != 0) return false;
        rgb.insert(rgb.end(), raw.begin() + y * (w * 3 + 1) + 1, raw.begin() + (y + 1) * (w * 3 + 1));
    }
    return true;
}

}  // namespace

TEST(HostCapture, PngOfASmallImageDecodesToItsPixels) {
    const uint8_t rgb[2 * 3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<uint8_t> back;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(DecodePNG(HostEncodePNG(rgb, 3, 2), back, w, h));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(back, std::vector<uint8_t>(rgb, rgb + sizeof rgb));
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

    const std::string dir = TempDir("png");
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
    ASSERT_TRUE(DecodePNG(ReadFile(dir + "/frame_000002.png"), got, w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    EXPECT_EQ(got, want);
    std::remove((dir + "/frame_000002.png").c_str());
    rmdir(dir.c_str());
    VIHostReset();
}

TEST(HostCapture, EveryFrameTgaAndNamedCaptures) {
    hosttest::ShowTestPicture();
    const std::string dir = TempDir("tga");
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
