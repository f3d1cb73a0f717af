/*
 * Drives the movie codec through its C interface with small generated clips and checks the decoded
 * planes, pacing, seeking, read errors, sound and memory callbacks. The fixture makes a temporary
 * directory the disc root and puts the OS clock under manual control, so due times are reached by
 * advancing ticks, not by waiting. A typical test writes a clip, opens it with texture planes
 * registered, then alternates BinkDoFrame and BinkNextFrame and reads the plane set that the
 * buffers' FrameNum selects. Codec settings, drive status and clock are shared by the whole
 * process, so each fixture test starts by putting them in a known state.
 */
#include "Platform/Movie/Bink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/BinkTextures.h"
#include "Platform/Movie/MovieHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/MovieWriter.h"

namespace {

namespace fs = std::filesystem;

class Bink : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's
        // directories.
        m_Root = fs::temp_directory_path() / ("bink_test_" + std::to_string(::getpid()));
        fs::create_directories(m_Root / "VIDEOS" / "PAL");
        DVDHostSetRoot(m_Root.string());
        DVDHostSetDriveStatus(DVD_STATE_END);
        MovieHostReset();
        OSHostSetVirtualClock(true);
        OSHostSetTick(0);
    }
    void TearDown() override {
        MovieHostReset();
        // One test leaves the cover open; without this the drive would still report it to whatever
        // runs next in the process.
        DVDHostSetDriveStatus(DVD_STATE_END);
        fs::remove_all(m_Root);
    }
    // The assertion returns from this helper only: after a failed write the failure is recorded,
    // but the calling test carries on to its open.
    void Write(const char* name, const TestMovieSpec& clip) {
        std::string error;
        ASSERT_TRUE(WriteTestMovie((m_Root / name).string(), clip, &error)) << error;
    }
    // Opens with program buffers, as the console's movie player does.
    HBINK OpenWithTextures(const char* name, uint32_t flags = BINKNOFRAMEBUFFERS) {
        // The order matters: the open movie supplies the buffer sizes, the textures are created
        // from them, and only then are there planes to register. The codec keeps a pointer to
        // m_Set's descriptor, so m_Set must stay in place until the movie is closed, and a test
        // can have one such movie open at a time.
        HBINK b = BinkOpen(name, flags);
        if (!b) return nullptr;
        m_Set = BINKTEXTURESET{};
        BinkGetFrameBuffersInfo(b, &m_Set.bink_buffers);
        EXPECT_NE(Create_Bink_textures(&m_Set), 0);
        BinkRegisterFrameBuffers(b, &m_Set.bink_buffers);
        return b;
    }
    // The handle goes first because it still refers to the planes that the second call frees.
    void Close(HBINK b) {
        BinkClose(b);
        Free_Bink_textures(&m_Set);
    }
    // Rows lie BufferPitch bytes apart, which can be more than the picture's width: at a pitch of
    // 16, the pixel (3, 2) is byte 35. The FrameNum used here is the index of a plane set, not the
    // movie's frame number.
    uint8_t LumaAt(const BINKFRAMEBUFFERS& fb, uint32_t x, uint32_t y) {
        const BINKPLANE& p = fb.Frames[fb.FrameNum].YPlane;
        return static_cast<const uint8_t*>(p.Buffer)[y * p.BufferPitch + x];
    }
    static OSTick Period(uint32_t rate) { return OS_TIMER_CLOCK / rate; }

    fs::path m_Root;
    BINKTEXTURESET m_Set{};
};

// The path differs from the written one in case, in its slashes and in the leading separator, yet
// must find the same file. The tone of 0 Hz still counts as a track, hence three.
TEST_F(Bink, OpenReportsTheMovie) {
    TestMovieSpec clip = CountingMovie(12, 30);
    clip.Width = 80;
    clip.Height = 44;
    clip.ToneHz = {440, 880, 0};
    Write("VIDEOS/PAL/Clip.BIK", clip);
    HBINK b = BinkOpen("\\videos\\pal\\CLIP.bik", 0);
    ASSERT_NE(b, nullptr) << BinkGetError();
    EXPECT_EQ(b->Width, 80u);
    EXPECT_EQ(b->Height, 44u);
    EXPECT_EQ(b->Frames, 12u);
    EXPECT_EQ(b->FrameNum, 0u);
    EXPECT_EQ(b->FrameRate / b->FrameRateDiv, 30u);
    EXPECT_EQ(b->NumTracks, 3u);
    EXPECT_EQ(b->ReadError, 0);
    BinkClose(b);
}

