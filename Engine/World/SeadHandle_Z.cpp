// SeadHandle_Z: cell rectangles, the entry pool, filing and taking out nodes, and the gathering of
// a zone over the cells of its rectangle.
#include "Engine/World/SeadHandle_Z.h"

#include <cmath>

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// A cell coordinate from its float form: clamped in float so that far-off coordinates stay in
// 16 bits (the ends then fall outside the grid the same way), truncated toward zero.
bool CellCoord(f32 v, s32 count, s32& out) {
    if (!(v == v)) return false;
    const f32 hi = static_cast<f32>(count + 1);
    if (v < -1.0f) v = -1.0f;
    if (v > hi) v = hi;
    out = static_cast<s32>(v);
    return true;
}
}  // namespace

bool SeadHandle_Z::Init(const Vec2f& origin, const Vec2f& far, s32 columns, s32 rows) {
    Clear();
    if (columns <= 0 || rows <= 0 || columns > 0x7FFE || rows > 0x7FFE) return false;
    const f32 ex = far.x - origin.x, ez = far.y - origin.y;
    if (!(ex > 0.0f) || !(ez > 0.0f) || !std::isfinite(ex) || !std::isfinite(ez)) return false;
    if (!Cells.SetSize(columns * rows, false)) return false;
    for (s32 i = 0; i < Cells.GetSize(); ++i) Cells[i] = -1;
    Origin = origin;
    Far = far;
    InvExtent = Vec2f(1.0f / ex, 1.0f / ez);
    Columns = columns;
    Rows = rows;
    return true;
}

void SeadHandle_Z::Clear() {
    ++LayoutStamp;
    Origin = Far = InvExtent = Vec2f(0, 0);
    Columns = Rows = 0;
    FreeHead = -1;
    FreeCount = 0;
    Cells.Empty();
    Entries.Empty();
    DropPacked();
}

bool SeadHandle_Z::GetGridRect(const Vec2f& min, const Vec2f& max, Rect_Z& rect) const {
    if (Columns <= 0 || Rows <= 0) return false;
    const f32 kx = InvExtent.x * static_cast<f32>(Columns);
    const f32 kz = InvExtent.y * static_cast<f32>(Rows);
    s32 x0, z0, x1, z1;
    if (!CellCoord((min.x - Origin.x) * kx, Columns, x0) || !CellCoord((min.y - Origin.y) * kz, Rows, z0) ||
        !CellCoord((max.x - Origin.x) * kx, Columns, x1) || !CellCoord((max.y - Origin.y) * kz, Rows, z1))
        return false;
    x1 += 1;
    z1 += 1;
    if (x1 < 0 || z1 < 0 || x0 >= Columns || z0 >= Rows) return false;
    if (x1 > Columns) x1 = Columns;
    if (z1 > Rows) z1 = Rows;
    if (x0 < 0) x0 = 0;
    if (z0 < 0) z0 = 0;
    rect.X0 = static_cast<s16>(x0);
    rect.Z0 = static_cast<s16>(z0);
    rect.X1 = static_cast<s16>(x1);
    rect.Z1 = static_cast<s16>(z1);
    return x1 > x0 && z1 > z0;
}

bool SeadHandle_Z::GrowFree() {
    const s32 old = Entries.GetSize();
    if (!Entries.SetSize(old + 16, false)) return false;
    for (s32 i = 0; i < 16; ++i) {
        SeadEntry_Z& e = Entries[old + i];
        e = SeadEntry_Z();
        e.NextOfNode = i < 15 ? old + i + 1 : FreeHead;
    }
    FreeHead = old;
    FreeCount += 16;
    return true;
}

s32 SeadHandle_Z::GetFreeEntry() {
    if (FreeHead < 0 && !GrowFree()) return -1;
    const s32 index = FreeHead;
    FreeHead = Entries[index].NextOfNode;
    if (FreeHead < 0) GrowFree();  // the pool grows as soon as its last free entry is taken
    --FreeCount;
    return index;
}

s32 SeadHandle_Z::DoRef(s32 cell, s32 chain, Node_Z* node) {
    if (cell < 0 || cell >= Cells.GetSize()) return -1;
    const s32 index = GetFreeEntry();
    if (index < 0) return -1;
    const s32 head = Cells[cell];
    if (head >= 0) Entries[head].Previous = index;
    SeadEntry_Z& e = Entries[index];
    e.Next = head;
    e.Previous = -1;
    e.NextOfNode = chain;
    e.Cell = cell;
    e.Node = node;
    Cells[cell] = index;
    PackedChanged(cell);
    if (node) node->GetGridWord() = 0;
    return index;
}

