// The registry that names mission records and mission volumes on console lines by id.
#include <gtest/gtest.h>

#include <string>

#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

namespace {

// Checks that the ids the registry hands out lead back to the record or volume they were given
// for, and stop doing so once it goes. The registry is static state shared by the tests, so the
// fixture resets it after the game is set up and again before the game is torn down. Each test
// registers objects first, then looks them up by number or through a word as it would stand on a
// console line.
class MissionRegistryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MissionRegistry_G::Reset();
    }
    void TearDown() override {
        MissionRegistry_G::Reset();
        GameTest::TearDown();
    }
};

TEST_F(MissionRegistryTest, ARecordIsFoundByItsIdUntilItGoes) {
    MissionDef_G* a = new MissionDef_G;
    MissionDef_G* b = new MissionDef_G;
    const s32 ia = MissionRegistry_G::Register(a), ib = MissionRegistry_G::Register(b);
    EXPECT_GT(ia, 0);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(MissionRegistry_G::Register(a), ia);  // registered once
    EXPECT_EQ(MissionRegistry_G::FindMission(ia), a);
    EXPECT_EQ(MissionRegistry_G::MissionFromWord(std::to_string(ib).c_str()), b);
    delete a;  // a record that goes no longer answers
    EXPECT_EQ(MissionRegistry_G::FindMission(ia), nullptr);
    EXPECT_EQ(MissionRegistry_G::GetMissionId(b), ib);
    const s32 ic = MissionRegistry_G::Register(new MissionDef_G);
    EXPECT_NE(ic, ia);  // ids are never given twice
    // The test kept no pointer to this record, so the lookup by id is what hands it back for
    // deletion.
    delete MissionRegistry_G::FindMission(ic);
    delete b;
}

TEST_F(MissionRegistryTest, ZeroNonNumbersAndUnknownIdsAreNoMission) {
    MissionDef_G m;
    const s32 id = MissionRegistry_G::Register(&m);
    ASSERT_GT(id, 0);
    const std::string n = std::to_string(id);
    // With an id of 1, 4294967297 is 2^32 + 1 and would wrap to that very id in 32 bits, and
    // 2147483648 is one past the largest s32. Signs, letters and a decimal part each spoil the
    // whole word.
    for (const std::string& word : {std::string("0"), std::string(""), "x" + n, n + "x", "-" + n, "+" + n, n + ".0",
                                    std::to_string(id + 1000), std::string("4294967297"), std::string("2147483648")})
        EXPECT_EQ(MissionRegistry_G::MissionFromWord(word.c_str()), nullptr) << word;
    EXPECT_EQ(MissionRegistry_G::MissionFromWord(n.c_str()), &m);
    EXPECT_EQ(MissionRegistry_G::MissionFromWord(("000" + n).c_str()), &m);
    EXPECT_EQ(MissionRegistry_G::MissionFromWord(nullptr), nullptr);
    EXPECT_EQ(MissionRegistry_G::Register(nullptr), 0);
    // The largest s32 still parses, so the upper limit is inclusive.
    EXPECT_EQ(MissionRegistry_G::ParseId("2147483647"), 2147483647);
}

TEST_F(MissionRegistryTest, VolumesHaveTheirOwnIds) {
    MissionDef_G m;
    const s32 mission = MissionRegistry_G::Register(&m);
    const Node_ZHdl volume = NewNode("VOLUME");
    const s32 id = MissionRegistry_G::RegisterVolume(volume);
    EXPECT_GT(id, 0);
    EXPECT_NE(id, mission);
    EXPECT_EQ(MissionRegistry_G::RegisterVolume(volume), id);
    EXPECT_EQ(MissionRegistry_G::VolumeFromWord(std::to_string(id).c_str()), volume);
    EXPECT_EQ(MissionRegistry_G::FindMission(id), nullptr);  // a volume's id names no record
    EXPECT_FALSE(MissionRegistry_G::FindVolume(mission).IsValid());
    // A handle that names no live object is not registered.
    EXPECT_EQ(MissionRegistry_G::RegisterVolume(BaseObject_ZHdl::Make(5, 7)), 0);
    // Unregistering goes by handle, and the id handed out earlier then yields an invalid handle.
    MissionRegistry_G::UnregisterVolume(volume);
    EXPECT_FALSE(MissionRegistry_G::FindVolume(id).IsValid());
}

}  // namespace
