// ObjectBankManager_Z: a fixed stock of 128 scene nodes ("BankNode#0000" to "BankNode#0127") and
// banks of per-instance data that movers handling many small objects borrow and give back. One
// instance (gGlobals.ObjectBankMgr), made at start-up after the system data. Main thread only.
//
// Only the giving-back side exists: nothing here marks a node lent or fills a bank (AddBank
// makes an empty one with its count of users). Bank indices are slots of a hole array: an index
// that names no bank, and a null or stale node handle, are reported and change nothing.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HoleArray_Z.h"

struct BankData {
    RAW_MOVABLE_Z;
    Name_Z Name;
    // FreeBank counts them down and removes the bank at 0.
    u32 Users = 0;
    // One bit per instance data: set while lent.
    BitArray_Z Used;
    DynArray_Z<ObjectDatas_ZHdl, 16, 0, 1, 4> Datas;
};

class ObjectBankManager_Z {
public:
    static constexpr s32 NB_NODES = 128;

    // Creates the 128 nodes through the class manager (null handles without one).
    ObjectBankManager_Z();
    virtual ~ObjectBankManager_Z() = default;
    ObjectBankManager_Z(const ObjectBankManager_Z&) = delete;
    ObjectBankManager_Z& operator=(const ObjectBankManager_Z&) = delete;

    // One user less; at none the bank is removed.
    void FreeBank(s32 bank);
    // Gives back an instance data of the bank: its used bit is cleared and the caller's handle
    // nulled. A handle the bank does not hold is left as it is.
    void FreeObject(s32 bank, ObjectDatas_ZHdl& data);
    // Gives back a node: its lent bit is cleared when it was lent; the node is detached and left
    // without object, instance data, light, fog and agent (marked moved), and the caller's handle
    // nulled.
    void FreeNode(Node_ZHdl& node);

    void MarkHandles();
    // Trims the banks to the last used slot and every array to its size.
    void Minimize();

    // An empty bank of that name for `users` users; its slot, or -1 when out of memory.
    s32 AddBank(const Name_Z& name, u32 users);
    // The bank of a used slot, else null.
    BankData* GetBank(s32 bank) { return Banks.IsLive(bank) ? &Banks[bank] : nullptr; }
    s32 GetNbBanks() const { return Banks.GetNbElements(); }
    const Node_ZHdl& GetNode(s32 i) const { return Nodes[i]; }
    s32 GetNbNodes() const { return Nodes.GetSize(); }
    bool IsNodeLent(s32 i) const { return i >= 0 && i < Lent.GetSize() && Lent.GetBit(i); }

private:
    HoleArray_Z<BankData, 16> Banks;
    DynArray_Z<Node_ZHdl, 32, 0, 1, 4> Nodes;
    BitArray_Z Lent;
};
