// Writes the seed corpus of the world loader's fuzz target: an empty world, a world whose grids file
// the nodes A, B and C under ROOT with a sub-level and extra object SKY, and one with nine camera
// zones and a long stored block. Run by scripts/fuzz: WorldSeeds <directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/WorldWriter.h"

namespace {
void Save(const std::string& path, const std::vector<uint8_t>& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}
uint32_t Id(const char* name) { return Name_Z(name).GetID(); }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    WorldWriter empty;
    Save(dir + "/empty", empty.Bytes());

    WorldWriter w;
    w.Root = Id("ROOT");
    w.NamedNodes = {Id("A")};
    w.DisplayGrid = SeadGridWriter::Empty(-20, -20, 80, 80, 5, 5);
    w.CollisionGrid = SeadGridWriter::Empty(-20, -20, 80, 80, 5, 5);
    for (const char* n : {"A", "B", "C"}) {
        w.DisplayGrid.File(Id(n), 0, 0, 3);
        w.CollisionGrid.File(Id(n), 0, 0, 3);
    }
    w.Extra1 = Id("SKY");
    WorldWriter::SubLevel s;
    s.Region.X1 = s.Region.Z1 = 10;
    s.Region.Outline = {{0, 0}, {10, 0}, {10, 10}};
    s.Region.Boxes = 1;
    s.Block = {1, 2, 3, 4};
    s.NeededWith = {0};
    w.SubLevels.push_back(s);
    Save(dir + "/level", w.Bytes());

    w.CameraZones.assign(9, Id("A"));
    w.SubLevels[0].Block.assign(300, 7);
    Save(dir + "/limits", w.Bytes());
    return 0;
}
