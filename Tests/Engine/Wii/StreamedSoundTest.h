// The fixture of the streamed-sound tests: the console's sound manager over a stream manager
// driven by hand (the reading thread's passes, then the frame step) and the audio stand-in.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Platform/AX/AXHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Support/TempDisc.h"

class StreamedSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        AXHostReset();
        gData.StreamMgr = &m_Streams;
        m_Mgr = new GCSoundManager_Z;
        gData.SoundMgr = m_Mgr;
        ASSERT_TRUE(m_Mgr->Init());
    }
    void TearDown() override {
        m_Mgr->Shut();
        delete m_Mgr;
        gData.SoundMgr = nullptr;
        gData.StreamMgr = nullptr;
        AXHostReset();
        ResetProgramState();
    }
    // Program frames: the reads done, the stream step, the sound update, 1/60 s of mixing.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < 8; ++k) m_Streams.Thread();
            m_Streams.Heartbeat();
            m_Mgr->Update(1.0f / 60.0f);
            AXHostRunFrames(5);  // 1/60 s at 32 kHz is 5.33 frames of 96 samples
        }
    }

    StreamManager_Z m_Streams;
    SoundHostDouble m_Host;
    TempDisc m_Disc;
    GCSoundManager_Z* m_Mgr = nullptr;
};
