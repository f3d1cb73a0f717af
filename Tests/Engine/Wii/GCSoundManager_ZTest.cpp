// The console's sound manager on the audio stand-in: mixer input, span and pan per speaker mode,
// random pitch, replays, the end of a voice, muting, stolen voices, and a reproducible capture.
#include "Engine/Wii/GCSoundManager_Z.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/AX/AXHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/SC/SC.h"
#include "Platform/SC/SCHost.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Support/TempDir.h"

namespace {

// A sound resource's data block: the record, then the ADPCM header and data when there are samples.
std::vector<u8> SoundRecord(const DspAdpcmSound& s, u32 rate, u8 flags) {
    ByteWriter w;
    const std::vector<u8> header = DspAdpcmHeader(s, rate);
    // The record takes 10 bytes, and its size field counts the 96-byte header together with the
    // samples. Code that patches a header field therefore adds 10 to the field's offset.
    w.U32(22050).U32(u32(96 + s.data.size())).U8(flags).U8(7);
    w.Bytes(header.data(), header.size()).Bytes(s.data.data(), s.data.size());
    return w.Vector();
}

class GCSoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        AXHostReset();
        SetSoundMode(SC_SOUND_MODE_STEREO);
    }
    void TearDown() override {
        Stop();
        AXHostReset();
        // The speaker mode lives outside the fixture, so it goes back to its default for the next
        // test.
        SCHostSetSettings(SCHostSettings{});
        ResetProgramState();
    }
    void SetSoundMode(u8 mode) {
        SCHostSettings s;
        s.soundMode = mode;
        SCHostSetSettings(s);
    }
    void Stop() {
        if (m_Mgr) {
            m_Mgr->Shut();
            delete m_Mgr;
        }
        m_Mgr = nullptr;
        gData.SoundMgr = nullptr;
    }
    void Start() {
        m_Mgr = new GCSoundManager_Z;
        gData.SoundMgr = m_Mgr;
        // A failed ASSERT leaves Start alone, and the calling test goes on.
        ASSERT_TRUE(m_Mgr->Init());
    }
    // A loaded sound of a tone under a handle value.
    Sound_Z& LoadTone(u32 handle, size_t samples, bool loop = false, u8 flags = 0) {
        const std::vector<int16_t> tone = DspTone(1000.0, 9000.0, 32000, samples);
        const DspAdpcmSound enc = DspAdpcmEncode(tone.data(), tone.size(), loop, 0);
        // The loop is marked twice, in the encoded header and in the record's flags, so that the
        // two agree.
        const std::vector<u8> rec = SoundRecord(enc, 32000, u8(flags | (loop ? SOUND_FLAG_LOOP : 0)));
        Sound_Z& s = m_Host.AddSound(handle);
        ReadCursor_Z cursor(rec.data(), rec.size());
        s.Load(cursor);
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_FALSE(cursor.Failed());
        return s;
    }
    s32 Play(u32 sound, u32 node = 0, u32 flags = 0) {
        Sound_ZHdl s(sound);
        return m_Mgr->PlaySound(s, flags, Node_ZHdl(node), nullptr);
    }
    // The result is null once the track's voice has been taken away.
    AXVPB* Voice(s32 track) { return m_Mgr->GetTrackExt(track).vpb; }

    SoundHostDouble m_Host;
    GCSoundManager_Z* m_Mgr = nullptr;
};

TEST_F(GCSoundManagerTest, MixerInputOfAVolume) {
    struct Case {
        f32 volume;
        s32 input;
    };
    // The values fit 150 times the natural logarithm, cut towards zero: for 0.5 that is -103.97,
    // so -103, and for 0.1 it is -345.39, so -345. Volumes above 1 count as 1, and zero or less
    // gives the floor of -900.
    for (Case c : {Case{1.0f, 0}, Case{0.5f, -103}, Case{0.0f, -900}, Case{-1.0f, -900}, Case{2.0f, 0}, Case{0.1f, -345}})
        EXPECT_EQ(GCSoundManager_Z::VolumeToMixerInput(c.volume), c.input) << c.volume;
}

