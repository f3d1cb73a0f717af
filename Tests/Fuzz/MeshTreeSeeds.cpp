// Writes the seed corpus of the mesh tree fuzz target with the tree builder: a single-leaf tree,
// a tree of a few levels over the fuzz target's 64 vertices, and a tree without faces.
// Run by scripts/fuzz: MeshTreeSeeds <directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/MeshTree/MeshTreeBuilder.h"

namespace {
void Save(const std::string& dir, const char* name, const MeshTree::Tree& t) {
    const std::vector<uint8_t> b = t.Bytes();
    if (FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    // The fuzz target's vertices: a 4 x 4 x 4 lattice, index x + 4y + 16z.
    std::vector<MeshTree::Vertex> vs;
    for (int i = 0; i < 64; ++i)
        vs.push_back({int16_t((i % 4) * 1024), int16_t(((i / 4) % 4) * 512), int16_t((i / 16) * 1024)});
    std::vector<MeshTree::Face> floor;
    for (uint16_t z = 0; z < 3; ++z)
        for (uint16_t x = 0; x < 3; ++x) {
            const uint16_t a = uint16_t(x + 16 * z), b = uint16_t(a + 16), c = uint16_t(a + 1), d = uint16_t(b + 1);
            floor.push_back({{a, b, c}, uint16_t((x + z) % 4)});
            floor.push_back({{c, b, d}, uint16_t((x + z + 1) % 4)});
        }
    Save(dir, "leaf", MeshTree::Build(vs, std::vector<MeshTree::Face>(floor.begin(), floor.begin() + 3), 8));
    Save(dir, "levels", MeshTree::Build(vs, floor, 2));
    Save(dir, "empty", MeshTree::Build(vs, {}));
    return 0;
}
