// UpdateTypedLink: the end of load of a handle slot that holds a resource identifier, for slots
// whose typed handle is dereferenced with a static cast: the slot becomes the handle of the loaded
// resource when that resource is of class T, and null otherwise (no resource, another class, no
// registry), so a record naming the wrong resource cannot make a typed handle lie.
#pragma once

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

template <class T> void UpdateTypedLink(BaseObject_ZHdl& slot) {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry || !registry->UpdateLink(slot) || !dynamic_cast<T*>(slot.GetPtr())) slot = BaseObject_ZHdl();
}
