// Display lists and the command decoder: recording, replay, hand-written lists, bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "Platform/OS/OSHost.h"
#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/ByteWriter.h"

using namespace gxtest;

namespace {

void DrawScene() {
    Quad(10, 10, 50, 40, 0.5f, GXColor{200, 100, 50, 255});
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition3f32(20, 5, -0.25f), GXColor4u8(0, 255, 0, 255);
    GXPosition3f32(60, 30, -0.25f), GXColor4u8(0, 0, 255, 255);
    GXPosition3f32(15, 45, -0.25f), GXColor4u8(255, 0, 0, 255);
    GXEnd();
}

struct ReportCapture {
    std::string text;
    ReportCapture() {
        OSHostSetQuietReport(true);
        OSHostCaptureReport([](const char* t, void* user) { static_cast<ReportCapture*>(user)->text += t; }, this);
    }
    ~ReportCapture() {
        OSHostCaptureReport(nullptr, nullptr);
        OSHostSetQuietReport(false);
    }
};

}  // namespace

TEST(GXDisplayList, RecordedListReplaysTheImmediateImage) {
    ScreenSetup();
    DrawScene();
    const std::vector<u32> immediate = Snapshot();

    ScreenSetup();
    alignas(32) static u8 list[1024];
    GXBeginDisplayList(list, sizeof list);
    DrawScene();
    const u32 size = GXEndDisplayList();
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 0u);  // recording draws nothing
    ASSERT_GT(size, 0u);
    EXPECT_EQ(size % 32, 0u);
    EXPECT_EQ(list[0], 0x80 | 5);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(list[2], 4);
    // Quad: 3 + 4 x 16 bytes, triangle: 3 + 3 x 16; the rest is padding.
    for (u32 i = 67 + 51; i < size; ++i) EXPECT_EQ(list[i], GX_NOP) << i;
    GXCallDisplayList(list, size);
    EXPECT_EQ(Snapshot(), immediate);
}

TEST(GXDisplayList, ListThatDoesNotFitAnswersTheSizeItNeededAndWritesNothingPastItsBuffer) {
    ScreenSetup();
    alignas(32) u8 list[256];
    std::fill(std::begin(list), std::end(list), u8(0xAB));
    GXBeginDisplayList(list, 64);
    DrawScene();
    // Quad 67 bytes, triangle 51: 118, padded to 128.
    EXPECT_EQ(GXEndDisplayList(), 128u);
    for (u32 i = 64; i < sizeof list; ++i) ASSERT_EQ(list[i], 0xAB) << i;
}

// State calls made while a list is recorded go into the list: they change nothing until the list
// runs, and then apply in order with its draws.
TEST(GXDisplayList, StateCallsAreRecordedIntoTheListAndAppliedWhenItRuns) {
    ScreenSetup();
    alignas(32) static u8 list[1024];
    GXBeginDisplayList(list, sizeof list);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    Mtx shift;
    PSMTXIdentity(shift);
    shift[0][3] = 100;
    GXLoadPosMtxImm(shift, GX_PNMTX1);
    GXSetCurrentMtx(GX_PNMTX1);
    Quad(0, 0, 4, 4, 0.5f, GXColor{40, 40, 40, 255});
    Quad(0, 0, 4, 4, 0.5f, GXColor{40, 40, 40, 255});
    const u32 size = GXEndDisplayList();
    ASSERT_GT(size, 0u);
    ASSERT_LE(size, sizeof list);
    // Nothing applied yet: a quad drawn now replaces (no blending), in place, under the depth test.
    Quad(0, 0, 4, 4, 0.5f, GXColor{200, 0, 0, 255});
    EXPECT_TRUE(Same(GXHostPeekColor(1, 1), Q(GXColor{200, 0, 0, 255})));
    EXPECT_TRUE(Same(GXHostPeekColor(101, 1), GXColor{0, 0, 0, 0}));
    GXCallDisplayList(list, size);
    // The list's quads moved by 100 and added twice, the depth test off.
    EXPECT_TRUE(Same(GXHostPeekColor(101, 1), Q(GXColor{80, 80, 80, 255})));
    EXPECT_TRUE(Same(GXHostPeekColor(1, 1), Q(GXColor{200, 0, 0, 255})));
    // And its state stays after it.
    Quad(0, 0, 4, 4, 0.9f, GXColor{10, 10, 10, 0});
    EXPECT_TRUE(Same(GXHostPeekColor(101, 1), Q(GXColor{90, 90, 90, 255})));
}

