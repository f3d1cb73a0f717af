// SeadZone_Z: the caller's side of a grid query: a rectangle over the XZ plane that only grows,
// include and exclude node flags, and a caller's buffer (SeadZoneData_Z records) that collects each
// node once. A collected node carries the zone's flag (2 unless SetSeadFlag changes it) until the
// zone is flushed, which is how a gathering over the same cells again skips it. The zone's world's
// extra object 1 is always its first entry.
//
// Lives on its caller's stack for one piece of work: constructed, grown by ValidZone/ValidSegment
// one or more times, read by the queries, destroyed (which flushes). SeadZonesCount counts the zones
// alive: more than two at once is reported ("Trop de SeadZones") and the further zone is refused (it
// collects nothing, so its queries answer nothing); zones alive at the same time must use different
// zone flags (debug builds report a zone gathering on a flag a live zone holds). Main thread only.
#pragma once

#include "Engine/Core/Segment_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"

class Node_Z;
class Object_Z;
class ObjectDatas_Z;
class SeadHandle_Z;
class World_Z;

// The node flag of a default zone, and the flag a flush also clears (the draw's in-zone mark).
constexpr u32 SEAD_ZONE_FLAG = 0x2;
constexpr u32 SEAD_ZONE_MARK = 0x8;

struct SeadZoneData_Z {
    u32 InZone = 0;  // 1 when the node's bounding circle met the zone's circle at the last gathering
    ObjectDatas_Z* ObjectDatas = nullptr;
    Node_Z* Node = nullptr;
    Object_Z* Object = nullptr;  // null when the node has none or its handle no longer resolves
};

class SeadZone_Z {
public:
    SeadZone_Z(SeadZoneData_Z* buffer, s32 capacity, u32 include, u32 exclude);
    ~SeadZone_Z();
    SeadZone_Z(const SeadZone_Z&) = delete;
    SeadZone_Z& operator=(const SeadZone_Z&) = delete;

    void SetSeadFlag(u32 flag) { ZoneFlag = flag; }
    void SetWorld(World_Z* world) { World = world; }
    World_Z* GetWorld() const { return World; }

    // Releases the collected nodes (zone flag and 0x8 cleared); the count and write position go
    // back to the start of the buffer. The rectangle and the valid byte stay.
    void Flush();
    // Sets the rectangle and puts extra object 1 first; gathers nothing.
    void SetZone(const Vec2f& min, const Vec2f& max);
    // Sets or grows the rectangle and gathers from the grid (only when it grew, once valid).
    void ValidZone(SeadHandle_Z& grid, const Vec2f& min, const Vec2f& max);
    // The same for the XZ box of a segment; once valid it gathers whether or not it grew.
    void ValidSegment(SeadHandle_Z& grid, const Segment_Z& seg);
    // Appends one node (its in-zone word is not written); null when the zone is full.
    SeadZoneData_Z* AddNode(Node_Z* node);

    s32 GetCount() const { return Count; }
    SeadZoneData_Z& operator[](s32 i) const { return Buffer[i]; }

    static s32 SeadZonesCount;
    // The zones alive and accepted; a zone made while both are taken is refused.
    static constexpr s32 SEAD_ZONES_MAX = 2;
    static SeadZone_Z* LiveZones[SEAD_ZONES_MAX];
    bool IsRefused() const { return Refused != 0; }

    Vec2f Min{0, 0};
    Vec2f Max{0, 0};
    u32 Include = 0;
    u32 Exclude = 0;
    u32 ZoneFlag = SEAD_ZONE_FLAG;
    s32 Count = 0;
    s32 Capacity = 0;
    SeadZoneData_Z* Buffer = nullptr;
    SeadZoneData_Z* WritePos = nullptr;
    World_Z* World = nullptr;
    u8 Valid = 0;
    u8 Refused = 0;

private:
    friend class SeadHandle_Z;
    // Appends the world's extra object 1 (in zone 1) when it resolves and the zone has room.
    void AddExtraObject();
    // Appends a collected node (zone flag set); null when full.
    SeadZoneData_Z* Collect(Node_Z* node);
};
