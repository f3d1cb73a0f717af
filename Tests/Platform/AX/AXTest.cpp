// The audio stand-in: ADPCM decoding, loops and ends, rate conversion, mixer settings, voice
// stealing, the null sink's clock and WAV capture.
#include "Platform/AX/AX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AX/AXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/Mem2Arena.h"
#include "Tests/Support/TempDir.h"

namespace {

// Guards g_Out, because the output hook appends to it while a frame is rendered and the tests read
// and clear it from their own thread.
std::mutex g_OutLock;
std::vector<int16_t> g_Out;  // interleaved stereo of every rendered frame

// The hook is handed a count of stereo pairs, so a call with 96 frames appends 192 values.
void Collect(const int16_t* stereo, uint32_t frames, void*) {
    std::lock_guard<std::mutex> l(g_OutLock);
    g_Out.insert(g_Out.end(), stereo, stereo + frames * 2);
}

// Takes every second value, starting at 0 for left and 1 for right. It returns a copy made under
// the lock, so the tests can measure it without holding the lock.
std::vector<int16_t> Channel(int which) {
    std::lock_guard<std::mutex> l(g_OutLock);
    std::vector<int16_t> c;
    for (size_t i = which; i < g_Out.size(); i += 2) c.push_back(g_Out[i]);
    return c;
}

// Root mean square over [from, to). The divisor is to - from even when v ends earlier, so absent
// samples count as silence, and from must be below to. A sine of amplitude 10,000 over whole
// periods gives about 7,071.
double Rms(const std::vector<int16_t>& v, size_t from, size_t to) {
    double s = 0;
    for (size_t i = from; i < to && i < v.size(); ++i) s += double(v[i]) * v[i];
    return std::sqrt(s / double(to - from));
}

// Holds the virtual clock still, so that the null sink renders just the frames a test asks for and
// sample positions in g_Out are exact. Play builds a complete voice from an encoded sound; a test
// then runs frames and examines the collected output.
class AXTest : public ::testing::Test {
protected:
    void SetUp() override {
        OSHostSetVirtualClock(true);
        OSHostSetTick(0);
        AXHostReset();
        {
            std::lock_guard<std::mutex> l(g_OutLock);
            g_Out.clear();
        }
        // The hook is attached after g_Out is emptied and before AXInit, so the capture starts at
        // the first frame of this test.
        AXHostSetOutputHook(Collect, nullptr);
        AXInit();
    }
    void TearDown() override { AXHostReset(); }

