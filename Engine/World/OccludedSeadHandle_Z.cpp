// OccludedSeadHandle_Z: the world draw's walk of the display grid. Only the cells the camera can
// see are visited: those the occluded outline of the view crosses when the camera stands in an
// occluder zone, else every cell of the camera's rectangle that the outline does not reject. Each
// node is classified once per frame (the draw list's zone flag) and each cell once (visited bits).
#include <cmath>

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/OmniFrust_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/SeadHandle_Z.h"
#include "Engine/World/SeadZone_Z.h"

namespace {

constexpr u32 OMNI_GATHERED = 0x100000;

// A cell coordinate from a float, clamped to [-1, count + 1] before the conversion (NaN: -1), so
// that no value out of the integer range is converted.
s32 CellIndex(f32 v, s32 count) {
    if (!(v >= -1.0f)) return -1;
    const f32 top = f32(count) + 1.0f;
    return v > top ? s32(top) : s32(v);
}

}  // namespace

namespace {

// What the classification of one node needs, shared by the walks.
struct Classify_Z {
    OccludedSeadHandle_Z::OmniArray_Z& Omnis;
    SeadZone_Z& DrawList;
    SeadZone_Z& HiddenList;
    DrawInfo_Z& Di;
    u32 Include;
    u32 Exclude;  // with the draw list's zone flag: a node is classified once
    // Whether a node a full list drops is left unflagged, and the nodes that may keep the flag are
    // listed in Release (from the row where Listing starts).
    bool Lazy = false;
    OccludedSeadHandle_Z::ZoneFlagRelease_Z* Release = nullptr;
    bool Overflow = false;

    void Note(Node_Z* node) {
        if (Release->Count < Release->Capacity) Release->Nodes[Release->Count++] = node;
        else Overflow = true;
    }

    // Skipped, hidden (in an occluded zone), an omni light (hidden list, and the frame's omni
    // array when it is in view), or drawn.
    void operator()(Node_Z* node) {
        const u32 flags = node->GetFlag();
        if ((flags & Exclude) || (Include & ~flags)) {
            if (Lazy && (flags & DrawList.ZoneFlag)) Note(node);
            return;
        }
        if (!Lazy) node->EnableFlag(DrawList.ZoneFlag);
        const Occluder_Z* occ = Di.Occluder;
        if (occ && Di.ZoneBits && node->OccluderZoneList != 0 &&
            occ->IsZoneListOccluded(node->OccluderZoneList, *Di.ZoneBits)) {
            HiddenList.AddNode(node);
            return;
        }
        Object_Z* object = node->GetObject();
        if (object && object->GetType() == OBJ_OMNI) {
            // A light the full hidden list drops is still gathered: flagged, so that only once.
            if (Lazy && HiddenList.GetCount() >= HiddenList.Capacity) {
                node->EnableFlag(DrawList.ZoneFlag);
                Note(node);
            }
            HiddenList.AddNode(node);
            if (!(object->GetFlags() & OMNI_GATHERED) || !Di.Cam) return;
            Di.ModelView = Di.ViewMatrix * node->GetWorldMatrix();
            if (!SphereVsFrustrum(Di.Cam->Frustrum, Di.ModelView, object->GetBSphere(), Di.ClipSphere,
                                  node->GetWorldScale()))
                return;
            s32 slot = Omnis.GetSize();
            if (slot >= 64) slot = 63;  // the 65th visible light takes the last slot
            else Omnis.Add();
            Omni_Z::InFrustrum(Di, Di.ClipSphere, node, static_cast<Omni_Z*>(object), Omnis[slot], u8(slot));
            return;
        }
        // (A full list takes nothing: the call is skipped.)
        if (DrawList.GetCount() < DrawList.Capacity) DrawList.AddNode(node);
    }
};

}  // namespace

void OccludedSeadHandle_Z::SetFrustrumForSeadEntry(s32 entry, OmniArray_Z& omnis, SeadZone_Z& drawList,
                                                   SeadZone_Z& hiddenList, DrawInfo_Z& di, u32 include, u32 exclude) {
    Classify_Z classify{omnis, drawList, hiddenList, di, include, exclude};
    const s32 nEntries = Entries.GetSize();
    // A chain longer than the table has a loop: it stops there.
    for (s32 e = entry, steps = 0; e >= 0 && e < nEntries && steps <= nEntries; e = Entries[e].Next, ++steps)
        if (Node_Z* node = Entries[e].Node) classify(node);
}

s32 OccludedSeadHandle_Z::SetFrustrum(OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList,
                                      DrawInfo_Z& di, u32 include, u32 exclude, BitArray_Z& visited,
                                      DynArray_Z<f32, 32, 0, 0, 4>& crossings, Rect_Z* dropCells) {
    return Walk(omnis, drawList, hiddenList, di, include, exclude, visited, crossings, dropCells, nullptr);
}

s32 OccludedSeadHandle_Z::SetFrustrum(OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList,
                                      DrawInfo_Z& di, u32 include, u32 exclude, BitArray_Z& visited,
                                      DynArray_Z<f32, 32, 0, 0, 4>& crossings, ZoneFlagRelease_Z& release) {
    return Walk(omnis, drawList, hiddenList, di, include, exclude, visited, crossings, nullptr, &release);
}

