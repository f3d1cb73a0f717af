// Manipulator_Z and ManipulatorList_Z.
#include "Engine/Runtime/Manipulator_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void ManipulatorList_Z::AddTail(Manipulator_Z* m) {
    m->m_Prev = Tail;
    m->m_Next = nullptr;
    if (Tail) Tail->m_Next = m;
    else Head = m;
    Tail = m;
    m->m_List = this;
}

void ManipulatorList_Z::Remove(Manipulator_Z* m) {
    if (m->m_Prev) m->m_Prev->m_Next = m->m_Next;
    else if (Head == m) Head = m->m_Next;
    if (m->m_Next) m->m_Next->m_Prev = m->m_Prev;
    else if (Tail == m) Tail = m->m_Prev;
    m->m_Prev = nullptr;
    m->m_Next = nullptr;
    if (m->m_List == this) m->m_List = nullptr;
}

s32 ManipulatorList_Z::GetCount() const {
    s32 n = 0;
    for (const Manipulator_Z* m = Head; m; m = m->m_Next) ++n;
    return n;
}

void Manipulator_Z::Init() {
    if (!(!Active && Group == ag_no_group))
        ExceptionFonc_Z("!bActive && Group==ag_no_group", "Manipulator_Z", 24, "Manipulator initialised twice");
    Register();
}

void Manipulator_Z::Register() {
    if (gGlobals.ManipulatorMgr) gGlobals.ManipulatorMgr->Add(this);
}

Manipulator_Z::~Manipulator_Z() {
    if (gGlobals.ManipulatorMgr) gGlobals.ManipulatorMgr->Remove(this);
}

void Manipulator_Z::Activate() {
    if (Active) return;
    if (gGlobals.ManipulatorMgr) gGlobals.ManipulatorMgr->Activate(this);
    Active = true;
    ActionOnActivate();
}

void Manipulator_Z::Deactivate() {
    if (!Active) return;
    if (gGlobals.ManipulatorMgr) gGlobals.ManipulatorMgr->Deactivate(this);
    Active = false;
    ActionOnDeactivate();
}

void Manipulator_Z::SetGroup(ActivableGroup_Z group) {
    if (group < 0 || group >= NbActivableGroups) {
        ExceptionFonc_Z("Group>=0 && Group<ag_nb_group", "Manipulator_Z", 0, "No such group");
        return;
    }
    const ActivableGroup_Z effective = m_PendingGroup >= 0 ? m_PendingGroup : Group;
    if (group == effective) return;
    if (gGlobals.ManipulatorMgr) gGlobals.ManipulatorMgr->Order(this, group);
    else Group = group;
}
