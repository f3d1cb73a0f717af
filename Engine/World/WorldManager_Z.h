// WorldManager_Z: the list of registered worlds (gGlobals.WorldMgr). A world's slot in the list is its
// world id, which every node of it carries (Node_Z::GetWorldId): that is how a node finds its
// world's grids. A slot keeps its handle after its world is removed and is reused by the next
// AddWorld. The worlds themselves are not owned (the resource collection deletes them).
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class WorldManager_Z {
public:
    WorldManager_Z() = default;
    virtual ~WorldManager_Z();
    WorldManager_Z(const WorldManager_Z&) = delete;
    WorldManager_Z& operator=(const WorldManager_Z&) = delete;

    // Marks every registered world, in slot order, and through it all it holds (the collection's
    // marking stage 2): a level's world and its tree are kept by this alone.
    virtual void MarkHandles();
    // Gives the world the first free slot (or a new one), stamps that id on its whole tree and tells
    // the script manager; answers the id (-1 when no slot could be made).
    s32 AddWorld(const World_ZHdl& world);
    // Takes a registered world out of the list (its slot keeps the stale handle); collect: then runs
    // the collection, whether or not the world was found.
    virtual void RemoveWorld(const World_ZHdl& world, bool collect);
    // The first registered world of that name, -1 when none.
    s32 GetWorldByName(const Name_Z& name) const;
    // The handle of slot id; the null handle for an id outside the slots or a clear slot.
    const World_ZHdl& GetWorld(s32 id) const;
    // The world of an id, or null.
    World_Z* GetWorldPtr(s32 id) const { return GetWorld(id); }
    // The handle of slot id, or null for an id outside the slots or a clear slot (inline: a node
    // files itself in its world's grids on every update and asks it there).
    const World_ZHdl* FindWorldHandle(s32 id) const {
        return id >= 0 && id < NbSlots && Used.GetBit(id) ? &Worlds[id] : nullptr;
    }
    // The world animation of the node's world starts on the node; false when there is none.
    bool StartAnimationOnNode(const Node_ZHdl& node);

    s32 GetNbSlots() const { return NbSlots; }
    s32 GetNbWorlds() const { return NbWorlds; }

protected:
    DynArray_Z<World_ZHdl, 8, 1, 1, 4> Worlds;
    BitArray_Z Used;
    s32 NbSlots = 0;
    s32 NbWorlds = 0;
};
