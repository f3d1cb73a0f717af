// Particles_Z: reading the object's data block and its element records.
#include "Engine/Anim/Particles_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"

namespace {
// The fewest bytes an element record takes: the fixed part, seven empty keyframers (flag word and
// count), the material animation's id.
constexpr u32 kMinElementBytes = ParticlesEle_Z::FixedSize + 7 * 6 + 4;
constexpr u32 kPlaneBytes = 64;
}  // namespace

void ParticlesEle_Z::Load(ReadCursor_Z& c) {
    MaxQuantity = c.ReadS16();
    EmitRate = c.ReadS16();
    c.ReadU32();  // (reserved)
    Speed = c.ReadF32();
    RotSpeed = c.ReadF32();
    Shape.x = c.ReadF32();
    Shape.y = c.ReadF32();
    Shape.z = c.ReadF32();
    Shape.w = c.ReadF32();
    EmitRange = c.ReadF32();
    Life = c.ReadF32();
    SizeX = c.ReadF32();
    SizeY = c.ReadF32();
    WobbleAmplitude = c.ReadF32();
    WobblePeriod = c.ReadF32();
    Variation = c.ReadF32();
    Gravity = c.ReadF32();
    Reflex0 = c.ReadF32();
    Reflex1 = c.ReadF32();
    Flag = c.ReadU32();
    // The file keeps the gravity curve last, after the colours.
    EmitLifeSpeed.Load(c);
    EmitCurve.Load(c);
    PartSxRVA.Load(c);
    PartSy.Load(c);
    EmitColor.Load(c);
    PartColor.Load(c);
    PartGravity.Load(c);
    ClassManager_Z::LoadLink(MaterialAnim, c);
}

void Particles_Z::Load(ReadCursor_Z& c) {
    Object_Z::Load(c);
    const u32 n = c.ReadU32();
    if (c.Failed() || n > c.Remaining() / kMinElementBytes || !Elements.SetSize(s32(n), false)) {
        c.Fail();
        Clean();
        return;
    }
    for (s32 i = 0; i < s32(n) && !c.Failed(); ++i) Elements[i].Load(c);
    const u32 m = c.ReadU32();
    if (c.Failed() || m > c.Remaining() / kPlaneBytes || !PlaneMatrices.SetSize(s32(m), false)) {
        c.Fail();
        Clean();
        return;
    }
    for (s32 i = 0; i < s32(m); ++i)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) PlaneMatrices[i].m[r][k] = c.ReadF32();
    TrailingFloat = c.ReadF32();
    if (c.Failed()) Clean();
}