    // A voice playing the sound from the bank, hard left at unity unless told otherwise.
    AXVPB* Play(const DspAdpcmSound& s, uint32_t srcType = AX_SRC_TYPE_NONE, float ratio = 1.0f, int pan = 0) {
        // Voice addresses count nibbles, not bytes, hence the conversion of the placed address.
        // Each ADPCM frame is 16 nibbles: a 2-nibble header and 14 samples. Playback therefore
        // starts at base + 2, and the end address is that of the last sample itself, not one past
        // it.
        const uint32_t at = m_Bank.Place(s.data.data(), s.data.size());
        const uint32_t base = AXNibbleAddress(at);
        AXVPB* v = AXAcquireVoice(30, nullptr, 0);
        if (!v) return nullptr;
        const uint32_t loop = base + DspNibbleOfSample(s.loopStart), end = base + DspNibbleOfSample(s.sampleCount - 1),
                       cur = base + 2;
        // Each 32-bit nibble address is passed as two 16-bit halves, high half first, in the order
        // loop, end, current.
        AXPBADDR addr{uint16_t(s.loop), AX_PB_FORMAT_ADPCM, uint16_t(loop >> 16), uint16_t(loop),
                      uint16_t(end >> 16),  uint16_t(end),      uint16_t(cur >> 16),  uint16_t(cur)};
        AXSetVoiceAddr(v, &addr);
        AXPBADPCM adpcm{};
        // The encoder's flat list of 16 coefficients becomes eight pairs: entries 2i and 2i + 1
        // belong to predictor i.
        for (int i = 0; i < 8; ++i) {
            adpcm.a[i][0] = uint16_t(s.coefficients[2 * i]);
            adpcm.a[i][1] = uint16_t(s.coefficients[2 * i + 1]);
        }
        adpcm.pred_scale = s.predScale;
        AXSetVoiceAdpcm(v, &adpcm);
        AXSetVoiceSrcType(v, srcType);
        AXSetVoiceSrcRatio(v, ratio);
        MIXInitChannel(v, 8, 0, -904, -904, -904, pan, 127, 0);
        // The voice is started last, once its address, coefficients, rate and mix are set, so that
        // no frame is rendered from a half-prepared voice.
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        return v;
    }
    // Holds the sample data the voices read. As a member it outlives TearDown, whose reset comes
    // before the data goes away.
    Mem2Arena m_Bank;
};

// 40 mixer frames of 96 samples give 3,840, enough for all 2,800 of the tone. The voice is panned
// hard left, so the right channel has to be exactly zero.
TEST_F(AXTest, DecodesOurEncodingOfAToneWithinASmallError) {
    const std::vector<int16_t> tone = DspTone(1000.0, 12000.0, 32000, 2800);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size());
    ASSERT_NE(Play(s), nullptr);
    AXHostRunFrames(40);
    const std::vector<int16_t> left = Channel(0), right = Channel(1);
    ASSERT_GE(left.size(), tone.size());
    double worst = 0;
    // The first frame starts from silence and its history of zeros; the others follow the tone.
    double onset = 0;
    for (size_t i = 0; i < 14; ++i) onset = std::max(onset, std::fabs(double(left[i]) - tone[i]));
    for (size_t i = 14; i < tone.size(); ++i) worst = std::max(worst, std::fabs(double(left[i]) - tone[i]));
    // The first 14 samples, one ADPCM frame, may be off by 360; after that the limit is 120.
    EXPECT_LT(onset, 12000.0 * 0.03);
    EXPECT_LT(worst, 12000.0 * 0.01);
    EXPECT_EQ(Rms(right, 0, tone.size()), 0.0);
}

// The voice must still run after 192 of its 300 samples and have stopped by 480. The last hundred
// samples are checked for sound, so stopping early fails as well as running on.
TEST_F(AXTest, StopsAfterTheEndAddressAndPublishesIt) {
    const std::vector<int16_t> tone = DspTone(500.0, 8000.0, 32000, 300);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size());
    AXVPB* v = Play(s);
    ASSERT_NE(v, nullptr);
    AXHostRunFrames(2);  // 192 samples
    EXPECT_EQ(v->state.load(), AX_PB_STATE_RUN);
    AXHostRunFrames(3);
    EXPECT_EQ(v->state.load(), AX_PB_STATE_STOP);
    // A stopped voice keeps the address of its last sample. Taking away the offset of sample 299
    // must therefore lead back to the start of the data.
    const uint32_t base = v->currentAddress.load() - DspNibbleOfSample(299);
    EXPECT_EQ(base % 32, 0u);  // the end address, relative to the 32-byte aligned data
    const std::vector<int16_t> left = Channel(0);
    EXPECT_GT(Rms(left, 200, 300), 1000.0);
    EXPECT_EQ(Rms(left, 300, left.size()), 0.0);
}

TEST_F(AXTest, LoopsBackToTheLoopStart) {
    // 1 kHz at 32 kHz: 32 samples a period; 2,240 samples are 70 periods and 160 frames. The loop
    // starts at a frame and a period (224), so the history at the end matches the loop's.
    const std::vector<int16_t> tone = DspTone(1000.0, 10000.0, 32000, 2240);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size(), true, 224);
    AXVPB* v = Play(s);
    ASSERT_NE(v, nullptr);
    AXHostRunFrames(70);  // 6,720 samples: three times round
    EXPECT_EQ(v->state.load(), AX_PB_STATE_RUN);
    const std::vector<int16_t> left = Channel(0);
    double worst = 0;
    for (size_t i = 2240; i < 6720; ++i) {
        // Maps an output position to the tone sample due there. The loop is 2,016 samples long, so
        // output 2,240 is sample 224, output 4,255 is sample 2,239 and output 4,256 is sample 224
        // again.
        const size_t in = 224 + (i - 2240) % (2240 - 224);
        worst = std::max(worst, std::fabs(double(left[i]) - tone[in]));
    }
    EXPECT_LT(worst, 10000.0 * 0.03);
}

