#include "Engine/Core/StreamManager_Z.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"
#include "Tests/Support/WaitFor.h"

namespace {

struct Client : BaseStream_Z {
    void StreamOpened(s32 size, s32 user) override {
        ++opened;
        openedSize = size;
        lastUser = user;
    }
    void StreamReaded(s32 size, s32 user) override {
        ++readed;
        readSize = size;
        lastUser = user;
    }
    std::atomic<int> opened{0}, readed{0};
    s32 openedSize = 0, readSize = 0, lastUser = 0;
};

std::string Pattern(size_t n) {
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class StreamManager_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        DVDHostResetFaults();
        disc.Write("disc/Data/Big.bin", big);
        disc.Write("disc/Data/Small.bin", "0123456789abcdef");
    }
    void TearDown() override {
        DVDHostResetFaults();
        ResetProgramState();
    }
    // Opens a file on a manager without its thread and announces it.
    void OpenNow(StreamManager_Z& m, const char* path, Client& c) {
        ASSERT_TRUE(m.Open(path, &c, nullptr, 0, 7));
        m.Thread();
        m.Heartbeat();
        ASSERT_EQ(c.opened, 1);
    }
    const std::string big = Pattern(2621440);  // 2.5 MB
    TempDisc disc;
};

TEST_F(StreamManager_ZTest, ALargeReadGoesByMegabytesAndCallsBackOnceAfterTheLastPass) {
    StreamManager_Z m;
    Client c;
    OpenNow(m, "DB:>Data>Big.bin", c);
    EXPECT_EQ(c.openedSize, 2621440);
    EXPECT_EQ(c.lastUser, 7);
    std::vector<char> buf(big.size(), '\xCC');
    ASSERT_TRUE(m.Read(buf.data(), 0, static_cast<s32>(buf.size()), &c, 9));
    const size_t ends[] = {0x100000, 0x200000, 0x280000};
    for (size_t end : ends) {
        EXPECT_EQ(c.readed, 0);
        EXPECT_TRUE(m.Thread());
        EXPECT_EQ(std::string(buf.data(), end), big.substr(0, end));
        if (end < buf.size()) {
            EXPECT_EQ(buf[end], '\xCC');
        }
        EXPECT_EQ(c.readed, 0);
        m.Heartbeat();
    }
    EXPECT_EQ(c.readed, 1);
    EXPECT_EQ(c.readSize, 2621440);
    EXPECT_EQ(c.lastUser, 9);
    EXPECT_EQ(DVDHostGetReadCount(), 3u);
    m.Heartbeat();
    EXPECT_FALSE(m.Thread());
    EXPECT_EQ(c.readed, 1);
}

TEST_F(StreamManager_ZTest, ReadsAreExactAtAnyOffsetAndSize) {
    StreamManager_Z m;
    Client c;
    OpenNow(m, "data\\small.bin", c);
    char buf[8] = "-------";
    ASSERT_TRUE(m.Read(buf, 3, 5, &c, 0));
    m.Thread();
    m.Heartbeat();
    EXPECT_EQ(std::string(buf, 7), "34567--");
}

TEST_F(StreamManager_ZTest, APathAlreadyOpenAheadOfTheFirstFreeEntryIsRefused) {
    StreamManager_Z m;
    Client a, b, c;
    OpenNow(m, "data/small.bin", a);
    EXPECT_FALSE(m.Open("DATA\\SMALL.BIN", &b, nullptr, 0, 0));
    EXPECT_TRUE(b.GetID().IsIdle());
    OpenNow(m, "data/big.bin", c);
    // Entry 0 closes and becomes free: the walk stops there, before the entry holding big.bin.
    ASSERT_TRUE(m.Close(&a, true));
    m.Thread();
    m.Heartbeat();
    EXPECT_TRUE(m.Open("data/big.bin", &b, nullptr, 0, 0));
    EXPECT_EQ(b.GetID().Ref.m_StreamId, 0);
}

