// The music manager with a recording sound manager: every transition of the state machine and
// every entry operation, the zone music after the silence and on a zone change, jingles and their
// agents, the cutscene music and the music names.
#include "Game/Services/MusicManager_G.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Tests/Engine/Agents/AgentFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Stands in for the sound manager and writes each play, stop and open call as a line of text, in
// order. The calls never change Playing: a test sets it by hand and so decides when a stream is
// heard and when it has ended.
struct MusicRecorder : SoundManager_Z {
    std::vector<std::string> Calls;
    bool Playing = false;
    s32 PlayMusic(const char* name, u32 flags, f32 a, f32 b) override {
        char line[320];
        // %g prints six significant digits without trailing zeros, so a fade of 0.8f reads "0.8"
        // and one of 0.0f reads "0". The expected strings in the tests depend on this.
        std::snprintf(line, sizeof line, "play %s %u %g %g", name, flags, a, b);
        Calls.push_back(line);
        return 1;
    }
    void StopMusic(f32 fade) override {
        char line[32];
        std::snprintf(line, sizeof line, "stop %g", fade);
        Calls.push_back(line);
    }
    bool IsMusicPlaying() override { return Playing; }
    s32 OpenStreamBF(const char* name) override {
        Calls.push_back(std::string("open ") + name);
        return 1;
    }
};

struct MusicMovie : Movie_Z {
    bool Playing = false;
    bool IsPlaying() const override { return Playing; }
};

// Puts the recorder and the movie into the global data, then drives the manager one Update at a
// time. Tests also write the manager's fields directly to start from a chosen state.
class MusicTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        gData.SoundMgr = &sound;
        gData.MovieMgr = &movie;
        // Init comes before the names because it places the empty name at index 0. LEVEL_A then
        // gets index 1 and LEVEL_B index 2, and the zone number is used as that index.
        music.Init();
        music.AddMusicName("LEVEL_A");
        music.AddMusicName("LEVEL_B");
    }
    void TearDown() override {
        // The global pointers lead to members of this fixture, so they are taken back before those
        // members are destroyed.
        gData.SoundMgr = nullptr;
        gData.MovieMgr = nullptr;
        AgentTest::TearDown();
    }
    // Updates until the state is reached (at most n updates); the number of updates taken.
    s32 UpdateUntil(s32 state, s32 n, f32 dt = 0.1f) {
        for (s32 i = 1; i <= n; ++i) {
            music.Update(dt);
            // The state is tested after each update, so a success returns at least 1 and callers
            // can check for a result above 0.
            if (music.MusicState == state) return i;
        }
        return -1;
    }
    bool Received(Probe* p, int msg) {
        // The lists are swapped before the probe is asked, so that a message sent during the last
        // update can be seen.
        p->SwapMessageList();
        return p->Message(msg) == 1;
    }
    MusicRecorder sound;
    MusicMovie movie;
    MusicManager_G music;
};

TEST_F(MusicTest, InitClearsTheStateAndMakesIndexZeroTheEmptyName) {
    EXPECT_EQ(music.MusicState, 0);
    EXPECT_EQ(music.MusicZone, 0);
    EXPECT_EQ(music.GetGroup(), 0);
    EXPECT_EQ(music.GetNbMusicNames(), 3);
    EXPECT_STREQ(music.GetMusicName(0), "");
    // Adding a name that is already there returns its old index and leaves the count at 3. The
    // comparison ignores case, so "level_b" finds LEVEL_B.
    EXPECT_EQ(music.AddMusicName(""), 0);
    EXPECT_EQ(music.AddMusicName("level_b"), 2) << "found in another case";
    EXPECT_EQ(music.GetNbMusicNames(), 3);
    EXPECT_EQ(music.AddMusicName("THEME"), 3);
    EXPECT_STREQ(music.GetMusicName(3), "THEME");
    EXPECT_STREQ(music.GetMusicName(9), "");
    // The capture must exist before the two refused names, as each of them raises an assert. Both
    // a name with a step up the path and one of 256 characters return 0, the index of the empty
    // name, and the count stays at 4.
    AssertCapture asserts;
    EXPECT_EQ(music.AddMusicName("..\\OTHER"), 0);
    EXPECT_EQ(music.AddMusicName(std::string(256, 'A').c_str()), 0);
    EXPECT_EQ(asserts.records.size(), 2u);
    EXPECT_EQ(music.GetNbMusicNames(), 4);
    EXPECT_EQ(music.GetPlayerState(), 0);
    EXPECT_STREQ(MusicManager_G::GetJingleName(1), "SUCCESS");
    EXPECT_STREQ(MusicManager_G::GetJingleName(5), "INTERM");
    EXPECT_STREQ(MusicManager_G::GetJingleName(6), "");
    EXPECT_STREQ(MusicManager_G::GetJingleName(40), "");
    EXPECT_STREQ(MusicManager_G::GetJingleName(-1), "");
}

