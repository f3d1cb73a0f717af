// An independent writer and reader of the save payload and the slot file, written from the file's
// table alone: a plain model of every field, its bytes, and the slot file with its ")" trailer and
// a checksum computed here (a most-significant-bit-first CRC, polynomial 0x04C11DB7, seed 0, no
// final inversion, "A" to "Z" folded to lower case). Shares no code with the game.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/ByteWriter.h"

namespace SaveModel {

struct Score {
    int32_t Score = -1;
    float Time = -1.0f;
    char Holder[4] = {};
};
struct Mission {
    uint32_t Played = 0;
    uint8_t Won = 0;
    uint32_t TimesWon = 0;
    uint8_t Running = 0;
    uint8_t Extra = 0;
};
struct Pose {
    uint32_t Node = 0;
    float P[3] = {0, 0, 0};
    float Q[4] = {0, 0, 0, 1};
};
struct Level {
    std::vector<Mission> Missions;
    uint32_t Collected[16] = {};
    uint8_t Spawn[100] = {};
    uint32_t Broken[16] = {};
    std::vector<Pose> Poses;
};
// The shop block's bytes after its money, as the catalogue starts (block offsets less 4).
inline std::array<uint8_t, 121> CatalogueShopFlags() {
    std::array<uint8_t, 121> f{};
    f[30 - 4] = 1;                                          // the raft race
    f[34 - 4] = 1;                                          // image 0
    for (int c = 4; c < 23; ++c) f[70 - 4 + 2 * c] = 1;     // code-only cheats owned, none activated
    for (int v = 0; v < 5; ++v) f[116 - 4 + v] = 1;         // the videos
    return f;
}
// A new profile's: the raft race, image 0 and the videos.
inline std::array<uint8_t, 121> NewProfileShopFlags() {
    std::array<uint8_t, 121> f{};
    f[30 - 4] = 1, f[34 - 4] = 1;
    for (int v = 0; v < 5; ++v) f[116 - 4 + v] = 1;
    return f;
}
struct Payload {
    float Hours = 0, Seconds = 0, Advancement = 0;
    int32_t LevelId = 1;
    char Name[19] = {};
    int32_t Money = 0;
    // The shop's 121 owned and activated bytes after the money; by default those of the catalogue as
    // the shop builds it (the raft race, image 0, the code-only cheats 4 to 22 and the five videos owned).
    std::array<uint8_t, 121> ShopFlags = CatalogueShopFlags();
    int32_t Video = 0, Music = 8, Sfx = 8, Dialog = 8;
    uint32_t CamSens = 16;
    int32_t ScreenX = 0, ScreenY = 0;
    uint8_t SubTitles = 1, InvertX = 0, InvertY = 0;
    int32_t Difficulty = 2;
    uint8_t Unlocked[5] = {0, 1, 1, 1, 1};
    uint8_t Flags[4] = {};
    int32_t OutputMode = 0;
    uint8_t Vibrations = 0;
    int32_t Language = 0;
    std::vector<std::pair<uint32_t, uint32_t>> Collect, Carry;
    int32_t Health = 3, HealthMax = 3, Lives = 5;
    std::vector<std::array<Score, 3>> Scores;  // one per mission that keeps scores
    std::vector<Level> Levels;
    float PlayerPos[3] = {0, 0, 0};
    float PlayerRot[4] = {0, 0, 0, 1};
};

inline void Marker(ByteWriter& w) { w.U32(0xF0F0F0F0u); }

inline std::vector<uint8_t> Encode(const Payload& p) {
    ByteWriter w;
    w.U32(0);
    Marker(w);
    w.Fill(8);
    Marker(w);
    w.F32(p.Hours).F32(p.Seconds).F32(p.Advancement).S32(p.LevelId).Bytes(p.Name, 19).U8(0);
    Marker(w);
    w.S32(p.Money).Bytes(p.ShopFlags.data(), p.ShopFlags.size());
    Marker(w);
    w.S32(p.Video).S32(p.Music).S32(p.Sfx).S32(p.Dialog).U32(p.CamSens).S32(p.ScreenX).S32(p.ScreenY);
    w.U8(p.SubTitles).U8(p.InvertX).U8(p.InvertY).U8(0).S32(p.Difficulty).Bytes(p.Unlocked, 5).Bytes(p.Flags, 4).Fill(3);
    w.S32(p.OutputMode).U8(p.Vibrations).S32(p.Language);
    Marker(w);
    for (const auto* list : {&p.Collect, &p.Carry}) {
        w.U32(static_cast<uint32_t>(list->size()));
        for (const auto& e : *list) w.U32(e.first).U32(e.second);
    }
    Marker(w);
    w.S32(p.Health).S32(p.HealthMax).S32(p.Lives);
    Marker(w);
    for (const auto& m : p.Scores)
        for (const Score& s : m) w.S32(s.Score).F32(s.Time).Bytes(s.Holder, 4);
    Marker(w);
    for (const Level& l : p.Levels) {
        for (const Mission& m : l.Missions) w.U32(m.Played).U8(m.Won).U32(m.TimesWon).U8(m.Running).U8(m.Extra);
        for (uint32_t v : l.Collected) w.U32(v);
        w.Bytes(l.Spawn, 100);
        for (uint32_t v : l.Broken) w.U32(v);
        w.U32(static_cast<uint32_t>(l.Poses.size()));
        for (const Pose& q : l.Poses) {
            w.U32(q.Node);
            for (float f : q.P) w.F32(f);
            for (float f : q.Q) w.F32(f);
        }
    }
    Marker(w);
    for (float f : p.PlayerPos) w.F32(f);
    for (float f : p.PlayerRot) w.F32(f);
    Marker(w);
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.Vector();
}

// The checksum, bit by bit.
inline uint32_t Checksum(const uint8_t* data, size_t n) {
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b - 'A' + 'a');
        crc ^= static_cast<uint32_t>(b) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

constexpr size_t kFileSize = 0x10800, kTrailer = 0x107FB;

// The slot file around a payload.
inline std::vector<uint8_t> SlotFile(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f(kFileSize, 0);
    if (!payload.empty()) std::memcpy(f.data(), payload.data(), payload.size() < kTrailer ? payload.size() : kTrailer);
    f[kTrailer] = ')';
    const uint32_t c = Checksum(f.data(), kTrailer + 1);
    f[kTrailer + 1] = uint8_t(c >> 24), f[kTrailer + 2] = uint8_t(c >> 16), f[kTrailer + 3] = uint8_t(c >> 8);
    f[kTrailer + 4] = uint8_t(c);
    return f;
}

// Recomputes the checksum of a slot file in place (after a test changed it on purpose).
inline void Reseal(std::vector<uint8_t>& f) {
    const uint32_t c = Checksum(f.data(), kTrailer + 1);
    f[kTrailer + 1] = uint8_t(c >> 24), f[kTrailer + 2] = uint8_t(c >> 16), f[kTrailer + 3] = uint8_t(c >> 8);
    f[kTrailer + 4] = uint8_t(c);
}

inline uint32_t BE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace SaveModel
