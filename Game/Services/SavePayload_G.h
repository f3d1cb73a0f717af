// The save payload's fixed layout and its structural check.
//
// A payload is a run of sections separated by the marker F0 F0 F0 F0, every value big-endian
// (HVBGameMgr_G writes and reads it). It holds no counts of levels or missions: it only reads back
// against the same declared levels and missions, which SaveShape_G describes. CheckSavePayload walks
// a payload in plain memory, touching no game state, and answers its first fault; the game applies
// a payload only when the whole of it passed (the fuzz target runs the same function). Any thread.
#pragma once

#include "Engine/Includes/Types_Z.h"

constexpr u32 SAVE_SECTION_MARKER = 0xF0F0F0F0u;
// The slot file, its payload area and the payload's limit.
constexpr u32 SAVE_FILE_SIZE = 0x10800;
constexpr u32 SAVE_TRAILER_OFFSET = 0x107FB;  // the ")" byte; the checksum follows
constexpr u32 SAVE_CHECKSUM_OFFSET = 0x107FC;
constexpr u8 SAVE_TRAILER_BYTE = 0x29;
constexpr u32 SAVE_PAYLOAD_LIMIT = 0x10000;  // a payload stays below this many bytes

// Fixed offsets and section sizes.
constexpr u32 SAVE_DATE_OFFSET = 8;
constexpr u32 SAVE_HEADER_OFFSET = 20;
constexpr u32 SAVE_HEADER_SIZE = 36;
constexpr u32 SAVE_SHOP_OFFSET = 60;
constexpr u32 SAVE_SHOP_SIZE = 125;
constexpr u32 SAVE_CONFIG_OFFSET = 189;
constexpr u32 SAVE_CONFIG_SIZE = 48;
constexpr u32 SAVE_OPTIONS_SIZE = 57;  // the options record, output mode, vibration byte, language
constexpr u32 SAVE_CLONE_LISTS_OFFSET = 250;
constexpr u32 SAVE_PLAYER_SIZE = 12;
constexpr u32 SAVE_SCORE_ENTRY_SIZE = 12;
constexpr u32 SAVE_SCORES_PER_MISSION = 36;
constexpr u32 SAVE_MISSION_SIZE = 11;
constexpr u32 SAVE_BITSET_WORDS = 16;
constexpr u32 SAVE_SPAWN_TABLE_SIZE = 100;
constexpr u32 SAVE_LEVEL_FIXED_SIZE = 4 * SAVE_BITSET_WORDS + SAVE_SPAWN_TABLE_SIZE + 4 * SAVE_BITSET_WORDS;
constexpr u32 SAVE_POSE_RECORD_SIZE = 32;
constexpr u32 SAVE_PLAYER_POSE_SIZE = 28;

// What the declared levels make a payload look like: the levels walked (those with a progress
// record), the missions of each, and the missions whose kind keeps its best scores.
struct SaveShape_G {
    s32 NbLevels = 0;
    const s32* MissionCounts = nullptr;  // NbLevels entries
    s32 NbScoreMissions = 0;
};

enum SaveFault_G : s32 {
    SAVEFAULT_NONE = 0,
    SAVEFAULT_LENGTH,   // the stored length is not that of a payload in this buffer
    SAVEFAULT_MARKER,   // a section marker is wrong
    SAVEFAULT_COUNT,    // a count does not fit the bytes left
    SAVEFAULT_VALUE,    // a value no save can hold (a pose that is not finite)
    SAVEFAULT_SHORT,    // the payload ends inside a section
};

// The first fault of a payload, and where the sections lie when there is none.
struct SavePayloadCheck_G {
    SaveFault_G Fault = SAVEFAULT_NONE;
    u32 Offset = 0;              // where the fault was found
    u32 Count = 0;               // the count, the length or the marker's value found there
    const char* Section = "";    // the section it lies in
    u32 Length = 0;              // N, the payload length
    u32 ScoresOffset = 0;        // the high-score section
    u32 AdvancementOffset = 0;   // the advancement section
    // One line: "marker wrong at offset 1234 (high scores)", "length 70000 beyond 67579", ...
    void Describe(char* out, s32 capacity) const;
};

// Walks the payload at data (capacity bytes may be read; the payload must also end at or before
// the trailer) against the shape; true when it is whole, with the sections' offsets.
bool CheckSavePayload(const u8* data, u32 capacity, const SaveShape_G& shape, SavePayloadCheck_G& out);
