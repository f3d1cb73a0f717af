// SplineZone_Z: construction, the zone block with its checks, and emptying.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/RecordArray_Z.h"
#include "Engine/Scene/SplineZone_Z.h"

// Reads the zone block in stages and checks each index against the array it points into, because
// the zone queries index these arrays unchecked. A check waits until its target has been read:
// zones come before the edge lists they use, and grid cells before the zone index list. A refusal
// at any stage leaves LoadZones by one exit that reports it, fails the cursor and empties what was
// read so far.
SplineZone_Z::SplineZone_Z() { Type = OBJ_SPLINEZONE; }

// With NX and NZ at zero, IsRef finds every point outside the grid and does not touch the freed
// cells.
void SplineZoneSead_Z::Free() {
    Cells.Flush();
    Index.Flush();
    Spare24 = 0;
    NX = NZ = 0;
}

void SplineZone_Z::EmptyZones() {
    Points.Empty();
    Edges.Empty();
    Zones.Empty();
    Grid.Free();
    EdgeLists.Empty();
    Links.Empty();
}

void SplineZone_Z::Clean() {
    Object_Z::Clean();
    EmptyZones();
}

// The result of LoadZones is not needed here: a refused block has already failed the cursor.
void SplineZone_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    LoadZones(cursor);
}

bool SplineZone_Z::LoadZones(ReadCursor_Z& cursor) {
    RecordRefusal_Z refuse;
    // As a lambda, each check can leave with a single return and share the clean-up below.
    auto read = [&]() -> bool {
        cursor.ReadBytes(Spare, sizeof Spare);
        if (!ReadRecordCount_Z(cursor, 12, Points)) return refuse("points run past the block");
        for (s32 i = 0; i < Points.GetSize(); ++i) Points[i] = ReadRecordVec3_Z(cursor);
        const u32 nbPoints = u32(Points.GetSize());

        if (!ReadRecordCount_Z(cursor, 4, Edges)) return refuse("edges run past the block");
        for (s32 i = 0; i < Edges.GetSize(); ++i) {
            CornerSpline& e = Edges[i];
            e.A = cursor.ReadU16();
            e.B = cursor.ReadU16();
            if (e.A >= nbPoints || e.B >= nbPoints) return refuse("an edge names a point past the points");
        }

        if (!ReadRecordCount_Z(cursor, 16, Zones)) return refuse("zones run past the block");
        for (s32 i = 0; i < Zones.GetSize(); ++i) {
            SplineZone& z = Zones[i];
            z.Top = cursor.ReadF32();
            z.NbEdges = cursor.ReadS16();
            z.FirstEdge = cursor.ReadU16();
            z.Word8 = cursor.ReadU16();
            z.Direction = cursor.ReadU16();
            z.Word12 = cursor.ReadU16();
            z.State = cursor.ReadU16();
            // A negative count has to go before the range check further down: as u32, -1 plus a
            // first entry of 1 wraps to 0 and would pass. Zero edges are allowed, and IsInZone
            // answers false for them.
            if (z.NbEdges < 0 || z.NbEdges > SPLINEZONE_MAX_EDGES) return refuse("a zone has more than 16 edges");
        }

        if (!ReadRecordCount_Z(cursor, 2, EdgeLists)) return refuse("edge lists run past the block");
        const u32 nbEdges = u32(Edges.GetSize());
        for (s32 i = 0; i < EdgeLists.GetSize(); ++i)
            if ((EdgeLists[i] = cursor.ReadU16()) >= nbEdges) return refuse("an edge list names an edge past the edges");
        // The sum is made in 32 bits, so 65535 + 16 does not wrap. With 10 entries, a zone
        // starting at 6 may have 4 edges but not 5.
        for (s32 i = 0; i < Zones.GetSize(); ++i)
            if (u32(Zones[i].FirstEdge) + u32(Zones[i].NbEdges) > u32(EdgeLists.GetSize()))
                return refuse("a zone's edges run past the edge lists");

        if (!ReadRecordCount_Z(cursor, 12, Links)) return refuse("links run past the block");
        for (s32 i = 0; i < Links.GetSize(); ++i) cursor.ReadBytes(Links[i].Bytes, sizeof Links[i].Bytes);

        Grid.OriginX = cursor.ReadF32();
        Grid.OriginZ = cursor.ReadF32();
        Grid.Spare8[0] = cursor.ReadU32();
        Grid.Spare8[1] = cursor.ReadU32();
        Grid.InvWidth = cursor.ReadF32();
        Grid.InvDepth = cursor.ReadF32();
        Grid.Spare24 = cursor.ReadU32();
        const s32 nx = cursor.ReadS32(), nz = cursor.ReadS32();
        if (cursor.Failed()) return refuse("the grid header is cut");
        if (nx < 0 || nz < 0) return refuse("negative grid size");
        // The product needs 64 bits: 65536 by 65536 would wrap to 0 in 32 and pass the size check.
        // A cell takes 4 bytes in the block.
        const u64 nbCells = u64(nx) * u64(nz);
        if (nbCells * 4u > cursor.Remaining() || nbCells > DynArrayDetail_Z::MAX_COUNT) {
            cursor.Fail();
            return refuse("the grid's cells run past the block");
        }
        if (!Grid.Cells.SetSize(s32(nbCells), false)) {
            cursor.Fail();
            return refuse("no room for the grid's cells");
        }
        // Set once the cells exist, so that NX * NZ matches their number. IsRef depends on it: in
        // a 3 by 2 grid, column 2 of row 1 is cell 1 * 3 + 2 = 5, the last.
        Grid.NX = nx;
        Grid.NZ = nz;
        for (s32 i = 0; i < Grid.Cells.GetSize(); ++i) {
            Grid.Cells[i].Count = cursor.ReadS16();
            Grid.Cells[i].First = cursor.ReadU16();
        }
        if (!ReadRecordCount_Z(cursor, 2, Grid.Index)) return refuse("the zone index list runs past the block");
        const u32 nbZones = u32(Zones.GetSize());
        for (s32 i = 0; i < Grid.Index.GetSize(); ++i)
            if ((Grid.Index[i] = cursor.ReadU16()) >= nbZones) return refuse("a cell names a zone past the zones");
        // An empty cell may start right at the end of the index list, since IsRef returns before
        // using First when Count is zero.
        for (s32 i = 0; i < Grid.Cells.GetSize(); ++i) {
            const SplineZoneVoxel_Z& c = Grid.Cells[i];
            if (c.Count < 0 || u32(c.First) + u32(c.Count) > u32(Grid.Index.GetSize()))
                return refuse("a cell's zones run past the zone index list");
        }
        // The loops above do not test their reads one by one, so a block that ran short in one of
        // them is caught here.
        return !cursor.Failed() || refuse("the zone block is cut");
    };
    if (read()) return true;
    ExceptionFonc_Z("SplineZone_Z zone block", __FILE__, __LINE__, refuse.Why);
    cursor.Fail();
    EmptyZones();
    return false;
}
