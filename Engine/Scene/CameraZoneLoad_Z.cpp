// CameraZone_Z: construction, the camera block after the zone block with its checks, emptying and
// the trigger bits.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/CameraZone_Z.h"
#include "Engine/Scene/RecordArray_Z.h"

// Reads a zone object's camera data and keeps its trigger flags. Load takes the zones first,
// because the camera records refer to their edges and points, then the records, the per-zone
// entries and the index list that joins entries to records. A block that fails any check leaves
// the object empty and the cursor failed. After loading, only the trigger bits of the records
// change here.
CameraZone_Z::CameraZone_Z() { Type = OBJ_CAMERAZONE; }

void CameraZone_Z::Clean() {
    SplineZone_Z::Clean();
    Records.Empty();
    Entries.Empty();
    Indices.Empty();
}

void CameraZone_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    // Emptied before the zones are read, so a failed zone read cannot leave old cameras beside new
    // zones.
    Records.Empty();
    Entries.Empty();
    Indices.Empty();
    if (LoadZones(cursor)) LoadCameras(cursor);
}

bool CameraZone_Z::RecordFits(const CameraZoneRecord_Z& r) const {
    // Point and Edge index the zone arrays directly during the blend, so the limits are strict:
    // with 5 points, 4 is the last valid Point.
    return r.Edge < u32(Edges.GetSize()) && r.Point < u32(Points.GetSize());
}

bool CameraZone_Z::LoadCameras(ReadCursor_Z& cursor) {
    RecordRefusal_Z refuse;
    // Every check returns through this lambda, which gives all refusals the single clean-up below.
    auto read = [&]() -> bool {
        if (!ReadRecordCount_Z(cursor, CameraZoneRecord_Z::Bytes, Records)) return refuse("camera records run past the block");
        for (s32 i = 0; i < Records.GetSize(); ++i) {
            CameraZoneRecord_Z& r = Records[i];
            r.Yaw = cursor.ReadF32();
            r.Fov = cursor.ReadF32();
            r.Height = cursor.ReadF32();
            r.Distance = cursor.ReadF32();
            r.Word16 = cursor.ReadF32();
            r.Far = cursor.ReadF32();
            r.Extra = cursor.ReadF32();
            for (f32& v : r.ExtraVec) v = cursor.ReadF32();
            r.Flags = cursor.ReadU16();
            r.Edge = cursor.ReadU16();
            r.Point = cursor.ReadU16();
            r.Word50 = cursor.ReadU16();
            r.EdgeLength = cursor.ReadF32();
            r.EdgeDir = ReadRecordVec3_Z(cursor);
            if (!RecordFits(r)) return refuse("a camera record names an edge or a point past the zone's");
        }
        if (!ReadRecordCount_Z(cursor, 4, Entries)) return refuse("zone entries run past the block");
        for (s32 i = 0; i < Entries.GetSize(); ++i) {
            Entries[i].Count = cursor.ReadU16();
            Entries[i].First = cursor.ReadU16();
        }
        if (!ReadRecordCount_Z(cursor, 2, Indices)) return refuse("record indices run past the block");
        const u32 nbRecords = u32(Records.GetSize());
        for (s32 i = 0; i < Indices.GetSize(); ++i)
            if ((Indices[i] = cursor.ReadU16()) >= nbRecords) return refuse("an index names a record past the records");
        // Entries outside 1..4 records are never read; the others must lie inside the indices.
        for (s32 i = 0; i < Entries.GetSize(); ++i) {
            const CameraZoneEntry_Z& e = Entries[i];
            // The sum is made in 32 bits, so First 65534 with Count 4 gives 65538 and is refused
            // instead of wrapping to 2.
            if (e.Count >= 1 && e.Count <= CAMZONE_MAX_RECORDS && u32(e.First) + e.Count > u32(Indices.GetSize()))
                return refuse("a zone entry's records run past the indices");
        }
        return !cursor.Failed() || refuse("the camera block is cut");
    };
    if (read()) return true;
    ExceptionFonc_Z("CameraZone_Z camera block", __FILE__, __LINE__, refuse.Why);
    // Load returns nothing, so the failed cursor is how its caller can learn of the refusal.
    cursor.Fail();
    Records.Empty();
    Entries.Empty();
    Indices.Empty();
    // The zones go too; otherwise a position could still find a zone that has no cameras.
    EmptyZones();
    return false;
}

u16 CameraZone_Z::GetTriggerFlag(s32 record) const {
    return record >= 0 && record < Records.GetSize() ? Records[record].Flags : 0;
}

void CameraZone_Z::EnableTriggerFlag(s32 record, u16 bits) {
    // Bits are added to those already set, so switching off the point now and the focus later
    // leaves both off.
    if (record >= 0 && record < Records.GetSize()) Records[record].Flags |= bits;
}

void CameraZone_Z::Reset() {
    // Clears just the two switch-off bits; the flags that choose a record's point or focus mode
    // stay as loaded.
    for (s32 i = 0; i < Records.GetSize(); ++i) Records[i].Flags &= u16(~(CAMZONE_POINT_OFF | CAMZONE_FOCUS_OFF));
}
