// The platform-neutral sound manager: tracks and stealing, the range test, attenuation and pan,
// fades, the music fade queue, the class dictionaries, the status text and the commands.
#include "Engine/Runtime/SoundManager_Z.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"

namespace {

// Records what the platform would do: stopping frees the track; music calls are kept.
class RecordingSoundManager : public SoundManager_Z {
public:
    using SoundManager_Z::StopSound;
    // Overriding one StopSound hides the base's overloads, so the using declaration brings back
    // the one taking a sound and a node. Freeing the track here lets it be taken again straight
    // away.
    void StopSound(s32 track) override {
        Stopped.push_back(track);
        FreeTrack(track);
    }
    void StopMusic(f32) override { Music.push_back("stop"); }
    s32 PlayMusic(const char* name, u32 flags, f32, f32) override {
        // Stored as "name:flags", so one string shows both what was played and whether it loops.
        Music.push_back(std::string(name) + ":" + std::to_string(flags));
        return 0;
    }
    s32 PlayStreamSound(const char* name, u32, const Node_ZHdl&, BoneNode_Z*, const ABC_AgentHdl&, s32) override {
        Music.push_back(std::string("stream ") + name);
        // Set to -1 by a test that needs the stream to be refused.
        return StreamAnswer;
    }
    std::vector<s32> Stopped;
    std::vector<std::string> Music;
    s32 StreamAnswer = 0;
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.SoundMgr = &m_Mgr;
        m_Host.AddSound(1);
        // Sound 2 loops while sound 1 is a one-shot; stopping by kind depends on that difference.
        m_Host.AddSound(2, 32000, SOUND_FLAG_LOOP);
    }
    void TearDown() override {
        gData.SoundMgr = nullptr;
        ResetProgramState();
    }
    // Returns the new track's index, the index plus 32 if the same sound already plays on that
    // node and bone, or -1 if it was refused. The default node 0 means no node.
    s32 Play(u32 sound, u32 node = 0, u32 flags = 0, BoneNode_Z* bone = nullptr) {
        Sound_ZHdl s(sound);
        return m_Mgr.PlaySound(s, flags, Node_ZHdl(node), bone);
    }
    // Gives back the attenuation and, when asked, the pan; the other two results aren't needed by
    // these tests.
    f32 Attenuation(s32 track, f32* pan = nullptr) {
        f32 a, p, third;
        Vec3f dir;
        m_Mgr.Compute3DVirtualization(track, a, p, third, dir);
        if (pan) *pan = p;
        return a;
    }

    // Declared before the manager, so it is built first and destroyed last.
    SoundHostDouble m_Host;
    RecordingSoundManager m_Mgr;
};

TEST_F(SoundManagerTest, TracksAreTakenInOrderAndAFullTableStealsTheLongestOneShot) {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) ASSERT_EQ(Play(1), i);  // no node: always a new track
    // Play times are written by hand, so the choice of the track to steal doesn't depend on
    // updates.
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) m_Mgr.GetTrack(i).PlayTime = 1.0f;
    m_Mgr.GetTrack(7).PlayTime = 3.0f;
    m_Mgr.GetTrack(9).PlayTime = 3.0f;
    EXPECT_EQ(Play(1), 7);  // the longest, the lower on a tie
    // Stealing goes through StopSound for the old sound before the track is reused, so the
    // platform gets to stop it.
    EXPECT_EQ(m_Mgr.Stopped, std::vector<s32>{7});
    // The new sound starts from 0; a leftover time of 3.0 would make this track the first choice
    // again.
    EXPECT_EQ(m_Mgr.GetTrack(7).PlayTime, 0.0f);
}

TEST_F(SoundManagerTest, StreamsLoopsAndLinkedTracksAreNeverStolen) {
    const u32 kept[] = {TRACK_STREAMED, TRACK_LOOPING, TRACK_LINKED};
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) {
        ASSERT_EQ(Play(1), i);
        // Spreads the three protecting flags over the table, so each one alone has to keep a track
        // from being stolen.
        m_Mgr.GetTrack(i).Flags = kept[i % 3];
        m_Mgr.GetTrack(i).PlayTime = 5.0f;
    }
    ReportCapture report;
    EXPECT_EQ(Play(1), -1);
    EXPECT_EQ(Play(1), -1);
    EXPECT_EQ(Play(1), -1);
    EXPECT_NE(report.Text().find("Not enough free track\r\n"), std::string::npos);
    // The number in brackets counts the requests refused since the last call. Reading the string
    // resets it, as the next line shows.
    EXPECT_STREQ(m_Mgr.GetUsedTrackString(), "Snd Tracks: 32/32 (3)");
    EXPECT_STREQ(m_Mgr.GetUsedTrackString(), "Snd Tracks: 32/32 (0)");
    // Play time is still 5.0 on every track, so the cleared flags alone make this one available.
    m_Mgr.GetTrack(30).Flags = 0;  // one one-shot among them
    EXPECT_EQ(Play(1), 30);
}

