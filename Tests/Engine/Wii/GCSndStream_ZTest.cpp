// The streamed voice on the audio stand-in and a stream manager driven without its thread: the
// priming of the ring, the stereo interleave, loops inside a half, markers, transitions and the end.
#include "Engine/Wii/GCSndStream_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Platform/AX/AXHost.h"
#include "Platform/OS/OS.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Support/StreamSoundWriter.h"
#include "Tests/Support/TempDisc.h"

namespace {

// Feeds one stream from a file on a temporary disc and checks the bytes that reach its 65,536-byte
// ring and audio memory, along with the voice's address. The tests give the stream its voice
// first, then its file range, flags, markers and transitions, and open the file last, because the
// open completion fills both 32,768-byte halves from whatever is set by then. No reading thread
// runs: Pump makes its passes by hand, in step with the test.
class GCSndStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        AXHostReset();
        AXInit();
        gData.StreamMgr = &m_Streams;
    }
    void TearDown() override {
        // The stream closes while its voice and the audio library still exist. The global pointer
        // has to be cleared as well, since it names a member of this fixture.
        m_Stream.Close(true);
        if (m_Voice) AXFreeVoice(m_Voice);
        AXQuit();
        AXHostReset();
        gData.StreamMgr = nullptr;
        ResetProgramState();
    }
    // One pass of the reading thread and the frame's step.
    void Pump() {
        // One round is not enough: a completed open issues reads, which need further passes to
        // complete.
        for (int i = 0; i < 16; ++i) {
            m_Streams.Thread();
            m_Streams.Heartbeat();
        }
    }
    void OpenFile(const std::vector<u8>& bytes) {
        m_Disc.Write("disc/Data/S.BIN", std::string(bytes.begin(), bytes.end()));
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(m_Streams.Open("DB:>Data>S.BIN", &m_Stream, nullptr, 0, -1));
        Pump();
    }
    static SndDatas_Z Datas(const s16* coefficients, u16 predScale) {
        SndDatas_Z d = {};
        // Sixteen coefficients become eight pairs, so number 5 goes to a[2][1]. The cast keeps the
        // bits of negative ones.
        for (int i = 0; i < 16; ++i) d.Adpcm.a[i / 2][i % 2] = static_cast<u16>(coefficients[i]);
        d.Adpcm.pred_scale = predScale;
        return d;
    }
    const u8* Bank() { return static_cast<const u8*>(OSConsoleToAddr(m_Host.GetBlockAddress(m_Stream.GetAudioBlock()))); }
    // Voice addresses count nibbles, two to a byte, so the tests double this value and add 2 to
    // step over the first frame's header byte.
    u32 BlockByte() { return AXNibbleAddress(m_Host.GetBlockAddress(m_Stream.GetAudioBlock())) / 2; }

    StreamManager_Z m_Streams;
    SoundHostDouble m_Host;
    TempDisc m_Disc;
    GCSndStream_Z m_Stream;
    AXVPB* m_Voice = nullptr;
};

