// Saving and loading in whole headless runs on copies of the demo disc: "Save" leaves the slot file
// in the storage root, "Load" then "Save" write the same payload again, and a damaged slot is
// refused with one line while the next save writes the run's own state.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/TempDir.h"

namespace {

// The demo's start-up lines: the hero, the two levels, the demo level's two missions and a rule
// opening the second once the first is won; LATER.VSC runs a line a frame.
const char* const kStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
    "AddMISSION DEMO_WORLD MISSION_GOTO1\nAddMISSION DEMO_WORLD MISSION_COLLECT1\n"
    "UnlockNeed MISSION DEMO_WORLD MISSION_COLLECT1 MISSION DEMO_WORLD MISSION_GOTO1\nSouRCe LATER.VSC\n";

// What the test reads of a slot file, walking the payload from its table: the money, the
// difficulty, the won byte of the demo level's first declared mission (after its 24 default
// missions), the trailer and the checksum.
struct SlotRead {
    bool Ok = false;
    uint32_t N = 0;
    int32_t Money = 0, Difficulty = 0;
    int FirstMissionWon = -1;
    bool TrailerOk = false, ChecksumOk = false;
};

SlotRead Decode(const std::vector<uint8_t>& f) {
    SlotRead r;
    if (f.size() != SaveModel::kFileSize) return r;
    using SaveModel::BE32;
    r.N = BE32(f.data());
    r.TrailerOk = f[SaveModel::kTrailer] == ')';
    r.ChecksumOk = BE32(&f[SaveModel::kTrailer + 1]) == SaveModel::Checksum(f.data(), SaveModel::kTrailer + 1);
    r.Money = static_cast<int32_t>(BE32(&f[60]));
    r.Difficulty = static_cast<int32_t>(BE32(&f[189 + 32]));
    size_t at = 250;
    for (int list = 0; list < 2; ++list) at += 4 + 8 * size_t{BE32(&f[at])};
    const size_t scores = at + 4 + 12 + 4;
    // The levels' missions: 24 defaults each, two more in the demo level. The number of missions
    // keeping scores is the one that makes the walk end on the pose's marker.
    const size_t missions[2] = {24, 26};
    for (size_t h = 0; h <= 50 && r.FirstMissionWon < 0; ++h) {
        size_t p = scores + 36 * h;
        if (p + 4 > r.N || BE32(&f[p]) != 0xF0F0F0F0u) continue;
        p += 4;
        size_t won = 0;
        for (int l = 0; l < 2 && p + 4 <= r.N; ++l) {
            if (l == 1) won = p + 24 * 11 + 4;
            p += missions[l] * 11 + 228;
            if (p + 4 > r.N) break;
            p += 4 + 32 * size_t{BE32(&f[p])};
        }
        if (p + 4 + 28 + 4 == r.N && BE32(&f[p]) == 0xF0F0F0F0u) r.FirstMissionWon = f[won];
    }
    r.Ok = r.FirstMissionWon >= 0;
    return r;
}

class SaveGameRun : public ::testing::Test {
protected:
    SaveGameRun() : disc("savegame", kStartUp) {}
    progrun::ProgramRun RunLater(const std::string& lines) {
        progrun::WriteText((disc.root / "LATER.VSC").string(), lines);
        return progrun::RunCommand(std::string(TB_BUILD_DIR) + "/tambourelle --nand " + nand.Path() +
                                       " --headless --no-raster --frames 200 --disc " + disc.root.string(),
                                   120);
    }
    std::string SlotPath() const { return nand.Path() + "/title/00010000/54414d42/data/Save Game 1"; }
    std::vector<uint8_t> Slot() const {
        std::ifstream in(SlotPath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    TempDir nand;
    progrun::DiscCopy disc;
};

// The level's start, a line a frame, until the hero stands in it: the saved pose is his.
std::string UntilTheHeroIsIn() {
    std::string lines = "PlayLevel DEMO\n";
    for (int i = 0; i < 60; ++i) lines += "VOID\n";
    return lines;
}

TEST_F(SaveGameRun, SaveLoadAndADamagedSlot) {
    // The debug commands make a rich profile; the forced rule wins the first mission.
    progrun::ProgramRun run =
        RunLater(UntilTheHeroIsIn() + "BeRich\nEnableNightmareDifficulty\nForceUnLock MISSION DEMO_WORLD MISSION_COLLECT1\nVOID\nSave\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> first = Slot();
    const SlotRead saved = Decode(first);
    ASSERT_TRUE(saved.Ok) << first.size() << " bytes, N " << saved.N << "\n" << run.err;
    EXPECT_EQ(saved.Money, 1000000);
    EXPECT_EQ(saved.Difficulty, 4);
    EXPECT_EQ(saved.FirstMissionWon, 1);
    EXPECT_TRUE(saved.TrailerOk);
    EXPECT_TRUE(saved.ChecksumOk);

    // Load, and a few frames later save: the same payload but the play time (the hero stands where
    // he stood: the load's game reset keeps him whole).
    run = RunLater(UntilTheHeroIsIn() + "Load\nVOID\nVOID\nVOID\nSave\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Save not loaded"), 0u) << run.err;
    const std::vector<uint8_t> second = Slot();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < saved.N; ++i)
        if (i < 20 || i >= 28) { ASSERT_EQ(second[i], first[i]) << "byte " << i; }
    EXPECT_TRUE(Decode(second).ChecksumOk);

    // One payload byte flipped: the load refuses the file with one line, the save writes the
    // run's own fresh state.
    std::vector<uint8_t> damaged = second;
    damaged[100] ^= 0x01;
    {
        std::ofstream out(SlotPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    run = RunLater(UntilTheHeroIsIn() + "Load\nVOID\nVOID\nVOID\nSave\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Save not loaded"), 1u) << run.err;
    EXPECT_NE(run.err.find("Save not loaded: Save Game 1: checksum"), std::string::npos) << run.err;
    const SlotRead fresh = Decode(Slot());
    ASSERT_TRUE(fresh.Ok);
    EXPECT_TRUE(fresh.ChecksumOk);
    EXPECT_EQ(fresh.Money, 0);
    EXPECT_EQ(fresh.Difficulty, 2);
    EXPECT_EQ(fresh.FirstMissionWon, 0);
}

}  // namespace