s32 OccludedSeadHandle_Z::Walk(OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList, DrawInfo_Z& di,
                               u32 include, u32 exclude, BitArray_Z& visited, DynArray_Z<f32, 32, 0, 0, 4>& crossings,
                               Rect_Z* dropCells, ZoneFlagRelease_Z* release) {
    if (dropCells) dropCells->SetEmpty();
    if (release) {
        release->Count = 0;
        release->Cells.SetEmpty();
    }
    if (!di.Cam || Columns <= 0 || Rows <= 0 || Cells.GetSize() < Columns * Rows) return 0;
    const Frustrum_Z& f = di.Cam->Frustrum;
    const Vec2f lo(std::max(f.XZMin.x, Origin.x), std::max(f.XZMin.y, Origin.y));
    const Vec2f hi(std::min(f.XZMax.x, Far.x), std::min(f.XZMax.y, Far.y));
    const f32 cx = InvExtent.x * f32(Columns), cz = InvExtent.y * f32(Rows);
    if (!std::isfinite(cx) || !std::isfinite(cz) || !(cx > 0.0f) || !(cz > 0.0f)) return 0;
    const s32 i0f = CellIndex(cx * (lo.x - Origin.x), Columns), j0f = CellIndex(cz * (lo.y - Origin.y), Rows);
    s32 i1 = CellIndex(cx * (hi.x - Origin.x) + 0.99999988f, Columns);
    s32 j1 = CellIndex(cz * (hi.y - Origin.y) + 0.99999988f, Rows);
    if (i1 < 0 || j1 < 0 || i0f >= Columns || j0f >= Rows) return 0;
    i1 = std::min(i1, Columns);
    j1 = std::min(j1, Rows);
    const s32 i0 = std::max(i0f, 0), j0 = std::max(j0f, 0);
    s32 nx = i1 - i0, ny = j1 - j0;
    // A rectangle one cell thin gives a zero count, walked as one column or row; an inverted one
    // (minimum beyond maximum) walks no cell.
    if (nx == 0) nx = 1;
    if (ny == 0) ny = 1;
    if (nx < 0 || ny < 0) return drawList.GetCount();
    nx = std::min(nx, Columns - i0);
    ny = std::min(ny, Rows - j0);
    auto full = [&] { return drawList.GetCount() >= drawList.Capacity || hiddenList.GetCount() >= hiddenList.Capacity; };
    // The rows from `fromRow` on may hold nodes a full list dropped.
    auto dropped = [&](s32 fromRow) {
        Rect_Z r;
        r.X0 = s16(i0);
        r.Z0 = s16(fromRow);
        r.X1 = s16(i0 + nx);
        r.Z1 = s16(j0 + ny);
        if (dropCells) *dropCells = r;
        if (release) release->Cells = r;
    };
    const f32 w = 1.0f / cx, h = 1.0f / cz;
    const f32 x0 = Origin.x + f32(i0) * w, z0 = Origin.y + f32(j0) * h;
    const u32 cellExclude = exclude | drawList.ZoneFlag;
    const OccludedFrustum_Z* occluded = di.Occluded ? &di.Cam->GetOccludedFrustum() : nullptr;

    if (occluded && visited.SetSize(nx * ny)) {
        visited.ClearAllBits();
        bool any = false;
        auto visit = [&](s32 c, s32 r) {
            const s32 bit = r * nx + c;
            if (visited.GetBit(bit)) return;
            visited.SetBit(bit);
            any = true;
            const s32 head = Cells[(j0 + r) * Columns + i0 + c];
            if (head >= 0) SetFrustrumForSeadEntry(head, omnis, drawList, hiddenList, di, include, cellExclude);
        };
        // Pairs of crossings (enter, leave); an unpaired last crossing is ignored.
        auto span = [&](f32 first, f32 second, f32 origin, f32 step, s32 count, s32& a, s32& b) {
            const f32 fa = (first - origin) / step, fb = (second - origin) / step;
            a = std::max(CellIndex(fa, count), 0);
            b = std::min(CellIndex(fb, count), count - 1);
        };
        for (s32 r = 0; r < ny; ++r) {
            crossings.Empty();
            if (!occluded->GetPtsOnLineY(z0 + f32(r) * h, crossings)) continue;
            for (s32 k = 0; k + 1 < crossings.GetSize(); k += 2) {
                s32 a, b;
                span(crossings[k], crossings[k + 1], x0, w, nx, a, b);
                for (s32 c = a; c <= b; ++c) {
                    visit(c, r);
                    if (r > 0) visit(c, r - 1);
                }
            }
        }
        for (s32 c = 0; c < nx; ++c) {
            crossings.Empty();
            if (!occluded->GetPtsOnLineX(x0 + f32(c) * w, crossings)) continue;
            for (s32 k = 0; k + 1 < crossings.GetSize(); k += 2) {
                s32 a, b;
                span(crossings[k], crossings[k + 1], z0, h, ny, a, b);
                for (s32 r = a; r <= b; ++r) {
                    visit(c, r);
                    if (c > 0) visit(c - 1, r);
                }
            }
        }
        if (any) {
            if (full()) dropped(j0);
            return drawList.GetCount();
        }
    }

    // The rectangle, row by row. The lazy form (no occluded outline, one zone flag for both lists)
    // leaves the nodes a full list drops unflagged and lists those that may keep the flag.
    Classify_Z classify{omnis, drawList, hiddenList, di, include, cellExclude};
    classify.Lazy = release && release->Nodes && !occluded && hiddenList.ZoneFlag == drawList.ZoneFlag;
    classify.Release = release;
    // The cells' nodes are read from the grid's packed copy of their chains, and the nodes of the
    // cell a few cells ahead are asked of the memory while a cell is classified, so that the misses
    // overlap; the nodes are classified cell by cell in chain order, as a walk of the chains would:
    // the decisions and their order are the same. (A cell without a copy, for want of memory,
    // walks its chain.)
    constexpr s32 kAhead = 4;
    const s32 nEntries = Entries.GetSize();
    const s32 nCells = nx * ny;
    s32 heads[kAhead + 1], cells[kAhead + 1];
    // Cell k of the rectangle (row-major) into slot k % (kAhead + 1), its nodes asked for.
    auto ahead = [&](s32 k) {
        const s32 i = i0 + k % nx, j = j0 + k / nx, slot = k % (kAhead + 1);
        s32 head = Cells[j * Columns + i];
        if (head >= 0 && occluded) {
            const Vec2f cmin(Origin.x + f32(i) * w, Origin.y + f32(j) * h);
            if (Occluder_Z::IsOccludedRect(*occluded, cmin, Vec2f(cmin.x + w, cmin.y + h))) head = -1;
        }
        heads[slot] = head;
        cells[slot] = j * Columns + i;
        const PackedCell_Z* p = head >= 0 ? GetPackedCell(cells[slot]) : nullptr;
        if (!p) return;
        Node_Z* const* nodes = GetPackedNodes() + p->First;
        // (Only what the walk reads: the draw asks for the rest of its records itself.)
        for (s32 m = 0; m < p->Count; ++m) nodes[m]->PrefetchClassFields();
    };
    for (s32 k = 0; k < std::min(kAhead, nCells); ++k) ahead(k);
    s32 fillRow = -1, row = -1;
    for (s32 k = 0; k < nCells; ++k) {
        if (k + kAhead < nCells) ahead(k + kAhead);
        const s32 j = j0 + k / nx, slot = k % (kAhead + 1);
        if (j != row) {
            row = j;
            // Until a list fills, only the nodes of the current row are kept listed.
            if (classify.Lazy && fillRow < 0) {
                release->Count = 0;
                classify.Overflow = false;
            }
        }
        if (heads[slot] < 0) continue;
        // (Asked again: making a later cell's copy may have moved this one.)
        if (const PackedCell_Z* p = GetPackedCell(cells[slot])) {
            Node_Z* const* nodes = GetPackedNodes() + p->First;
            for (s32 m = 0; m < p->Count; ++m) classify(nodes[m]);
        } else {
            // (A chain longer than the table has a loop: it stops there.)
            for (s32 e = heads[slot], steps = 0; e >= 0 && e < nEntries && steps <= nEntries; e = Entries[e].Next, ++steps)
                if (Node_Z* node = Entries[e].Node) classify(node);
        }
        if (fillRow < 0 && full()) fillRow = j;
    }
    if (fillRow < 0) {
        if (release) release->Count = 0;
    } else if (!classify.Lazy || classify.Overflow) {
        dropped(fillRow);
    }
    return drawList.GetCount();
}