TEST_F(StreamManager_ZTest, TablesHoldThirtyTwoOperations) {
    StreamManager_Z m;
    Client c;
    OpenNow(m, "data/small.bin", c);
    char buf[32][4];
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(m.Read(buf[i], i % 16, 1, &c, i)) << i;
    EXPECT_FALSE(m.Read(buf[0], 0, 1, &c, 32));
    std::vector<Client> clients(32);
    for (int i = 1; i < 32; ++i) disc.Write("disc/F" + std::to_string(i) + ".bin", "x");
    for (int i = 1; i < 32; ++i)
        EXPECT_TRUE(m.Open(("F" + std::to_string(i) + ".bin").c_str(), &clients[i], nullptr, 0, 0)) << i;
    disc.Write("disc/F32.bin", "x");
    EXPECT_FALSE(m.Open("F32.bin", &clients[0], nullptr, 0, 0));
}

TEST_F(StreamManager_ZTest, ClosingCancelsPendingReadsWithoutACallBack) {
    StreamManager_Z m;
    Client c;
    OpenNow(m, "data/small.bin", c);
    char buf[16];
    ASSERT_TRUE(m.Read(buf, 0, 16, &c, 0));
    ASSERT_TRUE(m.Close(&c, true));
    EXPECT_TRUE(c.GetID().IsIdle());
    const u32 reads = DVDHostGetReadCount();
    m.Thread();
    m.Heartbeat();
    m.Thread();
    m.Heartbeat();
    EXPECT_EQ(DVDHostGetReadCount(), reads);
    EXPECT_EQ(c.readed, 0);
    EXPECT_FALSE(m.Read(buf, 0, 16, &c, 0));
}

TEST_F(StreamManager_ZTest, AFailedPassWaitsForARequestedAndAllowedRetry) {
    StreamManager_Z m;
    Client c;
    OpenNow(m, "data/small.bin", c);
    char buf[16] = {};
    DVDHostFailNextCommands(1, DVD_STATE_COVER_OPEN);
    ASSERT_TRUE(m.Read(buf, 0, 16, &c, 0));
    EXPECT_TRUE(m.Thread());
    EXPECT_EQ(m.GetError(), static_cast<u32>(FILE_ERROR_COVER_OPEN));
    const u32 commands = DVDHostGetCommandCount();
    EXPECT_FALSE(m.Thread());  // no more work until a retry is allowed
    m.Heartbeat();
    EXPECT_FALSE(m.Thread());
    EXPECT_EQ(DVDHostGetCommandCount(), commands);
    m.RequestRetry();
    EXPECT_FALSE(m.Thread());  // requested, not yet allowed
    m.Heartbeat();             // re-queues the read, reopens its file, allows the retry
    EXPECT_TRUE(m.IsRetryAllowed());
    EXPECT_TRUE(m.Thread());  // closes the file for the reopen
    EXPECT_EQ(m.GetError(), 0u);
    EXPECT_FALSE(m.IsRetryAllowed());
    EXPECT_TRUE(m.Thread());  // opens it again and reads
    m.Heartbeat();
    EXPECT_EQ(c.readed, 1);
    EXPECT_EQ(c.opened, 1);  // the reopen is not announced again
    EXPECT_EQ(std::string(buf, 16), "0123456789abcdef");
}

// A file that is not on the disc is no disc error: the other requests go on in the same pass, and
// its open is asked again at each step, so it opens once it appears.
TEST_F(StreamManager_ZTest, AMissingFileHoldsNothingElseAndOpensWhenItAppears) {
    StreamManager_Z m;
    Client late, here;
    ASSERT_TRUE(m.Open("data/late.bin", &late, nullptr, 0, 0));
    ASSERT_TRUE(m.Open("data/small.bin", &here, nullptr, 0, 0));
    m.Thread();
    EXPECT_EQ(m.GetError(), 0u);
    m.Heartbeat();
    EXPECT_EQ(late.opened, 0);
    ASSERT_EQ(here.opened, 1);
    char buf[16] = {};
    ASSERT_TRUE(m.Read(buf, 0, 16, &here, 0));
    m.Thread();
    m.Heartbeat();
    EXPECT_EQ(here.readed, 1);
    disc.Write("disc/Data/Late.bin", "now");
    m.Thread();
    m.Heartbeat();
    EXPECT_EQ(late.opened, 1);
    EXPECT_EQ(late.openedSize, 3);
}

