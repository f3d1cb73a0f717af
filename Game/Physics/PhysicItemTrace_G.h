// The physics items' lines of the program's frame trace: the same "<frame> ITEM <EVENT> <node> <x>
// <y> <z> <value>" lines as the other items' (Game/Items/ItemTrace_G.h), reached through a hook the
// player services install (the items' trace lives in a folder above this one). The events: PUSHED
// (a ball's first push by the player after its registration or reset), EXPLODED (a body bursts),
// REPLACED (the replacement shown in its place, on the replacement's node), ASLEEP and WOKEN (a
// body's sleep and its waking), MOVED (a body stepped more than PHYS_TRACE_MOVED from where its
// last MOVED line, or its first step, left it), THROWN (a throw starts, the value the instances of
// its kind out of the item pool with it) and PUTAWAY (a thrown body goes back to the pool, the value
// those still out). Without the hook nothing is written. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Node_Z;

using PhysicItemTraceHook_G = void (*)(const char* event, const Node_Z* node, s32 value);
inline PhysicItemTraceHook_G gPhysicItemTrace = nullptr;
constexpr f32 PHYS_TRACE_MOVED = 0.2f;

inline void PhysicItemTrace(const char* event, const Node_Z* node, s32 value = -1) {
    if (gPhysicItemTrace && node) gPhysicItemTrace(event, node, value);
}