void OccludedSeadHandle_Z::ReleaseZoneFlag(const ZoneFlagRelease_Z& release, u32 flag) {
    for (s32 i = 0; i < release.Count; ++i)
        if (Node_Z* node = release.Nodes[i]; node->GetFlag() & flag) node->DisableFlag(flag);
    ReleaseZoneFlag(release.Cells, flag);
}

void OccludedSeadHandle_Z::ReleaseZoneFlag(const Rect_Z& cells, u32 flag) {
    if (cells.IsEmpty()) return;
    const s32 nEntries = Entries.GetSize();
    const s32 x0 = std::max<s32>(cells.X0, 0), z0 = std::max<s32>(cells.Z0, 0);
    const s32 x1 = std::min<s32>(cells.X1, Columns), z1 = std::min<s32>(cells.Z1, Rows);
    if (Cells.GetSize() < Columns * Rows) return;
    for (s32 j = z0; j < z1; ++j)
        for (s32 i = x0; i < x1; ++i)
            for (s32 e = Cells[j * Columns + i], steps = 0; e >= 0 && e < nEntries && steps <= nEntries;
                 e = Entries[e].Next, ++steps)
                // (Only nodes that carry it are written: the others' memory stays clean.)
                if (Node_Z* node = Entries[e].Node; node && (node->GetFlag() & flag)) node->DisableFlag(flag);
}