TEST_F(GCSoundManagerTest, SetVolumeDrivesTheVoicesMixerInput) {
    Start();
    // A looping tone keeps its voice, so the end of the data cannot disturb the checks.
    LoadTone(1, 3000, true);
    const s32 t = Play(1);
    m_Mgr->SetVolume(t, 0.5f);
    EXPECT_EQ(MIXGetInput(Voice(t)), -103);
    EXPECT_FALSE(MIXIsMute(Voice(t)));
    m_Mgr->SetVolume(t, 0.0f);
    EXPECT_TRUE(MIXIsMute(Voice(t)));
    EXPECT_EQ(MIXGetInput(Voice(t)), -103);  // muted, the input stays
    m_Mgr->SetVolume(t, 3.0f);
    EXPECT_FALSE(MIXIsMute(Voice(t)));
    EXPECT_EQ(MIXGetInput(Voice(t)), 0);
    // The effects volume reaches the voice at the next Update. The result is the input of 0.5,
    // which shows that the track's 3.0 was held as 1; a product of 1.5 would give 0.
    m_Mgr->SetSfxVol(0.5f);
    m_Mgr->Update(1.0f / 60);
    EXPECT_EQ(MIXGetInput(Voice(t)), -103);
}

TEST_F(GCSoundManagerTest, LoadsASoundRecordIntoTheSecondBank) {
    Start();
    const std::vector<int16_t> tone = DspTone(1000.0, 9000.0, 32000, 700);
    // The loop starts at sample 14, the first of the second frame, so an address that ignored the
    // frame headers would be off.
    const DspAdpcmSound enc = DspAdpcmEncode(tone.data(), tone.size(), true, 14);
    const std::vector<u8> rec = SoundRecord(enc, 32000, SOUND_FLAG_LOOP | SOUND_FLAG_NO_PAN);
    Sound_Z& s = m_Host.AddSound(1);
    ReadCursor_Z cursor(rec.data(), rec.size());
    s.Load(cursor);
    ASSERT_FALSE(cursor.Failed());
    EXPECT_EQ(cursor.Remaining(), 0u);
    EXPECT_EQ(s.SampleRate, 32000);  // the header's, not the record's 22,050
    EXPECT_EQ(s.DataSize, enc.data.size());
    EXPECT_EQ(s.Flags, SOUND_FLAG_LOOP | SOUND_FLAG_NO_PAN);
    EXPECT_EQ(s.Flags2, 7);
    ASSERT_NE(s.AudioBlock, -1);
    ASSERT_NE(s.PlatformData, nullptr);
    const u32 address = m_Host.GetBlockAddress(s.AudioBlock);
    EXPECT_EQ(std::memcmp(OSConsoleToAddr(address), enc.data.data(), enc.data.size()), 0);
    const SndDatas_Z& d = *s.PlatformData;
    // Addresses in the voice data count nibbles from the start of main memory, hence the
    // subtraction and the doubling.
    const u32 base = 2 * (address - OS_MEM1_BASE);
    EXPECT_EQ(d.Addr.loopFlag, 1);
    // Each frame is 16 nibbles, two of header and 14 of samples. Sample 14 is thus at nibble 18,
    // and sample 699, the last of frame 49, at 49 * 16 + 2 + 13 = 799.
    EXPECT_EQ(AXAddressHiLo(d.Addr.loopAddressHi, d.Addr.loopAddressLo), base + DspNibbleOfSample(14));
    EXPECT_EQ(AXAddressHiLo(d.Addr.endAddressHi, d.Addr.endAddressLo), base + DspNibbleOfSample(699));
    EXPECT_EQ(AXAddressHiLo(d.Addr.currentAddressHi, d.Addr.currentAddressLo), base + 2);
    // 32,000 Hz is the output rate too, so the resampling ratio is exactly 1.
    EXPECT_EQ(d.Src.ratioHi, 1);
    EXPECT_EQ(d.Adpcm.a[1][0], u16(enc.coefficients[2]));
    EXPECT_EQ(d.Adpcm.pred_scale, enc.predScale);
    EXPECT_EQ(d.AdpcmLoop.loop_pred_scale, enc.loopPredScale);
    EXPECT_EQ(d.AdpcmLoop.loop_yn1, u16(enc.loopYn1));
}

