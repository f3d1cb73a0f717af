// Rtc_Z: a real-time cutscene: the keyframed tracks of its nodes, cameras and omni lights, the
// table of the nodes it builds or borrows from the loaded map, its characters, the animations
// and sounds it uses and its timed messages. The cutscene player binds it to the scene and plays
// it; system cutscenes are listed by the system data ("LoadSysRtc").
//
// Data block (big-endian): duration (f32); node tracks, camera tracks and omni tracks, each a
// count and the tracks; the node table (count, 25 bytes an entry: parent name, name, map name,
// parent index, from-map flag, node id, second link id); the characters (count, 16 bytes each:
// node index, name, object id, animation id); the animations and the sounds (count, ids); the
// message keyframer. A count that runs past the block, or a track cut short, is reported and
// fails the cursor, so the resource is not loaded. Parent and character node indices outside the
// node table are reported and become -1 (none), so the player can index the table with them.
#pragma once

#include "Engine/Anim/AnimationCamera_Z.h"
#include "Engine/Anim/AnimationOmni_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/RtcAnimationNode_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Runtime/Sound_Z.h"

// One node of a cutscene.
struct RtcNode {
    Name_Z ParentName;
    // The node's name within the cutscene.
    Name_Z Name;
    // Index in the node table; negative when the parent is found by name.
    s32 ParentIndex = -1;
    // The cutscene's own node.
    Node_ZHdl Node;
    // A resource the player copies with the entry.
    BaseObject_ZHdl Link2;
    // 0: the player clones Node; otherwise it takes the map's node named MapName.
    u8 FromMap = 0;
    Name_Z MapName;
};

// One character of a cutscene.
struct RtcPerso {
    // Index in the node table; -1 when none.
    s32 NodeIndex = -1;
    Name_Z Name;
    // The animation the player plays on the character's node.
    BaseObject_ZHdl Animation;
    // The object the player gives the character's node.
    BaseObject_ZHdl Object;
};

class Rtc_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Rtc_Z; }

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void AfterEndLoad() override {}
    bool MarkHandles() override;

    // The node-table index stored in the first camera track of that name; -1 when none.
    s32 GetCameraByName(const Name_Z& name) const;

    DynArray_Z<RtcAnimationNode_Z, 4, 1, 1, 4> NodeTracks;
    DynArray_Z<AnimationCamera_Z, 4, 1, 1, 4> CameraTracks;
    DynArray_Z<AnimationOmni_Z, 4, 1, 1, 4> OmniTracks;
    DynArray_Z<RtcNode, 8, 1, 1, 4> Nodes;
    DynArray_Z<RtcPerso, 4, 1, 1, 4> Persos;
    KeyframerMessage_Z Messages;
    // Length in seconds; the player stops at it.
    f32 Duration = 0.0f;
    DynArray_Z<Animation_ZHdl, 4, 0, 1, 4> Animations;
    DynArray_Z<Sound_ZHdl, 4, 0, 1, 4> Sounds;

private:
    // Empties every array (a record that did not read).
    void Clear();
    void CheckIndices();
};
