// The islands: bodies put into islands, islands merged and flushed, their spheres, and the island
// step with its adaptive sub-steps.
#include "Game/Physics/PhysicGroup_G.h"

#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"

namespace {
// The cells' side (about the reach of a small pile's island) and the widest square listed in cells
// (in cells along each axis); the buckets are a power of two, at least two per entry.
constexpr f32 GridCell = 2.0f;
constexpr f32 GridInvCell = 1.0f / GridCell;
constexpr s32 GridMostSpan = 8;
constexpr s32 GridLeastBuckets = 64;
}  // namespace

Sphere_Z PhysInteractionSphere(const PhysicObj_G* body) {
    const Vec3f c = body->State.Rot * Vec3f(body->BoundCenter.x, body->BoundCenter.y, body->BoundCenter.z);
    return Sphere_Z(Vec3f(body->State.Pos.x + c.x, body->State.Pos.y + c.y, body->State.Pos.z + c.z), body->InteractionRadius);
}

namespace {
// The regrouping's window (from BeginRegroup to EndRegroup, and a whole MergeGroups): no body
// moves in it, so each body's interaction sphere is taken once in it; 0 outside a window.
u32 gRegroupWindow = 0;
u32 gRegroupWindows = 0;

void GroupOpenWindow() {
    if (++gRegroupWindows == 0) ++gRegroupWindows;
    gRegroupWindow = gRegroupWindows;
}
void GroupCloseWindow() { gRegroupWindow = 0; }

// The body's interaction sphere, taken once per window.
Sphere_Z GroupSphere(const PhysicObj_G* body) {
    if (!gRegroupWindow) return PhysInteractionSphere(body);
    PhysicObj_G* b = const_cast<PhysicObj_G*>(body);
    if (b->RegroupWindow != gRegroupWindow) {
        b->RegroupSphere = PhysInteractionSphere(body);
        b->RegroupWindow = gRegroupWindow;
    }
    return b->RegroupSphere;
}
}  // namespace

bool PhysSpheresOverlap(const Vec3f& a, f32 ra, const Vec3f& b, f32 rb) {
    const f32 reach = ra + rb;
    return (a - b).GetNorm2() < reach * reach;
}

void PhysGrowSphere(Vec3f& centre, f32& radius, const Vec3f& c, f32 r) {
    const Vec3f g = c - centre;
    const f32 d2 = g.GetNorm2();
    if (d2 <= 1e-12f) {
        radius = Max(radius, r);
        return;
    }
    const f32 d = Sqrt(d2);
    if (radius > d + r) return;
    if (r > radius + d) {
        centre = c;
        radius = r;
        return;
    }
    const f32 grown = (radius + d + r) / 2.0f;
    centre += g * ((grown - radius) / d);
    radius = grown;
}

// ---- one island ----

PWorldGroup::~PWorldGroup() {
    Objects.Destroy();
    ObjArray.Flush();
}

bool PWorldGroup::AddObj(PhysicObj_G* body) {
    const u16 slot = Objects.Add(PWorldObj{body});
    if (!slot) return false;
    body->IndexInGroup = slot;
    const Sphere_Z s = GroupSphere(body);
    if (Objects.GetCount() == 1) {
        Center = s.Center;
        Radius = s.Radius;
    } else {
        PhysGrowSphere(Center, Radius, s.Center, s.Radius);
    }
    return true;
}

bool PWorldGroup::MergeObj(PhysicObj_G* body) {
    const Sphere_Z s = GroupSphere(body);
    for (u16 i = Objects.GetHead(); i; i = Objects.GetNext(i)) {
        const Sphere_Z o = GroupSphere(Objects[i].Obj);
        if (PhysSpheresOverlap(s.Center, s.Radius, o.Center, o.Radius)) return AddObj(body);
    }
    return false;
}