TEST_F(GCSoundManagerTest, DamagedRecordsLoadWithoutSamples) {
    Start();
    const std::vector<int16_t> tone = DspTone(1000.0, 9000.0, 32000, 140);
    const DspAdpcmSound enc = DspAdpcmEncode(tone.data(), tone.size());
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"no samples", ByteWriter().U32(32000).U32(0).U8(0).U8(0).Vector()});
    // All 40 announced bytes are there, so it is the size check that refuses this record and not a
    // read past the end.
    cases.push_back({"size below the header", ByteWriter().U32(32000).U32(40).U8(0).U8(0).Fill(40).Vector()});
    std::vector<u8> longer = SoundRecord(enc, 32000, 0);
    // The whole length includes the 10 record bytes, so the size asks for 10 more than remain.
    StoreBE32(longer.data() + 4, u32(longer.size()));  // more than the block holds
    cases.push_back({"size beyond the block", longer});
    std::vector<u8> wild = SoundRecord(enc, 32000, 0);
    // The header's end address is at its byte 20. 0x10000 nibbles are 32,768 bytes, while 140
    // samples fill only ten frames of 8 bytes.
    StoreBE32(wild.data() + 10 + 20, 0x10000);  // end address outside the samples
    cases.push_back({"end outside the data", wild});
    std::vector<u8> backwards = SoundRecord(enc, 32000, 0);
    // The start address is at header byte 24. Sample 100 is at nibble 116 and sample 50 at nibble
    // 58, so both lie inside the data and only their order is wrong.
    StoreBE32(backwards.data() + 10 + 24, DspNibbleOfSample(100));
    StoreBE32(backwards.data() + 10 + 20, DspNibbleOfSample(50));
    cases.push_back({"start after the end", backwards});
    u32 handle = 10;
    for (const Case& c : cases) {
        Sound_Z& s = m_Host.AddSound(handle);
        ReadCursor_Z cursor(c.bytes.data(), c.bytes.size());
        s.Load(cursor);
        // Bad sample data does not fail the cursor: the resource loads, but without a block, and
        // playing it gives -1.
        EXPECT_FALSE(cursor.Failed()) << c.what;
        EXPECT_EQ(s.AudioBlock, -1) << c.what;
        EXPECT_EQ(s.PlatformData, nullptr) << c.what;
        EXPECT_EQ(Play(handle), -1) << c.what;
        ++handle;
    }
    // Here the two flag bytes are missing from the record itself, and that does fail the cursor.
    const std::vector<u8> cut = ByteWriter().U32(32000).U32(0).Vector();
    ReadCursor_Z cursor(cut.data(), cut.size());
    m_Host.AddSound(99).Load(cursor);
    EXPECT_TRUE(cursor.Failed());
    m_Host.FailAlloc = true;  // no room in the bank
    Sound_Z& full = LoadTone(100, 140);
    EXPECT_EQ(full.AudioBlock, -1);
    EXPECT_EQ(Play(100), -1);
    // The refused plays have left no track in use.
    EXPECT_STREQ(m_Mgr->GetUsedTrackString(), "Snd Tracks: 0/32 (0)");
}

