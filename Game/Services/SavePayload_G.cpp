// The structural check of a save payload: every length, marker and count is tested before the game
// takes anything from it.
#include "Game/Services/SavePayload_G.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Core/ReadCursor_Z.h"

namespace {

// A cursor and a report shared by the steps of one check. A step that fails fills the report and
// returns false, and the caller must stop there, or a later failure would overwrite the first.
struct PayloadWalk {
    ReadCursor_Z& In;
    SavePayloadCheck_G& Out;

    bool Fail(SaveFault_G fault, const char* section, u32 count) {
        Out.Fault = fault;
        Out.Section = section;
        // The offset is where the cursor stands now. Steps that have already read the offending
        // value write the report themselves, with the offset saved before the read.
        Out.Offset = static_cast<u32>(In.Offset());
        Out.Count = count;
        return false;
    }
    bool Need(u32 bytes, const char* section) {
        if (In.Remaining() >= bytes) return true;
        return Fail(SAVEFAULT_SHORT, section, bytes);
    }
    // The length is tested first, so a short payload leaves the cursor where it was and Count
    // holds the bytes wanted.
    bool Skip(u32 bytes, const char* section) { return Need(bytes, section) && In.Skip(bytes); }
    bool Marker(const char* section) {
        if (!Need(4, section)) return false;
        const u32 at = static_cast<u32>(In.Offset());
        const u32 v = In.ReadU32();
        if (v == SAVE_SECTION_MARKER) return true;
        // Count carries the value found in the marker's place.
        Out.Fault = SAVEFAULT_MARKER, Out.Section = section, Out.Offset = at, Out.Count = v;
        return false;
    }
    // A count and its records of recordSize bytes each; the count must fit the bytes left.
    bool Counted(u32 recordSize, const char* section, u32& count) {
        if (!Need(4, section)) return false;
        const u32 at = static_cast<u32>(In.Offset());
        count = In.ReadU32();
        // Dividing the bytes left avoids a product that could wrap: 0x20000000 records of 8 bytes
        // would multiply to 0 in 32 bits. Once this passes, the caller's own recordSize * count
        // cannot wrap. Only the count is consumed here; the records are left to the caller.
        if (count > In.Remaining() / recordSize) {
            Out.Fault = SAVEFAULT_COUNT, Out.Section = section, Out.Offset = at, Out.Count = count;
            return false;
        }
        return true;
    }
    bool Finite(u32 floats, const char* section) {
        // The whole run is tested before the first read, so a short run is reported as a missing
        // length and not as a bad value.
        if (!Need(4 * floats, section)) return false;
        for (u32 i = 0; i < floats; ++i) {
            const u32 at = static_cast<u32>(In.Offset());
            const f32 v = In.ReadF32();
            if (!std::isfinite(v)) {
                Out.Fault = SAVEFAULT_VALUE, Out.Section = section, Out.Offset = at, Out.Count = 0;
                return false;
            }
        }
        return true;
    }
};

const char* FaultName(SaveFault_G f) {
    switch (f) {
        case SAVEFAULT_LENGTH: return "length";
        case SAVEFAULT_MARKER: return "marker wrong";
        case SAVEFAULT_COUNT: return "count";
        case SAVEFAULT_VALUE: return "value not finite";
        case SAVEFAULT_SHORT: return "payload ends";
        default: return "no fault";
    }
}

}  // namespace

void SavePayloadCheck_G::Describe(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    switch (Fault) {
        case SAVEFAULT_NONE: snprintf(out, capacity, "payload of %u bytes", Length); break;
        // For this fault Offset is not always a position: the early length checks store the size
        // limit in it, while the final check stores where the walk ended.
        case SAVEFAULT_LENGTH: snprintf(out, capacity, "length %u beyond %u", Count, Offset); break;
        case SAVEFAULT_MARKER:
            snprintf(out, capacity, "marker wrong at offset %u (%s)", Offset, Section);
            break;
        case SAVEFAULT_COUNT:
            snprintf(out, capacity, "count %u at offset %u too large for the %s", Count, Offset, Section);
            break;
        default: snprintf(out, capacity, "%s at offset %u (%s)", FaultName(Fault), Offset, Section); break;
    }
}

