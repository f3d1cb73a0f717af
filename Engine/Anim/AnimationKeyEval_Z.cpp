// AnimationKeyEval_Z: the search with a held key index, the Hermite and spherical blends, the
// message ranges and the frame's write array.
#include "Engine/Anim/AnimationKeyEval_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Trigo_Z.h"

namespace AnimKeys_Z {
namespace {

// Where a time falls among n keys, searching forward from key index h.
struct Found {
    s32 I;      // the key index reached (1..n)
    bool Last;  // no interval held the time: the value of key I-1
    f32 U;      // the position inside [key I-1, key I)
};

// Searches forward only, so h must not lie past the wanted interval. With keys at 0, 1 and 2, t =
// 1.5 from h = 1 reaches I = 2 with U = 0.5, while t = 0.5 from h = 2 ends on the last key, as
// does a time before the first key.
template <class Key> Found Find(const Key* keys, s32 n, f32 t, s32 h) {
    if (h < 1) h = 1;
    if (h >= n) return {n, true, 0.0f};
    f32 a = keys[h - 1].Time, b = keys[h].Time;
    s32 i = h;
    while (i < n) {
        // Half-open: a time equal to a key's belongs to the interval that key starts. Passing
        // means b is above a, so keys sharing a time are stepped over and the division below never
        // has a zero divisor.
        if (a <= t && t < b) break;
        if (++i == n) break;
        a = b;
        b = keys[i].Time;
    }
    if (i == n) return {n, true, 0.0f};
    return {i, false, (t - a) / (b - a)};
}

// Cubic Hermite in Horner form: u = 0 gives p0, u = 1 gives p1. Tangents are per interval, not per
// second. From 0 to 1 with zero tangents, x = -2 and y = 3, so u = 0.25 gives 0.15625.
f32 Hermite(f32 p0, f32 m0, f32 p1, f32 m1, f32 u) {
    const f32 x = m1 + m0 + 2.0f * p0 - 2.0f * p1;
    const f32 y = 3.0f * (p1 - p0) - 2.0f * m0 - m1;
    return ((x * u + y) * u + m0) * u + p0;
}
Vec3f Hermite(const Vec3f& p0, const Vec3f& m0, const Vec3f& p1, const Vec3f& m1, f32 u) {
    Vec3f r;
    r.x = Hermite(p0.x, m0.x, p1.x, m1.x, u);
    r.y = Hermite(p0.y, m0.y, p1.y, m1.y, u);
    r.z = Hermite(p0.z, m0.z, p1.z, m1.z, u);
    return r;
}
Vec3f Decode3(const s16* v) { return Vec3f(Decode(v[0]), Decode(v[1]), Decode(v[2])); }
Quat DecodeRot(const KeyRot_Z& k) {
    return Quat(k.Q[3] * 0.0005f, k.Q[0] * 0.0005f, k.Q[1] * 0.0005f, k.Q[2] * 0.0005f);
}
Quat EulerRot(const Vec3f& e) {
    Quat q;
    q.SetEular(e);
    return q;
}

// The slice [first, first + count) when it lies inside the keyframer; null otherwise.
template <class KF> auto SliceKeys(const KF& k, s32 first, s32 count) -> decltype(&k.GetKey(0)) {
    // Subtracting count, rather than adding it to first, avoids overflow: of 10 keys, a slice of 4
    // may start at 6 but not at 7. Refusing a count of 0 also covers an empty keyframer.
    if (first < 0 || count <= 0 || first > k.GetNbKeys() - count) return nullptr;
    return &k.GetKey(first);
}

s32 FloatComp(const KeyFloatComp_Z* keys, s32 n, bool hold, f32 t, f32& out, s32 h) {
    const Found f = Find(keys, n, t, h);
    const KeyFloatComp_Z& k0 = keys[f.I - 1];
    if (f.Last || hold) {
        out = Decode(k0.Value);
        return f.I;
    }
    const KeyFloatComp_Z& k1 = keys[f.I];
    out = Hermite(Decode(k0.Value), Decode(k0.OutTangent), Decode(k1.Value), Decode(k1.InTangent), f.U);
    return f.I;
}
s32 Vec3Comp(const KeyVec3fComp_Z* keys, s32 n, bool hold, f32 t, Vec3f& out, s32 h) {
    const Found f = Find(keys, n, t, h);
    const KeyVec3fComp_Z& k0 = keys[f.I - 1];
    if (f.Last || hold) {
        out = Decode3(k0.Value);
        return f.I;
    }
    const KeyVec3fComp_Z& k1 = keys[f.I];
    out = Hermite(Decode3(k0.Value), Decode3(k0.OutTangent), Decode3(k1.Value), Decode3(k1.InTangent), f.U);
    return f.I;
}
s32 Rot(const KeyRot_Z* keys, s32 n, f32 t, Quat& out, s32 h) {
    const Found f = Find(keys, n, t, h);
    const Quat q0 = DecodeRot(keys[f.I - 1]);
    if (f.Last) {
        out = q0;
        return f.I;
    }
    Quat q1 = DecodeRot(keys[f.I]);
    const f32 u = f.U;
    if (u == 0.0f) {
        out = q0;
        return f.I;
    }
    if (u == 1.0f) {
        out = q1;
        return f.I;
    }
    f32 c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    // Components decoded in steps of 0.0005 can give a dot product slightly above 1, outside the
    // arc cosine's domain.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    // q and -q are the same rotation; negating q1 here makes the blend take the shorter arc and
    // leaves c in [0, 1].
    if (c < 0.0f) {
        c = -c;
        q1.x = -q1.x;
        q1.y = -q1.y;
        q1.z = -q1.z;
        q1.w = -q1.w;
    }
    // The sine of theta is 0 at c = 1, so that case skips the division and uses the normalised
    // linear blend below.
    if (c < 1.0f) {
        const f32 theta = O_ACos(c);
        const f32 k = 1.0f / O_Sin(theta);
        const f32 s0 = O_Sin((1.0f - u) * theta), s1 = O_Sin(u * theta);
        out.x = (s0 * q0.x + s1 * q1.x) * k;
        out.y = (s0 * q0.y + s1 * q1.y) * k;
        out.z = (s0 * q0.z + s1 * q1.z) * k;
        out.w = (s0 * q0.w + s1 * q1.w) * k;
        return f.I;
    }
    out.x = (1.0f - u) * q0.x + u * q1.x;
    out.y = (1.0f - u) * q0.y + u * q1.y;
    out.z = (1.0f - u) * q0.z + u * q1.z;
    out.w = (1.0f - u) * q0.w + u * q1.w;
    out.Normalize();
    return f.I;
}

}  // namespace

// Returns 0 and leaves out untouched when the slice is refused; otherwise the key index counted
// from first, not from the keyframer's start.
s32 GetCctValue(const KeyframerFloatComp_Z& k, s32 first, s32 count, f32 t, f32& out, s32 h) {
    const KeyFloatComp_Z* keys = SliceKeys(k, first, count);
    return keys ? FloatComp(keys, count, (k.Flags & KEYFRAMER_HOLD) != 0, t, out, h) : 0;
}
s32 GetCctValue(const KeyframerVec3fComp_Z& k, s32 first, s32 count, f32 t, Vec3f& out, s32 h) {
    const KeyVec3fComp_Z* keys = SliceKeys(k, first, count);
    return keys ? Vec3Comp(keys, count, (k.Flags & KEYFRAMER_HOLD) != 0, t, out, h) : 0;
}
s32 GetCctValue(const KeyframerRot_Z& k, s32 first, s32 count, f32 t, Quat& out, s32 h) {
    const KeyRot_Z* keys = SliceKeys(k, first, count);
    return keys ? Rot(keys, count, t, out, h) : 0;
}
// Blends the three angles separately before converting to a quaternion, so the turn follows the
// keyed angles and no shorter arc is sought: from 0 to 4 with zero tangents, u = 0.5 gives 2.
s32 GetCctValue(const KeyframerBezierRot_Z& k, s32 first, s32 count, f32 t, Quat& out, s32 h) {
    const KeyBezierRot_Z* keys = SliceKeys(k, first, count);
    if (!keys) return 0;
    const Found f = Find(keys, count, t, h);
    const KeyBezierRot_Z& k0 = keys[f.I - 1];
    if (f.Last) {
        out = EulerRot(k0.Angles);
        return f.I;
    }
    const KeyBezierRot_Z& k1 = keys[f.I];
    out = EulerRot(Hermite(k0.Angles, k0.OutTangent, k1.Angles, k1.InTangent, f.U));
    return f.I;
}

s32 GetValue(const KeyframerFloatComp_Z& k, f32 t, f32& out, s32 h) {
    return GetCctValue(k, 0, k.GetNbKeys(), t, out, h);
}
s32 GetValue(const KeyframerFloat_Z& k, f32 t, f32& out, s32 h) {
    const s32 n = k.GetNbKeys();
    if (n <= 0) return 0;
    const KeyFloat_Z* keys = &k.GetKey(0);
    const Found f = Find(keys, n, t, h);
    const KeyFloat_Z& k0 = keys[f.I - 1];
    if (f.Last || (k.Flags & KEYFRAMER_HOLD)) {
        out = k0.Value;
        return f.I;
    }
    const KeyFloat_Z& k1 = keys[f.I];
    out = Hermite(k0.Value, k0.OutTangent, k1.Value, k1.InTangent, f.U);
    return f.I;
}
s32 GetValue(const KeyframerVec3fComp_Z& k, f32 t, Vec3f& out, s32 h) {
    return GetCctValue(k, 0, k.GetNbKeys(), t, out, h);
}
s32 GetValue(const KeyframerExtVec3f_Z& k, f32 t, Vec3f& out, s32 h) {
    const s32 n = k.GetNbKeys();
    if (n <= 0) return 0;
    const KeyExtVec3f_Z* keys = &k.GetKey(0);
    const Found f = Find(keys, n, t, h);
    const KeyExtVec3f_Z& k0 = keys[f.I - 1];
    // The hold flag belongs to the key that starts the interval, so one interval can step while
    // the next blends.
    if (f.Last || (k0.KeyFlags & KEYEXT_HOLD)) {
        out = k0.Value;
        return f.I;
    }
    const KeyExtVec3f_Z& k1 = keys[f.I];
    out = Hermite(k0.Value, k0.OutTangent, k1.Value, k1.InTangent, f.U);
    return f.I;
}
s32 GetValue(const KeyframerRot_Z& k, f32 t, Quat& out, s32 h) { return GetCctValue(k, 0, k.GetNbKeys(), t, out, h); }

// ---- messages ----

namespace {

// Needs keys in time order. Takes from <= Time < to, so back-to-back windows do not repeat a
// message. With keys at 0, 0.5 and 1 and a length of 1, the window 0.6 to 0.9 gives lo = 2, hi = 1
// and collects nothing.
void Collect(const KeyframerMessage_Z& k, s32 first, s32 keys, f32 from, f32 to, f32 length, RegMessage_Z* out,
             s32& count, s32 room, s32 number) {
    s32 lo = -1, hi = -1;
    for (s32 i = first; i < first + keys; ++i)
        if (k.GetKey(i).Time >= from) {
            lo = i;
            break;
        }
    // A window reaching the end of the time line also takes the last key; one placed exactly at
    // length would fail the Time < to test.
    if (to >= length) hi = first + keys - 1;
    else
        for (s32 i = first + keys - 1; i >= first; --i)
            if (k.GetKey(i).Time < to) {
                hi = i;
                break;
            }
    if (lo < 0 || hi < 0) return;
    for (s32 i = lo; i <= hi; ++i) {
        const KeyMessage_Z& key = k.GetKey(i);
        for (int m = 0; m < key.Messages.GetSize(); ++m) {
            const Message_Z& msg = key.Messages[m];
            if (number >= 0 && msg.Number != number) continue;
            // room is the capacity of the whole output array, compared with the running count, not
            // the space left in it.
            if (count >= room) return;
            // Copies just the key's own words; the record's pointers and handles keep their former
            // contents until the emitter fills them.
            RegMessage_Z& r = out[count++];
            r.Number = msg.Number;
            r.Param = msg.Param;
            r.Flags = msg.Flags;
            r.Value = msg.Value;
            r.Name = msg.Name;
            r.Time = key.Time;
        }
    }
}

void Range(const KeyframerMessage_Z& k, s32 first, s32 keys, f32 from, f32 to, f32 length, RegMessage_Z* out,
           s32& count, s32 room, s32 number) {
    if (first < 0 || keys <= 0 || first > k.GetNbKeys() - keys || !out) return;
    // The time wrapped: with a length of 10, a window from 9.5 to 0.5 collects 9.5 to the end,
    // then 0 up to 0.5, in playing order.
    if (to < from) {
        Collect(k, first, keys, from, length, length, out, count, room, number);
        Collect(k, first, keys, 0.0f, to, length, out, count, room, number);
        return;
    }
    Collect(k, first, keys, from, to, length, out, count, room, number);
}

RegMessage_Z WriteRecords[MaxRegMessage];
s32 WriteNb = 0;

}  // namespace

void GetValue(const KeyframerMessage_Z& k, f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count, s32 room,
              s32 number) {
    Range(k, 0, k.GetNbKeys(), from, to, length, out, count, room, number);
}
void GetCctValue(const KeyframerMessage_Z& k, s32 first, s32 keys, f32 from, f32 to, f32 length, RegMessage_Z* out,
                 s32& count, s32 room) {
    Range(k, first, keys, from, to, length, out, count, room, -1);
}

RegMessage_Z* WriteArray() { return WriteRecords; }
s32& WriteCount() { return WriteNb; }
// Resetting the count is enough, since writers append at it and overwrite the old records.
void ClearWriteArray() { WriteNb = 0; }

// Quantises at 4096 steps per unit, truncating toward zero: 1.5 becomes 6144. Setting key.Time is
// left to the caller.
bool SetKey(KeyVec3fComp_Z& key, const Vec3f& value, const Vec3f& inTangent, const Vec3f& outTangent) {
    const Vec3f* src[3] = {&value, &inTangent, &outTangent};
    s16* dst[3] = {key.Value, key.InTangent, key.OutTangent};
    bool ok = true;
    for (int v = 0; v < 3; ++v) {
        const f32 c[3] = {src[v]->x, src[v]->y, src[v]->z};
        for (int i = 0; i < 3; ++i) {
            f32 q = 4096.0f * c[i];
            // The negated test also catches NaN, which fails the comparison; casting NaN or an
            // out-of-range value to s16 would be undefined. 8.0 scales to 32768 and is cut to
            // 32767, while -8.0 fits exactly.
            if (!(q <= 32767.0f)) {
                if (q > 32767.0f) q = 32767.0f;
                else q = 0.0f;  // not a number
                ok = false;
            } else if (q < -32768.0f) {
                q = -32768.0f;
                ok = false;
            }
            dst[v][i] = static_cast<s16>(q);
        }
    }
    if (!ok) ExceptionFonc_Z("|v|<8", __FILE__, __LINE__, "KeyVec3fComp_Z: a value beyond 8 saturated");
    return ok;
}

}  // namespace AnimKeys_Z
