// The camera-zone queries of the game camera: far clip, fixed position, pitch from the blended
// angle, and the aim point with its weight.
#include <cstring>

#include "Engine/Render/Renderer_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Tests/Engine/Scene/ZoneFixture.h"

namespace {

using Record = CameraZoneBlock::Record;

// Three zones (so that the records are blended): zone 0 the square -50..50 with the records given,
// zones 1 and 2 apart without records.
CameraZoneBlock Zones(const std::vector<Record>& records) {
    CameraZoneBlock b;
    b.AddZone(100, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    b.AddZone(100, {{60, 0}, {70, 0}, {70, 10}, {60, 10}});
    b.AddZone(100, {{80, 0}, {90, 0}, {90, 10}, {80, 10}});
    b.BuildGrid(4, 4, -60, -60, 160, 160);
    std::vector<uint16_t> entry;
    // Both point indices cycle through zone 0's four corners, so record 0 sits at (-50, -50),
    // record 1 at (50, -50), and a fifth record would share the first one's corner.
    for (size_t i = 0; i < records.size(); ++i) entry.push_back(uint16_t(b.AddRecord(records[i], uint16_t(i % 4), uint16_t(i % 4))));
    // Entries go in zone order: the first lists every record for zone 0, and the two empty ones
    // stand for zones 1 and 2.
    b.AddEntry(entry);
    b.AddEntry({});
    b.AddEntry({});
    return b;
}

// Writes the weight word (offset 16, big-endian f32) of record i.
void SetWeight(std::vector<uint8_t>& bytes, CameraZoneBlock& b, size_t i, float w) {
    uint32_t u;
    std::memcpy(&u, &w, 4);
    // Records are 68 bytes apart after a 4-byte lead, so the weight of record 1 starts 4 + 68 + 16
    // = 88 bytes into the section.
    const size_t at = b.Offsets["records"] + 4 + i * 68 + 16;
    // The high byte goes first whatever the host's byte order: 25.0f is 0x41C80000 and is written
    // as 41 C8 00 00.
    for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = uint8_t(u >> (24 - 8 * k));
}

// Puts one level in viewport 0 and a camera on that viewport; each test then loads its own zones
// into the level and calls the camera's queries directly, with no hero or frame update.
class CameraEditedTest : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        // The base SetUp has to run first, because the class manager is dereferenced here.
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("CameraMove_G", "Manipulator_Z", CameraMove_G::NewObject);
        gData.MainRdr = Rdr = new Renderer_Z;
        Rdr->InitViewport(1);
        Level = static_cast<World_Z*>(c.NewObject(Name_Z("World_Z"), Name_Z("LEVEL")).GetPtr());
        Rdr->Viewports[0].SetWorld(World_ZHdl(Level->GetHandle()));
        Camera = static_cast<CameraMove_G*>(c.NewObject(Name_Z("CameraMove_G"), Name_Z("CAM")).GetPtr());
        Camera->Init();
        Camera->Viewport = 0;
    }
    void TearDown() override {
        ZoneTest::TearDown();
        delete Rdr;
        gData.MainRdr = nullptr;
    }
    void AddZones(const std::vector<Record>& records, const std::vector<float>& weights = {}) {
        CameraZoneBlock b = Zones(records);
        std::vector<uint8_t> bytes = Bytes(b);
        // Weights are patched into the serialized bytes, so this must come before Load. Records
        // beyond the end of the list keep the weight the block wrote; the list must not be longer
        // than the records.
        for (size_t i = 0; i < weights.size(); ++i) SetWeight(bytes, b, i, weights[i]);
        CameraZone_Z* z = Load<CameraZone_Z>("CameraZone_Z", "ZONES", bytes);
        ASSERT_NE(z, nullptr);
        Level->CameraZones.Add(CameraZone_ZHdl(z->GetHandle()));
    }
    // The tests use extra as an angle in degrees, flag 0x2 for a record that gives an aim point
    // and 0x4 for one that gives a fixed position.
    static Record Rec(float extra, u16 flags = 0, float far = 70) {
        Record r;
        r.Extra = extra;
        r.Flags = flags;
        r.Far = far;
        return r;
    }

    Renderer_Z* Rdr = nullptr;
    World_Z* Level = nullptr;
    CameraMove_G* Camera = nullptr;
};

