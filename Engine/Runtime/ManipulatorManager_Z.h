// ManipulatorManager_Z: runs every registered manipulator once a frame, group by group
// (gGlobals.ManipulatorMgr).
//
// Each manipulator is in the list of its group (active) or in the inactive list. Update runs the
// 28 groups in ascending order (only groups 0, 1, 2, 3, 20, 22, 24, 27 and 26 while paused) and
// forbids the collection of unreferenced objects except just before and during group 2.
// Activation, deactivation and regrouping of a manipulator of the group being run are buffered
// and applied after the run (FlushBuffer), so the walked list never changes under the walk;
// changes to other groups apply at once. A manipulator destroyed during the walk is unlinked at
// once and the walk steps past it. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class ManipulatorManager_Z {
public:
    ManipulatorManager_Z() = default;
    // Leaves the manipulators still registered in no list.
    virtual ~ManipulatorManager_Z();
    ManipulatorManager_Z(const ManipulatorManager_Z&) = delete;
    ManipulatorManager_Z& operator=(const ManipulatorManager_Z&) = delete;

    // The frame's manipulator step.
    virtual void Update(f32 dt);

    // To the tail of the inactive list.
    void Add(Manipulator_Z* m);
    // Out of the list that holds it and out of the pending buffer (destruction).
    void Remove(Manipulator_Z* m);
    void Activate(Manipulator_Z* m);
    void Deactivate(Manipulator_Z* m);
    void Order(Manipulator_Z* m, ActivableGroup_Z group);
    // Applies the pending buffer, last entry first.
    void FlushBuffer();
    // Shrinks the pending buffer's storage to its count (freed when empty).
    void Minimize() { m_Pending.Minimize(); }
    // Manipulators are marked by their owners.
    void MarkHandles() {}

    const ManipulatorList_Z& GetGroupList(ActivableGroup_Z g) const { return m_Groups[g]; }
    const ManipulatorList_Z& GetInactiveList() const { return m_Inactive; }
    s32 GetNbPending() const;
    bool IsUpdating() const { return m_Updating; }
    s32 GetCurrentGroup() const { return m_CurrentGroup; }

    // Set by the program's pause, cleared when the frame ends the pause.
    bool Paused = false;

private:
    void RunList(ActivableGroup_Z g, f32 dt);
    // Out of its list, stepping the walk past it.
    void Unlink(Manipulator_Z* m);
    bool IsPending(const Manipulator_Z* m) const;
    void AddPending(Manipulator_Z* m);

    ManipulatorList_Z m_Groups[NbActivableGroups];
    ManipulatorList_Z m_Inactive;
    DynPtrArray_Z<Manipulator_Z*, 16, 4> m_Pending;
    bool m_Updating = false;
    s32 m_CurrentGroup = -1;
    // The next manipulator of the walk; removal steps it on.
    Manipulator_Z* m_WalkNext = nullptr;
};
