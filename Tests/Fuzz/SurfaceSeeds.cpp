// Writes the seed corpora of the surface and voxel index fuzz targets: a flat patch, a 2 x 2 grid
// with a tree and zone lists, and a grid with a voxel index; the index alone after its patch count.
// Run by scripts/fuzz: SurfaceSeeds <surface directory> <index directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/SurfaceWriter.h"

namespace {
void Save(const std::string& path, const std::vector<uint8_t>& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

SurfaceWriter::IndexRec Index(int patches) {
    SurfaceWriter::IndexRec ix;
    ix.Counts[0] = 2, ix.Counts[1] = 1, ix.Counts[2] = 2;
    ix.Stride = 4;
    for (int v = 0; v < 4; ++v) ix.Voxels.push_back({int16_t(v), 2});
    for (int k = 0; k < 5; ++k) ix.Lists.push_back(int16_t(k % patches));
    ix.Patches = uint32_t(patches);
    ix.Extents[0] = ix.Extents[2] = 3;
    ix.Center[0] = ix.Center[2] = 3;
    ix.Scale[0] = ix.Scale[2] = 1.0f / 3.0f;
    ix.Upper[0] = ix.Upper[2] = 1.999f;
    return ix;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    const std::string surfaces = argv[1], indices = argv[2];
    Save(surfaces + "/flat", SurfaceWriter::Grid(1, 1, 3.0f).Bytes());
    auto grid = SurfaceWriter::Grid(2, 2, 3.0f);
    grid.ZoneLists = {0, 2, 4, 5};
    grid.Patches[1].ZoneList = 1;
    grid.EdgeCols.push_back({{1, 0, 0, 2}, 0, 1});
    grid.EdgeCols.push_back({{2, 0, 0, 2}, 0, 2});
    grid.Tree.push_back({{1, 0, 1, 3}, 0x3, 0, 1});
    Save(surfaces + "/grid", grid.Bytes());
    grid.HasIndex = true;
    grid.Index = Index(4);
    Save(surfaces + "/indexed", grid.Bytes());
    ByteWriter w;
    w.U16(4);
    Index(4).Write(w);
    Save(indices + "/index", w.Vector());
    return 0;
}
