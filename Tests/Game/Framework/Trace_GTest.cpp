// The per-frame trace's line: the two forms, the state's name, a line cut to its buffer, an enemy's
// line, a group zone's, and no line at all without a sink; no main player without a script manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/Trace_G.h"

namespace {

std::string TraceLineOf(u32 frame, const FrameTraceSample_G& s, u32 cap = FRAME_TRACE_LINE_MAX) {
    char line[FRAME_TRACE_LINE_MAX] = {};
    const u32 n = FrameTraceFormat(line, cap, frame, s);
    EXPECT_EQ(n, std::strlen(line));
    return line;
}

TEST(FrameTrace, ALineGivesTheFramePositionStateAnimationTimeAndStep) {
    FrameTraceSample_G s;
    EXPECT_EQ(TraceLineOf(7, s), "7 none");
    s.HasCreature = true;
    s.Pos = Vec3f(1.5f, -0.25f, 12.0f);
    s.State = RUNUTURNSTART;
    s.Anim = 11;
    s.AnimTime = 0.5f;
    s.Step = 0.02f;
    EXPECT_EQ(TraceLineOf(4294967295u, s), "4294967295 1.5000 -0.2500 12.0000 RUNUTURNSTART 11 0.5000 0.02000");
    s.State = 999;  // outside the table
    s.AnimTime = -1.0f;
    EXPECT_EQ(TraceLineOf(3, s), "3 1.5000 -0.2500 12.0000 ? 11 -1.0000 0.02000");
}

TEST(FrameTrace, ALineIsCutToItsBuffer) {
    FrameTraceSample_G s;
    s.HasCreature = true;
    s.State = WAIT;
    EXPECT_EQ(TraceLineOf(12, s, 6), "12 0.");
    EXPECT_EQ(TraceLineOf(12, s, 1), "");
    char untouched = 'x';
    EXPECT_EQ(FrameTraceFormat(&untouched, 0, 12, s), 0u);
    EXPECT_EQ(untouched, 'x');
}

// An enemy's line: its point, position, state, animation, running command and whether it was
// drawn; cut to its buffer.
TEST(FrameTrace, AnEnemysLineGivesItsPointPositionStateAnimationCommandAndDrawing) {
    char line[FRAME_TRACE_LINE_MAX] = {};
    u32 n = FrameTraceFormatEnemy(line, sizeof line, 40, 1, Vec3f(-12.0f, 0.0f, 18.25f), ATTACKCHARGE, 116, 15, true);
    EXPECT_EQ(std::string(line), "40 ENEMY 1 -12.0000 0.0000 18.2500 ATTACKCHARGE 116 15 DRAWN");
    EXPECT_EQ(n, std::strlen(line));
    n = FrameTraceFormatEnemy(line, sizeof line, 41, 0, Vec3f(0, 0, 0), 999, 0, -1, false);
    EXPECT_EQ(std::string(line), "41 ENEMY 0 0.0000 0.0000 0.0000 ? 0 -1 UNSEEN");
    n = FrameTraceFormatEnemy(line, 9, 41, 0, Vec3f(0, 0, 0), WAIT, 0, -1, true);
    EXPECT_EQ(std::string(line), "41 ENEMY");
    EXPECT_EQ(n, 8u);
    char untouched = 'x';
    EXPECT_EQ(FrameTraceFormatEnemy(&untouched, 0, 1, 0, Vec3f(0, 0, 0), WAIT, 0, -1, false), 0u);
    EXPECT_EQ(untouched, 'x');
}

// A group zone's line: its index, shown or hidden, active or frozen, its creatures and the first's place.
TEST(FrameTrace, AGroupZonesLineGivesItsStateMembersAndFirstCreature) {
    char line[FRAME_TRACE_LINE_MAX] = {};
    u32 n = FrameTraceFormatGroup(line, sizeof line, 9, 0, true, true, 4, Vec3f(-17.0f, 1.0f, -6.5f), 0);
    EXPECT_EQ(std::string(line), "9 GROUP 0 HIDDEN FROZEN 4 -17.0000 1.0000 -6.5000 0");
    EXPECT_EQ(n, std::strlen(line));
    FrameTraceFormatGroup(line, sizeof line, 10, 2, false, false, 1, Vec3f(0, 0, 0), 1);
    EXPECT_EQ(std::string(line), "10 GROUP 2 SHOWN ACTIVE 1 0.0000 0.0000 0.0000 1");
    n = FrameTraceFormatGroup(line, 5, 10, 2, false, false, 1, Vec3f(0, 0, 0), 1);
    EXPECT_EQ(std::string(line), "10 G");
    EXPECT_EQ(n, 4u);
}

std::string gTraceLines;
void RecordTraceLine(const char* line) { gTraceLines += std::string(line) + "\n"; }

TEST(FrameTrace, WritesALineOnlyToASinkAndNoPlayerWithoutScripts) {
    gTraceLines.clear();
    gFrameTraceSink = nullptr;
    FrameTraceWrite(5, 0.02f);
    EXPECT_EQ(gTraceLines, "");
    EXPECT_FALSE(FrameTraceSample().HasCreature);
    gFrameTraceSink = RecordTraceLine;
    FrameTraceWrite(5, 0.02f);
    FrameTraceWrite(6, 0.02f);
    gFrameTraceSink = nullptr;
    EXPECT_EQ(gTraceLines, "5 none\n6 none\n");
}

}  // namespace
