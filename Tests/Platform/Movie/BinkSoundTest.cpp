// The codec stand-in's sound through AX: the chosen track plays on a voice pair from the second
// bank, at its volume, silent while paused, from the new place after a seek, and ends with the movie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/Bink.h"
#include "Platform/Movie/BinkTextures.h"
#include "Platform/Movie/MovieHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/MovieWriter.h"

namespace {

namespace fs = std::filesystem;

std::mutex g_Lock;
std::vector<int16_t> g_Out;  // interleaved stereo of every rendered audio frame

void Collect(const int16_t* stereo, uint32_t frames, void*) {
    std::lock_guard<std::mutex> l(g_Lock);
    g_Out.insert(g_Out.end(), stereo, stereo + frames * 2);
}

// The second bank's arena, handed out upwards (freed blocks are not reused).
uint8_t* g_Next = nullptr;
void* Mem2Alloc(uint32_t n) {
    if (!g_Next) g_Next = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    uint8_t* p = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(g_Next) + 31) & ~uintptr_t(31));
    if (p + n > static_cast<uint8_t*>(OSGetMEM2ArenaHi())) return nullptr;
    g_Next = p + n;
    return p;
}
void Mem2Free(void*) {}

// The power of one frequency in samples [from, to) of a channel (Goertzel), as an amplitude.
double Amplitude(const std::vector<int16_t>& stereo, int channel, double hz, size_t from, size_t to) {
    const double w = 2.0 * M_PI * hz / 32000.0, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = stereo[i * 2 + channel] + c * s1 - s2;
        s2 = s1, s1 = s;
    }
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / double(to - from);
}

class BinkSound : public ::testing::Test {
protected:
    void SetUp() override {
        m_Root = fs::temp_directory_path() / ("bink_sound_test_" + std::to_string(::getpid()));
        fs::create_directories(m_Root);
        DVDHostSetRoot(m_Root.string());
        MovieHostReset();
        OSHostSetVirtualClock(true);
        OSHostSetTick(0);
        AXHostReset();
        {
            std::lock_guard<std::mutex> l(g_Lock);
            g_Out.clear();
        }
        AXHostSetOutputHook(Collect, nullptr);
        AXInit();
        g_Next = nullptr;
        ASSERT_EQ(BinkSetSoundSystem(&BinkOpenAX, reinterpret_cast<uintptr_t>(&m_Params)), 1);
        TestMovieSpec clip = CountingMovie(50);  // 2 s at 25 frames a second
        clip.ToneHz = {440, 1000};
        std::string error;
        ASSERT_TRUE(WriteTestMovie((m_Root / "S.BIK").string(), clip, &error)) << error;
        const uint32_t tracks[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        BinkSetSoundTrack(8, tracks);
        m_Bink = BinkOpen("/S.BIK", BINKNOFRAMEBUFFERS | BINKSNDTRACK);
        ASSERT_NE(m_Bink, nullptr) << BinkGetError();
        BinkGetFrameBuffersInfo(m_Bink, &m_Set.bink_buffers);
        ASSERT_NE(Create_Bink_textures(&m_Set), 0);
        BinkRegisterFrameBuffers(m_Bink, &m_Set.bink_buffers);
        BinkSetVolume(m_Bink, 0, BINKVOLUMEFULL);
        BinkSetVolume(m_Bink, 1, 0);
    }
    void TearDown() override {
        if (m_Bink) BinkClose(m_Bink);
        Free_Bink_textures(&m_Set);
        AXHostReset();
        AXQuit();
        MovieHostReset();
        fs::remove_all(m_Root);
    }
    // Program frames at 60 a second, as the movie's update runs them; answers the sample pairs
    // rendered so far.
    size_t Frames(int n) {
        for (int i = 0; i < n; ++i) {
            OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
            if (!BinkWait(m_Bink)) {
                BinkDoFrame(m_Bink);
                BinkNextFrame(m_Bink);
            }
        }
        AXHostSync();
        return Rendered();
    }
    size_t Rendered() {
        std::lock_guard<std::mutex> l(g_Lock);
        return g_Out.size() / 2;
    }
    std::vector<int16_t> Out() {
        std::lock_guard<std::mutex> l(g_Lock);
        return g_Out;
    }

    fs::path m_Root;
    BINKAXPARAMS m_Params{&Mem2Alloc, &Mem2Free};
    HBINK m_Bink = nullptr;
    BINKTEXTURESET m_Set{};
};

TEST_F(BinkSound, TheChosenTrackPlaysOnBothSidesOfTheMix) {
    const size_t end = Frames(60);  // one second
    ASSERT_GE(end, 30000u);
    const std::vector<int16_t> out = Out();
    // After the first frames' lead: the 440 Hz track at full volume (its amplitude is 8,000), on
    // both voices, and nothing of the silenced track.
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_NEAR(Amplitude(out, side, 440.0, 8000, 24000), 8000.0, 400.0);
        EXPECT_LT(Amplitude(out, side, 1000.0, 8000, 24000), 100.0);
    }
}