TEST_F(MusicTest, EveryStateStepsAsItsRowSays) {
    // The fields up to silence are the setup, and the rest is what one Update of 0.1 s must leave
    // behind.
    struct Row {
        s32 state;
        bool playing;
        s32 zone;
        bool zoneChanged;
        bool started;
        f32 silence;
        s32 next;
        std::vector<std::string> calls;
        bool startedAfter;
    };
    // State 0 leaves only when the silence passes 2 s, nothing plays and the zone is not 0: 1.5 +
    // 0.1 stays, 1.95 + 0.1 moves to 1. State 2 waits for silence, then plays the zone's name, or
    // returns to 0 for zone 0 or a zone without a name. In state 10 silence has two meanings, and
    // MusicStarted tells them apart: false means the jingle has yet to be played, true means it
    // has ended and 13 follows.
    const Row rows[] = {
        {0, false, 1, false, false, 1.5f, 0, {}, false},
        {0, false, 1, false, false, 1.95f, 1, {}, false},
        {0, true, 1, false, false, 1.95f, 0, {}, false},
        {0, false, 0, false, false, 5.0f, 0, {}, false},
        {1, true, 1, true, true, 0.0f, 2, {"stop 0.8"}, true},
        {2, true, 1, false, true, 0.0f, 2, {}, true},
        {2, false, 0, false, true, 0.0f, 0, {}, false},
        {2, false, 2, false, false, 0.0f, 3, {"play \\MUSIC\\LEVEL_B 256 0 0"}, true},
        {2, false, 9, false, true, 0.0f, 0, {}, false},
        {3, true, 1, false, true, 0.0f, 3, {}, true},
        {3, false, 1, true, true, 0.0f, 1, {}, true},
        {4, true, 1, false, false, 0.0f, 4, {}, false},
        {4, false, 1, false, false, 0.0f, 5, {}, false},
        {5, false, 1, false, false, 0.0f, 5, {}, false},
        {6, true, 1, false, true, 0.0f, 6, {}, true},
        {6, false, 1, false, true, 0.0f, 8, {}, true},
        {7, true, 1, false, true, 0.0f, 8, {"stop 0.2"}, true},
        {7, false, 1, false, true, 0.0f, 8, {}, true},
        {8, true, 1, false, true, 0.0f, 8, {}, true},
        {8, false, 1, false, true, 0.0f, 0, {}, false},
        {9, true, 1, false, true, 0.0f, 10, {"stop 0"}, false},
        {10, false, 1, false, false, 0.0f, 10, {"play \\MUSIC\\FAILED 0 0 0"}, true},
        {10, true, 1, false, true, 0.0f, 10, {}, true},
        {10, false, 1, false, true, 0.0f, 13, {}, true},
        {11, false, 1, false, false, 0.0f, 11, {}, false},
        {12, true, 1, false, true, 0.0f, 12, {}, true},
        {12, false, 1, false, true, 0.0f, 13, {}, true},
        {13, false, 1, false, true, 0.0f, 0, {}, false},
        {14, false, 1, false, true, 0.0f, 14, {}, true},
    };
    for (const Row& r : rows) {
        const std::string what = "state " + std::to_string(r.state) + (r.playing ? " playing" : " silent");
        sound.Calls.clear();
        sound.Playing = r.playing;
        // The manager is shared by all rows, so every field a transition reads is written again
        // here. Otherwise the result of one row would leak into the next.
        music.MusicState = r.state;
        music.MusicZone = r.zone;
        music.ZoneChanged = r.zoneChanged;
        music.MusicStarted = r.started;
        music.SilenceTime = r.silence;
        // Set for each row so that state 10 has a name to play and state 13 has something to
        // clear.
        music.JingleId = JINGLE_FAILED;
        music.Update(0.1f);
        EXPECT_EQ(music.MusicState, r.next) << what;
        EXPECT_EQ(sound.Calls, r.calls) << what;
        EXPECT_EQ(music.MusicStarted, r.startedAfter) << what;
        // State 1 uses up the zone change. If the flag stayed set, state 3 would see it again and
        // restart the same music.
        if (r.state == 1) { EXPECT_FALSE(music.ZoneChanged) << what; }
        // Coming back to state 0 restarts the count, so the next zone music waits for the full
        // silence again.
        if (r.next == 0 && r.state != 0) { EXPECT_EQ(music.SilenceTime, 0.0f) << what; }
        // The time grows in every state 0 row, even in the one where a stream is playing.
        if (r.state == 0) { EXPECT_FLOAT_EQ(music.SilenceTime, r.silence + 0.1f) << what; }
        if (r.state == 13) { EXPECT_EQ(music.JingleId, JINGLE_NONE) << what; }
    }
}

