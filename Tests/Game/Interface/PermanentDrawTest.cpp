#include "Game/Interface/PermanentDraw.h"

#include <gtest/gtest.h>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

struct Client : BaseStream_Z {
    void StreamOpened(s32 size, s32) override {
        ++opened;
        openedSize = size;
    }
    void StreamReaded(s32, s32) override { ++readed; }
    int opened = 0, readed = 0;
    s32 openedSize = 0;
};

class PermanentDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        DVDHostResetFaults();
        gData.StreamMgr = &streams;  // driven without its thread: Thread() is one pass
    }
    void TearDown() override {
        gData.StreamMgr = nullptr;
        DVDHostResetFaults();
        ResetProgramState();
    }
    // One frame: the stream step, then the game's disc watch.
    void Frame() {
        streams.Heartbeat();
        PermanentDrawWatchDisc();
    }
    TempDisc disc;
    StreamManager_Z streams;
    Client client;
};

// A read that failed on the drive: the failed pass is retried once the disc checks good, so the
// read completes; while the drive answers the disc is bad, nothing is retried.
TEST_F(PermanentDrawTest, AFailedPassIsRetriedOnlyWhileTheDiscIsInOrder) {
    disc.Write("disc/Data/File.bin", "now");
    for (const s32 checkResult : {1, 0}) {  // the drive's disc check: non-zero = good
        SCOPED_TRACE(checkResult);
        const bool retried = checkResult != 0;
        Client local;
        ASSERT_TRUE(streams.Open("data/file.bin", &local, nullptr, 0, 0));
        streams.Thread();
        streams.Heartbeat();
        ASSERT_EQ(local.opened, 1);
        char buf[3] = {};
        DVDHostFailNextCommands(1, DVD_STATE_COVER_OPEN);
        ASSERT_TRUE(streams.Read(buf, 0, 3, &local, 0));
        streams.Thread();
        ASSERT_EQ(streams.GetError(), static_cast<u32>(FILE_ERROR_COVER_OPEN));
        DVDHostSetCheckDiskResult(checkResult);
        for (int frame = 0; frame < 4; ++frame) {
            Frame();
            streams.Thread();
        }
        streams.Heartbeat();
        EXPECT_EQ(local.readed, retried ? 1 : 0);
        EXPECT_EQ(streams.GetError() == 0, retried);
        if (retried) {
            EXPECT_EQ(std::string(buf, 3), "now");
        }
        streams.Close(&local, true);
        streams.Thread();
        DVDHostResetFaults();
        // Leave no failed pass behind for the next case.
        streams.RequestRetry();
        streams.Heartbeat();
        streams.Thread();
        streams.Heartbeat();
    }
}

TEST_F(PermanentDrawTest, NothingIsAskedWhileTheLastPassSucceeded) {
    disc.Write("disc/Data/Here.bin", "abc");
    ASSERT_TRUE(streams.Open("data/here.bin", &client, nullptr, 0, 0));
    streams.Thread();
    const u32 checks = DVDHostGetCheckDiskCount();
    Frame();
    EXPECT_EQ(client.opened, 1);
    EXPECT_EQ(client.openedSize, 3);
    EXPECT_EQ(DVDHostGetCheckDiskCount(), checks);  // the drive is not asked
    EXPECT_FALSE(streams.IsRetryAllowed());
}

}  // namespace