TEST_F(GCSndStreamTest, AShortMonoLineFillsOneHalfThenSilenceAndEndsAtItsData) {
    const DspAdpcmSound s = DspAdpcmEncode(DspTone(500.0, 9000.0, 32000, 20000).data(), 20000);
    // 0xEE differs from the zeros that pad the ring, so a byte taken from beyond the line would
    // fail the silence check below.
    std::vector<u8> file(100 + s.data.size() + 40000, 0xEE);  // what follows the line is never read
    std::memcpy(file.data() + 100, s.data.data(), s.data.size());
    m_Voice = AXAcquireVoice(31, nullptr, 0);
    const SndDatas_Z d = Datas(s.coefficients, s.predScale);
    // A null second record makes the stream mono; the stereo test passes one for each channel.
    ASSERT_TRUE(m_Stream.SetVpb(m_Voice, &d, nullptr));
    m_Stream.Setup("LINE", Name_Z::GetID(".SGC", 0), 1.0f, 32000.0f, 100, u32(s.data.size()));
    EXPECT_TRUE(m_Stream.Process(0));  // priming
    OpenFile(file);  // the open completion fills both halves
    EXPECT_EQ(m_Stream.GetPendingReads(), 0);
    // The padding counts as delivered: the line itself has only about 11,430 bytes, at 8 bytes for
    // 14 samples.
    EXPECT_EQ(m_Stream.GetBytesDelivered(), 65536);
    EXPECT_FALSE(m_Stream.Process(0));
    EXPECT_TRUE(m_Stream.IsStarted());
    ASSERT_NE(m_Stream.GetBuffer(), nullptr);
    EXPECT_EQ(0, std::memcmp(m_Stream.GetBuffer(), s.data.data(), s.data.size()));
    for (size_t i = s.data.size(); i < 65536; ++i) ASSERT_EQ(m_Stream.GetBuffer()[i], 0) << i;
    EXPECT_EQ(0, std::memcmp(Bank(), m_Stream.GetBuffer(), 65536));
    EXPECT_EQ(m_Stream.GetBytesLeft(), -1);  // the second refill found nothing left
    EXPECT_EQ(m_Voice->currentAddress.load(), 2 * BlockByte() + 2);
    EXPECT_NEAR(m_Stream.GetTime(), 0.0f, 1.0e-4f);  // the frame header's byte

    AXSetVoiceState(m_Voice, AX_PB_STATE_RUN);
    int frames = 0;
    bool ended = false;
    // The limit is nearly twice the expected length, so a missed end fails the test instead of
    // looping for ever.
    while (frames < 400 && !ended) {
        AXHostRunFrames(1);
        ++frames;
        ended = m_Stream.Swap();
    }
    ASSERT_TRUE(ended);
    // 20,000 samples are 209 audio frames of 96.
    EXPECT_NEAR(frames, 209, 2);
    EXPECT_FALSE(m_Stream.StreamSwap());
}

TEST_F(GCSndStreamTest, ALoopingSegmentWrapsInsideAHalf) {
    std::vector<u8> file(20000);
    // The pattern repeats every 256 bytes and 10,000 is no multiple of 256, so reading on past the
    // segment would give other bytes than wrapping does.
    for (size_t i = 0; i < file.size(); ++i) file[i] = u8(i * 13 + 1);
    m_Voice = AXAcquireVoice(31, nullptr, 0);
    const s16 k[16] = {};
    const SndDatas_Z d = Datas(k, 0);
    ASSERT_TRUE(m_Stream.SetVpb(m_Voice, &d, nullptr));
    m_Stream.Setup("LOOP", Name_Z::GetID(".VAI", 0), 1.0f, 32000.0f, 1000, 10000);
    // Set before the file opens, because the first fill already has to wrap.
    m_Stream.m_Flags = SND_STREAM_LOOP;
    OpenFile(file);
    const u8* b = m_Stream.GetBuffer();
    // One half takes three whole turns and 2,768 bytes of a fourth, so ring byte 32,768 comes from
    // file byte 3,768.
    for (size_t i = 0; i < 65536; ++i) ASSERT_EQ(b[i], file[1000 + i % 10000]) << i;
    // Six turns and 5,536 bytes have been used, which leaves 4,464 of the current turn.
    EXPECT_EQ(m_Stream.GetBytesLeft(), 10000 - 65536 % 10000);
}

TEST_F(GCSndStreamTest, StereoHalvesInterleaveAndAMusicWithMarkersFallsSilent) {
    const auto left = DspTone(300.0, 9000.0, 32000, 30000);
    const auto right = DspTone(600.0, 9000.0, 32000, 30000);
    const auto file = WriteVai(32000, left, right, {{"A", 16480}});
    VaiHeader_Z h;
    ASSERT_TRUE(ReadVaiHeader(file.data(), u32(file.size()), u32(file.size()), h));
    // 30,000 samples need about 17,150 bytes a channel, more than one block of 16,384. Two blocks
    // for each of two channels make 65,536.
    ASSERT_EQ(h.DataSize, 65536u);
    m_Voice = AXAcquireVoice(31, nullptr, 0);
    const SndDatas_Z l = Datas(h.Left.Coefficients, h.Left.PredScale), r = Datas(h.Right.Coefficients, h.Right.PredScale);
    ASSERT_TRUE(m_Stream.SetVpb(m_Voice, &l, &r));
    ASSERT_NE(m_Stream.GetVoice(1), nullptr);
    // Each half holds 16,384 bytes of the left channel and then as many of the right, so the
    // second voice starts that far into the block.
    EXPECT_EQ(m_Stream.GetVoice(1)->currentAddress.load(), 2 * (BlockByte() + 16384) + 2);
    m_Stream.Setup("M", Name_Z::GetID(".VAI", 0), 2.0f, 32000.0f, 16480, h.DataSize);
    m_Stream.SetMarkers(h);
    m_Stream.m_Flags = SND_STREAM_LOOP;
    m_Disc.Write("disc/Data/S.BIN", std::string(file.begin(), file.end()));
    ASSERT_TRUE(m_Streams.Open("DB:>Data>S.BIN", &m_Stream, nullptr, 0, -1));
    Pump();  // the open completion primes the ring
    Pump();
    EXPECT_EQ(m_Stream.GetBytesDelivered(), 65536);
    EXPECT_EQ(0, std::memcmp(m_Stream.GetBuffer(), file.data() + 16480, 65536));
    EXPECT_EQ(0, std::memcmp(Bank(), file.data() + 16480, 65536));
    // With markers the looping music does not wrap: its data ran out, a refill is silence.
    EXPECT_EQ(m_Stream.GetBytesLeft(), 0);
    // The swap asks for the first half again, and Pump carries the refill through.
    EXPECT_TRUE(m_Stream.StreamSwap());
    Pump();
    for (size_t i = 0; i < 32768; ++i) ASSERT_EQ(m_Stream.GetBuffer()[i], 0) << i;
    EXPECT_TRUE(m_Stream.StreamSwap());  // looping: silence until it is stopped
    m_Stream.m_Flags = 0;
    EXPECT_FALSE(m_Stream.StreamSwap());  // not looping: it has ended
}