TEST_F(SoundManagerTest, TheSameSoundNodeAndBoneAnswerTheTrackPlus32) {
    m_Host.AddNode(10, Vec3f(0, 0, 2));
    m_Host.AddViewport(Vec3f(0, 0, 0));
    // An address with no object behind it: it can serve as an identity to compare, but must not be
    // dereferenced.
    BoneNode_Z* bone = reinterpret_cast<BoneNode_Z*>(0x10);
    EXPECT_EQ(Play(1, 10), 0);
    // The offset tells the caller that the sound was already playing, while the track can still be
    // had by subtracting 32.
    EXPECT_EQ(Play(1, 10), 32);
    EXPECT_EQ(Play(1, 10, 0, bone), 1);  // another bone: another track
    EXPECT_EQ(Play(1, 10, 0, bone), 33);
    EXPECT_EQ(Play(2, 10), 2);
    // Three tracks for five calls: two of the calls found their sound already playing.
    EXPECT_STREQ(m_Mgr.GetUsedTrackString(), "Snd Tracks: 3/32 (0)");
}

TEST_F(SoundManagerTest, RangeTestRadii) {
    m_Host.AddViewport(Vec3f(0, 0, 0));
    struct Case {
        f32 distance, inner, outer, scale;
        bool out;
    };
    const Case cases[] = {
        {35.9f, 0, 0, 1, false},  // unset: 1.5 and 36, never scaled
        {36.1f, 0, 0, 3, true},
        {29.0f, 2, 10, 2, false},  // set: 1.5 x scale x range: outer 30
        {31.0f, 2, 10, 2, true},
    };
    for (const Case& c : cases) {
        SoundPlacement_Z& p = m_Host.AddNode(20, Vec3f(0, 0, c.distance));
        p.Inner = c.inner;
        p.Outer = c.outer;
        p.RangeScale = c.scale;
        EXPECT_EQ(m_Mgr.IsOutOfRange(Node_ZHdl(20), nullptr), c.out) << c.distance;
        // PlaySound must agree with the range test: a source out of range gets a negative answer
        // and no track.
        EXPECT_EQ(Play(1, 20) < 0, c.out) << c.distance;
        // Frees the tracks, so the next case starts a new one instead of finding sound 1 still
        // playing on node 20.
        m_Mgr.Clean();
    }
    m_Host.AddNode(21, Vec3f(0, 0, 100));
    EXPECT_EQ(Play(1, 21), -1);
    // At 100 the source is far beyond the default 36, so the flag alone makes the difference.
    EXPECT_GE(Play(1, 21, SND_PLAY_NO_RANGE_TEST), 0);
    m_Host.AddNode(22, Vec3f(0, 0, 1), 5);  // no camera in its world
    EXPECT_TRUE(m_Mgr.IsOutOfRange(Node_ZHdl(22), nullptr));
}