TEST_F(MusicTest, EveryEntryOperationMovesTheStateAsItSays) {
    // No Update runs between the operation and the checks, so a row shows what the call does by
    // itself.
    struct Row {
        const char* what;
        s32 from;
        void (*op)(MusicManager_G&);
        s32 to;
        std::vector<std::string> calls;
    };
    // Starting a jingle only sets state 9, and the stop follows in the next Update. Jingle 0
    // during state 10 differs: it calls the fade at once and goes to 12. SetRtcMusic and
    // StartRtcMusic also reach the sound manager directly, while SkipRtcMusic leaves its fade to
    // the Update in state 7. StartRtcMusic does nothing outside state 5.
    const Row rows[] = {
        {"jingle 0 during a jingle fades it", 10, [](MusicManager_G& m) { m.PlayJingle(JINGLE_NONE, nullptr, 1); }, 12, {"stop 0.4"}},
        {"jingle 0 outside a jingle", 3, [](MusicManager_G& m) { m.PlayJingle(JINGLE_NONE, nullptr, 1); }, 9, {}},
        {"a jingle from any state", 5, [](MusicManager_G& m) { m.PlayJingle(JINGLE_SUCCESS, nullptr, 1); }, 9, {}},
        {"a jingle during a jingle", 10, [](MusicManager_G& m) { m.PlayJingle(JINGLE_SUCCESS, nullptr, 1); }, 9, {}},
        {"cutscene music", 3, [](MusicManager_G& m) { m.SetRtcMusic("INTRO"); }, 4, {"stop 0"}},
        {"cutscene music skipped", 6, [](MusicManager_G& m) { m.SkipRtcMusic(); }, 7, {}},
        {"cutscene music started", 5, [](MusicManager_G& m) { m.StartRtcMusic(); }, 6, {"play \\MUSIC\\INTRO 0 0 0"}},
        {"cutscene music not ready", 4, [](MusicManager_G& m) { m.StartRtcMusic(); }, 4, {}},
    };
    for (const Row& r : rows) {
        sound.Calls.clear();
        music.MusicState = r.from;
        // Written again for each row because SkipRtcMusic replaces the name with its marker, and
        // the row after it needs INTRO to play.
        music.RtcMusicName.StrCpy("INTRO");
        r.op(music);
        EXPECT_EQ(music.MusicState, r.to) << r.what;
        EXPECT_EQ(sound.Calls, r.calls) << r.what;
    }
    music.SkipRtcMusic();
    EXPECT_STREQ(music.RtcMusicName, "##SKIP##");
    // The zone: ignored while a movie plays and for the current zone.
    music.ZoneChanged = false;
    music.MusicZone = 1;
    music.SetMusicZone(1);
    EXPECT_FALSE(music.ZoneChanged);
    movie.Playing = true;
    // A zone set during a movie is dropped, not kept for later. The caller has to set it again
    // once the movie is over, as is done below.
    music.SetMusicZone(2);
    EXPECT_EQ(music.MusicZone, 1);
    EXPECT_FALSE(music.ZoneChanged);
    movie.Playing = false;
    music.SetMusicZone(2);
    EXPECT_EQ(music.MusicZone, 2);
    EXPECT_TRUE(music.ZoneChanged);
}

