// WorldManager_Z: world slots and ids, registration and the searches.
#include "Engine/World/WorldManager_Z.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// GetWorld returns a reference, so its null answer needs an object that outlives the call.
const World_ZHdl NullWorld;
}

WorldManager_Z::~WorldManager_Z() {
    for (s32 i = 0; i < NbSlots && i < Used.GetSize(); ++i) Used.ClearBit(i);
    Used.Flush();
    Worlds.Flush();
}

s32 WorldManager_Z::AddWorld(const World_ZHdl& world) {
    s32 id = -1;
    // The lowest clear bit wins: with slots 0, 1 and 2 made and slot 1 cleared, the next world
    // gets id 1 and the list does not grow.
    for (s32 i = 0; i < NbSlots; ++i)
        if (!Used.GetBit(i)) {
            id = i;
            break;
        }
    if (id >= 0) {
        Worlds[id] = world;
    } else {
        if (Worlds.Add(world) < 0) return -1;
        // Worlds and Used must both cover the new slot before NbSlots counts it. If the bits
        // cannot grow, the handle just appended is taken off again, which keeps one entry per
        // slot.
        if (!Used.SetSize(NbSlots + 1)) {
            Worlds.Remove(Worlds.GetSize() - 1);
            return -1;
        }
        id = NbSlots++;
    }
    Used.SetBit(id);
    ++NbWorlds;
    // The tree is stamped before the script manager hears of the world, so during WorldAdded its
    // nodes already lead back to this slot.
    if (World_Z* w = world)
        if (Node_Z* root = w->Root) root->SetWorldId(static_cast<s16>(id), true);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->WorldAdded(world);
    return id;
}

void WorldManager_Z::MarkHandles() {
    for (s32 i = 0; i < NbSlots; ++i)
        if (Used.GetBit(i))
            if (World_Z* w = Worlds[i]) w->MarkHandles();
}

void WorldManager_Z::RemoveWorld(const World_ZHdl& world, bool collect) {
    for (s32 i = 0; i < NbSlots; ++i)
        if (Used.GetBit(i) && Worlds[i] == world) {
            // Only the bit is cleared. Taking the entry out of Worlds would shift the later slots,
            // whose ids are stamped on their nodes.
            Used.ClearBit(i);
            --NbWorlds;
            break;
        }
    // Runs after the bit is cleared, because MarkHandles skips clear slots and so no longer keeps
    // this world.
    if (collect && gGlobals.ClassMgr) gGlobals.ClassMgr->CheckHandles();
}

s32 WorldManager_Z::GetWorldByName(const Name_Z& name) const {
    for (s32 i = 0; i < NbSlots; ++i)
        if (Used.GetBit(i))
            if (const World_Z* w = Worlds[i])
                if (w->GetName() == name) return i;
    return -1;
}

const World_ZHdl& WorldManager_Z::GetWorld(s32 id) const {
    // The range test alone is not enough: a cleared slot still holds its old handle.
    if (id < 0 || id >= NbSlots || !Used.GetBit(id)) return NullWorld;
    return Worlds[id];
}

bool WorldManager_Z::StartAnimationOnNode(const Node_ZHdl& node) {
    const Node_Z* n = node;
    if (!n) return false;
    World_Z* w = GetWorldPtr(n->GetWorldId());
    return w && w->StartAnimationOnNode(node);
}
