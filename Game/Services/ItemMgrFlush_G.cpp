// ItemMgr_G: deleting idle instances, the frame step and the reset (see the header).
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Services/ItemMgr_G.h"

void ItemMgr_G::DeleteInstance(BoolGameItem& slot) {
    if (Game_Z* game = Game) game->DeleteAgentOfSystemObject(slot.Agent);
    slot.FreeFrame = 1;
    slot.Agent = Agent_ZHdl();
}

void ItemMgr_G::FlushUnusedItems(u32 maxCount, u32 minAge) {
    if (maxCount == 0) maxCount = 2147483647u;
    const u32 counter = ItemMgr_FrameCounter;
    // Unsigned arithmetic: while the counter is below minAge the limit wraps and every free
    // instance qualifies.
    const u32 limit = minAge != 0 ? counter - minAge : counter - 1;
    u32 deleted = 0;
    for (s32 r = 0; r < GameItems.GetSize(); ++r) {
        BoolGameItemGlobal& record = GameItems[r];
        for (s32 i = 0; i < record.Items.GetSize(); ++i) {
            BoolGameItem& slot = record.Items[i];
            if (!slot.Agent.GetPtr() || slot.FreeFrame == 0) continue;
            if (!(slot.FreeFrame > counter || slot.FreeFrame < limit)) continue;
            DeleteInstance(slot);
            ++record.NbDead;
            if (record.NbFree > 0) --record.NbFree;
            if (++deleted >= maxCount) return;
        }
    }
}

void ItemMgr_G::Update(f32) {
    ++ItemMgr_FrameCounter;
    FlushUnusedItems(ITEM_MGR_FLUSH_PER_FRAME, ITEM_MGR_FLUSH_AGE);
}

void ItemMgr_G::FlushAllItems() {
    ItemMgr_FrameCounter = 1;
    for (s32 r = 0; r < GameItems.GetSize(); ++r) {
        BoolGameItemGlobal& record = GameItems[r];
        for (s32 i = 0; i < record.Items.GetSize(); ++i) {
            BoolGameItem& slot = record.Items[i];
            if (slot.FreeFrame == 0) GiveBack(slot);
            if (slot.Agent.GetPtr()) DeleteInstance(slot);
        }
        record.Items.Flush();
        record.NbFree = 0;
        record.NbDead = 0;
    }
    GameItems.Flush();
}

void ItemMgr_G::Reset() {
    FlushAllItems();
    // No collection here: the pool's instances are deleted above, and a collection during the
    // game's own reset (a "Load" in a running level resets the games) would free the nodes of the
    // figures that stay, the hero's among them, which nothing marks until the game is active again.
    // The clones' nodes go with the level's next collection.
}
