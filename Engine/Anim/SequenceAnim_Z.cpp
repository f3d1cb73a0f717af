// SequenceAnim_Z: the queue and what it hands to the player.
#include "Engine/Anim/SequenceAnim_Z.h"

#include "Engine/Anim/PlayAnim_Z.h"

SeqAnim_Z SequenceAnim_Z::StopEntry() {
    SeqAnim_Z e;
    e.Smooth = true;
    return e;
}

// The player gets this manager's handle in return, which lets it call WarnNext and Next here. A
// handle that resolves to no PlayAnim_Z is still stored, but nothing is linked back.
void SequenceAnim_Z::SetResourceManipulator(const Manipulator_ZHdl& player) {
    ResourceManipulatorHdl = player;
    if (PlayAnim_Z* p = dynamic_cast<PlayAnim_Z*>(player.GetPtr())) p->SetSequenceManager(SequenceAnim_ZHdl(GetHandle()));
}

void SequenceAnim_Z::ManipulatorSetSeq(const SeqAnim_Z& entry, s32 layer) {
    if (PlayAnim_Z* p = dynamic_cast<PlayAnim_Z*>(ResourceManipulatorHdl.GetPtr())) p->SetAnim(entry, layer);
}

void SequenceAnim_Z::AddTo(Queue_Z& queue, const SeqAnim_Z& entry) {
    // Add overwrites the last slot of a full array.
    queue.Add(entry);
}

// Brings the queue to exactly the started entries, then appends. With cursor 2 and five entries,
// the three pending ones go and the new one lands at index 2.
void SequenceAnim_Z::SetNextIn(Queue_Z& queue, s32 cursor, const SeqAnim_Z& entry) {
    while (queue.GetSize() < cursor) queue.Add(SeqAnim_Z());
    while (queue.GetSize() > cursor) queue.RemoveLast();
    // At cursor 8 every slot holds a started entry, and adding would overwrite the last one.
    if (cursor < MaxEntries) AddTo(queue, entry);
}

void SequenceAnim_Z::WarnFrom(Queue_Z& queue, s32 cursor) {
    if (cursor <= 0 || cursor > queue.GetSize()) return;
    // The cursor is already past the entry that is playing, so that entry sits at cursor - 1.
    SeqAnim_Z& e = queue[cursor - 1];
    if (e.EndMessage == 0) return;
    // Cleared only once delivered: while the agent does not resolve, the message stays and is
    // tried again at the next loop or end.
    if (SendToAgent(e.EndMessage, e.EndMessageParam)) e.EndMessage = 0;
}

bool SequenceAnim_Z::NextFrom(Queue_Z& queue, s32& cursor, s32 playLayer) {
    if (cursor >= queue.GetSize()) return false;
    const SeqAnim_Z entry = queue[cursor];
    // Advanced before playing, so the started entry is already at cursor - 1 for WarnFrom.
    ++cursor;
    ManipulatorSetSeq(entry, playLayer);
    return true;
}

void SequenceAnim_Z::ResetSeqMan(s32 layer, bool stop) {
    Cursor = 0;
    Queue.Empty();
    if (!stop) return;
    if (layer == -1) {
        for (s32 l = 0; l < GetNbRsc(); ++l) ManipulatorSetSeq(StopEntry(), l);
    } else {
        ManipulatorSetSeq(StopEntry(), layer);
    }
}

void SequenceAnim_Z::SetSeq(const SeqAnim_Z& entry, s32 layer) {
    // No stop is requested because the new entry takes over layer 0 itself.
    ResetSeqMan(0, false);
    AddSeq(entry, layer);
    ManipulatorSetSeq(entry, 0);
    ++Cursor;
}

void SequenceAnim_Z::AddSeq(const SeqAnim_Z& entry, s32) { AddTo(Queue, entry); }
void SequenceAnim_Z::SetNextSeq(const SeqAnim_Z& entry, s32) { SetNextIn(Queue, Cursor, entry); }
void SequenceAnim_Z::WarnNext(s32) { WarnFrom(Queue, Cursor); }
bool SequenceAnim_Z::Next(s32) { return NextFrom(Queue, Cursor, 0); }
