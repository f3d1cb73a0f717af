// Animation_Z: one skeletal animation resource: the keyed motion of a skeleton's bones, keyed
// material colours and texture transforms, mesh visibility, morph weights and bone-attached
// messages over a time line. Tracks name their bone, material or mesh by the animation manager's
// standard ids, so one animation drives every skeleton that uses the same names. Shared
// read-only by any number of players (PlayAnim_Z); BuildSmooth writes only the caller's arrays.
//
// Data block (big-endian): duration (f32), blend scale (f32), flag word (u16), the bone data,
// the material data, the mesh data, the morph data, then four record arrays, each a 32-bit count
// and its records: bone tracks (28 bytes), material tracks (28), mesh tracks (12), morph tracks
// (12). A count beyond the block or a cut inside a record fails the cursor: not loaded.
//
// After the load every slice is checked against its keyframer's count: a slice reaching outside
// it is emptied (one report per animation), so evaluation never leaves a keyframer.
//
// Times: the operations reporting messages take a triple (x: start of the range played, y: the
// time sampled, z: the time line's length). Bone lists are indexed by standard bone id: `bones`
// holds the skeleton's live bones (null where it has none), `original` its shared rest pose.
#pragma once

#include "Engine/Anim/AnimationHdl_Z.h"
#include "Engine/Anim/AnimationTrack_Z.h"
#include "Engine/Core/ResourceObject_Z.h"

using AnimBoneList_Z = DynPtrArray_Z<BoneNode_Z*, 4, 4>;
using AnimNodeTracks_Z = DynArray_Z<AnimationConcatNode_Z, 32, 0, 0, 4>;
using AnimModifiers_Z = DynArray_Z<AnimationNodeModifier_Z, 1, 0, 0, 4>;

class Animation_Z : public ResourceObject_Z {
public:
    // Flag word.
    static constexpr u16 FLAG_LOOP = 0x0001;
    static constexpr u16 FLAG_NO_SMOOTH = 0x0002;

    static BaseObject_Z* NewObject() { return new Animation_Z; }
    ~Animation_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    // Ends the link list, then resolves the message references among all loaded resources.
    void EndLoad() override;
    // Resolves the message references among the animation's own links.
    void EndLoadLinks() override;
    // The ids of every track from its name; checks every slice.
    void AfterEndLoad() override;
    void Clean() override;
    bool MarkHandles() override;

    s32 GetNbAnimationNode() const { return Nodes.GetSize(); }

    // Poses the present bones at times.y from this animation's bone tracks.
    void GetNodeCct(const Vec3f& times, const AnimBoneList_Z& original, const AnimBoneList_Z& bones,
                    const AnimModifiers_Z& modifiers) const {
        GetExtNodeCct(times, original, bones, modifiers, Nodes, NodeData);
    }
    // The same from any track set and bone data (the transitions).
    static void GetExtNodeCct(const Vec3f& times, const AnimBoneList_Z& original, const AnimBoneList_Z& bones,
                              const AnimModifiers_Z& modifiers, const AnimNodeTracks_Z& tracks,
                              const AnimationNodeData_Z& data);
    // Fills tracks and data with a two-key transition from the bones' current pose to this
    // animation's pose at time, lasting duration: 2 keys per present bone in each of scale,
    // translation and rotation. The arrays only grow.
    void BuildSmooth(f32 time, f32 duration, const AnimBoneList_Z& original, const AnimBoneList_Z& bones,
                     const AnimModifiers_Z& modifiers, AnimNodeTracks_Z& tracks, AnimationNodeData_Z& data) const;
    // Appends at out[count] (at most room records in all) the messages of the first bone track of
    // that bone id in (from, to); true when count is not 0 afterwards, false when no track has it.
    bool GetMessageFromNode(s32 boneId, f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count, s32 room) const;
    // The time of the first key at or after minTime carrying a message of that number, searching
    // from the first track of the bone id (every track from the first when boneId < 0) to the
    // last; -1.0 when none.
    f32 GetTimeFromMessage(s32 number, s32 boneId, f32 minTime) const;

    // A bone is present when its id lies inside the list and the bone exists.
    static BoneNode_Z* PresentBone(const AnimBoneList_Z& bones, s32 id) {
        return id >= 0 && static_cast<u32>(id) < bones.GetSize() ? bones[static_cast<u32>(id)] : nullptr;
    }

    f32 Duration = 0.0f;
    f32 BlendScale = 0.0f;
    u16 Flags = 0;
    AnimNodeTracks_Z Nodes;
    DynArray_Z<AnimationConcatMtl_Z, 32, 0, 0, 4> Materials;
    DynArray_Z<AnimationConcat_Z, 32, 0, 0, 4> Meshes;
    DynArray_Z<AnimationConcat_Z, 32, 0, 0, 4> Morphs;
    AnimationNodeData_Z NodeData;
    AnimationMeshData_Z MeshData;
    AnimationMtlData_Z MtlData;
    AnimationMorphData_Z MorphData;

private:
    void CheckSlices();
};
