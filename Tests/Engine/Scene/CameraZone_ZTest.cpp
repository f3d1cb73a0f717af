// Camera zones: the zone query with its records, the blend weights and the three placement modes,
// the fixed-camera rule of two-zone objects, trigger bits, the world's query order and the data
// block with its faults.
#include "Engine/Scene/CameraZone_Z.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/World/World_Z.h"
#include "Tests/Engine/Scene/ZoneFixture.h"

namespace {

// Builds camera zone blocks in memory, loads them as resources and checks what the zone object
// answers for a position. Most tests take the same path: Rectangle or a hand-made block is turned
// into bytes and loaded, GetCameraZoneData fills a CameraZoneData_Z with the records of the zone
// found, and that data goes on to GetWeights or GetCameraZoneInterpol. The query must come first,
// since both later calls work from its result. Other tests cover the trigger bits, the world's
// choice among several camera zones, and damaged blocks that must be refused.
void ExpectVec(const Vec3f& v, float x, float y, float z) { ExpectVecNear(v, x, y, z, 1e-3f); }

using Record = CameraZoneBlock::Record;

// Zone 0: the rectangle x 0..2, z 0..3; its edges 0 bottom (z 0, toward +x), 1 right (x 2,
// toward +z), 2 top (z 3, toward -x), 3 left (x 0, toward -z). Zones 1 and 2 lie apart; their
// entries hold 0 and 5 records. Point 12 is (1, 7, 2), point 13 (0, 0, 3).
CameraZoneBlock Rectangle(const std::vector<std::pair<Record, uint16_t>>& records) {
    // Three zones are used because blocks with one or two zones follow other placement rules,
    // tested further down.
    CameraZoneBlock b;
    b.AddZone(10.0f, {{0, 0}, {2, 0}, {2, 3}, {0, 3}});
    b.AddZone(10.0f, {{10, 0}, {12, 0}, {12, 2}, {10, 2}});
    b.AddZone(10.0f, {{20, 0}, {22, 0}, {22, 2}, {20, 2}});
    // The three zones have put 12 corner points into the list, so these two get the indices 12 and
    // 13.
    b.Points.push_back({1, 7, 2});
    b.Points.push_back({0, 0, 3});
    b.BuildGrid(4, 1, -1, -1, 24, 6);
    std::vector<uint16_t> ids;
    // Each record starts with point 12 as its anchor; a test that wants another changes Records
    // after the call.
    for (const auto& [r, edge] : records) ids.push_back(uint16_t(b.AddRecord(r, edge, 12)));
    b.AddEntry(ids);
    b.AddEntry({});
    // The entry names record 0 five times, so the caller must pass at least one record or the
    // index would point past the records.
    b.AddEntry({0, 0, 0, 0, 0});
    return b;
}

Record WithFlags(uint16_t flags) {
    Record r;
    r.Flags = flags;
    return r;
}

class CameraZone_ZTest : public ZoneTest {
protected:
    CameraZone_Z* LoadZone(CameraZoneBlock& b, const char* name = "CAMZONE") {
        return Load<CameraZone_Z>("CameraZone_Z", name, Bytes(b));
    }
    // The weights of the data's records at pos.
    std::vector<float> Weights(CameraZone_Z* z, const Vec3f& pos) {
        CameraZoneData_Z data;
        EXPECT_EQ(z->GetCameraZoneData(pos, data), 1);
        // The weights start at -1, a value no case expects, so a weight that was not written shows
        // up in the comparison.
        float w[4] = {-1, -1, -1, -1};
        z->GetWeights(pos, data, w);
        return std::vector<float>(w, w + data.Count);
    }
    // Runs the query and then the placement. The query is expected to succeed in either case;
    // expect is the result of the placement alone.
    CameraZoneInterpolData_Z Place(CameraZone_Z* z, const Vec3f& pos, const Vec3f& look, s32 expect = 1) {
        CameraZoneData_Z data;
        EXPECT_EQ(z->GetCameraZoneData(pos, data), 1);
        CameraZoneInterpolData_Z out;
        EXPECT_EQ(z->GetCameraZoneInterpol(pos, look, data, out), expect);
        return out;
    }
};

TEST_F(CameraZone_ZTest, ANewCameraZoneIsEmpty) {
    CameraZone_Z z;
    EXPECT_EQ(z.GetType(), OBJ_CAMERAZONE);
    CameraZoneData_Z data;
    EXPECT_EQ(data.Zone, -1);
    EXPECT_EQ(data.Handle.GetValue(), 0u);
    // With no zones loaded the query finds nothing and returns 0.
    EXPECT_EQ(z.GetCameraZoneData(Vec3f(0, 0, 0), data), 0);
    CameraZoneInterpolData_Z out;
    EXPECT_EQ(out.Interpolated, 0);
}

TEST_F(CameraZone_ZTest, TheZoneQueryCopiesItsRecords) {
    CameraZoneBlock b = Rectangle({{WithFlags(0x10), 3}, {WithFlags(0x20), 1}});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    CameraZoneData_Z data;
    ASSERT_EQ(z->GetCameraZoneData(Vec3f(1, 0, 1), data), 1);
    EXPECT_EQ(data.Zone, 0);
    EXPECT_EQ(data.Count, 2);
    EXPECT_EQ(data.Indices[0], 0);
    EXPECT_EQ(data.Indices[1], 1);
    EXPECT_EQ(data.Records[1].Flags, 0x20);
    EXPECT_EQ(data.Records[1].Edge, 1);
    // Edge 1 runs from (2, 0) to (2, 3), hence the length 3.
    EXPECT_NEAR(data.Records[1].EdgeLength, 3.0f, 1e-6f);
    EXPECT_EQ(data.Handle.GetValue(), z->GetHandle().GetValue());
    // Zone 1 lists no record, zone 2 five; outside every zone there is no zone.
    EXPECT_EQ(z->GetCameraZoneData(Vec3f(11, 0, 1), data), 0);
    EXPECT_EQ(z->GetCameraZoneData(Vec3f(21, 0, 1), data), 0);
    EXPECT_EQ(z->GetCameraZoneData(Vec3f(5, 0, 1), data), 0);
}

// A weight is the inverse of the distance to the record's edge, divided by the sum of the
// inverses. Distances 1, 1 and 2 give 1, 1 and 0.5 with the sum 2.5, so 0.4, 0.4 and 0.2. At
// distance 0 the inverse does not exist: the records lying on their edges then share the whole
// weight equally and the others get 0.
TEST_F(CameraZone_ZTest, WeightsFollowTheDistancesToTheEdges) {
    struct Case {
        const char* what;
        std::vector<uint16_t> edges;
        Vec3f pos;
        std::vector<float> weights;
    } cases[] = {
        {"one record", {0}, {1, 0, 1}, {1.0f}},
        {"two at equal distances", {3, 1}, {1, 0, 1}, {0.5f, 0.5f}},
        {"two at 1 and 2", {3, 2}, {1, 0, 1}, {2.0f / 3.0f, 1.0f / 3.0f}},
        {"distances 1, 1, 2", {3, 1, 2}, {1, 0, 1}, {0.4f, 0.4f, 0.2f}},
        // The right and top edges belong to the zone (the left and bottom ones do not).
        {"one on its edge among three", {1, 3, 2}, {2, 0, 1}, {1.0f, 0.0f, 0.0f}},
        {"one on its edge among two", {1, 3}, {2, 0, 1}, {1.0f, 0.0f}},
        {"two on their edges at a corner", {1, 2}, {2, 0, 3}, {0.5f, 0.5f}},
        {"two at the corner among three", {1, 2, 3}, {2, 0, 3}, {0.5f, 0.5f, 0.0f}},
        {"the same edge twice, on it", {1, 1}, {2, 0, 2}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Record, uint16_t>> records;
        for (uint16_t e : c.edges) records.push_back({Record{}, e});
        CameraZoneBlock b = Rectangle(records);
        CameraZone_Z* z = LoadZone(b, c.what);
        ASSERT_NE(z, nullptr) << c.what;
        const std::vector<float> w = Weights(z, c.pos);
        ASSERT_EQ(w.size(), c.weights.size()) << c.what;
        for (size_t i = 0; i < w.size(); ++i) {
            // A division by a zero distance would surface here as NaN, so it is tested apart from
            // the value.
            EXPECT_FALSE(std::isnan(w[i])) << c.what;
            EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << c.what << " record " << i;
        }
    }
}

TEST_F(CameraZone_ZTest, EdgeModeTurnsTheEdgeDirectionByTheYaw) {
    Record r;
    r.Yaw = 1.5707964f;  // along the edge
    r.Height = 2;
    r.Distance = 5;
    r.Fov = 1.0f;
    r.Far = 80;
    r.Extra = 3;
    r.ExtraVec[0] = 1, r.ExtraVec[1] = 2, r.ExtraVec[2] = 3, r.ExtraVec[3] = 4;
    Record turned = r;
    turned.Yaw = 3.1415927f;  // a quarter turn further: (1, 0, 0) becomes (0, 0, -1)
    // Both positions start from the look (1, 1, 1), go Distance 5 along the turned direction and
    // rise by Height 2: along (1, 0, 0) that is (6, 3, 1), along (0, 0, -1) it is (1, 3, -4).
    for (const auto& [rec, position] : {std::pair{r, Vec3f(6, 3, 1)}, std::pair{turned, Vec3f(1, 3, -4)}}) {
        CameraZoneBlock b = Rectangle({{rec, 0}});
        CameraZone_Z* z = LoadZone(b, rec.Yaw > 2 ? "TURNED" : "ALONG");
        ASSERT_NE(z, nullptr);
        const CameraZoneInterpolData_Z out = Place(z, Vec3f(1, 0, 1), Vec3f(1, 1, 1));
        EXPECT_EQ(out.Interpolated, 1);
        ExpectVec(out.Target, 1, 1, 1);
        ExpectVec(out.Position, position.x, position.y, position.z);
        // The placement adds 0.0872665 radians, which is 5 degrees, to the record's Fov.
        EXPECT_NEAR(out.Fov, 1.0f + 0.0872665f, 1e-5f);
        EXPECT_NEAR(out.Far, 80.0f, 1e-4f);
        EXPECT_NEAR(out.Extra, 3.0f, 1e-5f);
        EXPECT_NEAR(out.ExtraVec[0], 1.0f, 1e-5f);
        EXPECT_NEAR(out.ExtraVec[2], 3.0f, 1e-5f);
        // The last component comes out as 1 plus the record's value, here 1 + 4; the others pass
        // through unchanged.
        EXPECT_NEAR(out.ExtraVec[3], 5.0f, 1e-5f);
        EXPECT_NEAR(out.Height, 2.0f, 1e-5f);
        EXPECT_NEAR(out.Distance, 5.0f, 1e-5f);
    }
}

TEST_F(CameraZone_ZTest, TheBlendSumsTheRecordsByWeight) {
    Record a, c;
    a.Yaw = c.Yaw = 1.5707964f;
    a.Far = 100, c.Far = 50;
    a.Height = 2, c.Height = 4;
    a.ExtraVec[3] = 1, c.ExtraVec[3] = 2;
    // Left edge (toward -z) and right edge (toward +z) at equal distances.
    CameraZoneBlock b = Rectangle({{a, 3}, {c, 1}});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    const CameraZoneInterpolData_Z out = Place(z, Vec3f(1, 0, 1), Vec3f(1, 0, 1));
    // Both weights are 0.5, so Far is 0.5 * 100 + 0.5 * 50 = 75, and Height is 3 in the same way.
    EXPECT_NEAR(out.Far, 75.0f, 1e-4f);
    EXPECT_NEAR(out.Height, 3.0f, 1e-5f);
    // This component ignores the weights: 1 + 1 + 2 = 4, where a weighted blend would give 1 +
    // 1.5.
    EXPECT_NEAR(out.ExtraVec[3], 4.0f, 1e-5f);  // 1 + the plain sum
    // Opposite directions cancel: no horizontal offset is left.
    ExpectVec(out.Position, 1, 3, 1);
}

TEST_F(CameraZone_ZTest, FocusModeStandsBeyondTheCharacterFromTheAnchor) {
    CameraZoneBlock b = Rectangle({{WithFlags(0x0002), 0}});
    b.Records[0].Point = 13;  // (0, 0, 3)
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    const CameraZoneInterpolData_Z out = Place(z, Vec3f(1, 0, 1), Vec3f(1, 1, 1));
    // From the anchor (0, 0, 3) through the character (1, 0, 1), 5 further, 2 above the look.
    const float k = 5.0f / std::sqrt(5.0f);
    ExpectVec(out.Position, 1 + k, 3, 1 - 2 * k);
}

TEST_F(CameraZone_ZTest, TriggerBitsSwitchTheModesOff) {
    const Vec3f pos(0.5f, 0, 1), look(0.5f, 1, 2);
    // Places the camera with one record that carries the given flags. A yaw of 0.5 keeps the edge
    // result apart from the other two modes. The check is an EXPECT because ASSERT returns without
    // a value, which a lambda returning Vec3f does not allow.
    auto placed = [&](uint16_t flags, const char* name) {
        CameraZoneBlock b = Rectangle({{WithFlags(flags), 0}});
        b.Records[0].Yaw = 0.5f;
        CameraZone_Z* z = LoadZone(b, name);
        EXPECT_NE(z, nullptr);
        return z ? Place(z, pos, look).Position : Vec3f(0, 0, 0);
    };
    // These three are the references: 0x0004 selects the point mode, 0x0002 the focus mode, and
    // neither bit the edge mode.
    const Vec3f point = placed(0x0004, "POINT"), focus = placed(0x0002, "FOCUS"), edge = placed(0x0000, "EDGE");
    EXPECT_NE(point, focus);
    EXPECT_NE(focus, edge);
    // 0x4000 switches the point mode off and 0x8000 the focus mode. With its mode switched off, a
    // record falls back to the focus mode if that bit is set, otherwise to the edge mode; a switch
    // for the mode not in use changes nothing.
    EXPECT_EQ(placed(0x4006, "POINTOFF_FOCUS"), focus);
    EXPECT_EQ(placed(0x4004, "POINTOFF"), edge);
    EXPECT_EQ(placed(0x8002, "FOCUSOFF"), edge);
    EXPECT_EQ(placed(0x8004, "POINT_FOCUSOFF"), point);
}

TEST_F(CameraZone_ZTest, PointModeWithLookAtTheCharacterRestsAtTheAnchor) {
    CameraZoneBlock b = Rectangle({{WithFlags(0x0004), 0}});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    // Look and character coincide, so no direction between them can move the camera away from
    // anchor point 12.
    const CameraZoneInterpolData_Z out = Place(z, Vec3f(1.5f, 2, 0.5f), Vec3f(1.5f, 2, 0.5f));
    ExpectVec(out.Position, 1, 7, 2);
}

TEST_F(CameraZone_ZTest, OneSplineZoneNeverPlacesTheCamera) {
    CameraZoneBlock b;
    b.AddZone(10, {{0, 0}, {10, 0}, {5, 10}});
    b.BuildGrid(1, 1, 0, 0, 10, 10);
    b.AddEntry({uint16_t(b.AddRecord(Record{}, 0, 0))});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    // The second position is far outside the triangle. Place still expects the query to succeed
    // there, so the refusal comes from the placement.
    for (const Vec3f& p : {Vec3f(5, 0, 2), Vec3f(50, 0, 50)}) {
        CameraZoneInterpolData_Z out = Place(z, p, p, 0);
        EXPECT_EQ(out.Interpolated, 0);
    }
}

TEST_F(CameraZone_ZTest, TwoSplineZonesGiveTheFixedCameraEverywhere) {
    CameraZoneBlock b;
    b.AddZone(10, {{0, 0}, {10, 0}, {5, 10}});  // edges 0, 1, 2
    b.AddZone(10, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    b.Points[2].y = 4;  // the vertex (5, 10) stands 4 high
    b.Points.push_back({5, 1, 3});
    b.BuildGrid(1, 1, 0, 0, 30, 10);
    Record r;
    r.Fov = 0.5f;
    r.Far = 60;
    // The target point was added last, after the 3 + 4 corners, so its index is 7.
    b.AddEntry({uint16_t(b.AddRecord(r, 0, uint16_t(b.Points.size() - 1)))});
    b.AddEntry({});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    // One position lies in each zone and one outside both; the answer must not depend on it, even
    // though the second zone lists no record.
    for (const Vec3f& p : {Vec3f(5, 0, 2), Vec3f(25, 0, 5), Vec3f(-100, 3, 400)}) {
        const CameraZoneInterpolData_Z out = Place(z, p, Vec3f(0, 0, 0));
        // The placement returns 1 here but leaves Interpolated at 0, which tells the fixed camera
        // from a blended one.
        EXPECT_EQ(out.Interpolated, 0);
        ExpectVec(out.Position, 5, 4, 10);  // the vertex opposite edge 0
        ExpectVec(out.Target, 5, 1, 3);
        EXPECT_NEAR(out.Fov, 0.5f + 0.0872665f, 1e-5f);
        EXPECT_NEAR(out.Far, 60.0f, 1e-5f);
        EXPECT_NEAR(out.Height, 3.0f, 1e-5f);
        // Height and Distance are derived from the two points, not read from the record: 4 - 1 = 3
        // upward and 10 - 3 = 7 along z, so sqrt(58).
        EXPECT_NEAR(out.Distance, std::sqrt(9.0f + 49.0f), 1e-4f);
    }
}

// The fixed camera stands at the vertex opposite the record's edge. A square has two vertices off
// that edge, so no single one qualifies and the placement returns 0.
TEST_F(CameraZone_ZTest, TwoZonesWithoutATriangleGiveNoPlacement) {
    CameraZoneBlock b;
    b.AddZone(10, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    b.AddZone(10, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    b.BuildGrid(1, 1, 0, 0, 30, 10);
    b.AddEntry({uint16_t(b.AddRecord(Record{}, 0, 0))});
    b.AddEntry({});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    Place(z, Vec3f(5, 0, 5), Vec3f(5, 0, 5), 0);
}

TEST_F(CameraZone_ZTest, TriggerFlagsStayUntilReset) {
    CameraZoneBlock b = Rectangle({{WithFlags(0x0004), 0}, {WithFlags(0x0002), 1}});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    z->EnableTriggerFlag(0, CAMZONE_POINT_OFF);
    z->EnableTriggerFlag(1, CAMZONE_FOCUS_OFF);
    z->EnableTriggerFlag(7, CAMZONE_FOCUS_OFF);  // no such record: nothing
    // The switch is added to the loaded flags: 0x0004 with 0x4000 gives 0x4004. Reset later brings
    // the loaded value back.
    EXPECT_EQ(z->GetTriggerFlag(0), 0x4004);
    EXPECT_EQ(z->GetTriggerFlag(1), 0x8002);
    EXPECT_EQ(z->GetTriggerFlag(7), 0);
    z->Reset();
    EXPECT_EQ(z->GetTriggerFlag(0), 0x0004);
    EXPECT_EQ(z->GetTriggerFlag(1), 0x0002);
}

TEST_F(CameraZone_ZTest, TheWorldAsksItsCameraZonesFromTheLast) {
    // Both zones come from the same block and contain (1, 0, 1), so the handle in the answer is
    // what tells which one was asked.
    CameraZoneBlock b = Rectangle({{Record{}, 0}});
    CameraZone_Z* first = LoadZone(b, "FIRST");
    CameraZone_Z* second = LoadZone(b, "SECOND");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    World_Z* w = World();
    CameraZoneData_Z data;
    EXPECT_EQ(w->GetCameraZone(Vec3f(1, 0, 1), data, -1), 0);
    Sphere_Z sphere(Vec3f(0, 0, 0), 0);
    EXPECT_EQ(w->GetCameraZoneSphere(sphere).GetValue(), 0u);
    w->CameraZones.Add(CameraZone_ZHdl(first->GetHandle()));
    w->CameraZones.Add(CameraZone_ZHdl(second->GetHandle()));
    second->SetBSphere(Sphere_Z(Vec3f(1, 2, 3), 9));
    ASSERT_EQ(w->GetCameraZone(Vec3f(1, 0, 1), data, -1), 1);
    EXPECT_EQ(data.Handle.GetValue(), second->GetHandle().GetValue());
    // An index of 0 picks the first camera zone although the last also contains the position; -1
    // lets the world begin with the last.
    ASSERT_EQ(w->GetCameraZone(Vec3f(1, 0, 1), data, 0), 1);
    EXPECT_EQ(data.Handle.GetValue(), first->GetHandle().GetValue());
    // Index 5 is past the two camera zones and finds nothing.
    EXPECT_EQ(w->GetCameraZone(Vec3f(1, 0, 1), data, 5), 0);
    EXPECT_EQ(w->GetCameraZone(Vec3f(5, 0, 1), data, -1), 0);
    EXPECT_EQ(w->GetCameraZoneSphere(sphere).GetValue(), second->GetHandle().GetValue());
    EXPECT_FLOAT_EQ(sphere.Radius, 9.0f);
    EXPECT_FLOAT_EQ(sphere.Center.z, 3.0f);
}

TEST_F(CameraZone_ZTest, CleanEmptiesTheRecords) {
    CameraZoneBlock b = Rectangle({{Record{}, 0}});
    CameraZone_Z* z = LoadZone(b);
    ASSERT_NE(z, nullptr);
    z->Clean();
    EXPECT_EQ(z->GetNbRecords(), 0);
    EXPECT_EQ(z->GetNbZones(), 0);
    CameraZoneData_Z data;
    EXPECT_EQ(z->GetCameraZoneData(Vec3f(1, 0, 1), data), 0);
}

TEST_F(CameraZone_ZTest, BrokenBlocksAreReportedAndNotLoaded) {
    CameraZoneBlock good = Rectangle({{Record{}, 0}, {Record{}, 1}});
    const std::vector<uint8_t> bytes = Bytes(good);
    // Writes v over a field of the intact bytes: delta counts from the start of the named section,
    // and wide selects 32 bits instead of 16. In the array sections a delta of 4 steps over the
    // 32-bit count, and records are 68 bytes long, so 4 + 68 + 48 is the point of the second
    // record.
    auto patched = [&](const char* field, size_t delta, uint32_t v, bool wide) {
        return Patched(bytes, good.Offsets[field] + delta, v, wide ? 32 : 16);
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)); };
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"without the camera block", cut(good.Offsets["records"])},
        {"cut in a record", cut(good.Offsets["records"] + 40)},
        {"cut in the indices", cut(bytes.size() - 1)},
        {"record count past the block", patched("records", 0, 9, true)},
        {"entry count past the block", patched("entries", 0, 1000, true)},
        {"index count past the block", patched("indices", 0, 0x40000000u, true)},
        {"a record's edge past the edges", patched("records", 4 + 46, 99, false)},
        {"a record's point past the points", patched("records", 4 + 68 + 48, 14, false)},
        {"an index past the records", patched("indices", 4 + 2, 2, false)},
        {"an entry past the indices", patched("entries", 4 + 2, 6, false)},
        {"a zone's edges past the edge lists", patched("zones", 4 + 6, 14, false)},
        {"nx x nz past the block", patched("nx", 0, 4000, true)},
    };
    for (const auto& [what, data] : cases) {
        // The captures are made anew for each case, so a report left by an earlier case cannot
        // satisfy this one.
        AssertCapture capture;
        ReportCapture quiet;
        EXPECT_EQ(Load<CameraZone_Z>("CameraZone_Z", "BROKEN", data), nullptr) << what;
        EXPECT_TRUE(Reported(capture, "Zone_Z")) << what;
    }
    // The unpatched bytes still load, so the refusals above stem from the changes made to them.
    EXPECT_NE(Load<CameraZone_Z>("CameraZone_Z", "GOOD", bytes), nullptr);
}

}  // namespace
