// Dialogue of the console's sound manager: a short line plays, stops and tells its agent; lip-sync
// values, durations, missing and damaged entries, reuse of a loaded line, CloseStreamBF and music.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Platform/AX/AXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Engine/Wii/StreamedSoundTest.h"
#include "Tests/Support/StreamSoundWriter.h"
#include "Tests/Support/TempDisc.h"

namespace {

class GCSoundDialogTest : public StreamedSoundTest {
protected:
    // A bank of one short line (0.6 s, lip-sync byte i = i mod 256) and a long one.
    std::vector<u8> OpenBank() {
        std::vector<u8> lip(40);
        for (size_t i = 0; i < lip.size(); ++i) lip[i] = u8(i % 256);
        SgcLine a{"HELLO", 32000, DspTone(880.0, 9000.0, 32000, 19200), lip};
        SgcLine b{"LONG", 32000, DspTone(440.0, 9000.0, 32000, 96000), {}};
        const auto bank = WriteSgc({a, b});
        m_Disc.Write("disc/MUSIC/DIALOG/00.SGC", std::string(bank.begin(), bank.end()));
        m_Mgr->OpenStreamBF("\\MUSIC\\DIALOG\\00");
        Frame(2);
        EXPECT_EQ(m_Mgr->GetSoundBF().GetEntryCount(), 2);
        return bank;
    }
};

TEST_F(GCSoundDialogTest, AShortLinePlaysStopsAndTellsItsAgent) {
    OpenBank();
    const s32 track = m_Mgr->PlayStreamSound("HELLO", 0, Node_ZHdl(7), nullptr, ABC_AgentHdl(9), 42);
    ASSERT_GE(track, 0);
    EXPECT_TRUE(m_Mgr->IsStreamPlaying("HELLO"));
    EXPECT_TRUE(m_Mgr->IsAnyStreamPlaying());
    EXPECT_EQ(m_Mgr->GetLipSyncFromStream(Node_ZHdl(8)), -1.0f);  // no dialogue on that node
    int frames = 0;
    while (m_Mgr->IsStreamPlaying("HELLO") && frames < 200) {
        Frame(), ++frames;
        if (frames == 31) {
            EXPECT_FLOAT_EQ(m_Mgr->GetLipSyncFromStream(Node_ZHdl(7)), 15.0f / 255.0f);
        }
    }
    // 0.6 s of samples: it stops at the end of its data.
    EXPECT_NEAR(frames / 60.0, 0.6, 0.1);
    ASSERT_EQ(m_Host.Notified.size(), 1u);
    EXPECT_EQ(m_Host.Notified[0].Agent, 9u);
    EXPECT_EQ(m_Host.Notified[0].Message, 42);
    EXPECT_EQ(m_Host.Notified[0].Value, -1612.0f);
    EXPECT_EQ(m_Mgr->GetLipSyncFromStream(Node_ZHdl(7)), -1.0f);
}

TEST_F(GCSoundDialogTest, LipSyncPastItsValuesIsMinusOne) {
    OpenBank();
    ASSERT_GE(m_Mgr->PlayStreamSound("LONG", 0, Node_ZHdl(3), nullptr, ABC_AgentHdl(), 0), 0);
    Frame(10);
    EXPECT_EQ(m_Mgr->GetLipSyncFromStream(Node_ZHdl(3)), -1.0f);  // the line has none
}

TEST_F(GCSoundDialogTest, DurationsAndMissingOrDamagedLines) {
    auto bank = OpenBank();
    EXPECT_NEAR(m_Mgr->GetStreamSoundDuration("LONG"), 96000.0f / 32000.0f, 0.001f);
    std::string out;
    OSHostCaptureReport([](const char* text, void* user) { *static_cast<std::string*>(user) += text; }, &out);
    EXPECT_EQ(m_Mgr->GetStreamSoundDuration("NONE"), 0.0f);
    EXPECT_EQ(m_Mgr->LoadStreamSound("NONE"), -1);
    // An entry whose size runs past the end of its file is refused.
    const u32 sizeAt = 16 + 12;  // first entry's size
    u8* h = GCSoundBF_Z::gSbfHeader;
    h[sizeAt] = 0x7F;
    EXPECT_EQ(m_Mgr->LoadStreamSound("HELLO"), -1);
    OSHostCaptureReport(nullptr, nullptr);
    EXPECT_NE(out.find("Dialog Duration error ! File not found : NONE"), std::string::npos) << out;
    EXPECT_NE(out.find("Dialog Load error ! File not found : NONE"), std::string::npos);
    EXPECT_NE(out.find("Dialog Load error ! File not found : HELLO"), std::string::npos);
    // 28,000 bytes with 400 lip-sync bytes at 32,000 Hz.
    h[sizeAt] = 0, h[sizeAt + 1] = 0, h[sizeAt + 2] = 28000 >> 8, h[sizeAt + 3] = 28000 & 0xFF;
    h[16 + 6] = 400 >> 8, h[16 + 7] = 400 & 0xFF;
    EXPECT_FLOAT_EQ(m_Mgr->GetStreamSoundDuration("HELLO"), 1.509375f);
    h[16 + 6] = 0xFF;  // lip-sync values larger than the entry
    EXPECT_EQ(m_Mgr->GetStreamSoundDuration("HELLO"), 0.0f);
    EXPECT_EQ(m_Mgr->LoadStreamSound("HELLO"), -1);
}

TEST_F(GCSoundDialogTest, ALoadedLineIsReusedAndCloseStreamBFKeepsTheMusic) {
    OpenBank();
    const auto music = WriteVai(32000, DspTone(300.0, 9000.0, 32000, 64000), DspTone(600.0, 9000.0, 32000, 64000));
    m_Disc.Write("disc/MUSIC/M.VAI", std::string(music.begin(), music.end()));
    ASSERT_GE(m_Mgr->PlayMusic("\\MUSIC\\M", 0x100, 0.0f, 0.0f), 0);
    const s32 loaded = m_Mgr->LoadStreamSound("LONG");
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(m_Mgr->PlayStreamSound("LONG", 0, Node_ZHdl(), nullptr, ABC_AgentHdl(), 0), loaded);
    const s32 second = m_Mgr->PlayStreamSound("LONG", 0, Node_ZHdl(), nullptr, ABC_AgentHdl(), 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(second, loaded);
    Frame(10);
    m_Mgr->CloseStreamBF();
    EXPECT_FALSE(m_Mgr->IsAnyStreamPlaying());
    EXPECT_TRUE(m_Mgr->IsMusicPlaying());
    Frame(10);
    EXPECT_TRUE(m_Mgr->IsMusicPlaying());
}

}  // namespace