TEST_F(MusicTest, TheZoneMusicStartsAfterTheSilenceAndAZoneChangeFadesItFirst) {
    music.SetMusicZone(2);
    // Silent for a little over 2 s: the machine asks for the zone music.
    const s32 updates = UpdateUntil(1, 40);
    // 2 s at 0.1 s a step is 20 updates. 0.1 has no exact binary form, so the sum may still be
    // just short of the limit after 20, and 21 is accepted as well.
    EXPECT_GE(updates, 20);
    EXPECT_LE(updates, 21);
    sound.Playing = true;  // a stream of someone else's still sounds
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0.8"}));
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.size(), 1u) << "it waits for silence";
    sound.Playing = false;
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0.8", "play \\MUSIC\\LEVEL_B 256 0 0"}));
    EXPECT_EQ(music.MusicState, 3);
    sound.Playing = true;
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.size(), 2u);
    // Another zone: the playing music fades over 0.8 s, then the new one starts.
    music.SetMusicZone(1);
    // The first update sees the zone change and goes from state 3 to 1, and the second calls the
    // fade and goes to 2. The new music waits there until Playing turns false.
    music.Update(0.1f);
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.back(), "stop 0.8");
    sound.Playing = false;
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.back(), "play \\MUSIC\\LEVEL_A 256 0 0");
    // Zone 0: the music fades and the machine stays silent.
    music.SetMusicZone(0);
    sound.Calls.clear();
    // Sixty updates make 6 s, three times the silence that would bring a zone's music back.
    for (s32 i = 0; i < 60; ++i) music.Update(0.1f);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0.8"}));
    EXPECT_EQ(music.MusicState, 0);
    // A zone beyond the names plays nothing.
    music.SetMusicZone(9);
    for (s32 i = 0; i < 60; ++i) music.Update(0.1f);
    // Searching backwards from position 0 tests only whether the line begins with "play", so stops
    // are allowed.
    for (const std::string& c : sound.Calls) EXPECT_EQ(c.rfind("play", 0), std::string::npos) << c;
}

TEST_F(MusicTest, AJingleCutsTheMusicPlaysAndTellsItsAgentOnceItHasEnded) {
    Probe* agent = NewProbe("agent");
    ASSERT_NE(agent, nullptr);
    music.MusicState = 3;
    music.MusicStarted = true;
    sound.Playing = true;
    // The first update cuts the music and clears MusicStarted. This is why the second one plays
    // the jingle although the recorder still reports a playing stream.
    music.PlayJingle(JINGLE_FAILED, agent, 41);
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0"}));
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.back(), "play \\MUSIC\\FAILED 0 0 0");
    for (s32 i = 0; i < 5; ++i) music.Update(0.1f);
    EXPECT_FALSE(Received(agent, 41));
    sound.Playing = false;
    // This update takes the machine from state 10 to 13. The message goes out from 13, one update
    // later, together with the return to state 0.
    music.Update(0.1f);
    EXPECT_FALSE(Received(agent, 41)) << "not in the update that saw the silence";
    music.Update(0.1f);
    EXPECT_TRUE(Received(agent, 41));
    EXPECT_EQ(music.MusicState, 0);
    EXPECT_FALSE(music.JingleAgent.IsValid());
}