// An empty file opens with size 0 and its read of nothing ends at once; a read the disc could
// never serve is refused with a report instead of failing every pass.
TEST_F(StreamManager_ZTest, AnEmptyFileOpensAsEmptyAndAReadBeyondAnEndIsRefused) {
    disc.Write("disc/Data/Empty.bin", "");
    StreamManager_Z m;
    Client empty, small;
    ASSERT_TRUE(m.Open("data/empty.bin", &empty, nullptr, 0, 0));
    m.Thread();
    EXPECT_EQ(m.GetError(), 0u);
    m.Heartbeat();
    ASSERT_EQ(empty.opened, 1);
    EXPECT_EQ(empty.openedSize, 0);
    char buf[64] = {};
    ASSERT_TRUE(m.Read(buf, 0, 0, &empty, 0));
    m.Thread();
    m.Heartbeat();
    EXPECT_EQ(empty.readed, 1);
    EXPECT_EQ(empty.readSize, 0);

    OpenNow(m, "data/small.bin", small);
    ReportCapture capture;
    EXPECT_FALSE(m.Read(buf, 0, 2048, &empty, 0));
    EXPECT_TRUE(m.Read(buf, 0, 32, &small, 0));   // within the file's last 32-byte line
    EXPECT_FALSE(m.Read(buf, 8, 32, &small, 0));  // beyond it
    EXPECT_NE(capture.Text().find("Stream DATA/EMPTY.BIN: a read of 2048 bytes at 0 lies beyond its end (0 bytes): refused"),
              std::string::npos)
        << capture.Text();
    m.Thread();
    m.Heartbeat();
    EXPECT_EQ(m.GetError(), 0u);
    EXPECT_EQ(small.readed, 1);
    EXPECT_EQ(std::string(buf, 16), "0123456789abcdef");
}

// Waits for the thread to bring the event about, stepping the manager when one is given.
template <class Pred> ::testing::AssertionResult WaitFor(Pred pred, StreamManager_Z* m = nullptr) {
    return testwait::Until("the reading thread", pred, [m] {
        if (m) m->Update();
    });
}

TEST_F(StreamManager_ZTest, TheThreadReadsInTheBackgroundAndStopsCleanly) {
    auto* m = new StreamManager_Z;
    ASSERT_TRUE(m->Init());
    Client c;
    ASSERT_TRUE(m->Open("data/big.bin", &c, nullptr, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return c.opened == 1; }, m));
    std::vector<char> buf(big.size());
    m->Suspend();
    ASSERT_TRUE(m->Read(buf.data(), 0, static_cast<s32>(buf.size()), &c, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m->Update();
    EXPECT_EQ(c.readed, 0);
    m->Resume();
    ASSERT_TRUE(WaitFor([&] { return c.readed == 1; }, m));
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), big.begin()));
    delete m;
}

TEST_F(StreamManager_ZTest, FramesThatWaitForTheThreadSeeEachRequestServedByTheNextStep) {
    StreamManager_Z::SetFrameWaitsForThread(true);
    auto* m = new StreamManager_Z;
    ASSERT_TRUE(m->Init());
    Client c;
    ASSERT_TRUE(m->Open("data/big.bin", &c, nullptr, 0, 0));
    m->Update();
    EXPECT_EQ(c.opened, 1);
    std::vector<char> buf(big.size());
    ASSERT_TRUE(m->Read(buf.data(), 0, static_cast<s32>(buf.size()), &c, 0));  // three passes
    m->Update();
    EXPECT_EQ(c.readed, 1);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), big.begin()));
    // A suspended thread is not waited for.
    m->Suspend();
    ASSERT_TRUE(m->Read(buf.data(), 0, 16, &c, 0));
    const auto start = std::chrono::steady_clock::now();
    m->Update();
    EXPECT_EQ(c.readed, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    delete m;
    StreamManager_Z::SetFrameWaitsForThread(false);
}

