// The matrix pool: ids and entries on their stacks, the id table's growth, the state counts, the
// usage command and the stop on exhaustion.
#include "Engine/Scene/Mat4x4Buffer_Z.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Engine/Core/Name_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"

namespace {

bool IsIdentity(const Mat4x4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// Id 0 belongs to the pool itself, so callers start at 1. Freed ids go on a stack: with 1 and 2
// out and 1 given back, the next request pops 1, not 3.
TEST(Mat4x4Buffer_Z, TheFirstIdIsOneAndAGivenBackIdComesBackFirst) {
    Mat4x4Buffer_Z pool;
    const u16 first = pool.GetNewMatrix();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(pool.GetNewMatrix(), 2);
    pool.RemoveMatrix(first);
    EXPECT_EQ(pool.GetNewMatrix(), first);
}

TEST(Mat4x4Buffer_Z, EntriesAreHandedFromTheTopAndStartAsIdentity) {
    Mat4x4Buffer_Z pool;
    // The pool's own id 0 took entry 13,999.
    const u16 e = pool.GetAMatrix();
    EXPECT_EQ(e, User_NbMatrix - 2);
    EXPECT_TRUE(IsIdentity(*pool.GetEntry(e)));
    // GetNewMatrix takes the entry for frame 0 along with the id, so the GetMatrix below finds
    // entry 13,997 already in place: 13,999 is the pool's own and 13,998 went to e.
    const u16 id = pool.GetNewMatrix();
    Mat4x4* m = pool.GetMatrix(id);
    EXPECT_EQ(m, pool.GetEntry(User_NbMatrix - 3));
    m->m[3][0] = 5.0f;
    EXPECT_EQ(pool.GetMatrix(id, 0), m);  // the same entry while the id lives
    EXPECT_EQ(pool.GetMatrixEntryNb(id), 1);
    Mat4x4* other = pool.GetMatrix(id, 1);  // frame 1 takes its own entry on first use
    EXPECT_NE(other, m);
    EXPECT_TRUE(IsIdentity(*other));
    EXPECT_EQ(pool.GetMatrixEntryNb(id), 2);
}

TEST(Mat4x4Buffer_Z, StateCountsTotalUsedAndPeak) {
    Mat4x4Buffer_Z pool;
    CacheState_Z s;
    pool.GetState(s);
    EXPECT_EQ(s.Total, User_NbMatrix);
    EXPECT_EQ(s.Used, 1);
    EXPECT_EQ(s.Peak, 1);
    const u16 a = pool.GetNewMatrix(), b = pool.GetNewMatrix();
    // Four entries are now in use: the pool's own, one each for a and b, and b's second one for
    // frame 1. Removing b has to give back both of its entries; Used falls to 1 while Peak stays
    // at 4.
    pool.GetMatrix(b, 1);
    pool.RemoveMatrix(a);
    pool.RemoveMatrix(b);
    pool.GetState(s);
    EXPECT_EQ(s.Used, 1);
    EXPECT_EQ(s.Peak, 4);
}

TEST(Mat4x4Buffer_Z, TheIdTableGrowsBy1024WithTheHighestNewIdFirst) {
    Mat4x4Buffer_Z pool;
    const s32 initial = User_NbMatrix / 3;
    EXPECT_EQ(pool.GetNbIds(), initial);
    std::vector<u16> ids;
    // 14,000 / 3 is 4,666, so ids 1 to 4,665 empty the free stack. The next request adds ids 4,666
    // to 5,689 and hands out 5,689, then 5,688.
    for (s32 i = 1; i < initial; ++i) ids.push_back(pool.GetNewMatrix());
    EXPECT_EQ(ids.back(), initial - 1);
    EXPECT_EQ(pool.GetNewMatrix(), initial + 1023);
    EXPECT_EQ(pool.GetNbIds(), initial + 1024);
    EXPECT_EQ(pool.GetNewMatrix(), initial + 1022);
    // Every id given back fits the free stack.
    for (u16 id : ids) pool.RemoveMatrix(id);
    CacheState_Z s;
    pool.GetState(s);
    // Id 0 and the two ids from the grown part still hold one entry each.
    EXPECT_EQ(s.Used, 3);
}

TEST(Mat4x4Buffer_Z, TheUsageCommandIsRegisteredAndPrintsTheCounts) {
    ResetProgramState();
    gData.Cons = new Console_Z;
    gData.Cons->Init();
    gData.MatrixBuffer = new Mat4x4Buffer_Z;
    EXPECT_NE(gData.Cons->FindCommand(Name_Z("GetMatrixUsage").ID), nullptr);
    delete gData.Cons;  // without the console the text goes to the debug output
    // The command takes no argument and works from gData, so the pointer to the deleted console
    // has to be cleared before the call.
    gData.Cons = nullptr;
    {
        ReportCapture out;
        EXPECT_TRUE(GetMatrixUsage_Command());
        EXPECT_NE(out.Text().find("14000 total, 1 used, 1 peak"), std::string::npos) << out.Text();
    }
    delete gData.MatrixBuffer;
    ResetProgramState();
}

// Taking every entry: the last one, entry 0, is never handed out; the pool stops the program.
TEST(Mat4x4Buffer_ZDeathTest, ExhaustionStopsWithTheMessageAndNeverHandsOutEntryZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Mat4x4Buffer_Z pool;
            Mat4x4* entry0 = pool.GetEntry(0);
            for (s32 i = 0; i < User_NbMatrix - 2; ++i) {
                // The 13,998 calls take entries 13,998 down to 1. Exit codes 9 and 8 tell an
                // escaped entry 0 and a return from the exhausted pool apart from the pool's own
                // stop, code 4.
                const u16 e = pool.GetAMatrix();
                if (e == 0 || pool.GetEntry(e) == entry0) std::_Exit(9);
            }
            pool.GetAMatrix();
            std::_Exit(8);
        },
        ::testing::ExitedWithCode(4), "Increase User_NbMatrix in your Config_Z");
}

// A death test matches its pattern against the child's stderr, so the assertion text has to be
// written there.
void PrintAssert(const char* e, const char*, s32, const char* m, void*) { std::fprintf(stderr, "assert %s: %s\n", e, m); }

TEST(Mat4x4Buffer_ZDeathTest, ExhaustionIsReportedThroughTheAssertionChannelFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern wants the assertion text first and the fatal error after it; the middle part
    // lets other text, newlines included, stand between them.
    EXPECT_EXIT(
        {
            AssertHostCapture(PrintAssert, nullptr);
            Mat4x4Buffer_Z pool;
            for (s32 i = 0; i < User_NbMatrix - 2; ++i) pool.GetNewMatrix();
            pool.GetNewMatrix();
            std::_Exit(8);
        },
        ::testing::ExitedWithCode(4), "assert FreeMatNb: Increase User_NbMatrix in your Config_Z(.|\n)*Fatal error");
}

}  // namespace
