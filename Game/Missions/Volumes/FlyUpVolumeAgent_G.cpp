// FlyUpVolumeAgent_G: the listed updrafts and their force by height.
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"

#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
// Below this height a box is flat: its force is full wherever it holds the point.
constexpr f32 FlatBoxHeight = 1e-6f;
}  // namespace

// The later entries move down one place, which keeps the order GetForceVolumes depends on:
// removing B from A, B, C leaves A, C. A volume that was never listed changes nothing.
FlyUpVolumeAgent_G::~FlyUpVolumeAgent_G() {
    const u32 n = instances.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (instances[i] != this) continue;
        for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
        instances.SetSize(n - 1, false);
        // n is still the count before the removal, so 1 means the list has just become empty.
        if (n == 1) instances.Flush();
        break;
    }
}

void FlyUpVolumeAgent_G::AddToList() {
    // Registration and Place both add the volume, so it must be looked for first to stay listed
    // once.
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    instances.Add(this);
}

void FlyUpVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    AddToList();
    CollisionVol_Z* vol = GetVolume();
    Node_Z* node = GetNode();
    Box_Z box;
    if (vol && node && vol->GetVolumes().GetSize() > 0) {
        // Only the first box of the collision volume is used; any further ones have no updraft.
        vol->GetVolumeBox(node, 0, box);
        Place(box, vol->GetFloatParam(0));
    } else {
        // Without a box the volume holds nothing.
        Force = vol && vol->GetFloatParam(0) > 0.0f ? vol->GetFloatParam(0) : 2.0f;
        // GetForceVolumes skips a volume that is not placed, so the old box values do no harm.
        Placed = false;
    }
}

void FlyUpVolumeAgent_G::Place(const Box_Z& box, f32 force) {
    AddToList();
    Placed = true;
    Box = box;
    // A zero or negative parameter means the default force of 2.
    Force = force > 0.0f ? force : 2.0f;
    Centre = box.GetCenter();
    Bottom = Centre.y - box.Extents.y;
    Top = Centre.y + box.Extents.y;
}

void FlyUpVolumeAgent_G::Place(const Vec3f& min, const Vec3f& max, f32 force) {
    Place(ZoneAxisBox(min, max), force);
}

f32 FlyUpVolumeAgent_G::ForceAt(f32 y) const {
    const f32 height = Top - Bottom;
    // Written as a negated test so that a height that is not a number also takes this branch
    // instead of reaching the division.
    if (!(height >= FlatBoxHeight)) return Force;
    // The force falls evenly from full at the bottom to zero at the top. With force 2, bottom 0
    // and top 10, a point at 2.5 gets 2 * 7.5 / 10 = 1.5.
    return Force * (Top - y) / height;
}

// The first listed box holding the point decides alone; overlapping updrafts are not added
// together. A point in no box gets 0.
f32 FlyUpVolumeAgent_G::GetForceVolumes(const Vec3f& p) {
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (const FlyUpVolumeAgent_G* v = instances[i]; v && v->Placed && PointVsBox(p, v->Box)) return v->ForceAt(p.y);
    return 0.0f;
}
