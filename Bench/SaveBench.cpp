// The save slots: the scan of four full slot files (listing, reading, blank test, trailer and
// checksum, summary) against the least any scan must do, plain reads of the four files and zlib's
// crc32 over each; and the writing of a whole payload for 30 levels of 40 missions with 200 stored
// poses. The "allocs" counter is the engine heap's allocations made by the writer (none).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Services/SavePayload_G.h"
#include "Tests/Support/SaveGameRig.h"
#include "Tests/Support/SaveStorageDouble.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

// 30 levels of 40 missions (the default 24 checks and 16 heists, whose best scores are kept), 200
// poses in all: about 45 KB of payload.
void FillProfile(SaveGameRig& rig) {
    MissionManager_G::GetMissionInfo(MISSION_TYPE_CHECK)->BestScoresSaved = 0;
    for (s32 l = 0; l < 30; ++l) {
        const std::string name = "LEVEL" + std::to_string(l);
        LevelData_G* level = rig.AddLevel(name.c_str());
        LevelAdvancement_G* adv = level->GetAdvancement();
        for (s32 m = 0; m < 16; ++m) adv->AddMission(MISSION_TYPE_HEIST, m, true);
        for (s32 p = 0; p < (l < 20 ? 7 : 6); ++p) {
            PosAgent pose;
            pose.NodeId = static_cast<u32>(l * 100 + p);
            pose.Rot = Quat(1, 0, 0, 0);
            adv->AgentPoses.Add(pose);
        }
    }
    rig.Game().GetHeader().ProfileName.Set("Remy");
}

void BM_ScanFourSlots(benchmark::State& state) {
    SaveGameRig rig;
    FillProfile(rig);
    SaveStorageDouble storage;
    gData.SavingMgr = &storage;
    MemoryCardManager_C* cards = rig.Cards();
    for (s32 slot = 0; slot < 4; ++slot) {
        cards->SaveGame(slot, 0);
        cards->Update(0.0f);
    }
    for (auto _ : state) {
        cards->ForceInfoDirectory();
        benchmark::DoNotOptimize(cards->GetInfoDirectory());
        if (!cards->GetSlotInfo(3).Valid) state.SkipWithError("a slot did not read as valid");
    }
    gData.SavingMgr = nullptr;
}
BENCHMARK(BM_ScanFourSlots)->Unit(benchmark::kMicrosecond);

void BM_PlainReadsWithCrc32(benchmark::State& state) {
    SaveStorageDouble storage;
    for (s32 slot = 0; slot < 4; ++slot)
        storage.Files["Save Game " + std::to_string(slot + 1)] = std::vector<uint8_t>(SAVE_FILE_SIZE, static_cast<uint8_t>(slot + 1));
    std::vector<uint8_t> buffer(SAVE_FILE_SIZE);
    for (auto _ : state) {
        uLong sum = 0;
        for (s32 slot = 0; slot < 4; ++slot) {
            storage.LoadFile(("Save Game " + std::to_string(slot + 1)).c_str(), buffer.data(), SAVE_FILE_SIZE);
            sum ^= crc32(0L, buffer.data(), SAVE_CHECKSUM_OFFSET);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainReadsWithCrc32)->Unit(benchmark::kMicrosecond);

void BM_SaveThirtyLevels(benchmark::State& state) {
    SaveGameRig rig;
    FillProfile(rig);
    std::vector<u8> buffer(SAVE_FILE_SIZE, 0);
    s32 n = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        n = rig.Game().SaveDataToBuffer(buffer.data());
        benchmark::DoNotOptimize(n);
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
    state.counters["bytes"] = static_cast<double>(n);
    if (n <= 0) state.SkipWithError("the payload was not written");
}
BENCHMARK(BM_SaveThirtyLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
