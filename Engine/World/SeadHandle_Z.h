// SeadHandle_Z: a node grid of a world over the horizontal XZ plane (columns along x, rows along z).
// Every node it holds is linked into each cell that the XZ square around the node's bounding sphere
// touches, through pooled entries (SeadEntry_Z), so that a query over a rectangle finds every node
// that may touch it by walking the cells of the rectangle (SetZone, with a SeadZone_Z).
// OccludedSeadHandle_Z is the display grid (the world draw adds its visibility operations).
//
// A node keeps its own fields for each grid (its first entry, the head of its chain of entries, and
// its cell rectangle); Ref and UnRef take them by reference. Entries are recycled through a free list
// that grows 16 entries at a time; a node that moves within its rectangle costs no entry work.
//
// Stored form (big-endian, inside the world resource): a 40-byte header (origin x, origin z, far x,
// far z, inverse extent x, inverse extent z as f32; columns, rows, free head, free count as s32);
// u32 n and n s32 cell heads (n = columns x rows); u32 m and m entries of 20 bytes (next, previous,
// next of node, cell as s32, then the node's resource id, 0 for a free entry). The id is kept in
// its own field until EndLoad turns it into the node's address. Load checks every count, link and
// cell against the block and the arrays; a grid that does not hold together is left empty.
//
// Owned by its world. Main thread only: grids change while the scene graph updates and are read by
// the queries and the draw in the same thread.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Rect_Z.h"
#include "Engine/Includes/Vec2f.h"

class Node_Z;
class ReadCursor_Z;
class SeadZone_Z;

// One link of one node in one cell.
struct SeadEntry_Z {
    s32 Next = -1;        // next entry of the same cell, -1 at the end
    s32 Previous = -1;    // previous entry of the same cell, -1 at the head
    s32 NextOfNode = -1;  // next entry of the same node; in a free entry, the next free entry
    s32 Cell = -1;        // cell index, -1 in a free entry
    u32 NodeId = 0;       // the node's resource id as stored (0 = none); read until EndLoad
    Node_Z* Node = nullptr;
};

// The size of a stored entry and of the stored header.
constexpr u32 SEAD_ENTRY_SIZE = 20;
constexpr u32 SEAD_HEADER_SIZE = 40;

class SeadHandle_Z {
public:
    SeadHandle_Z() = default;
    virtual ~SeadHandle_Z() = default;
    SeadHandle_Z(const SeadHandle_Z&) = delete;
    SeadHandle_Z& operator=(const SeadHandle_Z&) = delete;

    // Reads the stored form. False (the cursor failed, why set, the grid left empty) when the block
    // is cut short or does not hold together. The caller reports.
    virtual bool Load(ReadCursor_Z& cursor, const char** why = nullptr);
    // Turns the entries' node ids into node addresses (an id that names no loaded node: null).
    virtual void EndLoad();

    // An empty grid of columns x rows cells over origin..far, with no entries (a grid built at run
    // time rather than read: generated worlds, tests). False (the grid left empty) when the counts
    // or the corners make no grid.
    bool Init(const Vec2f& origin, const Vec2f& far, s32 columns, s32 rows);
    // No cells, no entries, as constructed (the active byte stays).
    void Clear();

    // The cell rectangle of an XZ box; false when the grid is empty or the box misses it.
    bool GetGridRect(const Vec2f& min, const Vec2f& max, Rect_Z& rect) const;
    // Whether every box has the same cell rectangle in both grids (same corners and counts).
    bool SameCells(const SeadHandle_Z& o) const {
        return Columns == o.Columns && Rows == o.Rows && Origin.x == o.Origin.x && Origin.y == o.Origin.y &&
               InvExtent.x == o.InvExtent.x && InvExtent.y == o.InvExtent.y;
    }
    // Takes an entry from the free list (growing the pool by 16 when it runs dry); -1 when the
    // pool cannot grow.
    s32 GetFreeEntry();
    // Files one entry of node at the head of cell; answers its index (-1 when none could be taken).
    s32 DoRef(s32 cell, s32 chain, Node_Z* node);
    // Files or refiles the node; first and rect are the node's fields for this grid.
    void Ref(s32& first, Node_Z* node, Rect_Z& rect);
    // Takes the node of first out of the grid; first becomes -1 and rect empty.
    void UnRef(s32& first, Rect_Z& rect);
    // Gathers into the zone the nodes of the cells of its rectangle that carry every include flag
    // and no exclude flag, then re-evaluates every entry's in-zone word; answers the zone's count
    // (0 when the rectangle misses the grid, the zone unchanged).
    s32 SetZone(SeadZone_Z& zone, u32 include, u32 exclude) const;

    // The two stored corners.
    void GetSize(Vec2f& origin, Vec2f& far) const {
        origin = Origin;
        far = Far;
    }

    // Whether the node has an entry in the grid, and how many distinct nodes it holds (walks every
    // entry: for checks and tests).
    bool Contains(const Node_Z* node) const;
    s32 GetNbNodes() const;
    s32 GetNbEntries() const { return Entries.GetSize(); }

    // Moves whenever any grid is laid out again (made, emptied, read): what a node kept of its
    // filing in some grid holds while it stays.
    static inline u32 LayoutStamp = 0;

    Vec2f Origin{0, 0};
    Vec2f Far{0, 0};
    Vec2f InvExtent{0, 0};
    s32 Columns = 0;
    s32 Rows = 0;
    s32 FreeHead = -1;
    s32 FreeCount = 0;
    DynArray_Z<s32, 32, 0, 0, 4> Cells;
    DynArray_Z<SeadEntry_Z, 32, 0, 1, 4> Entries;
    u8 Active = 0;

