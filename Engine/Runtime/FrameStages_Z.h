// Stage marks of the program's frame, for benchmarks that split a frame by its kinds of work. When
// a hook is set, the main loop calls the stage hook as it enters each of its stages (with the text
// WhereAmI takes there, "_CoreMainLoop(): Before ScriptMgr->Update()" and the like), and the
// manipulator manager calls the group hook as it starts each update group's run, then with
// NbActivableGroups when its walk ends. Off (null, the default) each mark costs one test of a
// pointer. Main thread only; a hook must not run a frame's work itself.
#pragma once

#include "Engine/Includes/Types_Z.h"

using FrameStageHook_Z = void (*)(const char* stage);
using FrameGroupHook_Z = void (*)(s32 group);
extern FrameStageHook_Z gFrameStageHook;
extern FrameGroupHook_Z gFrameGroupHook;