TEST_F(GCSoundManagerTest, SpanAndPanPerSpeakerMode) {
    struct Case {
        u8 mode;
        Vec3f source;
        int pan, span;
    };
    // In surround mode the span follows the same rule along z: 64 + 64 * z gives 0 behind, 64 at
    // the side and 128, kept to 127, in front. In the other modes it stays at 127.
    const Case cases[] = {
        {SC_SOUND_MODE_MONO, Vec3f(10, 0, 0), 64, 127},      // never panned
        {SC_SOUND_MODE_STEREO, Vec3f(10, 0, 0), 127, 127},   // 64 + 64 of the unit direction, kept to 127
        {SC_SOUND_MODE_STEREO, Vec3f(0, 0, -10), 64, 127},
        {SC_SOUND_MODE_SURROUND, Vec3f(0, 0, 10), 64, 127},  // straight in front
        {SC_SOUND_MODE_SURROUND, Vec3f(0, 0, -10), 64, 0},   // behind
        {SC_SOUND_MODE_SURROUND, Vec3f(-10, 0, 0), 0, 64},
    };
    for (const Case& c : cases) {
        SetSoundMode(c.mode);
        Start();
        LoadTone(1, 3000, true);
        // Each pass leaves exactly one listener, at the origin; otherwise they would pile up from
        // case to case.
        m_Host.m_Viewports.clear();
        m_Host.AddViewport(Vec3f(0, 0, 0));
        m_Host.AddNode(5, c.source);
        // Leaving out the range test keeps the distance of 10 from deciding whether the sound
        // plays.
        const s32 t = Play(1, 5, SND_PLAY_PAN | SND_PLAY_NO_RANGE_TEST);
        ASSERT_GE(t, 0);
        // Pan and span are checked after an Update, which works them out from the node and the
        // viewport.
        m_Mgr->Update(1.0f / 60);
        EXPECT_EQ(MIXGetPan(Voice(t)), c.pan) << int(c.mode) << " " << c.source.x << " " << c.source.z;
        EXPECT_EQ(MIXGetSPan(Voice(t)), c.span) << int(c.mode) << " " << c.source.x << " " << c.source.z;
        Stop();
        m_Host.RemoveSound(1);
    }
}

TEST_F(GCSoundManagerTest, RandomPitchStaysWithinTheSpread) {
    Start();
    LoadTone(1, 300);
    // The starting values lie outside the possible range, so the first play replaces both.
    u32 lo = 100000, hi = 0;
    for (int i = 0; i < 200; ++i) {
        const s32 t = Play(1, 0, SND_PLAY_RANDOM_PITCH);
        ASSERT_GE(t, 0);
        const u32 f = m_Mgr->GetTrack(t).Frequency;
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        // Each sound is stopped at once, as 200 plays would not fit in the 32 tracks.
        m_Mgr->StopSound(t);
    }
    // The pitch is only ever lowered, by at most 5 percent: 32,000 * 0.95 = 30,400.
    EXPECT_GE(lo, 30400u);
    EXPECT_LE(hi, 32000u);
    // Both limits lie 400 Hz inside a range of 1,600. With 200 evenly spread draws, missing a
    // whole end quarter is practically impossible.
    EXPECT_LT(lo, 30800u);  // spread over the range, not one value
    EXPECT_GT(hi, 31600u);
    const s32 t = Play(1);
    EXPECT_EQ(m_Mgr->GetTrack(t).Frequency, 32000u);
}