// A stream voice must restart its loop with the decoder history the caller supplied. The sound
// loops to sample 0, so output 2,240 would be near tone[0] with a fitting history; the false one
// has to push it more than 2,000 away.
TEST_F(AXTest, StreamVoicesTakeTheirLoopContextFromTheCaller) {
    const std::vector<int16_t> tone = DspTone(1000.0, 10000.0, 32000, 2240);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size(), true, 0);
    AXVPB* v = Play(s);
    ASSERT_NE(v, nullptr);
    AXSetVoiceType(v, AX_PB_TYPE_STREAM);
    // A loop history far from the truth: the first samples after the loop show it.
    AXPBADPCMLOOP loop{s.predScale, uint16_t(int16_t(20000)), uint16_t(int16_t(20000))};
    AXSetVoiceAdpcmLoop(v, &loop);
    AXHostRunFrames(30);
    const std::vector<int16_t> left = Channel(0);
    EXPECT_GT(std::fabs(double(left[2240]) - tone[0]), 2000.0);
}

// The ratio is input samples consumed per output sample. At 0.5, 20 frames of 96 consume 960
// samples; at 2.0 they consume 3,840. All cases stay well inside the 14,000 samples, so no voice
// reaches its end.
TEST_F(AXTest, RateRatioMovesThroughTheSamplesAtThatSpeed) {
    const std::vector<int16_t> tone = DspTone(250.0, 10000.0, 32000, 14000);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size());
    struct Case {
        float ratio;
        uint32_t frames;
    };
    for (Case c : {Case{0.5f, 20}, Case{1.0f, 20}, Case{2.0f, 20}, Case{1.5f, 10}}) {
        AXVPB* v = Play(s, AX_SRC_TYPE_LINEAR, c.ratio);
        ASSERT_NE(v, nullptr);
        // Play starts at base + 2, so subtracting 2 gives the base that DspNibbleOfSample counts
        // from.
        const uint32_t start = v->currentAddress.load() - 2;
        AXHostRunFrames(c.frames);
        const double played = c.ratio * c.frames * AX_FRAME_SAMPLES;  // input samples
        const uint32_t expected = start + DspNibbleOfSample(uint32_t(played));
        // The tolerance is in nibbles: crossing a frame header alone moves the address by two more
        // than the samples played.
        EXPECT_NEAR(double(v->currentAddress.load()), double(expected), 3.0) << c.ratio;
        AXSetVoiceState(v, AX_PB_STATE_STOP);
        AXFreeVoice(v);
    }
}

TEST_F(AXTest, LinearConversionAtHalfRateInterpolates) {
    const std::vector<int16_t> tone = DspTone(100.0, 10000.0, 32000, 1400);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size());
    ASSERT_NE(Play(s, AX_SRC_TYPE_LINEAR, 0.5f), nullptr);
    AXHostRunFrames(20);
    const std::vector<int16_t> left = Channel(0);
    // The converter runs two input samples behind (its two history samples): output 2k is input
    // k - 2 and output 2k + 1 the midpoint towards input k - 1.
    for (size_t k = 2; k < 900; ++k) {
        EXPECT_NEAR(left[2 * k], tone[k - 2], 150.0) << k;
        EXPECT_NEAR(left[2 * k + 1], (tone[k - 2] + tone[k - 1]) / 2.0, 150.0) << k;
    }
}