// Indexed matrix loads read the matrix array when the list runs, bounds-checked.
TEST(GXDisplayList, IndexedMatrixLoadsReadTheMatrixArrayWhenTheListRuns) {
    ScreenSetup();
    // Two 3 x 4 matrices, big-endian f32 like the other arrays: identity, then a shift of 50 in x.
    ByteWriter w;
    for (int m = 0; m < 2; ++m)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) w.F32(r == c ? 1.0f : (m == 1 && r == 0 && c == 3) ? 50.0f : 0.0f);
    GXSetArray(GX_POS_MTX_ARRAY, w.Data(), 48);
    GXSetArrayCount(GX_POS_MTX_ARRAY, 2);
    alignas(32) static u8 list[256];
    GXBeginDisplayList(list, sizeof list);
    GXLoadPosMtxIndx(1, GX_PNMTX2);
    GXSetCurrentMtx(GX_PNMTX2);
    Quad(0, 0, 4, 4, 0.5f, GXColor{0, 200, 0, 255});
    const u32 size = GXEndDisplayList();
    EXPECT_EQ(list[0], 0x20);
    GXCallDisplayList(list, size);
    EXPECT_TRUE(Same(GXHostPeekColor(51, 1), Q(GXColor{0, 200, 0, 255})));
    EXPECT_TRUE(Same(GXHostPeekColor(1, 1), GXColor{0, 0, 0, 0}));
    // An index past the array is reported and loads nothing.
    ReportCapture report;
    GXSetCurrentMtx(GX_PNMTX0);
    GXLoadPosMtxIndx(2, GX_PNMTX0);
    EXPECT_NE(report.text.find("out of bounds"), std::string::npos) << report.text;
    Quad(0, 10, 4, 14, 0.5f, GXColor{0, 0, 200, 255});
    EXPECT_TRUE(Same(GXHostPeekColor(1, 11), Q(GXColor{0, 0, 200, 255})));
}

// GXEnd checks the vertex data against the format: a mismatch is reported once and the primitive
// dropped (never read as commands), in immediate mode and in a list.
TEST(GXDisplayList, PrimitiveWhoseDataDoesNotMatchTheFormatIsReportedOnceAndDropped) {
    ScreenSetup();
    ReportCapture report;
    for (int twice = 0; twice < 2; ++twice) {
        GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
        GXPosition3f32(0, 0, -0.5f), GXColor4u8(255, 255, 255, 255);
        GXPosition3f32(0x61, 0, -0.5f);  // a colour missing
        GXPosition3f32(0, 8, -0.5f), GXColor4u8(255, 255, 255, 255);
        GXEnd();
    }
    EXPECT_EQ(GXHostGetStats().primitives, 0u);
    EXPECT_EQ(GXHostGetStats().badCommands, 0u);
    EXPECT_EQ(GXHostGetStats().droppedPrims, 2u);
    const std::string line = "primitive of 3 vertices in format 5 wrote 44 bytes, the format asks for 48";
    const size_t first = report.text.find(line);
    EXPECT_NE(first, std::string::npos) << report.text;
    EXPECT_EQ(report.text.find(line, first + 1), std::string::npos) << report.text;
    // In a list the bad primitive leaves no bytes; the good one after it stays.
    alignas(32) static u8 list[256];
    GXBeginDisplayList(list, sizeof list);
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition3f32(0, 0, -0.5f);
    GXEnd();
    Quad(0, 0, 4, 4, 0.5f, GXColor{9, 9, 9, 255});
    EXPECT_EQ(GXEndDisplayList(), 96u);  // 3 + 4 x 16 = 67 bytes, padded
    EXPECT_EQ(list[0], 0x80 | 5);
}

