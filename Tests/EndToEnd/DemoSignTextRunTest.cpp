// The demo level's sign: a node whose text begins "TEXT_DRAW" shows text 1 of the language's text
// table in cyan ("COLOR 0 230 255", the only cyan of the level) inside the rectangle its three marker
// spheres span (1.2 m wide, 0.3 m high, left of the hero's way). On the demo disc as it is, its
// start-up script choosing the language (TRTEXT\TT01.REV, English: "TAMBOURELLE"), headless, on the
// virtual clock, from an input script that runs the hero towards it, every frame captured: the text
// is drawn as a wide strip left of the picture's middle and above the hero, growing as he comes
// nearer; a start-up script that sets no language leaves the sign empty (no text is kept, and an
// empty text is never drawn); the same run captures the same frames, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

struct SignPicture {
    std::vector<uint8_t> Rgb;
    uint32_t W = 0, H = 0;
    bool Ok = false;
};

SignPicture ReadSignPicture(const std::string& dir, unsigned frame) {
    SignPicture p;
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
    p.Ok = pngread::ReadFile(dir + name, p.Rgb, p.W, p.H);
    return p;
}

// The box of the picture's cyan pixels: little red, strong green and blue.
struct SignBox {
    size_t Count = 0;
    uint32_t X0 = ~0u, X1 = 0, Y0 = ~0u, Y1 = 0;
    uint32_t Width() const { return Count ? X1 - X0 + 1 : 0; }
    uint32_t Height() const { return Count ? Y1 - Y0 + 1 : 0; }
};

SignBox CyanOf(const SignPicture& p) {
    SignBox b;
    for (uint32_t y = 0; y < p.H; ++y)
        for (uint32_t x = 0; x < p.W; ++x) {
            const uint8_t* c = &p.Rgb[(size_t(y) * p.W + x) * 3];
            if (!(c[0] < 80 && c[1] > 150 && c[2] > 170)) continue;
            ++b.Count;
            b.X0 = std::min(b.X0, x), b.X1 = std::max(b.X1, x), b.Y0 = std::min(b.Y0, y), b.Y1 = std::max(b.Y1, y);
        }
    return b;
}

std::vector<uint8_t> SignFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Standing while the level comes up (after the disc's caution movie and the fade: the level shows
// from about frame 200), the stick fully forward for 1.6 s, standing for 0.4 s. A start-up script
// without the movie brings the level up by frame 50.
constexpr unsigned kSignShown = 250, kSignShownNoMovie = 50;
constexpr unsigned SignFrames(unsigned shown) { return shown + 80 + 20; }

progrun::ProgramRun PlaySignScript(const std::filesystem::path& disc, const std::string& capture, unsigned shown) {
    const std::string input = capture + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::to_string(shown) + "*.\n80*stick=0,1\n20*.\n"));
    return progrun::Run("--headless --frames " + std::to_string(SignFrames(shown)) + " --disc " + disc.string() +
                            " --input " + input + " --capture " + capture + " --capture-frames",
                        180);
}

class DemoSignTextRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/WORLD/DEMO.DRV")); }
};

TEST_F(DemoSignTextRun, TheSignsTextShowsInItsColourInItsRectangleAndTheRunRepeats) {
    const std::filesystem::path disc = progrun::DemoDisc();
    TempDir first, second;
    const progrun::ProgramRun run = PlaySignScript(disc, first.Path(), kSignShown);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    SignBox before;
    const unsigned signFrames = SignFrames(kSignShown);
    for (unsigned f = kSignShown + 10; f <= signFrames; f += 10) {
        SCOPED_TRACE(f);
        const SignPicture p = ReadSignPicture(first.Path(), f);
        ASSERT_TRUE(p.Ok);
        const SignBox b = CyanOf(p);
        // The letters: many pixels in a strip of the rectangle's shape (4 wide to 1 high, the
        // letters' own gaps making it look wider), left of the middle and in the picture's upper half
        // (above the hero's head, whom the camera follows from behind).
        ASSERT_GT(b.Count, 100u);
        EXPECT_GT(b.Width(), 3 * b.Height()) << b.Width() << " x " << b.Height();
        EXPECT_LT(b.Width(), 8 * b.Height()) << b.Width() << " x " << b.Height();
        EXPECT_LT(b.X1, p.W / 2);
        EXPECT_LT(b.Y1, p.H / 2);
        // Never smaller than ten frames before but for a few pixels (the camera sways as the hero
        // sets off): he runs towards it.
        EXPECT_GE(b.Width() + 4, before.Width());
        before = b;
    }
    // Nearer at the end of the run than at its start.
    const SignBox start = CyanOf(ReadSignPicture(first.Path(), kSignShown + 10));
    EXPECT_GT(before.Width(), start.Width() + start.Width() / 4);

    // The same run again captures the same frames, byte for byte.
    const progrun::ProgramRun again = PlaySignScript(disc, second.Path(), kSignShown);
    ASSERT_EQ(again.status, 0) << again.err;
    unsigned differing = 0, first_differing = 0;
    for (unsigned f = 1; f <= signFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        const std::vector<uint8_t> a = SignFileBytes(first.Path() + name), b = SignFileBytes(second.Path() + name);
        ASSERT_FALSE(a.empty()) << f;
        if (a != b && !differing++) first_differing = f;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first_differing;
}

TEST_F(DemoSignTextRun, WithoutItsTextTheSignShowsNothing) {
    // The demo's declarations without the languages: no text table runs.
    progrun::DiscCopy disc("demo_sign_empty", progrun::kDemoHeroStartUp);
    TempDir capture;
    const progrun::ProgramRun run = PlaySignScript(disc.root, capture.Path(), kSignShownNoMovie);
    ASSERT_EQ(run.status, 0) << run.err;
    for (unsigned f = kSignShownNoMovie + 10; f <= SignFrames(kSignShownNoMovie); f += 20) {
        SCOPED_TRACE(f);
        const SignPicture p = ReadSignPicture(capture.Path(), f);
        ASSERT_TRUE(p.Ok);
        EXPECT_EQ(CyanOf(p).Count, 0u);
    }
}

}  // namespace
