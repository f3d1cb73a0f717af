// PageCuttingPotatoes: the items, the station's pictures and the potatoes' marks.
#include "Game/Interface/PageCuttingPotatoes.h"

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// A picture is a material animation or, as a level's volume gives its entries, a plain material.
Material_ZHdl PotatoPageMaterial(const BaseObject_ZHdl& picture) {
    // The cast gives null for an empty handle or another type, so such a picture falls through to
    // the empty material at the end.
    if (auto* a = dynamic_cast<MaterialAnim_Z*>(picture.GetPtr())) return *a->GetMaterial();
    if (auto* m = dynamic_cast<Material_Z*>(picture.GetPtr())) return Material_ZHdl(m->GetHandle());
    return Material_ZHdl();
}

// With box 0 the item's box fields stay untouched, which is how plain pictures and marks are
// placed without a frame.
void PotatoPageItem(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h, s32 box) {
    InterfaceItem* it = page.GetItem(id);
    if (!it) return;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    if (box) {
        it->BoxStyle = box;
        it->BoxColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
        it->CornerScale = 1.0f;
    }
    it->UpdatePixelRect();
}
}  // namespace

// Builds 28 items: the picture, its frame, two column frames and three items for each of the eight
// slots.
void PageCuttingPotatoes::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    Items.Flush();
    // Items draw in the order added: the picture's frame (3) behind the picture (2).
    for (s32 id : {3, 2, 6, 7}) AddItem(id);
    // Per slot the potato is added first, then the done mark, then the current mark, so the marks
    // draw over the potato.
    for (s32 i = 0; i < 8; ++i) AddItem(8 + i), AddItem(16 + i), AddItem(24 + i);
    PotatoPageItem(*this, 2, 0.05f, 0.8f, 0.1f, 0.133f, 0);
    PotatoPageItem(*this, 3, 0.03f, 0.78f, 0.14f, 0.173f, 16);
    PotatoPageItem(*this, 6, 0.885f, 0.075f, 0.075f, 0.478f, 17);
    PotatoPageItem(*this, 7, 0.795f, 0.075f, 0.075f, 0.478f, 17);
    for (s32 i = 0; i < 8; ++i) {
        // Slot 0 is right, row 3, y about 0.401; slot 3 is right, row 0, y 0.101; slot 5 is left,
        // row 2, y about 0.301.
        const f32 x = i < 4 ? 0.885f : 0.795f;
        const s32 row = 3 - (i % 4);  // from the bottom row up
        const f32 y = 0.101f + static_cast<f32>(row) * 0.0999975f;
        PotatoPageItem(*this, 8 + i, x, y, 0.075f, 0.0999975f, 0);
        PotatoPageItem(*this, 16 + i, x, y, 0.075f, 0.0999975f, 0);
        // The current mark is slightly larger than the potato it is drawn over.
        PotatoPageItem(*this, 24 + i, x, y, 0.076f, 0.101331f, 0);
    }
}

bool PageCuttingPotatoes::NeedToBeDrawn() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    return mgr && mgr->IsMissionActive(MISSION_TYPE_CUTTINGPOTATOES, nullptr);
}

// Replaces the whole state on each call.
void PageCuttingPotatoes::SetStation(const BaseObject_ZHdl* pictures, s32 count, s32 potatoesDone, s32 stage) {
    // Entries beyond count, or all five with a null table, become empty handles, so no picture
    // from an earlier push remains.
    for (s32 i = 0; i < 5; ++i) Pictures[i] = pictures && i < count ? pictures[i] : BaseObject_ZHdl();
    PotatoesDone = potatoesDone;
    Stage = stage;
}

// Looks the slot materials up again on each update while the station is active, so newly pushed
// pictures reach the items without another InitPage.
void PageCuttingPotatoes::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (!NeedToBeDrawn()) return;
    for (s32 i = 0; i < 8; ++i) {
        if (InterfaceItem* it = GetItem(8 + i)) it->Material = PotatoPageMaterial(Pictures[2]);
        if (InterfaceItem* it = GetItem(16 + i)) it->Material = PotatoPageMaterial(Pictures[3]);
        if (InterfaceItem* it = GetItem(24 + i)) it->Material = PotatoPageMaterial(Pictures[4]);
    }
}

// With PotatoesDone 3, slots 0 to 2 show the done mark, slot 3 the current mark and slots 4 to 7
// neither. At 8 each slot is done and none is current.
void PageCuttingPotatoes::LayOutMarks() {
    for (s32 i = 0; i < 8; ++i) {
        InterfaceItem* done = GetItem(16 + i);
        InterfaceItem* current = GetItem(24 + i);
        if (!done || !current) continue;
        done->Hidden = i < PotatoesDone ? 0 : 1;
        current->Hidden = i == PotatoesDone ? 0 : 1;
    }
    // The gesture's picture over item 2: peeling in stage 0, cutting in stage 1.
    if (InterfaceItem* picture = GetItem(2)) {
        // Any stage other than 0 takes the cutting picture, so the index stays within 0 and 1.
        picture->Material = PotatoPageMaterial(Pictures[Stage == 0 ? 0 : 1]);
        picture->IconColorA = picture->IconColorB = Color(0.5f, 0.5f, 0.5f, 1.0f);
    }
}

void PageCuttingPotatoes::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    // Must come before the base draw, so that this frame already uses the new hidden flags and
    // gesture picture.
    if (NeedToBeDrawn()) LayOutMarks();
    InterfacePage::DrawInterfacePage(vp, layer);
}