void SeadHandle_Z::UnRef(s32& first, Rect_Z& rect) {
    rect.SetEmpty();
    s32 i = first;
    first = -1;
    // A chain never holds more entries than the pool: the bound keeps a damaged chain finite.
    for (s32 steps = Entries.GetSize(); i >= 0 && i < Entries.GetSize() && steps > 0; --steps) {
        SeadEntry_Z& e = Entries[i];
        const s32 next = e.NextOfNode;
        if (e.Cell >= 0) {  // a free entry is not linked anywhere
            PackedChanged(e.Cell);
            if (e.Node) {
                e.Node->GetGridWord() = 0;
                e.Node->ForgetFiling();
            }
            if (e.Next >= 0 && e.Next < Entries.GetSize()) Entries[e.Next].Previous = e.Previous;
            if (e.Previous >= 0 && e.Previous < Entries.GetSize()) Entries[e.Previous].Next = e.Next;
            else if (e.Cell < Cells.GetSize() && Cells[e.Cell] == i) Cells[e.Cell] = e.Next;
            e.Node = nullptr;
            e.NodeId = 0;
            e.Cell = e.Next = e.Previous = -1;
            e.NextOfNode = FreeHead;
            FreeHead = i;
            ++FreeCount;
        }
        i = next;
    }
}

void SeadHandle_Z::Ref(s32& first, Node_Z* node, Rect_Z& rect) {
    if (!node) return;
    u32 saved = 0;
    Rect_Z r;
    if (first == -1 && rect.X0 >= 0) {
        // A node attached again keeps its rectangle (cut to the grid, should the grid differ).
        saved = node->GetGridWord();
        r.X0 = rect.X0;
        r.Z0 = rect.Z0 < 0 ? 0 : rect.Z0;
        r.X1 = static_cast<s16>(rect.X1 > Columns ? Columns : rect.X1);
        r.Z1 = static_cast<s16>(rect.Z1 > Rows ? Rows : rect.Z1);
        rect = r;
        if (!(r.X1 > r.X0 && r.Z1 > r.Z0)) {
            rect.SetEmpty();
            return;
        }
    } else {
        const Sphere_Z& s = node->GetWorldBSphere();
        if (!(s.Radius > 0.0f)) return;
        const Vec2f lo(s.Center.x - s.Radius, s.Center.z - s.Radius), hi(s.Center.x + s.Radius, s.Center.z + s.Radius);
        if (!GetGridRect(lo, hi, r)) {
            node->GetGridWord() = 0;
            return;
        }
        if (first != -1 && r == rect) {
            node->GetGridWord() = 0;
            return;
        }
        UnRef(first, rect);
        rect = r;
    }
    node->ForgetFiling();
    s32 chain = -1;
    for (s32 row = r.Z0; row < r.Z1; ++row)
        for (s32 col = r.X0; col < r.X1; ++col) {
            const s32 index = DoRef(row * Columns + col, chain, node);
            if (index >= 0) chain = index;
        }
    first = chain;
    if (chain < 0) rect.SetEmpty();
    node->GetGridWord() = saved;
}

s32 SeadHandle_Z::SetZone(SeadZone_Z& zone, u32 include, u32 exclude) const {
    Rect_Z r;
    if (!GetGridRect(zone.Min, zone.Max, r)) return 0;
    exclude |= zone.ZoneFlag;
    const s32 nbEntries = Entries.GetSize();
    // The cell lists are walked several at a time, one entry of each in turn, so that the misses of
    // different lists overlap (each list alone is a chain of dependent loads); each node is asked of
    // the memory when met. The nodes are then tested and collected cell by cell in list order:
    // the decisions and their order are those of a plain walk.
    // A query's rectangle (a few tens of cells) is walked as one group of lanes, so that nearly
    // every list's first miss is in flight at once; a lane holds 8 nodes (a cell holds one or two
    // on average), and a longer list goes on alone.
    constexpr s32 kLanes = 64, kDepth = 8;
    auto take = [&](Node_Z* node) {
        const u32 flags = node->GetFlag();
        if ((flags & exclude) || (include & ~flags) || zone.Count >= zone.Capacity) return;
        zone.Collect(node);
    };
    const s32 width = r.X1 - r.X0, cells = width * (r.Z1 - r.Z0);
    for (s32 first = 0; first < cells; first += kLanes) {
        const s32 lanes = cells - first < kLanes ? cells - first : kLanes;
        s32 next[kLanes], steps[kLanes], met[kLanes];
        Node_Z* nodes[kLanes][kDepth];
        for (s32 l = 0; l < lanes; ++l) {
            const s32 k = first + l;
            next[l] = Cells[(r.Z0 + k / width) * Columns + r.X0 + k % width];
            steps[l] = nbEntries;
            met[l] = 0;
        }
        for (bool walking = true; walking;) {
            walking = false;
            for (s32 l = 0; l < lanes; ++l) {
                if (met[l] >= kDepth || next[l] < 0 || next[l] >= nbEntries || steps[l] <= 0) continue;
                const SeadEntry_Z& entry = Entries[next[l]];
                next[l] = entry.Next;
                --steps[l];
                walking = true;
                if (Node_Z* node = entry.Node) {
                    node->PrefetchGridFields();
                    nodes[l][met[l]++] = node;
                }
            }
        }
        for (s32 l = 0; l < lanes; ++l) {
            for (s32 i = 0; i < met[l]; ++i) take(nodes[l][i]);
            // A list longer than the lane's room goes on alone.
            for (s32 e = next[l]; e >= 0 && e < nbEntries && steps[l] > 0; --steps[l]) {
                const SeadEntry_Z& entry = Entries[e];
                e = entry.Next;
                if (entry.Node) take(entry.Node);
            }
        }
    }
    const f32 cx = (zone.Min.x + zone.Max.x) * 0.5f, cz = (zone.Min.y + zone.Max.y) * 0.5f;
    const f32 dx = zone.Max.x - cx, dz = zone.Max.y - cz;
    const f32 radius = Sqrt(dx * dx + dz * dz);
    const Node_Z* extra = zone.World ? zone.World->GetExtraNode1() : nullptr;
    for (s32 i = 0; i < zone.Count; ++i) {
        SeadZoneData_Z& d = zone.Buffer[i];
        // Extra object 1 takes part in every query: its entry stays in the zone.
        if (!d.Node || (extra && d.Node == extra)) continue;
        const Sphere_Z& s = d.Node->GetWorldBSphere();
        const f32 nx = s.Center.x - cx, nz = s.Center.z - cz, reach = s.Radius + radius;
        d.InZone = nx * nx + nz * nz < reach * reach ? 1u : 0u;
        // The queries call the objects of the nodes in the zone next.
        if (d.InZone && d.Object) __builtin_prefetch(d.Object);
    }
    return zone.Count;
}

