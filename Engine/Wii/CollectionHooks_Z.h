// The program's collection hooks: how the handle table's collection (Engine/Core) reaches the
// managers above it. The program's globals install them when they are built (GCGlobals), so every
// program and test that has gData has them.
#pragma once

#include "Engine/Core/HandleManager_Z.h"

// The managers that hold objects, marked in this order: animation, sound, world, scripts, game,
// system data, object banks, materials, renderer, console, manipulators, movies. Each entry reads
// gData when it runs: a manager not (yet) created marks nothing.
extern const CollectionHooks_Z EngineCollectionHooks;