TEST_F(GCSoundManagerTest, PlayingSetsTheTrackFlags) {
    Start();
    LoadTone(1, 300, false, SOUND_FLAG_NO_PAN);
    LoadTone(2, 300, true);
    // Neither panning nor attenuation is asked for, so the track gets the flags that switch them
    // off. The sound's own ban on panning is kept in a separate flag.
    s32 t = Play(1, 0, SND_PLAY_NO_RANGE_TEST | SND_PLAY_OCCLUSION | SND_PLAY_NO_CATEGORY_VOLUME);
    EXPECT_EQ(m_Mgr->GetTrack(t).Flags, TRACK_START_PENDING | TRACK_ACTIVE | TRACK_NO_PAN | TRACK_NO_ATTENUATION |
                                            TRACK_NO_RANGE_TEST | TRACK_SOUND_NO_PAN | TRACK_OCCLUSION |
                                            TRACK_NO_CATEGORY_VOLUME);
    t = Play(2, 0, SND_PLAY_PAN | SND_PLAY_ATTENUATE);
    EXPECT_EQ(m_Mgr->GetTrack(t).Flags, TRACK_START_PENDING | TRACK_ACTIVE | TRACK_LOOPING);
    EXPECT_EQ(m_Mgr->GetTrack(t).VolumeFactor, 1.0f);
    // Playing only marks the track as pending; this Update sets the voice running and clears the
    // mark.
    m_Mgr->Update(1.0f / 60);
    EXPECT_EQ(Voice(t)->state.load(), AX_PB_STATE_RUN);
    EXPECT_EQ(m_Mgr->GetTrack(t).Flags & TRACK_START_PENDING, 0u);
}

TEST_F(GCSoundManagerTest, ALoopReplayedGoesOnAndAOneShotRestarts) {
    Start();
    LoadTone(1, 6000);
    LoadTone(2, 6000, true);
    m_Host.AddViewport(Vec3f(0, 0, 0));
    m_Host.AddNode(5, Vec3f(0, 0, 1));
    const s32 once = Play(1, 5), loop = Play(2, 5);
    // The first Update starts the voices and five more steps of 1/60 s follow, about 2,667 of
    // 6,000 samples, so neither sound has reached its end.
    for (int f = 0; f < 6; ++f) {
        OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
        m_Mgr->Update(1.0f / 60);
    }
    const u32 onceAt = Voice(once)->currentAddress.load(), loopAt = Voice(loop)->currentAddress.load();
    Sound_ZHdl s2(2);
    m_Mgr->StopSound(s2, Node_ZHdl(5), 2.0f);  // a fade-out, which the replay ends
    // The same sound on the same node takes its old track again. The returned number grows by 32,
    // the number of tracks, so its remainder by 32 still names the track.
    EXPECT_EQ(Play(1, 5), once + 32);
    EXPECT_EQ(Play(2, 5), loop + 32);
    EXPECT_EQ(m_Mgr->GetTrack(loop).Flags & TRACK_FADING, 0u);
    const u32 start = AXNibbleAddress(m_Host.GetBlockAddress(m_Host.GetSound(Sound_ZHdl(1))->AudioBlock)) + 2;
    EXPECT_EQ(Voice(once)->currentAddress.load(), start);
    // No ticks pass between the two readings, so an equal address means the loop was not set back.
    EXPECT_EQ(Voice(loop)->currentAddress.load(), loopAt);
    // The one-shot had moved about 3,000 nibbles, so being at the start again is the work of the
    // replay.
    EXPECT_GT(onceAt, start + 1000);
}

