// Keyframers: time-ordered keys of one value type, read from a resource's data block and evaluated
// at a time. Every animated value of the engine is one: bone channels, cutscene nodes, cameras and
// lights, scene animations, particle curves, material animations and rumble curves.
//
// Kinds (key layout as stored; "Comp" values are 16-bit fixed point x 1/4096, rotations x 1/2000):
//   KeyframerFloat_Z, KeyframerFloatComp_Z, KeyframerVec3f_Z, KeyframerVec3fComp_Z,
//   KeyframerExtVec3f_Z (frame-numbered keys, per-key hold): cubic Hermite;
//   KeyframerFloatLinear_Z (built in code, never loaded; values are the keys' own),
//   KeyframerFloatLinearComp_Z, KeyframerVec2fLinear_Z, KeyframerVec2fLinearComp_Z,
//   KeyframerVec3fLinear_Z, KeyframerVec4fLinear_Z, KeyframerVec4fLinearComp_Z: linear;
//   KeyframerRot_Z: compressed quaternions, spherical linear blend on the table trigonometry;
//   KeyframerBezierRot_Z: Hermite Euler angles turned into a quaternion (Quat::SetEular);
//   KeyframerFlag_Z, KeyframerHdl_Z: step.
//
// Stored form (big-endian): a 16-bit flag word (every kind but Rot, BezierRot, Flag and Hdl), a
// 32-bit key count n, then n keys. A count larger than what is left of the block fails the cursor
// and leaves the keyframer empty; the keys are decoded field by field into host values.
//
// Evaluation takes a caller-held key index h (1..n, clamped) and answers the key index i reached:
// i names the interval [time of key i-1, time of key i) that held the time, or n when none did.
// The search only runs forward: a time at or past the last key, or before the interval of key
// h-1, gives the last key's value and n. Owners keep i per track and pass it back, and reset it to
// 1 when their time line loops. The slice forms (GetCctValue) evaluate the `count` keys starting at
// key `first` as a keyframer of their own and never read outside them. No evaluation allocates; an
// empty keyframer (or a slice outside the keys) answers 0 and leaves `out` alone.
//
// Hold: bit 0x0008 of the flag word keeps the earlier key's value until the next key (kinds with a
// flag word); KeyframerExtVec3f_Z ignores its word and holds on bit 0x0080 of the earlier key's
// own flags. The other flag bits travel with the keyframer for its owner.
//
// Hermite: with m0 the out-tangent of key i-1 and m1 the in-tangent of key i (derivatives over the
// normalised segment), X = m1 + m0 + 2 p0 - 2 p1, Y = 3 (p1 - p0) - 2 m0 - m1 and the value is
// ((X u + Y) u + m0) u + p0, evaluated in that order (the build does not contract, so the results
// are the same on every host).
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

// The hold bit of the flag word: the earlier key's value is kept until the next key.
constexpr u16 KEYFRAMER_HOLD = 0x0008;
// The per-key hold bit of KeyExtVec3f_Z::KeyFlags.
constexpr u16 KEYEXT_HOLD = 0x0080;
// The scale of the compressed scalars and of the compressed quaternion components.
constexpr f32 KEY_COMP_SCALE = 1.0f / 4096.0f;
constexpr f32 KEY_ROT_SCALE = 0.0005f;

struct KeyFloatLinear_Z { f32 Time; f32 Value; };
struct KeyFloatLinearComp_Z { f32 Time; s16 Value; };
struct KeyVec2fLinear_Z { f32 Time; Vec2f Value; };
struct KeyVec2fLinearComp_Z { f32 Time; s16 Value[2]; };
struct KeyVec3fLinear_Z { f32 Time; Vec3f Value; };
struct KeyVec4fLinear_Z { f32 Time; Vec4f Value; };
struct KeyVec4fLinearComp_Z { f32 Time; s16 Value[4]; };
struct KeyFlag_Z { f32 Time; u32 Value; };
struct KeyHdl_Z { f32 Time; BaseObject_ZHdl Value; };