    // Each cell's nodes in chain order, packed (for the walks that read every node of many cells,
    // which would otherwise follow each chain entry by entry through the pool): a copy kept once a
    // walk has asked for it (GetPackedCell), rebuilt for a cell whose chain DoRef or UnRef changed,
    // and dropped with the whole grid by Init, Clear, Load and EndLoad. Code that writes Cells or
    // Entries in another way calls DropPacked.
    struct PackedCell_Z {
        s32 First = 0;  // index of the cell's first node in PackedNodes
        s32 Count = 0;
        s32 Room = 0;
        s32 Valid = 0;  // 0: the chain changed since the copy was made
    };
    // The packed nodes of a cell (made or remade first when needed); null when the copy could
    // not be made (no memory), the chain is then to be walked.
    const PackedCell_Z* GetPackedCell(s32 cell);
    Node_Z* const* GetPackedNodes() const { return PackedNodes.GetArrayPtr(); }
    void DropPacked() {
        PackedCells.Empty();
        PackedNodes.Empty();
    }

private:
    // Adds 16 free entries at the head of the free list; false when the pool cannot grow.
    bool GrowFree();
    // The packed copy of every cell, each with a little room to grow; false (no copy) without memory.
    bool BuildPacked();
    // Marks the copy of a cell whose chain changed.
    void PackedChanged(s32 cell) {
        if (cell >= 0 && cell < PackedCells.GetSize()) PackedCells[cell].Valid = 0;
    }
    DynArray_Z<PackedCell_Z, 32, 0, 0, 4> PackedCells;
    DynArray_Z<Node_Z*, 32, 0, 0, 4> PackedNodes;
    bool ReadChecked(ReadCursor_Z& cursor, const char*& why);
};

class BitArray_Z;
class DrawInfo_Z;
struct OmniFrust_Z;
template <class T, int CAPACITY, int DESTROY, int CONSTRUCT> class StaticArray_Z;

// The display grid: the grid with the world draw's traversal of the cells the camera sees.
class OccludedSeadHandle_Z : public SeadHandle_Z {
public:
    using OmniArray_Z = StaticArray_Z<OmniFrust_Z, 64, 0, 0>;
    // Fills the draw list, the hidden list and the frame's omni lights from the cells the camera
    // sees: through the occluded outline when the draw has one (each cell once, `visited` sized
    // and cleared here, `crossings` the line crossings' scratch), the camera's rectangle otherwise
    // (or when the trace touches no cell). Answers the draw list's count; 0 when the rectangle
    // misses the grid.
    // `dropCells`, when given, receives the cells that may hold nodes a full list dropped (X1, Z1
    // one past the last): empty when no list filled, else the rows of the rectangle from the one
    // where a list filled (the whole rectangle after a trace).
    s32 SetFrustrum(OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList, DrawInfo_Z& di, u32 include,
                    u32 exclude, BitArray_Z& visited, DynArray_Z<f32, 32, 0, 0, 4>& crossings, Rect_Z* dropCells = nullptr);
    // What the draw releases after its flushes (ReleaseZoneFlag): the nodes listed in the caller's
    // scratch, then every node of Cells. SetFrustrum fills it.
    struct ZoneFlagRelease_Z {
        Node_Z** Nodes = nullptr;  // the caller's scratch of Capacity nodes
        s32 Capacity = 0;
        s32 Count = 0;
        Rect_Z Cells;  // X1, Z1 one past the last; empty: no cell to walk
    };
    // The same walk, for a caller that releases what it leaves flagged through `release` (the
    // nodes then carry the same flags after ReleaseZoneFlag as with the form above and the cell
    // release). Over the camera's rectangle without an occluded outline, a node a full list drops
    // is not flagged at all (meeting it again in another cell drops it again, to no other effect),
    // and only the nodes that may still carry the zone flag after the flushes are listed: those met
    // with it already set in the rows from the one where a list filled, and dropped omni lights
    // (flagged, so that none is gathered twice). When the scratch runs out, or with an occluded
    // outline, the dropped nodes are flagged and their cells given in Cells, as above.
    s32 SetFrustrum(OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList, DrawInfo_Z& di, u32 include,
                    u32 exclude, BitArray_Z& visited, DynArray_Z<f32, 32, 0, 0, 4>& crossings, ZoneFlagRelease_Z& release);
    void ReleaseZoneFlag(const ZoneFlagRelease_Z& release, u32 flag);
    // Clears `flag` on every node of the given cells. A full list drops the nodes it cannot take,
    // which keep the zone flag through the walk (so that no other cell tries them again) but are
    // in no list for the flush to release: the draw calls this after its flushes when a list
    // filled, else those nodes would stay excluded from every later frame.
    void ReleaseZoneFlag(const Rect_Z& cells, u32 flag);
    // Classifies every node of one cell's chain: skipped, hidden (in an occluded zone), an omni
    // light (hidden list, and the frame's omni array when it is in view), or drawn.
    void SetFrustrumForSeadEntry(s32 entry, OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList,
                                 DrawInfo_Z& di, u32 include, u32 exclude);

private:
    // The walk of both SetFrustrum forms (one of dropCells and release given, or neither).
    s32 Walk(OmniArray_Z& omnis, SeadZone_Z& drawList, SeadZone_Z& hiddenList, DrawInfo_Z& di, u32 include,
             u32 exclude, BitArray_Z& visited, DynArray_Z<f32, 32, 0, 0, 4>& crossings, Rect_Z* dropCells,
             ZoneFlagRelease_Z* release);
};