TEST_F(Bink, OpenRefusesMissingOutsideAndBrokenFiles) {
    Write("A.BIK", CountingMovie(2));
    fs::path outside = m_Root.parent_path() / ("bink_outside_" + std::to_string(::getpid()) + ".BIK");
    ASSERT_TRUE(WriteTestMovie(outside.string(), CountingMovie(2)));
    FILE* f = fopen((m_Root / "BROKEN.BIK").c_str(), "wb");
    fputs("BIKi not really a movie", f);
    fclose(f);
    for (const char* name : {"/NONE.BIK", "", "/", "/VIDEOS", "/BROKEN.BIK"}) {
        EXPECT_EQ(BinkOpen(name, 0), nullptr) << name;
        EXPECT_STRNE(BinkGetError(), "") << name;
    }
    // This file exists and is a well-formed movie, so the refusal is about the path leaving the
    // disc root.
    std::string escape = "../" + outside.filename().string();
    EXPECT_EQ(BinkOpen(escape.c_str(), 0), nullptr);
    fs::remove(outside);
    HBINK b = BinkOpen("a.bik", 0);
    ASSERT_NE(b, nullptr);
    // A successful open clears the error text that the failed ones left.
    EXPECT_STREQ(BinkGetError(), "");
    BinkClose(b);
}

TEST_F(Bink, FramesDecodeIntoTheRegisteredPlanesInTurn) {
    TestMovieSpec clip = CountingMovie(6);
    // One frame gets two chroma values far apart, so that swapped Cr and Cb planes would be
    // noticed.
    clip.Frames[2] = {81, 240, 16};
    Write("M.BIK", clip);
    HBINK b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FrameBuffers, &m_Set.bink_buffers);
    // Not the index of a plane set, so the first comparison passes; after that, two decodes in a
    // row must not land in the same set.
    uint32_t lastSet = 99;
    for (uint32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(BinkDoFrame(b), 0) << i;
        EXPECT_EQ(b->FrameNum, i + 1);
        const BINKFRAMEBUFFERS& fb = m_Set.bink_buffers;
        EXPECT_NE(fb.FrameNum, lastSet);
        lastSet = fb.FrameNum;
        EXPECT_EQ(LumaAt(fb, 0, 0), clip.Frames[i].Y);
        EXPECT_EQ(LumaAt(fb, 63, 47), clip.Frames[i].Y);
        const BINKFRAMEPLANESET& planes = fb.Frames[fb.FrameNum];
        EXPECT_EQ(static_cast<const uint8_t*>(planes.cRPlane.Buffer)[0], clip.Frames[i].Cr);
        EXPECT_EQ(static_cast<const uint8_t*>(planes.cBPlane.Buffer)[31], clip.Frames[i].Cb);
        BinkNextFrame(b);
    }
    // Advancing after the last frame leaves the number at the total, 6 here.
    EXPECT_EQ(b->FrameNum, b->Frames);
    Close(b);
}

TEST_F(Bink, WithoutProgramBuffersTheCodecUsesItsOwn) {
    Write("M.BIK", CountingMovie(3));
    HBINK b = BinkOpen("/M.BIK", 0);
    ASSERT_NE(b, nullptr);
    // Without BINKNOFRAMEBUFFERS the planes are there as soon as the movie is open; nothing has to
    // be registered.
    ASSERT_NE(b->FrameBuffers, nullptr);
    ASSERT_EQ(BinkDoFrame(b), 0);
    EXPECT_EQ(LumaAt(*b->FrameBuffers, 5, 5), CountingLuma(0));
    BinkClose(b);
}

TEST_F(Bink, AlphaPlaneIsDecodedWhenTheMovieHasOne) {
    TestMovieSpec clip = CountingMovie(2);
    clip.Alpha = true;
    Write("A.BIK", clip);
    HBINK b = OpenWithTextures("/A.BIK");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(m_Set.bink_buffers.Frames[0].APlane.Buffer, nullptr);
    ASSERT_EQ(BinkDoFrame(b), 0);
    const BINKPLANE& a = m_Set.bink_buffers.Frames[m_Set.bink_buffers.FrameNum].APlane;
    // The written alpha is derived from the luma, so the two planes cannot be mistaken for each
    // other: a luma of 100 would give 205.
    EXPECT_EQ(static_cast<const uint8_t*>(a.Buffer)[3], 255 - CountingLuma(0) / 2);
    Close(b);
}