TEST_F(GCSoundManagerTest, AnEndedVoiceFreesItsTrackUnlessMuted) {
    Start();
    LoadTone(1, 300);  // under 1/60 s
    s32 a = Play(1);
    m_Mgr->GetTrack(a).NotifyAgent = ABC_AgentHdl(5);
    m_Mgr->GetTrack(a).NotifyMessage = 40;
    m_Mgr->Update(1.0f / 60);  // starts
    EXPECT_EQ(m_Mgr->GetTrack(a).Used, 1);
    // 1/30 s is 1,067 samples of output, well past the sound's 300. The track stays in use until
    // the next Update notices the end.
    OSHostAdvanceTicks(OS_TIMER_CLOCK / 30);
    m_Mgr->Update(1.0f / 60);
    EXPECT_EQ(m_Mgr->GetTrack(a).Used, 0);
    ASSERT_EQ(m_Host.Notified.size(), 1u);
    EXPECT_EQ(m_Host.Notified[0].Message, 40);
    EXPECT_EQ(m_Mgr->GetTrackTime(a), 0.0f);  // a free track

    const s32 b = Play(1);
    m_Mgr->Update(1.0f / 60);
    m_Mgr->SetMuteState(SND_MUTE_SFX);
    OSHostAdvanceTicks(OS_TIMER_CLOCK / 30);
    m_Mgr->Update(1.0f / 60);
    EXPECT_EQ(m_Mgr->GetTrack(b).Used, 1);  // muted: kept
    EXPECT_TRUE(MIXIsMute(Voice(b)));
    // The voice ended long ago; once the mute is lifted, the next Update frees the track.
    m_Mgr->SetMuteState(0);
    m_Mgr->Update(1.0f / 60);
    EXPECT_EQ(m_Mgr->GetTrack(b).Used, 0);
}

TEST_F(GCSoundManagerTest, MuteBits) {
    Start();
    LoadTone(1, 3000);
    LoadTone(2, 3000, true);
    const s32 once = Play(1), loop = Play(2);
    // The track is marked by hand and has neither voice nor stream, so it is wiped below before
    // Update runs again.
    m_Mgr->GetTrack(5).Used = 1;  // a stream that is not the music
    m_Mgr->GetTrack(5).Flags = TRACK_STREAMED;
    struct Case {
        u32 bits;
        bool once, loop, stream;
    };
    // Bit 1 mutes one-shots, bit 2 loops and bit 4 this stream. Bit 8 touches none of the three,
    // and 0 lifts every mute.
    for (Case c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{4, false, false, true},
                   Case{8, false, false, false}, Case{15, true, true, true}, Case{0, false, false, false}}) {
        // The flags change inside this call, as no Update runs within the loop.
        m_Mgr->SetMuteState(c.bits);
        EXPECT_EQ(m_Mgr->GetMuteState(), c.bits);
        EXPECT_EQ((m_Mgr->GetTrack(once).Flags & TRACK_MUTED) != 0, c.once) << c.bits;
        EXPECT_EQ((m_Mgr->GetTrack(loop).Flags & TRACK_MUTED) != 0, c.loop) << c.bits;
        EXPECT_EQ((m_Mgr->GetTrack(5).Flags & TRACK_MUTED) != 0, c.stream) << c.bits;
    }
    m_Mgr->GetTrack(5) = Track_Z{};
    m_Mgr->SetMuteState(15);
    const s32 late = Play(1);  // starts under the mute state
    EXPECT_NE(m_Mgr->GetTrack(late).Flags & TRACK_MUTED, 0u);
    m_Mgr->Update(1.0f / 60);
    EXPECT_TRUE(MIXIsMute(Voice(late)));
}

TEST_F(GCSoundManagerTest, AStolenVoiceEndsItsTrack) {
    // The count is set before Start, so the manager finds a single voice to share out.
    AXHostSetVoiceCount(1);
    Start();
    LoadTone(1, 3000, true);
    const s32 t = Play(1);
    m_Mgr->GetTrack(t).NotifyAgent = ABC_AgentHdl(9);
    AXVPB* v = Voice(t);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Play(1), -1);  // no voice for a second sound: the track is given back
    EXPECT_STREQ(m_Mgr->GetUsedTrackString(), "Snd Tracks: 1/32 (0)");
    AXVPB* taken = AXAcquireVoice(31, nullptr, 0);  // a stream takes it
    EXPECT_EQ(taken, v);
    // No Update has run since the voice was taken, so the track was ended, and its agent told,
    // during the acquire call itself.
    EXPECT_EQ(m_Mgr->GetTrack(t).Used, 0);
    // The pointer must be gone, or the manager would go on driving a voice that now belongs to
    // someone else.
    EXPECT_EQ(Voice(t), nullptr);
    ASSERT_EQ(m_Host.Notified.size(), 1u);
    EXPECT_EQ(m_Host.Notified[0].Agent, 9u);
    AXFreeVoice(taken);
}