TEST_F(BinkSound, VolumePauseAndTheEnd) {
    Frames(20);
    BinkSetVolume(m_Bink, 0, BINKVOLUMEFULL / 2);
    size_t from = Frames(10);  // what was queued at full volume plays first
    size_t to = Frames(20);
    std::vector<int16_t> out = Out();
    EXPECT_NEAR(Amplitude(out, 0, 440.0, from, to), 4000.0, 300.0);

    BinkPause(m_Bink, 1);
    from = Frames(10);
    to = Frames(20);
    out = Out();
    EXPECT_LT(Amplitude(out, 0, 440.0, from, to), 50.0);
    BinkPause(m_Bink, 0);
    from = Frames(5);
    to = Frames(20);
    out = Out();
    EXPECT_NEAR(Amplitude(out, 0, 440.0, from, to), 4000.0, 300.0);

    // Closed: the voices stop and are given back (every voice can be taken again).
    BinkClose(m_Bink);
    m_Bink = nullptr;
    AXHostRunFrames(2);
    from = Rendered();
    AXHostRunFrames(100);
    out = Out();
    EXPECT_LT(Amplitude(out, 0, 440.0, from, out.size() / 2), 1.0);
    std::vector<AXVPB*> voices;
    while (AXVPB* v = AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0)) voices.push_back(v);
    EXPECT_EQ(voices.size(), AX_MAX_VOICES);
    for (AXVPB* v : voices) AXFreeVoice(v);
}

TEST_F(BinkSound, AJumpRestartsTheVoicesWithTheNewPlace) {
    Frames(20);
    BinkGoto(m_Bink, 30, 0);
    // The voices stop at once; the next decode refills them from frame 30 on.
    const size_t from = Frames(10);
    const size_t to = Frames(15);
    const std::vector<int16_t> out = Out();
    EXPECT_NEAR(Amplitude(out, 0, 440.0, from, to), 8000.0, 400.0);
    EXPECT_GE(m_Bink->FrameNum, 30u);
}

TEST_F(BinkSound, WithoutSecondBankMemoryTheSoundWaitsForTheHost) {
    BinkClose(m_Bink);
    // Buffers of the host heap cannot be read by the voices: the sound stays in the tracks.
    BINKAXPARAMS host{[](uint32_t n) { return malloc(n); }, [](void* p) { free(p); }};
    BinkSetSoundSystem(&BinkOpenAX, reinterpret_cast<uintptr_t>(&host));
    m_Bink = BinkOpen("/S.BIK", BINKNOFRAMEBUFFERS | BINKSNDTRACK);
    ASSERT_NE(m_Bink, nullptr);
    BinkRegisterFrameBuffers(m_Bink, &m_Set.bink_buffers);
    const size_t end = Frames(30);
    std::vector<int16_t> out = Out();
    EXPECT_LT(Amplitude(out, 0, 440.0, 0, end), 1.0);
    EXPECT_GT(MovieHostSoundQueued(m_Bink), 8000u);
}

}  // namespace