TEST_F(SoundManagerTest, AttenuationWithInnerOneAndOuterTwentyFour) {
    m_Host.AddViewport(Vec3f(0, 0, 0));
    struct Case {
        f32 distance, expected;
    };
    // The node sets no range, so 1 and 24 apply. The range test's defaults, 1.5 and 36, are 1.5
    // times these, so a sound between 24 and 36 can start although its attenuation is still 0.
    for (Case c : {Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{12.0f, 0.1f}, Case{24.0f, 0.0f}, Case{40.0f, 0.0f},
                   Case{2.0f, 0.6f}}) {
        m_Host.AddNode(30, Vec3f(0, 0, c.distance));
        // Without the first flag the source at 40 would be refused before there was a track to
        // measure.
        const s32 t = Play(1, 30, SND_PLAY_NO_RANGE_TEST | SND_PLAY_ATTENUATE);
        ASSERT_GE(t, 0);
        EXPECT_NEAR(Attenuation(t), c.expected, 1e-5) << c.distance;
        // The computation also writes the distance and both radii it used into the track.
        EXPECT_FLOAT_EQ(m_Mgr.GetTrack(t).Distance, c.distance);
        EXPECT_EQ(m_Mgr.GetTrack(t).InnerDistance, 1.0f);
        EXPECT_EQ(m_Mgr.GetTrack(t).OuterDistance, 24.0f);
        m_Mgr.Clean();
    }
    // A set range is scaled by the node's world scale: inner 2 x 2, outer 10 x 2.
    SoundPlacement_Z& p = m_Host.AddNode(31, Vec3f(0, 0, 4));
    p.Inner = 2;
    p.Outer = 10;
    p.WorldScale = 2;
    const s32 t = Play(1, 31, SND_PLAY_NO_RANGE_TEST);
    // Distance 4 equals the scaled inner radius, 2 x 2, so the sound is still at full strength.
    EXPECT_FLOAT_EQ(Attenuation(t), 1.0f);
    EXPECT_EQ(m_Mgr.GetTrack(t).OuterDistance, 20.0f);
}

TEST_F(SoundManagerTest, NegativeWorldPlaysFullAndCentred) {
    m_Host.AddViewport(Vec3f(0, 0, 0));
    // About 70 from the listener, where the attenuation would otherwise be 0; the negative world
    // turns off both distance and pan, although a pan was asked for.
    m_Host.AddNode(40, Vec3f(50, 0, 50), -1);
    const s32 t = Play(1, 40, SND_PLAY_NO_RANGE_TEST | SND_PLAY_PAN);
    // Starts at a value that can't be mistaken for the expected 0.
    f32 pan = 9;
    EXPECT_EQ(Attenuation(t, &pan), 1.0f);
    EXPECT_EQ(pan, 0.0f);
}

TEST_F(SoundManagerTest, TwoViewportsTakeTheLargestAttenuationAndTheMeanPan) {
    m_Host.AddViewport(Vec3f(0, 0, 0));      // the source 12 to its right: 0.1, pan 0.9
    m_Host.AddViewport(Vec3f(12, 0, -1));    // 1 in front: 1.0, pan 0
    m_Host.AddNode(50, Vec3f(12, 0, 0));
    const s32 t = Play(1, 50, SND_PLAY_NO_RANGE_TEST | SND_PLAY_PAN);
    f32 pan;
    EXPECT_FLOAT_EQ(Attenuation(t, &pan), 1.0f);
    // The attenuation is the larger of 0.1 and 1.0; the pan is (0.9 + 0) / 2 = 0.45.
    EXPECT_NEAR(pan, 0.45f, 1e-6);
    // A viewport in another world counts in the mean with nothing.
    m_Host.m_Viewports[1].Listener.WorldId = 3;
    EXPECT_NEAR(Attenuation(t, &pan), 0.1f, 1e-6);
    EXPECT_NEAR(pan, 0.45f, 1e-6);
    // Never panned: the sound's flag, the call's, or a mono output.
    m_Mgr.GetTrack(t).Flags |= TRACK_SOUND_NO_PAN;
    Attenuation(t, &pan);
    EXPECT_EQ(pan, 0.0f);
}

TEST_F(SoundManagerTest, OcclusionLengthensTheDistance) {
    SoundHostDouble::Viewport& v = m_Host.AddViewport(Vec3f(0, 0, 0));
    v.Listener.HasOccluder = true;
    v.Zone = 4;
    m_Host.AddNode(55, Vec3f(0, 0, 6));
    const s32 t = Play(1, 55, SND_PLAY_NO_RANGE_TEST | SND_PLAY_ATTENUATE);
    // Occlusion applies per track, so the flag is needed in addition to the listener's occluder.
    m_Mgr.GetTrack(t).Flags |= TRACK_OCCLUSION;
    m_Host.Occlude = true;
    m_Host.OcclusionFactor = 2.0f;
    // Listener zones are refreshed by Update and read from there afterwards; without this call the
    // occlusion test would not get zone 4.
    m_Mgr.Update(0.02f);  // the listener zones
    EXPECT_EQ(m_Mgr.GetListenerZone(0), 4);
    // There is just one viewport, and an index without one reads as -1.
    EXPECT_EQ(m_Mgr.GetListenerZone(1), -1);
    // 6 x 2 = 12, which gives the same 0.1 as an unobstructed source at 12.
    EXPECT_NEAR(Attenuation(t), 0.1f, 1e-6);  // 12 instead of 6
    EXPECT_EQ(m_Host.LastOcclusionZone, 4);
}

