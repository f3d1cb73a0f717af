// DisplayList_Z: loading from a resource block, replay, and recording through the graphics stand-in.
#include "Engine/Render/DisplayList_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/DisplayListRecord.h"
#include "Tests/Support/ProgramState.h"

using namespace gxtest;

namespace {
// The calls a step makes, as the stand-in records them.
template <class F> std::vector<std::string> Calls(F&& step) {
    // The record is cleared before and after the step, so calls made earlier do not show up in the
    // result and these do not leak into the next one.
    GXHostClearRecord();
    GXHostRecord(true);
    step();
    GXHostRecord(false);
    std::vector<std::string> out = GXHostRecorded();
    GXHostClearRecord();
    return out;
}

size_t Count(const std::vector<std::string>& calls, const std::string& line) {
    return size_t(std::count(calls.begin(), calls.end(), line));
}

// A flat strip of 4 vertices in format 5 over pixels [10, 30) x [20, 28).
void Strip(GXColor c) {
    // The vertices zigzag from top left to top right, bottom left and bottom right, so the two
    // triangles of the strip fill the rectangle.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, 4);
    GXPosition3f32(10, 20, -0.5f), GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(30, 20, -0.5f), GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(10, 28, -0.5f), GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(30, 28, -0.5f), GXColor4u8(c.r, c.g, c.b, c.a);
    GXEnd();
}
}  // namespace

TEST(DisplayList_Z, FreshAndBaseListsSendNothing) {
    DisplayList_Z l;
    EXPECT_EQ(l.GetSize(), 0u);
    EXPECT_EQ(l.GetCurSize(), 0u);
    EXPECT_EQ(l.GetData(), nullptr);
    BaseDisplayList_Z base;
    EXPECT_EQ(base.GetSize(), 0u);
    // An empty list still issues its call, with size 0; the comparison with the whole vector also
    // proves that no other call goes with it.
    EXPECT_EQ(Calls([&] { l.Call(); }), std::vector<std::string>{"GXCallDisplayList(0)"});
}

TEST(DisplayList_Z, LoadSendsTheSizeInUseAndMovesPastTheCapacity) {
    ResetProgramState();
    ByteWriter w;
    std::vector<u8> commands(64);
    // The filler starts where the size in use ends, so the later comparison of all 64 bytes shows
    // that Load copies the full capacity and not just the first 40.
    for (size_t i = 0; i < commands.size(); ++i) commands[i] = u8(i < 40 ? 0 : 0xA5);  // no-ops, then filler
    WriteDisplayListRecord(w, 64, 40, commands);
    // This word directly follows the record; reading it back proves that the cursor stopped at 8
    // bytes of sizes + 64 of commands = 72, not at 8 + 40.
    w.U32(0xCAFEF00D);
    ReadCursor_Z cursor(w.Data(), w.Size());
    DisplayList_Z l;
    AssertCapture reports;
    ASSERT_TRUE(l.Load(cursor));
    EXPECT_TRUE(reports.records.empty());
    EXPECT_EQ(cursor.Offset(), 72u);
    EXPECT_EQ(cursor.ReadU32(), 0xCAFEF00Du);
    EXPECT_EQ(l.GetSize(), 64u);
    EXPECT_EQ(l.GetCurSize(), 40u);
    // GXCallDisplayList needs a list that starts on a 32-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(l.GetData()) % 32, 0u);
    EXPECT_EQ(std::memcmp(l.GetData(), commands.data(), 64), 0);  // copied as stored
    EXPECT_EQ(Count(Calls([&] { l.Call(); }), "GXCallDisplayList(40)"), 1u);
}

TEST(DisplayList_Z, SizeInUseAboveTheCapacityIsReportedAndClamped) {
    ResetProgramState();
    ByteWriter w;
    WriteDisplayListRecord(w, 64, 100);
    ReadCursor_Z cursor(w.Data(), w.Size());
    DisplayList_Z l;
    AssertCapture reports;
    ASSERT_TRUE(l.Load(cursor));
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, "CurrSize<=Size");
    // Loading keeps the list and cuts the size in use from 100 to the capacity, whereas an
    // oversized recording drops to 0.
    EXPECT_EQ(l.GetCurSize(), 64u);
    EXPECT_EQ(Count(Calls([&] { l.Call(); }), "GXCallDisplayList(64)"), 1u);
}