TEST_F(MusicTest, ADeletedAgentOrAReplacedJingleTellsNoOne) {
    Probe* first = NewProbe("first");
    Probe* second = NewProbe("second");
    // The agent deleted while its jingle plays.
    music.PlayJingle(JINGLE_SUCCESS, first, 7);
    gData.ClassMgr->DeleteHandle(first->GetHandle());
    // With nothing playing, the jingle takes four updates: stop, play, notice the silence, end. A
    // deleted agent must not hold up that sequence.
    EXPECT_GT(UpdateUntil(0, 10), 0);
    // A second jingle restarts the sequence; only its agent is told.
    Probe* third = NewProbe("third");
    music.PlayJingle(JINGLE_MISSOPEN, third, 8);
    // Two updates bring the first jingle as far as being played, so the second one replaces a
    // jingle already under way.
    music.Update(0.1f);
    music.Update(0.1f);
    music.PlayJingle(JINGLE_INTERM, second, 9);
    EXPECT_EQ(music.MusicState, 9);
    sound.Calls.clear();
    EXPECT_GT(UpdateUntil(0, 10), 0);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0", "play \\MUSIC\\INTERM 0 0 0"}));
    EXPECT_FALSE(Received(third, 8));
    EXPECT_TRUE(Received(second, 9));
    // Jingle 0 outside a jingle: the music stops, the empty name is tried, the agent told next.
    sound.Calls.clear();
    music.PlayJingle(JINGLE_NONE, second, 10);
    music.Update(0.1f);
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0", "play \\MUSIC\\ 0 0 0"}));
    // The third update notices the silence and the fourth sends the message.
    music.Update(0.1f);
    music.Update(0.1f);
    EXPECT_TRUE(Received(second, 10));
    // A jingle outside the table plays the empty name.
    sound.Calls.clear();
    music.PlayJingle(static_cast<Jingle_Z>(40), nullptr, 0);
    music.Update(0.1f);
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.back(), "play \\MUSIC\\ 0 0 0");
    // Jingle 0 during a jingle fades it over 0.4 s.
    music.PlayJingle(JINGLE_NONE, nullptr, 0);
    // No Update comes before this check: PlayJingle itself calls the fade, because the jingle
    // above left the machine in state 10.
    EXPECT_EQ(sound.Calls.back(), "stop 0.4");
    EXPECT_EQ(music.MusicState, 12);
}

TEST_F(MusicTest, CutsceneMusicWaitsInStateFiveUntilStarted) {
    music.SetMusicZone(1);
    sound.Playing = true;
    music.SetRtcMusic("INTRO");
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0"}));
    music.Update(0.1f);
    EXPECT_EQ(music.MusicState, 4);
    sound.Playing = false;
    // Fifty updates are 5 s of silence with zone 1 set, which would be enough to start the zone
    // music from state 0. State 5 does not count silence and only StartRtcMusic leads out of it.
    for (s32 i = 0; i < 50; ++i) music.Update(0.1f);
    EXPECT_EQ(music.MusicState, 5) << "the zone music does not come back by itself";
    music.StartRtcMusic();
    EXPECT_EQ(sound.Calls.back(), "play \\MUSIC\\INTRO 0 0 0");
    // Playing is set before the next update because state 6 takes silence to mean that the music
    // has ended and would move on to 8.
    sound.Playing = true;
    music.Update(0.1f);
    EXPECT_EQ(music.MusicState, 6);
    // The skip sets state 7, the next update fades over 0.2 s and goes to 8, and 8 returns to 0
    // once it is silent.
    music.SkipRtcMusic();
    music.Update(0.1f);
    EXPECT_EQ(sound.Calls.back(), "stop 0.2");
    sound.Playing = false;
    music.Update(0.1f);
    EXPECT_EQ(music.MusicState, 0);
}

}  // namespace
