// ManipulatorManager_Z: the group lists, the frame's walk and the pending buffer.
#include "Engine/Runtime/ManipulatorManager_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/FrameStages_Z.h"

// Runs the active manipulators group by group each frame, with hooks called before each group and
// once at the end. A manipulator sits in a group list or in the inactive list. Changes to the
// group being walked are held in a pending buffer, which FlushBuffer applies after the last group;
// changes to other groups take effect at once.
FrameStageHook_Z gFrameStageHook = nullptr;
FrameGroupHook_Z gFrameGroupHook = nullptr;

namespace {
// The groups that run while the program is paused, in their order.
constexpr ActivableGroup_Z kPausedGroups[] = {0, 1, 2, 3, 20, 22, 24, 27, 26};
// The group during which scripts run, and with them collections.
constexpr ActivableGroup_Z kCollectGroup = 2;
}  // namespace

ManipulatorManager_Z::~ManipulatorManager_Z() {
    for (ManipulatorList_Z& list : m_Groups)
        while (list.Head) list.Remove(list.Head);
    while (m_Inactive.Head) m_Inactive.Remove(m_Inactive.Head);
}

void ManipulatorManager_Z::Unlink(Manipulator_Z* m) {
    if (!m->m_List) return;
    // If the walk was about to visit m, it moves on to m's successor. This is done before Remove,
    // while m_Next still names it.
    if (m == m_WalkNext) m_WalkNext = m->m_Next;
    m->m_List->Remove(m);
}

bool ManipulatorManager_Z::IsPending(const Manipulator_Z* m) const {
    for (u32 i = 0; i < m_Pending.GetSize(); ++i)
        if (m_Pending[i] == m) return true;
    return false;
}

// One entry per manipulator is enough, because the flush reads its final state.
void ManipulatorManager_Z::AddPending(Manipulator_Z* m) {
    if (!IsPending(m)) m_Pending.Add(m);
}

s32 ManipulatorManager_Z::GetNbPending() const {
    s32 n = 0;
    for (u32 i = 0; i < m_Pending.GetSize(); ++i)
        if (m_Pending[i]) ++n;
    return n;
}

void ManipulatorManager_Z::Add(Manipulator_Z* m) {
    Unlink(m);
    m_Inactive.AddTail(m);
}

// Buffer entries are blanked instead of taken out; GetNbPending and FlushBuffer skip the nulls.
void ManipulatorManager_Z::Remove(Manipulator_Z* m) {
    Unlink(m);
    // A destroyed manipulator leaves no entry for the flush.
    for (u32 i = 0; i < m_Pending.GetSize(); ++i)
        if (m_Pending[i] == m) m_Pending[i] = nullptr;
}

void ManipulatorManager_Z::Activate(Manipulator_Z* m) {
    if (IsPending(m)) return;
    // Appending to the list being walked would let m run again or too early in this frame. Active
    // is not written here; the flush reads it to choose the list.
    if (m_Updating && m->Group == m_CurrentGroup) {
        AddPending(m);
        return;
    }
    Unlink(m);
    m_Groups[m->Group].AddTail(m);
}

void ManipulatorManager_Z::Deactivate(Manipulator_Z* m) {
    if (IsPending(m)) return;
    if (m_Updating && m->Group == m_CurrentGroup) {
        AddPending(m);
        return;
    }
    Unlink(m);
    m_Inactive.AddTail(m);
}

void ManipulatorManager_Z::Order(Manipulator_Z* m, ActivableGroup_Z group) {
    if (m_Updating && m->Group == m_CurrentGroup) {
        AddPending(m);
        // While group 5 runs, moving one of its members to group 8 waits for the flush, so it does
        // not run twice this frame. A member of group 6 would move at once and run with group 8.
        m->m_PendingGroup = group;
        return;
    }
    // An inactive manipulator is in no group list, so changing the number is enough.
    if (!m->Active) {
        m->Group = group;
        return;
    }
    Unlink(m);
    m->Group = group;
    m_Groups[group].AddTail(m);
}

void ManipulatorManager_Z::FlushBuffer() {
    // Goes from the last entry to the first, so A and B buffered in that order are appended as B,
    // then A.
    for (u32 i = m_Pending.GetSize(); i > 0; --i) {
        Manipulator_Z* m = m_Pending[i - 1];
        if (!m) continue;
        Unlink(m);
        if (m->m_PendingGroup >= 0) {
            m->Group = m->m_PendingGroup;
            // Back to -1, meaning no move requested, or the next flush would move it again.
            m->m_PendingGroup = -1;
        }
        if (m->Active) m_Groups[m->Group].AddTail(m);
        else m_Inactive.AddTail(m);
    }
    m_Pending.SetSize(0, true);
}

void ManipulatorManager_Z::RunList(ActivableGroup_Z g, f32 dt) {
    Manipulator_Z* m = m_Groups[g].Head;
    while (m) {
        // Kept in a member instead of a local so that Unlink can correct it when a heartbeat
        // removes the next manipulator.
        m_WalkNext = m->m_Next;
        // One deactivated during this walk stays linked until the flush, so the flag is what skips
        // it.
        if (m->Active) m->Heartbeat(dt);
        m = m_WalkNext;
    }
    m_WalkNext = nullptr;
}

void ManipulatorManager_Z::Update(f32 dt) {
    m_Updating = true;
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->ForbidCheckHandles(true);
    if (Paused) {
        for (ActivableGroup_Z g : kPausedGroups) {
            m_CurrentGroup = g;
            if (gFrameGroupHook) gFrameGroupHook(g);
            RunList(g, dt);
        }
    } else {
        for (ActivableGroup_Z g = 0; g < NbActivableGroups; ++g) {
            // A heartbeat that sets Paused ends the frame after its own group; the paused list
            // takes over at the next Update.
            if (Paused) break;
            m_CurrentGroup = g;
            // A collection asked for earlier runs just before group 2; one asked for during it runs at once.
            if (gGlobals.ClassMgr) gGlobals.ClassMgr->ForbidCheckHandles(g != kCollectGroup);
            if (gFrameGroupHook) gFrameGroupHook(g);
            RunList(g, dt);
        }
    }
    // One past the last group number tells the hook that the walk is over.
    if (gFrameGroupHook) gFrameGroupHook(NbActivableGroups);
    m_Updating = false;
    m_CurrentGroup = -1;
    // Runs after the walk state is cleared and before handle checks are allowed again, as the
    // buffer holds plain pointers.
    FlushBuffer();
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->ForbidCheckHandles(false);
}
