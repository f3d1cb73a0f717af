// SequenceAnim_Z: a sequence of animations fed to one player's layer 0 as each ends.
// (Least form: the queues are its subsystem's; the player's calls are here: WarnNext when a
// layer loops or ends, Next when it ends, false meaning no next entry.)
#pragma once

#include "Engine/Anim/SeqAnim_Z.h"
#include "Engine/Core/BaseObject_Z.h"

DECLARE_HDL_Z(SequenceAnim_Z, BaseObject_ZHdl);

class SequenceAnim_Z : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new SequenceAnim_Z; }

    virtual void ResetSeqMan(s32 /*layer*/, bool /*stop*/) {}
    // Plays the next entry of the layer's queue; false when there is none.
    virtual bool Next(s32 /*layer*/) { return false; }
    // The entry started last has ended or looped.
    virtual void WarnNext(s32 /*layer*/) {}
    virtual void SetSeq(const SeqAnim_Z& /*entry*/, s32 /*layer*/) {}
    virtual void SetNextSeq(const SeqAnim_Z& /*entry*/, s32 /*layer*/) {}
    virtual void AddSeq(const SeqAnim_Z& /*entry*/, s32 /*layer*/) {}
    // The number of player layers served.
    virtual s32 GetNbRsc() { return 1; }
    // Binds the manager to the player it feeds.
    void SetResourceManipulator(const Manipulator_ZHdl& player) { ResourceManipulatorHdl = player; }

    Manipulator_ZHdl ResourceManipulatorHdl;
    // The agent told the end messages (written by the animated agent).
    ABC_AgentHdl Agent;
};
