// RegMessage_Z: the record of one animation message emitted in a frame, kept in the animation
// manager's write array and read by agents, by index, in the next frame.
//
// The message keyframer fills the first six fields (the key's five words and its time); the
// emitter (skeletal player, scene-animation note track, cutscene player) fills the rest.
//
// Lifetime contract: the records of frame N are read in frame N+1, and a resource collection may
// run in between. The layer animations and the node are therefore kept as handles beside their
// pointers; skeleton and bone point into the node's instance data and are valid only while the
// node handle resolves. A reader resolves `NodeHdl` (and the animation handles) before it touches
// `Node`, `Skel`, `Bone` or `Anims`; a handle that no longer resolves means the record's objects
// are gone. A scene animation's records have no layers, skeleton or bone (null).
#pragma once

#include "Engine/Anim/AnimationHdl_Z.h"
#include "Engine/Core/BaseObject_Z.h"

class Skel_Z;
class BoneNode_Z;
class Node_Z;

// The layers of a skeletal player whose animations a record names.
constexpr int REGMESSAGE_LAYERS = 3;

struct RegMessage_Z {
    // The key's message: its script number, parameter (a handle's 32-bit value or a packed value,
    // by number), flag word (0x80 on a sound message: play with a 50 % chance), float (the volume
    // of a sound message) and second word (a name identifier for a material-colour message).
    s32 Number;
    u32 Param;
    u32 Flags;
    f32 Value;
    Name_Z Name;
    // The time of the key in its track.
    f32 Time;
    // The animations playing in layers 0 to 2 of the emitting player (null for a scene animation).
    Animation_Z* Anims[REGMESSAGE_LAYERS];
    Skel_Z* Skel;
    BoneNode_Z* Bone;
    Node_Z* Node;
    // The handles of the pointers above that a collection can invalidate.
    Animation_ZHdl AnimHdls[REGMESSAGE_LAYERS];
    Node_ZHdl NodeHdl;

    // Only the name is cleared (the writers fill every other field).
    RegMessage_Z() : Name() {}
    // Every field zero: the record of an index that names none.
    void Clear() {
        Number = 0;
        Param = 0;
        Flags = 0;
        Value = 0.0f;
        Name = Name_Z();
        Time = 0.0f;
        for (int i = 0; i < REGMESSAGE_LAYERS; ++i) {
            Anims[i] = nullptr;
            AnimHdls[i] = Animation_ZHdl();
        }
        Skel = nullptr;
        Bone = nullptr;
        Node = nullptr;
        NodeHdl = Node_ZHdl();
    }
};
