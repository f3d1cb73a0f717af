// ItemMgr_G: handing instances out and taking them back (see the header).
#include "Game/Services/ItemMgr_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

// Keeps agents for reuse by item name, one record per name, each slot being in use, free or dead
// (no live agent). A request takes a free slot first, then refills a dead one, and only then
// appends a slot. Giving an agent back stamps its slot with this counter, which the flushing code
// reads as the slot's age. NbFree and NbDead are kept beside the slots and steer the search, so
// code that changes a slot's state has to change them too. Creating an agent can re-enter the
// pool, so pointers to records and slots do not outlive it.
u32 ItemMgr_FrameCounter = 1;

namespace {
bool IsGameAgentItem(const Agent_Z* agent) { return agent && agent->HasFlag(ITEM_MGR_GAME_AGENT_KIND); }
// Free matrices of the pool (plenty without one).
s32 FreeMatricesOfItemPool() {
    // The answer equals the threshold, so UseItem's "less than" test fails and nothing is flushed.
    if (!gData.MatrixBuffer) return ITEM_MGR_MIN_FREE_MATRICES;
    CacheState_Z state;
    gData.MatrixBuffer->GetState(state);
    return state.Total - state.Used;
}
}  // namespace

ItemMgr_G::~ItemMgr_G() {
    // A manager made current later stays current when an older one is deleted.
    if (Current == this) Current = nullptr;
    // Only the handles are dropped; the agents are not deleted here.
    for (s32 i = 0; i < GameItems.GetSize(); ++i) GameItems[i].Items.Flush();
    GameItems.Flush();
}

void ItemMgr_G::SetGame(const Game_ZHdl& game) {
    ObjectGame_Z::SetGame(game);
    MakeCurrent();
}

// Changes the slot alone: taking it off NbFree or NbDead is the caller's part.
void ItemMgr_G::HandOut(BoolGameItem& slot, Agent_Z* agent) {
    slot.FreeFrame = 0;
    if (Node_Z* n = agent->GetNode()) n->UnHide(false);
    if (WakeAgent && IsGameAgentItem(agent)) WakeAgent(agent);
}

void ItemMgr_G::GiveBack(BoolGameItem& slot) {
    Agent_Z* agent = slot.Agent;
    if (agent) {
        if (Node_Z* n = agent->GetNode()) n->Hide(false);
        if (SleepAgent && IsGameAgentItem(agent)) SleepAgent(agent);
    }
    // Stamped even when the agent no longer resolves. The counter starts at 1, so the stamp does
    // not collide with 0, the in-use mark. NbFree is left to the caller.
    slot.FreeFrame = ItemMgr_FrameCounter;
}

void ItemMgr_G::Recount(BoolGameItemGlobal& record) {
    s32 free = 0, dead = 0;
    for (s32 i = 0; i < record.Items.GetSize(); ++i) {
        // The agent is tested before the stamp, so a slot whose agent has vanished counts as dead
        // even if it was in use. One slot in use, one free and one vanished give free 1 and dead
        // 1.
        const BoolGameItem& slot = record.Items[i];
        // Every slot without a live agent can take a new one.
        if (!slot.Agent.GetPtr()) ++dead;
        else if (slot.FreeFrame != 0) ++free;
    }
    record.NbFree = static_cast<u16>(free);
    record.NbDead = static_cast<u16>(dead);
}

// The pointer leads into the array: adding or flushing records can make it stale.
BoolGameItemGlobal* ItemMgr_G::FindRecord(const Name_Z& name) {
    for (s32 i = 0; i < GameItems.GetSize(); ++i)
        if (GameItems[i].ItemName == name) return &GameItems[i];
    return nullptr;
}

Agent_ZHdl ItemMgr_G::UseItem(const Name_Z& name) {
    BoolGameItemGlobal* record = FindRecord(name);
    // The first request for a name creates its record, which stays even if no agent can be made
    // for it.
    if (!record) {
        BoolGameItemGlobal fresh;
        fresh.ItemName = name;
        const s32 at = GameItems.Add(fresh);
        if (at < 0) return Agent_ZHdl();
        record = &GameItems[at];
    }
    return UseItem(name, record);
}