TEST(GXDisplayList, AttributeWithoutAFormatIsReportedNotDefaulted) {
    GXInit(nullptr, 0);
    ReportCapture report;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);  // no format given for colour 1 in format 3
    GXBegin(GX_POINTS, GX_VTXFMT3, 1);
    GXPosition3f32(1, 1, -0.5f), GXColor3u8(1, 2, 3);  // 3 bytes: what the default would read
    GXEnd();
    EXPECT_EQ(GXHostGetStats().primitives, 0u);
    EXPECT_NE(report.text.find("attribute 12 is used in vertex format 3, which gives it no format"), std::string::npos)
        << report.text;
}

TEST(GXDisplayList, HandWrittenQuadListInFormat4Decodes) {
    ScreenSetup();
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    ByteWriter w;
    w.U8(0x84).U16(4);
    const f32 corners[4][2] = {{4, 4}, {12, 4}, {12, 8}, {4, 8}};
    for (const auto& c : corners) w.F32(c[0]).F32(c[1]).F32(-0.5f).U32(0x40C0FFFF).F32(0).F32(0);
    w.PadTo(32);
    ASSERT_EQ(w.Size(), 3u + 4 * 24 + 29);
    GXCallDisplayList(w.Data(), u32(w.Size()));
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 32u);
    EXPECT_TRUE(Same(GXHostPeekColor(4, 4), Q(GXColor{0x40, 0xC0, 0xFF, 0xFF})));
    EXPECT_TRUE(Same(GXHostPeekColor(11, 7), Q(GXColor{0x40, 0xC0, 0xFF, 0xFF})));
    EXPECT_TRUE(Same(GXHostPeekColor(12, 7), GXColor{0, 0, 0, 0}));
}

TEST(GXDisplayList, EveryPrimitiveKindDecodes) {
    struct Case {
        GXPrimitive prim;
        std::vector<std::pair<f32, f32>> verts;
        u32 pixels;
    };
    const Case cases[] = {
        {GX_TRIANGLES, {{0, 0}, {4, 0}, {0, 4}}, 6},           // 3+2+1 centres; the long edge is not top-left
        {GX_TRIANGLEFAN, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 16},
        {GX_TRIANGLESTRIP, {{0, 0}, {0, 4}, {4, 0}, {4, 4}}, 16},
        {GX_QUADS, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 16},
        {GX_LINES, {{0, 0.5f}, {4, 0.5f}}, 4},                  // one pixel wide
        {GX_LINESTRIP, {{0, 0.5f}, {4, 0.5f}, {4, 8}}, 4 + 8},  // across, then down over x 3.5..4.5
        {GX_POINTS, {{2.5f, 2.5f}, {6.5f, 6.5f}}, 2},
    };
    for (const Case& c : cases) {
        ScreenSetup();
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXBegin(c.prim, GX_VTXFMT5, u16(c.verts.size()));
        for (const auto& v : c.verts) GXPosition3f32(v.first, v.second, -0.5f), GXColor4u8(9, 9, 9, 9);
        GXEnd();
        EXPECT_EQ(GXHostGetStats().pixelsWritten, c.pixels) << std::hex << int(c.prim);
    }
}

TEST(GXDisplayList, IndexedVerticesReadArraysWithStride) {
    ScreenSetup();
    // Positions as S16 with 4 fraction bits in an array of stride 8, colours by 16-bit index.
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    ByteWriter pos;
    const s16 xy[4][2] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    for (const auto& p : xy) pos.U16(u16(p[0] * 16)).U16(u16(p[1] * 16)).U16(u16(-8)).U16(0xEEEE);
    ByteWriter clr;
    clr.U32(0x11223344).U32(0xFC8040FF);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetArray(GX_VA_POS, pos.Data(), 8);
    GXSetArrayCount(GX_VA_POS, 4);
    GXSetArray(GX_VA_CLR0, clr.Data(), 4);
    GXSetArrayCount(GX_VA_CLR0, 2);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    for (u8 i = 0; i < 4; ++i) GXPosition1x8(i), GXColor1x16(1);
    GXEnd();
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 16u);
    EXPECT_TRUE(Same(GXHostPeekColor(3, 3), Q(GXColor{0xFC, 0x80, 0x40, 0xFF})));
    EXPECT_EQ(GXHostPeekZ(3, 3), u32(0.5f * 16777215.0f + 0.5f));
}

