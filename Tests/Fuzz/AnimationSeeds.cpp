// Writes the seed corpus of the skeletal animation's fuzz target: an animation with every track
// kind and messages, one with Euler rotations only, and an empty one. Run by scripts/fuzz:
// AnimationSeeds <directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/AnimationRecord.h"

namespace {
void Save(const std::string& path, const AnimationDesc& d) {
    ByteWriter w;
    d.Write(w);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(w.Data(), 1, w.Size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    using namespace KeyWriter;
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    AnimationDesc full;
    full.Duration = 2.0f;
    full.Flags = 1;
    AnimBoneTrack hips;
    hips.Name = "HIPS";
    hips.Translation = {V3(0, 0, 1, 0), V3(1, 1, 1, 0), V3(2, 0, 1, 0)};
    hips.Rotation = {R(0, 1, 0, 0, 0), R(2, 0, 1, 0, 0)};
    hips.Scale = {V3(0, 1, 1, 1)};
    hips.Messages = {{0.25f, {{12, 0, 0, 0, 0}}}, {0.5f, {{33, 7, 0x80, 1, 0}, {5, 0, 0, 0, 0}}}, {1.0f, {{13, 2, 0, 0, 0}}}};
    full.Bones = {hips};
    AnimMaterialTrack m;
    m.Name = "MAT";
    m.U = {F1(0, 0.25f), F1(1, 0.5f)};
    m.Diffuse = {V3(0, 0.5f, 0.5f, 0.5f)};
    full.Materials = {m};
    full.Meshes = {{"MESH", {F1(0, 0), F1(1, 1)}, {}}};
    full.Morphs = {{"MORPH", {F1(0, 0.5f)}, {}}};
    Save(dir + "/full", full);
    AnimationDesc euler;
    AnimBoneTrack head;
    head.Name = "TETE";
    head.Bezier = {{0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}}};
    head.Fallback = 7;
    euler.Bones = {head};
    Save(dir + "/euler", euler);
    Save(dir + "/empty", AnimationDesc());
    return 0;
}
