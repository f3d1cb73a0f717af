// SelfRunning_Z: keys recorded at the heartbeat time, cyclic playback, the modes.
#include "Engine/Agents/SelfRunning_Z.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Drives a SelfRunning_Z object through its modes by updating the manipulator manager, and checks
// the recorded keys, the play index and the time. SetUp builds the managers, creates the object
// through the registry and activates it. Each test then sets a mode, turns frames of a chosen
// length and reads the object back; Record is the shared way to fill the key list.
class SelfRunningTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        gData.ClassMgr->RegisterClass("SelfRunning_Z", "Manipulator_Z", SelfRunning_Z::NewObject);
        gData.ManipulatorMgr = new ManipulatorManager_Z;
        handle = gData.ClassMgr->NewObject(Name_Z("SelfRunning_Z"), Name_Z("DEMO"));
        s = dynamic_cast<SelfRunning_Z*>(handle.GetPtr());
        ASSERT_NE(s, nullptr);
        s->Activate();
    }
    void TearDown() override {
        // The object is deleted through the registry, so this comes while both managers still
        // exist.
        gData.ClassMgr->DeleteHandle(handle);
        delete gData.ManipulatorMgr;
        delete gData.ClassMgr;
        gData.ManipulatorMgr = nullptr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    void Frame(f32 dt) { gData.ManipulatorMgr->Update(dt); }
    // Adds one key per frame, 0.5 apart. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void Record(int frames) {
        ASSERT_TRUE(s->SetMode(SelfRunning_Z::MODE_RECORDING));
        for (int i = 0; i < frames; ++i) Frame(0.5f);
    }

    BaseObject_ZHdl handle;
    SelfRunning_Z* s = nullptr;
};

TEST_F(SelfRunningTest, RecordingAppendsTheHeartbeatTimeAndResetStopsIt) {
    EXPECT_EQ(s->GetMode(), SelfRunning_Z::MODE_IDLE);
    Frame(0.5f);  // idle: nothing
    EXPECT_EQ(s->GetKeys().GetSize(), 0);
    ASSERT_TRUE(s->SetMode(SelfRunning_Z::MODE_RECORDING));
    Frame(0.25f);
    Frame(0.5f);
    ASSERT_EQ(s->GetKeys().GetSize(), 2);
    // The idle frame's 0.5 counts too: 0.5 + 0.25 = 0.75, then + 0.5 = 1.25.
    EXPECT_EQ(s->GetKeys()[0].Time, 0.75f);
    EXPECT_EQ(s->GetKeys()[1].Time, 1.25f);
    s->Reset();
    EXPECT_EQ(s->GetMode(), SelfRunning_Z::MODE_IDLE);
    Frame(0.5f);
    EXPECT_EQ(s->GetKeys().GetSize(), 2);  // the keys stay, none is added
}

TEST_F(SelfRunningTest, PlayingStepsThroughTheKeysCyclically) {
    Record(4);
    ASSERT_TRUE(s->SetMode(SelfRunning_Z::MODE_PLAYING));
    // Playback is measured from zero, so the first frame of 0.5 reads 0.5.
    s->SetTime(0.0f);
    std::vector<s32> indices;
    std::vector<f32> times;
    // Six frames over four keys pass the wrap once: the fourth gives index 0 and time 0.0 instead
    // of 4 and 2.0.
    for (int i = 0; i < 6; ++i) {
        Frame(0.5f);
        indices.push_back(s->GetPlayIndex());
        times.push_back(s->GetTime());
    }
    EXPECT_EQ(indices, (std::vector<s32>{1, 2, 3, 0, 1, 2}));
    // The time goes back to 0.0 with the index, then runs on.
    EXPECT_EQ(times, (std::vector<f32>{0.5f, 1.0f, 1.5f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(s->GetKeys().GetSize(), 4);
}

TEST_F(SelfRunningTest, PlayingWithoutKeysReturnsToZeroEveryFrame) {
    ASSERT_TRUE(s->SetMode(SelfRunning_Z::MODE_PLAYING));
    // With no key to step to, the index stays 0 and each frame's 0.5 is dropped, not added up.
    for (int i = 0; i < 3; ++i) {
        Frame(0.5f);
        EXPECT_EQ(s->GetPlayIndex(), 0);
        EXPECT_EQ(s->GetTime(), 0.0f);
    }
}

TEST_F(SelfRunningTest, AModeOutsideTheThreeIsRefused) {
    ASSERT_TRUE(s->SetMode(SelfRunning_Z::MODE_PLAYING));
    EXPECT_FALSE(s->SetMode(3));
    EXPECT_FALSE(s->SetMode(255));
    // Playing was set first, so a refusal that fell back to idle would show here.
    EXPECT_EQ(s->GetMode(), SelfRunning_Z::MODE_PLAYING);
}

}  // namespace