void PWorldGroup::UpdateBounding() {
    u16 i = Objects.GetHead();
    if (i) {
        const Sphere_Z first = GroupSphere(Objects[i].Obj);
        Center = first.Center;
        Radius = first.Radius;
        for (i = Objects.GetNext(i); i; i = Objects.GetNext(i)) {
            const Sphere_Z s = GroupSphere(Objects[i].Obj);
            PhysGrowSphere(Center, Radius, s.Center, s.Radius);
        }
    }
    BoundingDirty = 0;
}

void PWorldGroup::UpdateWorldGroupState() {
    u64 (*clock)() = PhysicWorld_G::StageClock;
    const u64 t0 = clock ? clock() : 0;
    UpdateInteractionInfo(true);
    if (clock) gPhysStageTimes.Contacts += clock() - t0;
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->Forces = DYN_FORCES{};
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->LimitSpeed((*p)->State);
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->ComputeIntegratorAccel();
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->ConvertForces();
}

s32 PWorldGroup::AdaptiveMidpoint(f32 dt, f32 step) {
    f32 remaining = dt;
    s32 count = 0;
    while (remaining > PHYS_MIN_REMAINDER) {
        const f32 h = Min(step, remaining);
        ++count;
        UpdateWorldGroupState();
        for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->Integration1a((*p)->State, (*p)->State, (*p)->State, h);
        if (u64 (*clock)() = PhysicWorld_G::StageClock) {
            const u64 t0 = clock();
            gPhysStageTimes.ImpactPasses += PhysComputeImpacts(ObjBegin, ObjEnd);
            gPhysStageTimes.Impulses += clock() - t0;
        } else {
            PhysComputeImpacts(ObjBegin, ObjEnd);
        }
        for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->Integration1b((*p)->State, (*p)->State, (*p)->State, h);
        remaining -= h;
    }
    return count;
}

void PWorldGroup::UpdateGroup(f32 dt) {
    if (!HasBodies()) return;
    ObjArray.Empty();
    for (u16 i = Objects.GetHead(); i; i = Objects.GetNext(i)) ObjArray.Add(Objects[i].Obj);
    ObjBegin = ObjArray.GetArrayPtr();
    ObjEnd = ObjBegin ? ObjBegin + ObjArray.GetSize() : nullptr;
    if (World) {
        World->ReleasePenetrationLists();
        for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
            (*p)->PenetrationBegin = World->GetNextPenetrationList();
            (*p)->PenetrationEnd = (*p)->PenetrationBegin;
        }
    }
    StabilizeHeight();
    bool asleep = true;
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd && asleep; ++p) asleep = (*p)->IsSleeping(dt);
    if (asleep) {
        bool keepAwake = false;
        for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
            PhysicObj_G* b = *p;
            b->SleepMe();
            if (b->NeverSleep || b->AssumeVisible || b->Radius + b->DepthOrigin > b->State.Pos.y) keepAwake = true;
        }
        if (!keepAwake) Sleeping = 1;
        return;
    }
    Sleeping = 0;
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->WakeMe();
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) (*p)->InitUpdateDT(dt);
    u64 (*clock)() = PhysicWorld_G::StageClock;
    const u64 t0 = clock ? clock() : 0;
    const bool contacts = InitObjectInfo();
    if (clock) gPhysStageTimes.Gather += clock() - t0;
    f32 step = dt;
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) step = Min(step, (*p)->GetTimeStep(contacts, dt));
    const s32 subSteps = AdaptiveMidpoint(dt, step);
    if (clock) {
        gPhysStageTimes.SubSteps += subSteps;
        ++gPhysStageTimes.IslandSteps;
    }
    for (PhysicObj_G** p = ObjBegin; p != ObjEnd; ++p) {
        (*p)->TimeStep = step;
        (*p)->ExitIntegrator(dt);
    }
}

// ---- the list of islands ----

PhysicGroup_G::~PhysicGroup_G() {
    Clear();
    Groups.Destroy();
    for (u32 i = 0; i < Spares.GetSize(); ++i) delete Spares[i];
    Spares.Flush();
}

PWorldGroup* PhysicGroup_G::NewIsland() {
    if (const u32 n = Spares.GetSize()) {
        PWorldGroup* island = Spares[n - 1];
        Spares.SetSize(n - 1, true);
        return island;
    }
    return NEW_Z("PWorldGroup") PWorldGroup;
}

