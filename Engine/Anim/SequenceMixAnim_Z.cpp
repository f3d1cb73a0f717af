// SequenceMixAnim_Z: one queue and cursor per layer of the player.
#include "Engine/Anim/SequenceMixAnim_Z.h"

void SequenceMixAnim_Z::ResetSeqMan(s32 layer, bool stop) {
    // The value -1 stands for all layers and recurses once for each; any other index outside 0 to
    // 2 is ignored by the check below.
    if (layer == -1) {
        for (s32 l = 0; l < NbLayers; ++l) ResetSeqMan(l, stop);
        return;
    }
    if (!Valid(layer)) return;
    Cursors[layer] = 0;
    Queues[layer].Empty();
    if (stop) ManipulatorSetSeq(StopEntry(), layer);
}

void SequenceMixAnim_Z::SetSeq(const SeqAnim_Z& entry, s32 layer) {
    if (!Valid(layer)) return;
    ResetSeqMan(layer, false);
    AddSeq(entry, layer);
    ManipulatorSetSeq(entry, layer);
    // The queue was just emptied, so the entry is at index 0 and the cursor becomes 1: a following
    // Next takes index 1.
    ++Cursors[layer];
}

void SequenceMixAnim_Z::AddSeq(const SeqAnim_Z& entry, s32 layer) {
    if (Valid(layer)) AddTo(Queues[layer], entry);
}
void SequenceMixAnim_Z::SetNextSeq(const SeqAnim_Z& entry, s32 layer) {
    if (Valid(layer)) SetNextIn(Queues[layer], Cursors[layer], entry);
}
void SequenceMixAnim_Z::WarnNext(s32 layer) {
    if (Valid(layer)) WarnFrom(Queues[layer], Cursors[layer]);
}
// A layer out of range answers false, the same as a queue with nothing pending.
bool SequenceMixAnim_Z::Next(s32 layer) { return Valid(layer) && NextFrom(Queues[layer], Cursors[layer], layer); }
