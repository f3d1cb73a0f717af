// EnemyGenerator_G: the per-game manager that generates a level's enemies at their spawn points.
// (Least form: the calls the level flow and the hooks make, with what they hand over; the enemies
// come with the characters.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"

class EnemyGenerator_G : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new EnemyGenerator_G; }
    void Update(f32) override {}
    // Every generated enemy goes (the level is being left).
    virtual void Flush() { ++Flushes; }
    // The spawn points' dummies already emptied, one byte each, as the save has them.
    virtual void SetEnemiesFromSave(const u8* table, s32 count) {
        SavedTable = table;
        SavedCount = count;
    }
    // A dummy enemy of the kind from the generator entry, at the node, named name. (Least form: the
    // request is kept and the agent the caller set in Dummy answers.)
    enum DUMMY_GEN_TYPES : s32 { DUMMY_GEN_DEFAULT = 0 };
    struct DummyRequest {
        s32 Type = -1;
        u32 Entry = 0;
        Node_ZHdl Node;
        Name_Z Name;
    };
    virtual Agent_ZHdl CreateDummy(DUMMY_GEN_TYPES type, u32 entry, const Node_ZHdl& node, const Name_Z& name) {
        LastDummy.Type = type, LastDummy.Entry = entry, LastDummy.Node = node, LastDummy.Name = name;
        ++DummyRequests;
        return Dummy;
    }
    DummyRequest LastDummy;
    s32 DummyRequests = 0;
    Agent_ZHdl Dummy;
    s32 Flushes = 0;
    const u8* SavedTable = nullptr;
    s32 SavedCount = 0;
};
