// Writes the seeds of the save payload's fuzz target into the directory given: payloads of the
// tests' independent encoder, each after the five bytes that declare its levels and scores.
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/SavePayloadWriter.h"

namespace {

void WriteSeed(const std::string& dir, const char* name, const std::vector<uint8_t>& prefix,
               const std::vector<uint8_t>& payload) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(prefix.data(), 1, prefix.size(), f);
    std::fwrite(payload.data(), 1, payload.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    SaveModel::Payload empty;
    WriteSeed(dir, "empty", {0, 0, 0, 0, 0}, SaveModel::Encode(empty));
    SaveModel::Payload rich;
    rich.Collect = {{1, 1}, {2, 0}};
    rich.Carry = {{3, 1}};
    rich.Scores.resize(2);
    SaveModel::Level a, b;
    a.Missions.resize(3);
    a.Poses.resize(2);
    b.Missions.resize(1);
    rich.Levels = {a, b};
    std::snprintf(rich.Name, sizeof rich.Name, "Remy");
    WriteSeed(dir, "rich", {2, 3, 1, 0, 2}, SaveModel::Encode(rich));
    return 0;
}
