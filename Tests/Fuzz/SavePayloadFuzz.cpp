// libFuzzer target of the save payload's check: the first five bytes choose the declared levels
// (their count, the missions of each) and the missions keeping scores, the rest is the payload,
// checked in a slot-sized buffer and in a buffer of exactly its size. Built and run by scripts/fuzz.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/Services/SavePayload_G.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const s32 counts[3] = {data[1], data[2], data[3]};
    SaveShape_G shape;
    shape.NbLevels = data[0] % 4;
    shape.MissionCounts = counts;
    shape.NbScoreMissions = data[4];
    const uint8_t* payload = data + 5;
    const size_t n = size - 5;
    SavePayloadCheck_G check;
    char text[128];
    // Exactly the bytes given: a read past them is a fault the sanitizer reports.
    std::vector<uint8_t> exact(payload, payload + n);
    const bool whole = CheckSavePayload(exact.data(), static_cast<u32>(exact.size()), shape, check);
    check.Describe(text, sizeof text);
    if (whole && (check.Length > n || check.Length > SAVE_TRAILER_OFFSET)) __builtin_trap();
    // In a slot buffer the answer is the same unless the stated length lies beyond the bytes given.
    std::vector<uint8_t> slot(SAVE_FILE_SIZE, 0);
    std::memcpy(slot.data(), payload, n < SAVE_FILE_SIZE ? n : SAVE_FILE_SIZE);
    const bool inSlot = CheckSavePayload(slot.data(), SAVE_FILE_SIZE, shape, check);
    check.Describe(text, sizeof text);
    if (whole && !inSlot) __builtin_trap();
    return 0;
}
