// ActionHelper_G: the action prompts placed on level nodes (and on bones of their skeletons).
// (Least form: which nodes have their prompts hidden, by node and bone; the prompts' drawing comes
// with the interface.) Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class BoneNode_Z;
class Node_Z;

class ActionHelper_G {
public:
    // Hides (or shows again) every action prompt placed on the node and, given a bone, on it.
    static void HideAllHelpersOnNode(Node_Z* node, BoneNode_Z* bone, bool hide);
    // The prompts of the node (and bone) are hidden.
    static bool AreHelpersHidden(const Node_Z* node, const BoneNode_Z* bone);
    // Every prompt shown again (a new level).
    static void ShowAll();
    // The calls (diagnostics, tests).
    static inline s32 Calls = 0;

private:
    struct Hidden {
        Node_ZHdl Node;
        const BoneNode_Z* Bone;
    };
    static DynArray_Z<Hidden, 4, 0, 0, 4> HiddenOn;
};
