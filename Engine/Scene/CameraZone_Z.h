// CameraZone_Z: the spline zones that place the level camera by where the followed character
// stands. Each zone has one to four camera records; each record belongs to one edge of the zone
// and says how the camera stands while the character is near that edge. GetCameraZoneData finds
// the zone holding a position and copies its records; GetCameraZoneInterpol blends them into one
// placement, weighting each by how near the position is to the record's edge. The world asks its
// camera-zone objects from the last to the first (World_Z::GetCameraZone).
//
// Data block: the SplineZone_Z block, then, big-endian: u32 N, N camera records of 68 bytes; u32 Z,
// Z zone entries (u16 record count, u16 first index); u32 K, K u16 record indices. Records are
// decoded field by field. Counts past the block, a record whose edge or anchor point lies past the
// zone's edges or points, an index past the records and an entry (of 1 to 4 records) whose range
// runs past the indices are reported and fail the cursor: the resource is not loaded.
// Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/SplineZone_Z.h"

DECLARE_HDL_Z(CameraZone_Z, SplineZone_ZHdl);

// Camera record flags.
constexpr u16 CAMZONE_FOCUS = 0x0002;
constexpr u16 CAMZONE_POINT = 0x0004;
constexpr u16 CAMZONE_POINT_OFF = 0x4000;  // point mode switched off by a trigger
constexpr u16 CAMZONE_FOCUS_OFF = 0x8000;  // focus mode switched off by a trigger
// The field of view a placement adds to the records' (5 degrees).
constexpr f32 CAMZONE_FOV_EXTRA = 0.0872665f;
// The most records a zone blends.
constexpr s32 CAMZONE_MAX_RECORDS = 4;

struct CameraZoneRecord_Z {
    static constexpr u32 Bytes = 68;
    f32 Yaw;       // edge mode: turn of the camera direction about the vertical axis
    f32 Fov;       // radians
    f32 Height;    // focus and edge modes: height above the look-at point
    f32 Distance;  // focus and edge modes: horizontal distance from the followed position
    f32 Word16;
    f32 Far;
    f32 Extra;
    f32 ExtraVec[4];
    u16 Flags;
    u16 Edge;   // the zone edge (index in the edges) the record belongs to
    u16 Point;  // the anchor point P (index in the points)
    u16 Word50;
    f32 EdgeLength;
    Vec3f EdgeDir;  // unit, from the edge's first point to its second
};

struct CameraZoneEntry_Z {
    u16 Count;
    u16 First;
};

// The result of a zone query.
struct CameraZoneData_Z {
    s32 Zone = -1;
    CameraZone_ZHdl Handle;
    s32 Count = 0;
    s32 Indices[CAMZONE_MAX_RECORDS] = {0, 0, 0, 0};
    CameraZoneRecord_Z Records[CAMZONE_MAX_RECORDS];
};

// The blended placement.
struct CameraZoneInterpolData_Z {
    u8 Interpolated = 0;
    Vec3f Target;
    Vec3f Position;
    f32 Fov;
    f32 Far;
    f32 Extra;
    f32 ExtraVec[4];
    f32 Height;
    f32 Distance;
};

class CameraZone_Z : public SplineZone_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraZone_Z; }
    CameraZone_Z();

    void Load(ReadCursor_Z& cursor) override;
    void Clean() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // Clears the trigger bits 0x4000 and 0x8000 of every record.
    void Reset() override;

    // 1 with data filled when pos lies in a zone with 1 to 4 records, else 0. With 1 or 2 spline
    // zones the zone is 0 wherever pos lies.
    s32 GetCameraZoneData(const Vec3f& pos, CameraZoneData_Z& data);
    // pos is the followed position, look the point to look at; 1 when out was filled. With more
    // than 2 spline zones the records are blended, otherwise the fixed-camera rule is used.
    s32 GetCameraZoneInterpol(const Vec3f& pos, const Vec3f& look, const CameraZoneData_Z& data,
                              CameraZoneInterpolData_Z& out);
    s32 Interpol(const Vec3f& pos, const Vec3f& look, const CameraZoneData_Z& data, CameraZoneInterpolData_Z& out);
    s32 NoInterpol(const Vec3f& pos, const CameraZoneData_Z& data, CameraZoneInterpolData_Z& out);
    // The blend weights of data's records for pos (the first data.Count entries of weights).
    void GetWeights(const Vec3f& pos, const CameraZoneData_Z& data, f32* weights) const;

    // A record's flags (0 for a record that does not exist); ORs bits into them.
    u16 GetTriggerFlag(s32 record) const;
    void EnableTriggerFlag(s32 record, u16 bits);

    s32 GetNbRecords() const { return Records.GetSize(); }
    const CameraZoneRecord_Z& GetRecord(s32 i) const { return Records[i]; }

protected:
    bool LoadCameras(ReadCursor_Z& cursor);
    // Whether a record's edge and anchor point exist in this object.
    bool RecordFits(const CameraZoneRecord_Z& r) const;

    DynArray_Z<CameraZoneRecord_Z, 32, 0, 0, 4> Records;
    DynArray_Z<CameraZoneEntry_Z, 32, 0, 0, 4> Entries;
    DynArray_Z<u16, 32, 0, 0, 4> Indices;
};