TEST_F(SoundManagerTest, FadesEndTheTrack) {
    m_Host.AddViewport(Vec3f(0, 0, 0));
    m_Host.AddNode(60, Vec3f(0, 0, 1));
    Sound_ZHdl s(1);
    f32 volume, pan;
    Vec3f dir;
    // Fade of 0: ends at the next update.
    s32 t = Play(1, 60);
    EXPECT_EQ(m_Mgr.StopSound(s, Node_ZHdl(60), 0.0f), t);
    // A fade of 0 only marks the track; the stop itself is left to UpdateTrack.
    EXPECT_TRUE(m_Mgr.Stopped.empty());
    m_Mgr.UpdateTrack(0.02f, t, volume, pan, dir);
    EXPECT_EQ(m_Mgr.Stopped, std::vector<s32>{t});
    // -1: at once.
    t = Play(1, 60);
    EXPECT_EQ(m_Mgr.StopSound(s, Node_ZHdl(60), -1.0f), t);
    // The total includes the stop from the first part.
    EXPECT_EQ(m_Mgr.Stopped.size(), 2u);
    // 1 s: half way after 0.5 s, gone after 1 s more.
    t = Play(1, 60);
    m_Mgr.StopSound(s, Node_ZHdl(60), 1.0f);
    m_Mgr.UpdateTrack(0.5f, t, volume, pan, dir);
    // The volume handed back is the one before this step's time is taken off: 1.0 on the first 0.5
    // s step, 0.5 on the second. The track is stopped by the end of the third.
    EXPECT_FLOAT_EQ(volume, 1.0f);
    m_Mgr.UpdateTrack(0.5f, t, volume, pan, dir);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    m_Mgr.UpdateTrack(0.6f, t, volume, pan, dir);
    EXPECT_EQ(m_Mgr.Stopped.size(), 3u);
    // A stale sound handle, or a sound not playing on the node.
    Sound_ZHdl stale(99);
    EXPECT_EQ(m_Mgr.StopSound(stale, Node_ZHdl(60), -1.0f), -1);
    // Nothing plays on node 61, so the call answers -1 and leaves other tracks alone.
    EXPECT_EQ(m_Mgr.StopSound(s, Node_ZHdl(61), -1.0f), -1);
}

TEST_F(SoundManagerTest, MusicFadeOutStopsThenPlaysTheQueuedMusic) {
    m_Mgr.StartMusicFadeOut(2.0f);
    // Waits for the fade to finish; queueing doesn't cut off the music that is playing.
    m_Mgr.QueueMusic("NEXT", 256);
    m_Mgr.Update(1.0f);
    // 1 s of 2 s has passed, so half the volume is left.
    EXPECT_FLOAT_EQ(m_Mgr.GetMusicFadeFactor(), 0.5f);
    EXPECT_TRUE(m_Mgr.Music.empty());
    m_Mgr.Update(1.5f);
    EXPECT_EQ(m_Mgr.GetMusicFadeFactor(), 0.0f);
    // The step runs past the end, and the factor stops at 0. The old music is stopped before the
    // queued one starts.
    EXPECT_EQ(m_Mgr.Music, (std::vector<std::string>{"stop", "NEXT:256"}));
    m_Mgr.Update(0.1f);
    // Back to full on the update after the switch, so the new music isn't held at 0.
    EXPECT_EQ(m_Mgr.GetMusicFadeFactor(), 1.0f);

    m_Mgr.StartMusicFadeIn(2.0f);
    m_Mgr.Update(0.5f);
    // 0.5 s of 2 s gives 0.25; the next step overshoots to 2.5 s and is held at 1.
    EXPECT_FLOAT_EQ(m_Mgr.GetMusicFadeFactor(), 0.25f);
    m_Mgr.Update(2.0f);
    EXPECT_EQ(m_Mgr.GetMusicFadeFactor(), 1.0f);
    m_Mgr.Update(1.0f);
    EXPECT_EQ(m_Mgr.GetMusicFadeFactor(), 1.0f);
}