TEST_F(GCSndStreamTest, ATransitionJumpsToItsSegment) {
    std::vector<u8> file(100000);
    // The i / 256 term keeps the pattern from repeating every 256 bytes, so a copy from the wrong
    // offset shows up.
    for (size_t i = 0; i < file.size(); ++i) file[i] = u8(i * 7 + i / 256);
    VaiHeader_Z h;
    std::vector<u8> header(16480, 0);
    const u32 count = 3;
    header[11] = count;
    const std::pair<const char*, u32> marks[] = {{"A", 20000}, {"B", 30000}, {"C", 40000}};
    for (u32 i = 0; i < count; ++i) {
        const u32 id = Name_Z::GetID(marks[i].first, 0), at = marks[i].second;
        // A marker takes eight bytes, its name's ID and then its file offset, both big-endian. For
        // B the offset 30,000 is 0x7530, stored as 00 00 75 30 at bytes 88 to 91.
        for (int b = 0; b < 4; ++b) header[76 + 8 * i + b] = u8(id >> (24 - 8 * b)), header[80 + 8 * i + b] = u8(at >> (24 - 8 * b));
    }
    ASSERT_TRUE(ReadVaiHeader(header.data(), 16480, u32(file.size()), h));
    m_Voice = AXAcquireVoice(31, nullptr, 0);
    const s16 k[16] = {};
    const SndDatas_Z d = Datas(k, 0);
    ASSERT_TRUE(m_Stream.SetVpb(m_Voice, &d, nullptr));
    m_Stream.Setup("T", Name_Z::GetID(".VAI", 0), 1.0f, 32000.0f, 16480, 80000);
    m_Stream.SetMarkers(h);
    m_Stream.AddTransition({Name_Z::GetID("NOPE", 0), Name_Z::GetID("B", 0), 0});  // dropped: no such marker
    // Transitions are added before the file opens, since the first fill already reaches marker A
    // and uses this one up.
    m_Stream.AddTransition({Name_Z::GetID("B", 0), Name_Z::GetID("C", 0), 0});
    OpenFile(file);
    // Up to marker A (file offset 20,000), then from B to C, then silence.
    const u8* b = m_Stream.GetBuffer();
    // The data starts at 16,480, so marker A lies 3,520 bytes into the ring. The 10,000 bytes from
    // B to C follow and end at ring byte 13,520.
    for (u32 i = 0; i < 3520; ++i) ASSERT_EQ(b[i], file[16480 + i]) << i;
    for (u32 i = 0; i < 10000; ++i) ASSERT_EQ(b[3520 + i], file[30000 + i]) << i;
    EXPECT_EQ(m_Stream.GetTransitionCount(), 0);
    EXPECT_EQ(m_Stream.GetBytesLeft(), -1);  // the second half found nothing left
    EXPECT_EQ(m_Stream.GetSegmentSize(), 10000);
    for (u32 i = 13520; i < 65536; ++i) ASSERT_EQ(b[i], 0) << i;
}

}  // namespace