TEST_F(AXTest, PanSpanAndAttenuationSetTheChannelLevels) {
    const std::vector<int16_t> tone = DspTone(1000.0, 10000.0, 32000, 2240);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size(), true, 0);
    // The level of the unattenuated tone, amplitude over the square root of two, so the measured
    // levels become plain ratios.
    const double full = 10000.0 / std::sqrt(2.0);
    struct Case {
        uint32_t mode;
        int input, pan, span;
        bool mute;
        double left, right;  // expected levels relative to the tone
    };
    // Input is in tenths of a decibel: -60 is -6 dB, or 10^(-6/20) = 0.501, and -904 is silent.
    // Pan follows a quarter circle, so 64 gives about 0.70 left and 0.71 right. Span changes
    // nothing in the stereo rows, while in DPL2 mode span 0 lowers the left level to 0.7071.
    const Case cases[] = {
        {AX_MODE_STEREO, 0, 0, 127, false, 1.0, 0.0},
        {AX_MODE_STEREO, 0, 127, 127, false, 0.0, 1.0},
        {AX_MODE_STEREO, 0, 64, 127, false, std::cos(64 / 127.0 * M_PI / 2), std::sin(64 / 127.0 * M_PI / 2)},
        {AX_MODE_STEREO, -60, 0, 127, false, 0.501, 0.0},
        {AX_MODE_STEREO, -904, 0, 127, false, 0.0, 0.0},
        {AX_MODE_STEREO, 0, 0, 127, true, 0.0, 0.0},
        {AX_MODE_STEREO, 0, 0, 0, false, 1.0, 0.0},
        {AX_MODE_DPL2, 0, 0, 0, false, 0.7071, 0.0},
        {AX_MODE_DPL2, 0, 0, 127, false, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        AXSetMode(c.mode);
        AXVPB* v = Play(s);
        ASSERT_NE(v, nullptr);
        MIXSetInput(v, c.input);
        MIXSetPan(v, c.pan);
        MIXSetSPan(v, c.span);
        if (c.mute) MIXMute(v);
        // The setters above only take effect here, so this has to come before the frames that are
        // measured.
        MIXUpdateSettings();
        {
            std::lock_guard<std::mutex> l(g_OutLock);
            g_Out.clear();
        }
        AXHostRunFrames(10);
        const std::vector<int16_t> left = Channel(0), right = Channel(1);
        // Leaves out the first mixer frame and measures 864 samples, which are 27 whole periods of
        // the tone, so the level does not depend on the phase.
        EXPECT_NEAR(Rms(left, 96, 960) / full, c.left, 0.02) << c.input << " " << c.pan << " " << c.span;
        EXPECT_NEAR(Rms(right, 96, 960) / full, c.right, 0.02) << c.input << " " << c.pan << " " << c.span;
        MIXReleaseChannel(v);
        AXFreeVoice(v);
    }
}

// The new input level must leave the first two frames at full strength and silence the next two
// completely. The exact zero also means that the change starts with the first sample after the
// update, with no ramp.
TEST_F(AXTest, MixerSettingsWaitForTheUpdate) {
    const std::vector<int16_t> tone = DspTone(1000.0, 10000.0, 32000, 2240);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size(), true, 0);
    AXVPB* v = Play(s);
    ASSERT_NE(v, nullptr);
    MIXSetInput(v, -904);
    AXHostRunFrames(2);
    EXPECT_GT(Rms(Channel(0), 0, 192), 5000.0);
    MIXUpdateSettings();
    AXHostRunFrames(2);
    EXPECT_EQ(Rms(Channel(0), 192, 384), 0.0);
}

// 0x8000 stands for full volume here, so 0x4000 must halve the level. Setting 0 silences the very
// next frame, from sample 384 on.
TEST_F(AXTest, MasterVolumeScalesTheOutput) {
    const std::vector<int16_t> tone = DspTone(1000.0, 10000.0, 32000, 2240);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size(), true, 0);
    ASSERT_NE(Play(s), nullptr);
    AXSetMasterVolume(0x4000);
    AXHostRunFrames(4);
    AXSetMasterVolume(0);
    AXHostRunFrames(2);
    const std::vector<int16_t> left = Channel(0);
    EXPECT_NEAR(Rms(left, 0, 384) / (10000.0 / std::sqrt(2.0)), 0.5, 0.02);
    EXPECT_EQ(Rms(left, 384, 576), 0.0);
}

// The address block is built by hand because Play puts its sound in m_Bank. The loop flag is 0, so
// the loop address merely repeats the current one.
TEST_F(AXTest, AnAddressOutsideTheSecondBankStopsTheVoice) {
    AXVPB* v = AXAcquireVoice(30, nullptr, 0);
    ASSERT_NE(v, nullptr);
    const uint32_t cur = AXNibbleAddress(OS_MEM1_BASE + 0x1000) + 2;  // the first bank
    AXPBADDR addr{0, 0, uint16_t(cur >> 16), uint16_t(cur), uint16_t((cur + 100) >> 16), uint16_t(cur + 100),
                  uint16_t(cur >> 16), uint16_t(cur)};
    AXSetVoiceAddr(v, &addr);
    MIXInitChannel(v, 8, 0, -904, -904, -904, 64, 127, 0);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    AXHostRunFrames(1);
    EXPECT_EQ(v->state.load(), AX_PB_STATE_STOP);
    EXPECT_EQ(Rms(Channel(0), 0, 96), 0.0);
}

