// Writes the seed corpus of the scene animation's fuzz target: an animation with every track,
// follow and start/stop keys and a note track, a play-once one and an empty one. Run by
// scripts/fuzz: SceneAnimSeeds <directory>.
#include <cstdio>
#include <string>

#include "Tests/Support/SceneAnimRecord.h"

namespace {
void Save(const std::string& path, const SceneAnimBlock& b) {
    ByteWriter w;
    b.Write(w);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(w.Data(), 1, w.Size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    SceneAnimBlock full;
    full.Length = 2.0f;
    full.Translation = {{0.0f, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {2.0f, {2, 0, 0}, {1, 0, 0}, {1, 0, 0}}};
    full.Rotation = {{0.0f, {0, 0, 0, 2000}}, {1.0f, {0, 1414, 0, 1414}}};
    full.Scale = {{0.0f, {4096, 4096, 4096}, {0, 0, 0}, {0, 0, 0}}};
    full.Progress = {{0.0f, 0, 4096, 4096}, {2.0f, 4096, 4096, 4096}};
    full.Color = {{0.0f, {1, 1, 1}}, {1.0f, {0, 0, 0}}};
    full.Ambient = {{0.5f, {0.5f, 0.5f, 0.5f}}};
    full.Notes = {{0.0f, {{19, 0, 0, 0, 0}}}, {1.0f, {{20, 0, 0, 0, 0}, {100, 1, 0, 0.5f, 0}}}, {2.0f, {{17, 0, 0, 0, 0}}}};
    full.Follow = {{0, 1, 0, 0, 0.25f, 1}};
    full.StartStop = {{0.5f, {{0, 0}, {0, 1}}}, {1.5f, {{0, 2}}}};
    full.Flags = 0x0040;
    Save(dir + "/full", full);
    SceneAnimBlock once = full;
    once.Flags = 0x0018;
    once.Length = 0.0f;
    Save(dir + "/once", once);
    Save(dir + "/empty", SceneAnimBlock());
    return 0;
}