// Hermite keys: a value with its in- and out-tangents (derivatives over the normalised segment).
struct KeyFloat_Z { f32 Time; f32 Value, InTangent, OutTangent; };
// The same in 16-bit fixed point (x 1/4096).
struct KeyFloatComp_Z { f32 Time; s16 Value, InTangent, OutTangent; };
struct KeyVec3f_Z { f32 Time; Vec3f Value, InTangent, OutTangent; };
struct KeyVec3fComp_Z {
    f32 Time = 0.0f;
    s16 Value[3], InTangent[3], OutTangent[3];
    // Each component stored as the truncation toward zero of 4096 c, saturated to the 16-bit range
    // (beyond +-8 a value keeps its sign instead of wrapping); a key with a saturated component is
    // reported once through the assertion channel.
    void Set(const Vec3f& value, const Vec3f& inTangent, const Vec3f& outTangent);
};
// A key numbered by frame (1/60 s); Time holds the frame's time. Bit 0x0080 of KeyFlags holds the
// value until the next key.
struct KeyExtVec3f_Z { f32 Time; s16 Frame; u16 KeyFlags; Vec3f Value, InTangent, OutTangent; };
// A rotation in 16-bit components x, y, z, w (x 1/2000).
struct KeyRot_Z {
    f32 Time = 0.0f;
    s16 Q[4];
    // Each component stored as the low 16 bits of the truncation toward zero of 2000 c + 0.5
    // (positive components round to nearest, negative ones do not: -1 is stored as -1999).
    void Set(const Quat& q);
};
// Euler angles (radians, turns about X, then Y, then Z) with Hermite tangents.
struct KeyBezierRot_Z { f32 Time; Vec3f Angles, InTangent, OutTangent; };

// The cubic Hermite of one component.
inline f32 KeyHermite_Z(f32 p0, f32 p1, f32 m0, f32 m1, f32 u) {
    const f32 X = m1 + m0 + 2.0f * p0 - 2.0f * p1;
    const f32 Y = 3.0f * (p1 - p0) - 2.0f * m0 - m1;
    return ((X * u + Y) * u + m0) * u + p0;
}
inline Vec3f KeyHermite_Z(const Vec3f& p0, const Vec3f& p1, const Vec3f& m0, const Vec3f& m1, f32 u) {
    return Vec3f(KeyHermite_Z(p0.x, p1.x, m0.x, m1.x, u), KeyHermite_Z(p0.y, p1.y, m0.y, m1.y, u),
                 KeyHermite_Z(p0.z, p1.z, m0.z, m1.z, u));
}
// Its derivative over u: m0 + u (2 Y + 3 u X).
inline f32 KeyHermiteSlope_Z(f32 p0, f32 p1, f32 m0, f32 m1, f32 u) {
    const f32 X = m1 + m0 + 2.0f * p0 - 2.0f * p1;
    const f32 Y = 3.0f * (p1 - p0) - 2.0f * m0 - m1;
    return m0 + u * (2.0f * Y + 3.0f * u * X);
}
// The spherical linear blend of two decoded rotation keys: exact keys at u = 0 and 1, the shorter
// way (q1 negated, all four components, when the dot product is negative), O_ACos/O_Sin, not
// normalised; equal directions blend linearly and are normalised.
Quat KeySlerp_Z(const Quat& q0, const Quat& q1, f32 u);

// Where the search of a key index ended.
enum class KeySearch_Z : u8 {
    End,     // the index given was n: key n-1
    Held,    // past the keys, before key h-1's interval, or a held interval: key i-1
    Inside,  // inside [key i-1, key i): interpolated at u
};