TEST_F(CameraEditedTest, PitchFromTheBlendedAngle) {
    struct Case {
        float angle, pitch;
    };
    // Strictly between 45 and 135 the pitch is the angle less 90 degrees, in radians: 60 gives -30
    // degrees, or -0.5236. The limits themselves and anything outside them give 0.
    const Case cases[] = {{60.0f, -0.5235988f}, {100.0f, 0.1745329f}, {44.9f, 0.0f}, {45.0f, 0.0f}, {135.0f, 0.0f}, {135.5f, 0.0f}};
    for (const Case& k : cases) {
        // AddZones appends to the level, so each angle gets a fresh one; otherwise the zones of
        // earlier cases would still be there.
        TearDown();
        SetUp();
        AddZones({Rec(k.angle)});
        // The odd starting values show which outputs the query writes and which it leaves alone.
        Vec3f zonePos(9, 9, 9), aim(5, 5, 5);
        f32 far = -1, pitch = 7, weight = -3;
        ASSERT_TRUE(Camera->CAM_EditedCamera(Vec3f(1, 0, 1), zonePos, far, pitch, aim, weight)) << k.angle;
        EXPECT_NEAR(pitch, k.pitch, 1e-6f) << k.angle;
        EXPECT_NEAR(far, 70.0f, 1e-4f);
        EXPECT_NE(zonePos.x, 9.0f);
        ExpectVecNear(aim, 0, 0, 0);
        EXPECT_EQ(weight, -3.0f);  // no aim record: the weight keeps its value
    }
}

TEST_F(CameraEditedTest, TheLaterAimRecordWins) {
    // Zone points of records 0 and 1: (-50, -50) and (50, -50).
    AddZones({Rec(90.0f, 0x2), Rec(90.0f, 0x2)}, {25.0f, 120.0f});
    Vec3f zonePos, aim;
    f32 far, pitch, weight = 0;
    // The point is equally far from both corners, so distance favours neither record. The aim is
    // the second corner whole, not a mix of the two, and its weight 120 comes back as 1.2.
    ASSERT_TRUE(Camera->CAM_EditedCamera(Vec3f(0, 0, -40), zonePos, far, pitch, aim, weight));
    ExpectVecNear(aim, 50, 0, -50);
    EXPECT_NEAR(weight, 1.2f, 1e-6f);
}

TEST_F(CameraEditedTest, OutsideEveryZoneAllAreFalse) {
    AddZones({Rec(60.0f, 0x4)});
    Vec3f zonePos(9, 9, 9), aim(5, 5, 5);
    f32 far = -1, pitch = 7, weight = -3;
    EXPECT_FALSE(Camera->CAM_EditedCamera(Vec3f(500, 0, 500), zonePos, far, pitch, aim, weight));
    // A failed query still clears the pitch and the aim, while the far distance and the zone
    // position keep the caller's values.
    EXPECT_EQ(pitch, 0.0f);
    ExpectVecNear(aim, 0, 0, 0);
    EXPECT_EQ(far, -1.0f);
    ExpectVecNear(zonePos, 9, 9, 9);
    EXPECT_FALSE(Camera->CAM_EditedCameraFar(Vec3f(500, 0, 500), far));
    EXPECT_FALSE(Camera->CAM_EditedCameraPos(Vec3f(500, 0, 500), zonePos));
    EXPECT_EQ(far, -1.0f);
}

TEST_F(CameraEditedTest, FarAndFixedPosition) {
    AddZones({Rec(60.0f, 0x4, 33.0f)});
    f32 far = 0;
    ASSERT_TRUE(Camera->CAM_EditedCameraFar(Vec3f(1, 0, 1), far));
    EXPECT_NEAR(far, 33.0f, 1e-4f);
    Vec3f pos(0, 0, 0), zonePos, aim;
    f32 pitch, weight;
    ASSERT_TRUE(Camera->CAM_EditedCamera(Vec3f(1, 0, 1), zonePos, far, pitch, aim, weight));
    ASSERT_TRUE(Camera->CAM_EditedCameraPos(Vec3f(1, 0, 1), pos));
    // Both queries must agree on the position for the same point.
    ExpectVecNear(pos, zonePos.x, zonePos.y, zonePos.z);
}

TEST_F(CameraEditedTest, NoFixedRecordNoPosition) {
    AddZones({Rec(60.0f, 0x2)});
    Vec3f pos(3, 3, 3);
    EXPECT_FALSE(Camera->CAM_EditedCameraPos(Vec3f(1, 0, 1), pos));
    // On failure the caller's position stays as it was.
    ExpectVecNear(pos, 3, 3, 3);
    f32 far;
    EXPECT_TRUE(Camera->CAM_EditedCameraFar(Vec3f(1, 0, 1), far));  // the zone has blended data
}

TEST_F(CameraEditedTest, WithoutAWorldNothingIsFound) {
    // An empty handle replaces the level set in SetUp; the query must then fail and leave far at
    // 4.
    Rdr->Viewports[0].SetWorld(World_ZHdl());
    f32 far = 4;
    EXPECT_FALSE(Camera->CAM_EditedCameraFar(Vec3f(0, 0, 0), far));
    EXPECT_EQ(far, 4.0f);
}

}  // namespace
