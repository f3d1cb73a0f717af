// WorldBuild: an in-memory world for tests, as the world tests and the creature tests build it: a
// registered world with both grids over a rectangle and an empty root, and nodes filed under the
// root with an object. The caller's registry must know "World_Z" and "Node_Z"; the world manager
// and the matrix pool must exist.
#pragma once

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

// Gives w both grids, columns x rows over (x0, z0)..(x1, z1), and an empty root of that name; registers
// it with the world manager unless told not to (a world already registered).
inline void BuildWorldGrids(World_Z* w, const char* name, f32 x0, f32 z0, f32 x1, f32 z1, s32 columns, s32 rows,
                            bool registerIt = true) {
    w->CollisionGrid.Init(Vec2f(x0, z0), Vec2f(x1, z1), columns, rows);
    w->DisplayGrid.Init(Vec2f(x0, z0), Vec2f(x1, z1), columns, rows);
    w->Root = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
    if (registerIt) {
        gData.WorldMgr->AddWorld(World_ZHdl(w->GetHandle()));
        return;
    }
    // Registered before it had a root: the root takes the world's id.
    for (s32 i = 0; i < gData.WorldMgr->GetNbSlots(); ++i)
        if (gData.WorldMgr->GetWorldPtr(i) == w) w->Root->SetWorldId(static_cast<s16>(i), true);
}

// A new registered world with its grids and root.
inline World_Z* NewGridWorld(const char* name, f32 x0, f32 z0, f32 x1, f32 z1, s32 columns, s32 rows) {
    World_ZHdl h = gData.ClassMgr->NewObject(Name_Z("World_Z"), Name_Z(name));
    World_Z* w = h;
    BuildWorldGrids(w, name, x0, z0, x1, z1, columns, rows);
    return w;
}

// Files node n under the world's root at p (the world's id stamped on it) and updates the root, so
// that the grids hold it.
inline Node_Z* FileInWorld(World_Z* w, Node_Z* n, const Vec3f& p) {
    n->SetTranslation(p);
    n->Changed();
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    n->SetWorldId(w->Root->GetWorldId(), false);
    w->Root->Update();
    return n;
}

// A new node carrying object o, filed in the world at p.
inline Node_Z* NewWorldNode(World_Z* w, Object_Z* o, const Vec3f& p, const char* name) {
    Node_Z* n = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)));
    n->SetObject(o);
    return FileInWorld(w, n, p);
}
