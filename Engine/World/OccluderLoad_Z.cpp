// Occluder_Z: construction, the resource tail, the checks of the walks' indices, the node zone
// lists and the (empty) drawing.
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/RecordArray_Z.h"
#include "Engine/World/Occluder_Z.h"

// Reads the occluder's data and decides whether it may be used at all. Load runs the zone block's
// own load, then LoadTail, then CheckZones, whose result becomes Active, the flag the camera pass
// and the sound path test before they walk the zones. LoadTail also sizes the bit sets those walks
// share, so it has to follow the zone block that gives the counts. The zone lists are judged apart
// from Active: a bad list is reported at load, and IsZoneListOccluded checks its bounds again on
// each query.
Occluder_Z::Occluder_Z() { Type = OBJ_OCCLUDER; }

Occluder_Z::~Occluder_Z() = default;

void Occluder_Z::Clean() {
    SplineZone_Z::Clean();
    ZoneListTable.Empty();
    Portals.Empty();
    ReachedZones.SetSize(0);
    FinishedCorners.SetSize(0);
    TestedPoints.SetSize(0);
    InsidePoints.SetSize(0);
    Active = false;
}

void Occluder_Z::Load(ReadCursor_Z& cursor) {
    // Dropped first, so that each early return below leaves the occluder off.
    Active = false;
    SplineZone_Z::Load(cursor);
    if (cursor.Failed()) {
        // The zone block was refused (and reported) or the object's block was cut.
        ZoneListTable.Empty();
        Portals.Empty();
        return;
    }
    if (!LoadTail(cursor)) return;
    Active = CheckZones();
    CheckZoneLists();
}

bool Occluder_Z::LoadTail(ReadCursor_Z& cursor) {
    RecordRefusal_Z refuse;
    auto read = [&]() -> bool {
        if (!ReadRecordCount_Z(cursor, 4, ZoneListTable)) return refuse("the zone-list table runs past the block");
        for (s32 i = 0; i < ZoneListTable.GetSize(); ++i) ZoneListTable[i] = cursor.ReadU32();
        const u32 m = cursor.ReadU32();
        if (cursor.Failed()) return refuse("the trailing block's size is cut");
        // The size is compared with what remains before skipping; the block's content is not used.
        if (m > cursor.Remaining()) {
            cursor.Fail();
            return refuse("the trailing block runs past the block");
        }
        cursor.Skip(m);
        // One bit per zone, edge and point. The walks index these sets straight from zone, edge
        // and point numbers, so their sizes must match the loaded arrays.
        if (!ReachedZones.SetSize(Zones.GetSize()) || !FinishedCorners.SetSize(Edges.GetSize()) ||
            !TestedPoints.SetSize(Points.GetSize()) || !InsidePoints.SetSize(Points.GetSize())) {
            cursor.Fail();
            return refuse("no room for the occluder's sets");
        }
        return !cursor.Failed() || refuse("the occluder's tail is cut");
    };
    if (read()) return true;
    ExceptionFonc_Z("Occluder_Z tail", __FILE__, __LINE__, refuse.Why);
    cursor.Fail();
    ZoneListTable.Empty();
    Portals.Empty();
    return false;
}

bool Occluder_Z::CheckZones() {
    // The link records, read once into the form the walks use.
    if (!Portals.SetSize(Links.GetSize(), false)) {
        ExceptionFonc_Z("Occluder_Z zones", __FILE__, __LINE__, "no room for the portals");
        return false;
    }
    for (s32 i = 0; i < Links.GetSize(); ++i) {
        // A link record holds big-endian x and z as float bits at bytes 0 and 4, then a 16-bit
        // neighbour zone at byte 8.
        const u8* b = Links[i].Bytes;
        u32 x = LoadBE32(b), z = LoadBE32(b + 4);
        f32 fx, fz;
        memcpy(&fx, &x, 4);
        memcpy(&fz, &z, 4);
        Portals[i].Point = Vec2f(fx, fz);
        Portals[i].Neighbour = LoadBE16(b + 8);
    }
    const s32 nbZones = Zones.GetSize();
    for (s32 zi = 0; zi < nbZones; ++zi) {
        const SplineZone& z = Zones[zi];
        // Edge lists and corner points are checked by the zone block's own load.
        s32 portals = 0;
        // Word12 packs two bits per edge: edge 3 uses bits 6 and 7.
        for (s32 j = 0; j < z.NbEdges; ++j)
            if ((z.Word12 >> (2 * j)) & OCCLUDER_EDGE_PORTAL) ++portals;
        const char* why = nullptr;
        // A zone's portals are consecutive from Word8: with Word8 5 and three portal edges it owns
        // 5, 6 and 7, so at least 8 must exist.
        if (u32(z.Word8) + u32(portals) > u32(Portals.GetSize())) why = "a zone's portals run past the links";
        for (s32 k = 0; !why && k < portals; ++k)
            if (Portals[z.Word8 + k].Neighbour < 0 || Portals[z.Word8 + k].Neighbour >= nbZones)
                why = "a portal leads to a zone past the zones";
        if (why) {
            ExceptionFonc_Z("Occluder_Z zones", __FILE__, __LINE__, why, u32(zi));
            return false;
        }
    }
    return true;
}

void Occluder_Z::CheckZoneLists() const {
    // Lists follow one another from word 1 (index 0 names no list).
    const u32 n = u32(ZoneListTable.GetSize());
    // Zone z is number z + 2 in the lists and in the camera pass's bits, so 10 zones allow numbers
    // 0 to 11.
    const u32 numbers = u32(Zones.GetSize()) + 2u;
    for (u32 i = 1; i < n;) {
        const u32 count = ZoneListTable[s32(i)];
        // The sum is made in 64 bits: a count of 0xFFFFFFFF at word 1 would wrap to 1 in 32 bits
        // and pass.
        if (u64(i) + 1u + count > n) {
            ExceptionFonc_Z("Occluder_Z zone lists", __FILE__, __LINE__, "a node zone list runs past the table", i);
            return;
        }
        for (u32 k = 0; k < count; ++k)
            if (ZoneListTable[s32(i + 1 + k)] >= numbers) {
                ExceptionFonc_Z("Occluder_Z zone lists", __FILE__, __LINE__, "a node zone list names a zone past the zones", i);
                break;
            }
        i += 1u + count;
    }
}

// True only when each listed number still has its bit set; the camera pass clears the bits of
// zones it sees. An empty list gives true, while index 0 or a number out of range gives false, so
// bad data never hides a node.
bool Occluder_Z::IsZoneListOccluded(u32 index, const BitArray_Z& zones) const {
    const u32 n = u32(ZoneListTable.GetSize());
    if (index == 0 || index >= n) return false;
    const u32 count = ZoneListTable[s32(index)];
    if (u64(index) + 1u + count > n) return false;
    const u32 bits = u32(zones.GetSize());
    for (u32 k = 0; k < count; ++k) {
        const u32 number = ZoneListTable[s32(index + 1 + k)];
        if (number >= bits || number >= u32(Zones.GetSize()) + 2u) return false;
        if (!zones.GetBit(s32(number))) return false;
    }
    return true;
}

void Occluder_Z::Draw(DrawInfo_Z& info, ObjectDatas_Z*) {
    DrawZone(info);
    DrawPath(info);
}

void Occluder_Z::DrawZone(DrawInfo_Z&) {}

void Occluder_Z::DrawPath(DrawInfo_Z&) {}
