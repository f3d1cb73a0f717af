// Writes the seed corpus of the particle fuzz target: an object with keyed curves and planes, an
// empty object, and an instance with capacities and planes (each after its selector byte). Run by
// scripts/fuzz: ParticlesSeeds <directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/ParticlesRecord.h"

namespace {
void Save(const std::string& path, uint8_t selector, const ByteWriter& w) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&selector, 1, 1, f);
        std::fwrite(w.Data(), 1, w.Size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    ParticlesBlock full;
    ParticlesEleRecord e;
    e.MaxQuantity = 64;
    e.EmitCurve = {{0.0f, {4096, 4096, 4096, 4096}}, {1.0f, {0, 0, 0, 0}}};
    e.PartSy = {{0.0f, 4096}};
    e.EmitColor = {{0.0f, {255, 255, 255}}};
    e.PartGravity = {{0.0f, 1}, {1.0f, 2}};
    full.Elements = {e, e};
    full.Elements[1].MaxQuantity = 300;
    full.Planes.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1});
    ByteWriter w;
    full.Write(w);
    Save(dir + "/object", 0, w);
    ByteWriter empty;
    ParticlesBlock().Write(empty);
    Save(dir + "/empty", 0, empty);
    ParticlesDataBlock d;
    d.MaxQuantities = {16, 0, 200};
    d.Planes = {{{0, 1, 0}}, {{0, 1, 0}}};
    ByteWriter dw;
    dw.U32(0x100).F32(1).F32(1).F32(1).F32(1);
    d.Write(dw);
    Save(dir + "/instance", 1, dw);
    return 0;
}
