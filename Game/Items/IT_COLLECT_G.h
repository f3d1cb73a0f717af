// IT_COLLECT_G: a collectable of the level (a pick-up: cheese, health items and the like), the
// script agent of one node. The player takes it by touching it, or it flies to the player whose
// magnet reaches it; taking it hides it with its sons, plays the reaction lines of its object,
// tells the missions and, when it is saved ("NEEDSAVE"), sets its bit in the level's collected set.
//
// Every registered collectable is listed in STC_Instances() in registration order, never twice;
// its place there is its identity for the missions and its bit in the saved set, so levels
// register their collectables in the same order on every load. Unregistering, sleeping (the item
// pool) and destruction remove it keeping the others' order; waking appends it again. The list is
// checked empty when the game's services go (CheckInstancesEmpty). Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Items/ObjectAgent_G.h"

class IT_COLLECT_G;
class IT_COLLECTMove_G;
class Player_G;

// The class's list of collectables: every change made through it is counted, so that the side
// table the magnet sweep reads (IT_COLLECT_G::NearTable) knows when to follow it.
class CollectList_G : public DynPtrArray_Z<IT_COLLECT_G*, 8, 4> {
    using List = DynPtrArray_Z<IT_COLLECT_G*, 8, 4>;

public:
    unsigned int Add(IT_COLLECT_G* const& p) {
        ++Changes;
        return List::Add(p);
    }
    bool SetSize(unsigned int n, bool keepReserve) {
        ++Changes;
        return List::SetSize(n, keepReserve);
    }
    void Flush() {
        ++Changes;
        List::Flush();
    }
    u32 Changes = 0;
};

// One collectable as the magnet sweep sees it, side by side with the others in list order: its
// magnet distance squared (below 0: never drawn) and where its node's world position is read:
// Slot >= 0 its mover's place, whose kept position (IT_COLLECTMove_G::GetKeptPositions) is the
// node's while it is kept, else the node's world matrix (NearWorlds); -1 the matrix only; -2 no
// node known (the collectable itself is read).
struct CollectNearEntry_G {
    f32 MagnetSqr = -1.0f;
    s32 Slot = -2;
};

// A level saves at most this many collectables' bits.
constexpr s32 COLLECT_SAVED_BITS = 500;

class IT_COLLECT_G : public ObjectAgent_G {
public:
    ABC_AGENT_CATEGORIES(IT_COLLECT_G, ObjectAgent_G)

    IT_COLLECT_G();
    ~IT_COLLECT_G() override;
    static BaseObject_Z* NewObject() { return new IT_COLLECT_G; }
    static void InitClass();

    // ---- per agent ----
    // Listed, registered, the words of its object read, its stored pose restored, its rest
    // position taken.
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // The item pool: sleeping leaves the list (a saved one is reported: the bits after it shift),
    // waking appends it again.
    void Sleep() override;
    void WakeUp() override;
    // Shown again (not its sons), not taken; the position and the mover are left as they are.
    void Reset() override;
    // The taking rule: not taken, ready, not already flying unless the refusal is to show, and a
    // player who accepts its class (none given: yes). A refusal with showRefusal starts the
    // mover's refusal feedback.
    virtual bool CanTakeThisCollect(Player_G* player, bool showRefusal);
    // The touch: taken when the taking rule allows it.
    void Collected(Player_G* player) override;
    // Taken: ignored while the player's interactions are frozen (never in the restore form); the
    // flight stopped, hidden with its sons; outside the restore form its stored pose dropped and
    // the missions told; its reaction lines run.
    void Collected(Player_G* player, bool fromSave);
    // The mover's far-from-camera flag (true without a mover).
    virtual bool CollectFarFormCamera();
    // The mover flies to the player.
    virtual void GotoPlayer(Player_G* player);
    void CollectAppear(bool immediate);
    // The rest position becomes pos and the node is moved there.
    void ChangePos(const Vec3f& pos);
    IT_COLLECTMove_G* GetCollectMove() const;

    // ---- class-wide ----
    static CollectList_G& STC_Instances();
    // The list side by side for the magnet sweep: count entries, the first ones of the list, made
    // again whenever the list changed through it (adding, resizing, emptying; a list edited in
    // place also changes its size), a collectable's words were read or the matrix pool changed.
    // Fixed storage (it outlives every heap of the program); the sweep reads the collectables past
    // its entries, and those whose node it does not know, themselves.
    static const CollectNearEntry_G* NearTable(u32& count);
    // The node world matrices of the table's entries, in the same order (null: none).
    static const Mat4x4* const* NearWorlds();
    static void ForgetNearTable();
    // The first listed collectable on the node; null when none.
    static IT_COLLECT_G* GetCollect(Node_Z* node);
    // Its list place (its saved bit); -1 when none.
    static s32 GetIdFromCollect(const Node_Z* node);
    // Every listed collectable of the node drops from `from` to its rest position over delay
    // seconds and cannot be taken until it lands (a delay of 0 or less lands it at once).
    static void WaitBeforeToTake(Node_Z* node, f32 delay, const Vec3f& from);
    // The flights to this player stop.
    static void ResetAllGotoPlayer(Player_G* player);
    // The collectables that are not saved are available again.
    static void ResetAllNotSavedCollect();
    // The saved collectables whose bit is set are taken in the restore form (bits below 500).
    static void SetCollectedFromSave(const BitArray_Z& bits);
    // The node of the listed collectable moved to pos, its rest position with it; a node without
    // a collectable is only moved.
    static void ChangePos(Node_Z* node, const Vec3f& pos);
    // The game's services go: a collectable still listed is reported, the list emptied.
    static void CheckInstancesEmpty();

    bool Animate = true;
    bool Regenerate = false;
    bool Taken = false;
    bool Ready = true;
    bool NeedSave = false;
    f32 MagnetDist = -1.0f;  // "FARCOLLECT": within it the player attracts it; below 0 never
    Vec3f RestPos{0.0f, 0.0f, 0.0f};

private:
    void AddToList();
    void RemoveFromList();
    // The words of the object the node carries.
    void ReadObjectWords();
};
