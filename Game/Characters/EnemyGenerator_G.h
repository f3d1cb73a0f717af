// EnemyGenerator_G: the per-level manager of the enemy spawn points (DummyGen). It finds them in
// the level's node tree (the "GEN_NMY" nodes), keeps them in one list whose order is also the order
// of the save's per-point bytes, and once a frame decides which enemies exist: enemies are lent by
// the item pool only at points the camera sees, nearest first and at most 16 in view, and an unseen
// enemy goes back when nothing keeps it. Scripts and missions add and remove points at run time.
//
// A point's index is its identity for the level's life: the list is never compacted (a removed
// point leaves a null slot that every walk skips). At most 1,024 points per generator; the sorted
// work list is reserved to the points' count as they are added, so Update allocates nothing.
// Main thread only.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/DummyGen.h"

class LevelAdvancement_G;

struct SortedEnemyElem {
    s32 Index = 0;
    f32 Score = 0.0f;
    u8 Flag = 1;
};

class EnemyGenerator_G : public ObjectGame_Z {
public:
    static constexpr s32 MAX_DUMMIES = 1024;

    EnemyGenerator_G();
    ~EnemyGenerator_G() override;
    static BaseObject_Z* NewObject() { return new EnemyGenerator_G; }
    void Reset() override {}
    // The frame: the points' timers, the enemies that go, the points that generate.
    void Update(f32 dt) override;
    // The points of the node and its following siblings, depth first (a node before its children).
    void ParseHierarchy(Node_Z* first, DummyGen* parent);
    // A new point of that kind (only enemies) appended; null when none was made.
    DummyGen* CreateNewDummy(DUMMY_GEN_TYPES type, Node_Z* node, DummyGen* parent, const Name_Z& name);
    // A script's point: made, given the id (not 0) and generated at once; its index or -1.
    virtual s32 CreateDummy(DUMMY_GEN_TYPES type, u32 id, const Node_ZHdl& node, const Name_Z& name);
    // The enemy of the point of that index (null handle: none).
    virtual Agent_ZHdl GetDummyAgent(s32 index) const {
        const DummyGen* d = GetDummy(index);
        return d ? d->Agent : Agent_ZHdl();
    }
    // The first point of that script id: its enemy back, the point freed, its slot left null.
    void DesactivateDummy(u32 id);
    // Every point deleted, the lists emptied (the level is being left).
    virtual void Flush();
    // The points whose node lies under the node forget it (their enemies stay).
    void StreamRemoving(const Node_ZHdl& removed);
    void UnregistredFromGame(const Agent_ZHdl& agent) override;
    // Kill counts from the save, one byte per point index (at most count, and the level progress's
    // table size): a point whose count reached its total is finished.
    virtual void SetEnemiesFromSave(const u8* table, s32 count);

    s32 GetDummyId(const DummyGen* dummy) const;
    s32 GetDummyId(const Agent_ZHdl& agent, DUMMY_GEN_TYPES* type) const;
    DummyGen* GetDummyForNode(const Node_ZHdl& node) const;
    DummyGen* GetDummyForAgent(const Agent_ZHdl& agent) const;
    s32 GetDummyCount() const { return Dummies.GetSize(); }
    DummyGen* GetDummy(s32 i) const { return i >= 0 && i < Dummies.GetSize() ? Dummies[i] : nullptr; }
    // The point of an agent in any live generator (the enemies ask without knowing their level's).
    static DummyGen* FindDummyForAgent(const Agent_ZHdl& agent);
    // The live generators, oldest first (the trace walks their enemies); null past the end.
    static s32 GetLiveCount();
    static EnemyGenerator_G* GetLive(s32 i);
    // The console's "SWitchEnemies": every live generator's enemies off, or on again.
    static void SwitchAllEnemies();

    // The frame's camera view; false when the game has no usable player or camera (Update then
    // does nothing). Tests and the camera's owner may instead set ViewOverride.
    virtual bool GetCameraInfos(CameraInfos& out);

    DynArray_Z<DummyGen*, 4, 1, 1, 4> Dummies;
    DynArray_Z<SortedEnemyElem, 4, 1, 1, 4> SortedEnemies;
    bool EnemiesOff = false;
    // The level's saved progress (collectables' entries, kill counts); null: none known.
    LevelAdvancement_G* Progress = nullptr;
    // A view given by the caller instead of the player's camera (null: the player's).
    const CameraInfos* ViewOverride = nullptr;

    // What the level flow's calls left (counted for its tests).
    s32 Flushes = 0;
    const u8* SavedTable = nullptr;
    s32 SavedCount = 0;

private:
    void Insert(const SortedEnemyElem& e);
    bool TooManyReported = false, SaveBoundReported = false;
};
