// PageWiiWash and PageWiiCrepe: the ten-slot layout, the icons and the marks.
#include "Game/Interface/PageWiiWash.h"

#include <cstring>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Interface/PageWiiCrepe.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Lays out and updates a page of two boxes and ten slots, shared by two mission pages that differ
// in their icons and mission kind. SetGame just stores handles and a count; LayOutSlots later
// turns them into item materials and Hidden flags. DrawInterfacePage draws the items first and
// runs LayOutSlots afterwards, so a new state shows from the following draw. The slot items must
// have been created by WiiSlotsLayOut, which both InitPage methods call after the base one.
Material_ZHdl WiiSlotMaterial(const BaseObject_ZHdl& anim) {
    auto* a = dynamic_cast<MaterialAnim_Z*>(anim.GetPtr());
    return a ? *a->GetMaterial() : Material_ZHdl();
}

void WiiSlotItem(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h, s32 box) {
    page.AddItem(id);
    InterfaceItem* it = page.GetItem(id);
    if (!it) return;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    // A box of 0 leaves the new item's own box settings alone; the slot icons use this, and the
    // two background columns pass 17.
    if (box) {
        it->BoxStyle = box;
        it->BoxColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
        it->CornerScale = 1.0f;
    }
    it->UpdatePixelRect();
}

bool WiiKindActive(MISSION_TYPE kind) {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    return mgr && mgr->IsMissionActive(kind, nullptr);
}

// Copies at most size - 1 bytes, with null taken as empty, then checks whether the last UTF-8
// character is complete. size must be at least 1.
void WiiCopyText(char* out, u32 size, const char* text) {
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = '\0';
    // A character cut by the copy is dropped whole.
    u32 n = static_cast<u32>(std::strlen(out));
    // Walks back over continuation bytes (10xxxxxx) to the last lead byte, whose high bits tell
    // how many bytes the character needs. Example: with size 32, a two-byte character starting at
    // byte 30 keeps just its lead; n is 31, so 1 byte is there where 2 are needed, and the string
    // ends at byte 30.
    u32 start = n;
    while (start > 0 && (static_cast<u8>(out[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0 && static_cast<u8>(out[start - 1]) >= 0xC0) {
        const u8 lead = static_cast<u8>(out[start - 1]);
        const u32 need = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        if (n - (start - 1) < need) out[start - 1] = '\0';
    }
}
}  // namespace

void WiiSlotsLayOut(InterfacePage& page) {
    page.X = 0.0f, page.Y = 0.0f, page.Width = 1.0f, page.Height = 1.0f;
    page.AppearType = APPEAR_FADE;
    page.AppearTime = page.DisappearTime = 0.5f;
    page.Items.Flush();
    WiiSlotItem(page, 2, 0.885f, 0.075f, 0.075f, 0.65599996f, 17);
    WiiSlotItem(page, 3, 0.79499996f, 0.075f, 0.075f, 0.65599996f, 17);
    for (s32 k = 0; k < WII_SLOTS; ++k) {
        const f32 x = k < 5 ? 0.885f : 0.79499996f;
        // Row 0 is the top one, so the slots fill upwards. Slot 0 gets row 4 and y of about 0.605,
        // slot 4 gets row 0 and y 0.101; slot 7 gets row 2 in the left column.
        const s32 row = 4 - (k % 5);
        const f32 y = 0.101f + 0.12599751f * static_cast<f32>(row);
        WiiSlotItem(page, WII_SLOT_EMPTY + k, x, y, 0.075f, 0.099997506f, 0);
        WiiSlotItem(page, WII_SLOT_DONE + k, x, y, 0.075f, 0.099997506f, 0);
        WiiSlotItem(page, WII_SLOT_CURRENT + k, x, y, 0.076f, 0.101330794f, 0);
    }
}

void WiiSlotsDraw(InterfacePage& page, const BaseObject_ZHdl& slot, const BaseObject_ZHdl& done,
                  const BaseObject_ZHdl& current, s32 count) {
    for (s32 k = 0; k < WII_SLOTS; ++k) {
        if (InterfaceItem* it = page.GetItem(WII_SLOT_EMPTY + k)) {
            it->Material = WiiSlotMaterial(slot);
            it->Hidden = 0;
        }
        if (InterfaceItem* it = page.GetItem(WII_SLOT_DONE + k)) {
            it->Material = WiiSlotMaterial(done);
            // With a count of 3, slots 0 to 2 carry the done mark, slot 3 the current one, and the
            // rest just the empty icon. With a count of 10 no slot matches as current.
            it->Hidden = k < count ? 0 : 1;
        }
        if (InterfaceItem* it = page.GetItem(WII_SLOT_CURRENT + k)) {
            it->Material = WiiSlotMaterial(current);
            it->Hidden = k == count ? 0 : 1;
        }
    }
}

// ---- the washing page ----

void PageWiiWash::InitPage(BaseInGameDatas_G* owner) {
    Text[0] = '\0';
    InterfacePage::InitPage(owner);
    WiiSlotsLayOut(*this);
}

bool PageWiiWash::NeedToBeDrawn() { return WiiKindActive(MISSION_TYPE_WII_WASH); }

void PageWiiWash::SetGame(const BaseObject_ZHdl& slot, const BaseObject_ZHdl& washed, const BaseObject_ZHdl& current,
                          s32 washedCount) {
    SlotIcon = slot, WashedIcon = washed, CurrentIcon = current;
    Washed = washedCount;
}

void PageWiiWash::SetText(const char* text) { WiiCopyText(Text, sizeof Text, text); }

void PageWiiWash::LayOutSlots() { WiiSlotsDraw(*this, SlotIcon, WashedIcon, CurrentIcon, Washed); }

void PageWiiWash::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    // Skipped while the mission is inactive, so the items keep their last materials and flags.
    if (NeedToBeDrawn()) LayOutSlots();
}

// ---- the crepe page ----

void PageWiiCrepe::InitPage(BaseInGameDatas_G* owner) {
    Text[0] = '\0';
    InterfacePage::InitPage(owner);
    WiiSlotsLayOut(*this);
}

bool PageWiiCrepe::NeedToBeDrawn() { return WiiKindActive(MISSION_TYPE_WII_CREPE); }

void PageWiiCrepe::SetGame(const BaseObject_ZHdl& slot, const BaseObject_ZHdl& done, const BaseObject_ZHdl& current, s32 made) {
    SlotIcon = slot, DoneIcon = done, CurrentIcon = current;
    Made = made;
}

void PageWiiCrepe::SetText(const char* text) { WiiCopyText(Text, sizeof Text, text); }

void PageWiiCrepe::LayOutSlots() { WiiSlotsDraw(*this, SlotIcon, DoneIcon, CurrentIcon, Made); }

void PageWiiCrepe::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    if (NeedToBeDrawn()) LayOutSlots();
}
