// AgentsInside_G: the bounded list of agents standing inside a group zone or a flee volume. Only
// players (kind 0x8) and agents marked 0x1000000 are listed; an agent that enters twice is listed
// twice, and one exit removes one entry (its first). At most 64 entries: a further one is refused
// with one report per list. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/DynArray_Z.h"

// The kinds a zone lists: players and the agents marked for the groups.
constexpr u32 AGENT_KIND_INSIDE_LISTED = 0x8 | 0x1000000;

struct AgentsInside_G {
    static constexpr s32 Max = 64;

    static bool Listed(const Agent_ZHdl& agent) {
        const Agent_Z* a = static_cast<const Agent_Z*>(agent.GetPtr());
        return a && a->HasFlag(AGENT_KIND_INSIDE_LISTED);
    }
    // Inside: appends a listed agent (refused past Max).
    template <class Array> static void Enter(Array& list, bool& reported, const Agent_ZHdl& agent) {
        if (!Listed(agent)) return;
        if (list.GetSize() >= Max) {
            if (!reported)
                ExceptionFonc_Z("agents inside <= 64", __FILE__, __LINE__, "Zone: more than 64 agents inside, the rest not listed");
            reported = true;
            return;
        }
        list.Add(agent);
    }
    // Exiting: removes the agent's first entry, the following ones moving down.
    template <class Array> static void Exit(Array& list, const Agent_ZHdl& agent) {
        if (!Listed(agent)) return;
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i] == agent) {
                list.Remove(i);
                return;
            }
    }
};
