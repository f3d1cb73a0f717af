// World_Z: the camera-zone queries of the level camera and of the camera-zone capture.
#include "Engine/World/World_Z.h"

s32 World_Z::GetCameraZone(const Vec3f& pos, CameraZoneData_Z& data, s32 cameraId) {
    for (s32 i = CameraZones.GetSize() - 1; i >= 0; --i) {
        if (cameraId >= 0 && i != cameraId) continue;
        CameraZone_Z* zone = CameraZones[i];
        if (zone && zone->GetCameraZoneData(pos, data)) {
            data.Handle = CameraZones[i];
            return 1;
        }
    }
    return 0;
}

CameraZone_ZHdl World_Z::GetCameraZoneSphere(Sphere_Z& sphere) {
    const s32 n = CameraZones.GetSize();
    if (n == 0) return CameraZone_ZHdl();
    if (const CameraZone_Z* zone = CameraZones[n - 1]) sphere = zone->GetBSphere();
    return CameraZones[n - 1];
}
