// Writers of every keyframer kind in its stored form (big-endian): the flag word where the kind has
// one, the key count, then the keys field by field; and the message keyframer. Used by the
// keyframer tests and by the writers of the resources that embed keyframers (cutscenes, skeletal
// and scene animations, particle elements). Built on ByteWriter. Header only.
#pragma once

#include <cstdint>
#include <vector>

#include "Tests/Support/ByteWriter.h"

namespace KeyWriter {
// Hermite kinds.
struct Float { float Time, Value, In, Out; };
// A stored key takes 12 bytes: 4 for the time, 6 for the three shorts and 2 zero bytes that Keys
// adds, which have no field here.
struct FloatComp { float Time; int16_t Value, In, Out; };
struct Vec3 { float Time; float Value[3], In[3], Out[3]; };
struct Vec3Comp { float Time; int16_t Value[3], In[3], Out[3]; };
// Keyed by a 16-bit frame number and not by a float time; the frame and the key's own flags fill
// the first 4 bytes, so a key takes 40 bytes, as a Vec3 key does.
struct Ext { int16_t Frame; uint16_t Flags; float Value[3], In[3], Out[3]; };
// Linear kinds.
struct FloatLinearComp { float Time; int16_t Value; };
struct Vec2Linear { float Time; float Value[2]; };
struct Vec2Comp { float Time; int16_t Value[2]; };
struct Vec3Linear { float Time; float Value[3]; };
struct Vec4Linear { float Time; float Value[4]; };
struct Vec4Comp { float Time; int16_t Value[4]; };
// Kinds without a flag word.
struct Rot { float Time; int16_t Q[4]; };
struct BezierRot { float Time; float Angles[3], In[3], Out[3]; };
struct Flag { float Time; uint32_t Value; };
struct Hdl { uint32_t Id; float Time; };  // the resource identifier is stored first
// The message keyframer.
struct Message { int32_t Number; uint32_t Param, Flags; float Value; uint32_t Name; };
// The one kind whose keys vary in size: 8 bytes, then 20 for each message, so a key with two
// messages takes 48.
struct MessageKey { float Time; std::vector<Message> Messages; };

// The cast to unsigned keeps the bit pattern, so -1 goes out as FFFF and negative values survive.
inline void S16s(ByteWriter& w, const int16_t* v, int n) {
    for (int i = 0; i < n; ++i) w.U16(static_cast<uint16_t>(v[i]));
}
inline void F32s(ByteWriter& w, const float* v, int n) {
    for (int i = 0; i < n; ++i) w.F32(v[i]);
}
// The count follows the 16-bit flag word with no padding, so the first key starts 6 bytes after
// the header does. An empty vector still writes the header, with a count of 0.
template <class K> inline void Head(ByteWriter& w, uint16_t flags, const std::vector<K>& keys) {
    w.U16(flags).U32(static_cast<uint32_t>(keys.size()));
}

inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Float>& keys) {
    Head(w, flags, keys);
    for (const Float& k : keys) w.F32(k.Time).F32(k.Value).F32(k.In).F32(k.Out);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<FloatComp>& keys) {
    Head(w, flags, keys);
    for (const FloatComp& k : keys)
        w.F32(k.Time).U16(static_cast<uint16_t>(k.Value)).U16(static_cast<uint16_t>(k.In)).U16(static_cast<uint16_t>(k.Out)).U16(0);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec3>& keys) {
    Head(w, flags, keys);
    for (const Vec3& k : keys) {
        w.F32(k.Time);
        // Grouped by field and not by axis: the three values, then the three In, then the three
        // Out.
        for (const float* v : {k.Value, k.In, k.Out}) F32s(w, v, 3);
    }
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec3Comp>& keys) {
    Head(w, flags, keys);
    for (const Vec3Comp& k : keys) {
        w.F32(k.Time);
        for (const int16_t* v : {k.Value, k.In, k.Out}) S16s(w, v, 3);
        // Nine shorts after the time end at byte 22; this zero brings the key to 24, a multiple of
        // 4.
        w.U16(0);
    }
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Ext>& keys) {
    Head(w, flags, keys);
    for (const Ext& k : keys) {
        w.U16(static_cast<uint16_t>(k.Frame)).U16(k.Flags);
        for (const float* v : {k.Value, k.In, k.Out}) F32s(w, v, 3);
    }
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<FloatLinearComp>& keys) {
    Head(w, flags, keys);
    // The closing zero pads the 6 bytes of data to 8.
    for (const FloatLinearComp& k : keys) w.F32(k.Time).U16(static_cast<uint16_t>(k.Value)).U16(0);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec2Linear>& keys) {
    Head(w, flags, keys);
    // The time is written while the argument is evaluated, before F32s runs, so it precedes the
    // values; the call works because F32 returns the writer.
    for (const Vec2Linear& k : keys) F32s(w.F32(k.Time), k.Value, 2);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec2Comp>& keys) {
    Head(w, flags, keys);
    // Two shorts fill a whole word after the time, so this kind needs no padding: 8 bytes a key.
    for (const Vec2Comp& k : keys) S16s(w.F32(k.Time), k.Value, 2);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec3Linear>& keys) {
    Head(w, flags, keys);
    for (const Vec3Linear& k : keys) F32s(w.F32(k.Time), k.Value, 3);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec4Linear>& keys) {
    Head(w, flags, keys);
    for (const Vec4Linear& k : keys) F32s(w.F32(k.Time), k.Value, 4);
}
inline void Keys(ByteWriter& w, uint16_t flags, const std::vector<Vec4Comp>& keys) {
    Head(w, flags, keys);
    for (const Vec4Comp& k : keys) S16s(w.F32(k.Time), k.Value, 4);
}
// No flags parameter: the count comes first, and the keys start at byte 4 instead of 6.
inline void Keys(ByteWriter& w, const std::vector<Rot>& keys) {
    w.U32(static_cast<uint32_t>(keys.size()));
    for (const Rot& k : keys) S16s(w.F32(k.Time), k.Q, 4);
}
inline void Keys(ByteWriter& w, const std::vector<BezierRot>& keys) {
    w.U32(static_cast<uint32_t>(keys.size()));
    for (const BezierRot& k : keys) {
        w.F32(k.Time);
        for (const float* v : {k.Angles, k.In, k.Out}) F32s(w, v, 3);
    }
}
inline void Keys(ByteWriter& w, const std::vector<Flag>& keys) {
    w.U32(static_cast<uint32_t>(keys.size()));
    for (const Flag& k : keys) w.F32(k.Time).U32(k.Value);
}
inline void Keys(ByteWriter& w, const std::vector<Hdl>& keys) {
    w.U32(static_cast<uint32_t>(keys.size()));
    for (const Hdl& k : keys) w.U32(k.Id).F32(k.Time);
}
inline void Keys(ByteWriter& w, const std::vector<MessageKey>& keys) {
    w.U32(static_cast<uint32_t>(keys.size()));
    for (const MessageKey& k : keys) {
        // Each key carries its own message count; a key without messages still writes its time and
        // a 0.
        w.F32(k.Time).U32(static_cast<uint32_t>(k.Messages.size()));
        for (const Message& m : k.Messages) w.S32(m.Number).U32(m.Param).U32(m.Flags).F32(m.Value).U32(m.Name);
    }
}
}  // namespace KeyWriter
