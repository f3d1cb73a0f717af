// AnimationKeyEval_Z: the keyframer evaluation the skeletal tracks and the cutscene tracks call,
// in one place: the slice forms (a track's keys inside a keyframer shared by many tracks), the
// Hermite, spherical and Euler rotation kinds, the message ranges with the room of the output,
// the frame's message write array and the record the emitters fill.
//
// Every key index is counted from the start of the slice, clamped to [1, n]; a slice is read
// over its own keys only. The collectors never write past the room they are given.
#pragma once

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/Keyframer_Z.h"

class Animation_Z;
class BoneNode_Z;
class Node_Z;
class Skel_Z;

// One message emitted in a frame. The first six words come from the message key; the emitter
// fills the rest. The pointers are valid while the node handle resolves: a reader resolves it
// before touching node, skeleton or bone.
struct RegMessage_Z {
    s32 Number;
    u32 Param;
    u32 Flags;
    f32 Value;
    Name_Z Name;
    f32 Time;
    Animation_Z* Anims[3];
    Skel_Z* Skel;
    BoneNode_Z* Bone;
    Node_Z* Node;
    BaseObject_ZHdl AnimHdl[3];
    BaseObject_ZHdl NodeHdl;
};

// A rotation key as Euler angles with Hermite tangents.
struct KeyBezierRot_Z {
    f32 Time;
    Vec3f Angles, InTangent, OutTangent;
};
namespace KeyIO_Z {
struct BezierRot {
    static constexpr u32 StoredSize = 40;
    static void ReadVec(Vec3f& v, ReadCursor_Z& c) { v.x = c.ReadF32(); v.y = c.ReadF32(); v.z = c.ReadF32(); }
    static void Read(KeyBezierRot_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32();
        ReadVec(k.Angles, c);
        ReadVec(k.InTangent, c);
        ReadVec(k.OutTangent, c);
    }
};
}  // namespace KeyIO_Z
// No flag word: the stored form starts with the count.
using KeyframerBezierRot_Z = KeyframerBase_Z<KeyBezierRot_Z, Quat, KeyIO_Z::BezierRot, false>;

namespace AnimKeys_Z {

// ---- slices (the skeletal tracks) ----
s32 GetCctValue(const KeyframerFloatComp_Z& k, s32 first, s32 count, f32 t, f32& out, s32 h);
s32 GetCctValue(const KeyframerVec3fComp_Z& k, s32 first, s32 count, f32 t, Vec3f& out, s32 h);
s32 GetCctValue(const KeyframerRot_Z& k, s32 first, s32 count, f32 t, Quat& out, s32 h);
s32 GetCctValue(const KeyframerBezierRot_Z& k, s32 first, s32 count, f32 t, Quat& out, s32 h);

// ---- whole keyframers (the cutscene tracks; key index 1) ----
s32 GetValue(const KeyframerFloatComp_Z& k, f32 t, f32& out, s32 h = 1);
s32 GetValue(const KeyframerFloat_Z& k, f32 t, f32& out, s32 h = 1);
s32 GetValue(const KeyframerVec3fComp_Z& k, f32 t, Vec3f& out, s32 h = 1);
s32 GetValue(const KeyframerExtVec3f_Z& k, f32 t, Vec3f& out, s32 h = 1);
s32 GetValue(const KeyframerRot_Z& k, f32 t, Quat& out, s32 h = 1);

// The decoded value of a key.
inline f32 Decode(s16 v) { return v * (1.0f / 4096.0f); }
inline f32 KeyValue(const KeyFloatComp_Z& k) { return Decode(k.Value); }

// ---- messages ----
// Appends at out[count] the messages of the range (from, to) on a time line of length, the
// whole keyframer (number >= 0: only that number) or a slice; stops at room records.
void GetValue(const KeyframerMessage_Z& k, f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count, s32 room,
              s32 number);
void GetCctValue(const KeyframerMessage_Z& k, s32 first, s32 keys, f32 from, f32 to, f32 length, RegMessage_Z* out,
                 s32& count, s32 room);

// ---- the frame's write array ----
constexpr s32 MaxRegMessage = 512;
// The first record of the write array and its count (writers append at the count).
RegMessage_Z* WriteArray();
s32& WriteCount();
// Empties the write array (tests and the frame's swap).
void ClearWriteArray();

// ---- quantisation of code-built keys ----
// KeyVec3fComp_Z::Set with every component saturated to the 16-bit range; answers false (and
// reports) when a component had to be saturated.
bool SetKey(KeyVec3fComp_Z& key, const Vec3f& value, const Vec3f& inTangent, const Vec3f& outTangent);

}  // namespace AnimKeys_Z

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
