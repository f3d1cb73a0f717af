// Manipulator_Z: the base of every object that runs once a frame (movers, animation and particle
// players, cameras, cutscene players, object containers, drawers, the script interpreter, the
// packed-file streamer, movies), and ManipulatorList_Z, the intrusive list that holds them.
//
// A manipulator registers with the manipulator manager in Init (into the inactive list), chooses
// its update group, and moves between the inactive list and its group's list with Activate and
// Deactivate. Changes asked for while its own group is being run take effect after the run.
// Destroying a manipulator takes it out of the manager, also in the middle of the frame's walk.
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

// The update group, 0 to 27; groups run in ascending order. 18 is the group of a manipulator that
// never chose one.
using ActivableGroup_Z = s32;
constexpr ActivableGroup_Z ag_no_group = 18;
constexpr s32 NbActivableGroups = 28;

class Manipulator_Z;

class ManipulatorList_Z {
public:
    void AddTail(Manipulator_Z* m);
    // Unlinks m (fixing head and tail) and clears its links.
    void Remove(Manipulator_Z* m);
    Manipulator_Z* GetHead() const { return Head; }
    Manipulator_Z* GetTail() const { return Tail; }
    s32 GetCount() const;

    Manipulator_Z* Head = nullptr;
    Manipulator_Z* Tail = nullptr;
};

class Manipulator_Z : public BaseObject_Z {
public:
    Manipulator_Z() = default;
    // Registers with the manager (expects an inactive manipulator without a group).
    void Init() override;
    ~Manipulator_Z() override;

    virtual void Reset() {}
    virtual void ActionOnActivate() {}
    virtual void ActionOnDeactivate() {}
    // The per-frame work.
    virtual void Update(f32 dt) = 0;

    void Activate();
    void Deactivate();
    void SetGroup(ActivableGroup_Z group);
    // Only the manager calls it: time += dt, then Update.
    void Heartbeat(f32 dt) {
        Time += dt;
        Update(dt);
    }

    bool IsActive() const { return Active; }
    ActivableGroup_Z GetGroup() const { return Group; }
    f32 GetTime() const { return Time; }
    // Sets the heartbeat time (a recording restarts its clock at 0.0).
    void SetTime(f32 time) { Time = time; }
    // The list that holds it (null when it is in none).
    const ManipulatorList_Z* GetList() const { return m_List; }

protected:
    // Appends to the manager's inactive list (no check of the state).
    void Register();

    Manipulator_Z* m_Prev = nullptr;
    Manipulator_Z* m_Next = nullptr;
    ActivableGroup_Z Group = ag_no_group;
    bool Active = false;
    f32 Time = 0.0f;

private:
    friend class ManipulatorList_Z;
    friend class ManipulatorManager_Z;
    ManipulatorList_Z* m_List = nullptr;
    // The group a regrouping during its own group's run takes at the flush; -1 when none.
    ActivableGroup_Z m_PendingGroup = -1;
};
