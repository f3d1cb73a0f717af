// ItemMgr_G: the item pool, which lends the game's pooled agents (enemies, projectiles) by class
// name and takes them back. (Least form: the pool is what the callers put in, one list per name,
// lent last in first out; every lend and return is counted. The pool's loading comes with the
// items.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ItemMgr_G {
public:
    // An agent of that name taken from the pool; a null handle when none is left. A handle that
    // resolves to nothing may also come back (the pooled agent was deleted): callers check.
    static Agent_ZHdl UseItem(const Name_Z& name) {
        for (s32 i = 0; i < Pool().GetSize(); ++i) {
            Entry& e = Pool()[i];
            if (e.Name != name || !e.Free) continue;
            e.Free = false;
            ++Uses;
            return e.Agent;
        }
        ++Misses;
        return Agent_ZHdl();
    }
    // The agent goes back to the pool (under its name, or whichever name it was lent under).
    static void LetItem(const Agent_ZHdl& agent, const Name_Z& name) {
        for (s32 i = 0; i < Pool().GetSize(); ++i) {
            Entry& e = Pool()[i];
            if (e.Agent == agent && (e.Name == name || name == Name_Z())) {
                e.Free = true;
                ++Lets;
                return;
            }
        }
    }
    static void LetItem(const Agent_ZHdl& agent) { LetItem(agent, Name_Z()); }

    // ---- the pool's content ----
    static void AddToPool(const Name_Z& name, const Agent_ZHdl& agent) { Pool().Add(Entry{name, agent, true}); }
    static s32 FreeCount(const Name_Z& name) {
        s32 n = 0;
        for (s32 i = 0; i < Pool().GetSize(); ++i) n += Pool()[i].Name == name && Pool()[i].Free;
        return n;
    }
    static bool IsLent(const Agent_ZHdl& agent) {
        for (s32 i = 0; i < Pool().GetSize(); ++i)
            if (Pool()[i].Agent == agent) return !Pool()[i].Free;
        return false;
    }
    static void FlushPool() {
        Pool().Flush();
        Uses = Lets = Misses = 0;
    }

    struct Entry {
        Name_Z Name;
        Agent_ZHdl Agent;
        bool Free = true;
    };
    static DynArray_Z<Entry, 8, 1, 1, 4>& Pool() {
        static DynArray_Z<Entry, 8, 1, 1, 4> pool;
        return pool;
    }
    static inline s32 Uses = 0, Lets = 0, Misses = 0;
};
