// Points_Z and Morpher_Z: the points record, the morph block, reloads and bad counts.
#include "Engine/Scene/Points_Z.h"

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/GeometryFixture.h"

namespace {

using geom::MorpherBlock;
using geom::Pattern16;
using geom::PointsBlock;

// Checks how Points_Z and the morph block inside it are read from bytes. Some tests hand a cursor
// straight to Load, which lets them look at the offset and the failed state; others wrap the same
// block in a record and load it through the class manager. Morph ids come from a table shared by
// the loaded objects, so the expected numbers depend on the order in which the targets are loaded.
class Points_ZTest : public GeometryTest {};

// The sixteen bytes are four zero counts of four bytes each: positions, vertex records, morph
// values and morph targets. A subclass goes on reading from the same cursor, so Load must stop at
// 16 and leave the next word alone.
TEST_F(Points_ZTest, AnEmptyRecordConsumesSixteenBytes) {
    ByteWriter w;
    PointsBlock{}.Write(w);
    w.U32(0xABCDEF01u);  // what a subclass would read next
    ASSERT_EQ(w.Vector().size(), 20u);
    Points_Z p;
    ReadCursor_Z c = Cursor(w);
    p.Load(c);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.Offset(), 16u);
    EXPECT_EQ(p.GetPositions().GetSize(), 0);
    EXPECT_EQ(p.GetPositions().GetArrayPtr(), nullptr);
    EXPECT_EQ(p.GetVertices().GetSize(), 0);
    EXPECT_EQ(p.GetMorpher().GetValues().GetSize(), 0);
    EXPECT_EQ(p.GetMorpher().GetTargets().GetSize(), 0);
    EXPECT_EQ(p.GetNbNormals(), 0);
}

// Two zero counts make eight bytes. Had Load also taken the trailing 7, the offset would be 12.
TEST_F(Points_ZTest, AnEmptyMorpherConsumesEightBytes) {
    ByteWriter w;
    MorpherBlock{}.Write(w);
    w.U32(7);
    Morpher_Z m;
    ReadCursor_Z c = Cursor(w);
    m.Load(c);
    EXPECT_FALSE(c.Failed());
    EXPECT_EQ(c.Offset(), 8u);
}

TEST_F(Points_ZTest, TheRecordFillsPositionsVerticesAndMorphTargets) {
    PointsBlock b;
    b.Positions = {{1, 2, 3}, {-4, 5.5f, 6}};
    // Pattern16(n) counts up from n, so a byte tells both its record and its place: byte 15 of
    // Pattern16(0x40) is 0x4F.
    b.Vertices = {Pattern16(0x10), Pattern16(0x40)};
    b.Morpher.Values = {Pattern16(0x80)};
    // A target without values still takes a slot and an id, so BLINK is expected at index 1 with
    // MorphId 1.
    b.Morpher.Targets = {{"SMILE", {Pattern16(1), Pattern16(2)}}, {"BLINK", {}}};
    Points_Z* p = LoadOne<Points_Z>(Record("Points_Z", "CLOUD", b));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetPositions().GetSize(), 2);
    EXPECT_EQ(p->GetPositions()[1], Vec3f(-4, 5.5f, 6));
    ASSERT_EQ(p->GetVertices().GetSize(), 2);
    EXPECT_EQ(p->GetVertices()[1].Bytes[0], 0x40);
    EXPECT_EQ(p->GetVertices()[1].Bytes[15], 0x4F);
    const Morpher_Z& m = p->GetMorpher();
    ASSERT_EQ(m.GetValues().GetSize(), 1);
    EXPECT_EQ(m.GetValues()[0].Bytes[3], 0x83);
    ASSERT_EQ(m.GetTargets().GetSize(), 2);
    EXPECT_EQ(m.GetTargets()[0].Name, Name_Z("SMILE"));
    EXPECT_EQ(m.GetTargets()[0].MorphId, 0);
    EXPECT_EQ(m.GetTargets()[1].MorphId, 1);
    ASSERT_EQ(m.GetTargets()[0].Values.GetSize(), 2);
    EXPECT_EQ(m.GetTargets()[0].Values[1].Bytes[0], 2);
    EXPECT_EQ(m.GetTargets()[1].Values.GetSize(), 0);
    EXPECT_EQ(p->GetNbNormals(), 0);
}

