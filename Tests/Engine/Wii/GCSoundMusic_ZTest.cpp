// The music of the console's sound manager: the header read, priming by the open completion,
// playing to the end, looping, the "Disable Music" flag, fades with the queued music, a dropped voice.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Platform/AX/AXHost.h"
#include "Platform/SC/SCHost.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Engine/Wii/StreamedSoundTest.h"
#include "Tests/Support/StreamSoundWriter.h"
#include "Tests/Support/TempDisc.h"

namespace {

class GCSoundMusicTest : public StreamedSoundTest {
protected:
    // Builds a two-channel file with a 300 tone on one side and a 600 tone on the other, both with
    // the same number of samples at 32000 a second: 1.5 s gives 48000 per channel. The file name
    // needs its extension here, whereas the tests play the music without one.
    void WriteMusic(const char* file, double seconds, std::vector<VaiMarker> markers = {}) {
        const size_t n = size_t(seconds * 32000);
        const auto bytes = WriteVai(32000, DspTone(300.0, 9000.0, 32000, n), DspTone(600.0, 9000.0, 32000, n), markers);
        m_Disc.Write(std::string("disc/MUSIC/") + file, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(GCSoundMusicTest, AMusicPrimesPlaysAndEnds) {
    WriteMusic("DEMO.VAI", 1.5);
    const s32 track = m_Mgr->PlayMusic("\\MUSIC\\DEMO", 0, 0.0f, 0.0f);
    ASSERT_GE(track, 0);
    EXPECT_TRUE(m_Mgr->IsMusicPlaying());
    const GCSndStream_Z& s = m_Mgr->GetTrackExt(track).Stream;
    // Starting the music delivers nothing by itself; the bytes arrive during the frames that
    // follow.
    EXPECT_EQ(s.GetBytesDelivered(), 0);
    Frame(2);
    EXPECT_EQ(s.GetBytesDelivered(), 65536);  // primed by the open completion
    ASSERT_NE(s.GetVoice(1), nullptr);
    Frame(10);
    EXPECT_EQ(s.GetVoice(0)->state.load(), AX_PB_STATE_RUN);
    EXPECT_EQ(s.GetVoice(1)->state.load(), AX_PB_STATE_RUN);
    EXPECT_GT(m_Mgr->GetMusicTime(), 0.1f);
    // 1.5 s of music (both channels padded to 16 KiB blocks: 1.79 s); it stops at its end.
    int frames = 10;
    while (m_Mgr->IsMusicPlaying() && frames < 400) Frame(), ++frames;
    EXPECT_FALSE(m_Mgr->IsMusicPlaying());
    // The count starts at 10, so the two priming frames are left out. The tolerance accepts about
    // 99 to 141 frames; reaching the cap of 400 would give 6.7 s and fail here.
    EXPECT_NEAR(frames / 60.0, 2.0, 0.35);
    EXPECT_EQ(m_Mgr->GetMusicTime(), 0.0f);
}

TEST_F(GCSoundMusicTest, RefusesAMissingOrDamagedFileAndTheDisabledFlag) {
    EXPECT_EQ(m_Mgr->LoadMusic("\\MUSIC\\NONE", 0), -1);
    // Unlike NONE, this file exists, but its 1000 zero bytes are refused with the same -1.
    m_Disc.Write("disc/MUSIC/SHORT.VAI", std::string(1000, '\0'));
    EXPECT_EQ(m_Mgr->LoadMusic("\\MUSIC\\SHORT", 0), -1);
    WriteMusic("DEMO.VAI", 0.5);
    // The file written above is valid, so the refusal comes from this bit. Clearing it below lets
    // the same call succeed.
    gData.DebugFlags |= 0x100;
    EXPECT_EQ(m_Mgr->PlayMusic("\\MUSIC\\DEMO", 0, 0.0f, 0.0f), -1);
    EXPECT_FALSE(m_Mgr->IsMusicPlaying());
    gData.DebugFlags &= ~0x100u;
    EXPECT_GE(m_Mgr->PlayMusic("\\MUSIC\\DEMO", 0, 0.0f, 0.0f), 0);
}

TEST_F(GCSoundMusicTest, LoopingWithoutMarkersGoesOnAndWithMarkersFallsSilent) {
    WriteMusic("LOOP.VAI", 0.5);
    // Same length as LOOP.VAI: the marker is the one difference between the two files.
    WriteMusic("MARK.VAI", 0.5, {{"A", 16480}});
    ASSERT_GE(m_Mgr->PlayMusic("\\MUSIC\\LOOP", 0x100, 0.0f, 0.0f), 0);
    // 150 frames are 2.5 s, five times the length of the music, so it can still be playing only if
    // it looped.
    Frame(150);
    EXPECT_TRUE(m_Mgr->IsMusicPlaying());
    const s32 track = m_Mgr->PlayMusic("\\MUSIC\\MARK", 0x100, 0.0f, 0.0f);
    ASSERT_GE(track, 0);
    Frame(150);
    EXPECT_TRUE(m_Mgr->IsMusicPlaying());
    const GCSndStream_Z& s = m_Mgr->GetTrackExt(track).Stream;
    EXPECT_EQ(s.GetBytesLeft(), -1);  // the data ran out: silence until it is stopped
    const u8* b = s.GetBuffer();
    ASSERT_NE(b, nullptr);
    size_t zeroes = 0;
    // The buffer is 64 KiB and at least half must be silence. A floor is used because encoded
    // sound can hold zero bytes too.
    for (size_t i = 0; i < 65536; ++i) zeroes += b[i] == 0;
    EXPECT_GE(zeroes, 32768u);
}

TEST_F(GCSoundMusicTest, AFadeOutStartsTheQueuedMusicAndADroppedVoiceStopsIt) {
    WriteMusic("ONE.VAI", 3.0);
    WriteMusic("TWO.VAI", 3.0);
    const s32 one = m_Mgr->PlayMusic("\\MUSIC\\ONE", 0, 0.0f, 0.0f);
    Frame(5);
    // The old track is returned because the new music waits for its fade. After 15 frames (0.25 s)
    // the old one still plays, but more quietly; after 45 (0.75 s, both fade times together) the
    // new one has taken over.
    EXPECT_EQ(m_Mgr->PlayMusic("\\MUSIC\\TWO", 0, 0.5f, 0.25f), one);  // fades first
    Frame(15);
    EXPECT_EQ(m_Mgr->GetMusicTrack(), one);
    EXPECT_LT(m_Mgr->GetMusicFadeFactor(), 1.0f);
    Frame(30);
    // The index is asked for again, since the queued music need not land on the track of the
    // first.
    const s32 two = m_Mgr->GetMusicTrack();
    ASSERT_GE(two, 0);
    EXPECT_STREQ(m_Mgr->GetTrackExt(two).Stream.GetName(), "\\MUSIC\\TWO");
    Frame(5);
    // Another owner takes the right voice: the whole track stops.
    AXVPB* right = m_Mgr->GetTrackExt(two).Stream.GetVoice(1);
    ASSERT_NE(right, nullptr);
    // The callback gets nothing but the voice, so the manager has to find the owning track itself.
    // Passing the second voice shows that the search covers more than the first.
    GCSoundManager_Z::callbackDropVoice(right);
    EXPECT_FALSE(m_Mgr->IsMusicPlaying());
    EXPECT_FALSE(m_Mgr->GetTrackExt(two).vpb);
}

}  // namespace
