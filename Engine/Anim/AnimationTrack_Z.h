// The records of a skeletal animation's tracks: the track records that name a target and its
// slices of the shared keyframers (stored as kept in memory, big-endian, read field by field),
// the shared keyframer sets of bones, materials, meshes and morph targets, the per-player key
// indices of each track and the bone evaluation context.
#pragma once

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Scene/BoneNode_Z.h"

struct RegMessage_Z;

namespace AnimKeys_Z {
// Empties a keyframer keeping its room, and gives it room for n keys (never shrinking): code
// that rebuilds keys often allocates only while the keys grow.
template <class KF> struct KeyRoom_Z : KF {
    static auto& Of(KF& k) { return k.*(&KeyRoom_Z::Keys); }
};
template <class KF> void EmptyKeys(KF& k) { KeyRoom_Z<KF>::Of(k).Empty(); }
template <class KF> bool ReserveKeys(KF& k, s32 n) {
    auto& keys = KeyRoom_Z<KF>::Of(k);
    if (keys.GetSize() + keys.GetSpare() >= n) return true;
    return keys.SetReserve(n);
}
}  // namespace AnimKeys_Z

// One animated bone (28 bytes stored).
struct AnimationConcatNode_Z {
    static constexpr u32 StoredSize = 28;
    // Fallback flags: a channel without keys takes the rest pose.
    static constexpr s16 FallbackScale = 0x0001;
    static constexpr s16 FallbackRotation = 0x0002;
    static constexpr s16 FallbackTranslation = 0x0004;

    Name_Z Name;
    s16 BoneId = -1;  // standard node id of the name (filled after the load)
    s16 Fallback = 0;
    u16 ScaleFirst = 0, ScaleCount = 0;
    u16 RotFirst = 0, RotCount = 0;
    u16 BezierFirst = 0, BezierCount = 0;  // used when RotCount is 0
    u16 TransFirst = 0, TransCount = 0;
    u16 MsgFirst = 0, MsgCount = 0;

    void Load(ReadCursor_Z& cursor);
};

// One animated material (28 bytes stored). The slices are stored U, emissive, diffuse,
// rotation, V.
struct AnimationConcatMtl_Z {
    static constexpr u32 StoredSize = 28;
    Name_Z Name;
    s16 MaterialId = -1;
    s16 UFirst = 0, UCount = 0;
    s16 EmissiveFirst = 0, EmissiveCount = 0;
    s16 DiffuseFirst = 0, DiffuseCount = 0;
    s16 RotFirst = 0, RotCount = 0;
    s16 VFirst = 0, VCount = 0;

    void Load(ReadCursor_Z& cursor);
};

// One mesh whose visibility is keyed, or one keyed morph target (12 bytes stored).
struct AnimationConcat_Z {
    static constexpr u32 StoredSize = 12;
    Name_Z Name;
    s16 Id = -1;  // standard mesh id of the name
    s16 First = 0, Count = 0;

    void Load(ReadCursor_Z& cursor);
};

// The keyframers of all bone tracks of an animation. Stored: the word, rotation, Bezier
// rotation, translation, scale, messages.
struct AnimationNodeData_Z {
    RAW_MOVABLE_Z;
    u16 Word = 0;  // read, kept and cleared; nothing evaluates it
    KeyframerVec3fComp_Z Scale{0x0001};
    KeyframerRot_Z Rotation;
    KeyframerBezierRot_Z BezierRotation;
    KeyframerVec3fComp_Z Translation{0x0001};
    KeyframerMessage_Z Messages;

    // Empties every keyframer and clears the word; flag words stay.
    void Flush();
};

// The keyframers of all material tracks. Stored: U, V, diffuse, emissive, rotation.
struct AnimationMtlData_Z {
    RAW_MOVABLE_Z;
    KeyframerFloatComp_Z U{0x0001};
    KeyframerFloatComp_Z V{0x0001};
    KeyframerVec3fComp_Z Emissive{0x0001};
    KeyframerVec3fComp_Z Diffuse{0x0001};
    KeyframerFloatComp_Z Rotation{0x0001};

    void Flush();
};

// The one keyframer of the mesh or morph tracks.
struct AnimationMeshData_Z {
    RAW_MOVABLE_Z;
    KeyframerFloatComp_Z Values{0x0001};
};
struct AnimationMorphData_Z {
    RAW_MOVABLE_Z;
    KeyframerFloatComp_Z Values{0x0001};
};

// The last key index of each channel of one track, kept by a player (1: search from the start).
struct AnimationNodeKeyId_Z {
    s16 Scale = 1, Rotation = 1, Translation = 1;
};
struct AnimationMaterialKeyId_Z {
    s16 U = 1, V = 1, Diffuse = 1, Emissive = 1, Rotation = 1;
};
struct AnimationMeshKeyId_Z {
    s16 Id = 1;
};
struct AnimationMorphKeyId_Z {
    s16 Id = 1;
};

// Offsets added to a bone's evaluated translation and scale.
struct AnimationNodeModifier_Z {
    Vec3f TransOffset;
    Vec3f ScaleOffset;
    s32 BoneId = -1;
};

// What one bone evaluation reads and writes, filled by the caller.
struct AnimationCctNodeFrame_Z {
    const AnimationNodeModifier_Z* Modifier = nullptr;
    AnimationNodeKeyId_Z* KeyIds = nullptr;  // UpdateCct only
    BoneNode_Z* Bone = nullptr;
    BoneTRS_Z* Out = nullptr;
    const BoneTRS_Z* Original = nullptr;  // GetCct only; may be null (no fallback then)
    RegMessage_Z* Messages = nullptr;     // null: no message collection
    s32 Room = 0;                         // records Messages may hold in all
    const AnimationConcatNode_Z* Track = nullptr;
    const AnimationNodeData_Z* Data = nullptr;
};