void PhysicGroup_G::Clear() {
    for (u16 s = Groups.GetHead(); s;) {
        const u16 next = Groups.GetNext(s);
        Keep(s);
        s = next;
    }
    Groups.Clear();
}

void PhysicGroup_G::Reserve(u32 bodies) {
    const u16 want = static_cast<u16>(Min<u32>(bodies, MemList<PWorldGroup*>::MaxCapacity - 1));
    if (!Groups.Reserve(want)) return;
    if (Scan.GetSize() + Scan.GetSpare() < want) Scan.SetReserve(want);
    // The scan's grid: its buckets, an entry's state, a few cells an island, the entries a query meets.
    s32 buckets = GridLeastBuckets;
    while (buckets < 2 * static_cast<s32>(want)) buckets *= 2;
    if (GridHeads.GetSize() + GridHeads.GetSpare() < buckets) GridHeads.SetReserve(buckets);
    if (GridMet.GetSize() + GridMet.GetSpare() < want) GridMet.SetReserve(want);
    if (GridListed.GetSize() + GridListed.GetSpare() < want) GridListed.SetReserve(want);
    if (GridFound.GetSize() + GridFound.GetSpare() < want) GridFound.SetReserve(want);
    if (GridNodes.GetSize() + GridNodes.GetSpare() < 4 * want) GridNodes.SetReserve(4 * want);
    while (static_cast<u32>(Groups.GetCount()) + Spares.GetSize() < want) {
        PWorldGroup* island = NEW_Z("PWorldGroup") PWorldGroup;
        if (!island) return;
        island->Objects.Reserve(PHYS_ISLAND_RESERVE);
        island->ObjArray.SetReserve(PHYS_ISLAND_RESERVE);
        if (Spares.Add(island) == ~0u) {
            delete island;
            return;
        }
    }
}

void PhysicGroup_G::Keep(u16 g) {
    PWorldGroup* island = Groups[g];
    Groups.Remove(g);
    island->Objects.Clear();
    island->ObjArray.Empty();
    island->ObjBegin = island->ObjEnd = nullptr;
    island->Center = Vec3f(0.0f, 0.0f, 0.0f);
    island->Radius = 0.0f;
    island->BoundingDirty = island->Changed = island->Sleeping = 0;
    if (Spares.Add(island) == ~0u) delete island;
}

// ---- the scan's grid ----

namespace {

// The cell of a coordinate (within the grid's limits, so the cast cannot overflow).
s32 GridFloor(f32 v) {
    const s32 i = static_cast<s32>(v);
    return i - (v < static_cast<f32>(i) ? 1 : 0);
}

bool GridCellRange(f32 x, f32 z, f32 r, s32& x0, s32& x1, s32& z0, s32& z1) {
    constexpr f32 limit = 1.0e6f;
    if (!(x > -limit && x < limit && z > -limit && z < limit && r >= 0.0f && r < limit)) return false;
    x0 = GridFloor((x - r) * GridInvCell);
    x1 = GridFloor((x + r) * GridInvCell);
    z0 = GridFloor((z - r) * GridInvCell);
    z1 = GridFloor((z + r) * GridInvCell);
    return x1 - x0 < GridMostSpan && z1 - z0 < GridMostSpan;
}

u32 GridBucket(s32 cx, s32 cz, s32 buckets) {
    const u32 h = (static_cast<u32>(cx) * 0x9E3779B1u) ^ (static_cast<u32>(cz) * 0x85EBCA77u);
    return (h ^ (h >> 15)) & static_cast<u32>(buckets - 1);
}
}  // namespace

