// SeadZone_Z: the live-zone count, collecting nodes, growing the rectangle and flushing.
#include "Engine/World/SeadZone_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/SeadHandle_Z.h"
#include "Engine/World/World_Z.h"

s32 SeadZone_Z::SeadZonesCount = 0;
SeadZone_Z* SeadZone_Z::LiveZones[SEAD_ZONES_MAX] = {};

SeadZone_Z::SeadZone_Z(SeadZoneData_Z* buffer, s32 capacity, u32 include, u32 exclude)
    : Include(include), Exclude(exclude), Capacity(buffer && capacity > 0 ? capacity : 0), Buffer(buffer), WritePos(buffer) {
    ++SeadZonesCount;
    for (SeadZone_Z*& slot : LiveZones)
        if (!slot) {
            slot = this;
            return;
        }
    // Every node carries one bit per live zone: a further zone could only share a bit with one of
    // them and release its nodes. It collects nothing, so its queries answer nothing.
    ExceptionFonc_Z("SeadZonesCount<=1", "SeadHandle_Z", __LINE__, "Trop de SeadZones");
    Capacity = 0;
    Refused = 1;
}

SeadZone_Z::~SeadZone_Z() {
    Flush();
    --SeadZonesCount;
    for (SeadZone_Z*& slot : LiveZones)
        if (slot == this) slot = nullptr;
}

void SeadZone_Z::Flush() {
    // (The nodes' flags are asked of the memory a few records ahead: a long list's misses overlap.)
    constexpr s32 kAhead = 8;
    for (s32 i = 0; i < Count; ++i) {
        if (i + kAhead < Count)
            if (Node_Z* n = Buffer[i + kAhead].Node) n->PrefetchFlags();
        if (Node_Z* n = Buffer[i].Node) n->DisableFlag(ZoneFlag | SEAD_ZONE_MARK);
    }
    Count = 0;
    WritePos = Buffer;
}

SeadZoneData_Z* SeadZone_Z::Collect(Node_Z* node) {
    if (Count >= Capacity) return nullptr;
    node->EnableFlag(ZoneFlag);
    ++Count;
    SeadZoneData_Z* d = WritePos++;
    d->ObjectDatas = node->GetObjectDatas();
    d->Node = node;
    d->Object = node->GetObject(true);
    return d;
}

SeadZoneData_Z* SeadZone_Z::AddNode(Node_Z* node) {
    if (!node) return nullptr;
    return Collect(node);
}

void SeadZone_Z::AddExtraObject() {
    if (!World) return;
    Node_Z* node = World->GetExtraNode1();
    if (!node) return;
    if (SeadZoneData_Z* d = Collect(node)) d->InZone = 1;
}

void SeadZone_Z::SetZone(const Vec2f& min, const Vec2f& max) {
#ifndef NDEBUG
    // Two live zones on one flag would each release the other's nodes at its flush.
    for (const SeadZone_Z* other : LiveZones)
        if (other && other != this && !Refused && other->ZoneFlag == ZoneFlag)
            ExceptionFonc_Z("ZoneFlag!=Other.ZoneFlag", "SeadHandle_Z", __LINE__, "SeadZone flag already used by a live zone");
#endif
    Min = min;
    Max = max;
    Valid = 1;
    AddExtraObject();
}

void SeadZone_Z::ValidZone(SeadHandle_Z& grid, const Vec2f& min, const Vec2f& max) {
    if (!Valid) {
        SetZone(min, max);
        grid.SetZone(*this, Include, Exclude);
        return;
    }
    bool grew = false;
    if (min.x < Min.x) Min.x = min.x, grew = true;
    if (min.y < Min.y) Min.y = min.y, grew = true;
    if (max.x > Max.x) Max.x = max.x, grew = true;
    if (max.y > Max.y) Max.y = max.y, grew = true;
    if (grew) grid.SetZone(*this, Include, Exclude);
}

void SeadZone_Z::ValidSegment(SeadHandle_Z& grid, const Segment_Z& seg) {
    const f32 ex = seg.Origin.x + seg.Direction.x * seg.Length, ez = seg.Origin.z + seg.Direction.z * seg.Length;
    Vec2f lo(seg.Origin.x, seg.Origin.z), hi(ex, ez);
    if (seg.Direction.x < 0.0f) lo.x = ex, hi.x = seg.Origin.x;
    if (seg.Direction.z < 0.0f) lo.y = ez, hi.y = seg.Origin.z;
    if (!Valid) {
        SetZone(lo, hi);
    } else {
        if (lo.x < Min.x) Min.x = lo.x;
        if (lo.y < Min.y) Min.y = lo.y;
        if (hi.x > Max.x) Max.x = hi.x;
        if (hi.y > Max.y) Max.y = hi.y;
    }
    grid.SetZone(*this, Include, Exclude);
}
