// ItemMgr_G: the per-game pool of item instances. An instance is a script agent of an item class
// with its own clone of the item's node from the system data; both the object and the class are
// named by the item's name. UseItem hands one out (shown, woken), LetItem takes it back (hidden,
// asleep) to be handed out again under the same name; idle instances are deleted two per frame once
// let go for more than 240 frames, four at a time before a creation when the matrix pool runs low.
//
// One per game, made by class name when the game's agents are set up and declared to the game,
// which calls SetGame: the manager of the latest SetGame is the one game code reaches through Get().
// Instances are kept by handle; the agents belong to the game. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"

DECLARE_HDL_Z(ItemMgr_G, ObjectGame_ZHdl);

// One instance slot: FreeFrame 0 while in use, else the frame counter when it was let go (1 in a
// new slot and in a slot whose agent was deleted).
struct BoolGameItem {
    u32 FreeFrame = 1;
    Agent_ZHdl Agent;
};

// The record of one item name: its free and dead counts and its slots in creation order.
struct BoolGameItemGlobal {
    RAW_MOVABLE_Z;
    u16 NbFree = 0;
    u16 NbDead = 0;
    Name_Z ItemName;
    DynArray_Z<BoolGameItem, 4, 1, 1, 4> Items;
};

// The frame counter of every item manager: starts at 1, +1 per Update, back to 1 in FlushAllItems.
extern u32 ItemMgr_FrameCounter;

// The matrix-pool level below which a creation first deletes idle instances.
constexpr s32 ITEM_MGR_MIN_FREE_MATRICES = 500;
// Let-go age (frames) after which Update deletes an instance, and how many per frame.
constexpr u32 ITEM_MGR_FLUSH_AGE = 240;
constexpr u32 ITEM_MGR_FLUSH_PER_FRAME = 2;
// The node flag of an item's clone: it takes part in collision queries.
constexpr u32 ITEM_MGR_NODE_FLAGS = 0x4000000;
// The game-agent mark of an agent's second flag word: only such agents are sent to sleep and woken.
constexpr u32 ITEM_MGR_GAME_AGENT_KIND = 0x1;

class ItemMgr_G : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new ItemMgr_G; }
    ~ItemMgr_G() override;

    // The manager of the game set up last (null without one, or once it is deleted).
    static ItemMgr_G* Get() { return Current; }
    // Makes this the manager Get answers (SetGame does it; tests without a game call it).
    void MakeCurrent() { Current = this; }

    void SetGame(const Game_ZHdl& game) override;
    // The frame counter +1, then at most two instances let go more than 240 frames ago deleted.
    void Update(f32 dt) override;
    // FlushAllItems (the clones' nodes go with the level's next collection, never during the game's
    // reset, when the figures that stay are not marked).
    void Reset() override;

    // An instance of the name: a free one when there is one, else a new one. The handle may
    // resolve to nothing (no system object or no class of that name): callers check.
    Agent_ZHdl UseItem(const Name_Z& name);
    Agent_ZHdl UseItem(const Name_Z& name, BoolGameItemGlobal* record);
    // The in-use instance of agent in the record of name (or in any record) goes back.
    void LetItem(const Agent_ZHdl& agent, const Name_Z& name);
    void LetItem(const Agent_ZHdl& agent);
    // Deletes at most maxCount (0: no limit) free instances let go before counter - minAge.
    void FlushUnusedItems(u32 maxCount, u32 minAge);
    // Deletes every instance and every record.
    void FlushAllItems();

    // The game agents' sleep and wake-up, which live above the pool (installed with the player
    // services; null: not sent).
    using AgentCall = void (*)(Agent_Z* agent);
    static inline AgentCall SleepAgent = nullptr;
    static inline AgentCall WakeAgent = nullptr;

    // ---- what the pool holds ----
    // Puts an agent made elsewhere into the pool as a free instance of the name (it is hidden and
    // sent to sleep as by LetItem); false when the agent does not resolve.
    bool AdoptItem(const Name_Z& name, const Agent_ZHdl& agent);
    BoolGameItemGlobal* FindRecord(const Name_Z& name);
    s32 GetNbFree(const Name_Z& name);
    bool IsInUse(const Agent_ZHdl& agent) const;
    // The instances in use of the record that holds the agent (whether in use or free); -1 when no
    // record holds it.
    s32 GetNbInUseBeside(const Agent_ZHdl& agent) const;
    const DynArray_Z<BoolGameItemGlobal, 4, 1, 1, 4>& GetRecords() const { return GameItems; }

private:
    static inline ItemMgr_G* Current = nullptr;
    // Shown, woken, in use.
    static void HandOut(BoolGameItem& slot, Agent_Z* agent);
    // Hidden, asleep, free since the current frame.
    static void GiveBack(BoolGameItem& slot);
    // The slot's agent deleted by the game; the slot reads as dead.
    void DeleteInstance(BoolGameItem& slot);
    // Both counts taken again from the slots (after they disagreed).
    static void Recount(BoolGameItemGlobal& record);

    DynArray_Z<BoolGameItemGlobal, 4, 1, 1, 4> GameItems;
};
