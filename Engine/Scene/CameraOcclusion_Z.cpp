// Camera_Z: this frame's zone occlusion, its hand-over to the draw context, the 2D footprint.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/Occluder_Z.h"

// Works out what the zone occluder hides from this camera and keeps the result for the draw
// context. DoOcclusion or NoOcclusion sets Occluder, Occluded and VisibleZones for the frame, and
// GetOccluded then passes them on, so it has to be called after one of them. The remaining methods
// flatten the view volume to an XZ outline and copy a whole view between cameras.
void Camera_Z::DoOcclusion(const Occluder_ZHdl& occluder) {
    Occluder_Z* occ = occluder;
    const s32 zones = occ ? occ->GetNbZones() : 0;
    VisibleZones.SetSize((zones > 0 ? zones : 0) + 2);
    Occluder = Occluder_ZHdl();
    Occluded.Clipped = 0;
    // Occluder and Clipped are reset above this test, so with the flag clear nothing from an
    // earlier frame is handed on.
    if (!(gGlobals.DebugFlags & DEBUG_OCCLUSION)) return;
    const f32 distance = occ ? occ->Occlusion(Camera_ZHdl(GetHandle()), Occluded, VisibleZones) : -1.0f;
    VisibleZones.SetBit(1);
    if (Occluded.Count < 0 || Occluded.Count > OccludedFrustum_Z::MaxEdges) {
        // The arrays are fixed: an outline beyond them is cut at their capacity.
        ExceptionFonc_Z("NbPts<=96", __FILE__, __LINE__, "Occluded outline beyond its capacity", u32(Occluded.Count));
        Occluded.Count = Occluded.GetBoundedCount();
        Occluded.Points[Occluded.Count] = Occluded.Points[0];
    }
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (!(distance > 0.0f)) return;
    // The far distance is only ever pulled in. An occluder farther than Far leaves the planes
    // alone but is still recorded below.
    if (distance <= Frustrum.Far) SetOccludedFarClip(distance);
    const s32 n = Occluded.Count;
    if (n > 0) {
        // Bounding box of the outline: points (1, 5), (4, 2) and (3, 7) give lo (1, 2) and hi (4,
        // 7).
        Vec2f lo = Occluded.Points[0], hi = Occluded.Points[0];
        for (s32 i = 1; i < n; ++i) {
            const Vec2f& p = Occluded.Points[i];
            lo.x = Min(lo.x, p.x);
            lo.y = Min(lo.y, p.y);
            hi.x = Max(hi.x, p.x);
            hi.y = Max(hi.y, p.y);
        }
        Frustrum.XZMin = lo;
        Frustrum.XZMax = hi;
    }
    Occluder = occluder;
}

void Camera_Z::NoOcclusion() {
    Occluder = Occluder_ZHdl();
    Occluded.Clipped = 0;
    VisibleZones.ClearAllBits();
    if (VisibleZones.GetSize() < 2) VisibleZones.SetSize(2);
    VisibleZones.SetBit(1);
}

void Camera_Z::GetOccluded(DrawInfo_Z& info) {
    Occluder_Z* occ = Occluder;
    info.Occluded = Occluded.Clipped;
    info.Occluder = occ;
    // Points into this camera, so the next DoOcclusion or NoOcclusion changes what the draw
    // context sees. Null means there is no occluder.
    info.ZoneBits = occ ? &VisibleZones : nullptr;
}

void Camera_Z::GetFrustrum2D(Frustrum2D_Z& out) const {
    out.Points[0] = Vec2f(Position.x, Position.z);
    const Vec3f* far = Frustrum.Corners + 4;
    auto xz = [far](s32 i) { return Vec2f(far[i].x, far[i].z); };
    const f32 dy = Target.y - Position.y;
    // In a level view the upper and lower far corners fall on the same XZ points, so a triangle is
    // enough. Otherwise all four count, and their order depends on whether the camera looks up or
    // down.
    if (dy > -1e-6f && dy < 1e-6f) {
        out.Count = 3;
        out.Points[1] = xz(2);
        out.Points[2] = xz(1);
    } else if (dy > 0.0f) {
        out.Count = 5;
        out.Points[1] = xz(3);
        out.Points[2] = xz(2);
        out.Points[3] = xz(1);
        out.Points[4] = xz(0);
    } else {
        out.Count = 5;
        out.Points[1] = xz(2);
        out.Points[2] = xz(3);
        out.Points[3] = xz(0);
        out.Points[4] = xz(1);
    }
    // The first point is repeated after the last to close the outline, so Points needs room for
    // Count + 1, six at most.
    out.Points[out.Count] = out.Points[0];
}

void Camera_Z::CopyView(const Camera_Z& from) {
    if (&from == this) return;
    Frustrum = from.Frustrum;
    Roll = from.Roll;
    FovEdition = from.FovEdition;
    CameraMatrix = from.CameraMatrix;
    // Both matrices are copied because UpdateInverseWorldMatrix writes the one picked by the low
    // bit of the current matrix frame.
    InvMatrix[0] = from.InvMatrix[0];
    InvMatrix[1] = from.InvMatrix[1];
    Fov = from.Fov;
    Target = from.Target;
    Position = from.Position;
    Dir = from.Dir;
    Occluder = from.Occluder;
    VisibleZones = from.VisibleZones;
    Occluded = from.Occluded;
    Occluded.Clipped = from.Occluded.Clipped;
}
