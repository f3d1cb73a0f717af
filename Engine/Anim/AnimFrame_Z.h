// AnimFrame_Z: one scene animation of a level, bound to the node it drives. A world plays the
// animations of its list each frame: UpdateMessage (the note-track messages of the step) on all of
// them, then Update (the tracks evaluated) on all of them. (Least form: its subsystem completes it;
// until then the operations only count their calls and remember the last start.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

DECLARE_HDL_Z(AnimFrame_Z, ResourceObject_ZHdl);

class AnimFrame_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new AnimFrame_Z; }

    // Starts the animation (delay, time, previous time).
    virtual void DoStart(f32 a, f32 b, f32 c) {
        ++Starts;
        LastStart[0] = a;
        LastStart[1] = b;
        LastStart[2] = c;
    }
    // Back to the start state.
    virtual void ResetAnim() { ++Resets; }
    // Advances the time by dt and emits the note-track messages due in the step.
    virtual void UpdateMessage(f32 dt) {
        ++Messages;
        LastStep = dt;
    }
    // Applies the tracks at the current time.
    virtual void Update() { ++Updates; }

    // The node the animation drives.
    const Node_ZHdl& GetNode() const { return Node; }
    void SetNode(const Node_ZHdl& node) { Node = node; }

    // Marks the driven node when it still resolves.
    bool MarkHandles() override {
        if (!ResourceObject_Z::MarkHandles()) return false;
        if (BaseObject_Z* n = Node.GetPtr()) n->MarkHandles();
        return true;
    }

    s32 Starts = 0, Resets = 0, Messages = 0, Updates = 0;
    f32 LastStart[3] = {0.0f, 0.0f, 0.0f};
    f32 LastStep = 0.0f;

protected:
    Node_ZHdl Node;
};