bool CheckSavePayload(const u8* data, u32 capacity, const SaveShape_G& shape, SavePayloadCheck_G& out) {
    out = SavePayloadCheck_G();
    const u32 limit = capacity < SAVE_TRAILER_OFFSET ? capacity : SAVE_TRAILER_OFFSET;
    // Four bytes are needed before the length word can be read at all.
    if (!data || capacity < 4) {
        out.Fault = SAVEFAULT_LENGTH, out.Section = "length", out.Offset = limit, out.Count = 0;
        return false;
    }
    const u32 n = LoadBE32(data);
    out.Length = n;
    // The smallest payload: the fixed part, two empty lists, the player, the pose and their markers.
    const u32 least = SAVE_CLONE_LISTS_OFFSET + 4 + 4 + 4 + SAVE_PLAYER_SIZE + 4 + 4 + 4 + SAVE_PLAYER_POSE_SIZE + 4;
    // The lower bound also lets the fixed sections below be skipped without a length test of their
    // own.
    if (n > limit || n < least) {
        out.Fault = SAVEFAULT_LENGTH, out.Section = "length", out.Offset = limit, out.Count = n;
        return false;
    }
    // The cursor ends at n, not at the capacity, so bytes after the payload are never read. The
    // length counts its own four bytes, which are skipped next.
    ReadCursor_Z in(data, n);
    PayloadWalk w{in, out};
    in.Skip(4);
    if (!w.Marker("date")) return false;
    in.Skip(8);
    if (!w.Marker("header")) return false;
    in.Skip(SAVE_HEADER_SIZE);
    if (!w.Marker("shop")) return false;
    in.Skip(SAVE_SHOP_SIZE);
    if (!w.Marker("options")) return false;
    in.Skip(SAVE_OPTIONS_SIZE);
    if (!w.Marker("class texts")) return false;
    u32 count = 0;
    // An empty list is valid: the count is 0 and the skip moves nothing. The && order matters, as
    // count must have been checked before it is multiplied.
    if (!w.Counted(8, "first class-text list", count) || !w.Skip(8 * count, "first class-text list")) return false;
    if (!w.Counted(8, "second class-text list", count) || !w.Skip(8 * count, "second class-text list")) return false;
    if (!w.Marker("player")) return false;
    if (!w.Skip(SAVE_PLAYER_SIZE, "player")) return false;
    if (!w.Marker("high scores")) return false;
    out.ScoresOffset = static_cast<u32>(in.Offset());
    // The payload stores no count for the scores, so their size comes from the caller's shape,
    // which must match the data. A negative count is taken as zero.
    const u32 scores = shape.NbScoreMissions > 0 ? static_cast<u32>(shape.NbScoreMissions) : 0;
    // Tested by division, so the product in the skip below can neither wrap nor pass the end.
    if (scores > in.Remaining() / SAVE_SCORES_PER_MISSION) return w.Fail(SAVEFAULT_SHORT, "high scores", scores);
    in.Skip(scores * SAVE_SCORES_PER_MISSION);
    if (!w.Marker("advancement")) return false;
    out.AdvancementOffset = static_cast<u32>(in.Offset());
    for (s32 l = 0; l < shape.NbLevels; ++l) {
        // Without a table of mission counts each level is taken to have none, leaving just its
        // fixed part and its poses.
        const s32 missions = shape.MissionCounts ? shape.MissionCounts[l] : 0;
        const u32 m = missions > 0 ? static_cast<u32>(missions) : 0;
        // This bounds m before it is multiplied; the skip below then tests the missions and the
        // level's fixed part together.
        if (m > in.Remaining() / SAVE_MISSION_SIZE) return w.Fail(SAVEFAULT_SHORT, "advancement", m);
        if (!w.Skip(m * SAVE_MISSION_SIZE + SAVE_LEVEL_FIXED_SIZE, "advancement")) return false;
        u32 poses = 0;
        if (!w.Counted(SAVE_POSE_RECORD_SIZE, "level poses", poses)) return false;
        for (u32 p = 0; p < poses; ++p) {
            // A pose record is walked as four bytes that are not examined and seven floats that
            // must be finite, 32 bytes in all.
            in.Skip(4);
            if (!w.Finite(7, "level poses")) return false;
        }
    }
    if (!w.Marker("player pose")) return false;
    if (!w.Finite(7, "player pose")) return false;
    if (!w.Marker("end")) return false;
    // The walk must end exactly at the stated length. Bytes left over mean the payload and the
    // shape disagree, even though each marker was found in its place.
    if (in.Offset() != n) return w.Fail(SAVEFAULT_LENGTH, "end", n);
    return true;
}
