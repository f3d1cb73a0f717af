// ImpactVolumeAgent_G: its settings, its list and the containment test.
#include "Game/Missions/ImpactVolumeAgent_G.h"

#include <cstdlib>

#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"
#include "Game/Services/NodeSettings_G.h"

// Registration puts the volume in the shared list and reads its settings; InsideVol then answers
// for a point, from the collision volume's box or from the one given to Place. The destructor
// takes the volume off the list, so no entry outlives its object.
void ImpactVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    Fire = false;
    Agent_Z::RegisterWithGame(game);
    AddToList();
    Node_Z* node = GetNode();
    NrjLost = 1;
    char word[EXT_WORD_SIZE] = {};
    // A line whose word is not a number gives 0 here, not the default 1.
    if (EXT_Getparameter(node, "NRJLOST", word, -1, nullptr, nullptr)) NrjLost = static_cast<s32>(std::strtol(word, nullptr, 10));
    if (EXT_Getparameter(node, "FIRE", nullptr, -1, nullptr, nullptr)) Fire = true;
}

void ImpactVolumeAgent_G::AddToList() {
    // Registering twice must not add a second entry, because RemoveFromList stops at the first
    // match.
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    instances.Add(this);
}

void ImpactVolumeAgent_G::RemoveFromList() {
    const u32 n = instances.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (instances[i] != this) continue;
        // Later entries move down one place, which keeps the order: A, B, C without B becomes A,
        // C.
        for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
        instances.SetSize(n - 1, false);
        if (n == 1) instances.Flush();
        return;
    }
}

bool ImpactVolumeAgent_G::InsideVol(const Vec3f& p) const {
    Node_Z* node = const_cast<ImpactVolumeAgent_G*>(this)->GetNode();
    if (node && (node->GetFlag() & NODE_HIDDEN)) return false;
    CollisionVol_Z* vol = GetVolume();
    if (vol && node) {
        Box_Z box;
        // A collision volume without boxes contains nothing; the placed box is not tried in its
        // stead.
        if (vol->GetVolumes().GetSize() < 1) return false;
        vol->GetVolumeBox(node, 0, box);
        return PointVsBox(p, box) != 0;
    }
    return HasPlacedBox && PointVsBox(p, PlacedBox) != 0;
}

void ImpactVolumeAgent_G::Place(const Vec3f& min, const Vec3f& max) {
    PlacedBox = ZoneAxisBox(min, max);
    HasPlacedBox = true;
}
