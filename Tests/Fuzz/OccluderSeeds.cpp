// Writes the seed corpus of the zone occluder's fuzz target: two rooms joined by a portal with a
// node zone-list table, a small random level of rooms, and one with opaque and soundless zones.
// Run by scripts/fuzz: OccluderSeeds <directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/OccluderRecord.h"

namespace {
void Save(const std::string& path, const std::vector<uint8_t>& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    OccluderLevel two;
    two.AddRect(0, 0, 10, 10);
    two.AddRect(0, 10, 10, 20);
    two.Table = {0, 1, 2, 2, 2, 3};
    two.Trailing = 4;
    Save(dir + "/two-rooms", two.Bytes());
    OccluderLevel rooms = OccluderLevel::Rooms2D(4, 4, 5.0f, 0.6, 3);
    rooms.GridSize = 4;
    Save(dir + "/rooms", rooms.Bytes());
    OccluderLevel closed;
    closed.AddRect(0, 0, 10, 10);
    closed.AddRect(10, 0, 20, 10, 0x2);
    closed.AddRect(0, 10, 10, 20, 0x4);
    closed.AddRect(10, 10, 20, 20, 0x1);
    Save(dir + "/closed", closed.Bytes());
    return 0;
}
