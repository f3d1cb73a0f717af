// SearchNode_Z: a node of a search's result chain, linked to its parent.
#pragma once

#include "Engine/Includes/Types_Z.h"

class SearchNode_Z {
public:
    virtual ~SearchNode_Z() = default;
    virtual SearchNode_Z* GetParent() const = 0;
    virtual s32 GetChildCount() const { return 0; }
    virtual SearchNode_Z* GetIndChild(s32) const { return nullptr; }
    virtual void SetParent(const SearchNode_Z* parent) = 0;
    virtual void Reset() = 0;
};
