// libFuzzer target of the zone occluder: the input is read as an occluder's data block (the zone
// block, the node zone-list table, the trailing block); an occluder that loads is asked passes with
// a few fans, the outline queries, the node zone lists and sound paths. Built and run by
// scripts/fuzz, with seeds written by OccluderSeeds.cpp.
#include <cstdint>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Platform/OS/OSHost.h"

namespace {
void Setup() {
    MemHostUseHostAllocator(true);
    OSHostSetQuietReport(true);
    MathInitTables();
    gData.ClassMgr = new ClassManager_Z;
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
    c.RegisterClass("SplineZone_Z", "Object_Z", SplineZone_Z::NewObject);
    c.RegisterClass("Occluder_Z", "SplineZone_Z", Occluder_Z::NewObject);
}

OccludedFrustum_Z Fan(float x, float z, float dx, float dz, float w) {
    const Vec2f apex(x, z), d(dx, dz), side(dz, -dx);
    const Vec2f pts[3] = {apex, apex + d * 50.0f - side * w, apex + d * 50.0f + side * w};
    OccludedFrustum_Z f;
    Occluder_Z::MakeFan(f, Vec3f(x, 1, z), Vec3f(x + dx, 1, z + dz), pts, 3);
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Occluder_Z"), Name_Z("FUZZ"));
    Occluder_Z* o = static_cast<Occluder_Z*>(h.GetPtr());
    ReadCursor_Z cursor(data, size);
    o->Load(cursor);
    BitArray_Z zones(o->GetNbZones() + 2);
    const float spots[][4] = {{5, 1, 0, 1}, {5, 5, 1, 0}, {0, 0, 0.7f, 0.7f}, {15, 15, -1, 0}};
    for (const auto& s : spots) {
        const OccludedFrustum_Z fan = Fan(s[0], s[1], s[2], s[3], 40.0f);
        s32 zone;
        OccludedFrustum_Z out;
        if (o->GetZone(Vec3f(s[0], 1, s[1]), zone)) o->Occlusion(out, zones, fan, zone, Vec3f(s[2], 0.2f, s[3]));
        for (s32 z = 0; z < o->GetNbZones() && z < 64; ++z) o->IsZoneInFrustrum(out, z);
        Occluder_Z::IsOccludedRect(out, Vec2f(s[0] - 2, s[1] + 3), Vec2f(s[0] + 2, s[1] + 8));
        Occluder_Z::IsOccludedSphere(out, Sphere_Z(Vec3f(s[0] + 3, 0, s[1] + 9), 2));
        Track_Z t;
        t.Distance = 10;
        t.OuterDistance = 100;
        s32 lz = zone;
        o->OccludeTrack(Vec3f(s[0], 1, s[1]), Vec3f(s[1], 1, s[0]), lz, t, 0);
    }
    for (u32 i = 0; i < 12; ++i) o->IsZoneListOccluded(i, zones);
    gData.ClassMgr->DeleteHandle(h);
    return 0;
}
