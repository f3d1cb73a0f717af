// KeyframerMessage_Z: the messages due on an animation's time line, grouped by key time.
//
// Stored form (big-endian): the key count K, then per key its time (f32), its message count M and
// M messages of 20 bytes (number, parameter, flags, value, name identifier). A count beyond what
// is left of the block fails the cursor (reported) and leaves the keyframer empty.
//
// Messages numbered 33 to 41 carry a resource in their parameter: the stored identifier until
// EndLoad (or EndLinks) turns it into a handle's 32-bit value, which MarkHandles keeps alive.
#pragma once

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

private:
    // Each link parameter: resolve(handle, identifier) fills the handle stored back.
    template <class Resolve> void ResolveLinks(Resolve&& resolve);

    DynArray_Z<KeyMessage_Z, 32, 1, 1, 4> Keys;
};
