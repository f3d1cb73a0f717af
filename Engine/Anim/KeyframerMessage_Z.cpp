// KeyframerMessage_Z: reading the message keys, resolving the resources they carry, and
// collecting the messages of a played time range.
#include "Engine/Anim/KeyframerMessage_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Scene/LinkArray_Z.h"

namespace {

// Loads message keys from a block, turns the resource identifiers in them into handles, and copies
// out the messages due in a played range. Loading comes first, then one of EndLoad or EndLinks,
// and only then marking, since all three use the same parameter word. The collecting methods share
// KeyRange to find the keys of a range and, except for Get, go through CollectWrapping, which
// splits a looped range in two.
constexpr u32 KEY_BYTES = 8;       // time and message count
constexpr u32 MESSAGE_BYTES = 20;  // number, parameter, flags, value, name

}  // namespace

// All or nothing: a bad count or a cursor that failed anywhere empties the keys, so no half-read
// message is ever collected.
void KeyframerMessage_Z::Load(ReadCursor_Z& cursor) {
    if (!ReadCount_Z(cursor, Keys, KEY_BYTES, "KeyframerMessage_Z: keys beyond the block")) {
        Keys.Flush();
        return;
    }
    for (int k = 0; k < Keys.GetSize(); ++k) {
        KeyMessage_Z& key = Keys[k];
        key.Time = cursor.ReadF32();
        if (!ReadCount_Z(cursor, key.Messages, MESSAGE_BYTES, "KeyframerMessage_Z: messages beyond the block")) {
            Keys.Flush();
            return;
        }
        for (int m = 0; m < key.Messages.GetSize(); ++m) {
            Message_Z& msg = key.Messages[m];
            msg.Number = cursor.ReadS32();
            msg.Param = cursor.ReadU32();
            msg.Flags = cursor.ReadU32();
            msg.Value = cursor.ReadF32();
            ClassManager_Z::LoadName(msg.Name, cursor);
        }
    }
    if (cursor.Failed()) Keys.Flush();
}

// Must run once per load: it overwrites the identifier with the handle's value, and a second pass
// would take that value for an identifier. The handle starts out null, so it stays null when the
// resolver does not fill it.
template <class Resolve> void KeyframerMessage_Z::ResolveLinks(Resolve&& resolve) {
    for (int k = 0; k < Keys.GetSize(); ++k) {
        DynArray_Z<Message_Z, 4, 0, 1, 4>& messages = Keys[k].Messages;
        for (int m = 0; m < messages.GetSize(); ++m) {
            Message_Z& msg = messages[m];
            if (!msg.CarriesLink()) continue;
            BaseObject_ZHdl h;
            resolve(h, static_cast<s32>(msg.Param));
            msg.Param = HandleManager_Z::HandleToU32(h);
        }
    }
}

void KeyframerMessage_Z::EndLoad() {
    ResolveLinks([](BaseObject_ZHdl& h, s32 id) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLinkFromId(h, id);
    });
}

void KeyframerMessage_Z::EndLinks(const ResourceObjectLink_Z& links) {
    ResolveLinks([&links](BaseObject_ZHdl& h, s32 id) { links.UpdateLinkFromId(h, id); });
}

// Valid only after the links are resolved; before that the parameter is still a stored identifier.
void KeyframerMessage_Z::MarkHandles() {
    if (!gGlobals.ClassMgr) return;
    for (int k = 0; k < Keys.GetSize(); ++k) {
        const DynArray_Z<Message_Z, 4, 0, 1, 4>& messages = Keys[k].Messages;
        for (int m = 0; m < messages.GetSize(); ++m)
            if (messages[m].CarriesLink()) gGlobals.ClassMgr->MarkU32Handle(messages[m].Param);
    }
}

