// SequenceAnim_Z: a queue of animation requests (SeqAnim_Z) for one skeletal player (PlayAnim_Z),
// so that a character chains start, loop and stop without watching the clock. The player calls
// WarnNext when a layer's animation loops or ends and Next when it ends; false from Next means
// no next entry (the player stops the layer). WarnNext sends the entry's end message to the agent
// to warn, once.
//
// A queue holds at most 8 entries; entries keep their place once started (those before the
// cursor are the history, those from it on are pending), so once 8 have started Next answers
// false until the queue is restarted. A full queue does not refuse: the eighth entry is
// overwritten. This one queue always plays on layer 0 (SequenceMixAnim_Z keeps one per layer).
//
// Ownership: the player and the agent are held by handle; an entry whose player does not
// resolve changes the queue and plays nothing. Main thread only.
#pragma once

#include "Engine/Anim/SeqAnim_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/StaticArray_Z.h"

DECLARE_HDL_Z(SequenceAnim_Z, BaseObject_ZHdl);

class SequenceAnim_Z : public BaseObject_Z {
public:
    static constexpr s32 MaxEntries = 8;
    using Queue_Z = StaticArray_Z<SeqAnim_Z, 8, 1, 1>;

    static BaseObject_Z* NewObject() { return new SequenceAnim_Z; }

    // Empties the queue; stop plays the stop entry on the layer, or on every layer served when
    // layer is -1.
    virtual void ResetSeqMan(s32 layer, bool stop);
    // Plays the next pending entry; false when there is none.
    virtual bool Next(s32 layer);
    // The entry started last has ended or looped: its end message goes to the agent, once.
    virtual void WarnNext(s32 layer);
    // Restarts the queue with the entry and plays it at once.
    virtual void SetSeq(const SeqAnim_Z& entry, s32 layer);
    // Replaces every pending entry with this one (nothing once 8 have started).
    virtual void SetNextSeq(const SeqAnim_Z& entry, s32 layer);
    // Appends the entry (a full queue overwrites its eighth).
    virtual void AddSeq(const SeqAnim_Z& entry, s32 layer);
    // The number of player layers served.
    virtual s32 GetNbRsc() { return 1; }

    // Binds the manager to its player (and the player to the manager).
    void SetResourceManipulator(const Manipulator_ZHdl& player);
    // Plays the entry on a layer of the player; nothing when the player does not resolve.
    void ManipulatorSetSeq(const SeqAnim_Z& entry, s32 layer);

    // The agent that receives the end messages (written by the animated agent after
    // SetResourceManipulator).
    void SetAgentToWarn(const BaseObject_ZHdl& agent) { AgentToWarn = agent; }
    const BaseObject_ZHdl& GetAgentToWarn() const { return AgentToWarn; }
    const Manipulator_ZHdl& GetResourceManipulator() const { return ResourceManipulatorHdl; }
    s32 GetCursor() const { return Cursor; }
    const Queue_Z& GetQueue() const { return Queue; }

protected:
    // The queue operations shared with the mix manager, on one queue and its cursor.
    static void AddTo(Queue_Z& queue, const SeqAnim_Z& entry);
    static void SetNextIn(Queue_Z& queue, s32 cursor, const SeqAnim_Z& entry);
    void WarnFrom(Queue_Z& queue, s32 cursor);
    bool NextFrom(Queue_Z& queue, s32& cursor, s32 playLayer);
    // Sends the message to the agent to warn; false when the agent does not resolve (with the
    // agents: Engine/Agents/SequenceAnimSend_Z.cpp).
    bool SendToAgent(s32 number, f32 value);
    // A null animation with the smooth flag: the layer stops with a transition.
    static SeqAnim_Z StopEntry();

    Manipulator_ZHdl ResourceManipulatorHdl;
    BaseObject_ZHdl AgentToWarn;
    s32 Cursor = 0;
    Queue_Z Queue;
};