void PhysicGroup_G::GridBegin(s32 entries) {
    Gridded = 0;
    s32 buckets = GridLeastBuckets;
    while (buckets < 2 * entries) buckets *= 2;
    if (!GridHeads.SetSize(buckets, true) || !GridMet.SetSize(entries, true) || !GridListed.SetSize(entries, true)) return;
    for (s32 i = 0; i < buckets; ++i) GridHeads[i] = -1;
    for (s32 i = 0; i < entries; ++i) {
        GridMet[i] = 0;
        GridListed[i] = GridRange{0, -1, 0, -1};
    }
    GridNodes.Empty();
    GridWide.Empty();
    GridFound.Empty();
    GridQueryStamp = 0;
    Gridded = 1;
}

void PhysicGroup_G::GridBuildWanted() {
    if (!GridWanted) return;
    GridWanted = 0;
    GridBegin(Scan.GetSize());
    for (s32 i = 0; i < Scan.GetSize() && Gridded; ++i)
        if (Scan[i].HasBodies) GridInsert(i);
}

void PhysicGroup_G::GridInsert(s32 entry) {
    if (!Gridded) return;
    while (GridMet.GetSize() <= entry)
        if (GridMet.Add(0u) < 0 || GridListed.Add(GridRange{0, -1, 0, -1}) < 0) {
            Gridded = 0;
            return;
        }
    const ScanEntry& e = Scan[entry];
    GridRange& listed = GridListed[entry];
    s32 x0, x1, z0, z1;
    if (!GridCellRange(e.X, e.Z, e.R, x0, x1, z0, z1)) {
        // Listed as wide once (a wide sphere stays wide while it grows).
        if (listed.X0 != 1 || listed.X1 != 0)
            if (GridWide.Add(entry) < 0) Gridded = 0;
        listed = GridRange{1, 0, 1, 0};
        return;
    }
    const s32 buckets = GridHeads.GetSize();
    const GridRange old = listed;
    listed = GridRange{x0, x1, z0, z1};
    for (s32 cx = x0; cx <= x1; ++cx)
        for (s32 cz = z0; cz <= z1; ++cz) {
            if (cx >= old.X0 && cx <= old.X1 && cz >= old.Z0 && cz <= old.Z1) continue;  // listed there already
            const u32 b = GridBucket(cx, cz, buckets);
            const s32 node = GridNodes.Add(GridNode{entry, GridHeads[b]});
            if (node < 0) {
                Gridded = 0;
                return;
            }
            GridHeads[b] = node;
        }
}

void PhysicGroup_G::GridQuery(f32 x, f32 z, f32 r) {
    GridFound.Empty();
    if (++GridQueryStamp == 0) {
        for (s32 i = 0; i < GridMet.GetSize(); ++i) GridMet[i] = 0;
        GridQueryStamp = 1;
    }
    auto meet = [this](s32 entry) {
        if (GridMet[entry] == GridQueryStamp) return;
        GridMet[entry] = GridQueryStamp;
        if (GridFound.Add(entry) < 0) Gridded = 0;
    };
    for (s32 i = 0; i < GridWide.GetSize(); ++i) meet(GridWide[i]);
    s32 x0, x1, z0, z1;
    if (!GridCellRange(x, z, r, x0, x1, z0, z1)) {
        // A query too wide for the cells meets every entry.
        for (s32 i = 0; i < GridMet.GetSize(); ++i) meet(i);
        return;
    }
    const s32 buckets = GridHeads.GetSize();
    for (s32 cx = x0; cx <= x1; ++cx)
        for (s32 cz = z0; cz <= z1; ++cz)
            for (s32 n = GridHeads[GridBucket(cx, cz, buckets)]; n >= 0; n = GridNodes[n].Next) meet(GridNodes[n].Entry);
}

void PhysicGroup_G::BeginRegroup() {
    GroupOpenWindow();
    Scan.Empty();
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) {
        if (Scan.Add(ScanEntry{}) < 0) {
            Scan.Empty();
            return;  // no room: the plain walk serves (reported by the array)
        }
    }
    Gridded = 0;
    s32 i = Scan.GetSize();
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) {
        PWorldGroup* island = Groups[g];
        island->ScanIndex = --i;
        Scan[i].Slot = g;
        Mirror(island);
    }
    GridWanted = 1;
    FreeCursor = 0;
    Scanning = 1;
}