Agent_ZHdl ItemMgr_G::UseItem(const Name_Z& name, BoolGameItemGlobal* record) {
    if (!record) return Agent_ZHdl();
    if (record->NbFree > 0) {
        for (s32 i = 0; i < record->Items.GetSize(); ++i) {
            BoolGameItem& slot = record->Items[i];
            Agent_Z* agent = slot.Agent;
            // Slots whose agent has vanished are passed over, as are those in use; the first free
            // one in creation order is taken.
            if (!agent || slot.FreeFrame == 0) continue;
            --record->NbFree;
            HandOut(slot, agent);
            return slot.Agent;
        }
        // An agent was deleted behind the pool's back: the counts are taken again from the slots.
        ExceptionFonc_Z("FALSE", __FILE__, __LINE__, "FATAL ERROR: ITEM MANAGER");
        // After the recount the request goes on as if nothing were free, and a new agent is made.
        Recount(*record);
    }
    // Done before dead slots are looked for, so a slot emptied here can take the new agent. Age 0
    // makes the limit counter - 1: at frame 10 an instance let go at 8 may go, one let go at 9
    // stays.
    if (FreeMatricesOfItemPool() < ITEM_MGR_MIN_FREE_MATRICES) FlushUnusedItems(4, 0);
    // The flush may have added dead slots to any record, this one included.
    BoolGameItem* slot = nullptr;
    if (record->NbDead > 0) {
        for (s32 i = 0; i < record->Items.GetSize() && !slot; ++i)
            if (!record->Items[i].Agent.GetPtr()) slot = &record->Items[i];
        if (slot) {
            --record->NbDead;
        } else {
            ExceptionFonc_Z("(pFreeItem!=NULL)", __FILE__, __LINE__, "FATAL ERROR: ITEM MANAGER");
            // No dead slot was found despite the count; slot stays null and a new one is appended
            // below.
            Recount(*record);
        }
    }
    if (!slot) {
        const s32 at = record->Items.Add(BoolGameItem());
        if (at < 0) return Agent_ZHdl();
        slot = &record->Items[at];
    }
    // The new agent's set-up may ask the pool for other items, which can move the records and the
    // slots: both are found again by index afterwards.
    const s32 slotIndex = static_cast<s32>(slot - &record->Items[0]);
    // A record passed in from outside GameItems gets -1, and its pointer is then used unchanged
    // after the creation.
    const s32 recordIndex = GameItems.GetSize() > 0 && record >= &GameItems[0] && record < &GameItems[0] + GameItems.GetSize()
                                ? static_cast<s32>(record - &GameItems[0])
                                : -1;
    Game_Z* game = Game;
    const Agent_ZHdl made = game ? game->CreateAgentForSystemObject(name, name, Node_ZHdl(), ITEM_MGR_NODE_FLAGS, 0) : Agent_ZHdl();
    if (recordIndex >= 0) {
        // The agent is still returned, but no slot holds it, so a later LetItem will not find it.
        if (recordIndex >= GameItems.GetSize()) return made;  // the records were flushed meanwhile
        record = &GameItems[recordIndex];
    }
    if (slotIndex >= record->Items.GetSize()) return made;
    slot = &record->Items[slotIndex];
    slot->Agent = made;
    Agent_Z* agent = made;
    if (!agent) return made;
    HandOut(*slot, agent);
    return made;
}

void ItemMgr_G::LetItem(const Agent_ZHdl& agent, const Name_Z& name) {
    BoolGameItemGlobal* record = FindRecord(name);
    if (!record) return;
    for (s32 i = 0; i < record->Items.GetSize(); ++i) {
        BoolGameItem& slot = record->Items[i];
        // A second LetItem for the same agent finds the slot already stamped and does nothing, so
        // NbFree is not raised twice.
        if (slot.Agent != agent || slot.FreeFrame != 0) continue;
        GiveBack(slot);
        ++record->NbFree;
        return;
    }
}

void ItemMgr_G::LetItem(const Agent_ZHdl& agent) {
    for (s32 r = 0; r < GameItems.GetSize(); ++r) {
        BoolGameItemGlobal& record = GameItems[r];
        for (s32 i = 0; i < record.Items.GetSize(); ++i) {
            BoolGameItem& slot = record.Items[i];
            if (slot.Agent != agent || slot.FreeFrame != 0) continue;
            GiveBack(slot);
            ++record.NbFree;
            // Leaves the inner loop only: the remaining records are searched too, at most one slot
            // being given back in each.
            break;
        }
    }
}

bool ItemMgr_G::AdoptItem(const Name_Z& name, const Agent_ZHdl& agent) {
    if (!agent.GetPtr()) return false;
    BoolGameItemGlobal* record = FindRecord(name);
    if (!record) {
        BoolGameItemGlobal fresh;
        fresh.ItemName = name;
        const s32 at = GameItems.Add(fresh);
        if (at < 0) return false;
        record = &GameItems[at];
    }
    BoolGameItem slot;
    slot.Agent = agent;
    slot.FreeFrame = 0;
    const s32 at = record->Items.Add(slot);
    if (at < 0) return false;
    // Works on the stored slot, not the local one, so the stamp lands in the pool. The agent is
    // hidden and sent to sleep just as one that had been in use.
    GiveBack(record->Items[at]);
    ++record->NbFree;
    return true;
}

s32 ItemMgr_G::GetNbFree(const Name_Z& name) {
    const BoolGameItemGlobal* record = FindRecord(name);
    // The kept count, not a fresh one: a free agent deleted elsewhere is still included until
    // UseItem meets the mismatch and recounts.
    return record ? record->NbFree : 0;
}

s32 ItemMgr_G::GetNbInUseBeside(const Agent_ZHdl& agent) const {
    if (!agent.IsValid()) return -1;  // a dead slot holds no agent either
    for (s32 r = 0; r < GameItems.GetSize(); ++r) {
        const BoolGameItemGlobal& record = GameItems[r];
        bool holds = false;
        s32 inUse = 0;
        for (s32 i = 0; i < record.Items.GetSize(); ++i) {
            if (record.Items[i].Agent == agent) holds = true;
            if (record.Items[i].FreeFrame == 0 && record.Items[i].Agent.IsValid()) ++inUse;
        }
        // The agent itself is included when in use: with two slots in use and one free, asking
        // with any of the three agents gives 2. The first record that holds the agent answers.
        if (holds) return inUse;
    }
    return -1;
}

bool ItemMgr_G::IsInUse(const Agent_ZHdl& agent) const {
    for (s32 r = 0; r < GameItems.GetSize(); ++r)
        for (s32 i = 0; i < GameItems[r].Items.GetSize(); ++i)
            if (GameItems[r].Items[i].Agent == agent && GameItems[r].Items[i].FreeFrame == 0) return true;
    return false;
}
