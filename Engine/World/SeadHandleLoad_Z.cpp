// SeadHandle_Z: reading a stored grid and resolving its entries' nodes.
//
// Nothing in the file is trusted: the counts are checked against the bytes left before any array is
// sized, the cell count must be columns x rows, every cell head and entry link must be -1 or name an
// entry, every linked entry's cell must be a cell, each cell's list must run back and forth
// consistently and end, and the free list must hold exactly the free count of entries, all free.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/SeadHandle_Z.h"

bool SeadHandle_Z::Load(ReadCursor_Z& cursor, const char** why) {
    const char* reason = "";
    const bool ok = ReadChecked(cursor, reason);
    if (ok) return true;
    if (why) *why = reason;
    cursor.Fail();
    Clear();
    return false;
}

bool SeadHandle_Z::ReadChecked(ReadCursor_Z& c, const char*& why) {
    Clear();
    why = "grid header cut short";
    if (c.Failed() || c.Remaining() < SEAD_HEADER_SIZE) return false;
    Vec2f origin, far, inv;
    origin.x = c.ReadF32();
    origin.y = c.ReadF32();
    far.x = c.ReadF32();
    far.y = c.ReadF32();
    inv.x = c.ReadF32();
    inv.y = c.ReadF32();
    const s32 columns = c.ReadS32(), rows = c.ReadS32(), freeHead = c.ReadS32(), freeCount = c.ReadS32();
    why = "grid columns or rows out of range";
    if (columns < 0 || rows < 0 || columns > 0x7FFE || rows > 0x7FFE || ((columns == 0) != (rows == 0))) return false;

    const u32 nbCells = c.ReadU32();
    why = "grid cell count is not columns x rows";
    if (c.Failed() || static_cast<u64>(nbCells) != static_cast<u64>(columns) * static_cast<u64>(rows)) return false;
    why = "grid cells run past the block";
    if (static_cast<u64>(nbCells) * 4u > c.Remaining()) return false;
    why = "not enough memory for the grid";
    if (!Cells.SetSize(static_cast<s32>(nbCells), false)) return false;
    for (u32 i = 0; i < nbCells; ++i) Cells[static_cast<s32>(i)] = c.ReadS32();

    const u32 nbEntries = c.ReadU32();
    why = "grid entries run past the block";
    if (c.Failed() || static_cast<u64>(nbEntries) * SEAD_ENTRY_SIZE > c.Remaining() || nbEntries > 0x3FFFF) return false;
    why = "not enough memory for the grid";
    if (!Entries.SetSize(static_cast<s32>(nbEntries), false)) return false;
    for (u32 i = 0; i < nbEntries; ++i) {
        SeadEntry_Z& e = Entries[static_cast<s32>(i)];
        e.Next = c.ReadS32();
        e.Previous = c.ReadS32();
        e.NextOfNode = c.ReadS32();
        e.Cell = c.ReadS32();
        ClassManager_Z::LoadLinkId(e.NodeId, c);
        e.Node = nullptr;
    }
    why = "grid cut short";
    if (c.Failed()) return false;

    const s32 n = static_cast<s32>(nbEntries);
    auto link = [n](s32 v) { return v >= -1 && v < n; };
    for (u32 i = 0; i < nbCells; ++i) {
        why = "a grid cell names no entry";
        if (!link(Cells[static_cast<s32>(i)])) return false;
    }
    for (s32 i = 0; i < n; ++i) {
        const SeadEntry_Z& e = Entries[i];
        why = "a grid entry link names no entry";
        if (!link(e.Next) || !link(e.Previous) || !link(e.NextOfNode)) return false;
        why = "a grid entry's cell is no cell";
        if (e.Cell < -1 || e.Cell >= static_cast<s32>(nbCells)) return false;
        why = "a free grid entry names a node";
        if (e.Cell == -1 && e.NodeId != 0) return false;
    }
    // Every cell's list: the entries of that cell, linked back and forth, without a loop.
    s32 linked = 0;
    for (u32 cell = 0; cell < nbCells; ++cell) {
        s32 prev = -1;
        for (s32 e = Cells[static_cast<s32>(cell)]; e >= 0; e = Entries[e].Next) {
            why = "a grid cell's list does not hold together";
            if (Entries[e].Cell != static_cast<s32>(cell) || Entries[e].Previous != prev || ++linked > n) return false;
            prev = e;
        }
    }
    why = "grid entries filed in no cell's list";
    s32 used = 0;
    for (s32 i = 0; i < n; ++i) used += Entries[i].Cell >= 0;
    if (used != linked) return false;
    // The free list: free entries only, as many as the free count, ending.
    why = "grid free list does not match the free count";
    if (freeCount < 0 || freeCount > n || !link(freeHead)) return false;
    s32 free = 0;
    for (s32 e = freeHead; e >= 0; e = Entries[e].NextOfNode)
        if (Entries[e].Cell != -1 || ++free > freeCount) return false;
    if (free != freeCount) return false;

    Origin = origin;
    Far = far;
    InvExtent = inv;
    Columns = columns;
    Rows = rows;
    FreeHead = freeHead;
    FreeCount = freeCount;
    return true;
}

void SeadHandle_Z::EndLoad() {
    ++LayoutStamp;
    DropPacked();
    for (s32 i = 0; i < Entries.GetSize(); ++i) {
        SeadEntry_Z& e = Entries[i];
        e.Node = nullptr;
        if (e.NodeId == 0 || !gGlobals.ClassMgr) continue;
        BaseObject_ZHdl h;
        h.SetValue(e.NodeId);
        if (gGlobals.ClassMgr->UpdateLink(h)) e.Node = dynamic_cast<Node_Z*>(h.GetPtr());
    }
}