TEST_F(Bink, PacingFollowsTheFrameRateOnTheClock) {
    Write("M.BIK", CountingMovie(4, 25));
    HBINK b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(BinkWait(b), 0);  // the first frame is due at once
    BinkDoFrame(b);
    BinkNextFrame(b);
    EXPECT_NE(BinkWait(b), 0);
    // One tick short of the period the frame must still wait; the next tick makes it due.
    OSHostAdvanceTicks(Period(25) - 1);
    EXPECT_NE(BinkWait(b), 0);
    OSHostAdvanceTicks(1);
    EXPECT_EQ(BinkWait(b), 0);
    // A pause stops the movie's clock.
    BinkDoFrame(b);
    BinkNextFrame(b);
    EXPECT_EQ(BinkPause(b, 1), 1);
    // Ten periods would make the frame long overdue if the clock ran. The pause began just as the
    // wait did, so after resuming a full period is still to go.
    OSHostAdvanceTicks(Period(25) * 10);
    EXPECT_NE(BinkWait(b), 0);
    EXPECT_EQ(BinkPause(b, 0), 0);
    EXPECT_NE(BinkWait(b), 0);
    OSHostAdvanceTicks(Period(25));
    EXPECT_EQ(BinkWait(b), 0);
    Close(b);
}

TEST_F(Bink, AFrameDecodedWhenTheNextIsDueIsSkippedButNeverTwoInARow) {
    Write("M.BIK", CountingMovie(6, 25));
    HBINK b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    BinkDoFrame(b);
    EXPECT_EQ(BinkShouldSkip(b), 0);
    BinkNextFrame(b);
    OSHostAdvanceTicks(Period(25) * 4);  // the caller fell far behind
    BinkDoFrame(b);
    // At four periods the second frame is decoded, while the third was due at two, so it is late
    // enough to skip. The third is late as well, since the fourth was due at three, but it must be
    // shown because the one before it was skipped.
    EXPECT_NE(BinkShouldSkip(b), 0);
    BinkNextFrame(b);
    BinkDoFrame(b);
    EXPECT_EQ(BinkShouldSkip(b), 0);
    Close(b);
}

TEST_F(Bink, GotoDecodesTheAskedFrameNext) {
    Write("M.BIK", CountingMovie(20));
    HBINK b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    // Frame numbers count from 1, so frame 15 carries the luma of index 14. The list jumps
    // forwards, backwards, to the first and to the last frame. The clock never moves here: a jump
    // makes its frame due at once.
    for (uint32_t frame : {15u, 3u, 1u, 20u}) {
        BinkGoto(b, frame, 0);
        EXPECT_EQ(BinkWait(b), 0) << frame;
        ASSERT_EQ(BinkDoFrame(b), 0) << frame;
        EXPECT_EQ(b->FrameNum, frame);
        EXPECT_EQ(LumaAt(m_Set.bink_buffers, 1, 1), CountingLuma(frame - 1)) << frame;
    }
    Close(b);
}

TEST_F(Bink, ReadFailuresRaiseTheReadError) {
    Write("M.BIK", CountingMovie(5));
    HBINK b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(BinkDoFrame(b), 0);
    BinkNextFrame(b);
    MovieHostFailReads(1);
    EXPECT_NE(BinkDoFrame(b), 0);
    EXPECT_EQ(b->ReadError, 1);
    // The failed frame is not counted; the number stays at the one decoded before.
    EXPECT_EQ(b->FrameNum, 1u);
    Close(b);

    b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    // The cover opens only after the movie is open, so it is the decode's read that fails.
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    EXPECT_NE(BinkDoFrame(b), 0);
    EXPECT_EQ(b->ReadError, 1);
    Close(b);
}

// The dominant frequency of a stereo buffer's left channel, from its zero crossings.
double Frequency(const std::vector<int16_t>& s, uint32_t pairs) {
    int crossings = 0;
    for (uint32_t i = 1; i < pairs; ++i) {
        if ((s[(i - 1) * 2] < 0) != (s[i * 2] < 0)) ++crossings;
    }
    // A tone crosses zero twice a cycle, so half the crossings are cycles, and pairs /
    // BINKSOUNDRATE is the time in seconds: 880 crossings in one second give 440 Hz. The count
    // must not be zero.
    return crossings / 2.0 * BINKSOUNDRATE / pairs;
}