AXVPB* g_Dropped;
std::thread::id g_DropThread;
// Frees the voice from inside the drop callback. AXAcquireVoice must cope with that and still hand
// the same voice to the new owner.
void OnDrop(void* voice) {
    g_Dropped = static_cast<AXVPB*>(voice);
    g_DropThread = std::this_thread::get_id();
    AXFreeVoice(g_Dropped);
}

TEST_F(AXTest, AcquireStealsTheLowestPriorityVoiceAndCallsItsOwnerHere) {
    AXQuit();
    // The count is changed between AXQuit and AXInit. With three voices, the fourth request
    // already has to steal.
    AXHostSetVoiceCount(3);
    AXInit();
    g_Dropped = nullptr;
    AXVPB* a = AXAcquireVoice(30, OnDrop, 1);
    AXVPB* b = AXAcquireVoice(20, OnDrop, 2);
    AXVPB* c = AXAcquireVoice(20, OnDrop, 3);
    ASSERT_TRUE(a && b && c);
    // Equal priority is not enough to steal: the owner must be strictly below the request.
    EXPECT_EQ(AXAcquireVoice(20, OnDrop, 4), nullptr);  // nothing below 20
    EXPECT_EQ(g_Dropped, nullptr);
    AXVPB* d = AXAcquireVoice(30, OnDrop, 5);
    EXPECT_EQ(d, b);  // the lower of the two at 20
    EXPECT_EQ(g_Dropped, b);
    EXPECT_EQ(g_DropThread, std::this_thread::get_id());
    // The stolen voice must carry the new owner's context and priority, not those it had as b.
    EXPECT_EQ(d->userContext, 5u);
    EXPECT_EQ(d->priority, 30u);
    // Priority 31 voices are never taken away.
    AXSetVoicePriority(a, 31);
    AXSetVoicePriority(c, 31);
    AXSetVoicePriority(d, 31);
    EXPECT_EQ(AXAcquireVoice(31, OnDrop, 6), nullptr);
}

// Atomic because OnFrame writes them on the mixer thread while the test reads them. g_MainThread
// is a plain variable, which works because it is set before the callback is registered.
std::atomic<int> g_FrameCalls;
std::atomic<bool> g_CallOnOtherThread;
std::thread::id g_MainThread;
// Calling MIXUpdateSettings from here also checks that a frame callback may use the mixer without
// blocking it.
void OnFrame() {
    ++g_FrameCalls;
    if (std::this_thread::get_id() != g_MainThread) g_CallOnOtherThread = true;
    MIXUpdateSettings();
}

TEST_F(AXTest, FrameCallbackRunsOnTheMixerThreadEveryFrame) {
    g_FrameCalls = 0;
    g_CallOnOtherThread = false;
    g_MainThread = std::this_thread::get_id();
    AXRegisterCallback(OnFrame);
    AXHostRunFrames(7);
    EXPECT_EQ(g_FrameCalls.load(), 7);
    EXPECT_TRUE(g_CallOnOtherThread.load());
    AXRegisterCallback(nullptr);
}

// Each step of 1/60 s owes 5.55 frames. The fractions have to carry over between calls: rounding
// each step down would give 300 instead of 333.
TEST_F(AXTest, NullSinkRendersWhatTheVirtualClockOwes) {
    for (int i = 0; i < 60; ++i) {
        OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
        AXHostSync();
    }
    EXPECT_EQ(AXHostGetFrameCount(), 333u);  // one second: 32,000 / 96 frames, rounded down
    OSHostSetTick(0);  // a jump back: nothing rendered
    AXHostSync();
    EXPECT_EQ(AXHostGetFrameCount(), 333u);
    // The clock must be followed from its new position: 1/60 s after the jump owes five whole
    // frames, 333 + 5 = 338. Measured against the old position, nothing would be due yet.
    OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
    AXHostSync();
    EXPECT_EQ(AXHostGetFrameCount(), 338u);
}