namespace {
// The room a packed cell of n nodes is given, so that a few nodes more fit in place.
s32 PackedRoom(s32 n) { return n + 2 + n / 4; }
}  // namespace

bool SeadHandle_Z::BuildPacked() {
    const s32 nCells = Cells.GetSize(), nEntries = Entries.GetSize();
    if (PackedCells.GetSize() != nCells && !PackedCells.SetSize(nCells, true)) return DropPacked(), false;
    s32 total = 0;
    for (s32 c = 0; c < nCells; ++c) {
        s32 n = 0;
        // (The bound of every chain walk: a chain longer than the table has a loop.)
        for (s32 e = Cells[c], steps = 0; e >= 0 && e < nEntries && steps <= nEntries; e = Entries[e].Next, ++steps)
            n += Entries[e].Node != nullptr;
        PackedCells[c].First = total;
        PackedCells[c].Count = n;
        PackedCells[c].Room = PackedRoom(n);
        PackedCells[c].Valid = 1;
        total += PackedCells[c].Room;
    }
    // The spare room lets remade cells that outgrow their place move to the end for a while.
    if (total > PackedNodes.GetSize() + PackedNodes.GetSpare() && !PackedNodes.SetReserve(total + total / 2))
        return DropPacked(), false;
    if (!PackedNodes.SetSize(total, true)) return DropPacked(), false;
    for (s32 c = 0; c < nCells; ++c) {
        Node_Z** out = PackedNodes.GetArrayPtr() + PackedCells[c].First;
        for (s32 e = Cells[c], steps = 0; e >= 0 && e < nEntries && steps <= nEntries; e = Entries[e].Next, ++steps)
            if (Node_Z* node = Entries[e].Node) *out++ = node;
    }
    return true;
}

const SeadHandle_Z::PackedCell_Z* SeadHandle_Z::GetPackedCell(s32 cell) {
    const s32 nCells = Cells.GetSize();
    if (cell < 0 || cell >= nCells) return nullptr;
    if (PackedCells.GetSize() != nCells && !BuildPacked()) return nullptr;
    PackedCell_Z& p = PackedCells[cell];
    if (p.Valid) return &p;
    const s32 nEntries = Entries.GetSize();
    s32 n = 0;
    for (s32 e = Cells[cell], steps = 0; e >= 0 && e < nEntries && steps <= nEntries; e = Entries[e].Next, ++steps)
        n += Entries[e].Node != nullptr;
    if (n > p.Room) {
        // Moved to the end while the spare room lasts, else every cell is packed again.
        const s32 end = PackedNodes.GetSize(), room = PackedRoom(n);
        if (room > PackedNodes.GetSpare() || !PackedNodes.SetSize(end + room, true))
            return BuildPacked() ? &PackedCells[cell] : nullptr;
        p.First = end;
        p.Room = room;
    }
    Node_Z** out = PackedNodes.GetArrayPtr() + p.First;
    for (s32 e = Cells[cell], steps = 0; e >= 0 && e < nEntries && steps <= nEntries; e = Entries[e].Next, ++steps)
        if (Node_Z* node = Entries[e].Node) *out++ = node;
    p.Count = n;
    p.Valid = 1;
    return &p;
}

bool SeadHandle_Z::Contains(const Node_Z* node) const {
    if (!node) return false;
    for (s32 i = 0; i < Entries.GetSize(); ++i)
        if (Entries[i].Cell >= 0 && Entries[i].Node == node) return true;
    return false;
}

s32 SeadHandle_Z::GetNbNodes() const {
    s32 n = 0;
    for (s32 i = 0; i < Entries.GetSize(); ++i) {
        const SeadEntry_Z& e = Entries[i];
        if (e.Cell < 0 || !e.Node) continue;
        bool earlier = false;
        for (s32 k = 0; k < i && !earlier; ++k) earlier = Entries[k].Cell >= 0 && Entries[k].Node == e.Node;
        n += !earlier;
    }
    return n;
}
