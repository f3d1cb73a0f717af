// Writes the seed corpus of the sub-world loader's fuzz target: an empty sub-world, one leaf (LEAF
// under HOOK, naming LEAFSON) with its range and the animation ANIM, a leaf kept in the tree (HOOK)
// beside one whose parent is missing, and one with a long outline and range boxes. Run by
// scripts/fuzz: SubWorldSeeds <directory>.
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
    SubWorldWriter empty;
    Save(dir + "/empty", empty.Bytes());

    SubWorldWriter one;
    SubWorldWriter::Leaf l;
    l.Parent = Id("HOOK");
    l.Node = Id("LEAF");
    l.Nodes = {Id("LEAFSON")};
    l.Region.X1 = l.Region.Z1 = 10;
    l.Region.Outline = {{0, 0}, {10, 0}, {10, 10}};
    one.Leaves.push_back(l);
    one.Animations = {Id("ANIM"), Id("ANIM")};
    Save(dir + "/one-leaf", one.Bytes());

    SubWorldWriter kept = one;
    kept.Leaves[0].Node = Id("HOOK");
    kept.Leaves[0].Parent = Id("ROOT");
    SubWorldWriter::Leaf lost = l;
    lost.Parent = Id("NOWHERE");
    kept.Leaves.push_back(lost);
    Save(dir + "/kept-and-lost", kept.Bytes());

    SubWorldWriter big = one;
    for (int i = 0; i < 40; ++i) big.Leaves[0].Region.Outline.push_back({float(i), float(i * i % 17)});
    big.Leaves[0].Region.Boxes = 3;
    Save(dir + "/long-outline", big.Bytes());
    return 0;
}
