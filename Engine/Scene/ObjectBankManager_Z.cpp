// ObjectBankManager_Z: the bank nodes, giving back banks, instance data and nodes, marking.
#include "Engine/Scene/ObjectBankManager_Z.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"

ObjectBankManager_Z::ObjectBankManager_Z() {
    Nodes.SetSize(NB_NODES, false);
    // Sized like Nodes, so that bit i stands for Nodes[i]; FreeNode relies on this pairing.
    Lent.SetSize(NB_NODES);
    Lent.ClearAllBits();
    for (s32 i = 0; i < Nodes.GetSize(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "BankNode#%04d", static_cast<int>(i));
        Nodes[i] = gGlobals.ClassMgr ? Node_ZHdl(gGlobals.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name))) : Node_ZHdl();
    }
}

s32 ObjectBankManager_Z::AddBank(const Name_Z& name, u32 users) {
    const s32 slot = Banks.Add();
    if (slot < 0) return -1;
    Banks[slot].Name = name;
    Banks[slot].Users = users;
    return slot;
}

void ObjectBankManager_Z::FreeBank(s32 bank) {
    BankData* b = GetBank(bank);
    if (!b) {
        ExceptionFonc_Z("Banks.IsLive(bank)", __FILE__, __LINE__, "ObjectBankManager_Z::FreeBank: no such bank");
        return;
    }
    // The test keeps the unsigned count from wrapping when a bank was added with 0 users; such a
    // bank goes at the first call. With 2 users, the first call leaves 1 and the second removes
    // the bank.
    if (b->Users > 0) --b->Users;
    if (b->Users == 0) Banks.Remove(bank);
}

void ObjectBankManager_Z::FreeObject(s32 bank, ObjectDatas_ZHdl& data) {
    BankData* b = GetBank(bank);
    if (!b) {
        ExceptionFonc_Z("Banks.IsLive(bank)", __FILE__, __LINE__, "ObjectBankManager_Z::FreeObject: no such bank");
        return;
    }
    const int i = b->Datas.Contains(data);
    if (i < 0) return;
    // The index in Datas is also the bit index in Used. Used may be shorter than Datas; then there
    // is no bit to clear, but the caller's handle is still nulled.
    if (i < b->Used.GetSize()) b->Used.ClearBit(i);
    data = ObjectDatas_ZHdl();
}

void ObjectBankManager_Z::FreeNode(Node_ZHdl& node) {
    Node_Z* n = node;
    if (!n) {
        ExceptionFonc_Z("node.IsValid()", __FILE__, __LINE__, "ObjectBankManager_Z::FreeNode: null or stale node");
        return;
    }
    // Visits set bits only. A node that is not found here is still detached and stripped below.
    for (s32 i = Lent.FindFirstBit(true, 0); i >= 0; i = Lent.FindFirstBit(true, i + 1))
        if (i < Nodes.GetSize() && Nodes[i] == node) {
            Lent.ClearBit(i);
            break;
        }
    // Under a parent, the node's sons move up to that parent with their world transforms kept, so
    // they don't follow the node back into the stock.
    n->Remove(false, false);
    n->SetObject(nullptr);
    n->SetObjectDatas(ObjectDatas_ZHdl());
    n->SetLight(nullptr);
    n->SetHFog(nullptr);
    n->SetAgent(Agent_ZHdl());
    node = Node_ZHdl();
}

void ObjectBankManager_Z::MarkHandles() {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    for (s32 s = Banks.FindFirst(); s >= 0; s = Banks.FindNext(s)) {
        // Instance data is marked whether its used bit is set or not, so that idle entries stay
        // alive too.
        const BankData& b = Banks[s];
        for (int i = 0; i < b.Datas.GetSize(); ++i) registry->MarkHandles(b.Datas[i]);
    }
    for (int i = 0; i < Nodes.GetSize(); ++i) registry->MarkHandles(Nodes[i]);
}

void ObjectBankManager_Z::Minimize() {
    Banks.Minimize();
    for (s32 s = Banks.FindFirst(); s >= 0; s = Banks.FindNext(s)) {
        Banks[s].Datas.Minimize();
        Banks[s].Used.Minimize();
    }
    Nodes.Minimize();
}