TEST(GXDisplayList, IndexPastTheArrayIsReportedAndThePrimitiveDropped) {
    ScreenSetup();
    ReportCapture report;
    ByteWriter pos;
    for (int i = 0; i < 3; ++i) pos.F32(f32(i * 4)).F32(f32(i == 2 ? 4 : 0)).F32(-0.5f);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetArray(GX_VA_POS, pos.Data(), 12);
    GXSetArrayCount(GX_VA_POS, 3);
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition1x8(0), GXColor4u8(1, 1, 1, 1);
    GXPosition1x8(1), GXColor4u8(1, 1, 1, 1);
    GXPosition1x8(3), GXColor4u8(1, 1, 1, 1);  // one past the end
    GXEnd();
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 0u);
    EXPECT_EQ(GXHostGetStats().droppedPrims, 1u);
    EXPECT_NE(report.text.find("out of bounds"), std::string::npos);
}

TEST(GXDisplayList, BadListsStopAtTheirEndAndAreReported) {
    struct Case {
        std::vector<u8> bytes;
        const char* report;
        u32 primitives;
    };
    // A 3-vertex triangle in format 5: 16 bytes a vertex.
    auto tri = [] {
        ByteWriter w;
        w.U8(0x95).U16(3);
        const f32 v[3][2] = {{0, 0}, {4, 0}, {0, 4}};
        for (const auto& p : v) w.F32(p[0]).F32(p[1]).F32(-0.5f).U32(0xFFFFFFFF);
        return w.Vector();
    };
    std::vector<u8> truncated = tri();
    ASSERT_GT(truncated.size(), 5u);
    truncated.resize(truncated.size() - 5);
    const std::vector<u8> one = tri();
    std::vector<u8> unknown = one;
    unknown.push_back(0x61);
    unknown.insert(unknown.end(), one.begin(), one.end());
    std::vector<u8> shortCount = {0x00, 0x00, 0x95, 0x00};
    const Case cases[] = {
        {truncated, "run past the end", 0},
        {unknown, "unknown command 0x61", 1},
        {shortCount, "cut short", 0},
        {tri(), nullptr, 1},
    };
    for (const Case& c : cases) {
        ScreenSetup();
        ReportCapture report;
        GXCallDisplayList(c.bytes.data(), u32(c.bytes.size()));
        EXPECT_EQ(GXHostGetStats().primitives, c.primitives);
        if (c.report) EXPECT_NE(report.text.find(c.report), std::string::npos) << report.text;
        else EXPECT_EQ(report.text, "");
    }
}

TEST(GXDisplayList, ListInAMemoryBankIsNotReadPastTheBank) {
    ScreenSetup();
    ReportCapture report;
    // The last 19 bytes of the first bank: a triangle command whose data would run past it.
    u8* end = static_cast<u8*>(OSGetArenaHi());
    u8* list = end - 19;
    ASSERT_NE(OSAddrToConsole(list), 0u);
    if (OSAddrToConsole(end) != 0) GTEST_SKIP() << "the arena does not end at its bank's end";
    list[0] = 0x95, list[1] = 0, list[2] = 3;
    GXCallDisplayList(list, 64);
    EXPECT_NE(report.text.find("runs past its memory bank"), std::string::npos) << report.text;
    EXPECT_EQ(GXHostGetStats().primitives, 0u);
}

TEST(GXDisplayList, RecorderListsStateCallsAndPrimitives) {
    ScreenSetup();
    GXHostClearRecord();
    GXHostRecord(true);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCullMode(GX_CULL_BACK);
    Quad(0, 0, 1, 1, 0.5f, GXColor{1, 2, 3, 4});
    GXHostRecord(false);
    GXSetCullMode(GX_CULL_NONE);
    const std::vector<std::string> want = {"GXSetZMode(1, 3, 1)", "GXSetCullMode(2)", "draw 0x80 fmt 5 verts 4"};
    EXPECT_EQ(GXHostRecorded(), want);
    GXHostClearRecord();
}