TEST_F(SoundManagerTest, FreeingATrackTellsItsAgent) {
    const s32 t = Play(1);
    m_Mgr.GetTrack(t).NotifyAgent = ABC_AgentHdl(77);
    m_Mgr.GetTrack(t).NotifyMessage = 12;
    m_Mgr.GetTrack(t).OccZones[1] = 3;
    m_Mgr.FreeTrack(t);
    ASSERT_EQ(m_Host.Notified.size(), 1u);
    EXPECT_EQ(m_Host.Notified[0].Agent, 77u);
    EXPECT_EQ(m_Host.Notified[0].Message, 12);
    EXPECT_EQ(m_Host.Notified[0].Value, -1612.0f);
    EXPECT_EQ(m_Mgr.GetTrack(t).Used, 0);
    // Zones are reset so that the track's next sound doesn't inherit them.
    EXPECT_EQ(m_Mgr.GetTrack(t).OccZones[1], -1);
    m_Mgr.FreeTrack(t);
    // Freeing a track that is already free sends no second message.
    EXPECT_EQ(m_Host.Notified.size(), 1u);
}

TEST_F(SoundManagerTest, ClassDictionariesNameTheSounds) {
    // A dictionary of one name, read as the class's resource data gives it (values stay raw
    // identifiers until linked, so the name reads back as handle 1, the double's sound).
    const std::vector<u8> dict = ByteWriter().U32(1).U32(0x500).U32(1).Vector();
    // The data holds a count of 1, then the name 0x500, then its value 1.
    ReadCursor_Z cursor(dict.data(), dict.size());
    m_Mgr.Load(Name_Z(0x11u), Name_Z(0x22u), cursor);
    ASSERT_FALSE(cursor.Failed());
    s32 id;
    // The id found here is what the InClass calls take; the pair of names given to Load is the
    // key.
    EXPECT_TRUE(m_Mgr.GetClassID(Name_Z(0x11u), Name_Z(0x22u), id, false));
    ASSERT_GE(id, 0);
    m_Host.AddNode(70, Vec3f(0, 0, 1));
    m_Host.AddViewport(Vec3f(0, 0, 0));
    // A negative class id has no dictionary, so the name can't be resolved and nothing plays.
    EXPECT_EQ(m_Mgr.PlaySoundInClass(Node_ZHdl(70), -1, 0x500, 0, nullptr), -1);
    const s32 t = m_Mgr.PlaySoundInClass(Node_ZHdl(70), id, 0x500, 0, nullptr);
    ASSERT_GE(t, 0);
    EXPECT_TRUE(m_Mgr.GetSoundIsPlayingInClass(Node_ZHdl(70), id, 0x500, nullptr));
    EXPECT_FALSE(m_Mgr.GetSoundIsPlayingInClass(Node_ZHdl(70), -1, 0x500, nullptr));
    m_Mgr.SetPitchRatioInClass(Node_ZHdl(70), id, 0x500, 0.5f, nullptr);
    // The ratio applies to the sound's own rate: 32000 x 0.5 = 16000.
    EXPECT_EQ(m_Mgr.GetTrack(t).Frequency, 16000u);
    m_Mgr.SetVolumeFactorInClass(Node_ZHdl(70), id, 0x500, 0.3f, nullptr);
    EXPECT_FLOAT_EQ(m_Mgr.GetTrack(t).VolumeFactor, 0.3f);
    m_Mgr.StopSoundInClass(Node_ZHdl(70), id, 0x500);
    EXPECT_FALSE(m_Mgr.GetSoundIsPlayingInClass(Node_ZHdl(70), id, 0x500, nullptr));
}

TEST_F(SoundManagerTest, StopSoundOnNodeWithLoopingOnly) {
    m_Host.AddNode(80, Vec3f(0, 0, 1));
    m_Host.AddViewport(Vec3f(0, 0, 0));
    const s32 a = Play(1, 80), b = Play(2, 80);
    m_Mgr.StopSoundOnNode(Node_ZHdl(80), true);
    EXPECT_EQ(m_Mgr.Stopped, std::vector<s32>{b});
    m_Mgr.StopSoundOnNode(Node_ZHdl(80), false);
    // The second call adds only the one-shot, as the looping track was already freed by the first.
    EXPECT_EQ(m_Mgr.Stopped, (std::vector<s32>{b, a}));
}

