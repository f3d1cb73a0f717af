// KeyframerMessage_Z: the messages due on an animation's time line, grouped by key time.
//
// Stored form (big-endian): the key count K, then per key its time (f32), its message count M and
// M messages of 20 bytes (number, parameter, flags, value, name identifier). A count beyond what
// is left of the block fails the cursor (reported) and leaves the keyframer empty.
//
// Messages numbered 33 to 41 carry a resource in their parameter: the stored identifier until
// EndLoad (or EndLinks) turns it into a handle's 32-bit value, which MarkHandles keeps alive.
//
// Collection: while an animation plays, its player asks for the messages whose key times fall in
// the time range it just played, on a time line of `length` seconds. The range is `from`
// inclusive and `to` exclusive, except that a range reaching the end of the time line (`to` at or
// past `length`) includes the keys at or beyond `length`. A range with `to` before `from` (the
// time line looped in the frame) is collected as (from, length) and then (0, to). Keys come in
// time order, the messages of one key in stored order, each copied with its key's time into the
// first six words of a RegMessage_Z record (the caller fills the rest). A collector writes at most
// `room` records in all (the size of the caller's array): what does not fit is dropped and counted.
// Collecting never allocates.
#pragma once

#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ReadCursor_Z;
class ResourceObjectLink_Z;

// The messages carrying a resource in their parameter.
constexpr s32 MESSAGE_FIRST_LINK = 33;
constexpr s32 MESSAGE_LAST_LINK = 41;

struct Message_Z {
    s32 Number = -1;
    u32 Param = 0;
    u32 Flags = 0;
    f32 Value = 0.0f;
    Name_Z Name;

    bool CarriesLink() const { return Number >= MESSAGE_FIRST_LINK && Number <= MESSAGE_LAST_LINK; }
};

struct KeyMessage_Z {
    RAW_MOVABLE_Z;
    f32 Time = 0.0f;
    DynArray_Z<Message_Z, 4, 0, 1, 4> Messages;
};

class KeyframerMessage_Z {
public:
    RAW_MOVABLE_Z;

    void Load(ReadCursor_Z& cursor);
    // The parameters of messages 33 to 41 become the handles of the loaded resources they name
    // (null for an unknown identifier).
    void EndLoad();
    // The same among the owner's own resource links.
    void EndLinks(const ResourceObjectLink_Z& links);
    void MarkHandles();
    // Frees every key with its messages.
    void Flush() { Keys.Flush(); }

    int GetNbKeys() const { return Keys.GetSize(); }
    KeyMessage_Z& GetKey(int i) { return Keys[i]; }
    const KeyMessage_Z& GetKey(int i) const { return Keys[i]; }

    // Appends to out[count..room-1] the messages due in the range (only those numbered `number`
    // when it is 0 or more) and advances count. Answers the number of messages dropped for want of
    // room (0 when all fitted).
    s32 GetValue(f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count, s32 room, s32 number = -1) const;
    // The same over the slice of `keyCount` keys starting at key `first`, with no number filter. A
    // slice outside the keys collects nothing.
    s32 GetCctValue(s32 first, s32 keyCount, f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count,
                    s32 room) const;
    // The first message in time order within the range (no wrap-around: a range with `to` before
    // `from` finds nothing past `from`) with the number and parameter of `message`, copied with its
    // key's time into out: 1 when found, else 0 and out unchanged.
    s32 Get(f32 from, f32 to, f32 length, const Message_Z& message, RegMessage_Z& out) const;

    // Copies a message and its key's time into the six words a collector fills.
    static void Fill(RegMessage_Z& out, const Message_Z& m, f32 time) {
        out.Number = m.Number;
        out.Param = m.Param;
        out.Flags = m.Flags;
        out.Value = m.Value;
        out.Name = m.Name;
        out.Time = time;
    }

private:
    // The keys [firstKey, lastKey] of keys[0..n-1] due in a range that does not wrap; false when
    // none is.
    static bool KeyRange(const KeyMessage_Z* keys, s32 n, f32 from, f32 to, f32 length, s32& firstKey, s32& lastKey);
    // Collects one range that does not wrap; answers the messages dropped.
    static s32 Collect(const KeyMessage_Z* keys, s32 n, f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count,
                       s32 room, s32 number);
    // Both parts of a range that may wrap.
    static s32 CollectWrapping(const KeyMessage_Z* keys, s32 n, f32 from, f32 to, f32 length, RegMessage_Z* out,
                               s32& count, s32 room, s32 number);

    // Each link parameter: resolve(handle, identifier) fills the handle stored back.
    template <class Resolve> void ResolveLinks(Resolve&& resolve);

    DynArray_Z<KeyMessage_Z, 32, 1, 1, 4> Keys;
};
