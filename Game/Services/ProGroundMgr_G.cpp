// ProGroundMgr_G: the pool, the cache cells, the placement hash and the ground sampling (see the
// header).
#include "Game/Services/ProGroundMgr_G.h"

#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"

// SetGame walks this table to fill the pool, and GetAltAndFlags walks it to accept a ground kind.
// Both stop at the null name, so that row must stay last. The kinds are the three non-zero values
// of the two bits in kKindMask.
const ProGroundKind_G ProGroundMgr_G::procedural[4] = {
    {"PROCEDURAL_1", 0x04000000, 0x0C000000, 128},
    {"PROCEDURAL_2", 0x08000000, 0x0C000000, 128},
    {"PROCEDURAL_3", 0x0C000000, 0x0C000000, 128},
    {nullptr, 0, 0, 0},
};

namespace {
// The ground rays: surfaces of the kind bit 1 with the flag 2, nothing excluded.
constexpr u64 kGroundInclude = (1ull << 32) | 2ull;
constexpr f32 kGroundCentreLift = 20.0f;
constexpr f32 kGroundCentreLength = 40.0f;
constexpr f32 kGroundProbeOffset = 0.8f;
// A probe starts 1 above the centre's ground, so it reaches 0.2828 below it; a deeper step is a
// miss and refuses the sample.
constexpr f32 kGroundProbeLength = 1.2828f;
// How far a probe's ground may fall below the centre's tangent plane: about 5 degrees.
constexpr f32 kGroundProbeDrop = -0.087f;
constexpr f32 kGroundMinNormalY = 0.5f;
constexpr f32 kGroundZoneHalf = 0.4f;

// The signed 32-bit conversion towards zero, saturating as the console's does (NaN gives the
// lowest value).
s32 GroundTrunc(double v) {
    // Both limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined in C++. The first test is negated to catch NaN.
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<s32>(v);
}
}  // namespace

ProGroundMgr_G::~ProGroundMgr_G() { LinkedObjects.Flush(); }

void ProGroundMgr_G::Init() {
    ObjectGame_Z::Init();
    for (auto& row : GroundCache)
        for (GROUNDINFO& cell : row) {
            cell.Pos.x = cell.Pos.z = -100000.0f;
            cell.Occupied = cell.Invalid = 0;
        }
}

void ProGroundMgr_G::SetGame(const Game_ZHdl& game) {
    // The base call comes first because AddLinkedObjectStack returns at once while Game is empty.
    ObjectGame_Z::SetGame(game);
    for (const ProGroundKind_G* row = procedural; row->Name; ++row)
        for (s32 i = 0; i < row->Instances; ++i) AddLinkedObjectStack(Name_Z(row->Name), static_cast<s32>(row->Kind));
}

void ProGroundMgr_G::AddLinkedObjectStack(const Name_Z& name, s32 kind) {
    Game_Z* game = Game;
    if (!game) return;
    Agent_ZHdl made = game->CreateAgentForSystemObject(name, Name_Z("AnimatedAgent_Z"), Node_ZHdl(), NODE_COLLIDES, 0);
    Agent_Z* agent = made;
    if (!agent) return;
    const s32 at = LinkedObjects.Add();
    // A negative index means the array could not grow; the object is then left out of the pool.
    if (at < 0) return;
    ProGroundObject_G& o = LinkedObjects[at];
    o.Agent = made;
    o.Node = agent->GetNode();
    o.Kind = static_cast<u32>(kind);
    o.Name = name;
    o.Placed = 0;
    // From here the object is parked as TakeBack parks one: hidden, flags swapped, suspended.
    // Place can therefore treat a first use and a later one alike.
    if (Node_Z* node = o.Node) node->Hide(false);
    agent->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    agent->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    agent->Suspend();
    if (World_Z* world = static_cast<World_Z*>(game->World)) world->NoOccluderClipping(o.Node, true);
}

// Rounds to the nearest grid index, halves away from zero, and wraps it with a mask, so kCacheSide
// must be a power of two. -1.5 gives index -1 and row 7; 12 gives index 8 and row 0, the same row
// as 0.
s32 ProGroundMgr_G::CellRow(f32 v) {
    const f32 t = v * (2.0f / 3.0f);
    const s32 n = t >= 0.0f ? GroundTrunc(static_cast<double>(t) + 0.5) : GroundTrunc(static_cast<double>(t) - 0.5);
    return n & (kCacheSide - 1);
}

// For the grid point (1.5, 3), a is 205 and b is 453, giving 51326966. Its low four bits are 6 and
// the next four 15, so SamplePoint returns about (1.357, 0, 3.712). Unsigned arithmetic keeps the
// wrap-around well defined.
u32 ProGroundMgr_G::Hash(f32 x, f32 z) {
    const u32 a = static_cast<u32>(GroundTrunc(137.0 * static_cast<double>(x)));
    const u32 b = static_cast<u32>(GroundTrunc(151.0 * static_cast<double>(z)));
    return a * 77999u + b * 78007u;
}

