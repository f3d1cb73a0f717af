// WorldManager_Z: world slots and ids.
#include "Engine/World/WorldManager_Z.h"

#include "Engine/World/World_Z.h"

s32 WorldManager_Z::AddWorld(const World_ZHdl& world) {
    s32 id = -1;
    for (int i = 0; i < Used.GetSize(); ++i)
        if (!Used[i]) {
            id = i;
            break;
        }
    if (id < 0) {
        if (Worlds.Add(world) < 0 || Used.Add(0) < 0) return -1;
        id = Worlds.GetSize() - 1;
    }
    Worlds[id] = world;
    Used[id] = 1;
    if (World_Z* w = world)
        if (Node_Z* root = w->Root) root->SetWorldId(static_cast<s16>(id), true);
    return id;
}

void WorldManager_Z::RemoveWorld(const World_ZHdl& world, bool) {
    for (int i = 0; i < Used.GetSize(); ++i)
        if (Used[i] && Worlds[i] == world) {
            Used[i] = 0;
            return;
        }
}

World_Z* WorldManager_Z::GetWorldPtr(s32 id) const {
    if (id < 0 || id >= Worlds.GetSize() || !Used[id]) return nullptr;
    return Worlds[id];
}
