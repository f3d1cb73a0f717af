// PageCollect: the HUD's collect counter ("collected/total" beside the collectable's icon) and the
// pages built on it: the colony counter (PageColony) and the container counter (PageContainer).
// The missions push their counts and the collectable's materials into them. (Least form: the
// values, the counter text, the last materials and the pick-up fly-ins asked; the drawing comes
// with the per-player HUD.) Main thread only.
#pragma once

#include <cstdio>

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Types_Z.h"

class Node_Z;

class PageCollect {
public:
    virtual ~PageCollect() = default;
    // Both counts stored and the counter text "%d/%d" written; a node starts the pick-up fly-in
    // from it.
    void SetValCollected(s32 collected, s32 total, Node_Z* from) {
        Collected = collected, Total = total;
        if (from) ++PickUps, LastPickUp = from;
        std::snprintf(Text, sizeof Text, "%d/%d", static_cast<int>(collected), static_cast<int>(total));
        ++Sets;
    }
    // The materials of the icon, the halo and the flash.
    void ChangeMaterial(const BaseObject_ZHdl& material) { Icon = material, ++MaterialChanges; }
    void ChangeHalo(const BaseObject_ZHdl& material) { Halo = material, ++HaloChanges; }
    void ChangeFlash(const BaseObject_ZHdl& material) { Flash = material, ++FlashChanges; }

    s32 Collected = 0;
    s32 Total = 0;
    char Text[32] = {};
    BaseObject_ZHdl Icon, Halo, Flash;
    // Diagnostics (tests): the writes, the fly-ins and their last node, the material changes.
    s32 Sets = 0, PickUps = 0, MaterialChanges = 0, HaloChanges = 0, FlashChanges = 0;
    Node_Z* LastPickUp = nullptr;
};

// The colony mission's counter.
class PageColony : public PageCollect {};
// The container mission's counter (won sub-missions over their count).
class PageContainer : public PageCollect {};
