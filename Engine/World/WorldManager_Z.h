// WorldManager_Z: the list of loaded worlds (gData.WorldMgr). A world's slot in the list is its
// world id, which every node of it carries (Node_Z::GetWorldId): that is how a node finds its
// world's grids. (Least form: the world subsystem completes registration and the searches.)
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class WorldManager_Z {
public:
    WorldManager_Z() = default;
    virtual ~WorldManager_Z() = default;
    // Marks every loaded world (a collection's marking).
    virtual void MarkHandles() {}
    // Gives the world the first free slot (or a new one) and stamps that id on its whole tree;
    // answers the id.
    s32 AddWorld(const World_ZHdl& world);
    // Takes a world out of the list of loaded worlds; its slot keeps the stale handle.
    virtual void RemoveWorld(const World_ZHdl& world, bool checkHandles);
    // The world of an id: null for -1, an id outside the list or a removed world.
    World_Z* GetWorldPtr(s32 id) const;
    s32 GetNbSlots() const { return Worlds.GetSize(); }

protected:
    DynArray_Z<World_ZHdl, 8, 1, 1, 4> Worlds;
    DynArray_Z<u8, 8, 0, 0, 4> Used;
};
