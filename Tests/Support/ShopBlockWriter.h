// The shop's 125-byte block of the profile save, written and read by the tests on their own from the
// block's table (money big-endian, then the owned bytes by kind, each cheat's owned and activated
// bytes, videos, game modes), independent of the game's writer.
#pragma once

#include <cstdint>
#include <vector>

namespace shopblock {

struct Model {
    int32_t Money = 0;
    uint8_t Dreams[10] = {};
    uint8_t Cookings[8] = {};
    uint8_t Slides[4] = {};
    uint8_t Championships[4] = {};
    uint8_t MultiGames[4] = {};
    uint8_t Images[11] = {};
    uint8_t Roughs[25] = {};
    uint8_t CheatOwned[23] = {};
    uint8_t CheatActivated[23] = {};
    uint8_t Videos[5] = {};
    uint8_t GameModes[4] = {};
};

constexpr size_t kSize = 125;

inline std::vector<uint8_t> Write(const Model& m) {
    std::vector<uint8_t> out;
    const uint32_t money = static_cast<uint32_t>(m.Money);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(money >> shift));
    auto bytes = [&](const uint8_t* b, size_t n) { out.insert(out.end(), b, b + n); };
    bytes(m.Dreams, 10);
    bytes(m.Cookings, 8);
    bytes(m.Slides, 4);
    bytes(m.Championships, 4);
    bytes(m.MultiGames, 4);
    bytes(m.Images, 11);
    bytes(m.Roughs, 25);
    for (int i = 0; i < 23; ++i) out.push_back(m.CheatOwned[i]), out.push_back(m.CheatActivated[i]);
    bytes(m.Videos, 5);
    bytes(m.GameModes, 4);
    return out;
}

// A fresh profile's block: the raft race, image 0 and the five videos owned.
inline Model FreshProfile() {
    Model m;
    m.MultiGames[0] = 1;
    m.Images[0] = 1;
    for (uint8_t& v : m.Videos) v = 1;
    return m;
}

// Everything owned, no cheat activated, with that money.
inline Model AllOwned(int32_t money) {
    Model m;
    m.Money = money;
    auto own = [](uint8_t* b, size_t n) {
        for (size_t i = 0; i < n; ++i) b[i] = 1;
    };
    own(m.Dreams, 10), own(m.Cookings, 8), own(m.Slides, 4), own(m.Championships, 4), own(m.MultiGames, 4);
    own(m.Images, 11), own(m.Roughs, 25), own(m.CheatOwned, 23), own(m.Videos, 5), own(m.GameModes, 4);
    return m;
}

}  // namespace shopblock