// Ids are handed out in load order: JAW gets 0, BROW 1 and EAR 2. The lower-case "jaw" then finds
// JAW's 0, because names match whatever their case. Four targets therefore leave three meshes in
// the manager.
TEST_F(Points_ZTest, TheSameTargetNameInTwoObjectsGetsOneMorphId) {
    PointsBlock a, b;
    a.Morpher.Targets = {{"JAW", {}}, {"BROW", {}}};
    b.Morpher.Targets = {{"EAR", {}}, {"jaw", {}}};
    Points_Z* pa = LoadOne<Points_Z>(Record("Points_Z", "A", a));
    Points_Z* pb = LoadOne<Points_Z>(Record("Points_Z", "B", b));
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->GetMorpher().GetTargets()[0].MorphId, pb->GetMorpher().GetTargets()[1].MorphId);
    EXPECT_EQ(pb->GetMorpher().GetTargets()[0].MorphId, 2);
    EXPECT_EQ(gData.AnimationMgr->GetNbMeshs(), 3);
}

TEST_F(Points_ZTest, ASecondLoadShrinksPositionsAndFreesTheDroppedTargets) {
    PointsBlock big;
    big.Positions = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    big.Morpher.Targets = {{"T0", {Pattern16(0)}}, {"T1", {Pattern16(1), Pattern16(2)}}, {"T2", {Pattern16(3)}}};
    PointsBlock small;
    small.Positions = {{9, 9, 9}};
    small.Morpher.Targets = {{"T0", {Pattern16(7), Pattern16(8), Pattern16(9)}}};
    Points_Z p;
    // Both blocks go into the same object, so the second Load has to replace what the first left:
    // the targets drop from three to one, while the values of T0 grow from one to three.
    for (const PointsBlock* b : {&big, &small}) {
        ByteWriter w;
        b->Write(w);
        ReadCursor_Z c = Cursor(w);
        p.Load(c);
        ASSERT_FALSE(c.Failed());
    }
    ASSERT_EQ(p.GetPositions().GetSize(), 1);
    EXPECT_EQ(p.GetPositions()[0], Vec3f(9, 9, 9));
    ASSERT_EQ(p.GetMorpher().GetTargets().GetSize(), 1);
    ASSERT_EQ(p.GetMorpher().GetTargets()[0].Values.GetSize(), 3);
    EXPECT_EQ(p.GetMorpher().GetTargets()[0].Values[2].Bytes[0], 9);
    // The dropped targets' lists are freed (the sanitizer build checks for leaks).
    p.Clean();
    EXPECT_EQ(p.GetPositions().GetSize(), 0);
    EXPECT_EQ(p.GetMorpher().GetTargets().GetSize(), 1);  // Clean keeps the morpher
}

// Counts beyond the block: reported, the cursor failed, nothing sized from the count.
TEST_F(Points_ZTest, CountsBeyondTheBlockAreReportedAndNotSized) {
    // Each row alters one count and leaves the written lists as they are. The huge values also
    // catch size sums done in 32 bits: 0x40000000 positions of 12 bytes wrap to 0, which would
    // seem to fit.
    struct Row {
        const char* what;
        void (*Break)(PointsBlock&);
    } rows[] = {
        {"positions", [](PointsBlock& b) { b.PositionCount = 0x40000000u; }},
        {"positions just past the block", [](PointsBlock& b) { b.PositionCount = 8; }},
        {"vertex records", [](PointsBlock& b) { b.VertexCount = 0xFFFFFFFFu; }},
        {"morph values", [](PointsBlock& b) { b.Morpher.ValueCount = 2; }},
        {"morph targets", [](PointsBlock& b) { b.Morpher.TargetCount = 1000000u; }},
    };
    for (const Row& r : rows) {
        PointsBlock b;
        b.Positions = {{1, 2, 3}, {4, 5, 6}};
        b.Vertices = {Pattern16(0)};
        b.Morpher.Values = {Pattern16(5)};
        b.Morpher.Targets = {{"T", {Pattern16(1)}}};
        r.Break(b);
        // Declared inside the loop so that each row starts with no reports.
        AssertCapture capture;
        ByteWriter w;
        b.Write(w);
        Points_Z p;
        ReadCursor_Z c = Cursor(w);
        p.Load(c);
        EXPECT_TRUE(c.Failed()) << r.what;
        // One report, not a chain of them: once the cursor has failed, the lists that follow must
        // stay quiet.
        ASSERT_EQ(capture.records.size(), 1u) << r.what;
        EXPECT_NE(capture.records[0].message.find("beyond its block"), std::string::npos) << r.what;
        // An upper bound, because lists read before the bad count may already be filled properly.
        EXPECT_LE(p.GetPositions().GetSize(), 2) << r.what;
        EXPECT_LE(p.GetMorpher().GetTargets().GetSize(), 1) << r.what;
        // The same record through the class manager is not loaded.
        EXPECT_EQ(LoadOne<Points_Z>(Record("Points_Z", r.what, b)), nullptr) << r.what;
    }
}

}  // namespace