// The shared key array, search and copy; KeyIO gives the stored size, the reading, the decoded
// value of one key kind and the interpolation between two keys.
template <class Key, class Value, class KeyIO, bool HasFlags> class KeyframerBase_Z {
public:
    RAW_MOVABLE_Z;
    using KeyType = Key;
    using ValueType = Value;
    // The key kind's stored size, reading, decoding (Get) and interpolation (Blend).
    using KeyIOType = KeyIO;

    KeyframerBase_Z() = default;
    explicit KeyframerBase_Z(u16 flags) : Flags(flags) {}
    KeyframerBase_Z(const KeyframerBase_Z& o) { *this = o; }
    // A deep copy: the flag word where the kind has one, then every key (the destination's buffer
    // is kept as spare room).
    KeyframerBase_Z& operator=(const KeyframerBase_Z& o) {
        if (this == &o) return *this;
        Flags = o.Flags;
        Keys.Empty();
        if (Keys.SetReserve(o.Keys.GetSize()))
            for (int i = 0; i < o.Keys.GetSize(); ++i) Keys.Add(o.Keys[i]);
        return *this;
    }

    // Reads the stored form; a count beyond the block (or a cut inside a key) fails the cursor and
    // leaves no key. The array is sized to exactly the stored count.
    void Load(ReadCursor_Z& cursor)
        requires(KeyIO::StoredSize != 0)
    {
        if (HasFlags) Flags = cursor.ReadU16();
        const u32 n = cursor.ReadU32();
        if (cursor.Failed() || n > cursor.Remaining() / KeyIO::StoredSize || n > DynArrayDetail_Z::MAX_COUNT) {
            cursor.Fail();
            Keys.Flush();
            return;
        }
        if (!Keys.SetSize(static_cast<int>(n), false)) {
            cursor.Fail();
            Keys.Flush();
            return;
        }
        for (u32 i = 0; i < n; ++i) KeyIO::Read(Keys[static_cast<int>(i)], cursor);
        if (cursor.Failed()) Keys.Flush();
    }

    s32 GetNbKeys() const { return Keys.GetSize(); }
    bool HasKeys() const { return Keys.GetSize() > 0; }
    Key& GetKey(int i) { return Keys[i]; }
    const Key& GetKey(int i) const { return Keys[i]; }
    const Key* GetKeys() const { return Keys.GetArrayPtr(); }
    // Appends one key, all its fields copied; the array grows by 16 keys when no room is left.
    // False when out of memory (the key is not added).
    bool AddKey(const Key& k) { return Keys.Add(k) >= 0; }
    // Room for n keys: at least the current count, kept as spare (at most 16,384 more); fewer
    // cuts the array to n keys.
    bool SetReserve(int n) {
        const int c = Keys.GetSize();
        if (n < c) return Keys.SetSize(n < 0 ? 0 : n, false);
        const int more = n - c > 16384 ? 16384 : n - c;
        return Keys.SetReserve(c + more);
    }
    // Frees the keys.
    void Flush() { Keys.Flush(); }

    // The value at t, searching forward from key index h; answers the key index reached.
    s32 GetValue(f32 t, Value& out, s32 h = 1) const { return Eval(Keys.GetArrayPtr(), Keys.GetSize(), t, out, h); }
    // The same over the slice of `count` keys starting at key `first` (h and the answer count from
    // the slice's start). A slice outside the keys answers 0 and leaves `out` alone.
    s32 GetCctValue(s32 first, s32 count, f32 t, Value& out, s32 h = 1) const {
        if (!SliceInside(first, count)) return 0;
        return Eval(Keys.GetArrayPtr() + first, count, t, out, h);
    }
    // The value and whether its slope over u is not negative (Hermite floats): a held value or a
    // search past the keys is flat (rising); the index n given follows the last key's in-tangent.
    s32 GetValue(f32 t, f32& out, bool& rising, s32 h = 1) const
        requires(KeyIO::HermiteFloat)
    {
        const Key* keys = Keys.GetArrayPtr();
        const s32 n = Keys.GetSize();
        if (n <= 0) return 0;
        f32 u = 0.0f;
        KeySearch_Z where;
        const s32 i = Search(keys, n, t, h, u, where);
        if (where == KeySearch_Z::Inside) {
            out = KeyIO::Blend(keys[i - 1], keys[i], u);
            rising = KeyIO::Slope(keys[i - 1], keys[i], u) >= 0.0f;
        } else {
            out = KeyIO::Get(keys[i - 1]);
            rising = where == KeySearch_Z::End ? KeyIO::In(keys[i - 1]) >= 0.0f : true;
        }
        return i;
    }

    // The rate of change per second at t of the linear interpolation (vector kinds): zero on a held
    // keyframer and outside the keys; the search starts at key index 1.
    void GetDerivate(f32 t, Value& out) const {
        out = Value{};
        const s32 n = Keys.GetSize();
        if ((HasFlags && (Flags & KEYFRAMER_HOLD)) || n < 2) return;
        s32 i = 1;
        while (i < n && !(Keys[i - 1].Time <= t && t < Keys[i].Time)) ++i;
        if (i == n) return;
        const f32 span = Keys[i].Time - Keys[i - 1].Time;
        out = (KeyIO::Get(Keys[i]) - KeyIO::Get(Keys[i - 1])) * (1.0f / span);
    }

    // The search from key index h (clamped to [1, n]) over n > 0 keys: the key index answered,
    // where it ended and, inside an interval, its parameter u.
    s32 Search(const Key* keys, s32 n, f32 t, s32 h, f32& u, KeySearch_Z& where) const {
        if (h < 1) h = 1;
        if (h >= n) {
            where = KeySearch_Z::End;
            return n;
        }
        f32 a = keys[h - 1].Time, b = keys[h].Time;
        s32 i = h;
        for (;;) {
            if (a <= t && t < b) break;
            if (++i == n) break;
            a = b;
            b = keys[i].Time;
        }
        if (i == n || Holds(keys[i - 1])) {
            where = KeySearch_Z::Held;
            return i;
        }
        where = KeySearch_Z::Inside;
        u = (t - a) / (b - a);
        return i;
    }

    u16 Flags = 0;

protected:
    bool SliceInside(s32 first, s32 count) const { return first >= 0 && count > 0 && first <= Keys.GetSize() - count; }
    bool Holds(const Key& earlier) const {
        if constexpr (!KeyIO::Interpolates) return true;
        else if constexpr (requires { KeyIO::Holds(earlier); }) return KeyIO::Holds(earlier);
        else return HasFlags && (Flags & KEYFRAMER_HOLD) != 0;
    }
    s32 Eval(const Key* keys, s32 n, f32 t, Value& out, s32 h) const {
        if (n <= 0) return 0;
        f32 u = 0.0f;
        KeySearch_Z where;
        const s32 i = Search(keys, n, t, h, u, where);
        if (where == KeySearch_Z::Inside) out = KeyIO::Blend(keys[i - 1], keys[i], u);
        else out = KeyIO::Get(keys[i - 1]);
        return i;
    }

    DynArray_Z<Key, 16, 0, 0, 4> Keys;
};

