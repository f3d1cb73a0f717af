// InstanceList_G: the class-wide lists of agents (creatures, guards, gangs, repulsing props) that
// hold each agent once, in the order it was added. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"

// Appends the agent unless it is listed already.
template <class P, int GROW, int ALIGN> void InstanceListAdd(DynPtrArray_Z<P, GROW, ALIGN>& list, P agent) {
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == agent) return;
    list.Add(agent);
}

// Removes the agent's entry, the following ones moving down; the buffer is trimmed to the count.
// The last entry gone, the storage is given back: a class-wide list is a static that outlives the
// heap it came from.
template <class P, int GROW, int ALIGN> void InstanceListRemove(DynPtrArray_Z<P, GROW, ALIGN>& list, P agent) {
    const u32 n = list.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (list[i] != agent) continue;
        for (u32 j = i + 1; j < n; ++j) list[j - 1] = list[j];
        if (n == 1)
            list.Flush();
        else
            list.SetSize(n - 1, false);
        return;
    }
}