void PhysicGroup_G::EndRegroup() {
    Scanning = 0;
    Gridded = GridWanted = 0;
    GroupCloseWindow();
}

void PhysicGroup_G::Mirror(const PWorldGroup* island) {
    ScanEntry& e = Scan[island->ScanIndex];
    const bool grown = e.X != island->Center.x || e.Y != island->Center.y || e.Z != island->Center.z || e.R != island->Radius;
    const bool filled = !e.HasBodies && island->HasBodies();
    e.X = island->Center.x;
    e.Y = island->Center.y;
    e.Z = island->Center.z;
    e.R = island->Radius;
    e.HasBodies = island->HasBodies() ? 1 : 0;
    // Only entries with bodies are looked for; an entry emptied stays listed and is passed over.
    if (Gridded && e.HasBodies && (grown || filled)) GridInsert(island->ScanIndex);
}

namespace {
// The entries met, in increasing or decreasing order (a query meets few).
void GridSort(s32* a, s32 n, bool down) {
    for (s32 i = 1; i < n; ++i) {
        const s32 v = a[i];
        s32 j = i;
        while (j > 0 && (down ? a[j - 1] < v : a[j - 1] > v)) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = v;
    }
}
}  // namespace

void PhysicGroup_G::AddObjScanned(PhysicObj_G* body) {
    const Sphere_Z s = GroupSphere(body);
    u16 freeSlot = 0;
    GridBuildWanted();
    if (Gridded) {
        // The islands met, from the head (the highest entry) as the walk below takes them; the
        // free island is the lowest entry without bodies, as the walk's last one met.
        GridQuery(s.Center.x, s.Center.z, s.Radius);
    }
    if (Gridded) {
        // Those with bodies whose sphere the body's overlaps (few), in the walk's order.
        s32 kept = 0;
        for (s32 k = 0; k < GridFound.GetSize(); ++k) {
            const ScanEntry& e = Scan[GridFound[k]];
            if (!e.HasBodies) continue;
            const f32 dx = s.Center.x - e.X, dy = s.Center.y - e.Y, dz = s.Center.z - e.Z;
            const f32 reach = s.Radius + e.R;
            if (dx * dx + dy * dy + dz * dz < reach * reach) GridFound[kept++] = GridFound[k];
        }
        GridSort(GridFound.GetArrayPtr(), kept, true);
        for (s32 k = 0; k < kept; ++k) {
            const ScanEntry& e = Scan[GridFound[k]];
            PWorldGroup* island = Groups[e.Slot];
            if (island->MergeObj(body)) {
                island->Changed = 1;
                island->Sleeping = 0;
                body->GroupIndex = e.Slot;
                Mirror(island);
                return;
            }
        }
        while (FreeCursor < Scan.GetSize() && Scan[FreeCursor].HasBodies) ++FreeCursor;
        if (FreeCursor < Scan.GetSize()) freeSlot = Scan[FreeCursor].Slot;
    } else {
        for (s32 i = Scan.GetSize() - 1; i >= 0; --i) {
            const ScanEntry& e = Scan[i];
            if (!e.HasBodies) {
                freeSlot = e.Slot;
                continue;
            }
            const f32 dx = s.Center.x - e.X, dy = s.Center.y - e.Y, dz = s.Center.z - e.Z;
            const f32 reach = s.Radius + e.R;
            if (!(dx * dx + dy * dy + dz * dz < reach * reach)) continue;
            PWorldGroup* island = Groups[e.Slot];
            if (island->MergeObj(body)) {
                island->Changed = 1;
                island->Sleeping = 0;
                body->GroupIndex = e.Slot;
                Mirror(island);
                return;
            }
        }
    }
    if (freeSlot) {
        PWorldGroup* island = Groups[freeSlot];
        if (!island->AddObj(body)) return;
        island->Changed = 1;
        island->Sleeping = 0;
        body->GroupIndex = freeSlot;
        Mirror(island);
        return;
    }
    if (Scan.Add(ScanEntry{}) < 0) {
        Scanning = 0;  // no room to mirror a new island: the plain walk from here on
        AddObj(body);
        return;
    }
    PWorldGroup* island = NewIsland();
    if (!island) {
        Scan.SetSize(Scan.GetSize() - 1, true);
        return;
    }
    const u16 slot = Groups.Add(island);
    if (!slot) {
        Scan.SetSize(Scan.GetSize() - 1, true);
        delete island;
        return;
    }
    island->World = World;
    island->AddObj(body);  // the first body of an empty list always fits
    island->Sleeping = 0;
    body->GroupIndex = slot;
    island->ScanIndex = Scan.GetSize() - 1;
    Scan[island->ScanIndex].Slot = slot;
    Mirror(island);
}