// Looks at both channels, so the buffer must hold twice as many samples as pairs.
int Peak(const std::vector<int16_t>& s, uint32_t pairs) {
    int peak = 0;
    for (uint32_t i = 0; i < pairs * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

TEST_F(Bink, TheChosenSoundTrackPlaysAtItsVolume) {
    TestMovieSpec clip = CountingMovie(25);
    clip.ToneHz = {440, 1000};
    Write("S.BIK", clip);
    // The voices cannot read blocks from the host heap, so the sound stays queued in the tracks,
    // where MovieHostReadSound can fetch it.
    BINKAXPARAMS params{[](uint32_t n) { return malloc(n); }, [](void* p) { free(p); }};
    ASSERT_EQ(BinkSetSoundSystem(&BinkOpenAX, reinterpret_cast<uintptr_t>(&params)), 1);
    uint32_t tracks[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    BinkSetSoundTrack(8, tracks);
    HBINK b = OpenWithTextures("/S.BIK", BINKNOFRAMEBUFFERS | BINKSNDTRACK);
    ASSERT_NE(b, nullptr);
    BinkSetVolume(b, 0, 0);
    BinkSetVolume(b, 1, BINKVOLUMEFULL);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(BinkDoFrame(b), 0);
        BinkNextFrame(b);
    }
    std::vector<int16_t> sound(8000 * 2);
    uint32_t got = MovieHostReadSound(b, sound.data(), 4000);
    ASSERT_GE(got, 4000u);
    EXPECT_NEAR(Frequency(sound, got), 1000.0, 20.0);
    EXPECT_NEAR(Peak(sound, got), 8000, 200);
    EXPECT_EQ(sound[0], sound[1]);  // mono tracks play on both sides

    // The volumes change places: the other tone must now be heard, and half volume brings its peak
    // from 8000 down to 4000.
    BinkSetVolume(b, 0, BINKVOLUMEFULL / 2);
    BinkSetVolume(b, 1, 0);
    for (int i = 0; i < 10; ++i) {
        BinkDoFrame(b);
        BinkNextFrame(b);
    }
    got = MovieHostReadSound(b, sound.data(), 4000);
    ASSERT_GE(got, 4000u);
    EXPECT_NEAR(Frequency(sound, got), 440.0, 20.0);
    EXPECT_NEAR(Peak(sound, got), 4000, 150);

    BinkPause(b, 1);
    EXPECT_EQ(MovieHostReadSound(b, sound.data(), 100), 0u);
    Close(b);
}

TEST_F(Bink, WithoutTheTrackListOnlyTrackZeroIsOpened) {
    TestMovieSpec clip = CountingMovie(10);
    clip.ToneHz = {440, 1000};
    Write("S.BIK", clip);
    BINKAXPARAMS params{[](uint32_t n) { return malloc(n); }, [](void* p) { free(p); }};
    BinkSetSoundSystem(&BinkOpenAX, reinterpret_cast<uintptr_t>(&params));
    HBINK b = OpenWithTextures("/S.BIK");
    ASSERT_NE(b, nullptr);
    BinkSetVolume(b, 1, BINKVOLUMEFULL);  // not opened: no effect
    for (int i = 0; i < 8; ++i) {
        BinkDoFrame(b);
        BinkNextFrame(b);
    }
    std::vector<int16_t> sound(4000 * 2);
    uint32_t got = MovieHostReadSound(b, sound.data(), 4000);
    ASSERT_GT(got, 2000u);
    EXPECT_NEAR(Frequency(sound, got), 440.0, 25.0);
    Close(b);

    // No sound system: nothing is decoded.
    MovieHostReset();
    b = OpenWithTextures("/S.BIK");
    ASSERT_NE(b, nullptr);
    BinkDoFrame(b);
    EXPECT_EQ(MovieHostSoundQueued(b), 0u);
    Close(b);
}

// The callbacks are plain function pointers with no context argument, so the counters are static
// and a test has to reset them itself.
struct Counting {
    static inline int Live = 0;
    static inline int Calls = 0;
    static inline bool Fail = false;
    static void* Alloc(uint32_t n) {
        ++Calls;
        // Failure is reported with this marker, not with null; Free must therefore ignore both, or
        // the live count would drift and free() would get a pointer it never handed out.
        if (Fail) return BINK_NO_MEMORY;
        ++Live;
        return malloc(n);
    }
    static void Free(void* p) {
        if (p == nullptr || p == BINK_NO_MEMORY) return;
        --Live;
        free(p);
    }
};

TEST_F(Bink, TheCodecsMemoryGoesThroughTheCallbacks) {
    Write("M.BIK", CountingMovie(3));
    Counting::Live = Counting::Calls = 0;
    Counting::Fail = false;
    BinkSetMemory(&Counting::Alloc, &Counting::Free);
    HBINK b = OpenWithTextures("/M.BIK");
    ASSERT_NE(b, nullptr);
    EXPECT_GE(Counting::Live, 3);  // the handle, its state and the textures
    BinkDoFrame(b);
    Close(b);
    EXPECT_EQ(Counting::Live, 0);

    Counting::Fail = true;
    EXPECT_EQ(BinkOpen("/M.BIK", 0), nullptr);
    EXPECT_STREQ(BinkGetError(), "out of memory");
    BINKTEXTURESET set{};
    // No movie can be opened while allocation fails, so the sizes are filled in by hand.
    set.bink_buffers.TotalFrames = 2;
    set.bink_buffers.YABufferWidth = set.bink_buffers.YABufferHeight = 8;
    EXPECT_EQ(Create_Bink_textures(&set), 0);
    EXPECT_EQ(set.base, nullptr);
    // Fail is still set, so leaving these callbacks installed would make later opens fail.
    BinkSetMemory(nullptr, nullptr);
}

TEST(BinkTextures, StudioRangeConversion) {
    struct Case {
        uint8_t y, cr, cb, r, g, b;
    } cases[] = {
        {16, 128, 128, 0, 0, 0},       {235, 128, 128, 255, 255, 255}, {126, 128, 128, 128, 128, 128},
        {81, 240, 90, 255, 0, 0},      {145, 34, 54, 0, 255, 1},       {41, 110, 240, 0, 0, 255},
        {0, 0, 0, 0, 135, 0},
    };
    // Luma 16 to 235 is stretched to 0 to 255: 126 gives 110 * 255 / 219, about 128. In the last
    // case red and blue fall below zero and are clamped to 0. The tolerance of 1 allows for
    // rounding.
    for (const Case& c : cases) {
        uint8_t rgb[3];
        Bink_YCrCb_to_RGB(c.y, c.cr, c.cb, rgb);
        EXPECT_NEAR(rgb[0], c.r, 1) << int(c.y);
        EXPECT_NEAR(rgb[1], c.g, 1) << int(c.y);
        EXPECT_NEAR(rgb[2], c.b, 1) << int(c.y);
    }
}

TEST(BinkTextures, PlanesArePaddedToTilesAndTintScalesThePicture) {
    BINKTEXTURESET set{};
    set.bink_buffers.TotalFrames = 2;
    set.bink_buffers.YABufferWidth = 10;
    set.bink_buffers.YABufferHeight = 6;
    set.bink_buffers.cRcBBufferWidth = 5;
    set.bink_buffers.cRcBBufferHeight = 3;
    ASSERT_NE(Create_Bink_textures(&set), 0);
    const BINKFRAMEPLANESET& f = set.bink_buffers.Frames[1];
    // Widths are padded to 8 and heights to 4: luma of 10 by 6 takes 16 by 8 bytes, chroma of 5 by
    // 3 takes 8 by 4. The fills below cover the padding too.
    EXPECT_EQ(f.YPlane.BufferPitch, 16u);
    EXPECT_EQ(f.cRPlane.BufferPitch, 8u);
    EXPECT_EQ(f.APlane.Buffer, nullptr);
    EXPECT_EQ(set.draw_token[1], 0x4445);
    // Luma 235 with neutral chroma is white, so the output shows the tint alone.
    memset(f.YPlane.Buffer, 235, 16 * 8);
    memset(f.cRPlane.Buffer, 128, 8 * 4);
    memset(f.cBPlane.Buffer, 128, 8 * 4);
    uint8_t tint[4] = {255, 128, 0, 255};
    std::vector<uint8_t> rgba(10 * 6 * 4);
    Bink_textures_to_RGBA(&set, 1, 10, 6, tint, rgba.data(), 40);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 128);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
    // The green byte of the last pixel, (9, 5), which comes out right only if the plane's pitch of
    // 16 and the output's 40 bytes a row are kept apart.
    EXPECT_EQ(rgba[(5 * 10 + 9) * 4 + 1], 128);
    // The buffer the next decode writes is released by the wait.
    set.bink_buffers.FrameNum = 0;
    // With set 0 current out of two, the next decode goes to set 1, so that is the one the wait
    // must release.
    set.drawing[1] = 1;
    Wait_for_Bink_textures(&set);
    EXPECT_EQ(set.drawing[1], 0);
    Free_Bink_textures(&set);
    EXPECT_EQ(set.base, nullptr);
}

}  // namespace
