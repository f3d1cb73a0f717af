// ActionHelper_G: the action prompts placed on level nodes (and on bones of their skeletons).
// (Least form: which nodes have their prompts hidden, by node and bone; the prompts' drawing comes
// with the interface.) Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class BoneNode_Z;
class MissionDef_G;
class Node_Z;

// An action prompt placed on a node: the node, and the mission whose volume placed it (null: none);
// the bone of its skeleton it sits on (null: the node) and its offset in the node's space when
// HasOffset (the prompts along a rope).
struct ActionHelperRecord_G {
    Node_ZHdl Node;
    MissionDef_G* Mission = nullptr;
    const BoneNode_Z* Bone = nullptr;
    bool HasOffset = false;
    Vec3f Offset{0.0f, 0.0f, 0.0f};
};

class ActionHelper_G {
public:
    // Hides (or shows again) every action prompt placed on the node and, given a bone, on it.
    static void HideAllHelpersOnNode(Node_Z* node, BoneNode_Z* bone, bool hide);
    // The prompts of the node (and bone) are hidden.
    static bool AreHelpersHidden(const Node_Z* node, const BoneNode_Z* bone);
    // Every prompt shown again (a new level).
    static void ShowAll();
    // Places a prompt on the record's node; a place (node, bone and offset) that has one keeps it
    // (its mission updated).
    // (Least form: the records kept, at most 64; the prompt's drawing comes with the interface.)
    static void AddActionHelper(const ActionHelperRecord_G& record);
    static s32 GetNbActionHelpers() { return Placed.GetSize(); }
    static const ActionHelperRecord_G* GetActionHelper(s32 i) { return i >= 0 && i < Placed.GetSize() ? &Placed[i] : nullptr; }
    static void RemoveAllActionHelpers() { Placed.Flush(); }
    // The calls (diagnostics, tests).
    static inline s32 Calls = 0;

private:
    struct Hidden {
        Node_ZHdl Node;
        const BoneNode_Z* Bone;
    };
    static DynArray_Z<Hidden, 4, 0, 0, 4> HiddenOn;
    static inline DynArray_Z<ActionHelperRecord_G, 4, 0, 0, 4> Placed;
};