void PhysicGroup_G::AddObj(PhysicObj_G* body) {
    if (Scanning) {
        AddObjScanned(body);
        return;
    }
    const Sphere_Z s = GroupSphere(body);
    u16 freeSlot = 0;
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) {
        PWorldGroup* island = Groups[g];
        if (!island->HasBodies()) {
            freeSlot = g;
            continue;
        }
        if (!PhysSpheresOverlap(s.Center, s.Radius, island->Center, island->Radius)) continue;
        if (island->MergeObj(body)) {
            island->Changed = 1;
            island->Sleeping = 0;
            body->GroupIndex = g;
            return;
        }
    }
    if (freeSlot) {
        PWorldGroup* island = Groups[freeSlot];
        if (!island->AddObj(body)) return;
        island->Changed = 1;
        island->Sleeping = 0;
        body->GroupIndex = freeSlot;
        return;
    }
    PWorldGroup* island = NewIsland();
    if (!island) return;
    const u16 slot = Groups.Add(island);
    if (!slot) {
        delete island;
        return;
    }
    island->World = World;
    island->AddObj(body);  // the first body of an empty list always fits
    island->Sleeping = 0;
    body->GroupIndex = slot;
}

void PhysicGroup_G::RemoveObj(PhysicObj_G* body) {
    PWorldGroup* island = Get(static_cast<u16>(body->GroupIndex));
    if (island) {
        island->Objects.Remove(static_cast<u16>(body->IndexInGroup));
        island->BoundingDirty = 1;
        island->Changed = 1;
    }
    body->GroupIndex = 0;
    body->IndexInGroup = 0;
}

void PhysicGroup_G::MoveBodies(PWorldGroup* from, PWorldGroup* to, u16 toSlot) {
    for (u16 i = from->Objects.GetHead(); i; i = from->Objects.GetNext(i)) {
        PhysicObj_G* b = from->Objects[i].Obj;
        if (to->AddObj(b)) {
            b->GroupIndex = toSlot;
        } else {
            b->GroupIndex = 0;
            b->IndexInGroup = 0;
        }
    }
    from->Objects.Clear();
}

namespace {
// Whether a body of one island overlaps a body of the other (both lists from the head).
bool GroupsTouch(const PWorldGroup* A, const PWorldGroup* B) {
    for (u16 i = A->Objects.GetHead(); i; i = A->Objects.GetNext(i)) {
        const Sphere_Z sa = GroupSphere(A->Objects[i].Obj);
        for (u16 j = B->Objects.GetHead(); j; j = B->Objects.GetNext(j)) {
            const Sphere_Z sb = GroupSphere(B->Objects[j].Obj);
            if (PhysSpheresOverlap(sa.Center, sa.Radius, sb.Center, sb.Radius)) return true;
        }
    }
    return false;
}
}  // namespace

