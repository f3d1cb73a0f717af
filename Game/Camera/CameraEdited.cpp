// CameraMove_G: what the level's camera zones want at a position: a far clip, a camera position,
// a pitch, and a point to turn toward with a weight.
//
// A record whose trigger flags carry 2 names a point of its zone (its anchor point) and a weight
// in hundredths (the record's word at offset 16, which the engine's zone camera does not read); a
// record carrying 4 fixes the camera position. The blended angle is the blend's extra value, in
// degrees.
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"

using namespace CameraMath;

namespace {
constexpr u16 TRIGGER_AIM_POINT = 2;
constexpr u16 TRIGGER_FIXED_POSITION = 4;

// The covering zone at pos; null when none.
CameraZone_Z* FindZone(World_Z* world, const Vec3f& pos, CameraZoneData_Z& data) {
    if (!world || !world->GetCameraZone(pos, data, -1)) return nullptr;
    return data.Handle;
}

// The zone's data and its blend for pos (with a zero direction).
bool Blend(CameraZone_Z* zone, const Vec3f& pos, CameraZoneData_Z& data, CameraZoneInterpolData_Z& out) {
    const Vec3f none(0.0f, 0.0f, 0.0f);
    if (!zone->GetCameraZoneData(pos, data)) return false;
    return zone->GetCameraZoneInterpol(pos, none, data, out) != 0;
}
}  // namespace

bool CameraMove_G::CAM_EditedCamera(const Vec3f& pos, Vec3f& zonePos, f32& far, f32& pitch, Vec3f& aimPoint,
                                    f32& aimWeight) {
    pitch = 0.0f;
    aimPoint = Vec3f(0.0f, 0.0f, 0.0f);
    CameraZoneData_Z data;
    CameraZone_Z* zone = FindZone(GetWorld(), pos, data);
    if (!zone) return false;
    const DynArray_Z<Vec3f, 32, 0, 0, 32>& points = zone->GetPoints();
    for (s32 k = 0; k < data.Count && k < CAMZONE_MAX_RECORDS; ++k) {
        const s32 r = data.Indices[k];
        if (!(zone->GetTriggerFlag(r) & TRIGGER_AIM_POINT) || r < 0 || r >= zone->GetNbRecords()) continue;
        const CameraZoneRecord_Z& rec = zone->GetRecord(r);
        if (rec.Point < points.GetSize()) aimPoint = points[rec.Point];
        aimWeight = rec.Word16 / 100.0f;
    }
    CameraZoneInterpolData_Z blend;
    if (!Blend(zone, pos, data, blend)) return false;
    const f32 angle = blend.Extra;
    if (angle > 45.0f && angle < 135.0f) pitch = (angle - 90.0f) * kPi / 180.0f;
    far = blend.Far;
    zonePos = blend.Position;
    return true;
}

bool CameraMove_G::CAM_EditedCameraFar(const Vec3f& pos, f32& far) {
    CameraZoneData_Z data;
    CameraZone_Z* zone = FindZone(GetWorld(), pos, data);
    CameraZoneInterpolData_Z blend;
    if (!zone || !Blend(zone, pos, data, blend)) return false;
    far = blend.Far;
    return true;
}

bool CameraMove_G::CAM_EditedCameraPos(const Vec3f& pos, Vec3f& zonePos) {
    CameraZoneData_Z data;
    CameraZone_Z* zone = FindZone(GetWorld(), pos, data);
    if (!zone) return false;
    bool fixed = false;
    for (s32 k = 0; k < data.Count && k < CAMZONE_MAX_RECORDS; ++k)
        if (zone->GetTriggerFlag(data.Indices[k]) & TRIGGER_FIXED_POSITION) fixed = true;
    CameraZoneInterpolData_Z blend;
    if (!fixed || !Blend(zone, pos, data, blend)) return false;
    zonePos = blend.Position;
    return true;
}