// Reads in binary so the bytes stay as written. A file that cannot be opened gives an empty
// string, which the size check then catches.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST_F(AXTest, WavCaptureOfTheSameRunIsTheSameFile) {
    TempDir temp;
    const std::string dir = temp.Path();
    // Set once, before the loop, so the directory has to survive the AXHostReset at the start of
    // each run.
    AXHostSetCaptureDir(dir.c_str());
    // A capture name must be a plain file name; anything with a directory part is refused.
    EXPECT_FALSE(AXHostStartCapture("../escape.wav"));
    EXPECT_FALSE(AXHostStartCapture("sub/dir.wav"));
    const std::vector<int16_t> tone = DspTone(440.0, 9000.0, 32000, 5000);
    DspAdpcmSound s = DspAdpcmEncode(tone.data(), tone.size());
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
        // Both runs begin from a reset mixer and tick 0, otherwise a leftover fraction of a frame
        // could shift the sound.
        AXHostReset();
        OSHostSetTick(0);
        AXInit();
        const std::string name = "axrun" + std::to_string(run) + ".wav";
        ASSERT_TRUE(AXHostStartCapture(name.c_str()));
        for (int frame = 0; frame < 20; ++frame) {
            if (frame == 3) Play(s, AX_SRC_TYPE_LINEAR, 0.9f, 40);
            OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
            AXHostSync();
        }
        // Shut down before reading, so that the capture is complete on disk.
        AXQuit();
        files[run] = ReadFile(dir + "/" + name);
        std::remove((dir + "/" + name).c_str());
    }
    // 20/60 s is 10,666 samples, or 111 whole frames of 96. With 4 bytes per stereo pair and the
    // 44-byte header, the file has 42,668 bytes.
    ASSERT_EQ(files[0].size(), 44u + 111u * 96u * 4u);  // 20 frames of 1/60 s: 111 audio frames
    EXPECT_EQ(files[0].substr(0, 4), "RIFF");
    EXPECT_EQ(files[0].substr(36, 4), "data");
    EXPECT_EQ(files[0], files[1]);
}

}  // namespace

TEST_F(AXTest, Pcm16VoicesPlayTheirBigEndianSamplesAndLoop) {
    // 100 samples of a ramp, looping from sample 40, hard left at unity.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 100; ++i) {
        // The high byte goes first: -15000 is 0xC568, stored as C5 68. Steps of 300 against a
        // tolerance of 1 make a shift by a single sample visible.
        const int16_t s = int16_t(i * 300 - 15000);
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
        bytes.push_back(uint8_t(s));
    }
    const uint32_t at = m_Bank.Place(bytes.data(), bytes.size());
    ASSERT_NE(at, 0u);
    // PCM16 addresses count whole samples, so there is no header to skip: the loop is sample 40
    // and the end is sample 99, the last one played.
    const uint32_t base = AXSample16Address(at), loop = base + 40, end = base + 99;
    AXVPB* v = AXAcquireVoice(30, nullptr, 0);
    ASSERT_NE(v, nullptr);
    AXPBADDR addr{1, AX_PB_FORMAT_PCM16, uint16_t(loop >> 16), uint16_t(loop), uint16_t(end >> 16), uint16_t(end),
                  uint16_t(base >> 16), uint16_t(base)};
    AXSetVoiceAddr(v, &addr);
    MIXInitChannel(v, 8, 0, -904, -904, -904, 0, 127, 0);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    AXHostRunFrames(3);  // 288 samples: the ramp, then the loop three times round and more
    const std::vector<int16_t> left = Channel(0);
    ASSERT_GE(left.size(), 288u);
    for (size_t i = 0; i < 288; ++i) {
        // The loop is 60 samples long: output 99 is sample 99, output 100 is sample 40 and output
        // 160 is sample 40 again.
        const size_t in = i < 100 ? i : 40 + (i - 100) % 60;
        ASSERT_NEAR(left[i], double(in) * 300.0 - 15000.0, 1.0) << i;
    }
    EXPECT_EQ(v->state.load(), AX_PB_STATE_RUN);
    // Without the loop the voice ends after its last sample.
    AXSetVoiceLoop(v, 0);
    // The voice stands at sample 48 after 288 outputs, leaving 52 to play, so two frames of 96 are
    // more than enough to reach the end.
    AXHostRunFrames(2);
    EXPECT_EQ(v->state.load(), AX_PB_STATE_STOP);
    EXPECT_EQ(v->currentAddress.load(), end);
}
