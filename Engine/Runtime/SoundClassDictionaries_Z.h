// SoundClassDictionaries_Z: the least of the per-class name dictionaries that the sound manager
// derives from: a dictionary per pair of names (its class id is its slot), each mapping a name
// identifier to a sound, with the first three virtual operations (Shut, MarkHandles, Minimize).
//
// Stand-in: the engine's per-class dictionaries (ClassNameResManager_Z) replace this class as the
// sound manager's base when they land: SoundManager_Z then derives from ClassNameResManager_Z, and
// this file goes. Only GetClassID and GetObjectInClass are used by the sound manager.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/SoundHandles_Z.h"

class SoundClassDictionaries_Z {
public:
    SoundClassDictionaries_Z() = default;
    virtual ~SoundClassDictionaries_Z();
    virtual void Shut();
    virtual void MarkHandles() {}
    virtual s32 Minimize() { return 1; }

    // True when the dictionary of the pair existed; with create, a missing one is made.
    bool GetClassID(u32 first, u32 second, s32& classId, bool create);
    // Adds a name to a live dictionary (the first value of a name stays).
    void AddObjectInClass(s32 classId, u32 nameId, const Sound_ZHdl& sound);
    // The sound listed under the name, null when absent. The id must be a live dictionary's.
    Sound_ZHdl GetObjectInClass(s32 classId, u32 nameId) const;

private:
    struct Entry {
        s32 ClassId;
        u32 NameId;
        Sound_ZHdl Sound;
    };
    struct Pair {
        u32 First, Second;
    };
    DynArray_Z<Pair, 8, 0, 0, 4> m_Pairs;
    DynArray_Z<Entry, 16, 0, 0, 4> m_Entries;
};
