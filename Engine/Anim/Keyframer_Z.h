// Keyframers: time-ordered keys of one value type, read from a resource's data block and evaluated
// at a time. The material animations use linear 2-, 3- and 4-float vectors, a compressed linear
// float (16-bit values scaled by 1/4096), step flag words and step object handles; the cutscene
// tracks use Hermite floats and vectors (plain, compressed, and with frame-numbered keys) and
// compressed quaternions. The cutscene kinds are read and built here; their evaluation belongs to
// the animation player (they have no interpolation yet, so GetValue does not compile for them).
//
// Stored form (big-endian): a 16-bit flag word (kinds that have one), a 32-bit key count n, then n
// keys. A count larger than what is left of the block fails the cursor and loads nothing; the keys
// are decoded field by field into host values.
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

struct KeyVec2fLinear_Z { f32 Time; Vec2f Value; };
struct KeyFloatLinearComp_Z { f32 Time; s16 Value; };
struct KeyVec3fLinear_Z { f32 Time; Vec3f Value; };
struct KeyVec4fLinear_Z { f32 Time; Vec4f Value; };
struct KeyFlag_Z { f32 Time; u32 Value; };
struct KeyHdl_Z { f32 Time; BaseObject_ZHdl Value; };

// Hermite keys: a value with its in- and out-tangents (derivatives over the normalised segment).
struct KeyFloat_Z { f32 Time; f32 Value, InTangent, OutTangent; };
// The same in 16-bit fixed point (x 1/4096).
struct KeyFloatComp_Z { f32 Time; s16 Value, InTangent, OutTangent; };
struct KeyVec3fComp_Z {
    f32 Time = 0.0f;
    s16 Value[3], InTangent[3], OutTangent[3];
    // Each component stored as the 16-bit truncation toward zero of 4096 c.
    void Set(const Vec3f& value, const Vec3f& inTangent, const Vec3f& outTangent);
};
// A key numbered by frame (1/60 s); Time holds the frame's time. Bit 0x0080 of KeyFlags holds
// the value until the next key.
constexpr u16 KEYEXT_HOLD = 0x0080;
struct KeyExtVec3f_Z { f32 Time; s16 Frame; u16 KeyFlags; Vec3f Value, InTangent, OutTangent; };
// A rotation in 16-bit components x, y, z, w (x 1/2000).
struct KeyRot_Z {
    f32 Time = 0.0f;
    s16 Q[4];
    // Each component stored as the 16-bit truncation toward zero of 2000 c + 0.5.
    void Set(const Quat& q);
};