// After a merge of B into A the scan starts again, but only from the island after A: every
// island before A was already tested against all of A's and B's bodies (an island's sphere holds
// its bodies' spheres, so no sphere overlap means no pair), so a scan from the head would come
// back to A without a merge. Only the islands after A must be tested again against A's new
// bodies. The merges are the same, in the same order, without the quadratic restarts.
//
// The walk reads the islands' spheres from a packed copy in list order (Scan, head first): an
// island after A changes only by being emptied into A, which the copy follows.
void PhysicGroup_G::MergeGroups() {
    GroupOpenWindow();
    Scanning = 0;
    Scan.Empty();
    bool packed = true;
    for (u16 g = Groups.GetHead(); g && packed; g = Groups.GetNext(g)) packed = Scan.Add(ScanEntry{}) >= 0;
    if (!packed) Scan.Empty();
    s32 n = 0;
    Gridded = 0;
    if (packed) {
        for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) {
            PWorldGroup* island = Groups[g];
            island->ScanIndex = n;
            Scan[n++].Slot = g;
            Mirror(island);
        }
        GridWanted = 1;
    }
    for (u16 a = Groups.GetHead(); a; a = Groups.GetNext(a)) {
        PWorldGroup* A = Groups[a];
        if (!A->HasBodies() || !A->Changed) continue;
        if (!packed) {
            for (u16 b = Groups.GetNext(a); b;) {
                PWorldGroup* B = Groups[b];
                if (B->HasBodies() && PhysSpheresOverlap(A->Center, A->Radius, B->Center, B->Radius) && GroupsTouch(A, B)) {
                    MoveBodies(B, A, a);
                    b = Groups.GetNext(a);
                    continue;
                }
                b = Groups.GetNext(b);
            }
            continue;
        }
        GridBuildWanted();
        if (Gridded) {
            // The later islands met, in list order; after a merge A has grown and is looked at
            // again, as the walk below starts again after A.
            for (bool merged = true; merged && Gridded;) {
                merged = false;
                GridQuery(A->Center.x, A->Center.z, A->Radius);
                if (!Gridded) break;
                // The later ones with bodies whose sphere A's overlaps (few), in list order.
                s32 kept = 0;
                for (s32 k = 0; k < GridFound.GetSize(); ++k) {
                    const s32 j = GridFound[k];
                    if (j <= A->ScanIndex) continue;
                    const ScanEntry& e = Scan[j];
                    if (!e.HasBodies) continue;
                    const f32 dx = A->Center.x - e.X, dy = A->Center.y - e.Y, dz = A->Center.z - e.Z;
                    const f32 reach = A->Radius + e.R;
                    if (dx * dx + dy * dy + dz * dz < reach * reach) GridFound[kept++] = j;
                }
                GridSort(GridFound.GetArrayPtr(), kept, false);
                for (s32 k = 0; k < kept; ++k) {
                    const ScanEntry& e = Scan[GridFound[k]];
                    PWorldGroup* B = Groups[e.Slot];
                    if (GroupsTouch(A, B)) {
                        MoveBodies(B, A, a);
                        Mirror(B);
                        Mirror(A);
                        merged = true;
                        break;
                    }
                }
            }
            if (Gridded) continue;
        }
        for (s32 j = A->ScanIndex + 1; j < n;) {
            const ScanEntry& e = Scan[j];
            if (e.HasBodies) {
                const f32 dx = A->Center.x - e.X, dy = A->Center.y - e.Y, dz = A->Center.z - e.Z;
                const f32 reach = A->Radius + e.R;
                PWorldGroup* B = Groups[e.Slot];
                if (dx * dx + dy * dy + dz * dz < reach * reach && GroupsTouch(A, B)) {
                    MoveBodies(B, A, a);
                    Mirror(B);
                    Mirror(A);
                    j = A->ScanIndex + 1;
                    continue;
                }
            }
            ++j;
        }
    }
    Gridded = GridWanted = 0;
    GroupCloseWindow();
}

void PhysicGroup_G::FlushGroups() {
    for (u16 g = Groups.GetHead(); g;) {
        const u16 next = Groups.GetNext(g);
        if (!Groups[g]->HasBodies()) Keep(g);
        g = next;
    }
}

void PhysicGroup_G::FlushInits() {
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g)) Groups[g]->BoundingDirty = Groups[g]->Changed = 0;
}

void PhysicGroup_G::UpdateBounding() {
    for (u16 g = Groups.GetHead(); g; g = Groups.GetNext(g))
        if (Groups[g]->BoundingDirty) Groups[g]->UpdateBounding();
}