// A reader that has built what it had hands out its next read within the frame: Collect gives
// it only its own finished reads, WaitForRead sleeps until one has landed (or the time given is
// spent, e.g. while the thread is suspended), and headless frames get neither.
TEST_F(StreamManager_ZTest, AClientTakesItsOwnFinishedReadsWithinTheFrame) {
    auto* m = new StreamManager_Z;
    ASSERT_TRUE(m->Init());
    Client c, other;
    ASSERT_TRUE(m->Open("data/big.bin", &c, nullptr, 0, 0));
    ASSERT_TRUE(m->Open("data/small.bin", &other, nullptr, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return c.opened == 1 && other.opened == 1; }, m));
    std::vector<char> buf(big.size());
    char small[16] = {};
    ASSERT_TRUE(m->Read(small, 0, 16, &other, 5));
    ASSERT_TRUE(m->Read(buf.data(), 0, static_cast<s32>(buf.size()), &c, 9));  // three passes
    EXPECT_EQ(m->GetNbReads(&c), 1);
    EXPECT_EQ(m->GetNbReads(), 2);
    m->WaitForRead(&c, 30.0f);
    EXPECT_TRUE(m->Collect(&c));
    EXPECT_EQ(c.readed, 1);
    EXPECT_EQ(c.readSize, static_cast<s32>(big.size()));
    EXPECT_EQ(c.lastUser, 9);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), big.begin()));
    EXPECT_EQ(m->GetNbReads(&c), 0);
    EXPECT_FALSE(m->Collect(&c));
    // The other client's read was served first (table order) and waits for the frame's step.
    EXPECT_EQ(other.readed, 0);
    EXPECT_EQ(m->GetNbReads(&other), 1);
    m->Update();
    EXPECT_EQ(other.readed, 1);
    // A drive that does not answer: the wait ends when its time is spent. A suspended thread
    // serves nothing: no wait at all.
    DVDHostHoldCommands(true);
    ASSERT_TRUE(m->Read(buf.data(), 0, 16, &c, 0));
    auto start = std::chrono::steady_clock::now();
    m->WaitForRead(&c, 0.05f);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_FALSE(m->Collect(&c));
    DVDHostHoldCommands(false);
    m->WaitForRead(&c, 30.0f);
    EXPECT_TRUE(m->Collect(&c));
    EXPECT_EQ(c.readed, 2);
    m->Suspend();
    ASSERT_TRUE(m->Read(buf.data(), 0, 16, &c, 0));
    start = std::chrono::steady_clock::now();
    m->WaitForRead(&c, 30.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(m->Collect(&c));
    m->Resume();
    // Headless frames: no wait and nothing handed out within the frame, only at the step.
    StreamManager_Z::SetFrameWaitsForThread(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto before = std::chrono::steady_clock::now();
    m->WaitForRead(&c, 30.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(m->Collect(&c));
    EXPECT_EQ(m->GetNbReads(&c), 1);
    EXPECT_EQ(c.readed, 2);
    m->Update();
    EXPECT_EQ(c.readed, 3);
    StreamManager_Z::SetFrameWaitsForThread(false);
    delete m;
}

TEST_F(StreamManager_ZTest, CloseWaitsForTheChunkBeingRead) {
    StreamManager_Z m;
    ASSERT_TRUE(m.Init());
    Client c;
    ASSERT_TRUE(m.Open("data/small.bin", &c, nullptr, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return c.opened == 1; }, &m));
    char buf[16] = {};
    DVDHostHoldCommands(true);
    const u32 commands = DVDHostGetCommandCount();
    ASSERT_TRUE(m.Read(buf, 0, 16, &c, 0));
    // The seek of the chunk is held busy: the thread is inside the read, holding the file lock.
    ASSERT_TRUE(WaitFor([&] { return DVDHostGetCommandCount() > commands; }));
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        m.Close(&c, true);
        closed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(closed.load());
    DVDHostHoldCommands(false);
    closer.join();
    EXPECT_EQ(std::string(buf, 16), "0123456789abcdef");  // landed before Close returned
    for (int i = 0; i < 5; ++i) {
        m.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(c.readed, 0);
}

TEST_F(StreamManager_ZTest, GCStreamReadsSectorsAndReportsItsStatus) {
    StreamManager_Z m;
    gData.StreamMgr = &m;
    std::string sectors = Pattern(3 * 2048);
    disc.Write("disc/Data/Sectors.bin", sectors);
    {
        GCStream_Z s;
        EXPECT_TRUE(s.Open("DB:>Data>Sectors.bin"));
        EXPECT_EQ(s.GetStatus(), GCStream_Z::Busy);
        m.Thread();
        m.Heartbeat();
        EXPECT_EQ(s.GetStatus(), GCStream_Z::Idle);
        EXPECT_EQ(s.GetFileSize(), 3 * 2048);
        std::vector<char> buf(2 * 2048);
        EXPECT_TRUE(s.Process(buf.data(), 1, 2));
        EXPECT_EQ(s.GetStatus(), GCStream_Z::Busy);
        m.Thread();
        m.Heartbeat();
        EXPECT_EQ(s.GetStatus(), GCStream_Z::Idle);
        EXPECT_EQ(std::string(buf.data(), buf.size()), sectors.substr(2048));
        s.Readed(1, 0, 0);
        EXPECT_EQ(s.GetStatus(), GCStream_Z::Error);
        EXPECT_EQ(s.GetError(), 1);
    }  // the stream closes its file as it goes
    m.Thread();
    m.Heartbeat();
    Client c;
    EXPECT_TRUE(m.Open("DB:>Data>Sectors.bin", &c, nullptr, 0, 0));
    gData.StreamMgr = nullptr;
}

TEST(BaseStream_Z, AssignmentSharesTheStreamButNotTheRead) {
    BaseStream_Z a, b;
    a.GetID().Ref.m_StreamId = 3;
    a.GetID().Ref.m_ReadId = 8;
    b = a;
    EXPECT_EQ(b.GetID().Ref.m_StreamId, 3);
    EXPECT_EQ(b.GetID().Ref.m_ReadId, -1);
}

}  // namespace

// A read issued ahead and no longer wanted is taken back: the pending one is never read, the
// finished one never called back, and the client's file stays open for its next read.
TEST_F(StreamManager_ZTest, CancelReadsTakesBackTheClientsReadsAndKeepsItsFileOpen) {
    StreamManager_Z m;
    Client c, other;
    OpenNow(m, "DB:>Data>Big.bin", c);
    ASSERT_TRUE(m.Open("DB:>Data>Small.bin", &other, nullptr, 0, 0));
    m.Thread();
    m.Heartbeat();
    EXPECT_FALSE(m.CancelReads(&c));  // nothing to take back
    std::vector<char> buf(16, '\xCC');
    char small[16] = {};
    ASSERT_TRUE(m.Read(small, 0, 16, &other, 0));
    ASSERT_TRUE(m.Read(buf.data(), 0, 16, &c, 0));
    EXPECT_TRUE(m.CancelReads(&c));
    EXPECT_EQ(m.GetNbReads(&c), 0);
    EXPECT_EQ(m.GetNbReads(&other), 1);
    EXPECT_TRUE(m.Thread());  // the other client's read only
    EXPECT_FALSE(m.Thread());
    m.Heartbeat();
    EXPECT_EQ(std::string(buf.data(), 16), std::string(16, '\xCC'));
    EXPECT_EQ(c.readed, 0);
    EXPECT_EQ(other.readed, 1);
    // Finished but not handed out: dropped without its call-back.
    ASSERT_TRUE(m.Read(buf.data(), 0, 16, &c, 0));
    EXPECT_TRUE(m.Thread());
    EXPECT_TRUE(m.CancelReads(&c));
    m.Heartbeat();
    EXPECT_EQ(c.readed, 0);
    EXPECT_EQ(std::string(buf.data(), 16), big.substr(0, 16));
    // The file is still open: the next read lands and is called back.
    ASSERT_TRUE(m.Read(buf.data(), 16, 16, &c, 4));
    EXPECT_TRUE(m.Thread());
    m.Heartbeat();
    EXPECT_EQ(c.readed, 1);
    EXPECT_EQ(c.lastUser, 4);
    EXPECT_EQ(std::string(buf.data(), 16), big.substr(16, 16));
    EXPECT_EQ(m.GetNbReads(), 0);
}
