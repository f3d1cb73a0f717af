// LevelWorld: builds a level's world block from its nodes (see LevelWorld.h): the grid bounds and
// cell counts, the filing of every node in both grids, and the fields each node record carries.
#include "Tools/MakeLevel/LevelWorld.h"

#include <algorithm>

#include "Engine/Core/Name_Z.h"

namespace {
// The loader's limit on a grid's entries.
constexpr size_t kMaxGridEntries = 0x3FFFF;

bool Finite(float v) { return std::isfinite(v); }

// Files one node in a grid and fills its fields for that grid.
void FileNode(SeadGridWriter& grid, uint32_t id, const LevelWorldNode& n, LevelGridFields& f) {
    // Reset first, so a node the grid does not take keeps -1 in its entry and in all four cell
    // bounds.
    f = LevelGridFields();
    int32_t x0, z0, x1, z1;
    if (!grid.Rect(n.X, n.Z, n.Radius, x0, z0, x1, z1)) return;
    // File takes one entry per covered cell, row by row, and answers the last one taken. The chain
    // therefore starts at the rectangle's last cell and runs back through NextOfNode to its first.
    f.Entry = grid.File(id, n.X, n.Z, n.Radius);
    if (f.Entry < 0) return;
    // The casts keep the values: Rect clips the ends to the cell counts, which BuildLevelWorld
    // holds to 0x7FFE at most.
    f.Rect[0] = int16_t(x0), f.Rect[1] = int16_t(z0), f.Rect[2] = int16_t(x1), f.Rect[3] = int16_t(z1);
}
}  // namespace

uint32_t LevelResourceId(const std::string& name) { return Name_Z(name.c_str()).GetID(); }

bool BuildLevelWorld(const LevelWorldDesc& desc, LevelWorldResult& out, std::string& error) {
    out = LevelWorldResult();
    if (desc.Root.empty()) return (error = "the world has no root node"), false;
    // The comparisons are negated so that a NaN cell size or margin is refused too.
    if (!(desc.CellSize > 0.0f) || !Finite(desc.CellSize) || desc.MaxCells < 1 || desc.MaxCells > 0x7FFE ||
        !(desc.Margin >= 0.0f) || !Finite(desc.Margin))
        return (error = "the world's grid settings are out of range"), false;

    // Bounds: the union of the filed nodes' XZ squares, with the margin.
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    bool any = false;
    for (const LevelWorldNode& n : desc.Nodes) {
        if (n.Name.empty()) return (error = "a node of the world has no name"), false;
        if (!Finite(n.X) || !Finite(n.Y) || !Finite(n.Z) || !Finite(n.Radius) || n.Radius < 0.0f)
            return (error = "node " + n.Name + " has a bounding sphere that is not finite or has a negative radius"), false;
        // Only spheres that a grid can file widen the bounds. Rect refuses a zero radius as well,
        // so such a node is left out without an error.
        if (!(n.Radius > 0.0f) || !(n.InDisplayGrid || n.InCollisionGrid)) continue;
        const float a[2] = {n.X - n.Radius, n.Z - n.Radius}, b[2] = {n.X + n.Radius, n.Z + n.Radius};
        for (int k = 0; k < 2; ++k) {
            lo[k] = any ? std::min(lo[k], a[k]) : a[k];
            hi[k] = any ? std::max(hi[k], b[k]) : b[k];
        }
        any = true;
    }
    // With nothing to file, a 2 by 2 square about the origin stands in, so the grid keeps an
    // extent that Empty can divide by even when the margin is 0.
    if (!any) lo[0] = lo[1] = -1.0f, hi[0] = hi[1] = 1.0f;
    int32_t cells[2];
    for (int k = 0; k < 2; ++k) {
        lo[k] -= desc.Margin;
        hi[k] += desc.Margin;
        const double extent = double(hi[k]) - double(lo[k]);
        // The count is rounded up, so cells come out no larger than CellSize until MaxCells caps
        // them. With the defaults, 100 units give 12.5, so 13 cells of about 7.7; 1000 units want
        // 125, get 64, and the cells grow to about 15.6. Clamping comes before the cast, so a huge
        // extent cannot overflow the integer.
        const double want = std::ceil(extent / double(desc.CellSize));
        cells[k] = int32_t(std::clamp(want, 1.0, double(desc.MaxCells)));
    }

    SeadGridWriter display = SeadGridWriter::Empty(lo[0], lo[1], hi[0], hi[1], cells[0], cells[1]);
    // Both grids start as the same empty grid, so one set of bounds and cell counts in the result
    // describes both.
    SeadGridWriter collision = display;
    out.Filing.resize(desc.Nodes.size());
    for (size_t i = 0; i < desc.Nodes.size(); ++i) {
        const LevelWorldNode& n = desc.Nodes[i];
        const uint32_t id = LevelResourceId(n.Name);
        if (n.InDisplayGrid) FileNode(display, id, n, out.Filing[i].Display);
        if (n.InCollisionGrid) FileNode(collision, id, n, out.Filing[i].Collision);
        // Entries counts the whole pool, free entries included, and it grows by 16, so the largest
        // pool that passes is 262128. The partial result is cleared before failing.
        if (display.Entries.size() > kMaxGridEntries || collision.Entries.size() > kMaxGridEntries) {
            out = LevelWorldResult();
            return (error = "the world's grids need more entries than a world may hold (cells too small?)"), false;
        }
    }

    WorldWriter w;
    for (const std::string& name : desc.NamedNodes) {
        if (name.empty()) return (out = LevelWorldResult(), error = "a named node of the world has no name"), false;
        w.NamedNodes.push_back(LevelResourceId(name));
    }
    w.Root = LevelResourceId(desc.Root);
    if (!desc.GameObjLib.empty()) w.GameObjLib = LevelResourceId(desc.GameObjLib);
    for (const std::string& name : desc.Graphs) w.Graphs.push_back(LevelResourceId(name));
    for (const std::string& name : desc.Animations) w.Animations.push_back(LevelResourceId(name));
    w.DisplayGrid = std::move(display);
    w.CollisionGrid = std::move(collision);
    out.Data = w.Bytes();
    out.GridMin[0] = lo[0], out.GridMin[1] = lo[1], out.GridMax[0] = hi[0], out.GridMax[1] = hi[1];
    out.Columns = cells[0], out.Rows = cells[1];
    return true;
}