namespace KeyIO_Z {
inline f32 Comp(s16 v) { return static_cast<f32>(v) * KEY_COMP_SCALE; }
inline Vec3f ReadVec3(ReadCursor_Z& c) {
    Vec3f v;
    v.x = c.ReadF32();
    v.y = c.ReadF32();
    v.z = c.ReadF32();
    return v;
}
template <class V> V Lerp(const V& p0, const V& p1, f32 u);
template <> inline f32 Lerp(const f32& p0, const f32& p1, f32 u) { return p0 + (p1 - p0) * u; }
template <> inline Vec2f Lerp(const Vec2f& p0, const Vec2f& p1, f32 u) {
    Vec2f r;
    r.x = p0.x + (p1.x - p0.x) * u;
    r.y = p0.y + (p1.y - p0.y) * u;
    return r;
}
template <> inline Vec3f Lerp(const Vec3f& p0, const Vec3f& p1, f32 u) {
    Vec3f r;
    r.x = p0.x + (p1.x - p0.x) * u;
    r.y = p0.y + (p1.y - p0.y) * u;
    r.z = p0.z + (p1.z - p0.z) * u;
    return r;
}
template <> inline Vec4f Lerp(const Vec4f& p0, const Vec4f& p1, f32 u) {
    Vec4f r;
    r.x = p0.x + (p1.x - p0.x) * u;
    r.y = p0.y + (p1.y - p0.y) * u;
    r.z = p0.z + (p1.z - p0.z) * u;
    r.w = p0.w + (p1.w - p0.w) * u;
    return r;
}

// A linear kind: Get decodes a key, Blend interpolates the decoded values.
template <class D, class Key, class V> struct LinearIO {
    static constexpr bool Interpolates = true;
    static constexpr bool HermiteFloat = false;
    static V Blend(const Key& k0, const Key& k1, f32 u) { return Lerp<V>(D::Get(k0), D::Get(k1), u); }
};
// A Hermite kind: P, In and Out decode a key's value and tangents.
template <class D, class Key, class V> struct HermiteIO {
    static constexpr bool Interpolates = true;
    static constexpr bool HermiteFloat = false;
    static V Get(const Key& k) { return D::P(k); }
    static V Blend(const Key& k0, const Key& k1, f32 u) { return KeyHermite_Z(D::P(k0), D::P(k1), D::Out(k0), D::In(k1), u); }
};
// A step kind: the earlier key's value.
template <class Key, class V> struct StepIO {
    static constexpr bool Interpolates = false;
    static constexpr bool HermiteFloat = false;
    static V Blend(const Key& k0, const Key&, f32) { return k0.Value; }
    static V Get(const Key& k) { return k.Value; }
};

struct FloatLinear : LinearIO<FloatLinear, KeyFloatLinear_Z, f32> {
    static constexpr u32 StoredSize = 0;  // built in code only
    static f32 Get(const KeyFloatLinear_Z& k) { return k.Value; }
};
struct FloatComp : LinearIO<FloatComp, KeyFloatLinearComp_Z, f32> {
    static constexpr u32 StoredSize = 8;
    static void Read(KeyFloatLinearComp_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value = c.ReadS16(); c.Skip(2); }
    static f32 Get(const KeyFloatLinearComp_Z& k) { return Comp(k.Value); }
};
struct Vec2 : LinearIO<Vec2, KeyVec2fLinear_Z, Vec2f> {
    static constexpr u32 StoredSize = 12;
    static void Read(KeyVec2fLinear_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value.x = c.ReadF32(); k.Value.y = c.ReadF32(); }
    static Vec2f Get(const KeyVec2fLinear_Z& k) { return k.Value; }
};
struct Vec2Comp : LinearIO<Vec2Comp, KeyVec2fLinearComp_Z, Vec2f> {
    static constexpr u32 StoredSize = 8;
    static void Read(KeyVec2fLinearComp_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value[0] = c.ReadS16(); k.Value[1] = c.ReadS16(); }
    static Vec2f Get(const KeyVec2fLinearComp_Z& k) { return Vec2f(Comp(k.Value[0]), Comp(k.Value[1])); }
};
struct Vec3 : LinearIO<Vec3, KeyVec3fLinear_Z, Vec3f> {
    static constexpr u32 StoredSize = 16;
    static void Read(KeyVec3fLinear_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value = ReadVec3(c); }
    static Vec3f Get(const KeyVec3fLinear_Z& k) { return k.Value; }
};
struct Vec4 : LinearIO<Vec4, KeyVec4fLinear_Z, Vec4f> {
    static constexpr u32 StoredSize = 20;
    static void Read(KeyVec4fLinear_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value.x = c.ReadF32(); k.Value.y = c.ReadF32(); k.Value.z = c.ReadF32(); k.Value.w = c.ReadF32();
    }
    static Vec4f Get(const KeyVec4fLinear_Z& k) { return k.Value; }
};
struct Vec4Comp : LinearIO<Vec4Comp, KeyVec4fLinearComp_Z, Vec4f> {
    static constexpr u32 StoredSize = 12;
    static void Read(KeyVec4fLinearComp_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32();
        for (s16& v : k.Value) v = c.ReadS16();
    }
    static Vec4f Get(const KeyVec4fLinearComp_Z& k) {
        return Vec4f(Comp(k.Value[0]), Comp(k.Value[1]), Comp(k.Value[2]), Comp(k.Value[3]));
    }
};
struct Flag : StepIO<KeyFlag_Z, u32> {
    static constexpr u32 StoredSize = 8;
    static void Read(KeyFlag_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value = c.ReadU32(); }
};
struct Hdl : StepIO<KeyHdl_Z, BaseObject_ZHdl> {
    static constexpr u32 StoredSize = 8;
    // The resource identifier first (kept in the handle until UpdateLinks), then the time.
    static void Read(KeyHdl_Z& k, ReadCursor_Z& c);
};
struct Float : HermiteIO<Float, KeyFloat_Z, f32> {
    static constexpr u32 StoredSize = 16;
    static constexpr bool HermiteFloat = true;
    static void Read(KeyFloat_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value = c.ReadF32(); k.InTangent = c.ReadF32(); k.OutTangent = c.ReadF32();
    }
    static f32 P(const KeyFloat_Z& k) { return k.Value; }
    static f32 In(const KeyFloat_Z& k) { return k.InTangent; }
    static f32 Out(const KeyFloat_Z& k) { return k.OutTangent; }
    static f32 Slope(const KeyFloat_Z& k0, const KeyFloat_Z& k1, f32 u) { return KeyHermiteSlope_Z(P(k0), P(k1), Out(k0), In(k1), u); }
};
struct FloatHermiteComp : HermiteIO<FloatHermiteComp, KeyFloatComp_Z, f32> {
    static constexpr u32 StoredSize = 12;
    static constexpr bool HermiteFloat = true;
    static void Read(KeyFloatComp_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value = c.ReadS16(); k.InTangent = c.ReadS16(); k.OutTangent = c.ReadS16(); c.Skip(2);
    }
    static f32 P(const KeyFloatComp_Z& k) { return Comp(k.Value); }
    static f32 In(const KeyFloatComp_Z& k) { return Comp(k.InTangent); }
    static f32 Out(const KeyFloatComp_Z& k) { return Comp(k.OutTangent); }
    static f32 Slope(const KeyFloatComp_Z& k0, const KeyFloatComp_Z& k1, f32 u) {
        return KeyHermiteSlope_Z(P(k0), P(k1), Out(k0), In(k1), u);
    }
};
struct Vec3Hermite : HermiteIO<Vec3Hermite, KeyVec3f_Z, Vec3f> {
    static constexpr u32 StoredSize = 40;
    static void Read(KeyVec3f_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value = ReadVec3(c); k.InTangent = ReadVec3(c); k.OutTangent = ReadVec3(c);
    }
    static Vec3f P(const KeyVec3f_Z& k) { return k.Value; }
    static Vec3f In(const KeyVec3f_Z& k) { return k.InTangent; }
    static Vec3f Out(const KeyVec3f_Z& k) { return k.OutTangent; }
};
struct Vec3Comp : HermiteIO<Vec3Comp, KeyVec3fComp_Z, Vec3f> {
    static constexpr u32 StoredSize = 24;
    static void Read(KeyVec3fComp_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32();
        for (s16& v : k.Value) v = c.ReadS16();
        for (s16& v : k.InTangent) v = c.ReadS16();
        for (s16& v : k.OutTangent) v = c.ReadS16();
        c.Skip(2);
    }
    static Vec3f Decode(const s16 (&v)[3]) { return Vec3f(Comp(v[0]), Comp(v[1]), Comp(v[2])); }
    static Vec3f P(const KeyVec3fComp_Z& k) { return Decode(k.Value); }
    static Vec3f In(const KeyVec3fComp_Z& k) { return Decode(k.InTangent); }
    static Vec3f Out(const KeyVec3fComp_Z& k) { return Decode(k.OutTangent); }
};
struct ExtVec3 : HermiteIO<ExtVec3, KeyExtVec3f_Z, Vec3f> {
    static constexpr u32 StoredSize = 40;
    static void Read(KeyExtVec3f_Z& k, ReadCursor_Z& c) {
        k.Frame = c.ReadS16();
        k.KeyFlags = c.ReadU16();
        k.Time = k.Frame * (1.0f / 60.0f);
        k.Value = ReadVec3(c); k.InTangent = ReadVec3(c); k.OutTangent = ReadVec3(c);
    }
    static Vec3f P(const KeyExtVec3f_Z& k) { return k.Value; }
    static Vec3f In(const KeyExtVec3f_Z& k) { return k.InTangent; }
    static Vec3f Out(const KeyExtVec3f_Z& k) { return k.OutTangent; }
    // The hold is the earlier key's own; the keyframer's flag word is not consulted.
    static bool Holds(const KeyExtVec3f_Z& earlier) { return (earlier.KeyFlags & KEYEXT_HOLD) != 0; }
};
struct Rot {
    static constexpr u32 StoredSize = 12;
    static constexpr bool Interpolates = true;
    static constexpr bool HermiteFloat = false;
    static void Read(KeyRot_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32();
        for (s16& v : k.Q) v = c.ReadS16();
    }
    // The decoded quaternion, not normalised.
    static Quat Get(const KeyRot_Z& k) {
        return Quat(k.Q[3] * KEY_ROT_SCALE, k.Q[0] * KEY_ROT_SCALE, k.Q[1] * KEY_ROT_SCALE, k.Q[2] * KEY_ROT_SCALE);
    }
    static Quat Blend(const KeyRot_Z& k0, const KeyRot_Z& k1, f32 u) { return KeySlerp_Z(Get(k0), Get(k1), u); }
};
struct BezierRot {
    static constexpr u32 StoredSize = 40;
    static constexpr bool Interpolates = true;
    static constexpr bool HermiteFloat = false;
    static void Read(KeyBezierRot_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Angles = ReadVec3(c); k.InTangent = ReadVec3(c); k.OutTangent = ReadVec3(c);
    }
    static Quat Euler(const Vec3f& e) {
        Quat q;
        q.SetEular(e);
        return q;
    }
    static Quat Get(const KeyBezierRot_Z& k) { return Euler(k.Angles); }
    static Quat Blend(const KeyBezierRot_Z& k0, const KeyBezierRot_Z& k1, f32 u) {
        return Euler(KeyHermite_Z(k0.Angles, k1.Angles, k0.OutTangent, k1.InTangent, u));
    }
};
}  // namespace KeyIO_Z