TEST_F(GCSoundManagerTest, TrackTimeFollowsTheVoice) {
    Start();
    LoadTone(1, 32000);
    const s32 t = Play(1);
    m_Mgr->SetPitchRatio(0.5f, Sound_ZHdl(1), Node_ZHdl(), nullptr, t);
    EXPECT_EQ(m_Mgr->GetTrack(t).Frequency, 16000u);
    // Update comes before the ticks here, so the voice already runs during the first step and all
    // 30 steps count.
    for (int f = 0; f < 30; ++f) {
        m_Mgr->Update(1.0f / 60);
        OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
    }
    AXHostSync();
    // Half a second of output at half the rate: a quarter second of samples, at 16 kHz half a second.
    EXPECT_NEAR(m_Mgr->GetTrackTime(t), 0.5f, 0.02f);
}

TEST_F(GCSoundManagerTest, SoundResourceFileHeader) {
    Start();
    GCSoundBF_Z& bf = m_Mgr->GetSoundBF();
    ByteWriter w;
    // The first 16 bytes hold the identification and the entry count, and entries of 16 bytes
    // follow: ID, sample rate, lip-sync size, offset and size. LINE_B is entry 1, at byte 32.
    w.U32(SBF_IDENTIFICATION).U32(2).U32(0).U32(0);
    w.U32(Name_Z::GetID("LINE_A.DSP", 0)).U16(32000).U16(30).U32(0xD000).U32(5000);
    w.U32(Name_Z::GetID("LINE_B.DSP", 0)).U16(16000).U16(12).U32(0xE000).U32(800);
    w.Fill(SBF_HEADER_SIZE - w.Size());
    std::vector<u8> h = w.Vector();
    // The tables after the entries are indexed by entry number. Coefficient 3 of entry 1 is at
    // 16,384 + 32 + 6 = 16,422, and the two scales take 2 bytes an entry. The distance between the
    // tables, 32,736 / 32, leaves room for 1,023 entries.
    StoreBE16(h.data() + 16384 + 32 * 1 + 2 * 3, 0x1234);
    StoreBE16(h.data() + 49120 + 2 * 1, 0x45);
    StoreBE16(h.data() + 51166 + 2 * 1, 0x23);
    String_Z<256> name;
    name.Sprintf("DIALOG");
    EXPECT_EQ(bf.Open(name), 1);
    EXPECT_STREQ(bf.GetPath(), "DIALOG.SGC");
    // No file is read: the bytes go straight into the shared header buffer, and the open and read
    // completions are then called by hand in their usual order.
    std::memcpy(GCSoundBF_Z::gSbfHeader, h.data(), h.size());
    bf.Opened(0, 100000, 0);
    bf.Readed(0, SBF_HEADER_SIZE, 0);
    SBFEntry e;
    EXPECT_EQ(bf.Get("line_b.dsp", e), 1);  // names fold their case
    EXPECT_EQ(e.SampleRate, 16000);
    EXPECT_EQ(e.LipSyncSize, 12);
    EXPECT_EQ(e.Offset, 0xE000u);
    EXPECT_EQ(e.Size, 800u);
    EXPECT_EQ(e.Coefficients[3], 0x1234);
    EXPECT_EQ(e.PredScale, 0x45);
    EXPECT_EQ(e.LoopPredScale, 0x23);
    EXPECT_EQ(bf.Get("LINE_C.DSP", e), -1);

    // The count is held to the table's size, so the search for an absent name ends inside the
    // header instead of running on to entry 5,000.
    StoreBE32(GCSoundBF_Z::gSbfHeader + 4, 5000);  // more than the header holds
    bf.Readed(0, SBF_HEADER_SIZE, 0);
    EXPECT_EQ(bf.GetEntryCount(), SBF_MAX_ENTRIES);
    EXPECT_EQ(bf.Get("NOT_THERE.DSP", e), -1);

    StoreBE32(GCSoundBF_Z::gSbfHeader, 0x000103EC);  // another file
    bf.Readed(0, SBF_HEADER_SIZE, 0);
    EXPECT_EQ(bf.GetEntryCount(), 0);
    EXPECT_FALSE(bf.IsOpen());
    // LINE_A is still in the buffer, but the refused header has closed the bank, so it is not
    // found.
    EXPECT_EQ(bf.Get("LINE_A.DSP", e), -1);
    m_Mgr->CloseStreamBF();
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are. A missing file gives an empty string, which the
    // size check in the test catches.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST_F(GCSoundManagerTest, AHeadlessRunCapturesTheSameWavTwice) {
    TempDir temp;
    const std::string dir = temp.Path();
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
        // Clock and random seed start alike in both runs; the random pitch at frame 2 would
        // otherwise make the files differ.
        OSHostSetTick(0);
        InitRandom(1);
        AXHostSetCaptureDir(dir.c_str());
        Start();
        const std::string name = "soundrun" + std::to_string(run) + ".wav";
        ASSERT_TRUE(AXHostStartCapture(name.c_str()));
        LoadTone(1, 4000);
        // 2,240 samples are 70 whole periods of the tone and 160 whole frames, so the loop joins
        // without a step.
        LoadTone(2, 2240, true);
        m_Host.m_Viewports.clear();
        m_Host.AddViewport(Vec3f(0, 0, 0));
        m_Host.AddNode(5, Vec3f(-3, 0, 2));
        // The script: a one-shot at frame 2, a loop moving past the listener from frame 5,
        // faded out at frame 30.
        for (int frame = 0; frame < 45; ++frame) {
            if (frame == 2) Play(1, 0, SND_PLAY_RANDOM_PITCH);
            if (frame == 5) Play(2, 5, SND_PLAY_PAN | SND_PLAY_ATTENUATE);
            // Adding node 5 again moves it: x is -2 at frame 5, 0 at frame 15 and 5.8 at the last
            // frame.
            if (frame >= 5) m_Host.AddNode(5, Vec3f(-3.0f + 0.2f * float(frame), 0, 2));
            if (frame == 30) {
                Sound_ZHdl s(2);
                // A fade of 0.2 s lasts 12 frames, so it is over before the script ends at frame
                // 45.
                m_Mgr->StopSound(s, Node_ZHdl(5), 0.2f);
            }
            m_Mgr->CloseFrame();
            m_Mgr->Update(1.0f / 60);
            OSHostAdvanceTicks(OS_TIMER_CLOCK / 60);
        }
        Stop();  // the library's end completes the file
        // The handles are given back so that the second run can load the same sounds under them.
        m_Host.RemoveSound(1);
        m_Host.RemoveSound(2);
        files[run] = ReadFile(dir + "/" + name);
        std::remove((dir + "/" + name).c_str());
    }
    // This is the 44-byte WAV header and 200 audio frames of 96 stereo 16-bit samples, 384 bytes
    // each. The script's 0.75 s would make 250, so an empty or broken-off capture fails here.
    ASSERT_GT(files[0].size(), 44u + 200u * 384u);
    EXPECT_EQ(files[0], files[1]);
    // Something was heard.
    bool loud = false;
    // Samples follow the header as little-endian pairs of bytes. Two silent files would also be
    // equal, so at least one sample must pass 1,000.
    for (size_t i = 44; i + 1 < files[0].size(); i += 2)
        if (std::abs(int16_t(u16(u8(files[0][i])) | u16(u8(files[0][i + 1])) << 8)) > 1000) loud = true;
    EXPECT_TRUE(loud);
}

}  // namespace