// The shared key array, search and copy; KeyIO gives the stored size, the reading and the value of
// one key kind, and the interpolation between two values.
template <class Key, class Value, class KeyIO, bool HasFlags> class KeyframerBase_Z {
public:
    RAW_MOVABLE_Z;

    KeyframerBase_Z() = default;
    explicit KeyframerBase_Z(u16 flags) : Flags(flags) {}
    KeyframerBase_Z(const KeyframerBase_Z& o) { *this = o; }
    // A deep copy: the flag word where the kind has one, then every key.
    KeyframerBase_Z& operator=(const KeyframerBase_Z& o) {
        if (this == &o) return *this;
        Flags = o.Flags;
        Keys.Empty();
        if (Keys.SetReserve(o.Keys.GetSize()))
            for (int i = 0; i < o.Keys.GetSize(); ++i) Keys.Add(o.Keys[i]);
        return *this;
    }

    void Load(ReadCursor_Z& cursor) {
        if (HasFlags) Flags = cursor.ReadU16();
        const u32 n = cursor.ReadU32();
        if (cursor.Failed() || n > cursor.Remaining() / KeyIO::StoredSize || n > 0x3FFFF) {
            cursor.Fail();
            Keys.SetSize(0, false);
            return;
        }
        if (!Keys.SetSize(static_cast<int>(n), false)) {
            cursor.Fail();
            return;
        }
        for (u32 i = 0; i < n; ++i) KeyIO::Read(Keys[static_cast<int>(i)], cursor);
    }

    int GetNbKeys() const { return Keys.GetSize(); }
    bool HasKeys() const { return Keys.GetSize() > 0; }
    Key& GetKey(int i) { return Keys[i]; }
    const Key& GetKey(int i) const { return Keys[i]; }
    // Appends one key (building keyframers in code and tests).
    void AddKey(const Key& k) { Keys.Add(k); }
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

    // The value at t, searching forward from key index h (1..n); answers the key index reached.
    // The keyframer must have keys.
    s32 GetValue(f32 t, Value& out, s32 h = 1) const {
        const s32 n = Keys.GetSize();
        if (n <= 0) return 0;
        if (h < 1) h = 1;
        if (h >= n) {
            out = KeyIO::Get(Keys[n - 1]);
            return n;
        }
        f32 a = Keys[h - 1].Time, b = Keys[h].Time;
        s32 i = h;
        while (i < n) {
            if (a <= t && t < b) break;
            if (++i == n) break;
            a = b;
            b = Keys[i].Time;
        }
        if (i == n || !KeyIO::Interpolates || (HasFlags && (Flags & KEYFRAMER_HOLD))) {
            out = KeyIO::Get(Keys[i - 1]);
            return i;
        }
        const f32 u = (t - a) / (b - a);
        out = KeyIO::Lerp(KeyIO::Get(Keys[i - 1]), KeyIO::Get(Keys[i]), u);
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

    u16 Flags = 0;

protected:
    DynArray_Z<Key, 16, 0, 0, 4> Keys;
};

namespace KeyIO_Z {
struct Vec2 {
    static constexpr u32 StoredSize = 12;
    static constexpr bool Interpolates = true;
    static void Read(KeyVec2fLinear_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value.x = c.ReadF32(); k.Value.y = c.ReadF32(); }
    static Vec2f Get(const KeyVec2fLinear_Z& k) { return k.Value; }
    static Vec2f Lerp(const Vec2f& p0, const Vec2f& p1, f32 u) {
        Vec2f r; r.x = p0.x + (p1.x - p0.x) * u; r.y = p0.y + (p1.y - p0.y) * u; return r;
    }
};
struct FloatComp {
    static constexpr u32 StoredSize = 8;
    static constexpr bool Interpolates = true;
    static void Read(KeyFloatLinearComp_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value = c.ReadS16(); c.Skip(2); }
    static f32 Get(const KeyFloatLinearComp_Z& k) { return k.Value * (1.0f / 4096.0f); }
    static f32 Lerp(f32 p0, f32 p1, f32 u) { return p0 + (p1 - p0) * u; }
};
struct Vec3 {
    static constexpr u32 StoredSize = 16;
    static constexpr bool Interpolates = true;
    static void Read(KeyVec3fLinear_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value.x = c.ReadF32(); k.Value.y = c.ReadF32(); k.Value.z = c.ReadF32();
    }
    static Vec3f Get(const KeyVec3fLinear_Z& k) { return k.Value; }
    static Vec3f Lerp(const Vec3f& p0, const Vec3f& p1, f32 u) {
        Vec3f r; r.x = p0.x + (p1.x - p0.x) * u; r.y = p0.y + (p1.y - p0.y) * u; r.z = p0.z + (p1.z - p0.z) * u; return r;
    }
};
struct Vec4 {
    static constexpr u32 StoredSize = 20;
    static constexpr bool Interpolates = true;
    static void Read(KeyVec4fLinear_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value.x = c.ReadF32(); k.Value.y = c.ReadF32(); k.Value.z = c.ReadF32(); k.Value.w = c.ReadF32();
    }
    static Vec4f Get(const KeyVec4fLinear_Z& k) { return k.Value; }
    static Vec4f Lerp(const Vec4f& p0, const Vec4f& p1, f32 u) {
        Vec4f r;
        r.x = p0.x + (p1.x - p0.x) * u; r.y = p0.y + (p1.y - p0.y) * u;
        r.z = p0.z + (p1.z - p0.z) * u; r.w = p0.w + (p1.w - p0.w) * u;
        return r;
    }
};
struct Flag {
    static constexpr u32 StoredSize = 8;
    static constexpr bool Interpolates = false;
    static void Read(KeyFlag_Z& k, ReadCursor_Z& c) { k.Time = c.ReadF32(); k.Value = c.ReadU32(); }
    static u32 Get(const KeyFlag_Z& k) { return k.Value; }
    static u32 Lerp(u32 p0, u32, f32) { return p0; }
};
struct Hdl {
    static constexpr u32 StoredSize = 8;
    static constexpr bool Interpolates = false;
    // The resource identifier first (kept in the handle until UpdateLinks), then the time.
    static void Read(KeyHdl_Z& k, ReadCursor_Z& c);
    static BaseObject_ZHdl Get(const KeyHdl_Z& k) { return k.Value; }
    static BaseObject_ZHdl Lerp(const BaseObject_ZHdl& p0, const BaseObject_ZHdl&, f32) { return p0; }
};
// The cutscene kinds: read only (their evaluation belongs to the animation player).
struct Float {
    static constexpr u32 StoredSize = 16;
    static void Read(KeyFloat_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value = c.ReadF32(); k.InTangent = c.ReadF32(); k.OutTangent = c.ReadF32();
    }
};
struct FloatHermiteComp {
    static constexpr u32 StoredSize = 12;
    static void Read(KeyFloatComp_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32(); k.Value = c.ReadS16(); k.InTangent = c.ReadS16(); k.OutTangent = c.ReadS16(); c.Skip(2);
    }
};
struct Vec3Comp {
    static constexpr u32 StoredSize = 24;
    static void Read(KeyVec3fComp_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32();
        for (s16& v : k.Value) v = c.ReadS16();
        for (s16& v : k.InTangent) v = c.ReadS16();
        for (s16& v : k.OutTangent) v = c.ReadS16();
        c.Skip(2);
    }
};
struct ExtVec3 {
    static constexpr u32 StoredSize = 40;
    static void ReadVec(Vec3f& v, ReadCursor_Z& c) { v.x = c.ReadF32(); v.y = c.ReadF32(); v.z = c.ReadF32(); }
    static void Read(KeyExtVec3f_Z& k, ReadCursor_Z& c) {
        k.Frame = c.ReadS16();
        k.KeyFlags = c.ReadU16();
        k.Time = k.Frame * (1.0f / 60.0f);
        ReadVec(k.Value, c); ReadVec(k.InTangent, c); ReadVec(k.OutTangent, c);
    }
};
struct Rot {
    static constexpr u32 StoredSize = 12;
    static void Read(KeyRot_Z& k, ReadCursor_Z& c) {
        k.Time = c.ReadF32();
        for (s16& v : k.Q) v = c.ReadS16();
    }
};
}  // namespace KeyIO_Z

using KeyframerVec2fLinear_Z = KeyframerBase_Z<KeyVec2fLinear_Z, Vec2f, KeyIO_Z::Vec2, true>;
using KeyframerFloatLinearComp_Z = KeyframerBase_Z<KeyFloatLinearComp_Z, f32, KeyIO_Z::FloatComp, true>;
using KeyframerVec3fLinear_Z = KeyframerBase_Z<KeyVec3fLinear_Z, Vec3f, KeyIO_Z::Vec3, true>;
using KeyframerVec4fLinear_Z = KeyframerBase_Z<KeyVec4fLinear_Z, Vec4f, KeyIO_Z::Vec4, true>;
using KeyframerFlag_Z = KeyframerBase_Z<KeyFlag_Z, u32, KeyIO_Z::Flag, false>;
using KeyframerFloat_Z = KeyframerBase_Z<KeyFloat_Z, f32, KeyIO_Z::Float, true>;
using KeyframerFloatComp_Z = KeyframerBase_Z<KeyFloatComp_Z, f32, KeyIO_Z::FloatHermiteComp, true>;
using KeyframerVec3fComp_Z = KeyframerBase_Z<KeyVec3fComp_Z, Vec3f, KeyIO_Z::Vec3Comp, true>;
// Its flag word is read and kept; the hold is per key (KEYEXT_HOLD).
using KeyframerExtVec3f_Z = KeyframerBase_Z<KeyExtVec3f_Z, Vec3f, KeyIO_Z::ExtVec3, true>;
// No flag word: the stored form starts with the count.
using KeyframerRot_Z = KeyframerBase_Z<KeyRot_Z, Quat, KeyIO_Z::Rot, false>;

class KeyframerHdl_Z : public KeyframerBase_Z<KeyHdl_Z, BaseObject_ZHdl, KeyIO_Z::Hdl, false> {
public:
    // Turns each key's resource identifier into a handle (null when no such resource is loaded).
    void UpdateLinks();
    // Marks the objects of the keys whose handles resolve.
    void MarkHandles();
};
