// Writes the seed corpus of the path graph fuzz target with the graph writer: a small graph with a
// bucket grid, a two-level graph, a grid graph and a level without vertices.
// Run by scripts/fuzz: GraphSeeds <directory>.
#include <cstdio>
#include <string>

#include "Tests/Support/GraphFixture.h"

namespace {
void Save(const std::string& dir, const char* name, const GraphWriter& w) {
    const ByteWriter b = w.Write();
    if (FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
        std::fwrite(b.Data(), 1, b.Size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    GraphWriter small;
    GraphWriter::Level& l = small.levels.emplace_back();
    l.AddVertex(1, 0, 1);
    l.AddVertex(3, 0, 1, 1);
    l.AddVertex(1, 0, 3);
    l.AddEdge(0, 1);
    l.AddStep(1, 2);
    l.AddEdge(2, 0);
    l.SetGrid(2, 0, 0, 4, 4);
    l.BucketsFromPositions();
    Save(dir, "small", small);
    GraphWriter two = small;
    two.levels.push_back(RandomGraphLevel(12, 4));
    Save(dir, "two-levels", two);
    GraphWriter grid;
    grid.levels.push_back(GridGraphLevel(6, 5));
    Save(dir, "grid", grid);
    GraphWriter empty;
    empty.levels.emplace_back();
    Save(dir, "empty-level", empty);
    return 0;
}