// Full up to 3.375, then linear down to 0 at 4.5: a distance of 3.9375 gives 0.5. Objects have
// thus faded out by the distance at which InView drops them.
f32 ProGroundMgr_G::Fade(f32 distance) {
    const f32 a = 1.0f - (distance - kFadeStart) / (kRadius - kFadeStart);
    if (!(a > 0.0f)) return 0.0f;
    return a < 1.0f ? a : 1.0f;
}

bool ProGroundMgr_G::GetAltAndFlags(Vec3f& pos, GROUNDINFO** info) {
    GROUNDINFO& cell = CellOf(pos);
    if (info) *info = &cell;
    // Exact comparison works because SamplePoint gives the same floats for the same grid point
    // each time. On a match no ray is cast and pos.y is left alone.
    if (cell.Pos.x == pos.x && cell.Pos.z == pos.z) return cell.Invalid || cell.Occupied;
    cell.Pos = pos;
    cell.Occupied = 0;
    // The sample starts out refused, so each early return below leaves that answer in the cache.
    // Only a match in the kinds table at the end clears it.
    cell.Invalid = 1;
    cell.Kind = 0;
    cell.GroundNode = Node_ZHdl();
    if (!World) return true;
    // The zone is flushed and released when it goes out of scope, on every path.
    alignas(SeadZoneData_Z) unsigned char raw[sizeof(SeadZoneData_Z) * WORLD_QUERY_ZONE_SIZE];
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, NODE_HIDDEN);
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    zone.SetWorld(World);
    World->GetCollisionZone(zone, Vec2f(pos.x - kGroundZoneHalf, pos.z - kGroundZoneHalf), Vec2f(pos.x + kGroundZoneHalf, pos.z + kGroundZoneHalf),
                            NODE_COLLIDES, NODE_HIDDEN);
    // The ray covers 20 above to 20 below the camera's height: with the camera at y = 5 it runs
    // from 25 down to -15.
    pos.y = CameraPos.y + kGroundCentreLift;
    ColLineResult_Z hit;
    ++Rays;
    if (!World->GetCollisionLines(zone, Segment_Z(pos, Vec3f(0, -1, 0), kGroundCentreLength), hit, kGroundInclude, 0) || !hit.Hit)
        return true;
    const Vec3f centre(hit.Pos.x, hit.Pos.y, hit.Pos.z);
    cell.Pos.y = centre.y;
    cell.Kind = static_cast<u32>(hit.Flags) & kKindMask;
    cell.Normal = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
    cell.GroundNode = hit.Node ? Node_ZHdl(hit.Node->GetHandle()) : Node_ZHdl();
    // For a unit normal, a y below 0.5 means ground steeper than 60 degrees.
    if (cell.Normal.y < kGroundMinNormalY) return true;
    static const Vec3f probes[4] = {{kGroundProbeOffset, 0, 0}, {-kGroundProbeOffset, 0, 0}, {0, 0, -kGroundProbeOffset}, {0, 0, kGroundProbeOffset}};
    for (const Vec3f& offset : probes) {
        ColLineResult_Z p;
        ++Rays;
        const Vec3f from = centre + Vec3f(0, 1.0f, 0) + offset;
        if (!World->GetCollisionLines(zone, Segment_Z(from, Vec3f(0, -1, 0), kGroundProbeLength), p, kGroundInclude, 0) || !p.Hit)
            return true;
        // All four probes must hit the centre's kind, which keeps objects off the border between
        // two kinds.
        if ((static_cast<u32>(p.Flags) & kKindMask) != cell.Kind) return true;
        const Vec3f d(p.Pos.x - centre.x, p.Pos.y - centre.y, p.Pos.z - centre.z);
        const f32 l2 = d.x * d.x + d.y * d.y + d.z * d.z;
        const f32 len = l2 > 0.0f ? std::sqrt(l2) : 0.0f;
        // The dot product is the probe's height over the centre's tangent plane, and scaling the
        // limit by the length makes this a test of angle. On level ground, a point 0.8 away and
        // 0.1 lower gives -0.1 against a limit of about -0.070 and is refused; 0.05 lower passes.
        // Ground that rises is not refused here.
        if (d.x * cell.Normal.x + d.y * cell.Normal.y + d.z * cell.Normal.z < kGroundProbeDrop * len) return true;
    }
    if (cell.Kind == 0) return true;
    for (const ProGroundKind_G* row = procedural; row->Name; ++row)
        if (row->Kind == cell.Kind) {
            cell.Invalid = 0;
            return false;
        }
    return true;
}