// Relies on keys sorted by time. With keys at 0, 0.5 and 1 and length 1, the range 0 to 0.5 gives
// key 0 alone, 0.4 to 1 gives keys 1 and 2, and 0.6 to 0.9 gives firstKey 2 and lastKey 1, hence
// false.
bool KeyframerMessage_Z::KeyRange(const KeyMessage_Z* keys, s32 n, f32 from, f32 to, f32 length, s32& firstKey,
                                  s32& lastKey) {
    firstKey = 0;
    while (firstKey < n && !(keys[firstKey].Time >= from)) ++firstKey;
    if (firstKey == n) return false;
    if (to >= length) {
        lastKey = n - 1;
    } else {
        lastKey = n - 1;
        while (lastKey >= 0 && !(keys[lastKey].Time < to)) --lastKey;
        if (lastKey < 0) return false;
    }
    return firstKey <= lastKey;
}

s32 KeyframerMessage_Z::Collect(const KeyMessage_Z* keys, s32 n, f32 from, f32 to, f32 length, RegMessage_Z* out,
                                s32& count, s32 room, s32 number) {
    s32 firstKey, lastKey;
    if (!KeyRange(keys, n, from, to, length, firstKey, lastKey)) return 0;
    s32 dropped = 0;
    for (s32 k = firstKey; k <= lastKey; ++k) {
        const DynArray_Z<Message_Z, 4, 0, 1, 4>& messages = keys[k].Messages;
        for (int m = 0; m < messages.GetSize(); ++m) {
            const Message_Z& msg = messages[m];
            if (number >= 0 && msg.Number != number) continue;
            // The loop goes on when the array is full, so that the dropped count is exact. The
            // number filter comes earlier, so messages not asked for do not count as dropped. A
            // null out drops every match.
            if (!out || count < 0 || count >= room) {
                ++dropped;
                continue;
            }
            Fill(out[count++], msg, keys[k].Time);
        }
    }
    return dropped;
}

s32 KeyframerMessage_Z::CollectWrapping(const KeyMessage_Z* keys, s32 n, f32 from, f32 to, f32 length,
                                        RegMessage_Z* out, s32& count, s32 room, s32 number) {
    if (n <= 0) return 0;
    // With length 2, a range from 1.8 to 0.1 collects the keys from 1.8 to the end, then those
    // from 0 up to but not including 0.1. Both calls append through the same count, which keeps
    // the records in played order.
    if (to < from) {
        const s32 dropped = Collect(keys, n, from, length, length, out, count, room, number);
        return dropped + Collect(keys, n, 0.0f, to, length, out, count, room, number);
    }
    return Collect(keys, n, from, to, length, out, count, room, number);
}

s32 KeyframerMessage_Z::GetValue(f32 from, f32 to, f32 length, RegMessage_Z* out, s32& count, s32 room,
                                 s32 number) const {
    return CollectWrapping(Keys.GetArrayPtr(), Keys.GetSize(), from, to, length, out, count, room, number);
}

s32 KeyframerMessage_Z::GetCctValue(s32 first, s32 keyCount, f32 from, f32 to, f32 length, RegMessage_Z* out,
                                    s32& count, s32 room) const {
    // Written as a subtraction because first + keyCount could overflow. With 10 keys and a slice
    // of 4, the highest valid first is 6.
    if (first < 0 || keyCount <= 0 || first > Keys.GetSize() - keyCount) return 0;
    return CollectWrapping(Keys.GetArrayPtr() + first, keyCount, from, to, length, out, count, room, -1);
}

s32 KeyframerMessage_Z::Get(f32 from, f32 to, f32 length, const Message_Z& message, RegMessage_Z& out) const {
    s32 firstKey, lastKey;
    if (!KeyRange(Keys.GetArrayPtr(), Keys.GetSize(), from, to, length, firstKey, lastKey)) return 0;
    for (s32 k = firstKey; k <= lastKey; ++k) {
        const DynArray_Z<Message_Z, 4, 0, 1, 4>& messages = Keys[k].Messages;
        for (int m = 0; m < messages.GetSize(); ++m) {
            const Message_Z& msg = messages[m];
            // For a message carrying a resource, Param holds a handle value once the links are
            // resolved, so the caller must pass that and not the stored identifier.
            if (msg.Number == message.Number && msg.Param == message.Param) {
                Fill(out, msg, Keys[k].Time);
                return 1;
            }
        }
    }
    return 0;
}
