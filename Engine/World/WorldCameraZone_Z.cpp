// World_Z: the camera-zone queries of the level camera and of the camera-zone capture.
#include "Engine/World/World_Z.h"

// Finds the camera zone that applies to a point or a node. Zones are asked from the last entry to
// the first, so where two accept the same point the later one wins. A negative index asks them
// all, while an index from 0 up asks that zone alone.
bool World_Z::GetCameraZone(const Vec3f& pos, CameraZoneData_Z& data, s32 index) {
    const s32 n = CameraZones.GetSize();
    if (index >= n) return false;
    for (s32 i = n - 1; i >= 0; --i) {
        if (index >= 0 && i != index) continue;
        CameraZone_Z* zone = CameraZones[i];
        if (zone && zone->GetCameraZoneData(pos, data)) {
            data.Handle = CameraZones[i];
            return true;
        }
    }
    return false;
}

CameraZone_ZHdl World_Z::GetCameraZoneSphere(Sphere_Z& out) {
    const s32 n = CameraZones.GetSize();
    if (n == 0) return CameraZone_ZHdl();
    // With a null last entry, out keeps its old contents although the handle is still returned.
    if (const CameraZone_Z* zone = CameraZones[n - 1]) out = zone->GetBSphere();
    return CameraZones[n - 1];
}

bool World_Z::GetCameraFromNode(const Node_ZHdl& node, const Vec3f& offset, CameraZoneInterpolData_Z& out) {
    const Node_Z* n = node;
    if (!n) return false;
    const Vec3f p = n->GetWorldTranslation();
    CameraZoneData_Z data;
    for (s32 i = CameraZones.GetSize() - 1; i >= 0; --i) {
        CameraZone_Z* zone = CameraZones[i];
        // The first zone that accepts the node's position settles the answer: if its interpolation
        // gives 0 the result is false, and earlier zones are not tried.
        if (zone && zone->GetCameraZoneData(p, data)) return zone->GetCameraZoneInterpol(p, p + offset, data, out) != 0;
    }
    return false;
}
