// The demo disc's music and dialogue bank, made by our stream tool, played through the console's
// commands ("OpenSBF", "PlayMUsic", "PlayDIalog"): the output holds the music's tone throughout and
// the dialogue's tone while the line lasts. The music manager plays the disc's music and jingles.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cmath>
#include <vector>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Platform/AX/AXHost.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"

namespace {

std::vector<int16_t> g_Left;
void Collect(const int16_t* stereo, uint32_t frames, void*) {
    for (uint32_t i = 0; i < frames; ++i) g_Left.push_back(stereo[2 * i]);
}

// Relative power of a frequency over samples [from, to) of the left output (Goertzel).
double Power(double hz, size_t from, size_t to) {
    const double w = 2.0 * M_PI * hz / 32000.0, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to && i < g_Left.size(); ++i) {
        const double s = g_Left[i] + c * s1 - s2;
        s2 = s1, s1 = s;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / double(to - from) / double(to - from);
}

TEST(DemoSound, TheDiscsMusicAndDialoguePlayAtTheirTimes) {
    ResetProgramState();
    AXHostReset();
    DVDHostSetRoot(TestBuildPath("/disc").c_str());
    DVDInit();
    g_Left.clear();
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    StreamManager_Z streams;
    gData.StreamMgr = &streams;
    SoundHostDouble host;
    GCSoundManager_Z* mgr = new GCSoundManager_Z;
    gData.SoundMgr = mgr;
    ASSERT_TRUE(mgr->Init());
    AXHostSetOutputHook(Collect, nullptr);
    auto frame = [&](int n) {
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 8; ++k) streams.Thread();
            streams.Heartbeat();
            mgr->Update(1.0f / 60.0f);
            AXHostRunFrames(i % 3 == 2 ? 6 : 5);  // 16 frames of 96 samples every 3/60 s
        }
    };
    EXPECT_EQ(cons.InterpCommand("OpenSBF \\MUSIC\\DIALOG\\00", CONSOLE_SOURCE_SCRIPT), 1);
    frame(2);
    ASSERT_EQ(mgr->GetSoundBF().GetEntryCount(), 60);  // the demo's two lines and the menus' 58 voice lines
    // Every line a menu page may speak is in the bank (none answers "File not found").
    for (s32 i = 0; i < 58; ++i) {
        String_Z<256> key;
        key.Sprintf("%s.DSP", MenuVoiceLineName(i));
        SBFEntry entry;
        EXPECT_GE(mgr->GetSoundBF().Get(key, entry), 0) << MenuVoiceLineName(i);
    }
    EXPECT_EQ(MenuVoiceLineName(58), nullptr);
    cons.InterpCommand("PlayMUsic \\MUSIC\\DEMO", CONSOLE_SOURCE_SCRIPT);
    cons.InterpCommand("PlayDIalog 1", CONSOLE_SOURCE_SCRIPT);
    EXPECT_TRUE(mgr->IsMusicPlaying());
    EXPECT_TRUE(mgr->IsStreamPlaying("TT 1"));
    const size_t start = g_Left.size();
    frame(120);  // two seconds
    EXPECT_FALSE(mgr->IsStreamPlaying("TT 1"));  // a one-second line
    EXPECT_TRUE(mgr->IsMusicPlaying());
    AXHostSetOutputHook(nullptr, nullptr);
    const size_t a = start + 8000, b = start + 24000;   // 0.25 s to 0.75 s: music and dialogue
    const size_t c = start + 44000, d = start + 60000;  // 1.375 s to 1.875 s: music alone
    const double music1 = Power(330.0, a, b), dialog1 = Power(880.0, a, b), other1 = Power(1200.0, a, b);
    const double music2 = Power(330.0, c, d), dialog2 = Power(880.0, c, d);
    EXPECT_GT(music1, 50.0 * other1);
    EXPECT_GT(dialog1, 50.0 * other1);
    EXPECT_GT(music2, 50.0 * dialog2);
    EXPECT_GT(dialog1, 50.0 * dialog2);
    mgr->Shut();
    delete mgr;
    gData.SoundMgr = nullptr;
    gData.StreamMgr = nullptr;
    gData.Cons = nullptr;
    AXHostReset();
    ResetProgramState();
}

// The music manager on the console's sound manager and the disc's files: the zone music after 2 s
// of silence, a jingle that cuts it (the failure's tone), and the zone music back 2 s after the
// jingle's end.
TEST(DemoSound, TheMusicManagerPlaysTheZoneMusicAndAJingleFromTheDisc) {
    ResetProgramState();
    AXHostReset();
    DVDHostSetRoot(TestBuildPath("/disc").c_str());
    DVDInit();
    g_Left.clear();
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    StreamManager_Z streams;
    gData.StreamMgr = &streams;
    SoundHostDouble host;
    GCSoundManager_Z* mgr = new GCSoundManager_Z;
    gData.SoundMgr = mgr;
    ASSERT_TRUE(mgr->Init());
    MusicManager_G music;
    music.Init();
    ASSERT_EQ(music.AddMusicName("DEMO"), 1);
    music.SetMusicZone(1);
    AXHostSetOutputHook(Collect, nullptr);
    auto frame = [&](int n) {
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 8; ++k) streams.Thread();
            streams.Heartbeat();
            music.Update(1.0f / 60.0f);
            mgr->Update(1.0f / 60.0f);
            AXHostRunFrames(i % 3 == 2 ? 6 : 5);  // 16 frames of 96 samples every 3/60 s
        }
    };
    frame(114);  // 1.9 s: still silent
    EXPECT_FALSE(mgr->IsMusicPlaying());
    frame(12);
    EXPECT_TRUE(mgr->IsMusicPlaying());
    EXPECT_EQ(music.MusicState, 3);
    const size_t zone = g_Left.size();
    frame(30);
    music.PlayJingle(JINGLE_FAILED, nullptr, 0);
    const size_t cut = g_Left.size();
    frame(6);
    const size_t jingle = g_Left.size();
    frame(30);
    EXPECT_TRUE(mgr->IsMusicPlaying());
    EXPECT_EQ(music.MusicState, 10);
    // The one-second jingle ends (its stream's last half has played): the machine is silent again.
    int waited = 0;
    while (music.MusicState != 0 && waited < 240) frame(1), ++waited;
    EXPECT_EQ(music.MusicState, 0);
    frame(126);  // 2.1 s later the zone music is back
    EXPECT_EQ(music.MusicState, 3);
    EXPECT_TRUE(mgr->IsMusicPlaying());
    const size_t back = g_Left.size();
    frame(30);
    AXHostSetOutputHook(nullptr, nullptr);
    EXPECT_GT(Power(330.0, zone, cut), 50.0 * Power(220.0, zone, cut));
    EXPECT_GT(Power(220.0, jingle, jingle + 16000), 50.0 * Power(330.0, jingle, jingle + 16000));
    EXPECT_GT(Power(330.0, back + 3200, back + 16000), 50.0 * Power(220.0, back + 3200, back + 16000));
    mgr->Shut();
    delete mgr;
    gData.SoundMgr = nullptr;
    gData.StreamMgr = nullptr;
    gData.Cons = nullptr;
    AXHostReset();
    ResetProgramState();
}

}  // namespace
