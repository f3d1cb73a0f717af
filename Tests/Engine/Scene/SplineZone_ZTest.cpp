// Spline zones: the zone holding a position (edges, crossing rule, stacked zones), the grid
// lookup, the state reset, the drawing of the edges and the data block with its faults.
#include "Engine/Scene/SplineZone_Z.h"

#include <gtest/gtest.h>

#include "Engine/Scene/Bitmap_Z.h"
#include "Tests/Engine/Scene/ZoneFixture.h"

namespace {

// Corners as (x, z) pairs, 10 units a side. Height is not part of the outline; a zone gets it
// separately as its top.
const std::vector<std::pair<float, float>> Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class SplineZone_ZTest : public ZoneTest {
protected:
    // For tests that load one block. Those that load several good blocks call Load themselves with
    // a different name for each.
    SplineZone_Z* LoadZones(ZoneBlock& b) { return Load<SplineZone_Z>("SplineZone_Z", "ZONES", Bytes(b)); }
    // The square with top 5 on a 2 x 2 grid over (0, 0)-(20, 20).
    ZoneBlock SquareBlock(bool reversed = false) {
        ZoneBlock b;
        b.AddZone(5.0f, Square, 0, reversed);
        // Each cell is 10 x 10, so the square fills the first cell and the other three lie inside
        // the grid but outside the zone.
        b.BuildGrid(2, 2, 0, 0, 20, 20);
        return b;
    }
};

TEST_F(SplineZone_ZTest, ANewZoneObjectIsEmpty) {
    SplineZone_Z z;
    EXPECT_EQ(z.GetType(), OBJ_SPLINEZONE);
    EXPECT_EQ(z.GetNbZones(), 0);
    // Starting from a value that is neither -1 nor a valid index shows that a miss writes -1
    // instead of leaving the variable alone.
    s32 zone = 5;
    EXPECT_FALSE(z.GetZone(Vec3f(0, 0, 0), zone));
    EXPECT_EQ(zone, -1);
}

TEST_F(SplineZone_ZTest, ASquareHoldsItsInsideOnly) {
    // The same square with its edges reversed has to give the same answers, so the test for inside
    // may not depend on the winding.
    for (bool reversed : {false, true}) {
        ZoneBlock b = SquareBlock(reversed);
        SplineZone_Z* z = Load<SplineZone_Z>("SplineZone_Z", reversed ? "REVERSED" : "FORWARD", Bytes(b));
        ASSERT_NE(z, nullptr);
        // The points at z 0 and z 10 pin the edge rule: the first is outside and the second
        // inside, so two squares sharing an edge would not both claim it. A height of 100, far
        // above the top of 5, does not put a position outside.
        struct Case {
            Vec3f p;
            bool inside;
        } cases[] = {{{5, 0, 5}, true},   {{15, 0, 5}, false}, {{5, 0, 0}, false},  {{5, 0, 10}, true},
                     {{0.5f, 0, 9}, true}, {{-5, 0, 5}, false}, {{5, 0, 25}, false}, {{5, 100, 5}, true}};
        for (const Case& c : cases) {
            s32 zone = 7;
            EXPECT_EQ(z->GetZone(c.p, zone), c.inside) << c.p.x << " " << c.p.z << " reversed " << reversed;
            EXPECT_EQ(zone, c.inside ? 0 : -1);
        }
    }
}

TEST_F(SplineZone_ZTest, SlantedEdgesCountWhereTheyCrossTheLine) {
    ZoneBlock b;
    b.AddZone(1.0f, {{0, 0}, {10, 0}, {0, 10}});
    b.BuildGrid(1, 1, -10, -10, 30, 30);
    SplineZone_Z* z = LoadZones(b);
    ASSERT_NE(z, nullptr);
    s32 zone;
    EXPECT_TRUE(z->GetZone(Vec3f(2, 0, 2), zone));
    // On the line z = 5 the slanted edge from (10, 0) to (0, 10) is crossed at x = 5, so 4.9 is
    // inside and 5.1 outside. A test against the edge's bounding box would accept both.
    EXPECT_TRUE(z->GetZone(Vec3f(4.9f, 0, 5), zone));
    EXPECT_FALSE(z->GetZone(Vec3f(5.1f, 0, 5), zone));
    EXPECT_FALSE(z->GetZone(Vec3f(8, 0, 8), zone));
}

TEST_F(SplineZone_ZTest, StackedZonesGiveTheLowestTopAbove) {
    // Both listing orders are tried, so the choice has to come from the tops and not from the
    // position in the list.
    for (bool highFirst : {false, true}) {
        ZoneBlock b;
        b.AddZone(highFirst ? 20.0f : 5.0f, Square);
        b.AddZone(highFirst ? 5.0f : 20.0f, Square);
        b.BuildGrid(1, 1, 0, 0, 20, 20);
        SplineZone_Z* z = Load<SplineZone_Z>("SplineZone_Z", highFirst ? "HIGHFIRST" : "LOWFIRST", Bytes(b));
        ASSERT_NE(z, nullptr);
        const s32 low = highFirst ? 1 : 0, high = highFirst ? 0 : 1;
        s32 zone;
        // At height 0 both tops, 5 and 20, are above the position and the lower one wins. At
        // height 10 the top of 5 is below it, which leaves the zone with 20.
        ASSERT_TRUE(z->GetZone(Vec3f(5, 0, 5), zone));
        EXPECT_EQ(zone, low);
        ASSERT_TRUE(z->GetZone(Vec3f(5, 10, 5), zone));
        EXPECT_EQ(zone, high);
        // Above both tops, the first zone listed is kept.
        ASSERT_TRUE(z->GetZone(Vec3f(5, 30, 5), zone));
        EXPECT_EQ(zone, 0);
    }
}

TEST_F(SplineZone_ZTest, TheGridListsTheZonesOfACell) {
    ZoneBlock b;
    b.AddZone(5.0f, Square);
    b.AddZone(5.0f, {{30, 30}, {40, 30}, {40, 40}, {30, 40}});
    // Cells are 10 x 10 here, so the first square fills the first cell and the second square the
    // last one.
    b.BuildGrid(4, 4, 0, 0, 40, 40);
    SplineZone_Z* z = LoadZones(b);
    ASSERT_NE(z, nullptr);
    SplineZoneSead_Z& g = z->GetGrid();
    u16* list = nullptr;
    // IsRef answers the number of zones listed in the cell and points the list at their indices.
    ASSERT_EQ(g.IsRef(Vec2f(5, 5), &list), 1);
    EXPECT_EQ(list[0], 0);
    ASSERT_EQ(g.IsRef(Vec2f(35, 35), &list), 1);
    EXPECT_EQ(list[0], 1);
    // A marker address that is compared but not dereferenced. It shows that an answer of 0 leaves
    // the caller's pointer as it was.
    u16* untouched = reinterpret_cast<u16*>(0x10);
    list = untouched;
    EXPECT_EQ(g.IsRef(Vec2f(25, 5), &list), 0);  // an empty cell
    EXPECT_EQ(g.IsRef(Vec2f(45, 5), &list), 0);  // outside
    EXPECT_EQ(g.IsRef(Vec2f(-15, 5), &list), 0);
    // A cell number worked out from 1e30 does not fit an integer, and NaN fails every ordered
    // comparison, so both need turning away before the conversion to a cell index.
    EXPECT_EQ(g.IsRef(Vec2f(1e30f, 5), &list), 0);
    EXPECT_EQ(g.IsRef(Vec2f(5, std::nanf("")), &list), 0);
    EXPECT_EQ(list, untouched);
    s32 zone = 3;
    EXPECT_FALSE(z->GetZone(Vec3f(25, 0, 5), zone));
    EXPECT_EQ(zone, -1);
}

TEST_F(SplineZone_ZTest, ResetRaisesBitOneWhereBitZeroIsSet) {
    ZoneBlock b;
    b.AddZone(1, Square, 0x1);
    b.AddZone(1, Square, 0x0);
    b.AddZone(1, Square, 0x4);
    b.BuildGrid(1, 1, 0, 0, 10, 10);
    SplineZone_Z* z = LoadZones(b);
    ASSERT_NE(z, nullptr);
    // The first state becomes 0x1 | 0x2 = 0x3. The other two lack bit 0 and stay as loaded,
    // including the unrelated bit in 0x4.
    z->Reset();
    EXPECT_EQ(z->GetSplineZone(0).State, 0x3);
    EXPECT_EQ(z->GetSplineZone(1).State, 0x0);
    EXPECT_EQ(z->GetSplineZone(2).State, 0x4);
}

TEST_F(SplineZone_ZTest, DrawBitmapDrawsTheEdgesAtTheirScaledPlaces) {
    ZoneBlock b;
    b.AddZone(1, {{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    b.BuildGrid(1, 1, 0, 0, 10, 10);
    SplineZone_Z* z = LoadZones(b);
    ASSERT_NE(z, nullptr);
    Bitmap_Z bm(32, 32, BM_RGB5A3, nullptr);
    // No pixels were passed in, so the bitmap has to provide its own before it can be cleared to
    // white and drawn on.
    ASSERT_NE(bm.GetDatas(), nullptr);
    bm.Clear(Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Area centre (5, 5), radius 5: x 2 lands at (2 - 5 + 5) x 2 = 4, x 8 at 16.
    z->DrawBitmap(&bm, Sphere_Z(Vec3f(5, 0, 5), 5), Vec2f(2, 2));
    // Colours are compared with a margin because the packed format stores few bits per channel. A
    // point GetPoint refuses counts as not black.
    auto black = [&](s32 x, s32 y) {
        Color c;
        return bm.GetPoint(x, y, c) && c.r < 0.1f && c.g < 0.1f && c.b < 0.1f;
    };
    // Both ends are included, so the four corners are checked as well as the sides.
    for (s32 i = 4; i <= 16; ++i) {
        EXPECT_TRUE(black(i, 4)) << i;
        EXPECT_TRUE(black(i, 16)) << i;
        EXPECT_TRUE(black(4, i)) << i;
        EXPECT_TRUE(black(16, i)) << i;
    }
    // The middle stays white: the outline is drawn, not filled.
    EXPECT_FALSE(black(10, 10));
    EXPECT_FALSE(black(3, 3));
    EXPECT_FALSE(black(20, 20));
    // A scale that throws the edges past the bitmap is clipped by it.
    z->DrawBitmap(&bm, Sphere_Z(Vec3f(5, 0, 5), 5), Vec2f(4, 4));
    // At scale 4, x 2 lands at 8 and x 8 at 32, one past the last column. The edge along row 8
    // therefore still has to reach column 31.
    EXPECT_TRUE(black(8, 8));
    EXPECT_TRUE(black(31, 8));
}

TEST_F(SplineZone_ZTest, CleanEmptiesEverything) {
    ZoneBlock b = SquareBlock();
    SplineZone_Z* z = LoadZones(b);
    ASSERT_NE(z, nullptr);
    z->Clean();
    EXPECT_EQ(z->GetNbZones(), 0);
    EXPECT_EQ(z->GetPoints().GetSize(), 0);
    EXPECT_EQ(z->GetGrid().NX, 0);
    EXPECT_EQ(z->GetGrid().Cells.GetSize(), 0);
    s32 zone;
    // A cleaned object can still be asked for a zone and answers no, as a new one does.
    EXPECT_FALSE(z->GetZone(Vec3f(5, 0, 5), zone));
}

TEST_F(SplineZone_ZTest, TheLinksAndSpareWordsLoadAsStored) {
    ZoneBlock b = SquareBlock();
    b.NbLinks = 2;
    SplineZone_Z* z = LoadZones(b);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->GetLinks().GetSize(), 2);
    EXPECT_EQ(z->GetLinks()[1].Bytes[0], 12);
    EXPECT_EQ(z->GetSplineZone(0).Word8, 0x0808);
    EXPECT_EQ(z->GetSplineZone(0).Word12, 0x1212);
    EXPECT_EQ(z->GetSplineZone(0).Direction, 0xF);
}

// The broken variants of a valid block.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BrokenZoneBlocks(ZoneBlock& good, const std::vector<uint8_t>& bytes) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    // Takes a field's recorded offset plus a distance into it and changes 32 or 16 bits. Each
    // variant starts from the same good bytes, so it carries one fault.
    auto patched = [&](const std::string& field, size_t delta, uint32_t v, bool wide) {
        return Patched(bytes, good.Offsets[field] + delta, v, wide ? 32 : 16);
    };
    out.push_back({"cut in the spare bytes", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)});
    out.push_back({"cut in the grid header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(good.Offsets["grid"] + 20))});
    out.push_back({"cut in the cells", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(good.Offsets["cells"] + 2))});
    // The data stops exactly where the index list's count would begin.
    out.push_back({"without the index list", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(good.Offsets["index"]))});
    out.push_back({"point count past the block", patched("points", 0, 0x01000000u, true)});
    out.push_back({"edge count past the block", patched("edges", 0, 5000, true)});
    out.push_back({"zone count past the block", patched("zones", 0, 0xFFFFFFFFu, true)});
    out.push_back({"edge-list count past the block", patched("edgelists", 0, 1000, true)});
    out.push_back({"link count past the block", patched("links", 0, 3, true)});
    out.push_back({"nx x nz past the block", patched("nx", 0, 100000, true)});
    // Both sizes are needed for this fault, and patched changes one. The product 0x7FFFFFFF x
    // 0x7FFFFFFF leaves 1 in its low 32 bits, so a check made in 32 bits would take the grid for a
    // single cell.
    out.push_back({"nx x nz overflowing", [&] {
                       std::vector<uint8_t> b = patched("nx", 0, 0x7FFFFFFF, true);
                       PatchU32(b, good.Offsets["nz"], 0x7FFFFFFF);
                       return b;
                   }()});
    // Read as a signed 32-bit number this is -2.
    out.push_back({"negative nx", patched("nx", 0, 0xFFFFFFFEu, true)});
    out.push_back({"index count past the block", patched("index", 0, 77, true)});
    // The 4 steps over the count to the first edge's first point index. The square has four
    // points, so 200 is far outside.
    out.push_back({"an edge index past the points", patched("edges", 4, 200, false)});
    // The first 4 skips the zone count and the second reaches the edge count inside the first
    // zone. The start of the zone's range follows 2 bytes later.
    out.push_back({"a zone with 17 edges", patched("zones", 4 + 4, 17, false)});
    out.push_back({"a negative edge count", patched("zones", 4 + 4, 0xFFFF, false)});
    // Starting at entry 2, the zone's four edges would run to entry 6 of a list that has four.
    out.push_back({"a zone range past the edge lists", patched("zones", 4 + 6, 2, false)});
    out.push_back({"an edge-list entry past the edges", patched("edgelists", 4, 40, false)});
    out.push_back({"a cell range past the index list", patched("cells", 2, 30, false)});
    // As a signed 16-bit number 0x8000 is -32768. A check for an upper limit alone would let it
    // through.
    out.push_back({"a negative cell count", patched("cells", 0, 0x8000, false)});
    out.push_back({"a zone index past the zones", patched("index", 4, 9, false)});
    return out;
}

TEST_F(SplineZone_ZTest, BrokenBlocksAreReportedAndNotLoaded) {
    ZoneBlock good = SquareBlock();
    const std::vector<uint8_t> bytes = Bytes(good);
    for (const auto& [what, data] : BrokenZoneBlocks(good, bytes)) {
        AssertCapture capture;
        ReportCapture quiet;
        EXPECT_EQ(Load<SplineZone_Z>("SplineZone_Z", "BROKEN", data), nullptr) << what;
        EXPECT_TRUE(Reported(capture, "SplineZone_Z")) << what;
    }
    // The unpatched bytes do load, which ties the refusals above to the patches and not to the
    // block itself.
    EXPECT_NE(Load<SplineZone_Z>("SplineZone_Z", "GOOD", bytes), nullptr);
}

}  // namespace
