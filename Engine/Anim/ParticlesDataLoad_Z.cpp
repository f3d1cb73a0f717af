// ParticlesData_Z: reading the instance's data block.
#include "Engine/Anim/ParticlesData_Z.h"

#include "Engine/Core/ReadCursor_Z.h"

// Reads the bounding sphere, fade distances, record capacities and planes in stored order. Both
// counts are checked against the bytes left before any array is sized, and a bad one fails the
// cursor.
void ParticlesData_Z::Load(ReadCursor_Z& c) {
    ObjectDatas_Z::Load(c);
    Sphere_Z sphere;
    sphere.Center.x = c.ReadF32();
    sphere.Center.y = c.ReadF32();
    sphere.Center.z = c.ReadF32();
    sphere.Radius = c.ReadF32();
    const f32 farFade = c.ReadF32();
    const f32 nearFade = c.ReadF32();
    const u32 n = c.ReadU32();
    // Each capacity takes 2 bytes: with 10 bytes left, 5 records pass and 6 fail.
    if (c.Failed() || n > c.Remaining() / 2 || !ResizeEles(s32(n))) {
        c.Fail();
        return;
    }
    BSphere = sphere;
    FarFade = farFade;
    NearFade = nearFade;
    // The records keep their handles until a reset.
    for (s32 i = 0; i < s32(n); ++i) DataEles[i].MaxQuantity = c.ReadS16();
    const u32 m = c.ReadU32();
    if (c.Failed() || m > c.Remaining() / 12 || !Planes.SetSize(s32(m), false)) {
        c.Fail();
        return;
    }
    for (s32 i = 0; i < s32(m); ++i) {
        Planes[i].x = c.ReadF32();
        Planes[i].y = c.ReadF32();
        Planes[i].z = c.ReadF32();
    }
}
