// The creation rule of the program's manager slots, shared by the generic and the console start-up:
// a slot is filled only when it is still empty, so a manager placed earlier stays.
#pragma once

#include "Engine/Runtime/Program/Main_Z.h"

// Ends the start-up after the fatal-error box naming the class.
void FatalStartUp(const char* className);

// Creates T into an empty slot; answers the new object, or null when the slot was already set.
template <class T, class Slot>
T* CreateInto(Slot*& slot, const char* className) {
    if (slot) return nullptr;
    T* object = new T;
    slot = object;
    if (g_ProgramInitWatch.Created) g_ProgramInitWatch.Created(className);
    return object;
}

// CreateInto, then the new manager's Init; a false answer ends the start-up (answers false).
template <class T, class Slot, class InitFn>
bool CreateGuarded(Slot*& slot, const char* className, InitFn init) {
    T* object = CreateInto<T>(slot, className);
    if (!object) return true;
    bool ok = init(*object);
    if (g_ProgramInitWatch.FailInit && g_ProgramInitWatch.FailInit(className)) ok = false;
    if (!ok) FatalStartUp(className);
    return ok;
}

// Deletes the manager in a slot, when there is one, and clears the slot.
template <class Slot>
void DeleteSlot(Slot*& slot) {
    delete slot;
    slot = nullptr;
}