// Material animations, particle curves, scene animations: linear kinds.
using KeyframerFloatLinear_Z = KeyframerBase_Z<KeyFloatLinear_Z, f32, KeyIO_Z::FloatLinear, true>;
using KeyframerFloatLinearComp_Z = KeyframerBase_Z<KeyFloatLinearComp_Z, f32, KeyIO_Z::FloatComp, true>;
using KeyframerVec2fLinear_Z = KeyframerBase_Z<KeyVec2fLinear_Z, Vec2f, KeyIO_Z::Vec2, true>;
using KeyframerVec2fLinearComp_Z = KeyframerBase_Z<KeyVec2fLinearComp_Z, Vec2f, KeyIO_Z::Vec2Comp, true>;
using KeyframerVec3fLinear_Z = KeyframerBase_Z<KeyVec3fLinear_Z, Vec3f, KeyIO_Z::Vec3, true>;
using KeyframerVec4fLinear_Z = KeyframerBase_Z<KeyVec4fLinear_Z, Vec4f, KeyIO_Z::Vec4, true>;
using KeyframerVec4fLinearComp_Z = KeyframerBase_Z<KeyVec4fLinearComp_Z, Vec4f, KeyIO_Z::Vec4Comp, true>;
// Step kinds: no flag word, the stored form starts with the count.
using KeyframerFlag_Z = KeyframerBase_Z<KeyFlag_Z, u32, KeyIO_Z::Flag, false>;
// Hermite kinds.
using KeyframerFloat_Z = KeyframerBase_Z<KeyFloat_Z, f32, KeyIO_Z::Float, true>;
using KeyframerFloatComp_Z = KeyframerBase_Z<KeyFloatComp_Z, f32, KeyIO_Z::FloatHermiteComp, true>;
using KeyframerVec3f_Z = KeyframerBase_Z<KeyVec3f_Z, Vec3f, KeyIO_Z::Vec3Hermite, true>;
using KeyframerVec3fComp_Z = KeyframerBase_Z<KeyVec3fComp_Z, Vec3f, KeyIO_Z::Vec3Comp, true>;
// Its flag word is read and kept for the owner; the hold is per key (KEYEXT_HOLD).
using KeyframerExtVec3f_Z = KeyframerBase_Z<KeyExtVec3f_Z, Vec3f, KeyIO_Z::ExtVec3, true>;
// Rotations: no flag word, no hold.
using KeyframerRot_Z = KeyframerBase_Z<KeyRot_Z, Quat, KeyIO_Z::Rot, false>;
// Evaluated as slices (GetCctValue) by the skeletal tracks.
using KeyframerBezierRot_Z = KeyframerBase_Z<KeyBezierRot_Z, Quat, KeyIO_Z::BezierRot, false>;

class KeyframerHdl_Z : public KeyframerBase_Z<KeyHdl_Z, BaseObject_ZHdl, KeyIO_Z::Hdl, false> {
public:
    using KeyframerBase_Z::KeyframerBase_Z;
    // Turns each key's resource identifier into a handle (null when no such resource is loaded).
    void UpdateLinks();
    // Marks the objects of the keys whose handles resolve.
    void MarkHandles();
};
