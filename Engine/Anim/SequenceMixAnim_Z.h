// SequenceMixAnim_Z: the sequence manager with one queue and cursor per layer of its player
// (three), each playing on its own layer. The inherited queue and cursor are not used.
#pragma once

#include "Engine/Anim/SequenceAnim_Z.h"

class SequenceMixAnim_Z : public SequenceAnim_Z {
public:
    static constexpr s32 NbLayers = 3;

    static BaseObject_Z* NewObject() { return new SequenceMixAnim_Z; }

    void ResetSeqMan(s32 layer, bool stop) override;
    bool Next(s32 layer) override;
    void WarnNext(s32 layer) override;
    void SetSeq(const SeqAnim_Z& entry, s32 layer) override;
    void SetNextSeq(const SeqAnim_Z& entry, s32 layer) override;
    void AddSeq(const SeqAnim_Z& entry, s32 layer) override;
    s32 GetNbRsc() override { return NbLayers; }

    s32 GetCursor(s32 layer) const { return Valid(layer) ? Cursors[layer] : 0; }
    const Queue_Z& GetQueue(s32 layer) const { return Queues[Valid(layer) ? layer : 0]; }

private:
    static bool Valid(s32 layer) { return layer >= 0 && layer < NbLayers; }

    s32 Cursors[NbLayers] = {0, 0, 0};
    Queue_Z Queues[NbLayers];
};