TEST(DisplayList_Z, CutRecordsFailTheCursorAndLoadNothing) {
    ResetProgramState();
    struct Case {
        size_t keep;  // bytes of the 8 + 64 byte record left in the block
        bool reported;
    } cases[] = {{0, false}, {3, false}, {8, true}, {40, true}, {71, true}};
    // With 0 or 3 bytes the sizes themselves cannot be read and only the cursor fails. From 8
    // bytes on they are complete but the 64 command bytes are not, which is also reported. In both
    // cases the list must stay empty.
    for (const Case& c : cases) {
        ByteWriter w;
        WriteDisplayListRecord(w, 64, 40);
        // The cut block lives on the host heap at its exact size: any read past it is an overrun.
        std::vector<u8> block(w.Data(), w.Data() + c.keep);
        ReadCursor_Z cursor(block.data(), block.size());
        DisplayList_Z l;
        AssertCapture reports;
        EXPECT_FALSE(l.Load(cursor)) << c.keep;
        EXPECT_TRUE(cursor.Failed()) << c.keep;
        EXPECT_EQ(reports.records.size(), c.reported ? 1u : 0u) << c.keep;
        EXPECT_EQ(l.GetData(), nullptr) << c.keep;
        EXPECT_EQ(l.GetSize(), 0u) << c.keep;
        EXPECT_EQ(l.GetCurSize(), 0u) << c.keep;
    }
}

TEST(DisplayList_Z, RecordedStripDrawsItsPixels) {
    ResetProgramState();
    ScreenSetup();
    DisplayList_Z l;
    ASSERT_TRUE(l.BeginRecord(128));
    Strip(GXColor{200, 100, 40, 255});
    l.EndRecord();
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 0u);  // recording draws nothing
    EXPECT_EQ(l.GetSize(), 128u);
    EXPECT_EQ(l.GetCurSize(), 96u);  // 3 + 4 x 16 bytes, padded to 32
    l.Call();
    EXPECT_TRUE(Same(GXHostPeekColor(10, 20), Q(GXColor{200, 100, 40, 255})));
    EXPECT_TRUE(Same(GXHostPeekColor(29, 27), Q(GXColor{200, 100, 40, 255})));
    // These points lie one pixel outside the left, right, top and bottom edges, so a rectangle
    // that is shifted or too large fails here.
    for (auto [x, y] : {std::pair{9u, 20u}, {30u, 20u}, {10u, 19u}, {10u, 28u}})
        EXPECT_TRUE(Same(GXHostPeekColor(x, y), GXColor{0, 0, 0, 0})) << x << "," << y;
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 20u * 8u);
}

TEST(DisplayList_Z, OverflowingRecordingLeavesTheListEmpty) {
    ResetProgramState();
    ScreenSetup();
    DisplayList_Z l;
    AssertCapture reports;
    ASSERT_TRUE(l.BeginRecord(32));
    Strip(GXColor{255, 255, 255, 255});  // 67 bytes
    l.EndRecord();
    // The 67 bytes do not fit in 32, so the list counts as empty; a partial strip must not be
    // replayed, as the unchanged pixel count below confirms.
    EXPECT_EQ(l.GetCurSize(), 0u);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Display List Overflow.");
    l.Call();
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 0u);
}

TEST(DisplayList_Z, RecordedSizePastTheCapacityIsReportedOnce) {
    ResetProgramState();
    DisplayList_Z l;
    // The recording is closed directly through GX instead of EndRecord, so that SetRecordedSize
    // can be given chosen sizes.
    ASSERT_TRUE(l.BeginRecord(64));
    (void)GXEndDisplayList();
    AssertCapture reports;
    l.SetRecordedSize(96);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].expression, "CurrSize<=Size");
    EXPECT_EQ(reports.records[0].message, "Display List Overflow.");
    EXPECT_EQ(l.GetCurSize(), 0u);
    EXPECT_EQ(Calls([&] { l.Call(); }), std::vector<std::string>{"GXCallDisplayList(0)"});
    // The limit is inclusive: 64 of 64 adds no second report, and the size recovers from the 0
    // left by the oversized value.
    l.SetRecordedSize(64);  // exactly full is sound
    EXPECT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(l.GetCurSize(), 64u);
}

TEST(DisplayList_Z, FreeAndRerecordReleaseTheOldBytes) {
    ResetProgramState();
    DisplayList_Z l;
    ASSERT_TRUE(l.BeginRecord(64));
    l.EndRecord();
    // A capacity of 0 is refused, but the buffer of the previous recording is released all the
    // same, so a failed BeginRecord does not preserve the old list.
    EXPECT_FALSE(l.BeginRecord(0));
    EXPECT_EQ(l.GetData(), nullptr);
    EXPECT_EQ(l.GetSize(), 0u);
    ASSERT_TRUE(l.BeginRecord(96));
    l.EndRecord();
    EXPECT_EQ(l.GetSize(), 96u);
    l.Free();
    EXPECT_EQ(l.GetData(), nullptr);
    EXPECT_EQ(l.GetSize(), 0u);
    EXPECT_EQ(l.GetCurSize(), 0u);
}