TEST_F(SoundManagerTest, VolumesAreClampedAndTheEmptyStreamAnswers) {
    m_Mgr.SetSfxVol(1.5f);
    m_Mgr.SetDlgVol(-0.5f);
    m_Mgr.SetMusicVol(0.25f);
    // Values are held between 0 and 1 at both ends; one inside the range is kept as given.
    EXPECT_EQ(m_Mgr.GetSfxVol(), 1.0f);
    EXPECT_EQ(m_Mgr.GetDlgVol(), 0.0f);
    EXPECT_EQ(m_Mgr.GetMusicVol(), 0.25f);
    // The base class on its own, without a platform behind it, must give answers that callers can
    // handle: -1 for what it can't open, load or skip, and true from Init.
    SoundManager_Z plain;
    EXPECT_EQ(plain.OpenStreamBF("X"), -1);
    EXPECT_EQ(plain.LoadMusic("X", 0), -1);
    EXPECT_EQ(plain.SkipMusicQueueSize(), -1);
    EXPECT_EQ(plain.GetMusicTime(), 0.0f);
    EXPECT_FALSE(plain.IsAnyStreamPlaying());
    EXPECT_EQ(plain.GetLipSyncFromStream(0), -1.0f);
    EXPECT_EQ(plain.GetDlgDTime(0), -1.0f);
    EXPECT_TRUE(plain.Init());
}

TEST_F(SoundManagerTest, Commands) {
    const char* loop[] = {"PlayMUsic", "theme"};
    const char* once[] = {"PlayMUsic", "theme", "no_loop"};
    EXPECT_TRUE(SoundManager_Z::CommandPlayMusic(2, loop));
    EXPECT_TRUE(SoundManager_Z::CommandPlayMusic(3, once));
    // The count includes the command word, so 1 means no name was given, whatever else the array
    // holds.
    EXPECT_FALSE(SoundManager_Z::CommandPlayMusic(1, loop));
    const char* dialog[] = {"PlayDIalog", "12.7"};
    const char* bad[] = {"PlayDIalog", "twelve"};
    const char* two[] = {"PlayDIalog", "1", "2"};
    EXPECT_TRUE(SoundManager_Z::CommandPlayDialog(2, dialog));
    // A word that isn't a number is refused before a stream is asked for.
    EXPECT_FALSE(SoundManager_Z::CommandPlayDialog(2, bad));
    EXPECT_FALSE(SoundManager_Z::CommandPlayDialog(3, two));
    EXPECT_FALSE(SoundManager_Z::CommandPlayDialog(1, dialog));
    m_Mgr.StreamAnswer = -1;
    // The command passes on the stream's refusal, but the attempt is still recorded, so "stream TT
    // 12" appears twice below.
    EXPECT_FALSE(SoundManager_Z::CommandPlayDialog(2, dialog));
    EXPECT_TRUE(SoundManager_Z::CommandStopMusic(1, loop));
    // Music names are put in upper case, 256 is the looping default and no_loop gives 0. The
    // dialogue number loses its fraction: 12.7 becomes 12.
    EXPECT_EQ(m_Mgr.Music, (std::vector<std::string>{"THEME:256", "THEME:0", "stream TT 12", "stream TT 12", "stop"}));
}

// The commands read their words from the console's command line.
TEST_F(SoundManagerTest, CommandsRunThroughTheConsole) {
    Console_Z cons;
    // Must be set before mgr is constructed, because the commands are registered at that moment.
    gData.Cons = &cons;
    cons.Init();
    RecordingSoundManager mgr;  // registers the commands with the console
    gData.SoundMgr = &mgr;
    cons.InterpCommand("PlayMusic intro no_loop", CONSOLE_SOURCE_ENGINE);
    // The short form of PlayMusic; being refused, it leaves no entry in the list below.
    cons.InterpCommand("plmu", CONSOLE_SOURCE_ENGINE);  // no music name: refused
    cons.InterpCommand("PlayDialog 7", CONSOLE_SOURCE_ENGINE);
    cons.InterpCommand("StopMusic", CONSOLE_SOURCE_ENGINE);
    EXPECT_EQ(mgr.Music, (std::vector<std::string>{"INTRO:0", "stream TT 7", "stop"}));
    // Both globals are moved off the locals before mgr and cons are destroyed.
    gData.SoundMgr = &m_Mgr;
    gData.Cons = nullptr;
}

}  // namespace
