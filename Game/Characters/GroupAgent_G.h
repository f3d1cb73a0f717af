// GroupAgent_G: the script agent of one creature of a group. It adds no data and no behaviour: its
// only move is the "CreaturesGroupMove_G" its Init makes (no LodMove_Z), and its reset clears the
// node's group flag. Main thread only.
#pragma once

#include "Game/Creatures/BaseAgent_G.h"

DECLARE_HDL_Z(GroupAgent_G, BaseAgent_GHdl);

class GroupAgent_G : public BaseAgent_G {
public:
    ABC_AGENT_CATEGORIES(GroupAgent_G, BaseAgent_G)

    GroupAgent_G();
    ~GroupAgent_G() override = default;
    static BaseObject_Z* NewObject() { return new GroupAgent_G; }
    static void InitClass();
    void Init() override;
    void Reset() override;
};
