// IT_COLLECT_G: the collectables of a level. (Least form: the class-wide calls the level flow makes,
// counted, with the last saved array handed over; the list the player's magnet walks, each with
// its node, attraction radius and the answers the tests set, its flights to the player counted;
// the collectables come with the items.) Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

class Node_Z;
class Player_G;

class IT_COLLECT_G {
public:
    // Every collectable flying to a player stops and falls back (the level is being left).
    static void ResetAllGotoPlayer(Player_G* player) {
        (void)player;
        ++GotoPlayerResets;
    }
    // The level's collectables already taken, one bit each, as the save has them.
    static void SetCollectedFromSave(const BitArray_Z& collected) { Collected = &collected; }

    // The level's collectables (registered ones, in order).
    static inline DynPtrArray_Z<IT_COLLECT_G*, 8, 4> STC_Instances;
    static void FreeInstances() { STC_Instances.Flush(); }
    // The player may take this collectable now (full health refuses a life item...).
    virtual bool CanTakeThisCollect(Player_G* player, bool strict) {
        (void)player, (void)strict;
        return CanTake;
    }
    // The collectable flies to the player.
    virtual void GotoPlayer(Player_G* player) {
        GoingTo = player;
        ++GotoPlayerCalls;
    }
    // The index of the collectable on the node in the level's list (its saved bit), -1 when none is.
    static s32 GetIdFromCollect(const Node_Z* node) {
        for (s32 i = 0; node && i < static_cast<s32>(STC_Instances.GetSize()); ++i)
            if (STC_Instances[i] && STC_Instances[i]->Node.GetPtr() == node) return i;
        return -1;
    }

    Node_ZHdl Node;
    bool NeedSave = false;  // NEEDSAVE: its taken state goes into the level's save
    f32 AttractRadius = -1.0f;
    bool CollectFarFormCamera = false;
    bool CanTake = true;
    Player_G* GoingTo = nullptr;
    s32 GotoPlayerCalls = 0;
    // The collectable of a node (the reward an enemy leaves): the node itself, or null once it was
    // collected (MarkCollected).
    static Node_Z* GetCollect(Node_Z* node) {
        for (s32 i = 0; i < CollectedNodes().GetSize(); ++i)
            if (CollectedNodes()[i] == node) return nullptr;
        return node;
    }
    static void MarkCollected(Node_Z* node) { CollectedNodes().Add(node); }
    static DynArray_Z<Node_Z*, 4, 1, 1, 4>& CollectedNodes() {
        static DynArray_Z<Node_Z*, 4, 1, 1, 4> nodes;
        return nodes;
    }

    // The reward moved to the world position pos (its node placed there, under whatever parent).
    static void ChangePos(Node_Z* node, const Vec3f& pos) {
        if (!node) return;
        node->SetFromWorldTrans(pos);
        node->Changed();
        node->Update();
    }
    // The collectable of the node cannot be taken for time seconds from now; it appears at pos.
    // (Least form: the last request kept, counted.)
    static void WaitBeforeToTake(Node_Z* node, f32 time, const Vec3f& pos) {
        ++Waits;
        LastWaitNode = node;
        LastWait = time;
        LastWaitPos = pos;
    }
    static inline s32 Waits = 0;
    static inline Node_Z* LastWaitNode = nullptr;
    static inline f32 LastWait = 0.0f;
    static inline Vec3f LastWaitPos{0.0f, 0.0f, 0.0f};

    static inline s32 GotoPlayerResets = 0;
    static inline const BitArray_Z* Collected = nullptr;
};
