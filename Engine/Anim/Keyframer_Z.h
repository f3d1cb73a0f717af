// Keyframers: time-ordered keys of one value type, read from a resource's data block and evaluated
// at a time. The kinds here are those the material animations use: linear 2-, 3- and 4-float
// vectors, a compressed linear float (16-bit values scaled by 1/4096), step flag words and step
// object handles.
//
// Stored form (big-endian): a 16-bit flag word (kinds that have one), a 32-bit key count n, then n
// keys. A count larger than what is left of the block fails the cursor and loads nothing; the keys
// are decoded field by field into host values.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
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

// The shared key array, search and copy; KeyIO gives the stored size, the reading and the value of
// one key kind, and the interpolation between two values.
template <class Key, class Value, class KeyIO, bool HasFlags> class KeyframerBase_Z {
public:
    KeyframerBase_Z() = default;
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
}  // namespace KeyIO_Z

using KeyframerVec2fLinear_Z = KeyframerBase_Z<KeyVec2fLinear_Z, Vec2f, KeyIO_Z::Vec2, true>;
using KeyframerFloatLinearComp_Z = KeyframerBase_Z<KeyFloatLinearComp_Z, f32, KeyIO_Z::FloatComp, true>;
using KeyframerVec3fLinear_Z = KeyframerBase_Z<KeyVec3fLinear_Z, Vec3f, KeyIO_Z::Vec3, true>;
using KeyframerVec4fLinear_Z = KeyframerBase_Z<KeyVec4fLinear_Z, Vec4f, KeyIO_Z::Vec4, true>;
using KeyframerFlag_Z = KeyframerBase_Z<KeyFlag_Z, u32, KeyIO_Z::Flag, false>;

class KeyframerHdl_Z : public KeyframerBase_Z<KeyHdl_Z, BaseObject_ZHdl, KeyIO_Z::Hdl, false> {
public:
    // Turns each key's resource identifier into a handle (null when no such resource is loaded).
    void UpdateLinks();
    // Marks the objects of the keys whose handles resolve.
    void MarkHandles();
};
