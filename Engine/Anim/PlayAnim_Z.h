// PlayAnim_Z: the manipulator that plays skeletal animations (Animation_Z) on the skeleton of one
// scene node, in three layers: layer 0 the base, layers 1 and 2 upper layers evaluated after it
// (an upper layer overrides the bones its animation has tracks for). A layer can start with a
// smooth transition from the current pose, loops or ends as its animation says, repeats sections
// marked on the "HIPS" track, and hands every message of the animation's message tracks to the
// node's agent (with its index in the animation manager's write array). When a layer ends, the
// sequence manager is asked for the next entry. A skeleton with spring bones gets a
// DynamicAnim2_Z, created by class name, activated with the player and given its forces.
//
// Memory: SetNode gives every layer room for its skeleton's bones; the key caches are resized only
// by SetAnim; the transition tracks and keys only grow; evaluation allocates nothing. SetNode must succeed before animations play; without a skeleton
// SetAnim leaves the layer idle and Update changes nothing. Main thread only (group 5).
#pragma once

#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Anim/SeqAnim_Z.h"
#include "Engine/Anim/SequenceAnim_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Scene/Skel_Z.h"

DECLARE_HDL_Z(PlayAnim_Z, Manipulator_ZHdl);

// One layer of a player.
// The skeleton's original bones from the animation manager (its rest pose), or an empty list when
// there is no manager or the skeleton has no id.
const AnimBoneList_Z& AnimOriginalBones(const Skel_Z* s);

class MixAnim_Z {
public:
    // Layer flags.
    static constexpr u16 STARTED = 0x01;      // started, not yet evaluated
    static constexpr u16 IN_REPEAT = 0x02;    // inside a repeat section
    static constexpr u16 COUNT_LOADED = 0x04; // the section's repeat count is loaded
    static constexpr u16 TRANSITION = 0x08;   // a transition runs
    static constexpr u16 TIME_DRIVEN = 0x10;  // the time is driven from outside (SetCurTime)
    static constexpr u16 FRESH = 0x20;        // nothing played since Reset
    static constexpr u16 NO_LOOP = 0x40;      // looping suppressed
    static constexpr u16 UPPER = 0x80;        // an upper layer
    static constexpr u16 FULL_EVAL = 0x100;   // rewrite every channel once (layer 0)

    // Every key index of every cache back to 1.
    void ResetKeyIds();
    // Room for clips of up to `nodes` bones in the transition and key caches (never shrinking), so
    // that a figure's clip changes after its first allocate nothing.
    void Reserve(s32 nodes);

    Animation_ZHdl Anim;
    f32 CurTime = 0.0f;
    f32 Speed = 1.0f;
    f32 RepeatStart = 0.0f;
    f32 TransTime = 0.1f;
    f32 TransElapsed = 0.0f;
    f32 TransSpeed = 1.0f;
    u16 RepeatCount = 0;
    u16 Flags = 0;
    f32 TransLength = 0.0f;
    AnimNodeTracks_Z TransTracks;
    AnimationNodeData_Z TransKeys;
    DynArray_Z<AnimationNodeKeyId_Z, 8, 0, 0, 4> NodeKeys;
    DynArray_Z<AnimationMaterialKeyId_Z, 8, 0, 0, 4> MaterialKeys;
    DynArray_Z<AnimationMeshKeyId_Z, 8, 0, 0, 4> MeshKeys;
    DynArray_Z<AnimationMorphKeyId_Z, 8, 0, 0, 4> MorphKeys;
};

class PlayAnim_Z : public Manipulator_Z {
public:
    static constexpr s32 NbLayers = 3;
    // Records of the repeat table (the "HIPS" messages of one update's range).
    static constexpr s32 RepeatTableSize = 64;
    // The standard node id of "HIPS", the bone whose track carries the repeat markers.
    static constexpr s32 HipsNode = 25;
    // Message numbers the player acts on.
    enum : s32 {
        MSG_SPHERE_ON = 5,
        MSG_SPHERE_OFF = 6,
        MSG_REPEAT_START = 12,
        MSG_REPEAT_END = 13,
        MSG_SPRING_OFF = 14,
        MSG_SPRING_ON = 15,
        MSG_MATERIAL_COLOR = 16,
        MSG_PLAY_SOUND = 33,
        MSG_STOP_SOUND = 34,
    };

    static BaseObject_Z* NewObject() { return new PlayAnim_Z; }
    ~PlayAnim_Z() override;

    void Init() override;
    bool MarkHandles() override;
    void Reset() override;
    void ActionOnActivate() override;
    void ActionOnDeactivate() override;
    void Update(f32 dt) override;
    virtual void SetSequenceManager(const SequenceAnim_ZHdl& manager) { SeqMan = manager; }
    virtual void AddConicForce(const Vec3f& origin, const Vec3f& direction, f32 strength, f32 innerCos, f32 outerCos,
                               f32 nearDist, f32 farDist);
    virtual void AddSphericForce(const Sphere_Z& sphere, f32 strength, f32 k);
    void SetVColGroundNormal(const Vec3f& normal);

    // Binds the player to a node's skeleton; false (and no skeleton) when the node has none.
    bool SetNode(const Node_ZHdl& node);
    // Starts an entry on a layer (0 to 2).
    void SetAnim(const SeqAnim_Z& entry, s32 layer);
    void SetAnim(const Animation_ZHdl& anim, s32 layer, bool smooth, f32 startTime);
    // The transition's elapsed time while it runs, else the current time.
    f32 GetCurTime(s32 layer) const;
    // Sets the time of all three layers (a cutscene drives time itself).
    void SetCurTime(f32 time);
    static bool GetLocalMatFromMessage(const RegMessage_Z&, Mat4x4&) { return true; }

    MixAnim_Z& GetLayer(s32 layer) { return Layers[layer]; }
    const MixAnim_Z& GetLayer(s32 layer) const { return Layers[layer]; }
    Skel_Z* GetSkel() const { return Skel; }
    const Node_ZHdl& GetNode() const { return Node; }
    const DynamicAnim2_ZHdl& GetDynamic() const { return Dynamic; }
    const SequenceAnim_ZHdl& GetSequenceManager() const { return SeqMan; }
    AnimModifiers_Z& GetModifiers() { return Modifiers; }

    // The layers are evaluated only when the gathered frame time reaches it (0: every frame).
    f32 UpdatePeriod = 0.0f;

private:
    void UpdateAnim(f32 dt, s32 layer);
    void UpdateAnimRange(s32 layer, Skel_Z* skeleton, f32 from, f32 duration);
    void Update(s32 layer, Skel_Z* skeleton, f32 from, f32 to, f32 duration);
    void EndPlayAnim(s32 layer);
    // Fills the emitter's part of the write array's records [first, last) and acts on them.
    void ActOnMessages(s32 first, s32 last, BoneNode_Z* bone, bool cutShort);
    // BaseObject_Z::Send to the node's agent (with the agents: Engine/Agents/PlayAnimSend_Z.cpp).
    void SendToAgent(s32 number, f32 value);

    f32 AccTime = 0.0f;
    MixAnim_Z Layers[NbLayers];
    Skel_ZHdl Skel;
    Node_ZHdl Node;
    DynamicAnim2_ZHdl Dynamic;
    AnimModifiers_Z Modifiers;
    SequenceAnim_ZHdl SeqMan;
};
